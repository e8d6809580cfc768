#pragma once

// How the planner's figures are written, shared by rotaglen-cli and the planner window so that a
// table, a CSV file or a clipboard copy from either says the same to the digit.

#include <string>
#include <vector>

#include "planner/Planner.h"

namespace rotaglen::planner {

std::string WholeText(double value);           // rpm, x g: as the calculator writes a whole number
std::string KFactorText(double value);         // whole number, rounded as the calculator rounds
std::string MinutesText(double value);         // one decimal: "248.5"
std::string HoursText(double value);           // two decimals: "1.24"
std::string MmText(double value);              // a radius: shortest form, "107", "71.6"
std::string DensityText(double value);         // shortest form: "1.2"
std::string CapacityText(double capacityMl);   // shortest form: "79.2", "400"
std::string KSourceText(KSource source);       // "catalogue" or "radii"
std::string RadiusKindText(RadiusKind radius); // "max", "av", "min" or "mm"

// One record as an RFC 4180 line: each field made FormulaSafe (SpreadsheetCell.h), fields with a
// comma, a quote or a line end quoted, quotes doubled, ended by CRLF.
std::string CsvLine(const std::vector<std::string>& fields);

// The columns of a comparison row, by the names the JSON output uses, and a row's fields as text:
// rotor, maker, rpm, rcf (at R max), k_factor, k_source, minutes (only with a reference run),
// capacity (empty when not known), tubes (as stored).
std::vector<std::string> ComparisonColumns(bool withMinutes);
std::vector<std::string> ComparisonFields(const CompareRow& row, bool withMinutes);

// RFC 4180, a header row, "." decimals, CRLF line ends: the rows of `rotaglen-cli compare --format
// csv`, byte for byte. The minutes column is there when the comparison had a reference run.
std::string ComparisonCsv(const Comparison& comparison, bool withMinutes);

} // namespace rotaglen::planner
