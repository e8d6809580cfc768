#pragma once

#include <string>
#include <vector>

#include "calculator/DateLine.h"
#include "calculator/MainWindowCommands.h"
#include "calculator/MainWindowFields.h"
#include "calculator/UserMessages.h"

namespace rotaglen::testing {

// Records every message instead of opening a box, with the fields as they stood while it was
// open, so a test can tell what the user saw before the fields were emptied.
class RecordingMessageBox final : public MessageBox {
public:
    explicit RecordingMessageBox(const FieldRecord* fields = nullptr) : fields_(fields) {}
    void show(const Message& message) override
    {
        shown.push_back(message);
        if (fields_)
            fieldsWhileShown.push_back(*fields_);
    }

    std::vector<Message> shown;
    std::vector<FieldRecord> fieldsWhileShown;

private:
    const FieldRecord* fields_;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime when) : when_(when) {}
    LocalDateTime now() const override { return when_; }

private:
    LocalDateTime when_;
};

// The US English conventions: month/day/year and ":".
class UsDateLocale final : public DateLocale {
public:
    std::string shortDate(int year, int month, int day) const override
    {
        return std::to_string(month) + '/' + std::to_string(day) + '/' + std::to_string(year);
    }
    std::string timeSeparator() const override { return ":"; }
};

// The main window's logic on a plain record, started as the program starts it.
struct CoreWindow {
    FieldRecord fields;
    RecordingMessageBox messages{&fields};
    FixedClock clock{{2026, 3, 7, 9, 5}};
    UsDateLocale locale;
    MainWindowCommands commands{fields, messages, clock, locale};

    CoreWindow() { commands.Form_Load(); }

    std::string operator[](Field field) const { return fields.text(field); }

    // A choice from the rotor list: the box takes the entry's name, then the handler runs.
    void chooseRotor(std::string_view name)
    {
        fields.setText(Field::Combo1, name);
        commands.Combo1_Click();
    }

    // Types into the two input boxes and presses calculate.
    void calculate(std::string_view rcf, std::string_view rpm)
    {
        fields.setText(Field::Text9, rcf);
        fields.setText(Field::Text10, rpm);
        commands.Command4_Click();
    }
};

} // namespace rotaglen::testing
