#pragma once

#include <optional>
#include <string_view>

namespace rotaglen {

// The specifications of one rotor, as the texts the main window shows, top to bottom.
// Every text is shown exactly as stored: "84.0" keeps its zero, "   - " its blanks.
// Only MaxSpeed, MaxRcf and RMax are ever read as numbers.
struct RotorSpec {
    std::string_view MaxSpeed; // rpm
    std::string_view MaxRcf;   // x g
    std::string_view RMax;     // mm
    std::string_view RMin;     // mm
    // mm; one rotor ("Type 42.2Ti") has no average radius in the makers' data.
    std::optional<std::string_view> RAv;
    std::string_view TubesVol; // number of tubes x volume of one tube, ml
    std::string_view Capacity; // ml
    std::string_view KFactor;

    friend constexpr bool operator==(const RotorSpec&, const RotorSpec&) = default;
};

// One row of the catalogue: a rotor name and its specifications.
struct CatalogueEntry {
    std::string_view name;
    RotorSpec specs;
};

} // namespace rotaglen
