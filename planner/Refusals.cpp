#include "planner/Refusals.h"

#include "calculator/NumberRules.h"
#include "calculator/UserMessages.h"

namespace rotaglen::planner {

std::string ReasonFigure(double value) { return GeneralNumberText(value); }

Refusal RpmTooHighRefusal(const Rotor& rotor)
{
    return {RefusalKind::RpmTooHigh,
            std::string(kRpmTooHigh.prompt) + " (max " + ReasonFigure(rotor.maxSpeedRpm) + " rpm)",
            rotor.maxSpeedRpm};
}

Refusal RcfTooHighRefusal(const Rotor& rotor)
{
    return {RefusalKind::RcfTooHigh,
            std::string(kRcfTooHigh.prompt) + " (max " + ReasonFigure(rotor.maxRcfG) + " x g)",
            rotor.maxRcfG};
}

Refusal NotKnownRefusal(std::string reason)
{
    return {RefusalKind::NotKnown, std::move(reason), std::nullopt};
}

Refusal NoRadiusRefusal(std::string reason)
{
    return {RefusalKind::NoRadius, std::move(reason), std::nullopt};
}

Refusal NotComputableRefusal(std::string reason)
{
    return {RefusalKind::NotComputable, std::move(reason), std::nullopt};
}

Refusal NamingRotor(Refusal refusal, const Rotor& rotor)
{
    if (!refusal.reason.starts_with(rotor.name + " ") && !refusal.reason.starts_with(rotor.name + ":"))
        refusal.reason = rotor.name + ": " + refusal.reason;
    return refusal;
}

} // namespace rotaglen::planner
