// Any bytes as the text of an input box: read leniently, as the C library reads them; and the
// number read, written back by both writing rules, reads back as those rules promise.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/NumberRules.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/reliability/ReferenceNumbers.h"

using namespace rotaglen;
using namespace rotaglen::reliability;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = LenientValue(text);
    Require(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(ReferenceLenientValue(text)),
            Printable(text) + " is not read as the C library reads it");
    if (!std::isfinite(value))
        return 0;

    const std::string whole = WholeNumberText(value);
    Require(IsWholeNumberOf(whole, value), Printable(text) + " is written " + Printable(whole));
    const auto strict = StrictValue(whole);
    Require(strict && *strict == std::round(value), Printable(whole) + " does not read back");

    const std::string general = GeneralNumberText(value);
    Require(std::bit_cast<std::uint64_t>(LenientValue(general)) ==
                std::bit_cast<std::uint64_t>(ReferenceFifteenDigits(value)),
            Printable(text) + " is written with 15 digits as " + Printable(general));
    return 0;
}
