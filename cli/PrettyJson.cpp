#include "cli/PrettyJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "cli/Report.h"

namespace rotaglen::cli {

namespace {

constexpr std::size_t kIndentStep = 2;

// Printable ASCII other than the quote and the backslash is written by nlohmann as it stands.
constexpr std::array<bool, 256> kStandsAsItIs = [] {
    std::array<bool, 256> stands{};
    for (int byte = 0x20; byte <= 0x7E; ++byte)
        stands[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return stands;
}();

bool NeedsNoEscape(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return kStandsAsItIs[static_cast<unsigned char>(c)]; });
}

// A whole number as it is shortest written ("9147", "-3", "0") reads as the same integer and is
// written back as these very digits, so it stands as it is: most figures of a table are such.
bool IsShortestInteger(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == '0') || text == "-0")
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void PrettyJson::value()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (counts_.empty())
        return;
    out_ += counts_.back() == 0 ? "\n" : ",\n";
    ++counts_.back();
    out_.append(counts_.size() * kIndentStep, ' ');
}

void PrettyJson::begin(char bracket)
{
    value();
    out_ += bracket;
    counts_.push_back(0);
}

void PrettyJson::end(char bracket, std::string_view empty)
{
    const std::size_t count = counts_.back();
    counts_.pop_back();
    if (count == 0) {
        out_.pop_back();
        out_ += empty;
        return;
    }
    out_ += '\n';
    out_.append(counts_.size() * kIndentStep, ' ');
    out_ += bracket;
}

void PrettyJson::quoted(std::string_view text)
{
    if (NeedsNoEscape(text)) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return;
    }
    out_ += nlohmann::ordered_json(std::string(text))
                .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void PrettyJson::key(std::string_view name)
{
    value();
    if (NeedsNoEscape(name)) {
        out_ += '"';
        out_ += name;
        out_.append("\": ", 3);
    } else {
        quoted(name);
        out_.append(": ", 2);
    }
    afterKey_ = true;
}

void PrettyJson::string(std::string_view text)
{
    value();
    quoted(text);
}

void PrettyJson::number(const std::string& plainDecimal)
{
    value();
    if (IsShortestInteger(plainDecimal)) {
        out_ += plainDecimal;
        return;
    }
    const nlohmann::ordered_json number = JsonNumber(plainDecimal);
    if (number.is_number_integer()) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, number.get<std::int64_t>());
        out_.append(digits, written.ptr);
        return;
    }
    out_ += number.dump();
}

void PrettyJson::null()
{
    value();
    out_ += "null";
}

} // namespace rotaglen::cli
