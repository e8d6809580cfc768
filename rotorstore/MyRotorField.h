#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace rotaglen::rotorstore {

// The figures of one of the lab's rotors, in the order the catalogue gives a rotor's texts, and its
// kind, which the catalogue's texts do not give.
enum class Field { Name, MaxSpeed, MaxRcf, RMax, RMin, RAv, Tubes, Capacity, KFactor, Kind };

// How many fields a rotor has, counted by a switch that names each one: a field added to Field
// stops this from compiling (an unhandled case under -Wswitch) until it is named here, and every
// table of the fields checked against this count then stops compiling until it has the field too.
inline constexpr std::size_t kFieldCount = [] {
    std::size_t count = 0;
    for (int number = 0;; ++number) {
        switch (static_cast<Field>(number)) {
        case Field::Name:
        case Field::MaxSpeed:
        case Field::MaxRcf:
        case Field::RMax:
        case Field::RMin:
        case Field::RAv:
        case Field::Tubes:
        case Field::Capacity:
        case Field::KFactor:
        case Field::Kind:
            ++count;
            continue;
        }
        return count;
    }
}();

// The column of the CSV export and the key the command-line tool's JSON uses: "rotor", "max_speed",
// "max_rcf", "r_max", "r_min", "r_av", "tubes", "capacity", "k_factor", "kind".
std::string_view FieldKey(Field field);

// As a reason names the field to the user: "max speed", "R max", "k factor".
std::string_view FieldLabel(Field field);

// The name and the figures, as the catalogue gives a rotor's texts.
inline constexpr Field kFields[] = {Field::Name, Field::MaxSpeed, Field::MaxRcf,   Field::RMax,   Field::RMin,
                                    Field::RAv,  Field::Tubes,    Field::Capacity, Field::KFactor};

// Every column of the CSV: the fields and the kind, last, so that a file written before rotors had
// a kind reads as it did.
inline constexpr Field kCsvFields[] = {Field::Name,    Field::MaxSpeed, Field::MaxRcf, Field::RMax,
                                       Field::RMin,    Field::RAv,      Field::Tubes,  Field::Capacity,
                                       Field::KFactor, Field::Kind};

// kCsvFields is every field once, in the order of Field, so that a table of the fields in the CSV's
// order can be checked against it by position.
inline constexpr bool kCsvFieldsAreEveryFieldInOrder = [] {
    if (std::size(kCsvFields) != kFieldCount)
        return false;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (kCsvFields[i] != static_cast<Field>(i))
            return false;
    return true;
}();
static_assert(kCsvFieldsAreEveryFieldInOrder, "kCsvFields must hold every field once, in the order of Field");

} // namespace rotaglen::rotorstore
