#include "planner/SpreadsheetCell.h"

namespace rotaglen::planner {

namespace {

bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, digits with at most one point, an exponent: what a spreadsheet reads as a number.
bool IsPlainNumber(std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

// Apostrophes followed by the start of a formula: a text FormulaSafe wrote, or one it must escape
// so that the reading back stays exact.
bool IsEscapedFormula(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('\'');
    return first != 0 && first != std::string_view::npos && StartsFormula(text[first]);
}

} // namespace

std::string FormulaSafe(std::string_view text)
{
    if (text.empty() || IsPlainNumber(text) || !(StartsFormula(text.front()) || IsEscapedFormula(text)))
        return std::string(text);
    return "'" + std::string(text);
}

std::string FormulaRestored(std::string_view cell)
{
    if (IsEscapedFormula(cell))
        cell.remove_prefix(1);
    return std::string(cell);
}

} // namespace rotaglen::planner
