// Reading large and hostile data files: the loot table text and a text sheet, at
// 64 KB, 1 MB and 4 MB, and a level object file at 160 KB, 640 KB and 2.5 MB (the
// largest holds as many objects as its 16-bit count allows), so that the time per
// byte shows whether reading grows with the size alone.
#include "engine/Core/ByteReader.h"
#include "engine/text/TextSheet.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/SaveSlot.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"
#include "tools/datakit/Bytes.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/TextSheetWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

// A crafted level: half the file is enemy and scrolling-platform records spread over
// the whole room, half battle-area and scrolling-parent rectangles tiled over it, each
// holding a few of the records, as many as the size holds.
datakit::Bytes crowdedLevel(size_t size)
{
    constexpr size_t kObjectBytes = 20;
    constexpr size_t kSceneRectBytes = 32; // 28 fixed, an empty name, padded to 4
    const size_t objects = std::min<size_t>(size / 2 / kObjectBytes, 65535);
    const size_t rects = std::min<size_t>(size / 2 / kSceneRectBytes, 65535);
    datakit::LevelDesc desc;
    desc.gridWidth = 1;
    desc.gridHeight = 1;
    desc.grid = {0};
    // Records on a square lattice a tile and a half apart, centred on the origin.
    const auto side = static_cast<int32_t>(std::ceil(std::sqrt(double(objects))));
    for (size_t i = 0; i < objects; ++i)
    {
        datakit::LevelObject o;
        o.className = i % 2 ? "PLATFORM_SCROLLING_OBJ" : "ENEMY_CRAB_OBJ";
        o.x = static_cast<int16_t>((int32_t(i % size_t(side)) - side / 2) * 24);
        o.y = static_cast<int16_t>((int32_t(i / size_t(side)) - side / 2) * 24);
        desc.objects.push_back(o);
    }
    // Rectangles three tiles square on a lattice of their own over the same ground.
    const auto rectSide = static_cast<int32_t>(std::ceil(std::sqrt(double(rects))));
    const double step = 1.5 * side / rectSide;
    for (size_t i = 0; i < rects; ++i)
    {
        datakit::LevelSceneRect r;
        r.index = uint8_t(i % 200 + 1);
        r.data[0] = i % 2 ? 42 : 78;
        const double x = (double(i % size_t(rectSide)) - rectSide / 2.0) * step;
        const double y = (double(i / size_t(rectSide)) - rectSide / 2.0) * step;
        r.left = int32_t(x * 16.0);
        r.right = r.left + 48;
        r.bottom = int32_t(y * 16.0);
        r.top = r.bottom + 48;
        desc.sceneRects.push_back(r);
    }
    return datakit::writeLevel(desc);
}

void BM_LevelRead(benchmark::State& state)
{
    Global::create();
    SaveData::selectSlot(0);
    setPreloadVolumeLoader([](const PreloadVolume&) { return true; });
    const datakit::Bytes bytes = crowdedLevel(size_t(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<World>(nullptr, "Bench.kxlb", "Bench", nullptr);
        TilemapHolder tilemap;
        state.ResumeTiming();
        world->parseLevelData(bytes.data(), bytes.size(), "Bench.kxlb", tilemap, [](int32_t) { return 0; });
        benchmark::DoNotOptimize(world->sceneRects.size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    setPreloadVolumeLoader({});
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_LevelRead)
    ->Arg(int64_t(160) << 10)
    ->Arg(int64_t(640) << 10)
    ->Arg(int64_t(2560) << 10)
    ->Unit(benchmark::kMillisecond);

} // namespace
