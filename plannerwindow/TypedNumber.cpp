#include "plannerwindow/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace rotaglen::plannerwindow {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of `text` in the accepted form, or 0 when it is not one.
std::size_t NumberLength(std::string_view text)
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
    std::size_t mantissaDigits = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return 0;
    }
    return at;
}

} // namespace

TypedNumber ReadTypedNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {};
    if (NumberLength(text) != text.size())
        return {TypedNumber::State::Malformed};
    // from_chars takes no "+" and reads the rest in the C locale, whatever the desktop's is.
    std::string_view digits = text;
    const bool plus = digits.front() == '+';
    if (plus)
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return {TypedNumber::State::Malformed};
    return {TypedNumber::State::Number, value};
}

} // namespace rotaglen::plannerwindow

namespace rotaglen::plannerwindow {

FieldReading ReadField(std::string_view text, Bound bound)
{
    const TypedNumber typed = ReadTypedNumber(text);
    switch (typed.state) {
    case TypedNumber::State::Empty:
        return {};
    case TypedNumber::State::Malformed:
        return {std::nullopt, std::string(kHowToWriteNumbers)};
    case TypedNumber::State::Number:
        break;
    }
    if (bound == Bound::AboveZero && !(typed.value > 0))
        return {std::nullopt, "Must be more than 0"};
    if (bound == Bound::ZeroOrMore && typed.value < 0)
        return {std::nullopt, "Must be 0 or more"};
    return {typed.value, {}};
}

} // namespace rotaglen::plannerwindow
