#include "planner/ProtocolJson.h"

#include <nlohmann/json.hpp>

#include "planner/PlannerText.h"

namespace rotaglen::planner {

std::string ProtocolJson(const std::vector<ProtocolStep>& steps)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const ProtocolStep& step : steps) {
        nlohmann::ordered_json object;
        object["rotor"] = step.rotor ? step.rotor->name : "";
        object[step.speed.kind == Speed::Kind::Rpm ? "rpm" : "rcf"] = step.speed.value;
        object["radius"] = RadiusKindText(step.speed.radius);
        object["minutes"] = step.minutes;
        object["label"] = step.label;
        json.push_back(std::move(object));
    }
    // Replaced, not thrown on, should a name hold bytes that are no UTF-8: the reader refuses those.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace rotaglen::planner
