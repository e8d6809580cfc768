#include "plannerwindow/RotorSearch.h"

#include <string>

namespace rotaglen::plannerwindow {

using planner::Rotor;
using planner::RotorSet;

std::vector<const Rotor*> SearchRotors(const RotorSet& rotors, std::string_view maker, std::string_view typed)
{
    const std::string wanted = RotorSet::FoldedName(typed);
    if (wanted.empty())
        return rotors.ofMaker(maker);
    // The rotor whose whole name was typed comes first, so that Enter, which takes the first, takes
    // it: "sw28" is SW 28, though SW 28.1, which holds "sw28" too, stands before it in the list.
    std::vector<const Rotor*> found, partly;
    for (const Rotor& rotor : rotors.all()) {
        const std::string name = RotorSet::FoldedName(rotor.name);
        if (name == wanted)
            found.push_back(&rotor);
        else if (name.find(wanted) != std::string::npos)
            partly.push_back(&rotor);
    }
    found.insert(found.end(), partly.begin(), partly.end());
    return found;
}

} // namespace rotaglen::plannerwindow
