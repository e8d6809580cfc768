#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken rule stops the run like a crash, so that libFuzzer keeps the input that broke it.
inline void Require(bool holds, const std::string& what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what.c_str());
        std::abort();
    }
}
