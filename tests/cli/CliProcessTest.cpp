// The built rotaglen-cli run as a real process, as scripts and people run it: exit status, one
// line on stderr for a refusal, JSON that parses with the keys promised, CSV that parses. The
// figures checked are the planner's worked values.

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/RotorCatalogue.h"
#include "planner/Comparison.h"
#include "planner/Conversions.h"
#include "planner/Makers.h"
#include "planner/PlannerText.h"
#include "planner/Radius.h"
#include "planner/RotorSet.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CsvReader.h"

namespace rotaglen::cli {
namespace {

using clitest::Lines;
using clitest::Ran;

// The catalogue's runs share one scratch folder with no store in it.
const clitest::Scratch& NoStore()
{
    static const clitest::Scratch scratch;
    return scratch;
}

Ran Run(const std::string& program, const std::vector<std::string>& args)
{
    return clitest::RunIn(NoStore(), program, args);
}

Ran RunCliProcess(const std::vector<std::string>& args) { return Run(ROTAGLEN_CLI, args); }

enum class Output { None, Table, Csv, Json };

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* saying = ""; // part of stderr's first line, or of a table
    Output output = Output::None;
    std::string keysAt = {};            // JSON pointer of the object whose keys are checked
    std::vector<std::string> keys = {}; // those keys exactly, or the CSV header
    std::vector<std::pair<std::string, nlohmann::json>> values = {}; // JSON pointer, value
    bool notes = false; // notes on stderr allowed (compare's left-out rotors)
};

const std::vector<std::string> kConvertKeys{
    "rotor", "maker", "radius", "radius_mm", "radius_source", "catalogue_radius_mm", "rpm", "rcf"};
// The eight texts as stored, the kind, and the figures the planner uses in their place.
const std::vector<std::string> kTextKeys{
    "rotor",     "maker",       "max_speed",     "max_rcf",         "r_max",         "r_min",
    "r_av",      "tubes_vol",   "capacity",      "k_factor",        "kind",          "top_speed",
    "r_av_used", "r_av_source", "capacity_used", "capacity_source", "k_factor_used", "k_source",
    "max_rcf_used", "r_max_used", "r_min_used", "corrections"};
const std::vector<std::string> kLegKeys{"rotor",    "rpm",      "radius",         "rcf",
                                        "k_factor", "k_source", "catalogue_k_factor", "other_k_factor",
                                        "minutes",  "other_minutes"};
const std::vector<std::string> kPelletKeys{
    "rotor",    "maker", "kind",   "rpm", "radius", "rcf", "k_factor", "k_source", "catalogue_k_factor",
    "other_k_factor", "svedberg", "hours", "minutes", "other_minutes", "upper_bound"};
const std::vector<std::string> kDerateKeys{"rotor",     "maker",         "density",     "rated_density",
                                           "max_speed", "derated_speed", "derated_rcf", "covers"};
const std::vector<std::string> kSaltDerateKeys{"rotor",
                                               "maker",
                                               "density",
                                               "rated_density",
                                               "max_speed",
                                               "salt",
                                               "beta",
                                               "meniscus_mm",
                                               "saturation_density",
                                               "density_speed",
                                               "precipitation_speed",
                                               "limit",
                                               "derated_speed",
                                               "derated_rcf",
                                               "covers"};
const std::vector<std::string> kCompareKeys = planner::ComparisonColumns(false);
const std::vector<std::string> kCompareMinutesKeys = planner::ComparisonColumns(true);

const CommandCase kCases[] = {
    // The planner's worked values, end to end.
    {"SS34RcfAtRMax",
     {"convert", "SS-34", "--rcf", "10000", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kConvertKeys,
     {{"/rpm", 9147}, {"/radius", "max"}, {"/radius_mm", 107}, {"/maker", "Sorvall Centrifuges"}}},
    {"SW41TiCatalogueK",
     {"show", "SW 41Ti", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kTextKeys,
     {{"/k_factor", "124"}, {"/max_speed", "41000"}}},
    {"SW41TiKAtHalfSpeed",
     {"pellet", "SW 41Ti", "--svedberg", "100", "--rpm", "20500", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/k_factor", 496}, {"/k_source", "catalogue"}}},
    {"Type70TiToSW41Ti",
     {"time", "Type 70Ti", "120", "SW 41Ti", "--from-rpm", "60000", "--format", "json"},
     0,
     "",
     Output::Json,
     "/to",
     kLegKeys,
     // Exact for programs: 248.46, which a table shows as 248.5.
     {{"/to/minutes", 120.0 * 124 / (44.0 * (70000.0 / 60000) * (70000.0 / 60000))},
      {"/to/rpm", 41000},
      {"/from/minutes", 120},
      {"/from/rotor", "Type 70Ti"}}},
    {"SW41Ti100S",
     {"pellet", "SW 41Ti", "--svedberg", "100", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/hours", 1.24}, {"/rpm", 41000}}},
    {"SW41TiDenseSample",
     {"derate", "SW 41Ti", "--density", "1.7", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kDerateKeys,
     {{"/derated_speed", 34446},
      {"/rated_density", 1.2},
      {"/max_speed", 41000},
      {"/covers", "density only, not a salt that can precipitate"}}},
    {"SW41TiDenseSampleTableSaysDensityOnly",
     {"derate", "SW 41Ti", "--density", "1.7"},
     0,
     "covers the sample's density only, not a salt that can precipitate",
     Output::Table},
    // 1.7 g/ml CsCl in a full SW 41Ti tube, with the user's beta of 1.19e9 and saturation density
    // of 1.91 g/ml from the manual, saturates at R max above 20665 rpm (the hand working is in the
    // planner's tests), far below the 34446 the density allows.
    {"SW41TiCsClPrecipitates",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kSaltDerateKeys,
     {{"/derated_speed", 20665},
      {"/derated_rcf", 73029},
      {"/precipitation_speed", 20665},
      {"/density_speed", 34446},
      {"/limit", "precipitation"},
      {"/salt", "cscl"},
      {"/beta", 1190000000},
      {"/meniscus_mm", 67.4},
      {"/saturation_density", 1.91}}},
    // Beta as a plain decimal is the same figure; a lower saturation and a partly filled tube:
    // omega^2 = 2 x 1.19e9 x 0.146 / (15.31^2 - 162.4987), 20993 rpm.
    {"CsClPlainBetaLowerSaturationPartlyFilled",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "CsCl", "--beta", "1190000000",
      "--saturation-density", "1.846", "--meniscus", "100", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kSaltDerateKeys,
     {{"/beta", 1190000000},
      {"/meniscus_mm", 100},
      {"/saturation_density", 1.846},
      {"/precipitation_speed", 20993},
      {"/limit", "precipitation"}}},
    {"CsClInAVerticalRotorTheDensityHolds",
     {"derate", "VTi 50", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     kSaltDerateKeys},
    {"CsClTableSaysWhichLimitAndWhy",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91"},
     0,
     "The salt sets the limit",
     Output::Table},
    // The table says whose the salt's figures are, and shows beta as the manual prints it.
    {"CsClTableNamesTheUsersFigures",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91"},
     0,
     "Beta (1.19e9) and the saturation density (1.91 g/ml) are your figures from the rotor's manual.",
     Output::Table},
    {"SL50RTKFromRadii",
     {"pellet", "SL-50RT", "--svedberg", "1", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/k_factor", 2.53e11 * std::log(107.0 / 35.2) / (7000.0 * 7000.0)},
      {"/k_source", "radii"},
      {"/rpm", 7000}}},
    {"H400KNotKnown", {"pellet", "H-400", "--svedberg", "1"}, 1, "k factor not known"},

    // Each command line of the tool's synopsis, made concrete.
    {"RotorsOfAMakerMatching",
     {"rotors", "--maker", "beckman", "--match", "TI", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     kTextKeys},
    {"RotorsAll",
     {"rotors", "--format", "json"},
     0,
     "",
     Output::Json,
     "/0",
     kTextKeys,
     {{"/0/rotor", "Type 100Ti"}, {"/138/maker", "Sorvall Centrifuges"}}},
    {"RotorsTable", {"rotors", "--maker", "sorvall"}, 0, "SS-34", Output::Table},
    // The lab's rotors are a maker before any was added: an empty list, not an unknown maker.
    {"RotorsOfTheLabNoneYet", {"rotors", "--maker", "mine"}, 0, "Max speed (rpm)", Output::Table},
    {"RotorsOfTheLabByName", {"rotors", "--maker", "My Rotors"}, 0, "Max speed (rpm)", Output::Table},
    {"CompareTheLabNoneYet", {"compare", "--maker", "my"}, 0, "k factor", Output::Table},
    {"ShowIgnoringCaseAndBlanks", {"show", "sw41ti"}, 0, "SW 41Ti", Output::Table},
    {"ShowTextsExactlyAsStored",
     {"show", "H-400", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kTextKeys,
     {{"/r_min", "   - "}, {"/k_factor", "   - "}}},
    {"ConvertAtRAvWithAdapter",
     {"convert", "SS-34", "--rcf", "10000", "--radius", "av", "--adapter", "5", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     kConvertKeys},
    {"ConvertAtRadiusInMm",
     {"convert", "SS-34", "--rpm", "10000", "--radius", "80", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kConvertKeys,
     {{"/radius", "mm"}, {"/radius_mm", 80}, {"/rcf", 8936}}},
    {"ConvertTable", {"convert", "SS-34", "--rcf", "10000"}, 0, "9147", Output::Table},
    // A radius typed in mm: the table says it was given, beside its figure (JSON keeps "mm",
    // ConvertAtRadiusInMm).
    {"ConvertTableAtRadiusInMm",
     {"convert", "SS-34", "--rpm", "10000", "--radius", "80"},
     0,
     "Radius       given\nRadius (mm)  80\n",
     Output::Table},
    {"TimeByRcf",
     {"time", "Type 70Ti", "120", "SW 41Ti", "--from-rcf", "400000", "--to-rcf", "200000", "--format",
      "json"},
     0,
     "",
     Output::Json,
     "/from",
     kLegKeys},
    {"TimeCsv",
     {"time", "Type 70Ti", "120", "SW 41Ti", "--from-rpm", "60000", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     {"leg", "rotor", "rpm", "radius", "rcf", "k_factor", "k_source", "catalogue_k_factor", "other_k_factor",
      "minutes", "other_minutes"}},
    {"PelletAtRcf",
     {"pellet", "SW 41Ti", "--svedberg", "100", "--rcf", "100000"},
     0,
     "k factor",
     Output::Table},
    {"DerateWithRatedDensity",
     {"derate", "SW 41Ti", "--density", "1.7", "--rated-density", "1.2", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     kDerateKeys},
    {"CompareEverything",
     {"compare", "--rcf", "10000", "--radius", "av", "--maker", "sorvall", "--min-capacity", "30",
      "--density", "1.3", "--format", "csv"},
     0,
     "",
     Output::Csv,
     "",
     kCompareKeys,
     {},
     true},
    {"CompareWithReferenceJson",
     {"compare", "--reference", "SW 41Ti", "--minutes", "60", "--rpm", "30000", "--format", "json"},
     0,
     "",
     Output::Json,
     "/rows/0",
     kCompareMinutesKeys,
     {},
     true},
    {"CompareWithReferenceAtRcf",
     {"compare", "--reference", "SW 41Ti", "--minutes", "60", "--rcf", "100000"},
     0,
     "Minutes",
     Output::Table,
     "",
     {},
     {},
     true},
    {"CompareTable",
     {"compare", "--maker", "beckman", "--min-capacity", "30"},
     0,
     "VTi 90",
     Output::Table,
     "",
     {},
     {},
     true},

    // Refused by a limit or not computable: exit 1, the reason in one line.
    {"RpmAboveMaximum",
     {"convert", "SW 41Ti", "--rpm", "50000"},
     1,
     "RPM too high for this rotor! (max 41000"},
    {"RcfAboveMaximum", {"convert", "F-20/MICRO", "--rpm", "20500"}, 1, "RCF too high for this rotor!"},
    {"RcfAboveMaximumAsRcf", {"convert", "SS-34", "--rcf", "60000"}, 1, "RCF too high for this rotor!"},
    {"NoRAv", {"convert", "Type 42.2Ti", "--rcf", "1000", "--radius", "av"}, 1, "R av"},
    {"AdapterTakesTheRadius", {"convert", "SS-34", "--rcf", "1000", "--adapter", "200"}, 1, "radius"},
    {"TimeToRotorWithoutK",
     {"time", "SW 41Ti", "10", "H-400", "--from-rpm", "41000"},
     1,
     "k factor not known"},
    {"TimeFromSpeedTooHigh", {"time", "SW 41Ti", "10", "SS-34", "--from-rpm", "45000"}, 1, "RPM too high"},
    {"ReferenceWithoutK",
     {"compare", "--reference", "H-400", "--minutes", "5", "--rpm", "3000"},
     1,
     "k factor"},
    {"TimeBeyondADouble", {"time", "SW 41Ti", "1e308", "SS-34", "--from-rpm", "41000"}, 1, "not plausible"},

    // Bad usage: exit 2, one line and a hint to --help.
    {"NoSubcommand", {}, 2, "subcommand"},
    {"UnknownSubcommand", {"frobnicate"}, 2, "unknown subcommand \"frobnicate\""},
    {"UnknownRotor", {"show", "sw41"}, 2, "unknown rotor \"sw41\"; closest: SW 41Ti"},
    {"UnknownMaker", {"rotors", "--maker", "eppendorf"}, 2, "unknown maker"},
    {"UnknownRotorSubcommand", {"rotor", "list"}, 2, "unknown subcommand \"list\"; the subcommands of rotor"},
    {"MistypedSubcommandListsEveryOne",
     {"compar", "--format", "json"},
     2,
     "unknown subcommand \"compar\"; the subcommands are rotors, show, convert, time, pellet, derate, "
     "compare, particle, protocol, balance, rotor"},
    {"AnotherSubcommandAfterOne", {"compare", "show"}, 2, "The following argument was not expected: show"},
    {"TheSameSubcommandAgain",
     {"derate", "SW 41Ti", "--density", "1.5", "derate"},
     2,
     "The following argument was not expected: derate"},
    {"AnotherSubcommandsNameAsAValue", {"show", "rotor"}, 2, "unknown rotor \"rotor\""},
    // A subcommand reached after a leading option reads its own options as ever.
    {"SubcommandAfterHelp", {"--help", "compare", "--rcf"}, 2, "--rcf: 1 required G missing"},
    {"SubcommandAfterAnUnknownOption",
     {"--bogus", "compare", "--format", "json"},
     2,
     "The following argument was not expected: --bogus"},
    {"RotorGroupAlone", {"rotor"}, 2, "subcommand"},
    {"NeitherRcfNorRpm", {"convert", "SS-34"}, 2, "--rcf G or --rpm N"},
    {"RcfAndRpm", {"convert", "SS-34", "--rcf", "1", "--rpm", "2"}, 2, "excludes"},
    {"GroupedWithComma", {"convert", "SS-34", "--rcf", "12,000"}, 2, "without separators"},
    {"GroupedWithBlank", {"convert", "SS-34", "--rcf", "12 000"}, 2, "without separators"},
    {"Words", {"convert", "SS-34", "--rcf", "abc"}, 2, "not a number"},
    {"BeyondADouble", {"convert", "SS-34", "--rcf", "1e400"}, 2, "out of range"},
    {"NotANumber", {"convert", "SS-34", "--rpm", "nan"}, 2, "not a number"},
    {"Infinity", {"convert", "SS-34", "--rpm", "inf"}, 2, "not a number"},
    {"NegativeSpeed", {"convert", "SS-34", "--rpm", "-5"}, 2, "cannot be negative"},
    {"NegativeRcf", {"convert", "SS-34", "--rcf", "-5"}, 2, "cannot be negative"},
    {"NegativeMinutes", {"time", "SW 41Ti", "-5", "SS-34", "--from-rpm", "41000"}, 2, ""},
    {"ZeroDensity", {"derate", "SW 41Ti", "--density", "0"}, 2, "above 0"},
    {"UnknownSalt",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "nacl"},
     2,
     "--salt: cscl, not \"nacl\""},
    // The salt's two figures are the user's: without them there is no limit, and the message
    // says where they are found.
    {"SaltWithoutItsFigures",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl"},
     2,
     "--salt needs --beta and --saturation-density, from the rotor manual's table of beta values for CsCl "
     "and its saturation density at your run's temperature"},
    {"SaltWithoutBeta",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--saturation-density", "1.91"},
     2,
     "--salt needs --beta, from the rotor manual's table of beta values for CsCl"},
    {"SaltWithoutSaturationDensity",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9"},
     2,
     "--salt needs --saturation-density, from the rotor manual's"},
    {"BetaWithoutSalt",
     {"derate", "SW 41Ti", "--density", "1.7", "--beta", "1.19e9"},
     2,
     "--beta requires --salt"},
    {"SaturationDensityWithoutSalt",
     {"derate", "SW 41Ti", "--density", "1.7", "--saturation-density", "1.91"},
     2,
     "--saturation-density requires --salt"},
    {"MeniscusWithoutSalt",
     {"derate", "SW 41Ti", "--density", "1.7", "--meniscus", "90"},
     2,
     "requires --salt"},
    // The temperature is no input any more: the saturation density at it is the user's figure.
    {"TemperatureIsNoOption",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91", "--temperature", "4"},
     2,
     "--temperature"},
    {"BetaNotANumber",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "high", "--saturation-density",
      "1.91"},
     2,
     "--beta \"high\" is not a number"},
    {"BetaWithoutItsPowerOfTen",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19", "--saturation-density",
      "1.91"},
     1,
     "a beta of 1.19 is not plausible: the beta of an aqueous salt gradient lies from 1e8 to 1e11 in cgs "
     "units; type the manual's figure with its power of ten (1.19 x 10^9 as 1.19e9)"},
    {"BetaAboveTheBound",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "2e11", "--saturation-density",
      "1.91"},
     1,
     "a beta of 2e11 is not plausible"},
    {"SaturationDensityAMisplacedPoint",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "19.1"},
     1,
     "a saturation density of 19.1 g/ml is not plausible: above 4.3 g/ml"},
    {"MeniscusOutsideTheTube",
     {"derate", "SW 41Ti", "--density", "1.7", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91", "--meniscus", "160"},
     1,
     "the meniscus must lie from R min to below R max (67.4 to 153.1 mm), not 160 mm"},
    {"SampleAboveSaturation",
     {"derate", "SW 41Ti", "--density", "1.95", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91"},
     1,
     "the saturation density (1.91 g/ml) must be above the sample's density (1.95 g/ml): a sample at or "
     "above saturation precipitates at any speed"},
    {"SampleLighterThanWater",
     {"derate", "SW 41Ti", "--density", "0.9", "--salt", "cscl", "--beta", "1.19e9", "--saturation-density",
      "1.91"},
     1,
     "denser than water"},
    {"ZeroSvedberg", {"pellet", "SW 41Ti", "--svedberg", "0"}, 2, "above 0"},
    {"ZeroSpeedForAKFactor", {"pellet", "SW 41Ti", "--svedberg", "10", "--rpm", "0"}, 2, "above 0"},
    {"MissingSvedberg", {"pellet", "SW 41Ti"}, 2, "--svedberg"},
    {"MissingValue", {"convert", "SS-34", "--rcf"}, 2, "--rcf"},
    {"TimeWithoutFromSpeed", {"time", "SW 41Ti", "10", "SS-34"}, 2, "--from-rpm N or --from-rcf G"},
    {"TimeBothFromSpeeds",
     {"time", "SW 41Ti", "10", "SS-34", "--from-rpm", "1", "--from-rcf", "1"},
     2,
     "excludes"},
    {"UnknownFormat", {"show", "SS-34", "--format", "xml"}, 2, "--format"},
    {"ExtraArgument", {"show", "SS-34", "SW 41Ti"}, 2, "SW 41Ti"},
    {"RadiusWithoutRcf", {"compare", "--radius", "av"}, 2, "--rcf"},
    {"RadiusInMmForCompare", {"compare", "--rcf", "1000", "--radius", "80"}, 2, "--radius"},
    {"ReferenceWithoutSpeed",
     {"compare", "--reference", "SW 41Ti", "--minutes", "10"},
     2,
     "--rpm N or --rcf G"},
    {"ReferenceWithoutMinutes", {"compare", "--reference", "SW 41Ti", "--rpm", "10"}, 2, "--minutes"},
    {"RpmWithoutReference", {"compare", "--rpm", "1000"}, 2, "--reference"},
    {"UnknownReference",
     {"compare", "--reference", "nope", "--minutes", "10", "--rpm", "1"},
     2,
     "unknown rotor"},
    {"ControlCharactersEscaped", {"show", "a\nb\x1b[31m"}, 2, "\"a\\x0Ab\\x1B[31m\""},

    // Figures the rotor's own others contradict: the one used and the catalogue's, both named.
    {"ShowKGivingWayToTheRadii",
     {"show", "F-28/50", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kTextKeys,
     {{"/k_factor", "33"}, {"/k_source", "radii"}, {"/kind", "fixed-angle"}}},
    {"ShowTableNamesBoth", {"show", "F-28/50"}, 0, "337 (radii; catalogue 33)", Output::Table},
    {"ShowCapacityOfTheTubes", {"show", "GS-3"}, 0, "3000 (tubes 6 x 500; catalogue 300)", Output::Table},
    // Rows the evidence corrects: SH-3000's buckets keep their stated k 8138 once R min reads 91.1
    // (8.138 h = 488.28 min for 1000 S), the microplate reaches its max RCF at R max 150.2, GS-3
    // runs its rated 9000 rpm.
    {"PelletCorrectedBuckets",
     {"pellet", "SH-3000/buckets", "--svedberg", "1000", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/k_factor", 8138}, {"/k_source", "catalogue"}, {"/minutes", 488.28}, {"/other_minutes", nullptr}}},
    {"PelletCorrectedBucketsTable",
     {"pellet", "SH-3000/buckets", "--svedberg", "1000"},
     0,
     "488.3",
     Output::Table},
    {"MicroplateAtItsMaxSpeed",
     {"convert", "SH-3000/microplate", "--rpm", "4700", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kConvertKeys,
     {{"/rcf", 3706}, {"/radius_mm", 150.2}}},
    {"Gs3AtItsRatedSpeed",
     {"convert", "GS-3", "--rpm", "9000", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kConvertKeys,
     {{"/rcf", 13689}}},
    {"ShowCorrectedRMin", {"show", "SH-3000/buckets"}, 0, "91.1 (corrected; catalogue 31.5)", Output::Table},
    {"ShowCorrectedJson",
     {"show", "SH-3000/microplate", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kTextKeys,
     {{"/r_max", "91.1"}, {"/r_max_used", 150.2}, {"/max_rcf_used", 3706}}},
    // Unsettled: the radii's k is used and the catalogue's k and its time go beside it.
    {"PelletUnsettledK",
     {"pellet", "TLA-100.4", "--svedberg", "10", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/k_source", "radii"}, {"/other_k_factor", 25}, {"/other_minutes", 150}}},
    {"PelletUnsettledKTable",
     {"pellet", "Type 50", "--svedberg", "10"},
     0,
     "390.0 min with the catalogue's k 65.0, which its radii contradict",
     Output::Table},
    {"TimeFromUnsettledK",
     {"time", "Type 50", "60", "SW 41Ti", "--from-rpm", "50000", "--format", "json"},
     0,
     "",
     Output::Json,
     "/to",
     kLegKeys,
     {{"/from/other_k_factor", 65}, {"/to/other_k_factor", nullptr}, {"/from/other_minutes", nullptr}}},
    // 60 min x 124 / 65 = 114.46 with the catalogue's k of the run matched.
    {"TimeFromUnsettledKTable",
     {"time", "Type 50", "60", "SW 41Ti", "--from-rpm", "50000"},
     0,
     "114.5 min with the matched run's catalogue k 65.0, which its radii contradict",
     Output::Table},

    {"ConvertAtTheMidpoint",
     {"convert", "Type 50.2Ti", "--rcf", "10000", "--radius", "av", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kConvertKeys,
     {{"/radius_mm", 81.15}, {"/radius_source", "radii"}, {"/catalogue_radius_mm", 71.2}}},
    {"RefusalSaysItsTopSpeed",
     {"convert", "F-20/MICRO", "--rpm", "20500"},
     1,
     "the top speed within both limits is 20000 rpm, since 20500 rpm gives 54030 x g at R max"},
    // "x g" at R av, as protocols quote it.
    {"TimeAtRAv",
     {"time", "Type 45Ti", "70", "SW 41Ti", "--from-rcf", "100000", "--radius", "av", "--format", "json"},
     0,
     "",
     Output::Json,
     "/from",
     kLegKeys,
     {{"/from/radius", "av"}, {"/from/rpm", 35813}, {"/to/radius", "av"}}},
    {"TimeShowsEachRunsRcf",
     {"time", "Type 70Ti", "120", "SW 41Ti", "--from-rpm", "60000"},
     0,
     "369548",
     Output::Table},
    {"PelletAtRAv",
     {"pellet", "SW 41Ti", "--svedberg", "100", "--rcf", "100000", "--radius", "av", "--format", "json"},
     0,
     "",
     Output::Json,
     "",
     kPelletKeys,
     {{"/radius", "av"}, {"/rpm", 28502}, {"/kind", "swinging-bucket"}}},
    {"PelletRadiusInMm", {"pellet", "SW 41Ti", "--svedberg", "100", "--radius", "80"}, 2, "--radius"},
    // The kind of rotor, and jobs by it.
    {"CompareByKindForAParticle",
     {"compare", "--kind", "vertical,near-vertical", "--svedberg", "100", "--format", "json"},
     0,
     "",
     Output::Json,
     "/rows/0",
     kCompareMinutesKeys,
     {{"/rows/0/rotor", "VTi 90"}, {"/rows/0/kind", "vertical"}, {"/left_out", nlohmann::json::array()}}},
    {"CompareParticleAndReference",
     {"compare", "--svedberg", "100", "--reference", "SW 41Ti", "--minutes", "10", "--rpm", "41000"},
     2,
     "excludes"},
    {"CompareUnknownKind", {"compare", "--kind", "zonal"}, 2, "--kind"},
    // A job at an RCF alone keeps rotors without a k factor, with the k empty.
    {"ComparePlainRcfKeepsRotorsWithoutK", {"compare", "--rcf", "500"}, 0, "HBB-6", Output::Table},
    {"CompareReferenceSpeedAndJobRcf",
     {"compare", "--reference", "Type 70Ti", "--minutes", "120", "--rpm", "60000", "--rcf", "100000",
      "--maker", "beckman", "--format", "json"},
     0,
     "",
     Output::Json,
     "/rows/0",
     kCompareMinutesKeys,
     {},
     true},
    // Values no rotor or sample has.
    {"RadiusOutsideTheRotor",
     {"convert", "Type 100Ti", "--rpm", "10000", "--radius", "120"},
     1,
     "120 mm is outside Type 100Ti: R min 39.5 mm, R max 71.6 mm"},
    {"DensityNoSampleHas", {"derate", "SW 41Ti", "--density", "13.6"}, 1, "above 4.3 g/ml"},
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, ExitsWithItsStatusAndWritesWhatItPromises)
{
    const CommandCase& c = GetParam();
    const Ran ran = RunCliProcess(c.args);
    ASSERT_EQ(ran.status, c.status) << "stdout:\n" << ran.out << "stderr:\n" << ran.err;
    const std::vector<std::string> errLines = Lines(ran.err);

    if (c.status != 0) {
        EXPECT_EQ(ran.out, "") << "a refused run must write no result";
        ASSERT_EQ(errLines.size(), c.status == 2 ? 2u : 1u) << ran.err;
        EXPECT_TRUE(errLines[0].starts_with("rotaglen-cli: ")) << errLines[0];
        EXPECT_NE(errLines[0].find(c.saying), std::string::npos) << errLines[0];
        if (c.status == 2) {
            EXPECT_NE(errLines[1].find("--help"), std::string::npos) << errLines[1];
        }
        return;
    }

    if (c.notes) {
        for (const std::string& line : errLines)
            EXPECT_TRUE(line.starts_with("rotaglen-cli: left out: ")) << line;
    } else {
        EXPECT_EQ(ran.err, "");
    }
    switch (c.output) {
    case Output::Json: {
        const nlohmann::json json = nlohmann::json::parse(ran.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << ran.out;
        const nlohmann::json& object = json.at(nlohmann::json::json_pointer(c.keysAt));
        std::set<std::string> keys;
        for (const auto& item : object.items())
            keys.insert(item.key());
        EXPECT_EQ(keys, std::set<std::string>(c.keys.begin(), c.keys.end()));
        for (const auto& [pointer, expected] : c.values)
            EXPECT_EQ(json.at(nlohmann::json::json_pointer(pointer)), expected) << pointer;
        break;
    }
    case Output::Csv: {
        const auto records = clitest::ReadCsv(ran.out);
        ASSERT_TRUE(records.has_value()) << ran.out;
        ASSERT_GE(records->size(), 2u) << ran.out;
        EXPECT_EQ(records->front(), c.keys);
        for (const auto& record : *records)
            EXPECT_EQ(record.size(), c.keys.size());
        break;
    }
    case Output::Table:
        EXPECT_NE(ran.out.find(c.saying), std::string::npos) << ran.out;
        break;
    case Output::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

std::vector<std::string> Subcommands(const std::vector<std::string>& group = {})
{
    std::vector<std::string> args = group;
    args.push_back("--help");
    const std::string help = RunCliProcess(args).out;
    std::vector<std::string> names;
    bool listing = false;
    for (const std::string& line : Lines(help)) {
        if (line == "Subcommands:")
            listing = true;
        else if (listing && line.starts_with("  "))
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        else if (listing)
            break;
    }
    return names;
}

TEST(Help, ListsEverySubcommandAndEachHasItsOwn)
{
    const std::vector<std::string> names = Subcommands();
    EXPECT_EQ(names, (std::vector<std::string>{"rotors", "show", "convert", "time", "pellet", "derate",
                                               "compare", "particle", "protocol", "balance", "rotor", "register",
                                               "log", "store"}));
    const std::vector<std::string> rotorNames = Subcommands({"rotor"});
    EXPECT_EQ(rotorNames, (std::vector<std::string>{"add", "edit", "remove", "import", "export"}));
    const std::vector<std::string> registerNames = Subcommands({"register"});
    EXPECT_EQ(registerNames, (std::vector<std::string>{"add", "rules", "list", "show", "retire", "inspected"}));
    const std::vector<std::string> logNames = Subcommands({"log"});
    EXPECT_EQ(logNames, (std::vector<std::string>{"add", "correct", "list", "print", "export", "import"}));
    const std::vector<std::string> storeNames = Subcommands({"store"});
    EXPECT_EQ(storeNames, (std::vector<std::string>{"init", "check", "upgrade", "copy"}));

    std::vector<std::vector<std::string>> commands;
    for (const std::string& name : names)
        commands.push_back({name});
    for (const std::string& name : rotorNames)
        commands.push_back({"rotor", name});
    for (const std::string& name : registerNames)
        commands.push_back({"register", name});
    for (const std::string& name : logNames)
        commands.push_back({"log", name});
    for (const std::string& name : storeNames)
        commands.push_back({"store", name});
    for (const std::vector<std::string>& command : commands) {
        std::string words;
        for (const std::string& word : command)
            words += " " + word;
        std::vector<std::string> args = command;
        args.push_back("--help");
        const Ran ran = RunCliProcess(args);
        EXPECT_EQ(ran.status, 0) << words;
        EXPECT_EQ(ran.err, "") << words;
        EXPECT_NE(ran.out.find("Usage: rotaglen-cli" + words), std::string::npos) << ran.out;
        // Whatever writes figures or rotors can write them for programs too.
        const bool writesNothingToFormat =
            words == " rotor" || words == " rotor remove" || words == " rotor import" || words == " register" ||
            words == " register rules" || words == " register retire" || words == " register inspected" ||
            words == " log" || words == " log correct" || words == " log print" || words == " log export" ||
            words == " log import" ||
            words.starts_with(" store");
        EXPECT_EQ(ran.out.find("\n  --format F") != std::string::npos, !writesNothingToFormat) << ran.out;
    }
}

TEST(Version, IsTheProjectVersion)
{
    const Ran ran = RunCliProcess({"--version"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, std::string("rotaglen-cli ") + ROTAGLEN_VERSION + "\n");
}

// The planner window exports with ComparisonCsv; the tool's CSV must be that text to the byte.
TEST(CompareCsv, IsTheComparisonTheWindowExports)
{
    const planner::RotorSet rotors = planner::RotorSet::Catalogue();
    planner::CompareQuery query;
    query.reference = planner::CompareQuery::Reference{rotors.find("Type 70Ti").rotor, 120,
                                                       planner::Speed{planner::Speed::Kind::Rpm, 60000}};
    query.minCapacityMl = 30;
    const auto comparison = planner::Compare(rotors, query);
    ASSERT_TRUE(comparison.ok());
    const Ran ran = RunCliProcess({"compare", "--reference", "Type 70Ti", "--minutes", "120", "--rpm",
                                   "60000", "--min-capacity", "30", "--format", "csv"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, planner::ComparisonCsv(*comparison, true));
}

// Rotors a figure is missing for are named, in every format, and never silently dropped.
TEST(CompareLeftOut, IsANoteOnStderrOrUnderLeftOutInJson)
{
    const Ran table = RunCliProcess({"compare"});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> notes = Lines(table.err);
    ASSERT_EQ(notes.size(), 1u) << table.err;
    EXPECT_NE(notes[0].find("H-400"), std::string::npos) << notes[0];
    EXPECT_EQ(table.out.find("H-400"), std::string::npos);

    const Ran csv = RunCliProcess({"compare", "--format", "csv"});
    EXPECT_EQ(csv.err, table.err);

    const Ran json = RunCliProcess({"compare", "--format", "json"});
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_TRUE(parsed.is_object());
    std::set<std::string> keys;
    for (const auto& item : parsed.items())
        keys.insert(item.key());
    EXPECT_EQ(keys, (std::set<std::string>{"job", "rows", "left_out", "left_out_groups"}));
    bool named = false;
    for (const auto& left : parsed["left_out"]) {
        named = named || left["rotor"] == "H-400";
        EXPECT_TRUE(left["reason"].is_string());
    }
    EXPECT_TRUE(named) << parsed["left_out"].dump();
    // A rotor is either a row or left out, never both, never neither.
    EXPECT_EQ(parsed["rows"].size() + parsed["left_out"].size(), planner::RotorSet::Catalogue().all().size());
}

// The reference rotor at the job's radius reads its own run's time (Type 45Ti's own row once read
// 47.1 min for a 70 min run at 100000 x g at R av).
TEST(CompareReference, TheReferenceRotorsRowReadsTheReferenceTimeAtEveryRadius)
{
    const std::pair<const char*, const char*> runs[] = {{"av", "100000"}, {"max", "60000"}, {"min", "60000"}};
    for (const auto& [radius, rcf] : runs) {
        const Ran ran = RunCliProcess({"compare", "--reference", "Type 45Ti", "--minutes", "70", "--rcf", rcf,
                                       "--radius", radius, "--format", "json"});
        ASSERT_EQ(ran.status, 0) << ran.err;
        const nlohmann::json parsed = nlohmann::json::parse(ran.out);
        bool found = false;
        for (const auto& row : parsed["rows"]) {
            if (row["rotor"] == "Type 45Ti") {
                EXPECT_EQ(row["minutes"], 70) << radius;
                found = true;
            }
        }
        EXPECT_TRUE(found) << radius;
    }
}

// The note on published k factors names the rotors it is about, and appears only where one is.
// The table's text with its lines joined, as a note is read whatever the terminal's width.
std::string Joined(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A figure that stands with words (GS-3's corrected max RCF, the capacity its tubes hold) widens no
// column of the rotors table: the column shows the figure with a mark and the words go beneath,
// every line of the table as long as its heading line. A single rotor, downwards, keeps the words.
TEST(RotorsTable, ColumnsKeepTheirWidthAndTheWordsGoBeneath)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rotors"}, std::vector<std::string>{"rotors", "--match", "gs-3"}}) {
        const Ran ran = RunCliProcess(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const std::vector<std::string> lines = Lines(ran.out);
        ASSERT_GE(lines.size(), 3u) << ran.out;
        const std::string& heading = lines[0];
        const std::size_t capacityEnd = heading.find("Capacity (ml)") + std::string("Capacity (ml)").size();
        // The heading line is as wide as the widest figure of every column but the last, Kind.
        EXPECT_LE(heading.find("k factor") - capacityEnd, 4u) << heading;
        const auto gs3 = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.starts_with("GS-3 "); });
        ASSERT_NE(gs3, lines.end()) << ran.out;
        EXPECT_EQ(gs3->find("catalogue"), std::string::npos) << *gs3;
        const std::size_t capacity = gs3->find(" [", capacityEnd - std::string("Capacity (ml)").size());
        ASSERT_NE(capacity, std::string::npos) << *gs3;
        EXPECT_NE(gs3->find("13689 ["), std::string::npos) << *gs3;
        const std::string mark = gs3->substr(capacity + 1, gs3->find(']', capacity) - capacity);
        EXPECT_NE(ran.out.find("\n" + mark + " GS-3, Capacity (ml): 3000 (tubes 6 x 500; catalogue 300)\n"),
                  std::string::npos)
            << ran.out;
    }
    const Ran show = RunCliProcess({"show", "GS-3"});
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Capacity (ml)     3000 (tubes 6 x 500; catalogue 300)"), std::string::npos)
        << show.out;
}

TEST(KFactorNote, NamesTheRotorWhereItAppliesAndOnlyThere)
{
    Ran f28 = RunCliProcess({"pellet", "F-28/50", "--svedberg", "100"});
    f28.out = Joined(f28.out);
    ASSERT_EQ(f28.status, 0) << f28.err;
    EXPECT_NE(f28.out.find("F-28/50: the published k factor, 33, differs from the 337 its radii give"),
              std::string::npos)
        << f28.out;
    const Ran sw41 = RunCliProcess({"pellet", "SW 41Ti", "--svedberg", "100"});
    ASSERT_EQ(sw41.status, 0) << sw41.err;
    EXPECT_NE(sw41.out.find("k factors hold for tubes filled to R min"), std::string::npos) << sw41.out;
    EXPECT_EQ(sw41.out.find("published"), std::string::npos) << sw41.out;
    Ran time = RunCliProcess({"time", "Type 50", "60", "SW 41Ti", "--from-rpm", "40000"});
    time.out = Joined(time.out);
    ASSERT_EQ(time.status, 0) << time.err;
    EXPECT_NE(time.out.find("Type 50: the published k factor, 65,"), std::string::npos) << time.out;
    EXPECT_EQ(time.out.find("SW 41Ti: the published"), std::string::npos) << time.out;
}

// Tables show k to three significant figures, so the k beside a time is the k it was worked with;
// JSON carries it exact (RP80-AT2's 13.5 once printed 14).
TEST(KFactorFigures, ThreeSignificantFiguresInTablesExactInJson)
{
    const Ran table = RunCliProcess({"pellet", "RP80-AT2 (outer)", "--svedberg", "10"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("k factor      13.5\n"), std::string::npos) << table.out;
    const Ran json =
        RunCliProcess({"time", "Type 70Ti", "120", "SW 41Ti", "--from-rpm", "60000", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out)["from"]["k_factor"],
              44.0 * (70000.0 / 60000) * (70000.0 / 60000));
}

// bash completion as bash runs it: the completion function over the words being typed, as bash
// hands them over (quotes and backslashes as typed), the last one unfinished.
std::vector<std::string> Complete(const std::string& line, const clitest::Scratch& scratch = NoStore())
{
    std::vector<std::string> args{"-c",
                                  "source /usr/share/bash-completion/bash_completion; source '" +
                                      std::string(ROTAGLEN_CLI_COMPLETION) +
                                      "'; COMP_WORDS=(\"$@\"); COMP_WORDS[0]='" ROTAGLEN_CLI "'; "
                                      "COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; "
                                      "_rotaglen_cli; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                  "complete"};
    // Split at blanks that are neither escaped nor quoted, keeping the words as typed.
    std::string word;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == 0 && c == ' ') {
            args.push_back(word);
            word.clear();
            continue;
        }
        word += c;
        if (c == '\\' && i + 1 < line.size())
            word += line[++i];
        else if (quote == 0 && (c == '"' || c == '\''))
            quote = c;
        else if (c == quote)
            quote = 0;
    }
    args.push_back(word);
    const Ran ran = clitest::RunIn(scratch, "/bin/bash", args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::vector<std::string> words = Lines(ran.out);
    std::erase(words, "");
    return words;
}

struct CompletionCase {
    const char* name;
    const char* line;
    std::vector<std::string> expected;
};

TEST(Completion, OffersSubcommandsOptionsChoicesAndRotorNames)
{
    const CompletionCase cases[] = {
        {"Subcommand", "rotaglen-cli co", {"compare", "convert"}},
        {"Option", "rotaglen-cli convert SS-34 --ra", {"--radius"}},
        {"KindChoice", "rotaglen-cli compare --kind sw", {"swinging-bucket"}},
        {"RadiusOfAPelletingRun", "rotaglen-cli pellet SS-34 --svedberg 10 --ra", {"--radius"}},
        {"FormatChoice", "rotaglen-cli show SS-34 --format ", {"csv", "json", "table"}},
        {"RadiusChoice", "rotaglen-cli convert SS-34 --radius ", {"av", "max", "min"}},
        {"RotorWithBlank", "rotaglen-cli show SW\\ 4", {"SW\\ 41Ti", "SW\\ 40Ti"}},
        {"RotorQuoted", "rotaglen-cli pellet \"SW 41", {"\"SW 41Ti\""}},
        // The program takes a rotor's name ignoring case and blanks; so does the completion.
        {"RotorIgnoringCaseAndBlanks", "rotaglen-cli pellet sw41", {"SW\\ 41Ti"}},
        {"RotorIgnoringCaseQuoted", "rotaglen-cli show \"type 70t", {"\"Type 70Ti\""}},
        {"RotorIgnoringBlanksTyped", "rotaglen-cli derate sw\\ 41", {"SW\\ 41Ti"}},
        {"SecondRotorOfTime", "rotaglen-cli time SS-34 10 SS-3", {"SS-34"}},
        {"MinutesAreNotRotors", "rotaglen-cli time SS-34 ", {}},
        {"NoRotorForANumber", "rotaglen-cli convert SS-34 --rcf ", {}},
        {"MakerChoice", "rotaglen-cli compare --maker ", {"beckman", "mine", "sorvall"}},
        {"RotorGroup", "rotaglen-cli rotor ", {"--help", "add", "edit", "export", "import", "remove"}},
        {"RotorAddOption", "rotaglen-cli rotor add Mine --r-m", {"--r-max", "--r-min"}},
        {"RotorExportFormat", "rotaglen-cli rotor export --format ", {"csv", "json", "table"}},
        {"NoNameForANewRotor", "rotaglen-cli rotor add ", {}},
        {"RotorToBalance", "rotaglen-cli balance sw41", {"SW\\ 41Ti"}},
        {"RotorOfAParticle", "rotaglen-cli particle \"type 70t", {"\"Type 70Ti\""}},
        {"MediumChoice", "rotaglen-cli particle SS-34 --medium ", {"water"}},
        {"ProtocolTarget", "rotaglen-cli protocol steps.csv --to SW\\ 4", {"SW\\ 41Ti", "SW\\ 40Ti"}},
    };
    for (const CompletionCase& c : cases) {
        std::vector<std::string> offered = Complete(c.line);
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << c.name;
    }
}

// Serials come from the register, offered where a serial is meant; a model where one is.
TEST(Completion, OffersTheRegistersSerials)
{
    const clitest::Scratch scratch;
    for (const char* serial : {"06U 1234", "06U 77"}) {
        const Ran added = clitest::RunIn(scratch, ROTAGLEN_CLI,
                                         {"register", "add", serial, "--rotor", "SW 41Ti", "--made", "2020-01-01"});
        ASSERT_EQ(added.status, 0) << added.err;
    }
    const CompletionCase cases[] = {
        {"RegisterGroup", "rotaglen-cli register ",
         {"--help", "add", "inspected", "list", "retire", "rules", "show"}},
        {"LogGroup", "rotaglen-cli log ", {"--help", "add", "correct", "export", "import", "list", "print"}},
        {"PrintASerial", "rotaglen-cli log print 06U\\ 7", {"06U\\ 77"}},
        {"ShowASerial", "rotaglen-cli register show 06u\\ 1", {"06U\\ 1234"}},
        {"LogASerial", "rotaglen-cli log add 06", {"06U\\ 1234", "06U\\ 77"}},
        {"PlanOnASerial", "rotaglen-cli convert --serial \"06U 7", {"\"06U 77\""}},
        {"TheModelOfASerial", "rotaglen-cli register add X1 --rotor sw41", {"SW\\ 41Ti"}},
        {"RulesForAModel", "rotaglen-cli register rules sw41", {"SW\\ 41Ti"}},
        {"NoSerialForANewOne", "rotaglen-cli register add ", {}},
        {"LogAddOption", "rotaglen-cli log add 06U1234 --min", {"--minutes"}},
        {"LogExportOption", "rotaglen-cli log export --ou", {"--output"}},
    };
    for (const CompletionCase& c : cases) {
        std::vector<std::string> offered = Complete(c.line, scratch);
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << c.name;
    }
}

// Rotor names come from the program itself, so the lab's own are offered wherever a rotor is, and
// only they where one of them is meant.
TEST(Completion, OffersTheLabsMyRotors)
{
    const clitest::Scratch scratch;
    for (const char* name : {"Lab JA-10", "Lab \"old\", 2"}) {
        const Ran added = clitest::RunIn(scratch, ROTAGLEN_CLI,
                                         {"rotor", "add", name, "--max-speed", "10000", "--r-max", "100"});
        ASSERT_EQ(added.status, 0) << added.err;
    }
    const CompletionCase cases[] = {
        {"ShowOwn", "rotaglen-cli show Lab", {"Lab\\ JA-10", "Lab\\ \\\"old\\\"\\,\\ 2"}},
        {"ReferenceOwn", "rotaglen-cli compare --reference \"Lab J", {"\"Lab JA-10\""}},
        {"CatalogueStill", "rotaglen-cli show SS-3", {"SS-34"}},
        {"RemoveOffersOnlyOwn", "rotaglen-cli rotor remove ", {"Lab\\ JA-10", "Lab\\ \\\"old\\\"\\,\\ 2"}},
        {"EditOffersOnlyOwn", "rotaglen-cli rotor edit Lab\\ J", {"Lab\\ JA-10"}},
        {"NotForRemoveOfCatalogue", "rotaglen-cli rotor remove SS", {}},
    };
    for (const CompletionCase& c : cases) {
        std::vector<std::string> offered = Complete(c.line, scratch);
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << c.name;
    }
}

// ---- the makers' words ----
// The completion and the manual are written by hand; each must offer exactly the makers the
// program knows, so that a maker added to the program is not left out of either.

std::vector<std::string> MakerWords()
{
    std::vector<std::string> words;
    for (const planner::Maker& maker : planner::kMakers)
        words.emplace_back(maker.word);
    return words;
}

TEST(MakerWords, CompletionOffersEveryMakersWordInListOrder)
{
    for (const char* line : {"rotaglen-cli compare --maker ", "rotaglen-cli rotors --maker "})
        EXPECT_EQ(Complete(line), MakerWords()) << line << "(cli/rotaglen-cli.bash-completion)";
}

TEST(MakerWords, MakerOptionsHelpListsEveryMakersWord)
{
    const std::string expected =
        "Only this maker's rotors: " + planner::MakersListed(&planner::Maker::word) + " (the lab's own)";
    for (const char* command : {"compare", "rotors"}) {
        const Ran help = RunCliProcess({command, "--help"});
        ASSERT_EQ(help.status, 0) << help.err;
        const std::vector<std::string> lines = Lines(help.out);
        const auto maker = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("  --maker M ");
        });
        ASSERT_NE(maker, lines.end()) << command << " --help has no --maker";
        EXPECT_TRUE(maker->ends_with(expected)) << command << ": " << *maker;
    }
}

// Blanks and line ends as one space, so that a sentence reads the same wherever its lines break.
std::string Flattened(const std::string& text)
{
    std::string flat;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!flat.empty() && flat.back() != ' '))
            flat += blank ? ' ' : c;
    }
    return flat;
}

// Every maker of the catalogue is named where the tool says what it plans over: its description,
// its manual and the README, with the catalogue's count of rotors; a maker added to the catalogue
// and left out of any of them fails here.
TEST(MakerWords, EveryCatalogueMakerIsNamedInTheDescriptionTheManualAndTheReadme)
{
    const Ran help = RunCliProcess({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string described = Flattened(help.out);
    const std::string manual = Flattened(clitest::ReadFile(ROTAGLEN_CLI_MANUAL));
    const std::string readme = Flattened(clitest::ReadFile(ROTAGLEN_README));
    std::size_t count = 0;
    for (const CatalogueMaker& maker : kCatalogueMakers) {
        const std::string name(maker.proseName);
        EXPECT_NE(described.find(name), std::string::npos) << name << " is not in --help:\n" << help.out;
        EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in the manual";
        // The README counts each maker's rotors: "Sorvall 86".
        EXPECT_NE(readme.find(name + " " + std::to_string(maker.rotors.size())), std::string::npos)
            << name << " and its " << maker.rotors.size() << " rotors are not in README.md";
        count += maker.rotors.size();
    }
    const std::string catalogue = "catalogue of " + planner::CatalogueRotorsNamed() + " rotors";
    EXPECT_NE(described.find(catalogue), std::string::npos) << help.out;
    EXPECT_NE(manual.find(catalogue), std::string::npos);
    EXPECT_NE(readme.find("catalogue of " + std::to_string(count) + " rotors"), std::string::npos);
}

// The manual's --maker paragraphs, one word to a .B or .BR line: "beckman", "sorvall", "mine".
TEST(MakerWords, ManualListsEveryMakersWordUnderEachMakerOption)
{
    const std::vector<std::string> lines = Lines(clitest::ReadFile(ROTAGLEN_CLI_MANUAL_SOURCE));
    int paragraphs = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".BI \\-\\-maker \" M\"")
            continue;
        ++paragraphs;
        std::vector<std::string> words;
        for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with(".TP"); ++j) {
            if (lines[j].starts_with(".B ") || lines[j].starts_with(".BR ")) {
                std::istringstream fields(lines[j]);
                std::string macro, word;
                fields >> macro >> word;
                words.push_back(word);
            }
        }
        EXPECT_EQ(words, MakerWords())
            << "the --maker paragraph at line " << i + 1 << " of cli/rotaglen-cli.1.in";
    }
    EXPECT_EQ(paragraphs, 2) << "rotors and compare each have a --maker paragraph";
}

// Each word the program offers gives that maker's rotors and only them: every catalogue row of a
// maker of the catalogue, and none yet for the lab's own.
TEST(MakerWords, EachMakersWordListsItsRotors)
{
    for (const planner::Maker& maker : planner::kMakers) {
        const Ran ran = RunCliProcess({"rotors", "--maker", std::string(maker.word), "--format", "csv"});
        ASSERT_EQ(ran.status, 0) << maker.word << ": " << ran.err;
        const auto records = clitest::ReadCsv(ran.out);
        ASSERT_TRUE(records && !records->empty()) << ran.out;
        const std::vector<std::string>& heading = records->front();
        const auto column = std::size_t(std::find(heading.begin(), heading.end(), "maker") - heading.begin());
        ASSERT_LT(column, heading.size());
        std::size_t expected = 0;
        for (const CatalogueMaker& catalogued : kCatalogueMakers) {
            if (catalogued.displayName == maker.displayName)
                expected = catalogued.rotors.size();
        }
        EXPECT_EQ(records->size() - 1, expected) << maker.word;
        for (std::size_t row = 1; row < records->size(); ++row)
            EXPECT_EQ((*records)[row][column], maker.displayName) << maker.word;
    }
}

} // namespace
} // namespace rotaglen::cli
