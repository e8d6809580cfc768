#include "planner/RunSheetFileName.h"

namespace rotaglen::planner {

namespace {

constexpr std::string_view kEnding = "-run-sheet.pdf";
constexpr std::size_t kFileNameMaxBytes = 255;

bool TakenForSomethingElse(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view(" /\\:*?\"<>|").find(c) != std::string_view::npos;
}

} // namespace

std::string RunSheetFileName(std::string_view rotorName)
{
    std::string name;
    for (const char c : rotorName) {
        if (!TakenForSomethingElse(c))
            name += c;
        else if (!name.empty() && name.back() != '-')
            name += '-';
    }
    const auto first = name.find_first_not_of(".-");
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.size() > kFileNameMaxBytes - kEnding.size()) {
        std::size_t cut = kFileNameMaxBytes - kEnding.size();
        // Back to the first byte of a UTF-8 character, so that the name stays text.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    while (!name.empty() && name.back() == '-')
        name.pop_back();
    return (name.empty() ? std::string("rotor") : name) + std::string(kEnding);
}

} // namespace rotaglen::planner
