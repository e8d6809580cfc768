#pragma once

// The boxes of each of the page's questions, said once here: the page builds its forms from this
// description when it starts, and sends each box's text under the box's name, which is the name
// the module reads it by. A name the page sends that its form does not have, or one the module
// reads that the form never sends, is a fault of the page or of the module; Answer refuses both.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rotaglen::web {

// What a box takes: a figure (whole, for counts), a text, a rotor's name (typed, with the rotor
// names that hold what is typed offered), one of a list or several of one.
enum class BoxKind { Number, Whole, Text, Rotor, Choice, Choices };

struct BoxChoice {
    std::string value;
    std::string label;
};

struct FormBox {
    std::string name;
    std::string label;
    BoxKind kind = BoxKind::Number;
    std::string unit;    // shown after the label: "Speed (rpm)"
    std::string hint;    // shown in the empty box
    bool required = false; // no answer until it is given (while the box is shown)
    std::string initial; // the text the box starts with
    std::vector<BoxChoice> choices;
    std::string accessKey; // the letter that goes to the box with Alt, where it has one
    // More choices after these, from the module's answer of that name ("makers").
    std::string choicesFrom;
    // Shown only while another box of the form holds a value: {"radius", "mm"}.
    std::string shownWithBox;
    std::string shownWithValue;
    // Hidden while the form's answer holds true under this key ("placesFromTubes").
    std::string hiddenByAnswer;
    // The hint is the chosen rotor's note of this key ("top_speed").
    std::string hintFromRotorNote;
    std::string note; // words under the box
    int rows = 0;     // the lines a box of several choices shows
    // One of the boxes of which the user types one and the answer fills the others, each from the
    // answer's column of the box's name (Convert's speed and RCF).
    bool either = false;
};

// What the page sends beside the boxes, each under its name here where the form has it.
struct FormSends {
    std::string chosenRotor; // the rotor chosen in the chooser
    std::string typedLast;   // which of the "either" boxes was typed in last
    std::string sortColumn;  // the column a table is sorted by
    std::string sortOrder;   // "ascending" or "descending"
    std::string firstRows;   // how many rows of a long table are written out
    std::string editing;     // the name of the record being edited
};

struct Form {
    std::string name; // as the page's container names it: data-form="convert"
    // The questions answered from this form's boxes.
    std::vector<std::string> questions;
    std::vector<FormBox> boxes;
    FormSends sends;
    // The box whose text names a record the form makes (My rotors' rotor name).
    std::string nameBox;
    // A table of rows of boxes beside the form's boxes (a protocol's steps), sent under its name
    // as a list of rows, each row's texts in its columns' order; its columns are named as the
    // columns of the file it is saved as.
    std::string tableName;
    std::vector<FormBox> tableColumns;

    // Whether the page sends a value of this name with this form: a box's, or one of `sends`.
    bool describes(std::string_view field) const;
};

// Every form of the page, in the page's order.
const std::vector<Form>& PageForms();

// The form a question is answered from; none for a question of no form (the chooser's search).
const Form* FormOf(std::string_view question);

// The description as the page reads it when it starts.
nlohmann::ordered_json FormsJson();

} // namespace rotaglen::web
