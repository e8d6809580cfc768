#include "cli/CommandTable.h"

#include "cli/CatalogueCommands.h"
#include "cli/FigureCommands.h"
#include "cli/ParticleProtocolBalanceCommands.h"
#include "cli/RegisterCommands.h"
#include "cli/RotorCommands.h"
#include "cli/StoreCommands.h"

namespace rotaglen::cli {

namespace {

const Subcommand kToolSubcommands[] = {
    {"rotors", "List the rotors with their specifications as stored", SetUpRotors},
    {"show", "Show one rotor's specifications as stored", SetUpShow},
    {"convert", "RCF to speed, or speed to RCF, at a radius of the rotor", SetUpConvert},
    {"time", "The run time in another rotor that pellets like a given run", SetUpTime},
    {"pellet", "How long a particle of S Svedberg units takes to pellet", SetUpPellet},
    {"derate", "The highest speed allowed for a dense sample", SetUpDerate},
    {"compare", "Every rotor that can run the job, by the time it takes or by its k factor", SetUpCompare},
    {"particle", "A particle by size and density: its S, pelleting time, fraction pelleted, cut-off",
     SetUpParticle},
    {"protocol", "A protocol file's steps converted to other rotors, each pelleting alike", SetUpProtocol},
    {"balance", "Where to put N tubes so that the rotor runs balanced", SetUpBalance},
    {"rotor", "Keep the lab's own rotors, listed under \"My rotors\": add, edit, remove, import, export",
     SetUpRotorGroup},
    {"register", "The lab's rotors by serial number, their life rules, inspections and status",
     SetUpRegisterGroup},
    {"log", "Each serial's runs, checked against its limits before they are logged, and their corrections",
     SetUpLogGroup},
    {"store", "The store My rotors, the register and the run log are kept in, a SQLite file or the facility's PostgreSQL database: init, "
              "check, upgrade, copy",
     SetUpStoreGroup},
};

} // namespace

std::span<const Subcommand> ToolSubcommands() { return kToolSubcommands; }

void AddSubcommands(CLI::App& parent, std::span<const Subcommand> rows, CommandSet& commands)
{
    for (const Subcommand& row : rows)
        row.setUp(parent.add_subcommand(row.name, row.description), commands);
}

} // namespace rotaglen::cli
