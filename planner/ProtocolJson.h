#pragma once

#include <string>
#include <vector>

#include "planner/Protocol.h"

namespace rotaglen::planner {

// The protocol as ReadProtocol reads JSON back: an array of objects with the keys rotor, rpm or rcf,
// radius, minutes and label, each figure with every digit it has.
std::string ProtocolJson(const std::vector<ProtocolStep>& steps);

} // namespace rotaglen::planner
