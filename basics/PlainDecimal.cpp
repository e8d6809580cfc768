#include "basics/PlainDecimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "basics/AsciiText.h"

namespace rotaglen::basics {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] [eE [+-] digits], with a digit before or after the point.
bool IsPlainDecimal(std::string_view text)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

// Grouped digits ("12,000", "12 000", "12'000", "12_000") or a decimal comma ("1,5").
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

Result<double, DecimalFault> ReadPlainDecimal(std::string_view text)
{
    text = Trimmed(text, kNumberBlanks);
    if (text.empty())
        return DecimalFault::Empty;
    if (!IsPlainDecimal(text))
        return LooksGrouped(text) ? DecimalFault::Grouped : DecimalFault::NotANumber;
    // from_chars takes no "+"; the grammar above has already said the rest is a number.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return DecimalFault::OutOfRange;
    return value == 0 ? 0.0 : value;
}

} // namespace rotaglen::basics
