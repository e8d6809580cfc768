#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "planner/Conversions.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "planner/Rounding.h"

namespace rotaglen::planner::testing {

// The catalogue as the planner reads it, built once for all tests.
inline const RotorSet& Catalogue()
{
    static const RotorSet rotors = RotorSet::Catalogue();
    return rotors;
}

// A catalogue rotor by its exact name; a test that names a rotor the catalogue lacks fails here.
inline const Rotor& CatalogueRotor(std::string_view name)
{
    const RotorSet::Found found = Catalogue().find(name);
    if (!found.rotor || found.rotor->name != name)
        ADD_FAILURE() << "no catalogue rotor " << name;
    return found.rotor ? *found.rotor : Catalogue().all().front();
}

// The lab's own rotor with the figures a test needs; its maximum RCF keeps the relation the
// catalogue's rows keep.
struct MyRotorFigures {
    std::string name;
    double maxSpeedRpm = 50000;
    double rMaxMm = 100;
    std::optional<double> rMinMm = std::nullopt;
    std::optional<double> kFactor = std::nullopt;
    std::optional<double> capacityMl = std::nullopt;
    std::optional<double> rAvMm = std::nullopt;
};

inline Rotor MyRotor(const MyRotorFigures& figures)
{
    Rotor rotor;
    rotor.name = figures.name;
    rotor.maker = kMyRotorsMaker;
    rotor.maxSpeedRpm = figures.maxSpeedRpm;
    rotor.maxRcfG = WholeNumber(RcfAt(figures.rMaxMm, figures.maxSpeedRpm));
    rotor.rMaxMm = figures.rMaxMm;
    rotor.rMinMm = figures.rMinMm;
    rotor.rAvMm = figures.rAvMm;
    rotor.kFactor = figures.kFactor;
    rotor.capacityMl = figures.capacityMl;
    return rotor;
}

} // namespace rotaglen::planner::testing
