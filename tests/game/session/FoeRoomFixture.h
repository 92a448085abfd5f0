// A room of the foes' wing played in the real room loop with the island's own files:
// the group's tunables are loaded, and its placed records spawn once the room shows.
#pragma once

#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/enemies/Enemy.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/Collidable.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/FoeRooms.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace session_test
{

class FoeRoomTest : public SampleRoomTest
{
  protected:
    // The group's room, with the shared files addShared adds and the group's tunables;
    // the enemy classes are made from records until the test ends.
    void useFoeRoom(const sample_data::FoeGroup& group, const AddFiles& addShared)
    {
        registerEnemyCreators();
        useSampleRoom(group.room.level, addShared);
        Global::loadConfigText(group.config.c_str(), group.config.size());
    }

    // Whether the record spawns once the room shows: every enemy type with a creator.
    virtual bool spawns(const AutoStart& record) const
    {
        return World::isEnemyType(record.entityType) && hasEntityCreator(record.entityType);
    }

    // Once the room is shown and its volumes are in, the records spawn (the record
    // pass does the same; a record with a live entity spawns nothing more); the frames
    // since then, or -1 before.
    int framesSinceSpawn(World& world, int frame)
    {
        if (spawnedAt < 0 && Transition::isFullyVisible() && !Zentrel::Volume::isAnyLoading())
        {
            spawnedAt = frame;
            for (const auto& record : world.getRecords())
                if (spawns(*record)) record->spawn();
        }
        return spawnedAt < 0 ? -1 : frame - spawnedAt;
    }

    // A blow of the heroine's.
    static HitInfo blow(int32_t damage)
    {
        HitInfo hit{60, damage, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }

    // The live enemies of the kinds, kind by kind.
    template <typename... Kinds>
    static std::vector<Enemy*> enemiesOf(World& world)
    {
        std::vector<Enemy*> enemies;
        (
            [&]
            {
                for (Enemy* e : all<Kinds>(world))
                    enemies.push_back(e);
            }(),
            ...);
        return enemies;
    }

    struct Downed
    {
        size_t spawned = 0;
        size_t left = 99;
    };

    // Plays the room, and from the spawn on, with her placed by stand each frame, a
    // blow of 100 strikes every enemy of the kinds not yet killed, until none is left
    // or the frame limit: how many there were at the spawn and how many were left.
    template <typename... Kinds>
    Downed playBlowingThemDown(const char* room, int frameLimit, const std::function<void(World&)>& stand)
    {
        Downed downed;
        script = [&](World& world, int frame)
        {
            const int since = framesSinceSpawn(world, frame);
            if (since < 0)
                return;
            stand(world);
            const std::vector<Enemy*> enemies = enemiesOf<Kinds...>(world);
            if (since == 0)
                downed.spawned = enemies.size();
            for (Enemy* e : enemies)
                if (e->getState() != Collidable::kStateKilled)
                    e->receiveHit(blow(100));
            downed.left = enemies.size();
            if (frame == frameLimit || (since > 0 && enemies.empty()))
                world.creditsRequested = 1;
        };
        play(room);
        return downed;
    }

    // Plays the room for the frames given from the spawn on, with her standing still where
    // she arrived: the health she lost meanwhile.
    int hpLostStandingAtArrival(const char* room, int frames)
    {
        int16_t startHp = -1, lowestHp = 0;
        script = [&](World& world, int frame)
        {
            const int since = framesSinceSpawn(world, frame);
            if (since < 0)
                return;
            const int16_t hp = world.getPlayer()->getHp();
            if (since == 0)
                startHp = lowestHp = hp;
            lowestHp = std::min(lowestHp, hp);
            if (since == frames)
                world.creditsRequested = 1;
        };
        play(room);
        EXPECT_GT(startHp, 0) << "the room showed and she stood in it";
        return startHp - lowestHp;
    }

    int spawnedAt = -1;
};

} // namespace session_test
