#pragma once

#include <string>

#include "calculator/DateLine.h"
#include "calculator/MainWindowFields.h"
#include "calculator/UserMessages.h"
#include "catalogue/Manufacturer.h"
#include "catalogue/RotorSpec.h"

namespace rotaglen {

// The main window's handlers, over its fields. Each reads the texts as they stand, decides and
// writes texts back; nothing is remembered between two handlers.
class MainWindowCommands {
public:
    MainWindowCommands(MainWindowFields& fields, MessageBox& messages, const Clock& clock,
                       const DateLocale& locale);

    // Fills every field before the window is first shown: the date line, then the Beckman
    // Instruments list with "Type 100Ti" in the rotor box but no list entry chosen.
    void Form_Load();

    // Calculate: converts the RCF typed into Text9 or the RPM typed into Text10 for the rotor
    // shown, and holds both to the rotor's limits.
    void Command4_Click();

    void Command2_Click(); // Beckman
    void Command3_Click(); // Sorvall
    void Command5_Click(); // Other (its button stays disabled)
    // A rotor chosen from the list: the rotor box's text is that entry's name.
    void Combo1_Click();

    void Command9_Click(); // reset
    void Text9_Click();    // a mouse click into the RCF input
    void Text10_Click();   // a mouse click into the RPM input

private:
    void showManufacturer(Manufacturer manufacturer);
    void showSpec(const RotorSpec& specs);
    void clearCalculator();
    // Shows the warning, then empties the fields it names: once the user has dismissed it, so
    // that the refused values stay in view while it is open.
    void refuse(const Message& message, std::initializer_list<Field> emptied);
    bool convert(const std::string& rcfTyped, const std::string& rpmTyped);
    std::string text(Field field) const { return fields_.text(field); }
    void clear(Field field) { fields_.setText(field, ""); }

    MainWindowFields& fields_;
    MessageBox& messages_;
    const Clock& clock_;
    const DateLocale& locale_;
};

} // namespace rotaglen
