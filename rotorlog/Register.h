#pragma once

// The lab's real rotors, by the serial number printed on each, and the life rules its people
// entered from each rotor's manual. The program ships no rule: every figure here was typed in by
// the lab from its own manual, and a model or serial without rules has no limit but its speed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rotorlog/LogDates.h"
#include "rotorlog/LogRefusal.h"

namespace rotaglen::rotorlog {

// Enough for a serial as printed, a rotor's place ("cold room 2, left"), a user's name.
inline constexpr std::size_t kMaxShortText = 64;
// Enough for a note on a run, a reason for a correction or a retirement.
inline constexpr std::size_t kMaxLongText = 200;

struct RegisteredRotor {
    std::string serial;                // as printed on the rotor
    std::string model;                 // a catalogue rotor or one of My rotors, by its name
    std::optional<Date> made, bought;  // at least one
    std::optional<std::string> name;   // a name or place the lab knows it by
    // Taken out of service by people (damage, a recall), with their reason; a rotor that has reached
    // a life rule's limit is retired by that rule, which its status names, without this.
    bool retired = false;
    std::string retiredReason;

    friend bool operator==(const RegisteredRotor&, const RegisteredRotor&) = default;
};

// The serial as serials are compared: a serial is one rotor's, and two that a reader cannot tell
// apart ("ABC 123" and "abc123", a fullwidth digit) are one serial, as two rotor names are one name.
std::string FoldedSerial(std::string_view serial);

// The day its life is counted from: the day it was made, or bought where that is not known.
Date StartDate(const RegisteredRotor& rotor);
// "made" or "bought": the day StartDate gives, for the status to say which.
std::string_view StartWord(const RegisteredRotor& rotor);

// The rotor as it is kept: blanks around the texts dropped, an empty name not given; refused when
// the serial is empty, a text holds what no printed line may (basics::FindCharacterFault) or is
// too long, neither date is given, or it was bought before it was made. Whether the model is a
// rotor, and whether the serial is taken, only the store can tell.
Checked<RegisteredRotor> CheckRegisteredRotor(RegisteredRotor rotor);

// After `afterRuns` runs the rotor may run no faster than `maxRpm`.
struct DerateStep {
    long long afterRuns = 0;
    double maxRpm = 0;
    friend bool operator==(const DerateStep&, const DerateStep&) = default;
};

// The rules of a model or of one serial, as its manual gives them; each may be absent.
// Rules set for a model hold for every serial of it. A serial given rules of its own (a rotor
// re-rated by its maker, one bought used) is held to those alone, whole: a serial's rules replace
// its model's, not rule by rule, so what its status follows is always one page of one manual.
struct LifeRules {
    std::optional<long long> maxRuns;           // retired after this many runs
    std::optional<double> maxYears;             // retired this many years from the day made (or bought)
    std::optional<long long> inspectEveryRuns;  // inspected every this many runs
    std::optional<double> inspectEveryYears;    // and every this many years
    std::vector<DerateStep> derating;           // by afterRuns, rising; speeds falling

    bool empty() const
    {
        return !maxRuns && !maxYears && !inspectEveryRuns && !inspectEveryYears && derating.empty();
    }
    friend bool operator==(const LifeRules&, const LifeRules&) = default;
};

// The rules as they are kept: derating steps put in order of their runs; refused when a figure is
// not above 0, a count is not whole, two steps are after the same runs, a later step is not slower
// than the one before it, a step is not slower than `modelMaxRpm` (the model's own maximum), or a
// step comes at or after the last run `maxRuns` allows.
Checked<LifeRules> CheckLifeRules(LifeRules rules, double modelMaxRpm);

// The rules a serial is held to: its own where it has them, else its model's, else none.
const LifeRules& RulesInForce(const std::optional<LifeRules>& modelRules,
                              const std::optional<LifeRules>& serialRules);

// A text of the register or the log, checked: nothing when it may be kept, else why ("the serial
// is longer than 64 characters (70)"), with `what` in front.
std::optional<std::string> TextRefusal(std::string_view what, std::string_view text, std::size_t maxCharacters);

} // namespace rotaglen::rotorlog
