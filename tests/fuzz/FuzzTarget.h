// One fuzz target per data format the program reads. A target is one file in
// tests/fuzz/targets, named after its format, holding two parts:
//
//     ZENTREL_FUZZ_TARGET()   // the body: parse `data`, `size` as the program does
//     {
//         ...
//     }
//     ZENTREL_FUZZ_SEEDS()         // good files to start from, written by tools/datakit
//     {
//         return {datakit::writeSomething(...)};
//     }
//
// Built for libFuzzer (ZENTREL_FUZZ_LIBFUZZER), the file becomes a fuzzer of its own.
// Otherwise it registers itself under its format, so the regression replay and the
// seed writer find it. A damaged input may raise Zentrel::Exception (or the overflow
// of a length too large to read); anything else escaping a target is a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zentrel_fuzz
{

using Input = std::vector<uint8_t>;
using Entry = void (*)(const uint8_t* data, size_t size);
using Seeds = std::vector<Input> (*)();

struct Target
{
    std::string format;
    Entry entry = nullptr;
    Seeds seeds = nullptr;
};

// Runs one input through the entry: the answer to damaged data, an exception of the
// engine, is taken; anything else passes on to the caller.
void runInput(Entry entry, const uint8_t* data, size_t size);

// The registered targets, sorted by format.
std::vector<Target> targets();
bool registerEntry(const char* file, Entry entry);
bool registerSeeds(const char* file, Seeds seeds);

// A file holding the bytes, for formats that the program reads from a path; the
// same path is rewritten for every input of the process.
std::string inputFile(const char* format, const uint8_t* data, size_t size);

} // namespace zentrel_fuzz

#if defined(ZENTREL_FUZZ_LIBFUZZER)
#define ZENTREL_FUZZ_TARGET()                                                                                     \
    static void zentrelFuzzEntry(const uint8_t* data, size_t size);                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                           \
    {                                                                                                                  \
        zentrel_fuzz::runInput(zentrelFuzzEntry, data, size);                                                          \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void zentrelFuzzEntry(const uint8_t* data, size_t size)
#define ZENTREL_FUZZ_SEEDS() [[maybe_unused]] static std::vector<zentrel_fuzz::Input> zentrelFuzzSeeds()
#else
// The registry's targets compile in batches, several files to one source: each entry and
// seed function takes a name of its own from the counter.
#define ZENTREL_FUZZ_TARGET() ZENTREL_FUZZ_TARGET_NUMBERED(__COUNTER__)
#define ZENTREL_FUZZ_TARGET_NUMBERED(n) ZENTREL_FUZZ_TARGET_NUMBER(n)
#define ZENTREL_FUZZ_TARGET_NUMBER(n) ZENTREL_FUZZ_TARGET_NAMED(zentrelFuzzEntry##n, zentrelFuzzEntryRegistered##n)
#define ZENTREL_FUZZ_TARGET_NAMED(entry, registered)                                                                  \
    static void entry(const uint8_t* data, size_t size);                                                               \
    [[maybe_unused]] static const bool registered = zentrel_fuzz::registerEntry(__FILE__, entry);                       \
    static void entry(const uint8_t* data, size_t size)
#define ZENTREL_FUZZ_SEEDS() ZENTREL_FUZZ_SEEDS_NUMBERED(__COUNTER__)
#define ZENTREL_FUZZ_SEEDS_NUMBERED(n) ZENTREL_FUZZ_SEEDS_NUMBER(n)
#define ZENTREL_FUZZ_SEEDS_NUMBER(n) ZENTREL_FUZZ_SEEDS_NAMED(zentrelFuzzSeeds##n, zentrelFuzzSeedsRegistered##n)
#define ZENTREL_FUZZ_SEEDS_NAMED(seeds, registered)                                                                   \
    static std::vector<zentrel_fuzz::Input> seeds();                                                                   \
    [[maybe_unused]] static const bool registered = zentrel_fuzz::registerSeeds(__FILE__, seeds);                       \
    static std::vector<zentrel_fuzz::Input> seeds()
#endif
