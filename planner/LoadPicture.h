#pragma once

// A rotor seen from above with its places and the ones to load, as the window and the run sheet
// draw it and as a screen reader reads it; the figures are the balanced load's.

#include <optional>
#include <string>
#include <vector>

#include "planner/BalancedLoad.h"
#include "planner/Result.h"

namespace rotaglen::planner {

struct LoadPlace {
    int number = 0; // from 1, clockwise
    // On a circle of radius 1 about the axis, y downwards as on a page: place 1 at the top.
    double x = 0, y = 0;
    bool loaded = false;
};

// Where `tubes` do not balance, the load nearest them that does, to draw instead of an empty rotor:
// the count above, the tubes with blanks of the same mass added, or where none is above, the count
// below, with tubes left out.
struct NearestLoad {
    int tubes = 0;                // the user's tubes that go in
    int blanks = 0;               // blanks of the same mass that go in with them
    std::vector<int> loaded;      // every place to load, tube or blank, ascending
    std::vector<int> blankPlaces; // of those, the ones that take a blank, ascending
    // "drawn: 6 with 1 blank of the same mass: load places 1 2 3 4 5 6, the blank in place 6"
    std::string words;
};

struct LoadPicture {
    int places = 0;
    int tubes = 0;
    bool balanced = false;
    std::vector<LoadPlace> positions; // every place, by number; none loaded where no load balances
    std::vector<int> loaded;          // the places to load, ascending
    NearestBalanced nearest;          // where no load of `tubes` balances
    std::optional<NearestLoad> nearestLoad; // the load drawn where no load of `tubes` balances
    // What the picture shows in words: the load, or the counts that balance instead.
    std::string words;
};

// The picture of `tubes` equal tubes in the `places` places of `rotorName`, or the reason there is
// none (no place, more tubes than places), in the words rotaglen-cli balance uses, and the count
// it is about: the places, or the tubes.
struct LoadPictureOrReason {
    std::optional<LoadPicture> picture;
    std::string reason;
    RefusalInput input = RefusalInput::None;
};
LoadPictureOrReason PictureLoad(const std::string& rotorName, int places, int tubes);

// The picture's words as a sentence of its own, as a window or a sheet shows them beside it: a
// capital first, and where the load drawn is the nearest that balances, what that load is.
std::string LoadSentence(const LoadPicture& picture);

// Where a balance may be drawn at all: places enough to tell apart on a page.
constexpr int kMostPlacesDrawn = 10000;

} // namespace rotaglen::planner
