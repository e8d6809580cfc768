#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calculator/NumberRules.h"
#include "catalogue/RotorCatalogue.h"

namespace rotaglen {
namespace {

std::vector<std::string> names(Manufacturer manufacturer)
{
    std::vector<std::string> result;
    for (const std::string_view name : RotorCatalogue::RotorNames(manufacturer))
        result.emplace_back(name);
    return result;
}

std::vector<CatalogueEntry> allEntries()
{
    std::vector<CatalogueEntry> entries;
    for (const auto manufacturer : {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall})
        for (const CatalogueEntry& entry : RotorCatalogue::Rotors(manufacturer))
            entries.push_back(entry);
    return entries;
}

TEST(RotorCatalogueGroups, NamesDefaultsAndCounts)
{
    EXPECT_EQ(RotorCatalogue::DisplayName(Manufacturer::BeckmanInstruments), "Beckman Instruments");
    EXPECT_EQ(RotorCatalogue::DisplayName(Manufacturer::Sorvall), "Sorvall Centrifuges");
    EXPECT_EQ(RotorCatalogue::DisplayName(Manufacturer::Other), "Additional rotors");

    EXPECT_EQ(names(Manufacturer::BeckmanInstruments).size(), 53u);
    EXPECT_EQ(names(Manufacturer::Sorvall).size(), 86u);
    EXPECT_TRUE(names(Manufacturer::Other).empty());

    EXPECT_EQ(RotorCatalogue::DefaultRotor(Manufacturer::BeckmanInstruments), "Type 100Ti");
    EXPECT_EQ(RotorCatalogue::DefaultRotor(Manufacturer::Sorvall), "T-890");
    EXPECT_EQ(RotorCatalogue::DefaultRotor(Manufacturer::Other), std::nullopt);
}

// The lists keep the makers' own order, which is neither alphabetical nor numeric.
TEST(RotorCatalogueGroups, ListOrderIsTheCataloguesOwn)
{
    const auto beckman = names(Manufacturer::BeckmanInstruments);
    EXPECT_EQ(beckman.front(), "Type 100Ti");
    EXPECT_EQ(beckman.back(), "A-95");
    EXPECT_EQ(std::vector(beckman.begin() + 33, beckman.begin() + 37),
              (std::vector<std::string>{"SW 30.1", "SW 30", "SW 28.1", "SW 28"}));

    const auto sorvall = names(Manufacturer::Sorvall);
    EXPECT_EQ(sorvall.front(), "T-890");
    EXPECT_EQ(std::vector(sorvall.begin() + 79, sorvall.end()),
              (std::vector<std::string>{"RTH-250/buckets", "RTH-750/buckets", "H-6000A/buckets", "HG-4L",
                                        "H-4000", "HBB-12", "HBB-6"}));
}

TEST(RotorCatalogueGroups, NamesAreUniqueIgnoringCaseAndUntrimmedNowhere)
{
    std::set<std::string> folded;
    for (const CatalogueEntry& entry : allEntries()) {
        const std::string name(entry.name);
        ASSERT_FALSE(name.empty());
        EXPECT_NE(name.front(), ' ') << name;
        EXPECT_NE(name.back(), ' ') << name;
        std::string lower = name;
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(folded.insert(lower).second) << "duplicate name " << name;
    }
    EXPECT_EQ(folded.size(), 139u);
}

// Every name of both lists finds its own row, whichever list it stands in.
TEST(FindRotor, FindsEveryRowByItsExactName)
{
    for (const CatalogueEntry& entry : allEntries()) {
        const auto found = RotorCatalogue::FindRotor(entry.name);
        ASSERT_TRUE(found.has_value()) << entry.name;
        EXPECT_EQ(*found, entry.specs) << entry.name;
    }
}

struct KnownRow {
    std::string_view name;
    RotorSpec specs;
};

// Rows whose texts the program must show exactly as the makers print them: kept zeros, texts
// without decimals, placeholders with their blanks, commas, the empty capacity, and near-twins.
const KnownRow kKnownRows[] = {
    {"Type 100Ti", {"100000", "799772", "71.6", "39.5", "55.5", "8 x 6.5", "52", "15"}},
    {"Type 80Ti", {"80000", "600499", "84.0", "41.0", "62.5", "8 x 13.5", "108", "28"}},
    {"Type 16", {"16000", "39175", "137.0", "35.0", "86", "6 x 250", "1500", "1350"}},
    {"Type 42.2Ti", {"42000", "222654", "113.0", "104.0", std::nullopt, "72 x 0.23", "16.5", "9"}},
    {"SW 30.1", {"30000", "123652", "123.0", "75.3", "99.2", "6 x 8", "48", "138"}},
    {"SW 30", {"30000", "123652", "123.0", "75.3", "99.2", "6 x 20", "120", "138"}},
    {"TLA-100", {"100000", "434513", "38.9", "30.0", "34.5", "20 x 0.2", "4", "7"}},
    {"TLA-100.1", {"100000", "434513", "38.9", "24.5", "31.8", "14 x 0.5", "7", "12"}},
    {"A-110", {"110000", "198681", "14.7", "9.5", "12.1", "6 x 0.180", "1.08", "9"}},
    {"A-95", {"95000", "177424", "17.6", "8.9", "13.3", "4 x 0.450", "1.8", "19"}},
    {"T-890", {"90000", "692149", "76.5", "34.2", "55.0", "8 x 12.5", "100", "25.1"}},
    {"T-865", {"65000", "429459", "91.0", "38.4", "64.7", "8 x 36.0", "288", "51.7"}},
    {"T-865.1", {"65000", "411053", "87.1", "46.2", "66.7", "8 x 12.5", "100", "38.0"}},
    {"RP80-AT2 (outer)", {"80000", "357440", "50.0", "35.5", "42.8", "30 x 0.5", "15", "13.5"}},
    {"RP80-AT2 (inner)", {"80000", "303824", "42.5", "28.0", "35.3", "30 x 0.5", "15", "16.5"}},
    {"SS-34", {"20500", "50228", "107.0", "32.7", "69.9", "8 x 50", "400", "714"}},
    {"SH-3000/buckets", {"4700", "4575", "185.4", "31.5", "108.5", "4 x 750", "3000", "8138"}},
    {"SH-3000/microplate", {"4700", "3706", "91.1", "   - ", "   - ", "microplate", "   - ", "8138"}},
    {"SV-80", {"19000", "40969", "101.6", "88.4", "95", "16 x 5", "80", "98"}},
    {"TZ-28", {"20000", "42580", "95.3", "36.2", "65.8", " - ", "1350", "612"}},
    {"TZ-28/GK", {"19000", "38428", "95.3", "36.2", "65.8", " - ", "1350", "678"}},
    {"SL-250T", {"14500", "27642", "117.7", "18.4", "68.1", "4 x 250", "1000", "2,233"}},
    {"ST-H50", {"11000", "19773", "146.3", "45.0", "95.7", "4 x 50", "200", "2,465"}},
    {"ST-H750/buckets", {"4300", "3829", "185.4", "81.5", "133.4", "4 x 750", "3000", "11,246"}},
    {"A/S-400", {"4380", "3009", "140.4", "77.6", "109", "8 x 50", "400", "   - "}},
    {"HBB-12", {"2900", "2462", "262.1", "   - ", "262.1", "6 place", "", "   - "}},
    {"HBB-6", {"5000", "7129", "255.3", "   - ", "255.3", "6 x 1400", "8400", "   - "}},
};

void PrintTo(const KnownRow& row, std::ostream* out) { *out << row.name; }

class KnownRows : public ::testing::TestWithParam<KnownRow> {};

TEST_P(KnownRows, ShowsTheMakersTextsExactly)
{
    const auto found = RotorCatalogue::FindRotor(GetParam().name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, GetParam().specs);
}

std::string caseName(const ::testing::TestParamInfo<KnownRow>& info)
{
    std::string name;
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, KnownRows, ::testing::ValuesIn(kKnownRows), caseName);

// Rotors that carry the same data under two names stay two entries.
TEST(FindRotor, TwinRowsStaySeparateEntries)
{
    const std::pair<std::string_view, std::string_view> twins[] = {
        {"RP100-AT3", "S100-AT3"},
        {"RP100-AT4", "S100-AT4"},
        {"RP80-AT2 (outer)", "S80-AT2 (outer)"},
        {"RP70-AT", "S70-AT"},
        {"RP80-AT2 (inner)", "S80-AT2 (inner)"},
        {"RP45-A", "S45-A"},
        {"RP120-VT", "S120-VT"},
        {"RP55-S", "S55-S"},
        {"SP/X", "A-500"},
        {"HG-4L", "H-4000"},
    };
    for (const auto& [first, second] : twins) {
        ASSERT_TRUE(RotorCatalogue::FindRotor(first)) << first;
        EXPECT_EQ(RotorCatalogue::FindRotor(first), RotorCatalogue::FindRotor(second)) << first;
    }
}

TEST(FindRotor, MatchesOnlyTheExactName)
{
    for (const std::string_view miss : {"type 100ti", "TYPE 100TI", "Type 100Ti ", " Type 100Ti", "",
                                        "Type 100", "Type 100Ti\n", "SS-34 ", "ss-34"}) {
        EXPECT_EQ(RotorCatalogue::FindRotor(miss), std::nullopt) << '"' << miss << '"';
    }
}

// The calculation reads three texts as numbers, so they must be plain decimals in every row.
TEST(RotorCatalogueTexts, LimitsAndRadiusArePlainDecimals)
{
    const std::regex whole("[1-9][0-9]*");
    const std::regex decimal("[0-9]+(\\.[0-9])?");
    for (const CatalogueEntry& entry : allEntries()) {
        const std::string name(entry.name);
        EXPECT_TRUE(std::regex_match(std::string(entry.specs.MaxSpeed), whole)) << name;
        EXPECT_TRUE(std::regex_match(std::string(entry.specs.MaxRcf), whole)) << name;
        EXPECT_TRUE(std::regex_match(std::string(entry.specs.RMax), decimal)) << name;
    }
}

// The makers derive the RCF limit from speed and radius. Three Sorvall rows carry limits of their
// own; any other row that broke the relation would be a slip in the data.
TEST(RotorCatalogueTexts, MaxRcfFollowsFromSpeedAndRadiusExceptForThree)
{
    std::set<std::string> outside;
    for (const CatalogueEntry& entry : allEntries()) {
        const double speedThousands = LenientValue(entry.specs.MaxSpeed) / 1000;
        const double rcf = (LenientValue(entry.specs.RMax) * 1.117) * (speedThousands * speedThousands);
        if (WholeNumberText(LenientValue(GeneralNumberText(rcf))) != entry.specs.MaxRcf)
            outside.emplace(entry.name);
    }
    EXPECT_EQ(outside, (std::set<std::string>{"F-20/MICRO", "GS-3", "SH-3000/microplate"}));
}

} // namespace
} // namespace rotaglen
