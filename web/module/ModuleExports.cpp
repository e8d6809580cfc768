// The module's entry points for the page: the page writes a request (UTF-8 JSON) into the module's
// buffer and reads the answer back, one question at a time. The page runs one script thread, so
// one buffer and one answer held at a time are all it can use.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "PageAnswers.h"

namespace {

rotaglen::web::PageState& State()
{
    static rotaglen::web::PageState state;
    return state;
}

std::string& Request()
{
    static std::string request;
    return request;
}

std::string& LastAnswer()
{
    static std::string answer;
    return answer;
}

} // namespace

// Room for a request of `size` bytes, which the page writes there before it asks.
extern "C" __attribute__((export_name("rotaglen_request"))) char* RotaglenRequest(std::size_t size)
{
    Request().assign(size, '\0');
    return Request().data();
}

// The answer to the request in the buffer, as JSON; its length is rotaglen_answer_length().
extern "C" __attribute__((export_name("rotaglen_answer"))) const char* RotaglenAnswer()
{
    // Not a page's own request: an object of the question and its fields, nothing thrown on a bad one.
    const nlohmann::json request = nlohmann::json::parse(Request(), nullptr, false);
    nlohmann::ordered_json answer;
    if (!request.is_object() || !request.contains("question") || !request["question"].is_string()) {
        answer = {{"problems", {{{"field", "question"}, {"reason", "the request is not a question"}}}}};
    } else {
        rotaglen::web::Fields fields;
        if (const auto given = request.find("fields"); given != request.end() && given->is_object()) {
            for (const auto& [name, value] : given->items()) {
                if (value.is_string())
                    fields.emplace(name, value.get<std::string>());
            }
        }
        answer = rotaglen::web::Answer(State(), request["question"].get<std::string>(), fields, request);
    }
    // Text that is not UTF-8 (a name from a file) is written with replacement characters, not refused.
    LastAnswer() = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return LastAnswer().c_str();
}

extern "C" __attribute__((export_name("rotaglen_answer_length"))) std::size_t RotaglenAnswerLength()
{
    return LastAnswer().size();
}
