#pragma once

// Figures no laboratory rotor or sample reaches. A value past one of these is a slip (a
// misplaced point, a figure in the wrong unit, a line read from the wrong column), and a plan
// made from it would be one nobody could run; it is refused with the bound and the fact behind it.

#include <optional>
#include <string_view>

#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

struct PlausibleBound {
    std::string_view figure; // "density", "radius", "speed"
    double limit = 0;
    std::string_view unit;   // "g/ml", "mm", "rpm"
    std::string_view reason; // the published fact the bound rests on
};

// The densest aqueous solution known is Clerici solution (thallium formate and malonate in
// water), about 4.3 g/ml at room temperature; the media used in centrifuges are lighter still
// (caesium chloride saturates near 1.9 g/ml, sodium polytungstate near 3.1).
inline constexpr PlausibleBound kDensityBound{
    "density", 4.3, "g/ml", "the densest aqueous solution, Clerici solution, is about 4.3 g/ml"};

// The largest laboratory rotors (blood-bag and 6 x 1 l bottle rotors) reach about 260 mm, as the
// catalogue's HBB-12 (262.1 mm); a floor-standing centrifuge holds nothing near half a metre.
inline constexpr PlausibleBound kRadiusBound{
    "radius", 500, "mm", "the largest laboratory rotors reach about 260 mm, as HBB-12's 262.1 mm"};

// The fastest preparative rotors turn at 150000 rpm (the catalogue's S150-AT); nothing a
// laboratory runs reaches 200000 rpm.
inline constexpr PlausibleBound kSpeedBound{
    "speed", 200000, "rpm", "the fastest preparative rotors, such as S150-AT, turn at 150000 rpm"};

inline constexpr PlausibleBound kPlausibleBounds[] = {kDensityBound, kRadiusBound, kSpeedBound};

// Refused (RefusalKind::Implausible) when `value` is above the bound:
// "a density of 5 g/ml is beyond any sample: above 3.1 g/ml (the densest aqueous medium, ...)".
std::optional<Refusal> BeyondBound(const PlausibleBound& bound, double value);

// A lab's rotor whose maximum speed or radii pass the bounds: the first figure that does.
std::optional<Refusal> ImplausibleRotor(const Rotor& rotor);

} // namespace rotaglen::planner
