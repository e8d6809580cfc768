#pragma once

// The page's questions, answered over a record of its boxes' texts with the planner's own
// functions and texts, so that the page says what rotaglen-cli says. One entry a question in a
// table; the page sends a question's name and its fields and shows what comes back.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "RotorLogBook.h"
#include "planner/ComparableRotors.h"
#include "planner/RotorSet.h"
#include "rotorstore/MyRotor.h"

namespace rotaglen::web {

// A box's text by the name the page gives the box: "rotor", "rpm", "radius", ...
using Fields = std::map<std::string, std::string, std::less<>>;

// What the page keeps between questions: the lab's own rotors it holds in the browser, and the
// rotor set made of them and the catalogue, held ready for comparing at every keystroke.
class PageState {
public:
    PageState();
    const planner::RotorSet& rotors() const { return rotors_.rotors(); }
    const planner::ComparableRotors& comparableRotors() const { return rotors_; }
    const std::vector<rotorstore::MyRotor>& myRotors() const { return own_; }
    void setMyRotors(std::vector<rotorstore::MyRotor> own);
    // Each rotor's name as a search compares it (RotorSet::FoldedName), in the set's order: made
    // once a set, as a search keystroke over the lab's thousands of names would fold each again.
    const std::vector<std::string>& foldedNames() const { return folded_; }
    // The lab's register and run log, as the browser keeps it.
    RotorLogBook& log() { return log_; }

private:
    void fold();

    std::vector<rotorstore::MyRotor> own_;
    planner::ComparableRotors rotors_;
    std::vector<std::string> folded_;
    RotorLogBook log_;
};

// The answer to one question, as a JSON object:
//   {"rows": [...], ...}                   the figures, each {"key", "heading", "text"}
//   {"problems": [{"field", "reason"}]}    a box that is no figure, or the planner's refusal, at
//                                          the box it comes from
//   {"empty": true}                        a box the question needs is still empty
// `rotors` in the request is a list of the lab's rotors' texts, for "own.set".
nlohmann::ordered_json Answer(PageState& state, std::string_view question, const Fields& fields,
                              const nlohmann::json& request);

// A file the browser could not read as UTF-8 comes as its bytes, one character a byte (U+0000 to
// U+00FF): back to those bytes, so that the reader names the first that is not UTF-8.
std::string BytesOf(std::string_view oneCharacterAByte);

// The names Answer knows, for the page to check it asks nothing else.
std::vector<std::string> QuestionNames();

} // namespace rotaglen::web
