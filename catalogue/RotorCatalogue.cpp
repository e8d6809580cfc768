#include "catalogue/RotorCatalogue.h"

namespace rotaglen {

std::string_view RotorCatalogue::DisplayName(Manufacturer manufacturer)
{
    switch (manufacturer) {
    case Manufacturer::BeckmanInstruments:
        return "Beckman Instruments";
    case Manufacturer::Sorvall:
        return "Sorvall Centrifuges";
    case Manufacturer::Other:
        break;
    }
    return "Additional rotors";
}

std::span<const CatalogueEntry> RotorCatalogue::Rotors(Manufacturer manufacturer)
{
    switch (manufacturer) {
    case Manufacturer::BeckmanInstruments:
        return kBeckmanRotors;
    case Manufacturer::Sorvall:
        return kSorvallRotors;
    case Manufacturer::Other:
        break;
    }
    return {};
}

std::optional<std::string_view> RotorCatalogue::DefaultRotor(Manufacturer manufacturer)
{
    const auto rotors = Rotors(manufacturer);
    if (rotors.empty())
        return std::nullopt;
    return rotors.front().name;
}

std::optional<RotorSpec> RotorCatalogue::FindRotor(std::string_view name)
{
    for (const auto group : {kBeckmanRotors, kSorvallRotors}) {
        for (const CatalogueEntry& entry : group) {
            if (entry.name == name)
                return entry.specs;
        }
    }
    return std::nullopt;
}

} // namespace rotaglen
