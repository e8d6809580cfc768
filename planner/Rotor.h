#pragma once

// A rotor as the run planner reads it, from the catalogue or the lab's own. The planner gives
// values, not texts: the command-line tool and the planner window format them (see PlannerText.h
// for the formatting both share, so that their outputs agree to the byte).

#include <optional>
#include <string>
#include <string_view>

#include "planner/RotorKind.h"

namespace rotaglen::planner {

// The eight texts of a rotor exactly as stored ("   - " keeps its blanks), owned, so that the
// lab's own rotors can carry texts made from their figures. Type 42.2Ti, whose makers give no R av,
// carries "   - " there, as the calculator window shows it.
struct RotorTexts {
    std::string maxSpeed, maxRcf, rMax, rMin, rAv, tubesVol, capacity, kFactor;
};

// A rotor as the planner reads it. Figures the texts do not give are not known, never 0.
struct Rotor {
    std::string name;
    std::string maker; // display name: "Beckman Instruments", "Sorvall Centrifuges" or "My rotors"
    RotorTexts texts;
    double maxSpeedRpm = 0;
    double maxRcfG = 0;
    double rMaxMm = 0;
    std::optional<double> rMinMm;
    std::optional<double> rAvMm;
    std::optional<double> kFactor; // at the maximum speed
    std::optional<double> capacityMl;
    RotorKind kind = RotorKind::Unknown; // the project's own data for the catalogue's rotors
};

// A catalogue text read as a number: blanks stripped, "," a thousands separator ("2,233" is
// 2233). A placeholder (" - ", empty) or words ("microplate") are not known.
std::optional<double> CatalogueFigure(std::string_view text);

// The maker of the lab's own rotors.
inline constexpr std::string_view kMyRotorsMaker = "My rotors";

} // namespace rotaglen::planner
