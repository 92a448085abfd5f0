#include "game/world/Tilemap.h"

#include <benchmark/benchmark.h>

namespace
{

using Zentrel::Render::Vec2;

// A room-sized map with a floor, a wall and scattered one-way ledges.
Zentrel::IntrusivePtr<Tilemap> makeRoom()
{
    auto map = Tilemap::create(64, 32);
    for (int32_t x = 0; x < 64; ++x)
        map->setTile(x, 0, kTile_Block);
    for (int32_t y = 0; y < 32; ++y)
        map->setTile(63, y, kTile_Block);
    for (int32_t x = 4; x < 60; x += 6)
        map->setTile(x, 6 + x % 11, kTile_OneWay);
    return map;
}

} // namespace

static void BM_TilemapCollideBoxLanding(benchmark::State& state)
{
    auto map = makeRoom();
    const Vec2 halfSize{0.4f, 0.9f};
    for (auto _ : state)
    {
        TileHit hit;
        Tilemap::collideBox(map.get(), {1.0f, 1.0f}, kTileMask_MovePass, kTileMask_OneWay, {20.3f, 1.95f},
                            halfSize, {20.5f, 1.8f}, halfSize, hit, kTile_Damage);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_TilemapCollideBoxLanding);

static void BM_TilemapRaycastAcrossTheRoom(benchmark::State& state)
{
    auto map = makeRoom();
    for (auto _ : state)
    {
        TileHit hit;
        benchmark::DoNotOptimize(Tilemap::raycast(map.get(), {1.0f, 1.0f}, kTileMask_MovePass, {0.5f, 20.5f},
                                                  {80.0f, 3.25f}, &hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_TilemapRaycastAcrossTheRoom);
