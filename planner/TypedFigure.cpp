#include "planner/TypedFigure.h"

#include "basics/PlainDecimal.h"

namespace rotaglen::planner {

FieldReading ReadField(std::string_view text, Bound bound)
{
    const auto read = basics::ReadPlainDecimal(text);
    if (!read) {
        if (read.error() == basics::DecimalFault::Empty)
            return {};
        return {std::nullopt, std::string(kHowToWriteNumbers)};
    }
    const double value = read.value();
    if (bound == Bound::AboveZero && !(value > 0))
        return {std::nullopt, "Must be more than 0"};
    if (bound == Bound::ZeroOrMore && value < 0)
        return {std::nullopt, "Must be 0 or more"};
    return {value, {}};
}

} // namespace rotaglen::planner
