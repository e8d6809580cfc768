#pragma once

// LoadPlannerRotors and LoadPlannerRotorsFor (RotorStore.h) over any store of My rotors that reads
// as RotorStore reads (read(), named(), readable()): the lab's SQLite file and the facility's
// PostgreSQL database give the planner the same set, and the catalogue alone where they cannot be
// read.

#include <algorithm>
#include <string_view>

#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::rotorstore {

template <class Store> PlannerRotors LoadPlannerRotorsOf(const Store& store)
{
    auto own = store.read();
    if (!own)
        return PlannerRotors{planner::RotorSet::Catalogue(), own.error(), {}};
    const std::vector<MyRotor>& rotors = own->rotors;
    return PlannerRotors{planner::RotorSet::WithMyRotors(
                             rotors.size(), [&](std::size_t i) { return ToPlannerRotor(rotors[i]); }),
                         std::nullopt, std::move(own.value().leftOut)};
}

template <class Store> PlannerRotors LoadPlannerRotorsOf(const Store& store, std::string_view name)
{
    planner::RotorSet catalogue = planner::RotorSet::Catalogue();
    if (catalogue.find(name).rotor != nullptr) {
        // No rotor of the lab's is named as a catalogue rotor, ignoring case and blanks: CheckRotor
        // refuses the name, and a read leaves out a row that holds it. The catalogue's is the answer.
        const Status readable = store.readable();
        return PlannerRotors{
            std::move(catalogue), readable ? std::nullopt : std::optional(readable.error()), {}};
    }
    auto own = store.named(name);
    if (!own)
        return PlannerRotors{std::move(catalogue), own.error(), {}};
    // The set's look-up finds a name exactly, else ignoring ASCII case and blanks only. Where the name
    // is plain ASCII, every rotor that fits it that way folds as it does, and the store holds one
    // rotor of each folded name; any other name is looked up among them all.
    const auto plainAscii = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (*own && ((*own)->name == name || (plainAscii(name) && planner::RotorSet::FoldedName((*own)->name) ==
                                                                  planner::RotorSet::FoldedName(name))))
        return PlannerRotors{planner::RotorSet::WithMyRotors({ToPlannerRotor(**own)}), std::nullopt, {}};
    return LoadPlannerRotorsOf(store);
}

} // namespace rotaglen::rotorstore
