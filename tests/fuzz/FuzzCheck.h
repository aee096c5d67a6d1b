#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry point every fuzz target defines, called by libFuzzer or by the plain driver.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// A failed property of a fuzz target: says what and where, and ends the run as a crash would, so
// both libFuzzer and the plain driver keep the input that caused it.
#define CALVORA_FUZZ_CHECK(condition)                                                                \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
        {                                                                                            \
            std::fprintf (stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)
