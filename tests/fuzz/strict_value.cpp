// Any bytes as a strictly read text: a number exactly when the whole text is one, with the value
// the C library reads.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculator/NumberRules.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/reliability/ReferenceNumbers.h"

using namespace rotaglen;
using namespace rotaglen::reliability;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = StrictValue(text);
    const auto expected = ReferenceStrictValue(text);
    Require(value.has_value() == expected.has_value(),
            Printable(text) + (value ? " is read as a number" : " is refused"));
    if (value) {
        Require(std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(*expected),
                Printable(text) + " is not read as the C library reads it");
    }
    return 0;
}
