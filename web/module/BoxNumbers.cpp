#include "BoxNumbers.h"

#include <charconv>
#include <cmath>

namespace rotaglen::web {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the point: what people and
// scripts write, and what from_chars reads apart from the "+".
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

} // namespace

BoxNumber ReadBox(std::string_view text, Bound bound)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {};
    if (!IsPlainDecimal(text))
        return {std::nullopt, std::string(kHowToWriteNumbers)};
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 1e999 is a plain decimal no double holds.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return {std::nullopt, std::string(kHowToWriteNumbers)};
    if (bound == Bound::AboveZero && !(value > 0))
        return {std::nullopt, "Must be more than 0"};
    if (bound == Bound::ZeroOrMore && value < 0)
        return {std::nullopt, "Must be 0 or more"};
    return {value == 0 ? 0.0 : value, {}}; // "-0" is 0
}

} // namespace rotaglen::web
