/*
 * Times the core hashing and string-formatting routines. Byte hashing is measured at three input
 * sizes and reported as throughput, while the case-insensitive hash always takes the same resource
 * path. The engine's format and the C library's snprintf get equivalent format strings and
 * arguments, so their times can be compared directly.
 */
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

static void BM_HashBytes(benchmark::State& state)
{
    const std::string data(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(Zentrel::hashBytes(data.data(), data.size()));
    // Each iteration hashes range(0) bytes, so the reported rate is in bytes per second. For
    // example, the 256 argument counts 256 bytes per call.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashBytes)->Arg(16)->Arg(256)->Arg(65536);

static void BM_HashStringNoCase(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Zentrel::hashStringNoCase("Textures/Island01/Background_Far.image"));
}
BENCHMARK(BM_HashStringNoCase);

static void BM_FormatMixed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Zentrel::format("music_volume = %.02f ; key %s = 0x%02x %d", 0.7, "jump", 0x39, -42));
}
BENCHMARK(BM_FormatMixed);

static void BM_SnprintfMixed(benchmark::State& state)
{
    char buffer[128];
    for (auto _ : state)
    {
        std::snprintf(buffer, sizeof buffer, "music_volume = %.2f ; key %s = 0x%02x %d", 0.7, "jump", 0x39, -42);
        // The result is never read, so this keeps the formatting into the stack buffer from being
        // treated as dead.
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_SnprintfMixed);
