#include "planner/LoadPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "planner/PlannerText.h"

namespace rotaglen::planner {

namespace {

std::string PlacesListed(const std::vector<int>& places)
{
    std::string listed;
    for (const int place : places)
        listed += (listed.empty() ? "" : " ") + std::to_string(place);
    return listed;
}

// The load drawn where `tubes` do not balance in `places`: the count above, so that every tube the
// user has goes in, and below only where no count above balances.
std::optional<NearestLoad> NearestLoadOf(int places, int tubes, const NearestBalanced& nearest)
{
    const std::optional<int> count = nearest.above ? nearest.above : nearest.below;
    if (!count)
        return std::nullopt;
    const auto loaded = BalancedPositions(places, *count);
    if (!loaded)
        return std::nullopt;
    NearestLoad load;
    load.loaded = *loaded;
    load.tubes = std::min(tubes, *count);
    load.blanks = *count - load.tubes;
    // Blanks weigh what the tubes weigh, so any of the places could take them; the last ones do,
    // so that the tubes go in the first places, from place 1, as they are counted out.
    load.blankPlaces.assign(loaded->end() - load.blanks, loaded->end());
    load.words = "drawn: ";
    if (load.blanks > 0) {
        load.words += std::to_string(*count) + " with " + CountedText(load.blanks, "blank", "blanks") +
                      " of the same mass: load places " + PlacesListed(load.loaded) + ", " +
                      (load.blanks == 1 ? "the blank in place " : "the blanks in places ") +
                      PlacesListed(load.blankPlaces);
    } else {
        load.words += CountedText(*count, "tube", "tubes") + ", leaving " +
                      CountedText(tubes - *count, "tube", "tubes") + " out: load places " +
                      PlacesListed(load.loaded);
    }
    return load;
}

} // namespace

std::string LoadSentence(const LoadPicture& picture)
{
    std::string sentence = picture.words;
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = char(sentence[0] - 'a' + 'A');
    if (picture.nearestLoad)
        sentence += ". " + std::string(1, char(picture.nearestLoad->words[0] - 'a' + 'A')) +
                    picture.nearestLoad->words.substr(1);
    return sentence;
}

LoadPictureOrReason PictureLoad(const std::string& rotorName, int places, int tubes)
{
    if (places < 1 || places > kMostPlacesDrawn)
        return {std::nullopt,
                "a rotor has from 1 to " + std::to_string(kMostPlacesDrawn) + " places, not " + std::to_string(places),
                RefusalInput::Places};
    if (tubes < 0)
        return {std::nullopt, "a load is 0 tubes or more, not " + std::to_string(tubes), RefusalInput::Tubes};
    if (tubes > places)
        return {std::nullopt,
                std::to_string(tubes) + " tubes do not fit in the " + std::to_string(places) + " places of " +
                    rotorName,
                RefusalInput::Tubes};
    LoadPicture picture;
    picture.places = places;
    picture.tubes = tubes;
    for (int place = 1; place <= places; ++place) {
        const double angle = 2 * std::numbers::pi * (place - 1) / places;
        picture.positions.push_back({place, std::sin(angle), -std::cos(angle), false});
    }
    const auto loaded = BalancedPositions(places, tubes);
    if (!loaded) {
        picture.nearest = NearestBalancedCounts(places, tubes);
        picture.words = NoBalancedLoadWords(rotorName, places, tubes);
        picture.nearestLoad = NearestLoadOf(places, tubes, picture.nearest);
        return {picture, {}, RefusalInput::None};
    }
    picture.balanced = true;
    picture.loaded = *loaded;
    std::string listed;
    for (const int place : *loaded) {
        picture.positions[static_cast<std::size_t>(place - 1)].loaded = true;
        listed += (listed.empty() ? "" : " ") + std::to_string(place);
    }
    // No tubes: nothing off the axis, so nothing to balance.
    if (tubes == 0) {
        picture.words = "no tubes in the " + CountedText(places, "place", "places") + " of " + rotorName +
                        ": an empty rotor is balanced";
        return {picture, {}, RefusalInput::None};
    }
    picture.words = CountedText(tubes, "tube", "tubes") + " in the " +
                    CountedText(places, "place", "places") + " of " + rotorName + ", balanced: load places " +
                    listed + ", numbered clockwise from 1";
    return {picture, {}, RefusalInput::None};
}

} // namespace rotaglen::planner
