#include "tests/reliability/PressChecks.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include "tests/reliability/ReferenceNumbers.h"

namespace rotaglen::reliability {

namespace {

constexpr double kRcfPerMmAt1000Rpm = 1.117; // RCF = 1.117 x R max (mm) x (RPM / 1000)^2
constexpr long double kLargestDouble = std::numeric_limits<double>::max();

// How far, relative to its size, the raw RPM or RCF that the calculator reads back before rounding
// it to a whole number may stand from the exact value of the formula. The radius factor
// 1.117 x R max is the same double on both sides, so only these roundings count, each at most
// u = 2^-53 of its result:
//  - RPM from an RCF: r / factor (u), its square root (u/2 passed on from the quotient, plus u),
//    times 1000 (u): 3.5u in all;
//  - RCF from an RPM: N / 1000 (u, passed on twice by the square), the square (u), times the
//    factor (u): 4u;
//  - writing that result with 15 significant digits: at most half a unit in the 15th digit, which
//    is 0.5e-14 of the value at most;
//  - reading that text back: u.
// That is at most 0.5e-14 + 5u, plus terms in u^2; 0.5e-14 + 6u covers them and the error of the
// long double arithmetic that the checks below compute the exact value with.
constexpr double kUnitRoundoff = std::numeric_limits<double>::epsilon() / 2;
constexpr long double kFormulaSlack = 0.5e-14 + 6 * kUnitRoundoff;

constexpr Field kRotorFields[] = {Field::Label15, Field::Label16, Field::Combo1,  Field::Label19,
                                  Field::Label20, Field::Label21, Field::Label22, Field::Label23,
                                  Field::Label24, Field::Label25, Field::Label26};
constexpr Field kCalculatorFields[] = {Field::Text9, Field::Label17, Field::Text10, Field::Label18};

std::string_view Name(Field field)
{
    switch (field) {
    case Field::Label15:
        return "Label15";
    case Field::Label16:
        return "Label16";
    case Field::Combo1:
        return "Combo1";
    case Field::Label19:
        return "Label19";
    case Field::Label20:
        return "Label20";
    case Field::Label21:
        return "Label21";
    case Field::Label22:
        return "Label22";
    case Field::Label23:
        return "Label23";
    case Field::Label24:
        return "Label24";
    case Field::Label25:
        return "Label25";
    case Field::Label26:
        return "Label26";
    case Field::Text9:
        return "Text9";
    case Field::Label17:
        return "Label17";
    case Field::Text10:
        return "Text10";
    case Field::Label18:
        return "Label18";
    }
    return "?";
}

std::string Number(long double value)
{
    std::ostringstream out;
    out << std::setprecision(21) << value;
    return out.str();
}

std::string Fail(const Press& press, std::string_view what)
{
    std::string report(what);
    report += "\n  before: " + Describe(press.before);
    report += "\n  after:  " + Describe(press.after);
    report += "\n  messages:";
    for (const Message& message : press.shown)
        report += " " + Printable(message.prompt);
    if (press.shown.empty())
        report += " none";
    return report;
}

std::string FailField(const Press& press, Field field, std::string_view expected)
{
    return Fail(press, std::string(Name(field)) + " should read " + Printable(expected) + ", reads " +
                           Printable(press.after.text(field)));
}

// The rotor's fields, the manufacturer and the rotor list are the calculator's to read only.
std::string CheckRotorUntouched(const Press& press)
{
    for (const Field field : kRotorFields) {
        if (press.before.text(field) != press.after.text(field))
            return FailField(press, field, press.before.text(field));
    }
    if (press.before.rotorList() != press.after.rotorList())
        return Fail(press, "the rotor list changed");
    return {};
}

struct Expected {
    std::optional<Message> message;
    std::string_view Text9, Label17, Text10, Label18;
};

std::string CheckOutcome(const Press& press, const Expected& expected)
{
    if (expected.message) {
        if (press.shown.size() != 1 || press.shown.front() != *expected.message)
            return Fail(press, "expected the message " + Printable(expected.message->prompt));
    } else if (!press.shown.empty()) {
        return Fail(press, "expected no message");
    }
    const std::pair<Field, std::string_view> fields[] = {{Field::Text9, expected.Text9},
                                                         {Field::Label17, expected.Label17},
                                                         {Field::Text10, expected.Text10},
                                                         {Field::Label18, expected.Label18}};
    for (const auto& [field, text] : fields) {
        if (press.after.text(field) != text)
            return FailField(press, field, text);
    }
    return {};
}

} // namespace

std::string Describe(const FieldRecord& fields)
{
    std::string text = "rotor box " + Printable(fields.text(Field::Combo1)) + " (" +
                       Printable(fields.text(Field::Label19)) + " rpm, " +
                       Printable(fields.text(Field::Label20)) + " x g, " +
                       Printable(fields.text(Field::Label21)) + " mm)";
    for (const Field field : kCalculatorFields)
        text += ", " + std::string(Name(field)) + ' ' + Printable(fields.text(field));
    return text;
}

std::string CheckCalculate(const Press& press)
{
    const FieldRecord& before = press.before;
    const FieldRecord& after = press.after;
    if (press.shown.size() > 1)
        return Fail(press, "more than one message");
    if (auto failure = CheckRotorUntouched(press); !failure.empty())
        return failure;

    const std::string rcfTyped = before.text(Field::Text9);
    const std::string rpmTyped = before.text(Field::Text10);
    for (const Field field : kCalculatorFields) {
        const std::string text = after.text(field);
        const bool typed =
            (field == Field::Text9 && text == rcfTyped) || (field == Field::Text10 && text == rpmTyped);
        if (!text.empty() && !typed && !IsPlainWholeNumber(text))
            return Fail(press, std::string(Name(field)) + " shows " + Printable(text));
    }

    const double rcf = ReferenceLenientValue(rcfTyped);
    const double rpm = ReferenceLenientValue(rpmTyped);
    const double maxSpeed = ReferenceLenientValue(before.text(Field::Label19));
    const double maxRcf = ReferenceLenientValue(before.text(Field::Label20));

    if (rcfTyped.empty() && rpmTyped.empty()) {
        if (!(after == before))
            return Fail(press, "a press with both boxes empty changed a field");
        return CheckOutcome(
            press, {kEnterData, rcfTyped, after.text(Field::Label17), rpmTyped, after.text(Field::Label18)});
    }
    // A value beyond the range of a double is over its limit, whatever its sign.
    if (!(std::isfinite(rpm) && rpm <= maxSpeed))
        return CheckOutcome(press, {kRpmTooHigh, "", "", rpmTyped, ""});
    if (!(std::isfinite(rcf) && rcf <= maxRcf))
        return CheckOutcome(press, {kRcfTooHigh, rcfTyped, "", "", ""});
    if (rpmTyped.empty() && rcf < 0)
        return CheckOutcome(press, {kRcfNegative, rcfTyped, "", "", ""});

    const std::string shownRcf = after.text(Field::Text9);
    const std::string shownRpm = after.text(Field::Text10);
    if (!rcfTyped.empty() && !rpmTyped.empty()) {
        // Nothing is computed, each box is only rounded. Every limit in the catalogue is a whole
        // number, so a value within its limit stays within it once rounded.
        if (!IsWholeNumberOf(shownRcf, rcf))
            return FailField(press, Field::Text9, "the whole number nearest " + Number(rcf));
        if (!IsWholeNumberOf(shownRpm, rpm))
            return FailField(press, Field::Text10, "the whole number nearest " + Number(rpm));
        return CheckOutcome(press, {std::nullopt, shownRcf, shownRpm, shownRpm, shownRcf});
    }

    const auto radius = ReferenceStrictValue(before.text(Field::Label21));
    if (!radius || !(*radius > 0)) {
        // Only the Other group, whose button stays disabled, shows a rotor without a radius: there
        // is no conversion to hold the press to, but it must still end in a message.
        return press.shown.size() == 1 ? std::string() : Fail(press, "a rotor without a radius converted");
    }
    const double radiusFactor = *radius * kRcfPerMmAt1000Rpm;

    if (rpmTyped.empty()) {
        // An RCF given: the RPM box shows the speed for it, even when that speed is refused.
        const long double exact = 1000.0L * std::sqrt(static_cast<long double>(rcf) / radiusFactor);
        const auto speed = ExactWholeValue(shownRpm);
        if (!speed || std::fabs(*speed - exact) > 0.5L + kFormulaSlack * exact)
            return FailField(press, Field::Text10, "the whole number nearest " + Number(exact));
        if (*speed > maxSpeed)
            return CheckOutcome(press, {kRpmTooHigh, "", "", shownRpm, ""});
        if (!IsWholeNumberOf(shownRcf, rcf))
            return FailField(press, Field::Text9, "the whole number nearest " + Number(rcf));
        return CheckOutcome(press, {std::nullopt, shownRcf, shownRpm, shownRpm, shownRcf});
    }

    // An RPM given: the RCF is computed from the speed rounded to a whole number, and the RCF box
    // shows it, even when it is refused.
    const long double thousands = std::round(rpm) / 1000.0L;
    const long double exact = radiusFactor * thousands * thousands;
    if (shownRcf.empty()) {
        // Refused without being shown: only an RCF that no double holds may be.
        if (exact < kLargestDouble * (1 - 2 * kFormulaSlack))
            return Fail(press, "an RCF of " + Number(exact) + " was refused as beyond the range of a double");
        return CheckOutcome(press, {kRcfTooHigh, "", "", "", ""});
    }
    const auto force = ExactWholeValue(shownRcf);
    if (!force || std::fabs(*force - exact) > 0.5L + kFormulaSlack * exact)
        return FailField(press, Field::Text9, "the whole number nearest " + Number(exact));
    if (*force > maxRcf)
        return CheckOutcome(press, {kRcfTooHigh, shownRcf, "", "", ""});
    if (!IsWholeNumberOf(shownRpm, rpm))
        return FailField(press, Field::Text10, "the whole number nearest " + Number(rpm));
    return CheckOutcome(press, {std::nullopt, shownRcf, shownRpm, shownRpm, shownRcf});
}

std::string CheckClearing(Clearing command, const Press& press)
{
    if (!press.shown.empty())
        return Fail(press, "a clearing command showed a message");
    if (auto failure = CheckRotorUntouched(press); !failure.empty())
        return failure;
    for (const Field field : kCalculatorFields) {
        const bool kept = (command == Clearing::Text9 && field == Field::Text9) ||
                          (command == Clearing::Text10 && field == Field::Text10);
        const std::string expected = kept ? press.before.text(field) : std::string();
        if (press.after.text(field) != expected)
            return FailField(press, field, expected);
    }
    return {};
}

// The RCF r gave the shown RPM N and the shown RCF W; N converted back gives B. With
// k = 1.117 x R max / 10^6 the formula is RCF = k x RPM^2, and with n = sqrt(r / k) the exact speed:
//   B - W = (B - c) + (c - kN^2) + k(N^2 - n^2) + (r - W)
// where c is the raw RCF of N before it is rounded to B.
//  - |B - c| <= 1/2 and |r - W| <= 1/2: the two RCFs are each rounded to a whole number.
//  - |c - kN^2| <= s kN^2, and |N - n| <= 1/2 + s n, where s is kFormulaSlack: the raw results
//    stand that close to the exact formula before they are rounded.
//  - k|N^2 - n^2| = k|N - n|(N + n) <= k d (2N + d) with d = 1/2 + s(N + 1), since n < N + 1.
// So |B - W| <= 1 + k d (2N + d) + s kN^2: with exact arithmetic (s = 0) that is 1 + k(N + 1/4),
// the two roundings of an RCF and what half an rpm either side of N is worth in RCF.
std::string CheckRoundTrip(const Press& rcfToRpm, const Press& rpmToRcf)
{
    const auto shownRcf = ExactWholeValue(rcfToRpm.after.text(Field::Text9));
    const auto speed = ExactWholeValue(rcfToRpm.after.text(Field::Text10));
    const auto backRcf = ExactWholeValue(rpmToRcf.after.text(Field::Text9));
    const auto radius = ReferenceStrictValue(rcfToRpm.after.text(Field::Label21));
    if (!shownRcf || !speed || !backRcf || !radius)
        return Fail(rpmToRcf, "the way back from the RPM shows no RCF");

    const long double k = static_cast<long double>(*radius * kRcfPerMmAt1000Rpm) / 1e6L;
    const long double n = *speed;
    const long double d = 0.5L + kFormulaSlack * (n + 1);
    const long double bound = 1 + k * d * (2 * n + d) + kFormulaSlack * k * n * n;
    const long double gap = std::fabs(static_cast<long double>(*backRcf) - *shownRcf);
    if (gap > bound) {
        return Fail(rpmToRcf, "the RCF " + Number(*shownRcf) + " became " + Number(n) + " rpm, which gives " +
                                  Number(*backRcf) + " back: " + Number(gap) + " apart, more than " +
                                  Number(bound));
    }
    return {};
}

std::string PressCalculateAndCheck(testing::CoreWindow& window, std::size_t& presses)
{
    const auto calculate = [&window] { window.commands.Command4_Click(); };
    const Press first = Record(window, calculate);
    ++presses;
    if (auto failure = CheckCalculate(first); !failure.empty())
        return failure;
    if (!first.shown.empty())
        return {};

    // A conversion without a message leaves both boxes filled: another press only rounds again.
    const Press second = Record(window, calculate);
    ++presses;
    if (!second.shown.empty() || !(second.after == second.before))
        return Fail(second, "a second press after a conversion changed something");

    if (!first.before.text(Field::Text10).empty())
        return {};
    // The RPM was computed from an RCF: convert it back, then put the window as it was.
    const FieldRecord converted = window.fields;
    const Press click = Record(window, [&window] { window.commands.Text10_Click(); });
    if (auto failure = CheckClearing(Clearing::Text10, click); !failure.empty())
        return failure;
    const Press back = Record(window, calculate);
    ++presses;
    std::string failure = CheckCalculate(back);
    if (failure.empty())
        failure = CheckRoundTrip(first, back);
    window.fields = converted;
    return failure;
}

} // namespace rotaglen::reliability
