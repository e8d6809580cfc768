#pragma once

#include <optional>
#include <ranges>
#include <span>
#include <string_view>

#include "catalogue/Manufacturer.h"
#include "catalogue/RotorSpec.h"

namespace rotaglen {

// The built-in rotor data: constant tables, nothing allocated or computed at start-up.
class RotorCatalogue {
public:
    static std::string_view DisplayName(Manufacturer manufacturer);

    // The group's rows in list order (empty for Other).
    static std::span<const CatalogueEntry> Rotors(Manufacturer manufacturer);

    // The group's rotor names in list order.
    static auto RotorNames(Manufacturer manufacturer)
    {
        return Rotors(manufacturer) | std::views::transform(&CatalogueEntry::name);
    }

    // The first rotor of the group, or nothing for a group without rotors.
    static std::optional<std::string_view> DefaultRotor(Manufacturer manufacturer);

    // Exact, case-sensitive match over every group; no trimming, no partial match.
    static std::optional<RotorSpec> FindRotor(std::string_view name);
};

// The rows of each maker, in the order the rotor list shows them.
extern const std::span<const CatalogueEntry> kBeckmanRotors;
extern const std::span<const CatalogueEntry> kSorvallRotors;

// A maker whose rotors the catalogue holds: the name every list shows, the one lower-case word
// the command line and its completion take for it, the name a sentence about the catalogue gives
// it ("139 Beckman Instruments and Sorvall rotors"), and its rows.
struct CatalogueMaker {
    Manufacturer id;
    std::string_view displayName;
    std::string_view word;
    std::string_view proseName;
    const std::span<const CatalogueEntry>& rotors;
};

// Every maker of the catalogue, in the order the planner lists them and their rotors. Each
// front end reads its makers from here, so a maker added here is offered everywhere, and the
// command line's description and manual name it.
// clang-format off
inline constexpr CatalogueMaker kCatalogueMakers[] = {
    {Manufacturer::BeckmanInstruments, "Beckman Instruments", "beckman", "Beckman Instruments", kBeckmanRotors},
    {Manufacturer::Sorvall,            "Sorvall Centrifuges", "sorvall", "Sorvall",             kSorvallRotors},
};
// clang-format on

// The catalogue's row for a maker, or nothing for a group it holds no rotors of (Other).
constexpr const CatalogueMaker* FindCatalogueMaker(Manufacturer id)
{
    for (const CatalogueMaker& maker : kCatalogueMakers) {
        if (maker.id == id)
            return &maker;
    }
    return nullptr;
}

} // namespace rotaglen
