#include "planner/RotorKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace rotaglen::planner {

namespace {

constexpr std::array<std::pair<RotorKind, std::string_view>, 5> kNames{{
    {RotorKind::Unknown, "unknown"},
    {RotorKind::FixedAngle, "fixed-angle"},
    {RotorKind::SwingingBucket, "swinging-bucket"},
    {RotorKind::Vertical, "vertical"},
    {RotorKind::NearVertical, "near-vertical"},
}};

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view RotorKindName(RotorKind kind)
{
    for (const auto& [each, name] : kNames)
        if (each == kind) return name;
    return "unknown";
}

std::optional<RotorKind> RotorKindFromName(std::string_view name)
{
    for (const auto& [kind, each] : kNames)
        if (equalIgnoringCase(each, name)) return kind;
    return std::nullopt;
}

bool IsForGradients(RotorKind kind) { return kind == RotorKind::Vertical || kind == RotorKind::NearVertical; }

} // namespace rotaglen::planner
