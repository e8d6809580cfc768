// The planner window on the facility's PostgreSQL store, against a real server: it says which store
// it keeps My rotors in, without a password, and shows a rotor another PC adds once it polls.

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WithPostgres.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilityRotors.h"
#include "pgstore/FacilitySchema.h"
#include "plannerwindow/MyRotors.h"
#include "plannerwindow/PlannerWindow.h"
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

} // namespace
} // namespace rotaglen::plannerwindow::testing
