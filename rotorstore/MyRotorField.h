#pragma once

#include <string_view>

namespace rotaglen::rotorstore {

// The figures of one of the lab's rotors, in the order the catalogue gives a rotor's texts, and its
// kind, which the catalogue's texts do not give.
enum class Field { Name, MaxSpeed, MaxRcf, RMax, RMin, RAv, Tubes, Capacity, KFactor, Kind };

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

} // namespace rotaglen::rotorstore
