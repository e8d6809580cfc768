#pragma once

// What every group of subcommands shares: how it is registered, what a run hands back and how it
// refuses. A group (the planner's figures, the lab's own rotors) lives in a file of its own and
// adds its subcommands with an Add...Commands(CLI::App&, CommandSet&) function.

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Report.h"
#include "planner/Planner.h"

namespace rotaglen::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1; // refused by a limit, or not computable for this rotor
inline constexpr int kExitUsage = 2;   // unknown rotor, bad number, missing or clashing options

// A run that cannot give its answer. The message is one line for the user; usage errors are
// followed by a hint to the subcommand's --help.
class CommandError : public std::runtime_error {
public:
    CommandError(int exitStatus, const std::string& message)
        : std::runtime_error(message), message_(message), exitStatus_(exitStatus)
    {
    }
    int exitStatus() const { return exitStatus_; }
    // The whole message: what() ends at the first NUL, and a message can quote a file's bytes.
    const std::string& message() const { return message_; }

private:
    std::string message_;
    int exitStatus_;
};

inline CommandError UsageError(const std::string& message) { return {kExitUsage, message}; }
inline CommandError Refused(const std::string& message) { return {kExitRefused, message}; }

// Everything a run writes, kept in memory until it has succeeded, so that a refusal halfway
// through never leaves half a table on the terminal or half a file in a pipe.
struct CommandOutput {
    std::string out;                // the result, for stdout
    std::vector<std::string> notes; // one-line notes for stderr ("left out: ...")
};

using CommandAction = std::function<CommandOutput()>;

// Where the rotors come from; the store of the lab's own rotors plugs in here.
class CommandSet {
public:
    // `ownRotorsProblem` says why the lab's rotors could not be read, once rotors() has read them.
    explicit CommandSet(std::function<const planner::RotorSet&()> rotors,
                        std::function<std::optional<std::string>()> ownRotorsProblem = {})
        : rotors_(std::move(rotors)), ownRotorsProblem_(std::move(ownRotorsProblem))
    {
    }

    // The action runs once parsing is done, only for the subcommand the user named.
    void add(CLI::App* subcommand, CommandAction action)
    {
        actions_.emplace_back(subcommand, std::move(action));
    }
    const CommandAction* actionFor(const CLI::App* subcommand) const
    {
        for (const auto& [app, action] : actions_) {
            if (app == subcommand)
                return &action;
        }
        return nullptr;
    }
    const planner::RotorSet& rotors() const { return rotors_(); }
    // For an answer that lists the lab's rotors (all rotors, or only theirs): refused with the
    // store's reason when they could not be read, so that a script can tell "none" from "could not
    // read". An answer from the catalogue alone goes on without them.
    void needOwnRotors(const std::string& maker = {}) const
    {
        if (!maker.empty() && maker != planner::kOwnRotorsMaker)
            return;
        rotors_();
        if (ownRotorsProblem_)
            if (auto problem = ownRotorsProblem_())
                throw Refused(*problem);
    }

    // Only the subcommand named on the command line gets its options: a run never needs the
    // others', and building them all would cost every run more than its own work. The others
    // are there by name and description, for the tool's --help and for a mistyped name.
    void buildOnly(std::string name) { only_ = std::move(name); }
    bool builds(const CLI::App& subcommand) const
    {
        const CLI::App* top = &subcommand;
        while (top->get_parent() != nullptr && top->get_parent()->get_parent() != nullptr)
            top = top->get_parent();
        if (!only_.empty())
            return top->get_name() == only_;
        return !optionFirst_ || std::find(words_.begin(), words_.end(), top->get_name()) != words_.end();
    }
    // A run that begins with an option (--help, --version) reaches a subcommand only through a word
    // that is its name; the others need no options, only their names and descriptions for the help.
    void buildNamedIn(std::span<const std::string> words)
    {
        words_.assign(words.begin(), words.end());
        optionFirst_ = true;
    }

    // Where the run names its subcommand, the others are not even made unless a word of the run
    // is their name: the parser looks a word up among the subcommands only by its name, so a
    // subcommand no word names cannot change how the run is read. A first word that names no
    // subcommand is a mistyped name, whose message lists them all: see namedFound.
    void skipUnnamed(std::span<const std::string> words) { words_.assign(words.begin(), words.end()); }
    // A subcommand of the tool, or nothing where the run has no use for it.
    CLI::App* subcommand(CLI::App& app, std::string name, std::string description)
    {
        if (only_.empty() || name == only_) {
            namedFound_ = namedFound_ || name == only_;
        } else if (!words_.empty() && std::find(words_.begin(), words_.end(), name) == words_.end()) {
            return nullptr;
        }
        return app.add_subcommand(std::move(name), std::move(description));
    }
    bool namedFound() const { return namedFound_; }

private:
    std::function<const planner::RotorSet&()> rotors_;
    std::function<std::optional<std::string>()> ownRotorsProblem_;
    std::vector<std::pair<const CLI::App*, CommandAction>> actions_;
    std::string only_;
    std::vector<std::string> words_;
    bool optionFirst_ = false;
    bool namedFound_ = false;
};

// --format table|csv|json, on every subcommand that writes figures.
void AddFormatOption(CLI::App* subcommand, OutputFormat& format);

} // namespace rotaglen::cli
