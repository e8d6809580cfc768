#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "planner/LoadAnswer.h"
#include "planner/LoadPicture.h"

namespace rotaglen::planner {
namespace {

struct Load {
    int places, tubes;
    bool balanced;
    std::vector<int> loaded;  // where the load is the only one there is, else empty
    const char* words;        // what a screen reader is told, in part
};

const Load kLoads[] = {
    {6, 3, true, {}, "3 tubes in the 6 places of R, balanced: load places "},
    {6, 6, true, {1, 2, 3, 4, 5, 6}, "load places 1 2 3 4 5 6, numbered clockwise from 1"},
    {2, 2, true, {1, 2}, "2 tubes in the 2 places of R"},
    {1, 1, false, {}, "no balanced load of 1 tube in the 1 place of R; a single place lies off the axis, so a "
                      "tube in it is never balanced: the rotor balances only empty"},
    {6, 0, true, {}, "no tubes in the 6 places of R: an empty rotor is balanced"},
    {1, 0, true, {}, "no tubes in the 1 place of R: an empty rotor is balanced"},
    {8, 2, true, {}, "balanced"},
    {12, 5, true, {}, "5 tubes in the 12 places of R"},
    {6, 5, false, {}, "no balanced load of 5 tubes in the 6 places of R; nearest that balance: 4 tubes, or 6 "
                      "with 1 blank of the same mass"},
    {6, 1, false, {}, "no balanced load of 1 tube in the 6 places of R; nearest that balance: 2 with 1 blank"},
    {7, 3, false, {}, "nearest that balance: 7 with 4 blanks of the same mass"},
    {12, 11, false, {}, "nearest that balance: 10 tubes, or 12 with 1 blank"},
    {60, 1, false, {}, "nearest that balance: 2 with 1 blank"},
};

class LoadPictureTest : public ::testing::TestWithParam<Load> {};

// The places lie on the circle, place 1 at the top and the numbers going clockwise (to the right
// at the top of a page, where y grows downwards); the places filled are the balanced load's, and
// their vectors sum to zero.
TEST_P(LoadPictureTest, PlacesTheLoadClockwiseFromTheTop)
{
    const Load& load = GetParam();
    const LoadPictureOrReason shown = PictureLoad("R", load.places, load.tubes);
    ASSERT_TRUE(shown.picture) << shown.reason;
    const LoadPicture& picture = *shown.picture;
    EXPECT_EQ(picture.balanced, load.balanced);
    EXPECT_NE(picture.words.find(load.words), std::string::npos) << picture.words;
    // Fatal on a mismatch, because the indexing below relies on this size.
    ASSERT_EQ(picture.positions.size(), std::size_t(load.places));
    EXPECT_NEAR(picture.positions[0].x, 0, 1e-12);
    EXPECT_NEAR(picture.positions[0].y, -1, 1e-12);
    // With 2 places, place 2 lies at the bottom, where x is about 0, and with 1 place there is no
    // second position.
    if (load.places > 2) {
        EXPECT_GT(picture.positions[1].x, 0) << "place 2 must be to the right of place 1";
    }
    double sumX = 0, sumY = 0;
    int filled = 0;
    for (std::size_t i = 0; i < picture.positions.size(); ++i) {
        const LoadPlace& place = picture.positions[i];
        EXPECT_EQ(place.number, int(i) + 1);
        EXPECT_NEAR(std::hypot(place.x, place.y), 1, 1e-12);
        // For place 4 of 12, i is 3 and the angle a quarter turn, so x is 1, the far right.
        const double angle = 2 * std::numbers::pi * double(i) / load.places;
        EXPECT_NEAR(place.x, std::sin(angle), 1e-12);
        if (place.loaded) {
            sumX += place.x;
            sumY += place.y;
            ++filled;
        }
    }
    const std::optional<std::vector<int>> expected = BalancedPositions(load.places, load.tubes);
    EXPECT_EQ(expected.has_value(), load.balanced);
    // Must return here: expected holds no value, and the checks below dereference it.
    if (!load.balanced) {
        EXPECT_EQ(filled, 0);
        EXPECT_TRUE(picture.loaded.empty());
        return;
    }
    EXPECT_EQ(filled, load.tubes);
    EXPECT_EQ(picture.loaded, *expected);
    // Several loads can balance equally well, such as 1 3 5 and 2 4 6 for 3 tubes in 6 places, so
    // the table fixes the places only where there is no choice.
    if (!load.loaded.empty()) {
        EXPECT_EQ(picture.loaded, load.loaded);
    }
    EXPECT_NEAR(sumX, 0, 1e-9);
    EXPECT_NEAR(sumY, 0, 1e-9);
    // Place numbers start at 1 and indexes at 0.
    for (const int place : picture.loaded)
        EXPECT_TRUE(picture.positions[std::size_t(place - 1)].loaded) << place;
}

// Gives names such as 3Of6; they must be unique, so a pair of places and tubes may appear only
// once in the table.
INSTANTIATE_TEST_SUITE_P(Loads, LoadPictureTest, ::testing::ValuesIn(kLoads), [](const auto& info) {
    return std::to_string(info.param.tubes) + "Of" + std::to_string(info.param.places);
});

struct Refused {
    int places, tubes;
    const char* reason;
};

TEST(LoadPictureRefusals, NoPictureWhereNoLoadCanBeSaid)
{
    const Refused cases[] = {
        {6, 7, "7 tubes do not fit in the 6 places of R"},
        {0, 1, "a rotor has from 1 to 10000 places, not 0"},
        {10001, 2, "not 10001"},
        {6, -2, "a load is 0 tubes or more, not -2"},
    };
    for (const Refused& c : cases) {
        const LoadPictureOrReason shown = PictureLoad("R", c.places, c.tubes);
        EXPECT_FALSE(shown.picture) << c.places << " " << c.tubes;
        EXPECT_NE(shown.reason.find(c.reason), std::string::npos) << shown.reason;
    }
}

// Where the tubes do not balance, the nearest load that does is drawn instead of an empty rotor:
// with blanks of the same mass, marked as blanks, so that every tube goes in; with tubes left out
// only where no count above balances.
struct Nearest {
    int places, tubes;
    int drawnTubes, blanks;
    std::vector<int> blankPlaces;
    const char* words; // the sentence beside the picture, in part
};

TEST(NearestLoad, IsDrawnWithItsBlanksWhereTheTubesDoNotBalance)
{
    const Nearest cases[] = {
        {6, 5, 5, 1, {6}, "Drawn: 6 with 1 blank of the same mass: load places 1 2 3 4 5 6, the blank in place 6"},
        {6, 1, 1, 1, {4}, "Drawn: 2 with 1 blank of the same mass: load places 1 4, the blank in place 4"},
        {7, 3, 3, 4, {4, 5, 6, 7}, "the blanks in places 4 5 6 7"},
        {12, 11, 11, 1, {12}, "the blank in place 12"},
    };
    for (const Nearest& c : cases) {
        SCOPED_TRACE(std::to_string(c.tubes) + " of " + std::to_string(c.places));
        const LoadPictureOrReason shown = PictureLoad("R", c.places, c.tubes);
        ASSERT_TRUE(shown.picture);
        const LoadPicture& picture = *shown.picture;
        EXPECT_FALSE(picture.balanced);
        ASSERT_TRUE(picture.nearestLoad);
        const NearestLoad& load = *picture.nearestLoad;
        EXPECT_EQ(load.tubes, c.drawnTubes);
        EXPECT_EQ(load.blanks, c.blanks);
        EXPECT_EQ(load.blankPlaces, c.blankPlaces);
        EXPECT_EQ(int(load.loaded.size()), c.drawnTubes + c.blanks);
        EXPECT_EQ(load.loaded, *BalancedPositions(c.places, c.drawnTubes + c.blanks));
        for (const int blank : load.blankPlaces)
            EXPECT_NE(std::find(load.loaded.begin(), load.loaded.end(), blank), load.loaded.end());
        // The load asked for is still said not to balance, first, as a sentence of its own.
        const std::string sentence = LoadSentence(picture);
        EXPECT_EQ(sentence.rfind("No balanced load of ", 0), 0u) << sentence;
        EXPECT_NE(sentence.find(c.words), std::string::npos) << sentence;
        // The figures that other front ends print are the refusal's, as they were.
        EXPECT_EQ(picture.words.rfind("no balanced load of ", 0), 0u);
        for (const LoadPlace& place : picture.positions)
            EXPECT_FALSE(place.loaded);
    }
}

TEST(NearestLoad, NoneWhereOnlyAnEmptyRotorBalances)
{
    const LoadPictureOrReason shown = PictureLoad("R", 1, 1);
    ASSERT_TRUE(shown.picture);
    EXPECT_FALSE(shown.picture->nearestLoad);
    EXPECT_EQ(LoadSentence(*shown.picture).rfind("No balanced load of 1 tube", 0), 0u);
}

TEST(NearestLoad, ABalancedLoadIsSaidAsItIs)
{
    const LoadPictureOrReason shown = PictureLoad("R", 6, 3);
    ASSERT_TRUE(shown.picture);
    EXPECT_FALSE(shown.picture->nearestLoad);
    EXPECT_EQ(LoadSentence(*shown.picture), shown.picture->words);
}

// The load as an answer's one row: where the tubes go in words a person loads by, and the same
// places a program reads, with the sentence the window and the sheet say beside the picture.
struct LoadRowCase {
    int places, tubes;
    const char* positions;
    const char* load;
};

TEST(LoadAnswer, OneRowOfThePlacesToLoad)
{
    const LoadRowCase cases[] = {
        {6, 4, "1 2 4 5", "XX.XX."},
        {6, 0, "", "......"},
        {12, 5, "1 2 5 8 9", "XX..X..XX..."},
        {6, 6, "1 2 3 4 5 6", "XXXXXX"},
    };
    for (const LoadRowCase& c : cases) {
        const Result<Answer> answer = BalancedLoadAnswer("SW 41Ti", c.places, c.tubes);
        ASSERT_TRUE(answer) << c.places << " " << c.tubes << ": " << answer.error().reason;
        ASSERT_EQ(answer->rows.size(), 1u);
        EXPECT_EQ(answer->cell(0, "rotor")->text, "SW 41Ti");
        EXPECT_EQ(answer->cell(0, "places")->text, std::to_string(c.places));
        EXPECT_EQ(answer->cell(0, "tubes")->text, std::to_string(c.tubes));
        EXPECT_EQ(answer->cell(0, "positions")->text, c.positions);
        EXPECT_EQ(answer->cell(0, "load")->text, c.load);
        EXPECT_EQ(answer->note("load"), LoadSentence(*PictureLoad("SW 41Ti", c.places, c.tubes).picture));
    }
    // A count that does not balance is refused in the picture's own words, naming the nearest.
    const Result<Answer> five = BalancedLoadAnswer("SW 41Ti", 6, 5);
    ASSERT_FALSE(five);
    EXPECT_EQ(five.error().reason, PictureLoad("SW 41Ti", 6, 5).picture->words);
    const Result<Answer> seven = BalancedLoadAnswer("SW 41Ti", 6, 7);
    ASSERT_FALSE(seven);
    EXPECT_EQ(seven.error().reason, "7 tubes do not fit in the 6 places of SW 41Ti");
}

} // namespace
} // namespace rotaglen::planner
