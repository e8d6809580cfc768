#include "plannerwindow/TypedNumber.h"

#include <string>

#include "basics/PlainDecimal.h"

namespace rotaglen::plannerwindow {

TypedNumber ReadTypedNumber(std::string_view text)
{
    const auto read = basics::ReadPlainDecimal(text);
    if (read)
        return {TypedNumber::State::Number, read.value()};
    if (read.error() == basics::DecimalFault::Empty)
        return {};
    return {TypedNumber::State::Malformed};
}

} // namespace rotaglen::plannerwindow
