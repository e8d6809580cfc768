#include "cli/RotorLookup.h"

#include "basics/AsciiText.h"
#include "cli/CommandSet.h"
#include "cli/MessageText.h"
#include "cli/RegisterCommands.h"
#include "rotorstore/RotorRegister.h"
#include "planner/Makers.h"

namespace rotaglen::cli {

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

const planner::Rotor& RotorNamed(const planner::RotorSet& rotors, std::string_view name)
{
    const planner::RotorSet::Found found = rotors.find(name);
    if (found.rotor != nullptr && !found.ambiguous)
        return *found.rotor;
    const std::string reason = planner::RotorSet::NotFoundReason(found, Quoted(name));
    throw UsageError(found.closest.empty() ? reason + " (rotaglen-cli rotors lists them)" : reason);
}

const planner::Rotor& RotorNamed(const CommandSet& commands, std::string_view name)
{
    const planner::RotorSet& rotors = commands.rotorsFor(name);
    // A name nothing matches may be one of the lab's rotors that could not be read: "unknown"
    // would tell a script that the rotor does not exist.
    const planner::RotorSet::Found found = rotors.find(name);
    if (found.rotor == nullptr && !found.ambiguous && commands.myRotorsProblem())
        throw Refused("rotor " + Quoted(name) +
                      " is not in the catalogue, and the lab's rotors could not be read" +
                      (found.closest.empty() ? "" : "; closest: " + Joined(found.closest)));
    return RotorNamed(rotors, name);
}

CLI::Option* AddSerialOption(CLI::App* sub, std::string& serial, CLI::Option* rotor)
{
    CLI::Option* option =
        sub->add_option("--serial", serial,
                        "A registered rotor by its serial number, at the limits in force for it (register show)")
            ->type_name("SERIAL");
    option->excludes(rotor);
    return option;
}

const planner::Rotor& RotorOrSerial(const CommandSet& commands, const std::string& name,
                                    const CLI::Option* serialOption, const std::string& serial,
                                    std::optional<planner::Rotor>& held, const std::string& rotorWord)
{
    if (serialOption->count() == 0) {
        if (name.empty())
            throw UsageError("give the rotor: " + rotorWord + " or --serial SERIAL");
        return RotorNamed(commands, name);
    }
    const rotorstore::RotorRegister store(commands.store().path());
    const auto entry = store.show(serial, commands.now());
    if (!entry)
        throw RegisterError(entry.error());
    auto rotor = rotorstore::SerialRotor(*entry);
    if (!rotor)
        throw RegisterError(rotor.error());
    held = std::move(rotor.value());
    return *held;
}

std::string MakerNamed(std::string_view maker)
{
    // Every maker is a choice whether or not the set holds rotors of it, so that a script asking
    // for the lab's rotors before any were added gets an empty list, not an error.
    for (const planner::Maker& known : planner::kMakers) {
        if (planner::MakerMatches(known.displayName, maker) ||
            basics::EqualIgnoringAsciiCase(known.word, maker))
            return std::string(known.displayName);
    }
    throw UsageError("unknown maker " + Quoted(maker) + "; use " +
                     planner::MakersListed(&planner::Maker::word));
}

std::string MakerOptionHelp()
{
    // The lab's own rotors come last in the list, so the note on them closes it.
    return "Only this maker's rotors: " + planner::MakersListed(&planner::Maker::word) + " (the lab's own)";
}

} // namespace rotaglen::cli
