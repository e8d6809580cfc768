/*
 * Builds the descriptions of the page's forms and turns them into JSON. Small helpers make a plain
 * box and wrap it to mark it needed, change its kind or tie it to another box; as each takes a box
 * by value and returns the changed one, they nest freely. One function a form puts the boxes
 * together, PageForms gathers the forms once, with the rotor log's after them, and FormOf,
 * FormsJson and the callers of describes all read that one list. So a box added to a form here is
 * at once both described to the page and accepted from it.
 */
#include "PageForms.h"

#include "RotorLogForms.h"

#include <algorithm>
#include <utility>

#include "rotorstore/MyRotorField.h"

namespace rotaglen::web {

namespace {

using nlohmann::ordered_json;
using rotorstore::Field;
using rotorstore::FieldKey;

// The radii a speed in x g is read at, and Convert's, which takes a radius in mm as well.
const std::vector<BoxChoice> kRadii = {{"max", "R max"}, {"av", "R av"}, {"min", "R min"}};
std::vector<BoxChoice> RadiiAndMm()
{
    // A copy is extended, so that the other forms sharing kRadii are not offered a radius in mm.
    std::vector<BoxChoice> choices = kRadii;
    choices.push_back({"mm", "Radius in mm"});
    return choices;
}
// The first text is the box's value and the second its label. The forms share these lists, so a
// change here reaches each form that asks for a speed's unit.
const std::vector<BoxChoice> kSpeedUnits = {{"rpm", "rpm"}, {"rcf", "x g at the radius"}};
const std::vector<BoxChoice> kMedia = {{"water", "Water"}, {"given", "Another medium"}};

// The plain box the other helpers start from: its kind stays Number and it may be left empty until
// Needed or Of says otherwise. Unit comes before hint, so a box with a hint but no unit passes ""
// between them.
FormBox Figure(std::string name, std::string label, std::string unit = {}, std::string hint = {})
{
    FormBox box;
    box.name = std::move(name);
    box.label = std::move(label);
    box.unit = std::move(unit);
    box.hint = std::move(hint);
    return box;
}
FormBox Needed(FormBox box)
{
    box.required = true;
    return box;
}
FormBox Of(BoxKind kind, FormBox box)
{
    box.kind = kind;
    return box;
}
FormBox Choice(std::string name, std::string label, std::vector<BoxChoice> choices)
{
    FormBox box = Figure(std::move(name), std::move(label));
    box.kind = BoxKind::Choice;
    box.choices = std::move(choices);
    return box;
}
// The first two arguments name the controlling box and its value, not its label: the box for a
// radius in mm waits for "mm", not "Radius in mm". Both have to match the other box of the same
// form letter for letter, as nothing here checks them.
FormBox ShownWith(std::string box, std::string value, FormBox shown)
{
    shown.shownWithBox = std::move(box);
    shown.shownWithValue = std::move(value);
    return shown;
}
// A speed whose hint is the chosen rotor's top speed.
FormBox TopSpeedHinted(FormBox box)
{
    box.hintFromRotorNote = "top_speed";
    return box;
}
// Unlike a hint, which only shows in an empty box, this text is in the box from the start, so a
// needed box given one is already answered.
FormBox Starting(std::string text, FormBox box)
{
    box.initial = std::move(text);
    return box;
}

// The fixed-angle tube of the rotor's manual, whose time across it is given beside the k time.
std::vector<FormBox> TubeBoxes()
{
    return {Figure("tubeDiameter", "Tube diameter", "mm", "fixed-angle rotors, from the manual"),
            Figure("angle", "Tube angle", "\u00b0", "to the axis, from the manual")};
}

// The medium a particle sediments through: water at a temperature, or one given by its figures.
std::vector<FormBox> MediumBoxes()
{
    // Both alternatives are in the form at once and the value of "medium" chooses between them:
    // "water" shows the temperature, "given" the density and viscosity. Each is needed only while
    // shown, so the hidden set does not hold up the answer.
    return {Choice("medium", "Medium", kMedia),
            ShownWith("medium", "water", Needed(Starting("4", Figure("temperature", "Water at", "\u00b0C")))),
            ShownWith("medium", "given", Needed(Figure("mediumDensity", "Medium density", "g/ml"))),
            ShownWith("medium", "given", Needed(Figure("viscosity", "Viscosity", "mPa s")))};
}

Form Named(std::string name, std::vector<std::string> questions)
{
    Form form;
    form.name = std::move(name);
    form.questions = std::move(questions);
    return form;
}

// The parts keep their order and so do the boxes in each: Particle's parts of 2, 4, 4 and 2 boxes
// make 12. The parts are the function's own, so their boxes can be moved out.
std::vector<FormBox> Joined(std::vector<std::vector<FormBox>> parts)
{
    std::vector<FormBox> boxes;
    for (std::vector<FormBox>& part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(boxes));
    return boxes;
}

Form Convert()
{
    FormBox rpm = Figure("rpm", "Speed", "rpm");
    FormBox rcf = Figure("rcf", "RCF", "x g");
    // Set before the boxes are put in the list below, which copies them; a change to rpm or rcf
    // after that would not reach the form.
    rpm.either = rcf.either = true;
    Form form = Named("convert", {"convert"});
    form.boxes = {rpm,
                  rcf,
                  Choice("radius", "Radius", RadiiAndMm()),
                  ShownWith("radius", "mm", Needed(Figure("radiusMm", "Radius", "mm"))),
                  Figure("adapter", "Adapter", "mm", "0")};
    form.sends.chosenRotor = "rotor";
    // With two boxes that can fill each other, the texts alone do not tell which was typed, so the
    // page also sends that under "from".
    form.sends.typedLast = "from";
    return form;
}

// The protocol's rotor is a box of the form, while the rotor changed to is the one in the chooser,
// sent as "to". The protocol's speed has to be given; the new one may stay empty and shows the
// chosen rotor's top speed as its hint. Each speed has its own unit, but one radius box serves the
// form.
Form ChangeRotor()
{
    Form form = Named("time", {"time"});
    form.boxes = {Needed(Of(BoxKind::Rotor, Figure("from", "Protocol's rotor"))),
                  Needed(Figure("minutes", "Minutes")),
                  Needed(Figure("fromSpeed", "Protocol's speed")),
                  Choice("fromUnit", "Protocol's speed in", kSpeedUnits),
                  TopSpeedHinted(Figure("toSpeed", "Your speed")),
                  Choice("toUnit", "Your speed in", kSpeedUnits),
                  Choice("radius", "Radius", kRadii)};
    form.sends.chosenRotor = "to";
    return form;
}

Form Pellet()
{
    Form form = Named("pellet", {"pellet"});
    form.boxes = Joined({{Needed(Figure("svedberg", "Svedberg", "S")),
                          TopSpeedHinted(Figure("speed", "Speed")),
                          Choice("unit", "Speed in", kSpeedUnits),
                          Choice("radius", "Radius", kRadii)},
                         TubeBoxes()});
    form.sends.chosenRotor = "rotor";
    return form;
}

Form Particle()
{
    Form form = Named("particle", {"particle"});
    form.boxes = Joined({{Needed(Figure("diameter", "Diameter", "nm")),
                          Needed(Figure("particleDensity", "Particle density", "g/ml"))},
                         MediumBoxes(),
                         {TopSpeedHinted(Figure("speed", "Speed")),
                          Choice("unit", "Speed in", kSpeedUnits),
                          Choice("radius", "Radius", kRadii),
                          Figure("minutes", "Run length", "min", "for the fraction pelleted")},
                         TubeBoxes()});
    form.sends.chosenRotor = "rotor";
    return form;
}

Form Dense()
{
    Form form = Named("derate", {"derate"});
    // With no salt chosen, only the density has to be given. Choosing "cscl" shows three boxes
    // more, of which beta and the saturation density are then needed and the meniscus may stay
    // empty.
    form.boxes = {
        Needed(Figure("density", "Density", "g/ml")),
        Figure("ratedDensity", "Rated for", "g/ml", "1.2"),
        Choice("salt", "Salt that can precipitate", {{"", "None: density only"}, {"cscl", "CsCl"}}),
        ShownWith("salt", "cscl", Needed(Figure("beta", "Beta (from the manual)", "", "cgs: 1.19 x 10^9 is 1.19e9"))),
        ShownWith("salt", "cscl",
                  Needed(Figure("saturationDensity", "Saturation density", "g/ml",
                                "at the run's temperature, from the manual"))),
        ShownWith("salt", "cscl", Figure("meniscus", "Meniscus", "mm from the axis", "full tube (R min)"))};
    form.sends.chosenRotor = "rotor";
    return form;
}

Form Protocol()
{
    Form form = Named("protocol", {"protocol"});
    // The 4 here is a hint in a box that may stay empty, whereas in MediumBoxes it is the starting
    // text of a needed one.
    form.boxes = {Figure("particleDensity", "Particle density", "g/ml", "for the cut-off"),
                  Figure("temperature", "Water at", "\u00b0C", "4"),
                  // Each choice short enough to be read whole in a phone's row of 20 rem.
                  Choice("topSpeed", "Steps' speeds",
                         {{"", "Each at the RCF it had"}, {"yes", "Steps in rpm: this rotor's top speed"}})};
    form.sends.chosenRotor = "rotor";
    form.tableName = "steps";
    // A row is sent as texts in this order, without names, so moving or inserting a column changes
    // what each place in a row means to its reader.
    form.tableColumns = {Of(BoxKind::Rotor, Figure("rotor", "Rotor")),
                         Figure("rpm", "Speed", "rpm"),
                         Figure("rcf", "RCF", "x g"),
                         Of(BoxKind::Text, Figure("radius", "Radius", "", "max")),
                         Figure("minutes", "Minutes"),
                         Of(BoxKind::Text, Figure("label", "Label"))};
    return form;
}

// Three questions share these boxes: the table, what was left out of it and its CSV. The only
// boxes marked as needed are the medium's, and the temperature shown for water starts at 4.
Form Compare()
{
    FormBox maker = Choice("maker", "Maker", {{"", "Every maker"}});
    // The list holds just the entry with the empty value; the makers themselves come after it from
    // the module's answer, so none is written here.
    maker.choicesFrom = "makers";
    FormBox kinds = Choice("kind", "Kind",
                           {{"fixed-angle", "fixed-angle"},
                            {"swinging-bucket", "swinging-bucket"},
                            {"vertical", "vertical"},
                            {"near-vertical", "near-vertical"},
                            {"unknown", "unknown"}});
    // Choice has made it a box for one value; this makes it take several. It has no entry for
    // every kind, as choosing none means that, and its 5 rows show all five kinds without
    // scrolling.
    kinds.kind = BoxKind::Choices;
    kinds.rows = 5;
    kinds.note = "None chosen: every kind. Ctrl or \u2318 chooses more than one.";
    Form form = Named("compare", {"compare", "compare.leftOut", "compare.csv"});
    form.boxes = Joined({{Figure("rcf", "RCF", "x g"),
                          Choice("radius", "Radius", kRadii),
                          maker,
                          kinds,
                          Figure("minCapacity", "Min capacity", "ml"),
                          Figure("density", "Density", "g/ml"),
                          Figure("svedberg", "Svedberg", "S"),
                          Figure("diameter", "Particle diameter", "nm", "or a particle"),
                          Figure("particleDensity", "Particle density", "g/ml")},
                         MediumBoxes(),
                         {Of(BoxKind::Rotor, Figure("reference", "Reference rotor", "", "none")),
                          Figure("minutes", "Reference minutes"),
                          Figure("rpm", "Reference speed", "rpm"),
                          Figure("within", "Finish within", "min", "any time"),
                          Of(BoxKind::Whole, Figure("top", "Only the first rows", "", "all"))}});
    form.sends.sortColumn = "sort";
    form.sends.sortOrder = "order";
    // Not the same as the "top" box: "shown" is how many rows the page writes out, while "top" is
    // a limit the user types.
    form.sends.firstRows = "shown";
    return form;
}

Form Balance()
{
    Form form = Named("balance", {"balance", "sheet.places"});
    FormBox places = Needed(Of(BoxKind::Whole, Figure("places", "Places in the rotor")));
    // The places are needed only while the box is shown, so once the answer holds true under this
    // key, an empty box no longer stands in the way.
    places.hiddenByAnswer = "placesFromTubes";
    form.boxes = {Needed(Of(BoxKind::Whole, Figure("tubes", "Tubes to load"))), places};
    form.sends.chosenRotor = "rotor";
    return form;
}

// A box of the lab's own rotor's form, named as its CSV export and the command line's JSON name the
// field. Each field is named in the switch, so a field added to a rotor stops this from compiling
// until the page asks for it.
FormBox OwnRotorBox(Field field)
{
    const std::string key(FieldKey(field));
    switch (field) {
    case Field::Name:
        return Needed(Of(BoxKind::Text, Figure(key, "Name")));
    case Field::MaxSpeed:
        return Needed(Figure(key, "Max speed", "rpm"));
    case Field::MaxRcf:
        return Figure(key, "Max RCF", "x g");
    case Field::RMax:
        return Needed(Figure(key, "R max", "mm"));
    case Field::RMin:
        return Figure(key, "R min", "mm");
    case Field::RAv:
        return Figure(key, "R av", "mm");
    case Field::Tubes:
        return Of(BoxKind::Text, Figure(key, "Tubes x vol", "ml"));
    case Field::Capacity:
        return Figure(key, "Capacity", "ml");
    case Field::KFactor:
        return Figure(key, "k factor");
    case Field::Kind:
        // An unknown kind has the empty value here, whereas the kind box in Compare uses the text
        // "unknown" for it; the two are not interchangeable.
        return Choice(key, "Kind",
                      {{"", "unknown"},
                       {"fixed-angle", "fixed-angle"},
                       {"swinging-bucket", "swinging-bucket"},
                       {"vertical", "vertical"},
                       {"near-vertical", "near-vertical"}});
    }
    // Reached only by a value that none of the cases names; the box then has its key as its label.
    return Figure(key, key);
}

// The lab's own rotor: a box for every field, in the order of its CSV export.
Form MyRotor()
{
    Form form = Named("own", {"own.check"});
    for (const Field field : rotorstore::kCsvFields)
        form.boxes.push_back(OwnRotorBox(field));
    form.sends.editing = "editing";
    // The same key OwnRotorBox gives the name's box, so the two agree even if the key changes.
    form.nameBox = FieldKey(Field::Name);
    return form;
}

// These words are part of the description the page reads, so a new kind needs a word here that the
// page knows; without its own case it would be written as "text".
std::string_view KindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Number:
        return "number";
    case BoxKind::Whole:
        return "whole";
    case BoxKind::Text:
        return "text";
    case BoxKind::Rotor:
        return "rotor";
    case BoxKind::Choice:
        return "choice";
    case BoxKind::Choices:
        return "choices";
    }
    return "text";
}

// A key written only where the box has it, so that the description holds what each box has.
void Optional(ordered_json& json, const char* key, const std::string& value)
{
    if (!value.empty())
        json[key] = value;
}

ordered_json BoxJson(const FormBox& box)
{
    // A braced list of pairs that each begin with a string becomes a JSON object, and ordered_json
    // keeps the keys in the order they are added.
    ordered_json json = {{"name", box.name}, {"label", box.label}, {"kind", KindName(box.kind)}};
    Optional(json, "unit", box.unit);
    Optional(json, "hint", box.hint);
    // Written even when false, unlike the optional keys around it.
    json["required"] = box.required;
    Optional(json, "initial", box.initial);
    Optional(json, "accessKey", box.accessKey);
    if (!box.choices.empty()) {
        ordered_json choices = ordered_json::array();
        // Values go in even when empty, as "" is a real choice, such as "Every maker"; passing
        // them through Optional would lose it.
        for (const BoxChoice& choice : box.choices)
            choices.push_back({{"value", choice.value}, {"label", choice.label}});
        json["choices"] = choices;
    }
    Optional(json, "choicesFrom", box.choicesFrom);
    // The box's name alone decides whether the key is written, so a box can also be tied to
    // another's empty value.
    if (!box.shownWithBox.empty())
        json["shownWith"] = {{"box", box.shownWithBox}, {"value", box.shownWithValue}};
    Optional(json, "hiddenByAnswer", box.hiddenByAnswer);
    Optional(json, "hintFromRotorNote", box.hintFromRotorNote);
    Optional(json, "note", box.note);
    if (box.rows > 0)
        json["rows"] = box.rows;
    if (box.either)
        json["either"] = true;
    return json;
}

} // namespace

bool Form::describes(std::string_view field) const
{
    // LogAnswer asks this for each field it is sent and answers with a problem for any the form
    // does not have. Only box names and the names in sends count; a table's name and its columns
    // do not.
    if (std::ranges::any_of(boxes, [&](const FormBox& box) { return box.name == field; }))
        return true;
    for (const std::string* sent : {&sends.chosenRotor, &sends.typedLast, &sends.sortColumn, &sends.sortOrder,
                                    &sends.firstRows, &sends.editing}) {
        // Most forms leave some of these unset; without the check for empty, a field with an empty
        // name would match one of them.
        if (!sent->empty() && *sent == field)
            return true;
    }
    return false;
}

const std::vector<Form>& PageForms()
{
    // Built on the first call and not changed afterwards, so references to it and the pointers
    // from FormOf stay good until the program ends. It reads this file's lists of choices, so it
    // must not first be called while another file's globals are being set up, when those lists may
    // not exist yet.
    static const std::vector<Form> forms = [] {
        std::vector<Form> all = {Convert(), Balance(),  ChangeRotor(), Pellet(), Particle(),
                                 Dense(),   Protocol(), Compare(),     MyRotor()};
        for (Form& form : RotorLogForms())
            all.push_back(std::move(form));
        return all;
    }();
    return forms;
}

const Form* FormOf(std::string_view question)
{
    // The first form listing the question wins, so a question belongs in one form only:
    // "compare.csv" leads to the compare form, "sheet.places" to balance. Callers have to check
    // for null, as LogAnswer does.
    for (const Form& form : PageForms()) {
        if (std::ranges::find(form.questions, question) != form.questions.end())
            return &form;
    }
    return nullptr;
}

ordered_json FormsJson()
{
    ordered_json forms = ordered_json::array();
    for (const Form& form : PageForms()) {
        ordered_json boxes = ordered_json::array();
        for (const FormBox& box : form.boxes)
            boxes.push_back(BoxJson(box));
        // Started as an object so that a form with nothing to send beside its boxes gives {} and
        // not null. Convert's is {"chosenRotor": "rotor", "typedLast": "from"}.
        ordered_json sends = ordered_json::object();
        Optional(sends, "chosenRotor", form.sends.chosenRotor);
        Optional(sends, "typedLast", form.sends.typedLast);
        Optional(sends, "sortColumn", form.sends.sortColumn);
        Optional(sends, "sortOrder", form.sends.sortOrder);
        Optional(sends, "firstRows", form.sends.firstRows);
        Optional(sends, "editing", form.sends.editing);
        ordered_json json = {{"name", form.name}, {"questions", form.questions}, {"boxes", boxes}, {"sends", sends}};
        Optional(json, "nameBox", form.nameBox);
        // The table's name decides whether there is a table at all; columns without it are not
        // written. They are described just as boxes are, by BoxJson.
        if (!form.tableName.empty()) {
            ordered_json columns = ordered_json::array();
            for (const FormBox& column : form.tableColumns)
                columns.push_back(BoxJson(column));
            json["table"] = {{"name", form.tableName}, {"columns", columns}};
        }
        forms.push_back(std::move(json));
    }
    return {{"forms", forms}};
}

} // namespace rotaglen::web
