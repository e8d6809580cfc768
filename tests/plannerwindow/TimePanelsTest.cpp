#include <QComboBox>
#include <QLineEdit>

#include "planner/PlannerText.h"
#include "planner/SaltGradient.h"
#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/RunSheet.h"
#include "plannerwindow/SpeedInput.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;

// The entries of a speed's unit box: rpm, then x g at R max, R av and R min.
constexpr int kRpm = 0, kRcf = 1, kRcfAtRAv = 2;

struct ProtocolRun {
    const char* name;
    const char* fromRotor; // as typed: case and blanks need not match
    const char* minutes;
    const char* fromSpeed;
    int fromKind;
    const char* toRotor;
    const char* toSpeed; // empty: the rotor's top speed
    int toKind;
};

const ProtocolRun kRuns[] = {
    {"ProtocolRotorToTopSpeed", "type 70ti", "120", "60000", kRpm, "SW 41Ti", "", kRpm},
    {"ChosenTargetSpeed", "SW 41Ti", "60", "41000", kRpm, "SW 28", "20000", kRpm},
    {"GivenAsRcf", "SS-34", "30", "20000", kRcf, "SW 41Ti", "100000", kRcf},
    {"KFactorFromRadii", "SS-34", "45", "15000", kRpm, "SL-50RT", "", kRpm},
    {"TargetAboveItsLimit", "Type 70Ti", "120", "60000", kRpm, "SW 41Ti", "45000", kRpm},
    {"RunAboveItsRotorsLimit", "SW 41Ti", "120", "50000", kRpm, "SS-34", "", kRpm},
    {"TargetKFactorNotKnown", "SW 41Ti", "120", "30000", kRpm, "H-400", "", kRpm},
    // A paper's "x g" at R av: the run's speed is the one giving it at its R av, not its R max.
    {"GivenAsRcfAtRAv", "Type 45Ti", "70", "100000", kRcfAtRAv, "Type 70Ti", "", kRpm},
};

Speed SpeedOf(const char* value, int kind)
{
    constexpr RadiusKind kRadii[] = {RadiusKind::Max, RadiusKind::Max, RadiusKind::Av, RadiusKind::Min};
    return {kind == kRpm ? Speed::Kind::Rpm : Speed::Kind::Rcf, std::stod(value), kRadii[kind]};
}

class ChangeRotorTest : public PlannerWindowTest, public ::testing::WithParamInterface<ProtocolRun> {};

TEST_P(ChangeRotorTest, ShowsThePlannersTimeAndBothKFactors)
{
    const ProtocolRun& run = GetParam();
    chooseRotor(run.toRotor);
    showTab(1);
    ChangeRotorPanel& p = *window->changeRotor();
    typeInto(*p.fromRotorBox()->lineEdit(), run.fromRotor);
    typeInto(*p.minutesBox(), run.minutes);
    p.fromSpeed()->kindBox()->setCurrentIndex(run.fromKind);
    typeInto(*p.fromSpeed()->box(), run.fromSpeed);
    p.toSpeed()->kindBox()->setCurrentIndex(run.toKind);
    typeInto(*p.toSpeed()->box(), run.toSpeed);

    const Rotor& from = *catalogue().find(run.fromRotor).rotor;
    const Rotor& to = rotor(run.toRotor);
    const std::optional<Speed> toSpeed =
        *run.toSpeed ? std::optional<Speed>(SpeedOf(run.toSpeed, run.toKind)) : std::nullopt;
    const Result<RunTime> expected =
        TimeAcross(from, std::stod(run.minutes), SpeedOf(run.fromSpeed, run.fromKind), to, toSpeed);
    EXPECT_EQ(text(p.toRotor()), run.toRotor);
    if (expected) {
        EXPECT_EQ(text(p.minutes()), MinutesText(expected->to.minutes));
        EXPECT_EQ(text(p.fromK()), KFactorLine(from, expected->from.k));
        EXPECT_EQ(text(p.toK()), KFactorLine(to, expected->to.k));
        EXPECT_EQ(text(p.toRcf()), RcfAtText(expected->to.rcfG, expected->to.radius, std::nullopt));
        EXPECT_FALSE(text(p.toRcf()).empty());
        return;
    }
    EXPECT_EQ(text(p.minutes()), "");
    EXPECT_EQ(text(p.toK()), "");
    EXPECT_EQ(text(p.toRcf()), "");
    const QString reason = QString::fromStdString(expected.error().reason);
    // A run's speed beyond its own rotor's limit is that rotor's refusal, at the run's speed box.
    if (const Result<double> fromRpm = SpeedRpm(from, SpeedOf(run.fromSpeed, run.fromKind)); !fromRpm) {
        EXPECT_EQ(p.fromSpeed()->box()->problem().toStdString(), fromRpm.error().reason);
    } else if (expected.error().kind == RefusalKind::NotKnown) {
        EXPECT_EQ(p.note()->text(), reason);
    } else {
        EXPECT_EQ(p.toSpeed()->box()->problem(), reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ChangeRotorTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlannerWindowTest, AnUnknownRotorNameIsMarkedWithTheClosestNames)
{
    showTab(1);
    ChangeRotorPanel& p = *window->changeRotor();
    typeInto(*p.fromRotorBox()->lineEdit(), "SW 41 Tx");
    typeInto(*p.minutesBox(), "60");
    typeInto(*p.fromSpeed()->box(), "30000");
    const RotorSet::Found found = catalogue().find("SW 41 Tx");
    ASSERT_EQ(found.rotor, nullptr);
    ASSERT_FALSE(found.closest.empty());
    EXPECT_TRUE(p.fromRotorBox()->note()->isVisible());
    EXPECT_TRUE(p.fromRotorBox()->note()->text().contains(QString::fromStdString(found.closest.front())))
        << p.fromRotorBox()->note()->text().toStdString();
    EXPECT_EQ(text(p.minutes()), "");
}

struct Pellet {
    const char* name;
    const char* rotor;
    const char* svedberg;
    const char* speed;
    int kind;
};

const Pellet kPellets[] = {
    {"TopSpeed", "SW 41Ti", "100", "", kRpm},
    {"ChosenSpeed", "SW 41Ti", "70", "20500", kRpm},
    {"SpeedAsRcf", "Type 70Ti", "4.5", "300000", kRcf},
    {"KFromRadii", "SL-50RT", "1000", "", kRpm},
    {"KNotKnown", "H-400", "100", "", kRpm},
    {"AboveTheLimit", "SW 41Ti", "100", "42000", kRpm},
    {"SpeedAsRcfAtRAv", "SW 41Ti", "100", "150000", kRcfAtRAv},
};

class PelletingTest : public PlannerWindowTest, public ::testing::WithParamInterface<Pellet> {};

TEST_P(PelletingTest, ShowsThePlannersTime)
{
    const Pellet& c = GetParam();
    chooseRotor(c.rotor);
    showTab(2);
    PelletingPanel& p = *window->pelleting();
    typeInto(*p.svedbergBox(), c.svedberg);
    p.speed()->kindBox()->setCurrentIndex(c.kind);
    typeInto(*p.speed()->box(), c.speed);
    const Rotor& r = rotor(c.rotor);
    const Result<Pelleting> expected = PelletingTime(
        r, std::stod(c.svedberg), *c.speed ? std::optional<Speed>(SpeedOf(c.speed, c.kind)) : std::nullopt);
    if (expected) {
        EXPECT_EQ(text(p.hours()), PelletingTimeText(*expected));
        EXPECT_EQ(text(p.kFactor()), KFactorLine(r, expected->k));
        return;
    }
    EXPECT_EQ(text(p.hours()), "");
    const QString reason = QString::fromStdString(expected.error().reason);
    EXPECT_TRUE(p.note()->text() == reason || p.speed()->box()->problem() == reason)
        << expected.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Particles, PelletingTest, ::testing::ValuesIn(kPellets),
                         [](const auto& info) { return std::string(info.param.name); });

// A rotor whose stated k nothing settles against its radii shows the stated k's time beside each
// time and k; a corrected catalogue figure is named among the figures used.
TEST_F(PlannerWindowTest, TimesFromAnUnsettledKShowTheOtherFiguresBeside)
{
    chooseRotor("TLA-100.4");
    showTab(2);
    PelletingPanel& pelleting = *window->pelleting();
    typeInto(*pelleting.svedbergBox(), "10");
    // 15.77 / 10 S = 94.6 min from the radii, 25 / 10 S = 150.0 min from the catalogue's k.
    EXPECT_EQ(text(pelleting.hours()), "1:35 h; 150.0 min with the catalogue's k 25.0, which its radii contradict");
    EXPECT_TRUE(text(pelleting.kFactor()).find("with the catalogue's k it is 25.0") != std::string::npos)
        << text(pelleting.kFactor());

    chooseRotor("SW 41Ti");
    showTab(1);
    ChangeRotorPanel& change = *window->changeRotor();
    typeInto(*change.fromRotorBox()->lineEdit(), "Type 50");
    typeInto(*change.minutesBox(), "60");
    typeInto(*change.fromSpeed()->box(), "50000");
    // 60 x 124 / 77.95 and 60 x 124 / 65.
    EXPECT_EQ(text(change.minutes()),
              "95.4; 114.5 min with the matched run's catalogue k 65.0, which its radii contradict");

    const auto used = FiguresUsed(rotor("SH-3000/buckets"));
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(used.front().first, "R min used");
    EXPECT_TRUE(used.front().second.starts_with("91.1 mm, corrected; the catalogue's 31.5 mm set aside: "))
        << used.front().second;
    EXPECT_EQ(LimitsLine(rotor("GS-3")), "Limits: 9000 rpm, 13689 x g at R max");
}

// A pelleting time reads as a timer is set: minutes, and hours with minutes above an hour, never
// a fraction of an hour ("1.24 h" is 1 h 14 min).
TEST_F(PlannerWindowTest, APelletingTimeIsGivenInMinutesOrHoursAndMinutes)
{
    chooseRotor("SW 41Ti");
    showTab(2);
    PelletingPanel& p = *window->pelleting();
    const std::pair<const char*, const char*> times[] = {
        {"100", "1:14 h"}, {"1000", "7.4 min"}, {"124", "1:00 h"}};
    for (const auto& [svedberg, shown] : times) {
        typeInto(*p.svedbergBox(), svedberg);
        EXPECT_EQ(text(p.hours()), shown) << svedberg << " S";
    }
}

struct Dense {
    const char* name;
    const char* rotor;
    const char* density;
    const char* rated; // the box's text; it starts at "1.2"
};

const Dense kDense[] = {
    {"DenserThanRated", "SW 41Ti", "1.7", "1.2"},
    {"LighterThanRated", "SW 41Ti", "1.1", "1.2"},
    {"RatedFromTheManual", "Type 70Ti", "2", "1.7"},
    {"HeldToTheMaximumRcf", "GS-3", "1", "1.2"},
};

class DensityTest : public PlannerWindowTest, public ::testing::WithParamInterface<Dense> {};

TEST_P(DensityTest, ShowsThePlannersAllowedSpeed)
{
    const Dense& c = GetParam();
    chooseRotor(c.rotor);
    showTab(3);
    DensityPanel& p = *window->density();
    EXPECT_EQ(text(p.ratedDensityBox()), DensityText(kDefaultRatedDensity));
    typeInto(*p.densityBox(), c.density);
    typeInto(*p.ratedDensityBox(), c.rated);
    const Result<Derating> expected = Derate(rotor(c.rotor), std::stod(c.density), std::stod(c.rated));
    ASSERT_TRUE(expected);
    EXPECT_EQ(text(p.speed()), WholeText(expected->speedRpm));
    EXPECT_EQ(text(p.rcf()), WholeText(expected->rcfG));
}

INSTANTIATE_TEST_SUITE_P(Samples, DensityTest, ::testing::ValuesIn(kDense),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a salt the tab says what its speed leaves out; with CsCl it asks for the salt's two
// figures from the rotor's manual, then shows both limits, the lower of them as the allowed speed,
// and which holds.
TEST_F(PlannerWindowTest, CsClSampleIsHeldToThePrecipitationLimit)
{
    chooseRotor("SW 41Ti");
    showTab(3);
    DensityPanel& p = *window->density();
    typeInto(*p.densityBox(), "1.7");
    EXPECT_EQ(text(p.speed()), "34446");
    EXPECT_NE(text(p.covers()).find("density only, not a salt that can precipitate"), std::string::npos);
    for (NumberBox* box : {p.betaBox(), p.saturationBox(), p.meniscusBox()}) {
        EXPECT_TRUE(box->isHidden());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_TRUE(p.precipitationSpeed()->isHidden());

    p.saltBox()->setCurrentIndex(1);
    for (NumberBox* box : {p.betaBox(), p.saturationBox(), p.meniscusBox()}) {
        EXPECT_FALSE(box->isHidden());
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_FALSE(p.precipitationSpeed()->isHidden());
    // No figure of the salt's is offered: until both are typed there is no speed, and each empty
    // box says where its figure is found.
    EXPECT_TRUE(p.betaBox()->text().isEmpty());
    EXPECT_TRUE(p.saturationBox()->text().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
    EXPECT_TRUE(p.betaBox()->problem().contains("rotor manual's table of beta values"));
    EXPECT_TRUE(p.saturationBox()->problem().contains("at the run's temperature from the rotor's manual"));
    typeInto(*p.betaBox(), "1.19e9");
    EXPECT_EQ(text(p.speed()), "");
    EXPECT_TRUE(p.betaBox()->problem().isEmpty());
    typeInto(*p.saturationBox(), "1.91");
    EXPECT_TRUE(p.saturationBox()->problem().isEmpty());

    const Result<SaltDerating> expected =
        DerateForSalt(rotor("SW 41Ti"), 1.7, kDefaultRatedDensity, {Salt::CsCl, 1.19e9, 1.91, std::nullopt});
    ASSERT_TRUE(expected);
    EXPECT_EQ(text(p.speed()), "20665");
    EXPECT_EQ(text(p.speed()), WholeText(expected->speedRpm));
    EXPECT_EQ(text(p.rcf()), WholeText(expected->rcfG));
    EXPECT_EQ(text(p.precipitationSpeed()), "20665");
    EXPECT_EQ(text(p.covers()),
              SpeedLimitReason(*expected) + " " + PrecipitationAssumptions(expected->precipitation));
    EXPECT_NE(text(p.covers()).find("your figures from the rotor's manual"), std::string::npos);

    // The plain decimal reads as the same beta.
    typeInto(*p.betaBox(), "1190000000");
    EXPECT_EQ(text(p.speed()), "20665");

    typeInto(*p.saturationBox(), "1.846");
    typeInto(*p.meniscusBox(), "100");
    const auto lower =
        DerateForSalt(rotor("SW 41Ti"), 1.7, kDefaultRatedDensity, {Salt::CsCl, 1.19e9, 1.846, 100.0});
    ASSERT_TRUE(lower);
    EXPECT_EQ(text(p.speed()), WholeText(lower->speedRpm));

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_TRUE(sheet.run.contains(QString::fromStdString(WholeText(lower->speedRpm))));
    EXPECT_EQ(sheet.footnote.toStdString(),
              SpeedLimitReason(*lower) + " " + PrecipitationAssumptions(lower->precipitation));
    ASSERT_FALSE(sheet.right.empty());
    const auto& rows = sheet.right.back().rows;
    const auto row = [&](const QString& caption) {
        for (const auto& [c, v] : rows)
            if (c == caption)
                return v;
        return QString();
    };
    EXPECT_EQ(row(QStringLiteral("Limit")), "precipitation");
    EXPECT_EQ(row(QStringLiteral("Beta (from the manual)")), "1.19e9");
    EXPECT_EQ(row(QStringLiteral("Saturation density (g/ml, from the manual)")), "1.846");
    EXPECT_EQ(row(QStringLiteral("Meniscus (mm)")), "100");
    EXPECT_EQ(row(QStringLiteral("Density allows (rpm)")), "34446");
    EXPECT_EQ(row(QStringLiteral("Salt precipitates above (rpm)")),
              QString::fromStdString(WholeText(lower->precipitation.speedRpm)));

    // Without the salt again, its boxes are put away and the speed is the density's.
    p.saltBox()->setCurrentIndex(0);
    EXPECT_TRUE(p.betaBox()->isHidden());
    EXPECT_EQ(text(p.speed()), "34446");
}

TEST_F(PlannerWindowTest, DensityOnlyRunSheetSaysWhatItCovers)
{
    chooseRotor("SW 41Ti");
    showTab(3);
    DensityPanel& p = *window->density();
    typeInto(*p.densityBox(), "1.7");
    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_TRUE(sheet.footnote.contains("density only, not a salt that can precipitate"));
}

// A refused salt run marks the box it is about and shows no speed.
TEST_F(PlannerWindowTest, CsClRefusalsMarkTheirBox)
{
    chooseRotor("SW 41Ti");
    showTab(3);
    DensityPanel& p = *window->density();
    p.saltBox()->setCurrentIndex(1);
    typeInto(*p.densityBox(), "1.7");
    typeInto(*p.saturationBox(), "1.91");
    typeInto(*p.betaBox(), "1.19");
    EXPECT_TRUE(p.betaBox()->problem().contains("from 1e8 to 1e11"));
    EXPECT_TRUE(p.densityBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
    typeInto(*p.betaBox(), "1.19e9");
    EXPECT_TRUE(p.betaBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "20665");
    typeInto(*p.meniscusBox(), "160");
    EXPECT_TRUE(p.meniscusBox()->problem().contains("R min to below R max"));
    EXPECT_EQ(text(p.speed()), "");
    typeInto(*p.meniscusBox(), "");
    typeInto(*p.densityBox(), "1.95");
    EXPECT_TRUE(p.saturationBox()->problem().contains("precipitates at any speed"));
    EXPECT_TRUE(p.densityBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
    typeInto(*p.densityBox(), "1.7");
    typeInto(*p.saturationBox(), "19.1");
    EXPECT_TRUE(p.saturationBox()->problem().contains("above 4.3 g/ml"));
    EXPECT_EQ(text(p.speed()), "");
    typeInto(*p.saturationBox(), "1.91");
    typeInto(*p.densityBox(), "0.9");
    EXPECT_TRUE(p.densityBox()->problem().contains("denser than water"));
    EXPECT_TRUE(p.saturationBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
}

TEST_F(PlannerWindowTest, AnEmptiedRatedDensityIsAskedFor)
{
    showTab(3);
    DensityPanel& p = *window->density();
    typeInto(*p.densityBox(), "1.7");
    typeInto(*p.ratedDensityBox(), "");
    EXPECT_FALSE(p.ratedDensityBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
    typeInto(*p.ratedDensityBox(), "1,2");
    EXPECT_FALSE(p.ratedDensityBox()->problem().isEmpty());
    EXPECT_EQ(text(p.speed()), "");
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
