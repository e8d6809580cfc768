#include "cli/RotorReport.h"

namespace rotaglen::cli {

std::vector<Column> RotorColumns()
{
    return {{"rotor", "Rotor"},
            {"maker", "Maker"},
            {"max_speed", "Max speed (rpm)", true},
            {"max_rcf", "Max RCF (x g)", true},
            {"r_max", "R max (mm)", true},
            {"r_min", "R min (mm)", true},
            {"r_av", "R av (mm)", true},
            {"tubes_vol", "Tubes x vol (ml)"},
            {"capacity", "Capacity (ml)", true},
            {"k_factor", "k factor", true},
            {"kind", "Kind"}};
}

std::vector<Cell> RotorCells(const planner::Rotor& rotor)
{
    const planner::RotorTexts& t = rotor.texts;
    std::vector<Cell> cells{Cell::Text(rotor.name), Cell::Text(rotor.maker)};
    for (const std::string* text :
         {&t.maxSpeed, &t.maxRcf, &t.rMax, &t.rMin, &t.rAv, &t.tubesVol, &t.capacity, &t.kFactor})
        cells.push_back(Cell::Text(*text));
    cells.push_back(Cell::Text(std::string(planner::RotorKindName(rotor.kind))));
    return cells;
}

} // namespace rotaglen::cli
