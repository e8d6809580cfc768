#pragma once

// What a check or a store operation gives back: a value, or one line saying what is wrong, for the
// command-line tool to print and the window to show.

#include <cstddef>
#include <optional>
#include <string>

#include "basics/Result.h"
#include "rotorlog/LogRefusal.h"
#include "rotorstore/MyRotorField.h"

namespace rotaglen::rotorstore {

enum class Problem {
    BadRotor,        // a figure or the name was refused; nothing was changed
    NoSuchRotor,     // edit or remove of a name that is not among the lab's rotors
    StoreUnreadable, // the file is not a rotor store this program can read; it is left untouched
    StoreUnwritable, // the store cannot be written now (permission, disk full), or is busy or failing
    NoSuchSerial,    // a serial that is not in the register
    Refused,         // an entry of the register or the log refused (a limit, a date); nothing was written
};

struct Failure {
    Problem problem = Problem::BadRotor;
    std::string reason;             // one line, complete: the row, the file or the figures in it
    std::optional<Field> field;     // the refused field, for Problem::BadRotor
    std::optional<std::size_t> row; // the CSV row (the header is row 1), for an import
    std::optional<rotorlog::LogInput> input = {}; // the box a register or log refusal is about
};

struct Done {};

template <class T> using Outcome = basics::Result<T, Failure>;

using Status = Outcome<Done>;

} // namespace rotaglen::rotorstore
