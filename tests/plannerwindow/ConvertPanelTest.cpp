/*
 * Drives the Convert tab through its widgets and compares what it shows with the planner called
 * directly on the same inputs, so those expectations follow the rotor catalogue. One table feeds
 * conversions that end in a figure or a refusal, another feeds texts the number boxes must not
 * accept. Further tests cover one fixed figure, which box leads when the rotor or radius changes,
 * and the marks at the adapter and radius boxes.
 */
#include <QAccessible>
#include <QAction>

#include "planner/PlannerText.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/RcfChart.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;

enum class Typed { Speed, Rcf };

struct Conversion {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* rotor;
    RadiusKind radius;
    const char* radiusMm; // for RadiusKind::Mm
    // Empty means no adapter, and the expected figure is then computed with a height of 0.
    const char* adapterMm;
    Typed typed;
    // Typed as it stands and also read by std::stod for the expected figure, so both must
    // understand its form: "1.5e4" is 15000 to each.
    const char* value;
};

const Conversion kConversions[] = {
    {"RcfAtRMax", "SS-34", RadiusKind::Max, "", "", Typed::Rcf, "10000"},
    {"SpeedAtRAv", "SW 41Ti", RadiusKind::Av, "", "", Typed::Speed, "20500"},
    {"RcfAtRMinWithAdapter", "Type 70Ti", RadiusKind::Min, "", "5", Typed::Rcf, "100000"},
    {"SpeedAtTypedRadius", "SW 41Ti", RadiusKind::Mm, "100", "", Typed::Speed, "30000"},
    {"SpeedInExponentForm", "SS-34", RadiusKind::Max, "", "", Typed::Speed, "1.5e4"},
    {"FractionalRcf", "Type 100Ti", RadiusKind::Av, "", "0.5", Typed::Rcf, "12345.6"},
    {"RpmTooHigh", "SW 41Ti", RadiusKind::Max, "", "", Typed::Speed, "50000"},
    {"RcfTooHigh", "SW 41Ti", RadiusKind::Max, "", "", Typed::Rcf, "1000000"},
    {"RcfTooHighAtRAv", "SS-34", RadiusKind::Av, "", "", Typed::Rcf, "70000"},
    {"NoRAvInTheCatalogue", "Type 42.2Ti", RadiusKind::Av, "", "", Typed::Speed, "10000"},
    {"AdapterLeavesNoRadius", "SW 41Ti", RadiusKind::Min, "", "80", Typed::Speed, "10000"},
};

class ConvertTest : public PlannerWindowTest, public ::testing::WithParamInterface<Conversion> {
protected:
    ConvertPanel& panel() { return *window->convert(); }
};

// What the window shows for the inputs is what the planner computes for them, or the planner's
// refusal at the box that was refused.
TEST_P(ConvertTest, ShowsThePlannersFigures)
{
    const Conversion& c = GetParam();
    chooseRotor(c.rotor);
    ConvertPanel& p = panel();
    // The enum value serves as the index in the list, so the list's entries must keep the order of
    // RadiusKind.
    p.radiusBox()->setCurrentIndex(int(c.radius));
    if (c.radius == RadiusKind::Mm)
        typeInto(*p.radiusMmBox(), c.radiusMm);
    typeInto(*p.adapterBox(), c.adapterMm);
    // The box typed into carries any mark for a value too high; the other one shows the result.
    NumberBox& typedBox = c.typed == Typed::Speed ? *p.speedBox() : *p.rcfBox();
    NumberBox& otherBox = c.typed == Typed::Speed ? *p.rcfBox() : *p.speedBox();
    typeInto(typedBox, c.value);

    // std::stod throws on an empty text, so the radius is read only for RadiusKind::Mm and the
    // adapter only when its text is not empty; otherwise both are 0. The row with radius "100" and
    // no adapter gives {Mm, 100, 0}.
    RadiusChoice choice{c.radius, c.radius == RadiusKind::Mm ? std::stod(c.radiusMm) : 0,
                        *c.adapterMm ? std::stod(c.adapterMm) : 0};
    const Rotor& r = rotor(c.rotor);
    // The qualifier is needed: a plain Conversion here would be the table's row type, which hides
    // the planner's.
    const Result<planner::Conversion> expected = c.typed == Typed::Speed
                                                     ? ConvertSpeed(r, std::stod(c.value), choice)
                                                     : ConvertRcf(r, std::stod(c.value), choice);
    if (expected) {
        EXPECT_EQ(text(&otherBox), WholeText(c.typed == Typed::Speed ? expected->rcfG : expected->speedRpm));
        EXPECT_EQ(text(p.radiusUsed()), MmText(expected->radiusMm));
        EXPECT_EQ(text(p.rcfAtRMax()), WholeText(expected->rcfAtRMaxG));
        EXPECT_TRUE(typedBox.problem().isEmpty()) << typedBox.problem().toStdString();
        // An assertion that stops the test, because the lines below read the curve without
        // checking it again.
        ASSERT_TRUE(p.chart()->curve().has_value());
        // Drawn by the module the window loads for its first chart.
        EXPECT_TRUE(p.chart()->isBuilt());
        EXPECT_EQ(p.chart()->curve()->speedRpm, expected->speedRpm);
        EXPECT_EQ(p.chart()->curve()->chosenMm, expected->radiusMm);
        // The chart takes the rotor's own limit and R max, whichever radius was chosen for the
        // conversion.
        EXPECT_EQ(p.chart()->curve()->maxRcfG, r.maxRcfG);
        EXPECT_EQ(p.chart()->curve()->toMm, r.rMaxMm);
        return;
    }
    const Refusal& refusal = expected.error();
    // A refusal must leave no figure standing in the result fields, nor a curve, that could be
    // taken for the answer to the new input.
    EXPECT_EQ(text(&otherBox), "");
    EXPECT_EQ(text(p.radiusUsed()), "");
    EXPECT_FALSE(p.chart()->curve().has_value());
    const QString reason = QString::fromStdString(refusal.reason);
    // The kind of refusal decides where its reason appears: a value too high at the box typed
    // into, a radius used up at the adapter box, and the rest in the note for the radius choice.
    switch (refusal.kind) {
    case RefusalKind::RpmTooHigh:
    case RefusalKind::RcfTooHigh:
        EXPECT_EQ(typedBox.problem(), reason);
        EXPECT_TRUE(typedBox.note()->isVisible());
        // The limit in figures stands in the words beside the box.
        ASSERT_TRUE(refusal.limit.has_value());
        EXPECT_TRUE(reason.contains(QString::fromStdString(WholeText(*refusal.limit)))) << refusal.reason;
        // A screen reader gets the same reason as the description of the box.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&typedBox)->text(QAccessible::Description), reason);
        break;
    case RefusalKind::NoRadius:
        EXPECT_EQ(p.adapterBox()->problem(), reason);
        break;
    default:
        EXPECT_EQ(p.radiusNote()->text(), reason);
        EXPECT_TRUE(p.radiusNote()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ConvertTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// The figure is written out here, so an error in the planner shows even though the window would
// agree with it. By the formula in Help, 10000 = 1.117 x r x 9.147^2 puts r at about 107 mm.
TEST_F(PlannerWindowTest, TheCalculatorsOwnResultForSs34At10000G)
{
    chooseRotor("SS-34");
    typeInto(*window->convert()->rcfBox(), "10000");
    EXPECT_EQ(text(window->convert()->speedBox()), "9147");
}

// Either box may be typed into; the other follows, and a new rotor or radius is worked out from
// the box the user typed last.
TEST_F(PlannerWindowTest, TheOtherBoxFollowsTheOneTypedLast)
{
    ConvertPanel& p = *window->convert();
    chooseRotor("SW 41Ti");
    const Rotor& sw41 = rotor("SW 41Ti");
    typeInto(*p.speedBox(), "30000");
    // No radius is passed, so the planner's default choice has to match the one the panel starts
    // with.
    EXPECT_EQ(text(p.rcfBox()), WholeText(ConvertSpeed(sw41, 30000)->rcfG));
    typeInto(*p.rcfBox(), "100000");
    EXPECT_EQ(text(p.speedBox()), WholeText(ConvertRcf(sw41, 100000)->speedRpm));
    // Each key typed shows its figure at once: half a number is a number too.
    QTest::keyClick(p.rcfBox(), Qt::Key_Backspace);
    // Backspace has cut 100000 to 10000. RCF goes with the square of the speed, so the speed falls
    // to about 0.316 of what it was, not to a tenth.
    EXPECT_EQ(text(p.speedBox()), WholeText(ConvertRcf(sw41, 10000)->speedRpm));

    // The RCF box was typed into last, so its 10000 stays through the change of radius and of
    // rotor, and the speed is worked out anew.
    p.radiusBox()->setCurrentIndex(int(RadiusKind::Min));
    EXPECT_EQ(text(p.rcfBox()), "10000");
    EXPECT_EQ(text(p.speedBox()), WholeText(ConvertRcf(sw41, 10000, {RadiusKind::Min})->speedRpm));
    chooseRotor("SS-34");
    EXPECT_EQ(text(p.rcfBox()), "10000");
    EXPECT_EQ(text(p.speedBox()), WholeText(ConvertRcf(rotor("SS-34"), 10000, {RadiusKind::Min})->speedRpm));
    // The limits are stated at R max although R min is still the radius chosen.
    EXPECT_EQ(text(p.limits()), "Limits: " + WholeText(rotor("SS-34").maxSpeedRpm) + " rpm, " +
                                    WholeText(rotor("SS-34").maxRcfG) + " x g at R max");
}

struct BadText {
    const char* name;
    const char* text;
    const char* problem;
};

// The first four texts break the form of a number and share one message; the last two are well
// formed but out of range, so they get another.
const BadText kBadTexts[] = {
    {"CommaGrouping", "12,000",
     "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5"},
    {"BlankGrouping", "12 000",
     "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5"},
    {"CommaDecimal", "1,5",
     "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5"},
    {"Unit", "5000g",
     "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5"},
    {"Zero", "0", "Must be more than 0"},
    {"Negative", "-100", "Must be more than 0"},
};

class BadTextTest : public PlannerWindowTest, public ::testing::WithParamInterface<BadText> {};

// A text that is no number of the calculator's form is marked at its box with how to write it,
// never read some other way; writing it right takes the mark away.
TEST_P(BadTextTest, IsMarkedAtTheBoxUntilItIsWrittenRight)
{
    const BadText& bad = GetParam();
    ConvertPanel& p = *window->convert();
    for (NumberBox* box : {p.speedBox(), p.rcfBox()}) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        NumberBox* other = box == p.speedBox() ? p.rcfBox() : p.speedBox();
        typeInto(*box, bad.text);
        EXPECT_EQ(box->problem().toStdString(), bad.problem);
        EXPECT_TRUE(box->note()->isVisible());
        EXPECT_FALSE(box->actions().isEmpty()) << "no sign in the box";
        // On the second pass this box still holds the 5000 typed in the first, so finding it empty
        // shows that a bad text clears even a figure the user typed.
        EXPECT_EQ(text(other), "");
        typeInto(*box, "5000");
        EXPECT_EQ(box->problem().toStdString(), "");
        EXPECT_FALSE(box->note()->isVisible());
        EXPECT_TRUE(box->actions().isEmpty());
        EXPECT_NE(text(other), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, BadTextTest, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlannerWindowTest, ABadAdapterOrRadiusIsMarkedAtItsBox)
{
    ConvertPanel& p = *window->convert();
    typeInto(*p.speedBox(), "50000");
    typeInto(*p.adapterBox(), "1,5");
    EXPECT_FALSE(p.adapterBox()->problem().isEmpty());
    // The speed is still good, but without a readable adapter height no radius can be worked out,
    // so the result goes.
    EXPECT_EQ(text(p.rcfBox()), "");
    typeInto(*p.adapterBox(), "-1");
    // Zero is allowed for an adapter, unlike for a speed or an RCF, hence the different wording.
    EXPECT_EQ(p.adapterBox()->problem().toStdString(), "Must be 0 or more");
    typeInto(*p.adapterBox(), "");
    EXPECT_TRUE(p.adapterBox()->problem().isEmpty());
    p.radiusBox()->setCurrentIndex(int(RadiusKind::Mm));
    EXPECT_EQ(text(p.rcfBox()), "");
    // A radius box left empty is asked for in the note of the radius choice; a text that is no
    // number, as below, is marked at the box itself.
    EXPECT_FALSE(p.radiusNote()->text().isEmpty()) << "an empty radius must be asked for";
    typeInto(*p.radiusMmBox(), "abc");
    EXPECT_FALSE(p.radiusMmBox()->problem().isEmpty());
    typeInto(*p.radiusMmBox(), "60");
    // No rotor was chosen in this test, so the window has to start with Type 100Ti. The speed
    // typed at the beginning is still the leading value, and the emptied adapter takes nothing off
    // the 60 mm.
    EXPECT_EQ(text(p.rcfBox()),
              WholeText(ConvertSpeed(rotor("Type 100Ti"), 50000, {RadiusKind::Mm, 60})->rcfG));
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
