#include "engine/Core/Environment.h"
#include "engine/Core/Random.h"
#include "engine/Core/SystemTime.h"
#include "engine/Core/Volume.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/ParticleEffect.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/player/Tavessa.h"
#include "game/session/GameContext.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityTypes.h"
#include "game/world/Tilemap.h"
#include "platform/File.h"
#include "platform/Store.h"
#include "platform/gpu/Gpu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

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
    const Zentrel::Render::Vec2 halfSize{0.4f, 0.9f};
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

// ---------------------------------------------------------------------------------
// A frame of the sample island's busiest room, played as the room loop plays it, on
// the headless display with the build's sample data: the world's update and the
// recording of its draw into display lists, and apart from that the execution of the
// recorded lists on the GL device; then the same hall with no objects.

namespace
{

constexpr const char* kBusyRoom = "LHI_BUSY";
constexpr int kMinimumEnemies = 30;
constexpr int kMinimumParticles = 500;
// The scaled hall: as wide and as high as the record pass reaches from a heroine on
// its floor in the middle, so that every copy of every object lives at once.
constexpr int32_t kScaledWidth = 58;
constexpr int32_t kScaledHeight = 26;
constexpr float kScaledStartY = 3.0f;
// Frames until the room is shown, every record has spawned and the emitters are full.
constexpr int kWarmUpFrames = 400;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's start-up (sample data, store and options in a directory of the run's
// own, the headless display, silent audio), then one room at a time in a game context.
class RoomRunner
{
public:
    static RoomRunner& get()
    {
        // Kept for the whole run: the application ends with the process.
        static RoomRunner* runner = new RoomRunner;
        return *runner;
    }

    // Enters the hall (with or without its objects, or with its objects copied scale
    // times over a widened hall) unless it is already in it, and plays it until its
    // objects are all alive.
    void enter(bool empty, int scale = 1)
    {
        if (m_context && m_empty == empty && m_scale == scale)
            return;
        m_context.reset();
        m_app->stepFrame();
        m_context = std::make_unique<GameContext>(*m_app);
        m_empty = empty;
        m_scale = scale;
        uint16_t firstSceneRecord = 0;
        if (scale > 1)
            World::setLevelDataParser([&](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
                world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
                widenHall(world, *tilemap.get(), scale);
                firstSceneRecord = nextRecordIndex(world);
            });
        m_context->setWorld(kBusyRoom, 0, 0.0f, 0.0f);
        World::setLevelDataParser({});
        if (scale > 1)
            copySceneRecords(*m_context->world, firstSceneRecord, scale);
        if (empty)
            emptyRoom(*m_context->world);
        Transition::setColour(0x000000);
        Transition::fadeIn();
        for (int frame = 0; frame < kWarmUpFrames || Zentrel::Volume::isAnyLoading(); ++frame)
        {
            record();
            execute();
            finish();
        }
    }

    // The room loop's frame up to the draw: the world, the player part, the
    // application's processes, and the draw of every layer recorded into the lists.
    void record()
    {
        // She stays alive for the whole run, whatever bites her.
        Global::setHealth(8, false);
        m_context->world->update();
        m_context->player.update();
        m_app->update();
        m_app->draw();
        m_app->drawOverlays();
        m_particles = countParticles();
    }

    // The recorded lists sorted, turned into device commands and executed.
    void execute() { m_graphics->flush(); }

    // The rest of the frame: present, pacing (on the run's manual clock), messages.
    void finish()
    {
        m_app->endFrame();
        m_app->getVisibleObjects()->getRoot()->setPosition(0.0f, 0.0f);
        Global::incrementFrameCount();
    }

    int enemies() const
    {
        int count = 0;
        const World& world = *m_context->world;
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (dynamic_cast<Enemy*>(d) && world.isObjectAlive(d) && !d->isKilled())
                ++count;
        return count;
    }
    // The particles drawn in the last recorded frame.
    int particles() const { return m_particles; }
    // The world's live objects (enemies, effects, pickups, the heroine...).
    int objects() const
    {
        int count = 0;
        const World& world = *m_context->world;
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (world.isObjectAlive(d) && !d->isKilled())
                ++count;
        return count;
    }

private:
    // The environment the program finds at its start, set before anything reads it.
    struct Surroundings
    {
        Surroundings() : dir(makeRunDirectory())
        {
            platform::gpu::selectHeadlessDisplay();
            Zentrel::setEnvironmentVariable("SDL_AUDIODRIVER", "dummy");
            // Software GL draws on the calling thread, like the rest of the frame.
            Zentrel::setEnvironmentVariable("LP_NUM_THREADS", "0");
            Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", ZENTREL_SAMPLE_DATA);
            Zentrel::setEnvironmentVariable(platform::store::kDirectoryVariable, (dir / "store").c_str());
            platform::setExecutablePathOverride(dir / "TavessaMoorn");
            std::ofstream(dir / "options.txt") << "windowedRes = 1280 x 720\r\nwindowed = true\r\n";
        }
        std::filesystem::path dir;
    };

    RoomRunner()
    {
        // The frame pacing waits on the run's clock, which each of its sleeps moves on:
        // frames follow each other at once.
        Zentrel::Gfx::FrameHooks hooks;
        hooks.sleepZero = [](void* user) { static_cast<RoomRunner*>(user)->m_clock.advance(100'000); };
        hooks.foregroundIsCurrentThread = [](void*) { return true; };
        hooks.user = this;
        Zentrel::Gfx::setFrameHooks(hooks);

        m_boot = Zentrel::Volume::mount("Boot.vol");
        m_startup = Zentrel::Volume::mount("Startup.vol");
        while (Zentrel::Volume::isAnyLoading())
            Zentrel::Gfx::nextFrame();
        Global::loadConfig();
        Global::create();
        Text::load();
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
        registerEnemyCreators();
        installGameEntityServices();
        m_app = std::make_unique<AppContext>();
        // The volume of what every room shares, which the front end mounts before play.
        Global::loadGlobalVolume(*m_app);
        while (Zentrel::Volume::isAnyLoading())
            m_app->stepFrame();
        LootTable::loadAll();
    }

    // A directory of the run's own, removed when the program ends.
    static std::filesystem::path makeRunDirectory()
    {
        static std::filesystem::path dir;
        dir = std::filesystem::temp_directory_path() /
              ("zentrel-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir / "store");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return dir;
    }

    // Everything but the heroine's start leaves the room before it spawns.
    static void emptyRoom(World& world)
    {
        for (const std::unique_ptr<AutoStart>& record : world.getRecords())
            if (record->entityType != kEntityType_Player)
            {
                record->done = 1;
                if (record->entity && world.isObjectAlive(record->entity))
                    record->entity->kill();
            }
    }

    static uint16_t nextRecordIndex(const World& world)
    {
        uint16_t next = 0;
        for (const std::unique_ptr<AutoStart>& record : world.getRecords())
            next = std::max<uint16_t>(next, static_cast<uint16_t>(record->index + 1));
        return next;
    }

    // A record like the original, at another place; it spawns when the record pass
    // reaches it (or at once, as its original did, when it spawns with the room).
    static AutoStart& copyRecord(World& world, const AutoStart& original, float x, float y)
    {
        AutoStart& copy = AutoStart::create(world, original.entityType, x, y, original.planeIndex, false);
        const uint16_t index = copy.index;
        copy = original;
        copy.index = index;
        copy.x = x;
        copy.y = y;
        copy.entity = nullptr;
        copy.inRange = 0;
        return copy;
    }

    // The hall opened to the right and upwards into a closed box of kScaledWidth x
    // kScaledHeight cells with a floor two cells deep, the heroine's start in its
    // middle, and the hall's placed objects copied scale times, a copy to each cell of
    // a square grid over the box (squeezed to fit).
    static void widenHall(World& world, Tilemap& map, int scale)
    {
        const int32_t width = map.getWidth();
        const int32_t height = map.getHeight();
        const int32_t newWidth = std::max(width, kScaledWidth);
        const int32_t newHeight = std::max(height, kScaledHeight);
        map.resize(newWidth, newHeight, kTile_Empty);
        for (int32_t y = 2; y < newHeight; ++y)
            map.setTile(width - 1, y, kTile_Empty);
        for (int32_t x = 1; x < width - 1; ++x)
            map.setTile(x, height - 1, kTile_Empty);
        for (int32_t x = 0; x < newWidth; ++x)
        {
            if (x >= width)
            {
                map.setTile(x, 0, kTile_Block);
                map.setTile(x, 1, kTile_Block);
            }
            map.setTile(x, newHeight - 1, kTile_Block);
        }
        for (int32_t y = 0; y < newHeight; ++y)
        {
            map.setTile(0, y, kTile_Block);
            map.setTile(newWidth - 1, y, kTile_Block);
        }
        world.setPlayerStart(0.5f * static_cast<float>(newWidth), kScaledStartY);

        std::vector<const AutoStart*> placed;
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const std::unique_ptr<AutoStart>& record : world.getRecords())
            if (record->entityType != kEntityType_Player && record->planeIndex == World::kMainPlane &&
                !record->done)
            {
                placed.push_back(record.get());
                left = std::min(left, record->x);
                right = std::max(right, record->x);
                bottom = std::min(bottom, record->y);
                top = std::max(top, record->y);
            }
        const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(scale))));
        const float cellWidth = (static_cast<float>(newWidth) - 3.0f) / static_cast<float>(side);
        const float cellHeight = (static_cast<float>(newHeight) - 3.5f) / static_cast<float>(side);
        const float sx = std::min(1.0f, cellWidth / std::max(1.0f, right - left + 1.0f));
        const float sy = std::min(1.0f, cellHeight / std::max(1.0f, top - bottom + 1.0f));
        for (const AutoStart* original : placed)
        {
            const float fromLeft = (original->x - left) * sx;
            const float fromBottom = (original->y - bottom) * sy;
            for (int k = side * side - 1; k >= 0; --k)
            {
                const float x = 1.5f + static_cast<float>(k % side) * cellWidth + fromLeft;
                const float y = bottom + static_cast<float>(k / side) * cellHeight + fromBottom;
                if (k > 0)
                    copyRecord(world, *original, x, y);
                else
                {
                    // The original moves into the first cell.
                    const_cast<AutoStart*>(original)->x = x;
                    const_cast<AutoStart*>(original)->y = y;
                }
            }
        }
    }

    // The scene's own records (weather, smoke, embers, sand) scale times over.
    static void copySceneRecords(World& world, uint16_t first, int scale)
    {
        std::vector<const AutoStart*> scene;
        for (const std::unique_ptr<AutoStart>& record : world.getRecords())
            if (record->index >= first && !record->done)
                scene.push_back(record.get());
        for (const AutoStart* original : scene)
            for (int k = 1; k < scale; ++k)
            {
                AutoStart& copy = copyRecord(world, *original, original->x, original->y);
                if (copy.spawnAtStart)
                    copy.spawn();
            }
    }

    int countParticles() const
    {
        int count = 0;
        const World& world = *m_context->world;
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* effect = dynamic_cast<ParticleEffectBase*>(d); effect && world.isObjectAlive(d))
                for (const Zentrel::Magic::ParticleBatch& batch : effect->getRenderer().getBatches())
                    count += static_cast<int>(batch.quadCount);
        return count;
    }

    Surroundings m_surroundings;
    // Made before the graphics context, so the frame clock starts on it.
    Zentrel::ScopedTestClock m_clock{5'000'000'000};
    Zentrel::Gfx::ContextRef m_graphics;
    Zentrel::VolumeRef m_boot;
    Zentrel::VolumeRef m_startup;
    std::unique_ptr<AppContext> m_app;
    std::unique_ptr<GameContext> m_context;
    bool m_empty = false;
    int m_scale = 1;
    int m_particles = 0;
};

enum class Part
{
    UpdateAndRecord,
    GlExecution,
};

void roomFrame(benchmark::State& state, bool empty, Part part, int scale = 1)
{
    RoomRunner& room = RoomRunner::get();
    room.enter(empty, scale);
    // The copies in the scaled hall stand closer together, and a few of them are gone
    // by the end of the warm-up: nine in ten must be alive.
    const int minimumEnemies = scale == 1 ? kMinimumEnemies : kMinimumEnemies * scale * 9 / 10;
    const int minimumParticles = scale == 1 ? kMinimumParticles : kMinimumParticles * scale * 9 / 10;
    if (!empty && (room.enemies() < minimumEnemies || room.particles() < minimumParticles))
    {
        state.SkipWithError(("the busy room holds " + std::to_string(room.enemies()) + " enemies and " +
                             std::to_string(room.particles()) + " particles after the warm-up; it needs " +
                             std::to_string(minimumEnemies) + " and " + std::to_string(minimumParticles))
                                .c_str());
        return;
    }
    double enemies = 0.0;
    double particles = 0.0;
    double objects = 0.0;
    double secondsPerObject = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point recordStart = Clock::now();
        room.record();
        const double recording = secondsSince(recordStart);
        const Clock::time_point executeStart = Clock::now();
        room.execute();
        const double execution = secondsSince(executeStart);
        room.finish();
        const double time = part == Part::UpdateAndRecord ? recording : execution;
        state.SetIterationTime(time);
        enemies += room.enemies();
        particles += room.particles();
        // A particle counts as an object, as each of the world's objects does.
        const int frameObjects = room.objects() + room.particles();
        objects += frameObjects;
        secondsPerObject += time / std::max(1, frameObjects);
    }
    state.counters["enemies"] = benchmark::Counter(enemies, benchmark::Counter::kAvgIterations);
    state.counters["particles"] = benchmark::Counter(particles, benchmark::Counter::kAvgIterations);
    state.counters["objects"] = benchmark::Counter(objects, benchmark::Counter::kAvgIterations);
    // Nanoseconds of the frame's measured part per object.
    state.counters["ns_per_object"] = benchmark::Counter(secondsPerObject * 1e9, benchmark::Counter::kAvgIterations);
}

} // namespace

static void BM_BusyRoomUpdateAndRecord(benchmark::State& state)
{
    roomFrame(state, false, Part::UpdateAndRecord);
}
BENCHMARK(BM_BusyRoomUpdateAndRecord)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_BusyRoomGlExecution(benchmark::State& state)
{
    roomFrame(state, false, Part::GlExecution);
}
BENCHMARK(BM_BusyRoomGlExecution)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_EmptyRoomUpdateAndRecord(benchmark::State& state)
{
    roomFrame(state, true, Part::UpdateAndRecord);
}
BENCHMARK(BM_EmptyRoomUpdateAndRecord)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_EmptyRoomGlExecution(benchmark::State& state)
{
    roomFrame(state, true, Part::GlExecution);
}
BENCHMARK(BM_EmptyRoomGlExecution)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The busy hall with its enemies, effects and emitters copied 1, 4 and 16 times over a
// widened hall: the update and recording per frame, and per object in ns_per_object
// (the world's live objects and the particles drawn), which stays flat while no pass
// grows faster than the objects.
static void BM_BusyHallGrowth(benchmark::State& state)
{
    roomFrame(state, false, Part::UpdateAndRecord, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BusyHallGrowth)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMicrosecond);
