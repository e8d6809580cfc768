#pragma once

// Where to put n equal tubes in a rotor of m places so that it runs balanced: their positions'
// vectors from the axis must sum to zero. The places are numbered clockwise from 1.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rotaglen::planner {

// Whether any balanced load of `tubes` exists in `places`: exactly when both `tubes` and
// `places - tubes` are sums of prime factors of `places` (0 being the empty sum), as G. Sivek
// proved ("On vanishing sums of distinct roots of unity", Integers 10 (2010)) from T. Y. Lam and
// K. H. Leung's count of the roots of unity that can sum to zero (J. Algebra 224 (2000)). 2, 3, 4
// or 6 tubes of 6 balance; 1 or 5 do not.
bool BalanceExists(int places, int tubes);

// The places to load, ascending, or nothing where no balanced load exists.
std::optional<std::vector<int>> BalancedPositions(int places, int tubes);

// The counts nearest to `tubes` below and above it (from 1 to `places`) that do balance: fill up
// with blanks of the same mass to reach the one above, or leave tubes out for the one below.
struct NearestBalanced {
    std::optional<int> below, above;
};
NearestBalanced NearestBalancedCounts(int places, int tubes);

// Why `tubes` in the `places` of `rotorName` do not balance, with the nearest counts that do:
// "no balanced load of 5 tubes in the 6 places of SW 41Ti; nearest that balance: 4 tubes, or 6
// with 1 blank of the same mass". For a count that has no balanced load.
std::string NoBalancedLoadWords(const std::string& rotorName, int places, int tubes);

// The number of places a rotor's tubes text gives: "8 x 6.5" is 8 places, "6 place" 6; nothing
// for "microplate" or " - ".
std::optional<int> PlacesOf(std::string_view tubesVol);

} // namespace rotaglen::planner
