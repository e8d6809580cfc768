#include "cli/StoreCommands.h"

#include <memory>
#include <string>
#include <vector>

#include "storechoice/RegisterStore.h"
#include "storechoice/StoreAdmin.h"

namespace rotaglen::cli {

namespace {

using storechoice::StoreKind;

// A store that cannot be reached, read or written is nothing the command line can put right.
template <class T> T Done(rotorstore::Outcome<T> outcome)
{
    if (!outcome)
        throw Refused(outcome.error().reason);
    return std::move(outcome.value());
}

std::string Shown(const std::string& named)
{
    return storechoice::OpenStore(named)->shown();
}

std::string KindWords(StoreKind kind)
{
    return kind == StoreKind::Facility ? "the facility's store, a PostgreSQL database" : "a lab's store, a SQLite file";
}

void SetUpInit(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    commands.add(sub, [set] {
        const std::string named = set->storeName();
        const storechoice::StoreMade made = Done(storechoice::InitStore(named));
        const std::string shown = Shown(named);
        return CommandOutput{made == storechoice::StoreMade::Made
                                 ? "made the store " + shown + "\n"
                                 : shown + " is a store of this program's format already; nothing was changed\n",
                             {}};
    });
}

void SetUpCheck(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    commands.add(sub, [set] {
        const storechoice::StoreSummary summary = Done(storechoice::CheckStore(set->storeName()));
        std::string out = "store: " + summary.shown + "\n" + "kind: " + KindWords(summary.kind) + "\n";
        if (!summary.exists)
            return CommandOutput{out + "format: none yet (no file: a store of no rotors; the first write, or "
                                       "store init, makes it)\nrotors: 0\n",
                                 {}};
        if (!summary.schemaIsOurs)
            throw Refused(summary.shown + ": its schema is not this program's: " + summary.schemaProblem);
        out += "format: " + (summary.format == 0 ? std::string("none yet (empty)") : std::to_string(summary.format)) +
               (summary.format == summary.programFormat
                    ? " (this program's)"
                    : " (this program writes format " + std::to_string(summary.programFormat) +
                          "; store upgrade brings it there)") +
               "\n";
        out += "schema: this program's\n";
        out += "rotors: " + std::to_string(summary.rotors) + "\n";
        out += "rows left out: " + std::to_string(summary.leftOut.size()) + "\n";
        return CommandOutput{out, rotorstore::LeftOutLines(summary.leftOut)};
    });
}

void SetUpUpgrade(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    commands.add(sub, [set] {
        const std::string named = set->storeName();
        const storechoice::Upgrade upgrade = Done(storechoice::UpgradeStore(named));
        const std::string shown = Shown(named);
        if (upgrade.from == upgrade.to)
            return CommandOutput{shown + " is of format " + std::to_string(upgrade.to) +
                                     ", this program's, already; nothing was changed\n",
                                 {}};
        return CommandOutput{shown + " brought from format " + std::to_string(upgrade.from) + " to format " +
                                 std::to_string(upgrade.to) + "\n",
                             {}};
    });
}

void SetUpCopy(CLI::App* sub, CommandSet& commands)
{
    struct Names {
        std::string from, to;
    };
    auto names = std::make_shared<Names>();
    sub->add_option("FROM", names->from, "The store to copy from: a SQLite file's path, or a PostgreSQL URI")
        ->required();
    sub->add_option("TO", names->to, "The store to copy into, holding no rotors (and, for the facility's, no register) yet")->required();
    commands.add(sub, [names, &commands] {
        if (names->from.empty() || names->to.empty())
            throw UsageError("store copy needs two stores: FROM and TO");
        const std::size_t copied = Done(storechoice::CopyStore(names->from, names->to, commands.now()));
        // A lab's register and log go into the facility's store with its rotors; between two files,
        // or out of the facility's store, only the rotors are copied: said, so that nobody takes the
        // empty log for the lab's.
        std::vector<std::string> notes;
        const bool registerCopied =
            storechoice::NamesFacilityStore(names->to) && !storechoice::NamesFacilityStore(names->from);
        if (const auto read = storechoice::OpenRegister(names->from)->list(commands.now());
            !registerCopied && read && !read->entries.empty())
            notes.push_back("the register's " + std::to_string(read->entries.size()) +
                            (read->entries.size() == 1 ? " serial and its runs stay" : " serials and their runs stay") +
                            " in " + Shown(names->from) + ": store copy copies My rotors only");
        return CommandOutput{"copied " + std::to_string(copied) + (copied == 1 ? " rotor" : " rotors") + " from " +
                                 Shown(names->from) + " to " + Shown(names->to) + "\n",
                             notes};
    });
}

// The subcommands of store, in the order its --help lists them.
const Subcommand kStoreSubcommands[] = {
    {"init", "Make the store: an empty PostgreSQL database the facility's store, or a new SQLite file",
     SetUpInit},
    {"check", "What the store holds: its kind, format, rotors and rows left out; whether its schema is "
              "this program's",
     SetUpCheck},
    {"upgrade", "Bring a store of an earlier format up to this program's", SetUpUpgrade},
    {"copy", "Copy every rotor of one store into another that holds none, all or nothing", SetUpCopy},
};

} // namespace

void SetUpStoreGroup(CLI::App* group, CommandSet& commands)
{
    group->require_subcommand(1);
    AddSubcommands(*group, kStoreSubcommands, commands);
}

} // namespace rotaglen::cli
