#pragma once

// What the process tests check of a run of rotaglen-cli, the same way in every suite.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"

namespace rotaglen::clitest {

// The run's standard output read as JSON; a failure where it is not JSON.
inline nlohmann::json Json(const Ran& ran)
{
    const nlohmann::json json = nlohmann::json::parse(ran.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << ran.out << ran.err;
    return json;
}

// A refused run: its status, nothing on stdout, the reason in the first line of stderr and, for
// bad usage, the hint to --help in the second.
inline void ExpectRefused(const Ran& ran, int status, const std::string& saying)
{
    EXPECT_EQ(ran.status, status) << ran.out << ran.err;
    EXPECT_EQ(ran.out, "");
    const std::vector<std::string> lines = Lines(ran.err);
    ASSERT_EQ(lines.size(), status == 2 ? 2u : 1u) << ran.err;
    EXPECT_TRUE(lines[0].starts_with("rotaglen-cli: ")) << lines[0];
    EXPECT_NE(lines[0].find(saying), std::string::npos) << lines[0];
    if (status == 2) {
        EXPECT_NE(lines[1].find("--help"), std::string::npos) << lines[1];
    }
}

} // namespace rotaglen::clitest
