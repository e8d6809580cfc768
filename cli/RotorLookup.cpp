#include "cli/RotorLookup.h"

#include <algorithm>

#include "cli/CommandSet.h"
#include "cli/MessageText.h"

namespace rotaglen::cli {

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

} // namespace

const planner::Rotor& RotorNamed(const planner::RotorSet& rotors, std::string_view name)
{
    const planner::RotorSet::Found found = rotors.find(name);
    if (found.rotor != nullptr && !found.ambiguous)
        return *found.rotor;
    if (found.ambiguous)
        throw UsageError("rotor " + Quoted(name) + " could be " + Joined(found.closest) +
                         ": give the name exactly as listed");
    if (found.closest.empty())
        throw UsageError("unknown rotor " + Quoted(name) + " (rotaglen-cli rotors lists them)");
    throw UsageError("unknown rotor " + Quoted(name) + "; closest: " + Joined(found.closest));
}

std::string MakerNamed(const planner::RotorSet& rotors, std::string_view maker)
{
    const std::string wanted = Lower(maker);
    std::vector<std::string> makers;
    for (const planner::Rotor& rotor : rotors.all()) {
        if (std::find(makers.begin(), makers.end(), rotor.maker) == makers.end())
            makers.push_back(rotor.maker);
    }
    // The short names are what people type; the display names are what the lists show.
    for (const std::string& name : makers) {
        const std::string lower = Lower(name);
        if (lower == wanted || lower.substr(0, lower.find(' ')) == wanted)
            return name;
    }
    std::vector<std::string> choices{"beckman", "sorvall"};
    for (const std::string& name : makers) {
        const std::string first = Lower(name).substr(0, name.find(' '));
        if (first != "beckman" && first != "sorvall")
            choices.push_back("\"" + name + "\"");
    }
    throw UsageError("unknown maker " + Quoted(maker) + "; use " + Joined(choices));
}

} // namespace rotaglen::cli
