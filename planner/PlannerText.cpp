#include "planner/PlannerText.h"

#include "basics/CsvField.h"
#include "planner/CompareAnswer.h"
#include "planner/Comparison.h"
#include "planner/FigureChecks.h"
#include "planner/KFactor.h"
#include "planner/Radius.h"
#include "planner/Rotor.h"
#include "planner/Rounding.h"
#include "planner/SpreadsheetCell.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rotaglen::planner {

namespace {

// A finite value as its 15 significant digits and the power of ten of the first: the calculator
// rounds there first, so that 248.44999999999999 (a product of two catalogue figures) is read as
// the 248.45 the user worked out and shows as 248.5. to_chars is used because it ignores the
// locale: the planner window runs with the user's LC_NUMERIC, which may write "," for ".".
struct Digits {
    bool negative = false;
    std::string digits; // exactly 15, the first non-zero unless the value is 0
    int exponent = 0;   // power of ten of digits[0]
};

Digits SignificantDigits(double value)
{
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    Digits out;
    std::size_t i = 0;
    if (text[i] == '-') {
        out.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.')
            out.digits += text[i];
    }
    out.exponent = std::atoi(std::string(text.substr(i + 1)).c_str());
    return out;
}

// The 15 digits with exactly `decimals` digits after the point, rounded half away from zero;
// "0" rather than "-0" when nothing is left.
std::string FixedText(const Digits& d, int decimals)
{
    // The value in units of the last decimal shown, as a digit string: the 15 digits cut where
    // those units end, and one more unit where the first digit cut off is 5 or more.
    const int kept = d.exponent + 1 + decimals;
    const auto size = static_cast<int>(d.digits.size());
    std::string units;
    bool roundUp = false;
    if (kept >= size) {
        units = d.digits + std::string(static_cast<std::size_t>(kept - size), '0');
    } else if (kept >= 0) {
        units = d.digits.substr(0, static_cast<std::size_t>(kept));
        roundUp = d.digits[static_cast<std::size_t>(kept)] >= '5';
    }
    if (roundUp) {
        std::size_t i = units.size();
        for (; i > 0 && units[i - 1] == '9'; --i)
            units[i - 1] = '0';
        if (i > 0)
            ++units[i - 1];
        else
            units.insert(units.begin(), '1');
    }
    units.erase(0, std::min(units.find_first_not_of('0'), units.size()));
    const bool zero = units.empty();
    const auto places = static_cast<std::size_t>(decimals);
    if (units.size() < places + 1)
        units.insert(0, places + 1 - units.size(), '0');
    std::string text = units.substr(0, units.size() - places);
    if (places > 0)
        text += "." + units.substr(units.size() - places);
    return d.negative && !zero ? "-" + text : text;
}

// The value with exactly `decimals` digits after the point, rounded half away from zero after
// the 15-digit rounding; "0" rather than "-0" when nothing is left.
std::string FixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // Cut at the point, the 15 digits round as WholeNumber rounds: to the same whole number, whose
    // digits a whole below 1e15 gives exactly. This is most of the figures of a table.
    if (decimals == 0 && std::fabs(value) < 1e15) {
        std::array<char, 24> buffer{};
        const auto whole = static_cast<long long>(WholeNumber(value));
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole);
        return std::string(buffer.data(), result.ptr);
    }
    return FixedText(SignificantDigits(value), decimals);
}

// The shortest form of the 15-digit rounding: "107" for 107.0, "71.6", "0.25"; never an exponent,
// so that a radius reads the same in a table as in a spreadsheet.
std::string ShortestText(double value)
{
    // A whole number below 1e15 is its own 15 digits: no decimals to find.
    if (!std::isfinite(value) || (std::fabs(value) < 1e15 && value == std::floor(value)))
        return FixedText(value, 0);
    const Digits d = SignificantDigits(value);
    const std::size_t last = d.digits.find_last_not_of('0');
    const int significant = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    const int decimals = std::max(0, significant - d.exponent - 1);
    return decimals == 0 ? FixedText(value, 0) : FixedText(d, decimals);
}

// Guarded first, so that a cell a spreadsheet would run as a formula is text before it is quoted.
std::string CsvField(const std::string& cell) { return basics::CsvField(FormulaSafe(cell)); }

} // namespace

std::string WholeText(double value) { return FixedText(value, 0); }
std::string KFactorText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return FixedText(value, 0);
    // The decimals that leave three significant figures: 22.22 -> 22.2, 5739.6 -> 5740. Taken
    // from the 15-digit rounding, as every figure shown is, so that 13.499999999999998 shows 13.5.
    const Digits d = SignificantDigits(value);
    const int decimals = 2 - d.exponent;
    if (decimals >= 0)
        return FixedText(d, decimals);
    // Above 999 the figures past the third are zeros: the first three digits rounded as a whole
    // number (5744.6 as 574.46), then the zeros.
    Digits leading = d;
    leading.exponent = 2;
    return FixedText(leading, 0) + std::string(static_cast<std::size_t>(d.exponent - 2), '0');
}

std::string DurationText(double minutes)
{
    // Read from the text shown, so that 59.96, shown "60.0", is written as the hour it reads as.
    const std::string shown = MinutesText(minutes);
    long long shownWhole = 0;
    std::from_chars(shown.data(), shown.data() + shown.size(), shownWhole);
    if (!std::isfinite(minutes) || shownWhole < 60)
        return shown + " min";
    const auto whole = static_cast<long long>(WholeNumber(minutes));
    const std::string mm = std::to_string(whole % 60);
    return std::to_string(whole / 60) + ":" + (mm.size() < 2 ? "0" + mm : mm) + " h";
}

std::string ExactText(double value)
{
    if (!std::isfinite(value))
        return FixedText(value, 0);
    // The shortest digits that read back as the same double, written out in full: left to choose,
    // the shortest form writes 100000 as "1e+05", which a protocol file, a spreadsheet and a person
    // all read worse. Only figures no run or rotor has (below a millionth, from 1e21 up) keep the
    // exponent, where writing them out would take dozens of zeros.
    const double magnitude = std::abs(value);
    const bool inFull = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    std::array<char, 64> buffer{};
    const auto result = inFull ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0,
                                               std::chars_format::fixed)
                               : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0);
    return std::string(buffer.data(), result.ptr);
}
std::string MinutesText(double value) { return FixedText(value, 1); }
std::string HoursText(double value) { return FixedText(value, 2); }
std::string MmText(double value) { return ShortestText(value); }
std::string DensityText(double value) { return ShortestText(value); }

std::string CountedText(int count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string DecimalsText(double value, int decimals) { return FixedText(value, decimals); }

std::string KSourceText(KSource source)
{
    switch (source) {
    case KSource::Catalogue:
        return "catalogue";
    case KSource::Own:
        return "own";
    case KSource::Radii:
        break;
    }
    return "radii";
}

std::string OtherMinutesShown(double otherMinutes, const KFactor& k, const KFactor* matchedTo)
{
    std::string text = MinutesText(otherMinutes) + " min with ";
    if (k.otherValue) {
        text += "the catalogue's k " + KFactorText(*k.otherValue);
        if (matchedTo && matchedTo->otherValue)
            text += " and the matched run's catalogue k " + KFactorText(*matchedTo->otherValue);
        return text + ", which its radii contradict";
    }
    if (matchedTo && matchedTo->otherValue)
        text += "the matched run's catalogue k " + KFactorText(*matchedTo->otherValue);
    return text + ", which its radii contradict";
}

std::string OtherKShown(const KFactor& k)
{
    return k.otherValue ? KFactorText(*k.otherValue) + ", the catalogue's, which its radii contradict" : "";
}

std::string MinutesWithOther(double minutes, std::optional<double> otherMinutes, const KFactor& k,
                             const KFactor* matchedTo)
{
    std::string text = MinutesText(minutes) + " min";
    if (otherMinutes)
        text += "; " + OtherMinutesShown(*otherMinutes, k, matchedTo);
    return text;
}

std::vector<std::string> CorrectionLines(const Rotor& rotor)
{
    std::vector<std::string> lines;
    for (const FigureCorrection& c : rotor.corrections) {
        const std::string unit = c.figure == RotorFigure::MaxRcf ? " x g" : " mm";
        const auto figure = [&](double value) {
            return c.figure == RotorFigure::MaxRcf ? WholeText(value) : MmText(value);
        };
        lines.push_back(std::string(RotorFigureName(c.figure)) + " " + figure(c.usedValue) + unit +
                        " in place of the catalogue's " + figure(c.catalogueValue) + ": " + c.evidence);
    }
    return lines;
}

std::string CorrectionsNote(const Rotor& rotor)
{
    std::string note;
    for (const std::string& line : CorrectionLines(rotor))
        note += rotor.name + ": " + line + ".\n";
    if (rotor.kFactorUnsettled)
        note += rotor.name + ": the k its radii give is used, yet " + *rotor.kFactorUnsettled +
                "; each time is also given with the catalogue's k.\n";
    return note;
}

WordedFigure CorrectedFigure(const Rotor& rotor, RotorFigure figure, const std::string& stored)
{
    const FigureCorrection* c = CorrectionOf(rotor, figure);
    if (c == nullptr)
        return {stored, ""};
    const auto text = [&](double value) {
        return figure == RotorFigure::MaxRcf ? WholeText(value) : MmText(value);
    };
    return {text(c->usedValue), "corrected; catalogue " + StatedText(stored)};
}

std::string CorrectedShown(const Rotor& rotor, RotorFigure figure, const std::string& stored)
{
    return CorrectedFigure(rotor, figure, stored).joined();
}

std::string RadiusKindText(RadiusKind radius)
{
    switch (radius) {
    case RadiusKind::Max:
        return "max";
    case RadiusKind::Av:
        return "av";
    case RadiusKind::Min:
        return "min";
    case RadiusKind::Mm:
        break;
    }
    return "mm";
}

std::string StatedText(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string KSourceShown(const KFactor& k)
{
    std::string text = KSourceText(k.source);
    if (k.contradicted())
        text += "; catalogue " + KFactorText(*k.statedValue);
    return text;
}

WordedFigure CapacityFigureShown(const CapacityFigure& capacity, const Rotor& rotor)
{
    WordedFigure shown{CapacityText(capacity.ml), ""};
    if (capacity.fromTubes) {
        shown.words = "tubes " + StatedText(rotor.texts.tubesVol);
        if (capacity.statedMl)
            shown.words += "; catalogue " + CapacityText(*capacity.statedMl);
    }
    return shown;
}

std::string CapacityShown(const CapacityFigure& capacity, const Rotor& rotor)
{
    return CapacityFigureShown(capacity, rotor).joined();
}

std::string KFactorCaveat(const std::vector<const Rotor*>& rotors)
{
    std::string text = "k factors hold for tubes filled to R min and ignore temperature and viscosity.";
    std::vector<std::string> named;
    for (const Rotor* rotor : rotors) {
        if (rotor == nullptr || std::ranges::find(named, rotor->name) != named.end())
            continue;
        const auto k = KFactorAtMax(*rotor);
        if (!k || !k->contradicted())
            continue;
        named.push_back(rotor->name);
        text += " " + rotor->name + ": the published k factor, " + StatedText(rotor->texts.kFactor) +
                ", differs from the " + KFactorText(k->value) + " its radii give at " +
                WholeText(k->atSpeedRpm) + " rpm; the radii's is used.";
        if (rotor->kFactorUnsettled)
            text += " Yet " + *rotor->kFactorUnsettled + ": each time is also given with the published k.";
    }
    return text;
}

std::string AverageRadiusNote(const std::vector<const Rotor*>& rotors)
{
    std::string text;
    std::vector<std::string> named;
    for (const Rotor* rotor : rotors) {
        if (rotor == nullptr || std::ranges::find(named, rotor->name) != named.end())
            continue;
        const auto rAv = AverageRadiusOf(*rotor);
        if (!rAv || !rAv->fromRadii)
            continue;
        named.push_back(rotor->name);
        text += std::string(text.empty() ? "" : " ") + rotor->name + ": R av " + MmText(rAv->mm) +
                (rAv->statedMm ? " mm, the midpoint of R min and R max, in place of the catalogue's " +
                                     MmText(*rAv->statedMm) + " mm, which they contradict."
                               : " mm, the midpoint of R min and R max, derived.");
    }
    return text;
}

// The comparison's columns are its answer's (CompareAnswer.h): these give them by their keys.
std::string ComparisonHeading(const std::string& column)
{
    for (const ColumnOf<CompareRow>& each : CompareColumns(true)) {
        if (each.column.key == column)
            return each.column.heading;
    }
    return column;
}

bool ComparisonColumnForProgramsOnly(const std::string& column)
{
    for (const ColumnOf<CompareRow>& each : CompareColumns(true)) {
        if (each.column.key == column)
            return each.column.programsOnly;
    }
    return false;
}

std::vector<std::string> ComparisonColumns(bool withMinutes)
{
    std::vector<std::string> keys;
    for (const ColumnOf<CompareRow>& each : CompareColumns(withMinutes))
        keys.push_back(each.column.key);
    return keys;
}

std::vector<std::string> ComparisonFields(const CompareRow& row, bool withMinutes)
{
    std::vector<std::string> fields;
    for (const AnswerCell& cell : CompareCells(row, withMinutes))
        fields.push_back(cell.forPrograms());
    return fields;
}

std::vector<std::string> ComparisonShownFields(const CompareRow& row, bool withMinutes)
{
    std::vector<std::string> fields;
    for (AnswerCell& cell : CompareCells(row, withMinutes))
        fields.push_back(std::move(cell.text));
    return fields;
}

std::string CapacityText(double capacityMl) { return ShortestText(capacityMl); }

std::string BetaText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return ShortestText(value);
    const Digits d = SignificantDigits(value);
    const std::size_t last = d.digits.find_last_not_of('0');
    std::string text = d.negative ? "-" : "";
    text += d.digits.substr(0, 1);
    if (last != std::string::npos && last > 0)
        text += "." + d.digits.substr(1, last);
    return text + "e" + std::to_string(d.exponent);
}

std::string ComparisonCsv(const Comparison& comparison, bool withMinutes)
{
    std::string csv;
    ComparisonCsvLines(comparison, withMinutes, [&](const std::string& line) { csv += line; });
    return csv;
}

void ComparisonCsvLines(const Comparison& comparison, bool withMinutes,
                        const std::function<void(const std::string&)>& use)
{
    use(CsvLine(ComparisonColumns(withMinutes)));
    for (const CompareRow& row : comparison.rows)
        use(CsvLine(ComparisonFields(row, withMinutes)));
}

std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

} // namespace rotaglen::planner
