#pragma once

#include <string_view>

namespace rotaglen {

enum class MessageIcon { Information, Warning };

// A modal message with a single OK button.
struct Message {
    std::string_view prompt;
    std::string_view title;
    MessageIcon icon;

    friend constexpr bool operator==(const Message&, const Message&) = default;
};

inline constexpr Message kEnterData{"Enter RCF or RPM.", "Enter data", MessageIcon::Information};
inline constexpr Message kRpmTooHigh{"RPM too high for this rotor!", "RPM", MessageIcon::Warning};
inline constexpr Message kRcfTooHigh{"RCF too high for this rotor!", "RCF", MessageIcon::Warning};
// No speed produces a negative force, so a negative RCF has no RPM to show.
inline constexpr Message kRcfNegative{"RCF cannot be negative!", "RCF", MessageIcon::Warning};

// Shows a message and returns once the user has dismissed it.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const Message& message) = 0;
};

} // namespace rotaglen
