#pragma once

// Why an entry of the register or the log is refused: one line a safety officer reads as it is,
// and the input it is about, so that a front end marks the box it was typed in.

#include <string>

#include "basics/Result.h"

namespace rotaglen::rotorlog {

enum class LogInput {
    None,       // the entry as a whole
    Serial,     // the serial number
    Model,      // the rotor model it is a serial of
    Made,       // the date it was made
    Bought,     // the date it was bought
    Name,       // its name or place
    Rules,      // a life rule
    At,         // when a run was, or an inspection
    User,       // who ran it
    Rpm,        // its speed
    Minutes,    // its time at speed
    Density,    // the sample's density
    Temperature,
    Note,
    Run,        // the run a correction names
    Reason,     // why a run is corrected, or a rotor retired
};

struct LogRefusal {
    std::string reason;
    LogInput input = LogInput::None;
};

template <class T> using Checked = basics::Result<T, LogRefusal>;

} // namespace rotaglen::rotorlog
