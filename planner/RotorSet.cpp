// The rotors the planner knows, built from the catalogue's rows and the lab's own, and the lookup
// of a rotor by the name a user types.

#include "planner/RotorSet.h"

#include <algorithm>
#include <numeric>

#include "basics/AsciiText.h"
#include "catalogue/RotorCatalogue.h"
#include "planner/CatalogueCorrections.h"
#include "planner/CatalogueKinds.h"
#include "planner/Makers.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

namespace {

// What the calculator window shows for the one average radius its makers do not give.
constexpr std::string_view kMissingText = "   - ";

constexpr std::size_t kClosestCount = 5;

// Rotor names are short; past this many characters a typed text is no nearer to one than to
// another, and comparing a pasted megabyte in full with every name would keep the user waiting.
constexpr std::size_t kComparedLength = 64;

Rotor fromCatalogue(const CatalogueEntry& entry, const CatalogueMaker& maker)
{
    const RotorSpec& specs = entry.specs;
    Rotor rotor;
    rotor.name = entry.name;
    rotor.maker = maker.displayName;
    RotorTexts& texts = rotor.texts;
    texts.maxSpeed = specs.MaxSpeed;
    texts.maxRcf = specs.MaxRcf;
    texts.rMax = specs.RMax;
    texts.rMin = specs.RMin;
    texts.rAv = specs.RAv.value_or(kMissingText);
    texts.tubesVol = specs.TubesVol;
    texts.capacity = specs.Capacity;
    texts.kFactor = specs.KFactor;
    // Every row gives the three figures the calculator reads; the others may be placeholders.
    rotor.maxSpeedRpm = CatalogueFigure(specs.MaxSpeed).value();
    rotor.maxRcfG = CatalogueFigure(specs.MaxRcf).value();
    rotor.rMaxMm = CatalogueFigure(specs.RMax).value();
    rotor.rMinMm = CatalogueFigure(specs.RMin);
    rotor.rAvMm = specs.RAv ? CatalogueFigure(*specs.RAv) : std::nullopt;
    rotor.kFactor = CatalogueFigure(specs.KFactor);
    rotor.capacityMl = CatalogueFigure(specs.Capacity);
    rotor.kind = CatalogueRotorKind(maker.id, entry.name);
    ApplyCatalogueCorrections(rotor);
    return rotor;
}

// Edit distance with swapped neighbours counted as one edit, since "sw14ti" for "SW 41Ti" is as
// common a slip as a wrong letter.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

} // namespace

bool MakerMatches(std::string_view displayName, std::string_view asked)
{
    const std::string_view firstWord = displayName.substr(0, displayName.find(' '));
    return basics::EqualIgnoringAsciiCase(displayName, asked) ||
           basics::EqualIgnoringAsciiCase(firstWord, asked);
}

bool IsKnownMaker(std::string_view asked)
{
    return std::ranges::any_of(kMakers,
                               [&](const Maker& maker) { return MakerMatches(maker.displayName, asked); });
}

std::string MakersListed(std::string_view Maker::*text)
{
    std::string listed;
    for (std::size_t i = 0; i < kMakers.size(); ++i) {
        if (i > 0)
            listed += i + 1 == kMakers.size() ? " or " : ", ";
        listed += kMakers[i].*text;
    }
    return listed;
}

std::string CatalogueRotorsNamed()
{
    std::size_t count = 0;
    std::string named;
    for (std::size_t i = 0; i < std::size(kCatalogueMakers); ++i) {
        count += kCatalogueMakers[i].rotors.size();
        if (i > 0)
            named += i + 1 == std::size(kCatalogueMakers) ? " and " : ", ";
        named += kCatalogueMakers[i].proseName;
    }
    return std::to_string(count) + " " + named;
}

RotorSet::RotorSet(std::vector<Rotor> rotors) : rotors_(std::move(rotors)) {}

RotorSet RotorSet::Catalogue() { return WithMyRotors({}); }

RotorSet RotorSet::WithMyRotors(std::vector<Rotor> myRotors)
{
    return WithMyRotors(myRotors.size(), [&](std::size_t i) { return std::move(myRotors[i]); });
}

RotorSet RotorSet::WithMyRotors(std::size_t count, const std::function<Rotor(std::size_t)>& own)
{
    std::vector<Rotor> rotors;
    std::size_t catalogued = 0;
    for (const CatalogueMaker& maker : kCatalogueMakers)
        catalogued += maker.rotors.size();
    rotors.reserve(catalogued + count);
    for (const CatalogueMaker& maker : kCatalogueMakers) {
        for (const CatalogueEntry& entry : maker.rotors)
            rotors.push_back(fromCatalogue(entry, maker));
    }
    for (std::size_t i = 0; i < count; ++i)
        rotors.push_back(own(i));
    return RotorSet(std::move(rotors));
}

std::vector<const Rotor*> RotorSet::ofMaker(std::string_view maker) const
{
    std::vector<const Rotor*> rotors;
    for (const Rotor& rotor : rotors_) {
        if (MakerMatches(rotor.maker, maker))
            rotors.push_back(&rotor);
    }
    return rotors;
}

std::string RotorSet::FoldedName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        if (c != ' ' && c != '\t')
            folded += basics::AsciiLower(c);
    }
    return folded;
}

RotorSet::Found RotorSet::find(std::string_view name) const
{
    Found found;
    // True when at least one rotor matched: one is the answer, several are for the user to tell
    // apart, and the planner never picks one of them.
    const auto settle = [&](auto matches) {
        std::vector<const Rotor*> hits;
        for (const Rotor& rotor : rotors_) {
            if (matches(rotor))
                hits.push_back(&rotor);
        }
        if (hits.size() == 1)
            found.rotor = hits.front();
        if (hits.size() > 1) {
            found.ambiguous = true;
            for (const Rotor* hit : hits)
                found.closest.push_back(hit->name);
        }
        return !hits.empty();
    };
    if (settle([&](const Rotor& rotor) { return rotor.name == name; }))
        return found;
    const std::string folded = FoldedName(name);
    if (settle([&](const Rotor& rotor) { return FoldedName(rotor.name) == folded; }))
        return found;

    // A name that holds what was typed comes first: users type the start of a long name
    // ("RTH-750" for "RTH-750/buckets"), which is many edits from it but plainly meant.
    struct Closeness {
        bool holdsTyped;
        std::size_t distance;
    };
    std::vector<Closeness> closeness(rotors_.size());
    for (std::size_t i = 0; i < rotors_.size(); ++i) {
        const std::string candidate = FoldedName(rotors_[i].name);
        closeness[i] = {candidate.find(folded) != std::string::npos,
                        editDistance(std::string_view(folded).substr(0, kComparedLength), candidate)};
    }
    std::vector<std::size_t> order(rotors_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (closeness[a].holdsTyped != closeness[b].holdsTyped)
            return closeness[a].holdsTyped;
        return closeness[a].distance < closeness[b].distance;
    });
    for (std::size_t i = 0; i < order.size() && i < kClosestCount; ++i)
        found.closest.push_back(rotors_[order[i]].name);
    return found;
}

std::string RotorSet::NotFoundReason(const Found& found, std::string_view quotedName)
{
    std::string names;
    for (const std::string& name : found.closest)
        names += (names.empty() ? "" : ", ") + name;
    if (found.ambiguous)
        return "rotor " + std::string(quotedName) + " could be " + names +
               ": give the name exactly as listed";
    if (names.empty())
        return "unknown rotor " + std::string(quotedName);
    return "unknown rotor " + std::string(quotedName) + "; closest: " + names;
}

} // namespace rotaglen::planner
