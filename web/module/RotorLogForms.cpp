#include "RotorLogForms.h"

#include <utility>

namespace rotaglen::web {

namespace {

// The question of each form, "log." and the kind of entry it adds, and the form's name.
constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
    {"log.serial", "serial"},         {"log.rules", "rules"},           {"log.run", "run"},
    {"log.correction", "correction"}, {"log.inspection", "inspection"}, {"log.retirement", "retirement"},
};

FormBox Box(std::string name, std::string label, BoxKind kind, std::string unit = {}, std::string hint = {})
{
    FormBox box;
    box.name = std::move(name);
    box.label = std::move(label);
    box.kind = kind;
    box.unit = std::move(unit);
    box.hint = std::move(hint);
    return box;
}
FormBox Needed(FormBox box)
{
    box.required = true;
    return box;
}

Form Named(std::string_view kind, std::vector<FormBox> boxes)
{
    Form form;
    form.name = "log-" + std::string(kind);
    form.questions = {"log." + std::string(kind)};
    form.boxes = std::move(boxes);
    return form;
}

constexpr const char* kDay = "2026-03-01";

} // namespace

std::vector<Form> RotorLogForms()
{
    using enum BoxKind;
    const FormBox serial = Needed(Box("serial", "Serial", Text));
    const FormBox user = Needed(Box("user", "Who", Text, {}, "your name"));
    FormBox voids = Box("void", "Void the run", Choice);
    voids.choices = {{"", "No"}, {"yes", "Yes: it did not happen"}};
    return {
        Named("serial", {serial, Needed(Box("rotor", "Model", Rotor)), Box("made", "Made", Text, "date", kDay),
                         Box("bought", "Bought", Text, "date", "if the day made is not known"),
                         Box("name", "Name or place", Text)}),
        Named("rules", {Box("rotor", "Model", Rotor), Box("serial", "Or one serial", Text),
                        Box("max_runs", "Retire after", Whole, "runs"), Box("max_years", "Retire after", Number, "years"),
                        Box("inspect_every_runs", "Inspect every", Whole, "runs"),
                        Box("inspect_every_years", "Inspect every", Number, "years"),
                        Box("derate_after", "Lower speed after", Text, "runs", "500; 1000"),
                        Box("derated_speed", "Lower speed", Text, "rpm", "30000; 28000")}),
        Named("run", {serial, Box("at", "When", Text, {}, "now, or 2026-03-01T14:30"), user,
                      Needed(Box("rpm", "Speed", Number, "rpm")), Needed(Box("minutes", "Time at speed", Number, "min")),
                      Box("density", "Density", Number, "g/ml"), Box("temperature", "Temperature", Number, "\u00b0C"),
                      Box("note", "Note", Text)}),
        Named("correction", {Needed(Box("run", "Run number", Whole)), voids, Box("rpm", "Real speed", Number, "rpm"),
                             Box("minutes", "Real time at speed", Number, "min"), user,
                             Needed(Box("reason", "Why", Text))}),
        Named("inspection", {serial, Needed(Box("date", "Inspected on", Text, "date", kDay)), user, Box("note", "Note", Text)}),
        Named("retirement", {serial, Needed(Box("reason", "Why", Text))}),
    };
}

std::string_view EntryKindOf(std::string_view question)
{
    for (const auto& [name, kind] : kKinds)
        if (name == question)
            return kind;
    return {};
}

} // namespace rotaglen::web
