#pragma once

#include <array>
#include <string>
#include <string_view>

#include "catalogue/RotorCatalogue.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// A maker as the planner offers it: the name its lists show, and the one lower-case word the
// command line and its completion take for it.
struct Maker {
    std::string_view displayName;
    std::string_view word;
};

// The lab's own rotors are a maker like the catalogue's, under a word of their own: "my", the
// first word of their name, reads oddly on a command line ("--maker my").
inline constexpr std::string_view kMyRotorsWord = "mine";

// Every maker the planner knows, in list order: the catalogue's, then the lab's own rotors.
inline constexpr auto kMakers = [] {
    std::array<Maker, std::size(kCatalogueMakers) + 1> makers{};
    for (std::size_t i = 0; i < std::size(kCatalogueMakers); ++i)
        makers[i] = {kCatalogueMakers[i].displayName, kCatalogueMakers[i].word};
    makers.back() = {kMyRotorsMaker, kMyRotorsWord};
    return makers;
}();

// Whether the user's word for a maker names this one: its display name or the display name's
// first word ("beckman", "Sorvall"), ignoring case.
bool MakerMatches(std::string_view displayName, std::string_view asked);

// Whether the word names one of the makers as MakerMatches reads it, whether or not it has
// rotors in a set.
bool IsKnownMaker(std::string_view asked);

// One text of every maker in list order, as a sentence lists them: "beckman, sorvall or mine"
// for &Maker::word, "Beckman Instruments, Sorvall Centrifuges or My rotors" for the names.
std::string MakersListed(std::string_view Maker::*text);

// The catalogue's rotors counted, with its makers as a sentence names them: "139 Beckman
// Instruments and Sorvall". Said "the catalogue of ... rotors" in the command line's description
// and its manual, from the catalogue's own rows.
std::string CatalogueRotorsNamed();

} // namespace rotaglen::planner
