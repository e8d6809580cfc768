#pragma once

namespace rotaglen {

// The rotor groups, in the order of their buttons in the main window.
enum class Manufacturer {
    BeckmanInstruments,
    Sorvall,
    Other, // reserved for additional rotors; holds none yet
};

} // namespace rotaglen
