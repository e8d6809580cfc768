#pragma once

// Why the planner gives no figure, and the figure-or-reason every computation returns.

#include <optional>
#include <string>

#include "basics/Result.h"

namespace rotaglen::planner {

// Why a figure cannot be given for this rotor or these inputs.
enum class RefusalKind {
    RpmTooHigh,    // a speed above the rotor's maximum speed
    RcfTooHigh,    // a speed whose RCF at R max is above the rotor's maximum RCF
    Implausible,   // a figure no laboratory rotor or sample reaches (see Plausibility.h)
    OutsideRotor,  // a radius beyond R max or nearer the axis than R min
    NotKnown,      // a figure the rotor's data lack (R av of Type 42.2Ti, the k factor of H-400)
    NoRadius,      // the adapter leaves no radius above 0
    NotComputable, // an input no figure comes from: a negative RCF, speed or time, 0 rpm, a density of 0
};

struct Refusal {
    RefusalKind kind;
    std::string reason;          // one line for the user: "RPM too high for this rotor! (max 41000 rpm)"
    std::optional<double> limit; // the limit in figures, where a limit refused it
};

// A figure or the reason there is none.
template <class T> using Result = basics::Result<T, Refusal>;

} // namespace rotaglen::planner
