#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rotaglen {

// The main window's fields, named after the controls that hold them. They are the calculator's
// whole working state: every command reads and writes these texts and keeps nothing else.
enum class Field : std::size_t {
    Label15, // date and time of start-up
    Label16, // manufacturer
    Combo1,  // the rotor box's edit text
    Label19, // max speed (rpm)
    Label20, // max RCF (g)
    Label21, // R max (mm)
    Label22, // R min (mm)
    Label23, // R av (mm)
    Label24, // No. tubes, vol (ml)
    Label25, // capacity (ml)
    Label26, // k factor
    Text9,   // RCF input
    Label17, // RPM result
    Text10,  // RPM input
    Label18, // RCF result
};
inline constexpr std::size_t kFieldCount = 15;

// Access to the fields, whether they live in real controls or in a plain record.
class MainWindowFields {
public:
    virtual ~MainWindowFields() = default;
    virtual std::string text(Field field) const = 0;
    virtual void setText(Field field, std::string_view text) = 0;
    // The rotor box's list. Neither call selects an entry or changes the edit text.
    virtual void clearRotorList() = 0;
    virtual void appendRotor(std::string_view name) = 0;
};

// The fields held as plain texts, for running the commands without any window.
class FieldRecord final : public MainWindowFields {
public:
    std::string text(Field field) const override { return texts_[index(field)]; }
    void setText(Field field, std::string_view text) override { texts_[index(field)] = text; }
    void clearRotorList() override { rotorList_.clear(); }
    void appendRotor(std::string_view name) override { rotorList_.emplace_back(name); }

    const std::vector<std::string>& rotorList() const { return rotorList_; }

    friend bool operator==(const FieldRecord& a, const FieldRecord& b)
    {
        return a.texts_ == b.texts_ && a.rotorList_ == b.rotorList_;
    }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    std::array<std::string, kFieldCount> texts_{};
    std::vector<std::string> rotorList_;
};

} // namespace rotaglen
