#pragma once

// A rotor seen from above with its places and the ones to load, as the window and the run sheet
// draw it and as a screen reader reads it; the figures are the balanced load's.

#include <optional>
#include <string>
#include <vector>

#include "planner/BalancedLoad.h"

namespace rotaglen::planner {

struct LoadPlace {
    int number = 0; // from 1, clockwise
    // On a circle of radius 1 about the axis, y downwards as on a page: place 1 at the top.
    double x = 0, y = 0;
    bool loaded = false;
};

struct LoadPicture {
    int places = 0;
    int tubes = 0;
    bool balanced = false;
    std::vector<LoadPlace> positions; // every place, by number; none loaded where no load balances
    std::vector<int> loaded;          // the places to load, ascending
    NearestBalanced nearest;          // where no load of `tubes` balances
    // What the picture shows in words: the load, or the counts that balance instead.
    std::string words;
};

// The picture of `tubes` equal tubes in the `places` places of `rotorName`, or the reason there is
// none (no place, more tubes than places), in the words rotaglen-cli balance uses.
struct LoadPictureOrReason {
    std::optional<LoadPicture> picture;
    std::string reason;
};
LoadPictureOrReason PictureLoad(const std::string& rotorName, int places, int tubes);

// Where a balance may be drawn at all: places enough to tell apart on a page.
constexpr int kMostPlacesDrawn = 10000;

} // namespace rotaglen::planner
