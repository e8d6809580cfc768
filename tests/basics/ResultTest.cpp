/*
 * Checks that a Result holds either a value or a reason, and that both conversions to bool agree
 * on which.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/Result.h"

namespace {

using rotaglen::basics::Result;

struct Reason {
    std::string text;
};

TEST(Result, HoldsTheValueOrTheReason)
{
    const Result<double, Reason> value = 71.6;
    ASSERT_TRUE(value.ok());
    EXPECT_TRUE(static_cast<bool>(value));
    EXPECT_EQ(*value, 71.6);

    const Result<double, Reason> refused = Reason{"RPM too high"};
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(static_cast<bool>(refused));
    EXPECT_EQ(refused.error().text, "RPM too high");
    // Asking for the side that is not held throws; the cast to void discards the result on
    // purpose.
    EXPECT_THROW((void)refused.value(), std::bad_variant_access);
    EXPECT_THROW((void)value.error(), std::bad_variant_access);
}

// A result the caller owns gives its value up without a copy: the store's list of rotors.
TEST(Result, LetsTheValueBeMovedOut)
{
    // Not const, because a move from a const vector would quietly become a copy.
    Result<std::vector<std::string>, Reason> names = std::vector<std::string>{"SW 41Ti", "JA-10"};
    EXPECT_EQ(names->size(), 2u);
    const std::vector<std::string> taken = std::move(names.value());
    EXPECT_EQ(taken, (std::vector<std::string>{"SW 41Ti", "JA-10"}));
}

} // namespace
