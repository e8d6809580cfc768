#pragma once

// One of the lab's own rotors ("My rotors"): its figures as the user gave them, the checks every
// add, edit and import goes through, and the planner's view of it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planner/Rotor.h"
#include "rotorstore/MyRotorField.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

// What the user gave. A figure not given is empty, never 0.
struct MyRotor {
    std::string name;
    double maxSpeedRpm = 0;
    std::optional<double> maxRcfG = {}; // as given; without it the rotor's limit is DefaultMaxRcfG
    double rMaxMm = 0;
    std::optional<double> rMinMm = {};
    std::optional<double> rAvMm = {};
    std::optional<std::string> tubes = {}; // free text: "6 x 13.2"
    std::optional<double> capacityMl = {};
    std::optional<double> kFactor = {}; // at the maximum speed
    planner::RotorKind kind = planner::RotorKind::Unknown;

    friend bool operator==(const MyRotor&, const MyRotor&) = default;
};

// The figures as typed in a window's fields, given on the command line or read from a CSV cell.
// An empty text is a figure not given.
struct MyRotorTexts {
    std::string name, maxSpeed, maxRcf, rMax, rMin, rAv, tubes, capacity, kFactor;
    std::string kind = {}; // a word of RotorKindName; empty: not known
};

// 1.117 x R max x (max speed / 1000)^2 as a whole number, rounded as the planner rounds the RCF a
// speed gives, so that the maximum speed itself is always within it.
double DefaultMaxRcfG(double maxSpeedRpm, double rMaxMm);

// The rotor's maximum RCF: the one given, else the one its speed and R max give.
double MaxRcfG(const MyRotor& rotor);

// The rotor as it is kept: blanks around the name and the tubes dropped, empty tubes not given;
// refused, with the field and the reason, when a figure is not a number above 0, the radii are not
// R min < R av < R max, the maximum RCF is more than 1 % above the one the speed and R max give,
// the name or the tubes break a rule of TextFault, or the name is empty or a catalogue rotor's
// (compared as FoldedRotorName compares them, so no look-alike of one either).
// Whether the name is already among the lab's rotors only the store can tell.
Outcome<MyRotor> CheckRotor(MyRotor rotor);

// Reads the texts as plain decimals, as every front end reads a number ("12000", "+1.2e4", blanks
// around ignored; "12,000" is refused with how to write it) and the kind as its word, ignoring
// case, then checks the rotor as CheckRotor does.
Outcome<MyRotor> RotorFromTexts(const MyRotorTexts& texts);

// The figures written back as texts, in the form the CSV export uses ("" for a figure not given and
// for a kind not known).
MyRotorTexts TextsOf(const MyRotor& rotor);

// A figure as the store writes it: the shortest "." decimal that reads back as the same number,
// never in exponent form ("100000", "71.6").
std::string FigureText(double value);

// The planner's rotor: maker "My rotors", texts made from the figures ("   - " where one is not
// given), the maximum RCF as MaxRcfG gives it, and its kind.
planner::Rotor ToPlannerRotor(const MyRotor& rotor);
std::vector<planner::Rotor> ToPlannerRotors(std::span<const MyRotor> rotors);

} // namespace rotaglen::rotorstore
