#pragma once

// What every subcommand shares: how it is registered, what a run hands back and how it refuses.
// Each subcommand has a set-up function, declared in the header of its file (the catalogue's
// texts, the planner's figures, the lab's own rotors), and a row in the tool's table of
// subcommands.

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Report.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "rotorlog/LogDates.h"
#include "rotorstore/RotorStore.h"
#include "storechoice/MyRotorsStore.h"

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
// through never leaves half a table on the terminal or half a file in a pipe. A list too long to
// hold as text (a comparison over a lab's 100,000 rotors) is written by `write` instead, once the
// run has succeeded: every figure it writes has been checked by then, so it refuses nothing.
struct CommandOutput {
    std::string out;                               // the result, for stdout
    std::vector<std::string> notes;                // one-line notes for stderr ("left out: ...")
    std::function<void(std::ostream&)> write = {}; // the rest of the result, written after `out`
};

using CommandAction = std::function<CommandOutput()>;

// Where the rotors come from; the store of the lab's own rotors plugs in here.
class CommandSet {
public:
    // `myRotorsProblem` says why the lab's rotors could not be read, once rotors() has read them.
    // `rotorsFor`, where given, gives a set in which a name finds what it finds in rotors(), read
    // without the store's other rotors.
    // `store` gives the store of My rotors the run names (--store, ROTAGLEN_STORE or the default),
    // known only once the command line is parsed.
    CommandSet(std::function<storechoice::MyRotorsStore&()> store, std::function<const planner::RotorSet&()> rotors,
               std::function<std::optional<std::string>()> myRotorsProblem = {},
               std::function<const planner::RotorSet&(std::string_view)> rotorsFor = {})
        : store_(std::move(store)), rotors_(std::move(rotors)), myRotorsProblem_(std::move(myRotorsProblem)),
          rotorsFor_(std::move(rotorsFor))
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
    // The time of the run, for the register and the log: given by main (see RunCli.h), never read
    // from the clock by a subcommand, so that a test fixes it.
    void setNow(rotorlog::Instant now) { now_ = now; }
    rotorlog::Instant now() const { return now_; }
    // The name of that store as the run was given it (a path or a URI, a password and all): only for
    // handing to the store, never for a message.
    void setStoreName(std::function<std::string()> name) { storeName_ = std::move(name); }
    std::string storeName() const { return storeName_ ? storeName_() : std::string(); }
    // The store of the lab's own rotors, for the subcommands that change it; only from an action.
    storechoice::MyRotorsStore& store() const { return store_(); }
    // The SQLite file of the rotor register and the run log: the lab's store the run names. The
    // facility's PostgreSQL store keeps My rotors only, so far; a register command there is refused
    // naming the store, rather than writing a lab file the user did not name.
    std::filesystem::path registerFile() const
    {
        const std::filesystem::path* file = store().labFile();
        if (file == nullptr)
            throw Refused("the rotor register and run log are kept in a lab's SQLite store; " + store().shown() +
                          " is the facility's store, which keeps My rotors only");
        return *file;
    }
    const planner::RotorSet& rotors() const { return rotors_(); }
    // For a run that names one rotor: its cost does not grow with the lab's store.
    const planner::RotorSet& rotorsFor(std::string_view name) const
    {
        return rotorsFor_ ? rotorsFor_(name) : rotors_();
    }
    // Why the lab's rotors could not be read, where a read so far failed.
    std::optional<std::string> myRotorsProblem() const
    {
        return myRotorsProblem_ ? myRotorsProblem_() : std::nullopt;
    }
    // For an answer that lists the lab's rotors (all rotors, or only theirs): refused with the
    // store's reason when they could not be read, so that a script can tell "none" from "could not
    // read". An answer from the catalogue alone goes on without them.
    void needMyRotors(const std::string& maker = {}) const
    {
        if (!maker.empty() && maker != planner::kMyRotorsMaker)
            return;
        rotors_();
        if (myRotorsProblem_)
            if (auto problem = myRotorsProblem_())
                throw Refused(*problem);
    }

private:
    std::function<storechoice::MyRotorsStore&()> store_;
    std::function<std::string()> storeName_;
    std::function<const planner::RotorSet&()> rotors_;
    std::function<std::optional<std::string>()> myRotorsProblem_;
    std::function<const planner::RotorSet&(std::string_view)> rotorsFor_;
    std::vector<std::pair<const CLI::App*, CommandAction>> actions_;
    rotorlog::Instant now_{};
};

// One subcommand of the tool (or of a group such as "rotor"): its name and description for --help,
// and what gives it its options and its action.
struct Subcommand {
    const char* name;
    const char* description;
    void (*setUp)(CLI::App* subcommand, CommandSet& commands);
};

// Each row added to `parent` as a subcommand, in the order of the rows, and set up.
void AddSubcommands(CLI::App& parent, std::span<const Subcommand> rows, CommandSet& commands);

// --format table|csv|json, on every subcommand that writes figures.
void AddFormatOption(CLI::App* subcommand, OutputFormat& format);

} // namespace rotaglen::cli
