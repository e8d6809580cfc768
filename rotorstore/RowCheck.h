#pragma once

// A row of a rotor table, from whichever database holds it, made a rotor only where it passes every
// check an added rotor passes; else left out, with the one line that says why. The lab's SQLite file
// and the facility's PostgreSQL database both read their rows through this, so that a row written
// by hand is used, or left out with the same words, wherever it is kept.

#include <map>
#include <optional>
#include <span>
#include <string>

#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

// One value of a row as its database holds it: missing (NULL), a number, a text, or anything else
// (a blob; a figure column's text that reads as no number).
struct RowValue {
    enum class Kind { Null, Number, Text, Other };
    Kind kind = Kind::Null;
    double number = 0;
    std::string text;

    static RowValue Null() { return {}; }
    static RowValue Number(double value) { return {Kind::Number, value, {}}; }
    static RowValue Text(std::string value) { return {Kind::Text, 0, std::move(value)}; }
    static RowValue Other() { return {Kind::Other, 0, {}}; }
};

// "rotor 3 \"Lab C\" in the store is left out: <why>": how every store names a row it does not use.
LeftOutRow LeftOut(long long id, const std::string& name, const std::string& why);

// The row of this id, its values in the order of RotorColumns() (a column its table lacks is NULL),
// as a rotor that passes CheckRotor, or left out naming the first thing wrong with it.
struct CheckedRow {
    std::optional<MyRotor> rotor;
    std::optional<LeftOutRow> leftOut;
};
CheckedRow CheckRotorRow(long long id, std::span<const RowValue> values);

// A whole read, row after row in the order they were added: each row checked as CheckRotorRow
// checks it, and also left out when its name folds (FoldedRotorName) as an earlier row's does, or,
// where the table keeps folded names, when the one it keeps is not its name's (a look-up by name
// goes by the folded name, and would otherwise change another rotor than the one named).
class RotorRowsRead {
public:
    void add(long long id, std::span<const RowValue> values, const RowValue* foldedName);
    StoreRead& read() { return read_; }

private:
    StoreRead read_;
    std::map<std::string, long long> idOfName_; // folded name -> the first row of it
};

// What both stores answer when an added or edited rotor's name is already a rotor's.
Failure NameTaken(const MyRotor& rotor);

} // namespace rotaglen::rotorstore
