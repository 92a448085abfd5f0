#include "engine/Core/Environment.h"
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

#include <chrono>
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

    // Enters the hall (with or without its objects) unless it is already in it, and
    // plays it until its objects are all alive.
    void enter(bool empty)
    {
        if (m_context && m_empty == empty)
            return;
        m_context.reset();
        m_app->stepFrame();
        m_context = std::make_unique<GameContext>(*m_app);
        m_empty = empty;
        m_context->setWorld(kBusyRoom, 0, 0.0f, 0.0f);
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
    int m_particles = 0;
};

enum class Part
{
    UpdateAndRecord,
    GlExecution,
};

void roomFrame(benchmark::State& state, bool empty, Part part)
{
    RoomRunner& room = RoomRunner::get();
    room.enter(empty);
    if (!empty && (room.enemies() < kMinimumEnemies || room.particles() < kMinimumParticles))
    {
        state.SkipWithError(("the busy room holds " + std::to_string(room.enemies()) + " enemies and " +
                             std::to_string(room.particles()) + " particles after the warm-up; it needs " +
                             std::to_string(kMinimumEnemies) + " and " + std::to_string(kMinimumParticles))
                                .c_str());
        return;
    }
    double enemies = 0.0;
    double particles = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point recordStart = Clock::now();
        room.record();
        const double recording = secondsSince(recordStart);
        const Clock::time_point executeStart = Clock::now();
        room.execute();
        const double execution = secondsSince(executeStart);
        room.finish();
        state.SetIterationTime(part == Part::UpdateAndRecord ? recording : execution);
        enemies += room.enemies();
        particles += room.particles();
    }
    state.counters["enemies"] = benchmark::Counter(enemies, benchmark::Counter::kAvgIterations);
    state.counters["particles"] = benchmark::Counter(particles, benchmark::Counter::kAvgIterations);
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
