// Reading large and hostile data files: the loot table text and a text sheet, at
// 64 KB, 1 MB and 4 MB, so that the time per byte shows whether reading grows
// with the size alone.
#include "engine/Core/ByteReader.h"
#include "engine/text/TextSheet.h"
#include "game/app/LootTable.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/TextSheetWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void sizes(benchmark::internal::Benchmark* bench)
{
    for (int64_t size : {int64_t(64) << 10, int64_t(1) << 20, int64_t(4) << 20})
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond);
}

// One table claiming more entries than the format's three characters allow, as a
// modded or damaged file might, followed by as many pairs as the size holds.
std::string hostileLootText(size_t size)
{
    const std::string pair = "57 50 ";
    const size_t pairs = size / pair.size();
    std::string text = "1 7 " + std::to_string(pairs) + " ";
    text.reserve(size + 32);
    for (size_t i = 0; i < pairs; ++i)
        text += pair;
    return text;
}

void BM_LootTableLoad(benchmark::State& state)
{
    const std::string text = hostileLootText(size_t(state.range(0)));
    for (auto _ : state)
        LootTable::loadFromText(text.data(), text.size());
    LootTable::unloadAll();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LootTableLoad)->Apply(sizes);

// Half the file is rows whose every cell points at one string, the other half that
// string: a reader that scans each cell's string reads the half once per row.
std::vector<uint8_t> sharedStringSheet(size_t size)
{
    datakit::TextSheetSource source;
    source.columns = {"en"};
    source.keyBucketBits = 8; // a small bucket table, so the file is the rows and the string
    const size_t rows = size / 16;
    for (size_t i = 0; i < rows; ++i)
        source.rows.push_back({"key" + std::to_string(i), {""}});
    datakit::Bytes bytes = datakit::writeTextSheet(source);
    const uint32_t shared = uint32_t(bytes.size());
    bytes.insert(bytes.end(), size / 2, 's');
    bytes.push_back(0);
    const uint32_t rowTable = Zentrel::loadLE32(bytes.data() + 24);
    for (size_t row = 0; row < rows; ++row)
        datakit::putU32(bytes, rowTable + row * 8 + 4, shared);
    return bytes;
}

void BM_TextSheetRead(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = sharedStringSheet(size_t(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<uint8_t> copy = bytes;
        state.ResumeTiming();
        Zentrel::Text::TextSheet* sheet = Zentrel::Text::TextSheet::fromBytes("Bench.text", std::move(copy));
        benchmark::DoNotOptimize(sheet->getRowCount());
        sheet->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_TextSheetRead)->Apply(sizes);

} // namespace
