#include "cli/CommandLineNumbers.h"

#include <charconv>
#include <cmath>

#include "cli/CommandSet.h"
#include "cli/MessageText.h"

namespace rotaglen::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] or [+-] . digits, then [eE [+-] digits]: the form from_chars reads,
// apart from the "+" sign, and the form people and scripts write.
bool IsPlainDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t first = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == first)
            return false;
    }
    return i == text.size();
}

// Grouped digits ("12,000", "12 000", "12'000") or a decimal comma ("1,5"): the text is a number
// written for people, which the tool will not guess at.
bool LooksGrouped(std::string_view text)
{
    bool digit = false;
    bool separator = false;
    for (const char c : text) {
        if (IsDigit(c))
            digit = true;
        else if (c == ',' || c == ' ' || c == '\'' || c == '_' || c == '\t')
            separator = true;
    }
    return digit && separator;
}

} // namespace

double ReadNumber(std::string_view text, const std::string& what, NumberRange range)
{
    const std::string subject = what + " " + Quoted(text);
    if (!IsPlainDecimal(text)) {
        if (LooksGrouped(text))
            throw UsageError(subject + ": write numbers without separators, with \".\" for decimals "
                                       "(12000, 1.5, 1.2e4)");
        throw UsageError(subject + " is not a number (write it as 12000, 1.5 or 1.2e4)");
    }
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value))
        throw UsageError(subject + " is out of range");
    if (value == 0)
        value = 0; // "-0" is 0
    if (value < 0)
        throw UsageError(subject + ": " + what + " cannot be negative");
    if (range == NumberRange::AboveZero && value == 0)
        throw UsageError(subject + ": " + what + " must be above 0");
    return value;
}

} // namespace rotaglen::cli
