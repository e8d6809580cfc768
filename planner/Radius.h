#pragma once

#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

enum class RadiusKind { Max, Av, Min, Mm };

struct RadiusChoice {
    RadiusKind kind = RadiusKind::Max;
    double mm = 0;        // the radius typed in, for RadiusKind::Mm
    double adapterMm = 0; // an adapter's height, taken off the radius
};

// The radius the choice gives for this rotor, in mm; refused when the rotor lacks that radius, a
// radius typed in lies outside the rotor or the adapter leaves none above 0.
Result<double> RadiusMm(const Rotor& rotor, const RadiusChoice& choice);

} // namespace rotaglen::planner
