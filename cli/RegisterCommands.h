#pragma once

// The register of the lab's rotors by serial number and their run log: register add, rules, list,
// show, retire, inspected; log add, correct, list.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::cli {

void SetUpRegisterGroup(CLI::App* group, CommandSet& commands);

// What the register's failures exit with: a refusal by a serial's limits or record 1, as the
// planner's limits are; a serial or model that is not there 2, as an unknown rotor is.
CommandError RegisterError(const rotorstore::Failure& failure);
void SetUpLogGroup(CLI::App* group, CommandSet& commands);

// `bytes` written to `path` whole or not at all (renamed over it once written); refused saying why.
void WriteWhole(const std::string& path, const std::string& bytes);

} // namespace rotaglen::cli
