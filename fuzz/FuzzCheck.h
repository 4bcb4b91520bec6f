#pragma once

// The fuzz targets' own assertions. They stay on in every build (the replayers are built
// with NDEBUG like the rest), print what broke and abort, which both libFuzzer and CTest
// report as a failure.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", __FILE__, __LINE__, #condition, \
                         static_cast<const char *>(what));                                    \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
