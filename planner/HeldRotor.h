#pragma once

// A rotor held below its own maximum speed: a real rotor of the lab's whose manual lowers its speed
// after so many runs. Every question the planner answers of the rotor held is answered within the
// lower speed and the RCF at R max it gives, as it would be of a rotor made that way.

#include "planner/Rotor.h"

namespace rotaglen::planner {

// The rotor with `maxSpeedRpm` as its maximum speed where that is below its own, and as its maximum
// RCF the RCF at R max of that speed (its own where that is lower). A k factor stated at the rotor's
// maximum is moved to the new maximum (k x (n1 / n2)^2), so that every time is the rotor's own; its
// texts say the new figures. A speed at or above its own maximum gives the rotor unchanged.
Rotor HeldTo(const Rotor& rotor, double maxSpeedRpm);

} // namespace rotaglen::planner
