#pragma once

#include <string_view>

namespace rotaglen::rotorstore {

// The figures of one of the lab's rotors, in the order the catalogue gives a rotor's texts.
enum class Field { Name, MaxSpeed, MaxRcf, RMax, RMin, RAv, Tubes, Capacity, KFactor };

// The column of the CSV export and the key the command-line tool's JSON uses: "rotor", "max_speed",
// "max_rcf", "r_max", "r_min", "r_av", "tubes", "capacity", "k_factor".
std::string_view FieldKey(Field field);

// As a reason names the field to the user: "max speed", "R max", "k factor".
std::string_view FieldLabel(Field field);

inline constexpr Field kFields[] = {Field::Name, Field::MaxSpeed, Field::MaxRcf,   Field::RMax,   Field::RMin,
                                    Field::RAv,  Field::Tubes,    Field::Capacity, Field::KFactor};

} // namespace rotaglen::rotorstore
