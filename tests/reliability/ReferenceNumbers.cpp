#include "tests/reliability/ReferenceNumbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace rotaglen::reliability {

namespace {

constexpr std::string_view kDigits = "0123456789";
// The characters the C library's decimal reading takes part in. Anything else is mapped to a
// character that stops it, so that its own extras ("inf", "nan", "0x1p4", leading "\r") never
// count.
constexpr std::string_view kNumberCharacters = "0123456789+-.eE";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// Reads a number with strtod in the "C" locale; `consumed` is how many characters it took.
double readC(const std::string& text, std::size_t& consumed)
{
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale());
    consumed = static_cast<std::size_t>(end - text.c_str());
    return value;
}

// printf in the "C" locale, whatever the process's locale is.
template <typename... Args> std::string formatC(const char* format, Args... args)
{
    const locale_t previous = uselocale(cLocale());
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    uselocale(previous);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

} // namespace

double ReferenceLenientValue(std::string_view text)
{
    std::string number;
    number.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n')
            continue;
        if (c == 'd' || c == 'D')
            c = 'e';
        else if (kNumberCharacters.find(c) == std::string_view::npos)
            c = '#';
        number += c;
    }
    std::size_t consumed = 0;
    return readC(number, consumed);
}

std::optional<double> ReferenceStrictValue(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    std::string number;
    bool pastIntegerPart = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ',') {
            if (pastIntegerPart || i == 0 || !isDigit(text[i - 1]) || i + 1 == text.size() ||
                !isDigit(text[i + 1]))
                return std::nullopt;
            continue;
        }
        if (c == 'd' || c == 'D')
            c = 'e';
        if (kNumberCharacters.find(c) == std::string_view::npos)
            return std::nullopt;
        if (c == '.' || c == 'e' || c == 'E')
            pastIntegerPart = true;
        number += c;
    }
    std::size_t consumed = 0;
    const double value = readC(number, consumed);
    if (consumed == 0 || consumed != number.size())
        return std::nullopt;
    return value;
}

double ReferenceFifteenDigits(double x)
{
    std::size_t consumed = 0;
    return readC(formatC("%.14e", x), consumed);
}

bool IsPlainWholeNumber(std::string_view text)
{
    if (text == "0")
        return true;
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.front() != '0' && text.find_first_not_of(kDigits) == std::string_view::npos;
}

std::optional<double> ExactWholeValue(std::string_view text)
{
    if (!IsPlainWholeNumber(text))
        return std::nullopt;
    std::size_t consumed = 0;
    const double value = readC(std::string(text), consumed);
    if (!std::isfinite(value) || consumed != text.size())
        return std::nullopt;
    // The double's own exact digits must be the text's digits, not merely round to it.
    const std::string exact = value == 0 ? std::string("0") : formatC("%.0f", value);
    if (exact != text)
        return std::nullopt;
    return value;
}

bool IsWholeNumberOf(std::string_view text, double x)
{
    const auto value = ExactWholeValue(text);
    if (!value || !std::isfinite(x))
        return false;
    // Exact: the two are less than one apart, and both are whole or of the same magnitude.
    const double gap = std::fabs(*value - x);
    return gap < 0.5 || (gap == 0.5 && std::fabs(*value) > std::fabs(x));
}

std::string Printable(std::string_view text)
{
    constexpr std::size_t kShown = 120;
    std::string out = "\"";
    const auto append = [&out](std::string_view part) {
        for (const char c : part) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20 || byte >= 0x7f) {
                out += formatC("\\x%02x", static_cast<unsigned>(byte));
            } else {
                out += c;
            }
        }
    };
    if (text.size() <= 2 * kShown) {
        append(text);
    } else {
        append(text.substr(0, kShown));
        out += formatC("\"...(%zu characters)...\"", text.size());
        append(text.substr(text.size() - kShown));
    }
    return out + '"';
}

} // namespace rotaglen::reliability
