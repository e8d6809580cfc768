// The page's forms as the module describes them, and the module's reading of them: every name a
// question reads is a box of its form or a value the form says the page sends, and a name the form
// lacks is refused, so that a box the page and the module name differently is found at once.

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "web/module/PageAnswers.h"
#include "web/module/PageForms.h"

namespace rotaglen::web {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A text of the kind a box takes, as a user types one.
std::string TypicalText(const FormBox& box)
{
    switch (box.kind) {
    case BoxKind::Whole:
        return "4";
    case BoxKind::Text:
        return "Lab Gamma";
    case BoxKind::Rotor:
        return "Type 70Ti";
    case BoxKind::Choice:
    case BoxKind::Choices:
        return box.choices.back().value;
    case BoxKind::Number:
        break;
    }
    return "1.5";
}

// Every box of the form filled in, and what the form sends beside them.
Fields FilledIn(const Form& form)
{
    Fields fields;
    for (const FormBox& box : form.boxes)
        fields[box.name] = box.initial.empty() ? TypicalText(box) : box.initial;
    const FormSends& sends = form.sends;
    if (!sends.chosenRotor.empty())
        fields[sends.chosenRotor] = "SW 41Ti";
    if (!sends.sortColumn.empty())
        fields[sends.sortColumn] = "minutes";
    if (!sends.sortOrder.empty())
        fields[sends.sortOrder] = "descending";
    if (!sends.firstRows.empty())
        fields[sends.firstRows] = "25";
    if (!sends.editing.empty())
        fields[sends.editing] = "Lab Gamma";
    return fields;
}

// The problems of an answer that say the module read a name its form does not have.
std::vector<std::string> UnsentReads(const ordered_json& answer)
{
    std::vector<std::string> names;
    if (answer.contains("problems")) {
        for (const auto& problem : answer["problems"]) {
            if (problem["reason"].get<std::string>().find("form does not have") != std::string::npos)
                names.push_back(problem["field"]);
        }
    }
    return names;
}

// Each question of each form asked with every box filled, then with every choice of each choice
// box in turn, and with each box typed last where the form says which was: the ways its answer can
// go that read further boxes (Convert's radius in mm, a salt's figures, a reference run's).
TEST(ModuleForms, EveryNameAQuestionReadsIsOneItsFormSends)
{
    const json steps = {{"steps", {{"SW 41Ti", "30000", "", "", "60", "pellet"}}}};
    for (const Form& form : PageForms()) {
        std::vector<Fields> asked = {FilledIn(form)};
        for (const FormBox& box : form.boxes) {
            for (const BoxChoice& choice : box.choices) {
                Fields fields = FilledIn(form);
                fields[box.name] = choice.value;
                asked.push_back(fields);
            }
            if (box.either && !form.sends.typedLast.empty()) {
                Fields fields = FilledIn(form);
                fields[form.sends.typedLast] = box.name;
                asked.push_back(fields);
            }
            // A box left empty takes another way through some answers (no particle, no reference).
            Fields emptied = FilledIn(form);
            emptied[box.name] = "";
            asked.push_back(emptied);
        }
        for (const std::string& question : form.questions) {
            PageState state;
            for (const Fields& fields : asked) {
                const ordered_json answer = Answer(state, question, fields, steps);
                EXPECT_EQ(UnsentReads(answer), std::vector<std::string>{}) << question << ": " << answer.dump();
            }
        }
    }
}

// Each form's questions are questions the module answers, its boxes' names are its own, and a box
// shown with another's value names a box of the form that can hold that value.
TEST(ModuleForms, TheDescriptionHoldsTogether)
{
    const std::vector<std::string> questions = QuestionNames();
    for (const Form& form : PageForms()) {
        for (const std::string& question : form.questions)
            EXPECT_NE(std::ranges::find(questions, question), questions.end()) << form.name << ": " << question;
        std::set<std::string> names;
        for (const FormBox& box : form.boxes) {
            EXPECT_TRUE(names.insert(box.name).second) << form.name << ": " << box.name << " twice";
            EXPECT_FALSE(box.label.empty()) << form.name << ": " << box.name;
            EXPECT_EQ(box.choices.empty(), box.kind != BoxKind::Choice && box.kind != BoxKind::Choices)
                << form.name << ": " << box.name;
            if (box.shownWithBox.empty())
                continue;
            const auto other = std::ranges::find(form.boxes, box.shownWithBox, &FormBox::name);
            ASSERT_NE(other, form.boxes.end()) << form.name << ": " << box.name << " shown with " << box.shownWithBox;
            EXPECT_TRUE(std::ranges::any_of(other->choices,
                                            [&](const BoxChoice& choice) { return choice.value == box.shownWithValue; }))
                << form.name << ": " << box.name;
        }
        if (!form.nameBox.empty()) {
            EXPECT_TRUE(names.contains(form.nameBox)) << form.name;
        }
    }
    // The page builds its forms from the description: each form's boxes, in order, by name.
    PageState state;
    const ordered_json described = Answer(state, "forms", {}, json::object());
    ASSERT_EQ(described["forms"].size(), PageForms().size());
    for (std::size_t f = 0; f < PageForms().size(); ++f) {
        const Form& form = PageForms()[f];
        const ordered_json& json = described["forms"][f];
        EXPECT_EQ(json["name"], form.name);
        ASSERT_EQ(json["boxes"].size(), form.boxes.size()) << form.name;
        for (std::size_t b = 0; b < form.boxes.size(); ++b)
            EXPECT_EQ(json["boxes"][b]["name"], form.boxes[b].name) << form.name;
    }
}

// A name the page sends that its form does not have is refused at that name, not read as nothing:
// the page would otherwise show an answer to a job without the figure the user typed.
TEST(ModuleForms, ANameTheFormLacksIsRefused)
{
    struct Sent {
        const char* question;
        Fields fields;
        const char* unknown;
    };
    const Sent cases[] = {
        {"convert", {{"rotor", "SW 41Ti"}, {"rpm", "30000"}, {"speed", "30000"}}, "speed"},
        {"pellet", {{"rotor", "SW 41Ti"}, {"svedberg", "100"}, {"tube_diameter", "25"}}, "tube_diameter"},
        {"compare", {{"rcf", "100000"}, {"makers", "Sorvall"}}, "makers"},
        {"balance", {{"rotor", "SW 41Ti"}, {"tubes", "4"}, {"to", "SW 28"}}, "to"},
        {"own.check", {{"rotor", "Lab Gamma"}, {"max_speed", "20000"}, {"r_max", "90"}, {"maxSpeed", "1"}}, "maxSpeed"},
    };
    PageState state;
    for (const Sent& c : cases) {
        const ordered_json answer = Answer(state, c.question, c.fields, json::object());
        ASSERT_TRUE(answer.contains("problems")) << c.question << ": " << answer.dump();
        ASSERT_EQ(answer["problems"].size(), 1U) << answer.dump();
        EXPECT_EQ(answer["problems"][0]["field"], c.unknown) << answer.dump();
        // The same question without it is answered.
        Fields fields = c.fields;
        fields.erase(c.unknown);
        EXPECT_FALSE(Answer(state, c.question, fields, json::object()).contains("problems")) << c.question;
    }
}

// The protocol's table holds a file's steps in its columns' order: a file opened into the table,
// sent back as its rows and saved, opens as the same steps.
TEST(ModuleForms, AProtocolOpenedIntoTheTableIsReadBackAsItsSteps)
{
    PageState state;
    const ordered_json opened = Answer(state, "protocol.open",
                                       {{"text", "rotor,rpm,rcf,radius,minutes,label\r\n"
                                                 "SW 41Ti,25000,,,60,pellet\r\n"
                                                 "Type 70Ti,,100000,av,90.5,wash\r\n"}},
                                       json::object());
    ASSERT_TRUE(opened.contains("steps")) << opened.dump();
    ASSERT_EQ(opened["steps"].size(), 2U);
    const Form& form = *FormOf("protocol");
    for (const auto& row : opened["steps"])
        EXPECT_EQ(row.size(), form.tableColumns.size()) << row.dump();
    const ordered_json saved =
        Answer(state, "protocol.save", {{"format", "csv"}}, {{form.tableName, json::parse(opened["steps"].dump())}});
    ASSERT_TRUE(saved.contains("text")) << saved.dump();
    const ordered_json again = Answer(state, "protocol.open", {{"text", saved["text"]}}, json::object());
    EXPECT_EQ(again["steps"], opened["steps"]) << saved["text"];
    EXPECT_EQ(opened["steps"][1][form.tableColumns.size() - 1], "wash");
}

} // namespace
} // namespace rotaglen::web
