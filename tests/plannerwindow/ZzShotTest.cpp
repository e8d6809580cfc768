#include "plannerwindow/PlannerInformation.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"
namespace rotaglen::plannerwindow::testing {
namespace {
TEST_F(PlannerWindowTest, ZzShot)
{
    PlannerAbout::Open()->grab().save(QStringLiteral("/tmp/tw-about.png"));
    PlannerHelp::Open()->grab().save(QStringLiteral("/tmp/tw-help.png"));
}
} // namespace
} // namespace rotaglen::plannerwindow::testing
