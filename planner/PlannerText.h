#pragma once

// How the planner's figures are written, shared by rotaglen-cli and the planner window so that a
// table, a CSV file or a clipboard copy from either says the same to the digit.

#include <string>

#include "planner/Planner.h"

namespace rotaglen::planner {

std::string WholeText(double value);   // rpm, x g: as the calculator writes a whole number
std::string KFactorText(double value); // whole number, rounded as the calculator rounds
std::string MinutesText(double value); // one decimal: "248.5"
std::string HoursText(double value);   // two decimals: "1.24"
std::string MmText(double value);      // a radius: shortest form, "107", "71.6"
std::string DensityText(double value); // shortest form: "1.2"
std::string KSourceText(KSource source);       // "catalogue" or "radii"
std::string RadiusKindText(RadiusKind radius); // "max", "av", "min" or "mm"

// RFC 4180, a header row, "." decimals, CRLF line ends: the rows of `rotaglen-cli compare --format
// csv`, byte for byte. The minutes column is there when the comparison had a reference run.
std::string ComparisonCsv(const Comparison& comparison, bool withMinutes);

} // namespace rotaglen::planner
