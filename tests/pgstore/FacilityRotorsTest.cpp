// My rotors in the facility store, on a real server: the same answers as the lab's SQLite store to
// one table of adds, rows written by hand with psql checked as the SQLite store checks them, and the
// roles' rights said in words of the store's.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>

#include "WithPostgres.h"
#include "pgstore/FacilityRotors.h"
#include "pgstore/FacilitySchema.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/RotorText.h"

namespace rotaglen::pgstore::testing {
namespace {

using rotorstore::Field;
using rotorstore::MyRotor;

MyRotor Minimal(std::string name, double maxSpeedRpm = 12000, double rMaxMm = 80)
{
    MyRotor rotor;
    rotor.name = std::move(name);
    rotor.maxSpeedRpm = maxSpeedRpm;
    rotor.rMaxMm = rMaxMm;
    return rotor;
}

MyRotor Full()
{
    MyRotor rotor{"Lab JA-10",
                  10000,
                  17000.0,
                  158,
                  50.0,
                  100.5,
                  std::string("6 x 500"),
                  3000.0,
                  2000.5,
                  planner::RotorKind::FixedAngle};
    return rotor;
}

MyRotor WithRadii(double rMin, double rAv)
{
    MyRotor rotor = Minimal("Lab R");
    rotor.rMinMm = rMin;
    rotor.rAvMm = rAv;
    return rotor;
}

MyRotor WithKFactor(double kFactor)
{
    MyRotor rotor = Minimal("Lab K");
    rotor.kFactor = kFactor;
    rotor.tubes = "  12 x 1.5  ";
    rotor.kind = planner::RotorKind::NearVertical;
    return rotor;
}

// One add, in order, and what both stores must answer.
struct AddCase {
    const char* name;
    MyRotor rotor;
    std::optional<Field> refused; // the field refused; nothing where the rotor is added
};

const AddCase kAddCases[] = {
    {"AMinimalRotor", Minimal("Lab A"), std::nullopt},
    {"EveryField", Full(), std::nullopt},
    // A figure no short decimal is, and blanks around the tubes, which the store drops.
    {"AFigureOfManyDigits", WithKFactor(0.1 + 0.2), std::nullopt},
    {"ANameTakenIgnoringCaseAndBlanks", Minimal("LAB  a"), Field::Name},
    {"ANameTakenByALookAlike", Minimal("Lab\u00a0A"), Field::Name},
    {"ACatalogueName", Minimal("sw41ti"), Field::Name},
    {"ANegativeSpeed", Minimal("Lab N", -12000), Field::MaxSpeed},
    {"RadiiOutOfOrder", WithRadii(90, 60), Field::RMin},
    {"AnEmptyName", Minimal("  "), Field::Name},
    {"ANameAfterRefusals", Minimal("Lab B", 6000, 120), std::nullopt},
};

struct Answer {
    bool added = false;
    rotorstore::Problem problem = rotorstore::Problem::BadRotor;
    std::optional<Field> field;
    std::string reason;
    MyRotor kept;

    bool operator==(const Answer&) const = default;
};

template <class Store> Answer Add(Store& store, const MyRotor& rotor)
{
    Answer answer;
    const auto status = store.add(rotor, &answer.kept);
    answer.added = status.ok();
    if (!status) {
        answer.problem = status.error().problem;
        answer.field = status.error().field;
        answer.reason = status.error().reason;
    }
    return answer;
}

class FacilityRotorsTest : public WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto connection = Connection::Open(conninfo());
        ASSERT_TRUE(connection) << connection.error().reason;
        ASSERT_TRUE(InitStore(connection.value()));
        AsSuperuser("CREATE ROLE lab_manager LOGIN PASSWORD 'manager-pass' IN ROLE rotaglen_manager");
        AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 'user-pass' IN ROLE rotaglen_user");
        AsSuperuser("CREATE ROLE stranger LOGIN PASSWORD 'stranger-pass'");
    }

    FacilityRotors as(const std::string& role) const
    {
        return FacilityRotors(conninfo(role) + " password=" + role.substr(role.find('_') + 1) + "-pass");
    }
    FacilityRotors manager() const { return as("lab_manager"); }
};

TEST_F(FacilityRotorsTest, AnswersEveryAddAsTheLabsSqliteStoreDoes)
{
    rotorstore::RotorStore lab(server().folder() / "lab.sqlite");
    FacilityRotors facility = manager();
    std::vector<MyRotor> added;
    for (const AddCase& test : kAddCases) {
        SCOPED_TRACE(test.name);
        const Answer inLab = Add(lab, test.rotor);
        const Answer inFacility = Add(facility, test.rotor);
        EXPECT_EQ(inFacility, inLab) << inFacility.reason << " | " << inLab.reason;
        EXPECT_EQ(inFacility.added, !test.refused.has_value()) << inFacility.reason;
        EXPECT_EQ(inFacility.field, test.refused);
        if (inFacility.added)
            added.push_back(inFacility.kept);
    }
    auto labRotors = lab.rotors();
    auto facilityRotors = facility.rotors();
    ASSERT_TRUE(labRotors);
    ASSERT_TRUE(facilityRotors) << facilityRotors.error().reason;
    EXPECT_EQ(facilityRotors.value(), labRotors.value());
    EXPECT_EQ(facilityRotors.value(), added);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1], Full());
    EXPECT_EQ(added[2].kFactor, 0.1 + 0.2);
    EXPECT_EQ(added[2].tubes, "12 x 1.5");
}

// One change after the adds above, in order, and what both stores must answer: an edit of the rotor
// named `target` to `changed`, its removal, or an import of `csv`.
enum class Change { Edit, Remove, Import };

struct ChangeCase {
    const char* name;
    Change change;
    std::string target;
    MyRotor changed;
    std::string csv;
    bool done;
};

MyRotor Renamed(MyRotor rotor, std::string name)
{
    rotor.name = std::move(name);
    return rotor;
}

constexpr const char* kCsvHeader = "rotor,max_speed,r_max\n";

const ChangeCase kChangeCases[] = {
    {"AnEditFoundIgnoringCase", Change::Edit, "lab  a", Minimal("Lab A", 9000, 70), "", true},
    {"AnEditThatRenames", Change::Edit, "Lab A", Minimal("Lab A2", 9000, 70), "", true},
    {"AnEditToATakenName", Change::Edit, "Lab A2", Renamed(Full(), "lab ja-10"), "", false},
    {"AnEditToACatalogueName", Change::Edit, "Lab A2", Minimal("SW41Ti"), "", false},
    {"AnEditOfAFigureRefused", Change::Edit, "Lab A2", WithRadii(90, 60), "", false},
    {"AnEditOfNoRotor", Change::Edit, "Lab Z", Minimal("Lab Z"), "", false},
    {"ARemove", Change::Remove, "LAB B", {}, "", true},
    {"ARemoveOfNoRotor", Change::Remove, "Lab B", {}, "", false},
    {"AnImport", Change::Import, "", {}, std::string(kCsvHeader) + "Lab C,8000,60\nLab D,7000,65\n", true},
    // The third row's name is taken: nothing of the file is added.
    {"AnImportWithATakenName", Change::Import, "", {},
     std::string(kCsvHeader) + "Lab E,8000,60\nLab F,7000,65\nlab c,6000,50\n", false},
    {"AnImportWithABadFigure", Change::Import, "", {}, std::string(kCsvHeader) + "Lab E,-8000,60\n", false},
    {"AnImportOfNothingButTheHeader", Change::Import, "", {}, kCsvHeader, true},
};

struct ChangeAnswer {
    Answer answer;
    std::size_t imported = 0;

    bool operator==(const ChangeAnswer&) const = default;
};

template <class Store> ChangeAnswer Apply(Store& store, const ChangeCase& test)
{
    ChangeAnswer result;
    Status status = Done{};
    switch (test.change) {
    case Change::Edit:
        status = store.edit(test.target, [&](MyRotor& rotor) { rotor = test.changed; }, &result.answer.kept);
        break;
    case Change::Remove:
        status = store.remove(test.target, &result.answer.kept);
        break;
    case Change::Import:
        if (auto imported = store.importCsv(test.csv))
            result.imported = imported.value();
        else
            status = imported.error();
        break;
    }
    result.answer.added = status.ok();
    if (!status) {
        result.answer.problem = status.error().problem;
        result.answer.field = status.error().field;
        result.answer.reason = status.error().reason;
    }
    return result;
}

TEST_F(FacilityRotorsTest, AnswersEveryEditRemoveAndImportAsTheLabsSqliteStoreDoes)
{
    rotorstore::RotorStore lab(server().folder() / "lab.sqlite");
    FacilityRotors facility = manager();
    for (const MyRotor& rotor : {Minimal("Lab A"), Full(), Minimal("Lab B", 6000, 120)}) {
        ASSERT_TRUE(lab.add(rotor));
        ASSERT_TRUE(facility.add(rotor));
    }
    for (const ChangeCase& test : kChangeCases) {
        SCOPED_TRACE(test.name);
        const ChangeAnswer inLab = Apply(lab, test);
        const ChangeAnswer inFacility = Apply(facility, test);
        EXPECT_EQ(inFacility, inLab) << inFacility.answer.reason << " | " << inLab.answer.reason;
        EXPECT_EQ(inFacility.answer.added, test.done) << inFacility.answer.reason;
        auto labRotors = lab.rotors();
        auto facilityRotors = facility.rotors();
        ASSERT_TRUE(labRotors);
        ASSERT_TRUE(facilityRotors) << facilityRotors.error().reason;
        EXPECT_EQ(facilityRotors.value(), labRotors.value());
    }
    auto exported = facility.exportCsv();
    ASSERT_TRUE(exported) << exported.error().reason;
    EXPECT_EQ(exported.value(), lab.exportCsv().value());
    std::vector<std::string> names;
    const auto kept = facility.rotors();
    ASSERT_TRUE(kept);
    for (const MyRotor& rotor : kept.value())
        names.push_back(rotor.name);
    // An edit keeps a rotor's place in both.
    EXPECT_EQ(names, (std::vector<std::string>{"Lab A2", "Lab JA-10", "Lab C", "Lab D"}));
}

// A manager with psql can write any row; a read uses only those that pass every check, and names
// the others, as the lab's store does with a file written by hand.
TEST_F(FacilityRotorsTest, RowsWrittenByHandAreCheckedAndTheBadOnesNamed)
{
    const auto row = [](const std::string& name, const std::string& speed, const std::string& kind,
                        const std::string& folded) {
        return "INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, kind, folded_name) VALUES ('" +
               name + "', " + speed + ", 80, " + kind + ", '" + folded + "')";
    };
    const std::string sql = row("Lab A", "12000", "NULL", rotorstore::FoldedRotorName("Lab A")) + "; " +
                            row("Lab N", "-5", "NULL", rotorstore::FoldedRotorName("Lab N")) + "; " +
                            row("Lab I", "'Infinity'", "NULL", rotorstore::FoldedRotorName("Lab I")) + "; " +
                            row("Lab S", "9000", "'sideways'", rotorstore::FoldedRotorName("Lab S")) + "; " +
                            row("Lab F", "9000", "'vertical'", "somethingelse") + "; " +
                            row("Lab V", "9000", "'vertical'", rotorstore::FoldedRotorName("Lab V"));
    ASSERT_EQ(RunSql(conninfo("lab_manager") + " password=manager-pass", sql), "");

    auto read = manager().read();
    ASSERT_TRUE(read) << read.error().reason;
    std::vector<std::string> names;
    for (const MyRotor& rotor : read->rotors)
        names.push_back(rotor.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Lab A", "Lab V"}));
    ASSERT_EQ(read->leftOut.size(), 4u);
    EXPECT_EQ(read->leftOut[0].reason,
              "rotor 2 \"Lab N\" in the store is left out: max speed must be a number above 0, not -5 rpm");
    EXPECT_EQ(read->leftOut[1].reason,
              "rotor 3 \"Lab I\" in the store is left out: max speed must be a number above 0, not infinite");
    EXPECT_EQ(read->leftOut[2].reason,
              "rotor 4 \"Lab S\" in the store is left out: its kind is not a kind of rotor");
    EXPECT_EQ(read->leftOut[3].reason,
              "rotor 5 \"Lab F\" in the store is left out: its folded name does not match its name");

    // The name of a row left out is not free: adding it says which row holds it.
    const auto taken = manager().add(Minimal("lab n"));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().field, Field::Name);
    EXPECT_EQ(taken.error().reason,
              "the name \"lab n\" is taken by a row of the store that is left out (rotor 2 "
              "\"Lab N\" in the store is left out: max speed must be a number above 0, not -5 "
              "rpm); a facility manager must correct or remove that row");
}

// The index holds folded names unique however the row is written: two PCs adding one name at once
// cannot both succeed, and neither can psql.
TEST_F(FacilityRotorsTest, TheServerHoldsFoldedNamesUnique)
{
    ASSERT_TRUE(manager().add(Minimal("Lab A")));
    const std::string error =
        RunSql(conninfo("lab_manager") + " password=manager-pass",
               "INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, folded_name) "
               "VALUES ('LAB A', 9000, 60, '" +
                   rotorstore::FoldedRotorName("Lab A") + "')");
    EXPECT_TRUE(error.starts_with("ERROR:  duplicate key value violates unique constraint")) << error;
}

// Two PCs adding one name at once: the second looks for the name before the first has committed,
// finds none, and is held at the index until the first commits; then it is told the name is taken,
// as if it had come second all along. The test waits (bounded, so that a fault fails instead of
// hanging) until the second is held at the index before letting the first commit.
TEST_F(FacilityRotorsTest, TwoPCsAddingOneNameAtOnceAddItOnce)
{
    PGconn* first = PQconnectdb((conninfo("lab_manager") + " password=manager-pass").c_str());
    ASSERT_EQ(PQstatus(first), CONNECTION_OK) << PQerrorMessage(first);
    const auto run = [&](const std::string& sql) {
        PGresult* result = PQexec(first, sql.c_str());
        const std::string error =
            PQresultStatus(result) == PGRES_COMMAND_OK ? "" : PQresultErrorMessage(result);
        PQclear(result);
        return error;
    };
    ASSERT_EQ(run("BEGIN"), "");
    ASSERT_EQ(
        run("INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, folded_name) VALUES ('Lab A', 9000, "
            "60, '" +
            rotorstore::FoldedRotorName("Lab A") + "')"),
        "");

    std::optional<Status> second;
    std::thread pc([&] { second = manager().add(Minimal("lab a")); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Watched from a connection of its own: a transaction sees the server's activity as it was at
    // its first look.
    PGconn* watcher = PQconnectdb(conninfo().c_str());
    bool held = false;
    while (PQstatus(watcher) == CONNECTION_OK && !held && std::chrono::steady_clock::now() < giveUp) {
        PGresult* waiting =
            PQexec(watcher, "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                            "AND application_name = 'rotaglen'");
        held = PQresultStatus(waiting) == PGRES_TUPLES_OK && std::string(PQgetvalue(waiting, 0, 0)) == "1";
        PQclear(waiting);
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    PQfinish(watcher);
    EXPECT_TRUE(held) << "the second add was never held at the index";
    EXPECT_EQ(run("COMMIT"), "");
    pc.join();
    PQfinish(first);

    ASSERT_TRUE(second.has_value());
    ASSERT_FALSE(second->ok());
    EXPECT_EQ(second->error().field, Field::Name);
    EXPECT_EQ(second->error().reason, "a rotor named \"lab a\" is already in My rotors (names are compared "
                                      "ignoring case, blanks and look-alike characters)");
    auto rotors = manager().rotors();
    ASSERT_TRUE(rotors) << rotors.error().reason;
    ASSERT_EQ(rotors->size(), 1u);
    EXPECT_EQ(rotors->front().maxSpeedRpm, 9000);
}

struct RoleCase {
    const char* role;
    bool reads;
    const char* addRefusal; // after the store's name; "" where the role adds
};

const RoleCase kRoleCases[] = {
    {"lab_manager", true, ""},
    {"lab_user", true,
     "cannot add the rotor: only the facility's managers (the role rotaglen_manager) may add rotors"},
    {"stranger", false,
     "cannot read the facility store: this role may not read it (the facility gives its people the role "
     "rotaglen_user)"},
};

class FacilityRotorsByRole : public FacilityRotorsTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(FacilityRotorsByRole, ReadAndAddAsTheirRightsAllow)
{
    const RoleCase& test = GetParam();
    ASSERT_TRUE(manager().add(Minimal("Lab A")));
    const FacilityRotors store = as(test.role);
    auto rotors = store.rotors();
    EXPECT_EQ(rotors.ok(), test.reads);
    if (rotors) {
        ASSERT_EQ(rotors->size(), 1u);
        EXPECT_EQ(rotors->front().name, "Lab A");
    }
    FacilityRotors writer = as(test.role);
    const auto added = writer.add(Minimal("Lab B"));
    if (*test.addRefusal == '\0') {
        EXPECT_TRUE(added) << added.error().reason;
    } else {
        ASSERT_FALSE(added);
        // Named without the password the connection string holds.
        EXPECT_EQ(added.error().reason, conninfo(test.role) + ": " + test.addRefusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, FacilityRotorsByRole, ::testing::ValuesIn(kRoleCases),
                         [](const ::testing::TestParamInfo<RoleCase>& info) { return info.param.role; });

class EmptyFacilityDatabase : public WithPostgres {};

TEST_F(EmptyFacilityDatabase, IsSaidToHoldNoStore)
{
    const auto rotors = FacilityRotors(conninfo()).rotors();
    ASSERT_FALSE(rotors);
    EXPECT_EQ(rotors.error().problem, rotorstore::Problem::StoreUnreadable);
    EXPECT_EQ(rotors.error().reason, conninfo() + ": cannot read the facility store: the database holds none "
                                                  "(store init makes one in an empty database)");
}

} // namespace
} // namespace rotaglen::pgstore::testing
