#pragma once

// The path a particle takes in a fixed-angle tube. The k factor, the pelleting time and the cut-off
// all take the radial path from R min to R max, as in a swinging bucket that lies along the radius.
// A fixed-angle tube is tilted: a particle moving out along the radius meets the tube's outer wall
// after crossing the tube and slides down that wall to the pellet, far sooner than it would reach
// R max. So for a fixed-angle rotor the k-based time and cut-off are upper bounds, and users who
// know their tube's diameter and angle (from the rotor's manual) can have the tube's own figure.

#include <optional>
#include <string>
#include <vector>

#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// Whether the rotor's k-based times and cut-offs are upper bounds: those of a fixed-angle rotor.
bool KTimeIsUpperBound(const Rotor& rotor);

// Whether the rotor may hold tilted tubes, for which the tube's path across can be asked: a
// fixed-angle rotor, or one whose kind is not known.
bool TubeModelApplies(const Rotor& rotor);

// The sentence that goes with every such time or cut-off, naming the rotors it concerns; empty
// where none of them is fixed-angle.
std::string UpperBoundNote(const std::vector<const Rotor*>& rotors);

// A fixed-angle rotor's time or cut-off as people read it, with what it is: "21.3 min, an upper
// bound"; the figure as it was for any other rotor.
std::string UpperBoundShown(std::string shown, const Rotor& rotor);

// On a run sheet, among a fixed-angle rotor's figures, a row of its own: caption and value.
inline constexpr const char* kUpperBoundCaption = "Fixed-angle rotor";
inline constexpr const char* kUpperBoundValue = "its times and cut-offs are upper bounds (see below)";

// Under a table of pelleting times, one rotor a row: how many rows are fixed-angle rotors, whose
// minutes are upper bounds, and why; empty where none is.
std::string UpperBoundRowsNote(const std::vector<const Rotor*>& rows);

// A tube as the rotor's manual gives it: its inner diameter and its angle to the axis of rotation.
struct TiltedTube {
    double diameterMm = 0;
    double angleDegrees = 0;
};

// The radial path across the tube, L = D / cos(theta) (Livshits et al., "Isolation of exosomes by
// differential centrifugation: theoretical analysis of a commonly used protocol", Sci. Rep. 5
// (2015) 17319), laid along the radius through the middle of the tube, (R min + R max) / 2.
struct TubePath {
    double acrossMm = 0; // L
    double fromMm = 0;   // middle - L / 2
    double toMm = 0;     // middle + L / 2
};

// Refused (NotComputable) for a diameter not above 0, an angle outside 0 to 90 degrees, a rotor
// whose kind is known and not fixed-angle, a rotor without R min, and a tube that would not fit
// between R min and R max (its diameter, or its path across, as long as the rotor's radial span).
// Each refusal names the input the user puts right: the tube's diameter (none, or as wide as the
// span), its angle (outside 0 to 90 degrees, or tilting a tube that fits into a path across longer
// than the span), or the rotor itself. AcrossShare, TubeFiguresOf and TubeCutOffDiameterNm refuse
// a tube in the same words, naming the same input.
Result<TubePath> TubePathIn(const Rotor& rotor, const TiltedTube& tube);

// The time across the tube as people read it, beside the k-based one: "9.6 min across the tube
// (13.4 mm of radius, from the tube's middle)".
std::string AcrossTubeShown(const std::string& figure, const TubePath& path);

// The share of the k factor's time the path across the tube takes: ln(to / from) over
// ln(R max / R min), the two paths' logs, so that a k-based time shown beside it scales exactly.
Result<double> AcrossShare(const Rotor& rotor, const TiltedTube& tube);

// The time to cross the tube and its cut-off, beside the k-based ones.
struct TubeFigures {
    TubePath path;
    double pelletingMinutes = 0;            // ln(to / from) / (s omega^2)
    std::optional<double> cutOffDiameterNm; // for a run of a given time
};
Result<TubeFigures> TubeFiguresOf(const Rotor& rotor, const TiltedTube& tube, double svedberg,
                                  double speedRpm);
// The smallest particle of this density fully pelleted across the tube in `minutes`.
Result<double> TubeCutOffDiameterNm(const Rotor& rotor, const TiltedTube& tube, double speedRpm,
                                    double particleDensityGPerMl, const Medium& medium, double minutes);

} // namespace rotaglen::planner
