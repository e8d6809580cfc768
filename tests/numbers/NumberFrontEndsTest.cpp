// A number a user writes means the same wherever they write it: given to `rotaglen-cli rotor add`,
// in a CSV of rotors imported into the store, or typed into a box of the planner window. Each row
// runs through all three, so a front end that reads numbers its own way shows up as the one that
// disagrees.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "basics/CsvField.h"
#include "cli/RunCli.h"
#include "plannerwindow/NumberBox.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorStore.h"

namespace {

namespace fs = std::filesystem;
using namespace rotaglen;

struct NumberCase {
    const char* name;
    std::string text;
    std::optional<double> value; // the max speed read; none where every front end refuses it
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

const NumberCase kCases[] = {
    {"Whole", "30000", 30000},
    {"Decimal", "29999.5", 29999.5},
    {"Exponent", "3e4", 30000},
    {"CapitalExponentWithFraction", "2.5E4", 25000},
    {"TrailingPoint", "30000.", 30000},
    // A sign or blanks around the number take nothing from what it says.
    {"PlusSign", "+30000", 30000},
    {"BlanksAround", " 30000 ", 30000},
    {"LeadingBlank", " 30000", 30000},
    {"TabAndLineEnd", "\t30000\r\n", 30000},
    {"PlusAndBlanks", " +3e4 ", 30000},
    // "12,000" could be twelve thousand or twelve: refused everywhere, never guessed.
    {"ThousandsComma", "30,000", std::nullopt},
    {"ThousandsBlank", "30 000", std::nullopt},
    {"DecimalComma", "29999,5", std::nullopt},
    {"Unit", "30000rpm", std::nullopt},
    {"Words", "fast", std::nullopt},
    {"Empty", "", std::nullopt},
    {"OnlyBlanks", "   ", std::nullopt},
    {"TwoSigns", "+-30000", std::nullopt},
    {"Hexadecimal", "0x7530", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"NotANumber", "nan", std::nullopt},
    {"BeyondADouble", "1e999", std::nullopt},
    // A max speed must be above 0.
    {"Zero", "0", std::nullopt},
    {"Negative", "-30000", std::nullopt},
};

// A store of its own for each run of the command line, in a folder no other test process shares
// (ctest runs the rows side by side), removed after it.
class TempStore {
public:
    TempStore()
    {
        std::string pattern = (fs::temp_directory_path() / "rotaglen-numbers-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
        folder_ = pattern;
    }
    ~TempStore() { fs::remove_all(folder_); }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    fs::path file() const { return folder_ / "rotors.sqlite"; }

private:
    fs::path folder_;
};

// What `rotaglen-cli rotor add` keeps for the text, or nothing when it refuses it as bad usage.
std::optional<double> ThroughTheCommandLine(const std::string& text)
{
    TempStore store;
    const std::vector<std::string> args = {"rotor", "add", "Lab rotor", "--max-speed=" + text, "--r-max=100"};
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err, store.file());
    if (status != 0) {
        EXPECT_EQ(status, 2) << err.str();
        EXPECT_NE(err.str(), "");
        return std::nullopt;
    }
    const auto rotors = rotorstore::RotorStore(store.file()).rotors();
    EXPECT_TRUE(rotors.ok());
    if (!rotors.ok() || rotors->size() != 1) {
        ADD_FAILURE() << "the store holds no single rotor after an add that succeeded";
        return std::nullopt;
    }
    return rotors->front().maxSpeedRpm;
}

// What the CSV import reads from the text as a max_speed cell, quoted where a CSV must quote it.
std::optional<double> ThroughTheCsvImport(const std::string& text)
{
    const auto parsed =
        rotorstore::ParseRotorsCsv("rotor,max_speed,r_max\nLab rotor," + basics::CsvField(text) + ",100\n");
    if (!parsed) {
        EXPECT_EQ(parsed.error().field, rotorstore::Field::MaxSpeed) << parsed.error().reason;
        return std::nullopt;
    }
    EXPECT_EQ(parsed->size(), 1u);
    return parsed->empty() ? std::nullopt : std::optional<double>(parsed->front().rotor.maxSpeedRpm);
}

// What the planner window's number box holds once the text is in it: typed key by key where a
// person can type it, pasted where it holds a tab or a line end, which would move the focus.
std::optional<double> ThroughTheWindowsBox(const std::string& text)
{
    plannerwindow::NumberBox box("Max speed", nullptr);
    if (text.find_first_of("\t\r\n") == std::string::npos)
        QTest::keyClicks(&box, QString::fromStdString(text));
    else
        box.setText(QString::fromStdString(text));
    EXPECT_EQ(box.text().toStdString(), text);
    return box.read(plannerwindow::Bound::AboveZero).value;
}

class NumberFrontEnds : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFrontEnds, ReadTheTextAlike)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(ThroughTheCommandLine(c.text), c.value) << "rotaglen-cli rotor add --max-speed";
    EXPECT_EQ(ThroughTheCsvImport(c.text), c.value) << "the CSV import";
    EXPECT_EQ(ThroughTheWindowsBox(c.text), c.value) << "the planner window's box";
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberFrontEnds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
