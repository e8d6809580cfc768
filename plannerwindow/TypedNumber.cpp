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

FieldReading ReadField(std::string_view text, Bound bound)
{
    const TypedNumber typed = ReadTypedNumber(text);
    switch (typed.state) {
    case TypedNumber::State::Empty:
        return {};
    case TypedNumber::State::Malformed:
        return {std::nullopt, std::string(kHowToWriteNumbers)};
    case TypedNumber::State::Number:
        break;
    }
    if (bound == Bound::AboveZero && !(typed.value > 0))
        return {std::nullopt, "Must be more than 0"};
    if (bound == Bound::ZeroOrMore && typed.value < 0)
        return {std::nullopt, "Must be 0 or more"};
    return {typed.value, {}};
}

} // namespace rotaglen::plannerwindow
