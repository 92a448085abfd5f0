// Bodies in a small terrain: a DungeonCollidable that records its deaths and hits,
// with a one-tile body box whose bottom is its position, and effect services that
// record the effects the terrain makes.
#pragma once

#include "game/entity/EntityServices.h"
#include "game/world/DungeonCollidable.h"
#include "tests/game/world/TerrainFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace entity_test
{

class Body : public DungeonCollidable
{
public:
    Body(Plane* plane, Position position, AutoStart* record = nullptr) : DungeonCollidable(plane, position, record)
    {
        loadAnim("Body.anim", {}, {}, {});
        setCollisionMask(kTouchTileMove);
    }
    void onDeathTile() override { ++deathTiles; }
    void onKilled(HitInfo hit) override { killedBy.push_back(hit.attackerType); }
    int32_t registerHit(HitInfo hit) override
    {
        hitsBy.push_back(hit.attackerType);
        return DungeonCollidable::registerHit(hit);
    }

    int deathTiles = 0;
    std::vector<int32_t> killedBy;
    std::vector<int32_t> hitsBy;
};

struct EffectRecorder : EntityServices
{
    struct Effect
    {
        std::string anim;
        float x, y;
    };
    std::vector<Effect> effects;
    Drawable* makeEffectPlayer(Plane*, float x, float y, const char* animFile, int32_t, float, bool, float,
                               bool) override
    {
        effects.push_back({animFile, x, y});
        return nullptr;
    }
};

class BodyTest : public TerrainTest
{
protected:
    BodyTest() : scopedServices(services)
    {
        writeBody(box(-8, 8, 16, 0)); // x -0.5 .. 0.5, y 0 .. 1 from the feet
    }

    Body* bodyAt(float x, float y, AutoStart* record = nullptr) { return new Body(main, {x, y}, record); }

    // World updates until done says so or the frames run out; the frames run.
    template <typename Done>
    int runUntil(int frames, Done done)
    {
        for (int i = 0; i < frames; ++i)
        {
            world->update();
            if (done())
                return i + 1;
        }
        return frames;
    }
    void run(int frames)
    {
        runUntil(frames, [] { return false; });
    }

    EffectRecorder services;
    ScopedEntityServices scopedServices;
};

} // namespace entity_test
