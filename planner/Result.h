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

// The input a refusal is about, so that a front end marks the box it was typed in without running
// the planner again to guess which. A question about two runs (a run time matched across rotors)
// names the run planned's rotor and speed apart from the run given's.
enum class RefusalInput {
    None,              // no one input: the question as a whole
    Rotor,             // the rotor's own data (no k factor, no maximum speed)
    Speed,             // the speed given, in rpm or as an RCF
    Radius,            // the radius chosen or typed in
    Adapter,           // the adapter's height
    Minutes,           // a run's time
    Particle,          // the particle: its S, its diameter
    Density,           // the sample's density
    RatedDensity,      // the density the rotor is rated for
    ToRotor,           // the rotor of the run planned, where an answer has two
    ToSpeed,           // the speed of the run planned
    TubeDiameter,      // a fixed-angle rotor's tube: its inner diameter
    TubeAngle,         // and its angle to the axis
    Beta,              // a salt's beta, from the rotor's manual
    Meniscus,          // where the liquid starts
    SaturationDensity, // the density of the saturated salt solution
    Tubes,             // the number of equal tubes to load
    Places,            // the rotor's number of places, where its tubes do not give it
    Within,            // a comparison's time to finish within
};

struct Refusal {
    RefusalKind kind;
    std::string reason;          // one line for the user: "RPM too high for this rotor! (max 41000 rpm)"
    std::optional<double> limit; // the limit in figures, where a limit refused it
    RefusalInput input = RefusalInput::None;
};

// The refusal as one about `input`, where it named none of its own.
inline Refusal About(RefusalInput input, Refusal refusal)
{
    if (refusal.input == RefusalInput::None)
        refusal.input = input;
    return refusal;
}

// A figure or the reason there is none.
template <class T> using Result = basics::Result<T, Refusal>;

} // namespace rotaglen::planner
