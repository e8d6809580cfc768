#include "planner/RotorKind.h"

#include <array>
#include <utility>

#include "basics/AsciiText.h"

namespace rotaglen::planner {

namespace {

constexpr std::array<std::pair<RotorKind, std::string_view>, 5> kNames{{
    {RotorKind::Unknown, "unknown"},
    {RotorKind::FixedAngle, "fixed-angle"},
    {RotorKind::SwingingBucket, "swinging-bucket"},
    {RotorKind::Vertical, "vertical"},
    {RotorKind::NearVertical, "near-vertical"},
}};

} // namespace

std::string_view RotorKindName(RotorKind kind)
{
    for (const auto& [each, name] : kNames)
        if (each == kind)
            return name;
    return "unknown";
}

std::optional<RotorKind> RotorKindFromName(std::string_view name)
{
    for (const auto& [kind, each] : kNames)
        if (basics::EqualIgnoringAsciiCase(each, name))
            return kind;
    return std::nullopt;
}

bool IsForGradients(RotorKind kind) { return kind == RotorKind::Vertical || kind == RotorKind::NearVertical; }

} // namespace rotaglen::planner
