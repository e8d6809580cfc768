#pragma once

#include "planner/KFactor.h"
#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// The k factor at a speed that has already been held to the rotor's limits the way it was given:
// as an RPM (ConvertSpeed) or as an RCF (ConvertRcf). The two hold differently at the edge: an RCF
// equal to the maximum RCF passes, as in the calculator, even where its speed, rounded up to a whole
// rpm, gives a little more; that speed typed as an RPM is refused. Holding the speed again as an RPM
// would refuse what the conversion accepted.
Result<KFactor> KFactorAtHeldSpeed(const Rotor& rotor, double speedRpm);
// The same from the rotor's k at its maximum speed (KFactorAtMax), worked out once beforehand: a
// comparison asks it of every rotor at every keystroke, and it depends on the rotor alone.
Result<KFactor> KFactorAtHeldSpeed(const Rotor& rotor, const Result<KFactor>& atMax, double speedRpm);

} // namespace rotaglen::planner
