#include "calculator/NumberRules.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace rotaglen {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

struct ScannedNumber {
    std::string number;     // normalised for std::from_chars; empty when there is none
    std::size_t length = 0; // characters of the text that it covers
};

// Scans "[+-]digits[.digits][(E|e|D|d)[+-]digits]" (at least one mantissa digit) at the start of
// `text` and gives the normalised form that std::from_chars reads: no "+" sign, "e" for the
// exponent letter.
ScannedNumber scanLeadingNumber(std::string_view text)
{
    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            number += '-';
        ++i;
    }
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        number += c;
    }
    if (!sawDigit)
        return {};
    std::size_t length = i;

    // The exponent counts only when at least one digit follows its letter and sign.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            if (text[j] == '-')
                exponent += '-';
            ++j;
        }
        const std::size_t firstDigit = j;
        while (j < text.size() && isDigit(text[j]))
            exponent += text[j++];
        if (j > firstDigit) {
            number += exponent;
            length = j;
        }
    }
    return {number, length};
}

// Reads a number in from_chars form. Where it lies beyond the range of a double, the result is an
// infinity of its sign when its magnitude is too large and a zero of its sign when too small.
double readDecimal(std::string_view number)
{
    double value = 0.0;
    const char* const first = number.data();
    const char* const last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    assert(end == last);
    (void)end;
    if (error != std::errc::result_out_of_range)
        return value;

    // Out of range: decide overflow or underflow from the decimal magnitude of the text.
    const bool negative = number.front() == '-';
    std::size_t i = negative ? 1 : 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    long long integerDigits = 0;
    long long zerosAfterPoint = 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenSignificant && c == '0') {
            if (afterPoint)
                ++zerosAfterPoint;
            continue;
        }
        seenSignificant = true;
        if (!afterPoint)
            ++integerDigits;
    }
    // The power of ten of the first significant digit, before the exponent.
    const long long leadingPosition = integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1);

    long long exponent = 0;
    if (i < number.size()) {
        ++i; // 'e'
        const bool exponentNegative = i < number.size() && number[i] == '-';
        if (exponentNegative)
            ++i;
        constexpr long long cap = 1'000'000'000; // far past any double; keeps the sum in range
        for (; i < number.size(); ++i) {
            exponent = exponent * 10 + (number[i] - '0');
            if (exponent > cap)
                exponent = cap;
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    const bool overflow = seenSignificant && leadingPosition + exponent > 0;
    const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace

double LenientValue(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!isBlank(c))
            compact += c;
    }
    const ScannedNumber scanned = scanLeadingNumber(compact);
    return scanned.number.empty() ? 0.0 : readDecimal(scanned.number);
}

std::optional<double> StrictValue(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    // A group separator stands only between two digits of the integer part.
    std::string plain;
    bool pastIntegerPart = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            const bool betweenDigits = !pastIntegerPart && i > 0 && isDigit(text[i - 1]) &&
                                       i + 1 < text.size() && isDigit(text[i + 1]);
            if (!betweenDigits)
                return std::nullopt;
            continue;
        }
        if (!isDigit(c) && c != '+' && c != '-')
            pastIntegerPart = true;
        plain += c;
    }
    const ScannedNumber scanned = scanLeadingNumber(plain);
    if (scanned.number.empty() || scanned.length != plain.size())
        return std::nullopt;
    return readDecimal(scanned.number);
}
std::string GeneralNumberText(double value)
{
    // %.15g: 15 significant digits, trailing zeros dropped, exponent form from 1E15 up.
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    assert(error == std::errc{});
    (void)error;
    std::string text(buffer.data(), end);
    if (const auto e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}

std::string WholeNumberText(double value)
{
    assert(std::isfinite(value));
    const double whole = std::round(value); // halves away from zero
    if (whole == 0.0)
        return "0";
    // Fixed notation of a whole double gives its exact digits, however many it needs.
    std::array<char, 320> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole, std::chars_format::fixed, 0);
    assert(error == std::errc{});
    (void)error;
    return std::string(buffer.data(), end);
}

} // namespace rotaglen
