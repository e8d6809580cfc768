#pragma once

// What the register says, in the same words from either store: the lab's file (RotorRegister.h)
// and the facility's database (pgstore/FacilityRegister.h) refuse and warn through these, so that a
// command gives the same answer wherever the register is kept.

#include <optional>
#include <string>
#include <string_view>

#include "planner/Rotor.h"
#include "rotorlog/LogRefusal.h"
#include "rotorlog/Register.h"
#include "rotorstore/RotorRegister.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

Failure Refused(const rotorlog::LogRefusal& refusal);
Failure Refused(std::string reason, rotorlog::LogInput input);
// Problem::NoSuchSerial, naming the serial as given.
Failure NoSuchSerial(std::string_view serial);
// The model as the planner finds it by name among `rotors`, or refused naming what was looked for.
Outcome<planner::Rotor> ModelFrom(const PlannerRotors& rotors, std::string_view name);
// A registered serial's model as found, or refused saying the serial's model has gone from My rotors.
Outcome<planner::Rotor> ModelOfSerialFrom(Outcome<planner::Rotor> model, const rotorlog::RegisteredRotor& rotor);
// `serial` folds as the registered `held` does.
Failure AlreadyRegistered(std::string_view serial, std::string_view held);
Failure AlreadyRetired(const rotorlog::RegisteredRotor& rotor);
// The inspection's texts, checked as typed in.
Status CheckInspection(const Inspection& inspection);
// Refused on a day in the future at `now`, before the rotor was made (or bought), or before `last`.
Status InspectionDayRefusal(rotorlog::Date on, rotorlog::Instant now, const rotorlog::RegisteredRotor& rotor,
                            const std::optional<rotorlog::Date>& last);
// The line said when a correction puts a run above the speed in force for it.
std::string AboveLimitWarning(long long runId, std::string_view serial, double rpm, double limit);

} // namespace rotaglen::rotorstore
