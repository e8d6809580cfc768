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
    std::vector<const Rotor*> found;
    for (const Rotor& rotor : rotors.all()) {
        if (RotorSet::FoldedName(rotor.name).find(wanted) != std::string::npos)
            found.push_back(&rotor);
    }
    return found;
}

} // namespace rotaglen::plannerwindow
