// Fatal errors of the game's world code. Every such message ends with the same
// trailer naming the developer menu's origin and target (none in a shipped build)
// and the build revision.
#pragma once

#include <cstdint>

inline constexpr int32_t kBuildRevision = 471949;

// Formats the message, appends "\n\n%s [devMenu to:%s] Rev:%d\n" with "n/a", "n/a"
// and the build revision, shows it under "Error" and ends the program with code 1.
[[noreturn]] void gameFatalf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
