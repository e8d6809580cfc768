#pragma once

// Each test keeps its rotors in a folder of its own, never in the user's: XDG_DATA_HOME points at a
// fresh temporary folder for the test's length and is put back afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "rotorstore/RotorStore.h"

namespace rotaglen::rotorstore::testing {

class TempDataHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            previous_ = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "rotorstore-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(storeFolder(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(home_, ignored);
        if (previous_)
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path storeFolder() const { return home_ / "rotaglen"; }
    std::filesystem::path storePath() const { return storeFolder() / "rotors.sqlite"; }

public:
    static std::string Bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::filesystem::path home_;
    std::optional<std::string> previous_;
};

} // namespace rotaglen::rotorstore::testing
