#pragma once

// What every fuzz target shares: a check that ends the run the way a
// sanitizer report does, so libFuzzer keeps the input.

#include <cstdlib>

#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition))     \
            std::abort();     \
    } while (0)
