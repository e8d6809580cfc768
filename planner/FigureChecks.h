#pragma once

// A rotor's own figures held against each other, and the figure the planner uses where they
// disagree.

#include <optional>
#include <string_view>
#include <vector>

#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// The R av the planner uses: the stored figure, unless it lies outside R min..R max or more than
// 10 % from their midpoint (a typo: Type 50.2Ti stores 71.2 where its radii give 81.15); then the
// midpoint. A lab's rotor that gives no R av but both other radii gets the midpoint, derived.
struct AverageRadius {
    double mm = 0;
    bool fromRadii = false;         // the midpoint of R min and R max
    std::optional<double> statedMm; // the stored R av, where it was set aside
};
Result<AverageRadius> AverageRadiusOf(const Rotor& rotor);

// "6 x 500" read as 6 tubes of 500 ml, 3000 ml; nothing for "microplate", " - " or "6 place".
std::optional<double> TubesCapacityMl(std::string_view tubesVol);

// The capacity the planner uses: the stored one, unless the rotor's own "N x V" tubes hold more
// than 10 % more or less (GS-3 stores 300 ml for 6 x 500); then the tubes'.
struct CapacityFigure {
    double ml = 0;
    bool fromTubes = false;
    std::optional<double> statedMl; // the stored capacity, where it was set aside
};
std::optional<CapacityFigure> CapacityOf(const Rotor& rotor);

// Where a rotor's own figures contradict each other and which the planner uses: the k factor, R av
// and the capacity as above; and a maximum RCF that its maximum speed at R max does not give (both
// limits are kept, so the top speed is the lower of the two).
enum class CheckedFigure { KFactor, RAv, Capacity, MaxRcf };
struct FigureDisagreement {
    CheckedFigure figure;
    double stated = 0;          // the rotor's own figure
    double used = 0;            // what the planner uses: the radii's k, the midpoint, the tubes' capacity,
                                // or for the maximum RCF the top speed within both limits
    double impliedByOthers = 0; // the figure the rotor's other figures give (the RCF at R max
                                // at its maximum speed, for MaxRcf)
};
std::vector<FigureDisagreement> FigureDisagreements(const Rotor& rotor);
std::string_view CheckedFigureName(CheckedFigure figure); // "k factor", "R av", "capacity", "max RCF"

} // namespace rotaglen::planner
