// The planner window on the facility's PostgreSQL store, against a real server: it says which store
// it keeps My rotors in, without a password, and shows a rotor another PC adds once it polls.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WithPostgres.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilityRotors.h"
#include "pgstore/FacilitySchema.h"
#include "plannerwindow/MyRotors.h"
#include "pgstore/FacilityRegister.h"
#include "plannerwindow/PlannerWindow.h"
#include "plannerwindow/RegisterRotorDialog.h"
#include "plannerwindow/RotorLogWindow.h"
#include "storechoice/MyRotorsStore.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

rotorstore::MyRotor Minimal(std::string name)
{
    rotorstore::MyRotor rotor;
    rotor.name = std::move(name);
    rotor.maxSpeedRpm = 12000;
    rotor.rMaxMm = 80;
    return rotor;
}

class FacilityWindow : public pgstore::testing::WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto connection = pgstore::Connection::Open(conninfo());
        ASSERT_TRUE(connection) << connection.error().reason;
        ASSERT_TRUE(pgstore::InitStore(connection.value()));
        AsSuperuser("CREATE ROLE lab_manager LOGIN PASSWORD 'manager-pass' IN ROLE rotaglen_manager");
    }
    // The facility's store as a manager's PC names it, password and all.
    std::string uri() const
    {
        return "postgresql://lab_manager:manager-pass@/" + std::string(kDatabase) +
               "?host=" + server().socketFolder().string();
    }
    std::shared_ptr<storechoice::MyRotorsStore> store() const { return storechoice::OpenStore(uri()); }

    ScriptedDesktop desktop;
};

TEST_F(FacilityWindow, SaysWhichStoreItUsesWithoutThePassword)
{
    PlannerWindow window(store(), desktop);
    const std::string title = window.windowTitle().toStdString();
    EXPECT_EQ(title, "Rotaglen Run Planner \u2014 My rotors: the facility's store postgresql://lab_manager@/" +
                         std::string(kDatabase) + "?host=" + server().socketFolder().string());
    EXPECT_EQ(title.find("manager-pass"), std::string::npos);
}

TEST_F(FacilityWindow, ShowsARotorAnotherPCAddsOnceItPolls)
{
    MyRotors rotors(store(), nullptr);
    rotors.poll();
    ASSERT_TRUE(rotors.hasBeenRead());
    EXPECT_TRUE(rotors.rotors().empty());
    EXPECT_FALSE(rotors.problem()) << rotors.problem()->reason;
    QSignalSpy changed(&rotors, &MyRotors::changed);

    // Nothing changed: a poll reads nothing and says nothing.
    rotors.poll();
    EXPECT_EQ(changed.count(), 0);

    // Another PC, through its own connection.
    ASSERT_TRUE(pgstore::FacilityRotors(conninfo()).add(Minimal("Lab A")));
    rotors.pollInBackground();
    // Bounded only so that a fault fails instead of hanging.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(60000));
    ASSERT_EQ(rotors.rotors().size(), 1u);
    EXPECT_EQ(rotors.rotors().front().name, "Lab A");
    EXPECT_NE(rotors.plannerRotors()->find("Lab A").rotor, nullptr);

    // The window's own write is read back at once.
    ASSERT_TRUE(rotors.remove("Lab A"));
    EXPECT_TRUE(rotors.rotors().empty());
}


// 2026-06-01T12:00:00Z, the windows' clock.
constexpr rotorlog::Instant kNow{std::chrono::seconds(1780315200)};

std::string Cell(const QTableWidget& table, int row, const QString& column)
{
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.horizontalHeaderItem(c)->text() == column)
            return table.item(row, c) ? table.item(row, c)->text().toStdString() : std::string();
    ADD_FAILURE() << "no column " << column.toStdString();
    return {};
}

TEST_F(FacilityWindow, TheRotorLogShowsARunAnotherPCLogsOnceItPolls)
{
    pgstore::FacilityRegister elsewhere(conninfo());
    rotorlog::RegisteredRotor serial;
    serial.serial = "F1";
    serial.model = "SW 41Ti";
    serial.made = rotorlog::ParseDate("2020-01-01");
    ASSERT_TRUE(elsewhere.add(serial));

    PlannerWindow window(store(), desktop);
    window.setClock([] { return kNow; });
    RotorLogWindow* shown = window.openRotorLog();
    ASSERT_NE(shown, nullptr);
    shown->poll();
    ASSERT_EQ(shown->registerTable()->rowCount(), 1);
    EXPECT_EQ(Cell(*shown->registerTable(), 0, QStringLiteral("Serial")), "F1");
    EXPECT_EQ(Cell(*shown->registerTable(), 0, QStringLiteral("Runs used")), "0");
    QSignalSpy changed(shown, &RotorLogWindow::registerChanged);
    shown->poll();
    EXPECT_EQ(changed.count(), 0); // nothing changed: nothing read

    // Another PC logs a run, and registers a serial, each through its own connection.
    rotorlog::LoggedRun run;
    run.serial = "F1";
    run.at = kNow - std::chrono::hours(2);
    run.user = "ada";
    run.rpm = 30000;
    run.minutes = 20;
    ASSERT_TRUE(elsewhere.log(run, kNow));
    shown->poll();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Cell(*shown->registerTable(), 0, QStringLiteral("Runs used")), "1");
    EXPECT_EQ(shown->runsTable()->rowCount(), 1);
    serial.serial = "F2";
    ASSERT_TRUE(elsewhere.add(serial));
    shown->poll();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(shown->registerTable()->rowCount(), 2);
}

TEST_F(FacilityWindow, AUsersRegisteringIsRefusedInOneLineNamingTheStoreWithoutThePassword)
{
    AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 'user-pass' IN ROLE rotaglen_user");
    const std::string asUser = "postgresql://lab_user:user-pass@/" + std::string(kDatabase) +
                               "?host=" + server().socketFolder().string();
    PlannerWindow window(storechoice::OpenStore(asUser), desktop);
    window.setClock([] { return kNow; });
    RotorLogWindow* shown = window.openRotorLog();
    ASSERT_NE(shown, nullptr);
    shown->poll();
    shown->openRegister();
    RegisterRotorDialog* dialog = shown->registerDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->box(rotorlog::LogInput::Serial), QStringLiteral("U1"));
    dialog->modelBox()->setCurrentText(QStringLiteral("SW 41Ti"));
    QTest::keyClicks(dialog->box(rotorlog::LogInput::Made), QStringLiteral("2020-01-01"));
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    EXPECT_EQ(shown->registerTable()->rowCount(), 0);
    const std::string said = shown->said()->text().toStdString() + dialog->note()->text().toStdString();
    EXPECT_NE(said.find("postgresql://lab_user@/" + std::string(kDatabase) + "?host=" +
                        server().socketFolder().string() +
                        ": cannot register a serial: only the facility's managers (the role rotaglen_manager) may"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("user-pass"), std::string::npos);
    EXPECT_EQ(said.find('\n'), std::string::npos);
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
