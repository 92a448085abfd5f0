// The garden room of the foes' wing, played in the real room loop with the island's
// own files: the druid chants a blast onto the idle heroine, the frog lips hops along
// its markers and spits, and the heroine's blows clear the room.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Druid.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FrogLips.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

constexpr const char* kGardenRoom = "LHI_GARDEN";
constexpr int kGardenRoomFrames = 600;

// Uses the sample garden room with the enemy art files appended, so its druid and frog records
// have both creators and resources.
class GardenRoomTest : public session_test::SampleRoomTest
{
  protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kGardenRoom, sample_data::appendEnemyFiles);
    }

    // Once the room is shown and its volumes are in, every enemy record spawns.
    static bool spawnWhenReady(World& world)
    {
        // Spawning before the transition is over or while a volume still loads could find an
        // enemy's resources missing, so the caller retries on a later frame.
        if (!Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading()) return false;
        for (const auto& record : world.getRecords())
            if (World::isEnemyType(record->entityType) && hasEntityCreator(record->entityType))
                record->spawn();
        return true;
    }
};

} // namespace

TEST_F(GardenRoomTest, TheDruidBlastsTheHeroineAndTheFrogHopsAlongItsMarkersAndSpits)
{
    bool spawned = false;
    size_t druids = 0, frogs = 0;
    std::set<int32_t> frogStates;
    bool blasted = false, spat = false, landedOnAMarker = false;
    float blastOffset = 99.0f;
    int health = 0;
    script = [&](World& world, int frame)
    {
        if (!spawned && (spawned = spawnWhenReady(world)))
        {
            druids = all<Druid>(world).size();
            frogs = all<FrogLips>(world).size();
            // Its first chant need not wait for the cooldown, and the frog's first choice is a spit.
            for (Druid* druid : all<Druid>(world))
                druid->castCooldown = 0;
            for (FrogLips* frog : all<FrogLips>(world))
                frog->hopsInARow = FrogLips::kMostInARow;
            health = Global::getHealth();
        }
        // Only the first blast summon is measured. Its x distance from the heroine on that frame
        // is what the test checks later.
        for (EnemySummon* summon : all<EnemySummon>(world))
            if (summon->getEntityType() == Druid::kBlastAttackerType && !blasted)
            {
                blasted = true;
                blastOffset = std::fabs(summon->getPosition().x - heroineOf(world).getPosition().x);
            }
        // A frog's shot is recognised by the attacker type on its own attack, since other
        // projectiles can be in the room.
        for (Projectile* shot : all<Projectile>(world))
            spat = spat || shot->getOwnAttack().attackerType == FrogLips::kEntityType;
        for (FrogLips* frog : all<FrogLips>(world))
        {
            frogStates.insert(frog->getState());
            // The marker at index 0 is excluded, so a frog still sitting on its first marker does
            // not count as having landed.
            const auto& marker = world.enemyTargets[size_t(frog->m_iTargetCurr)];
            if (frog->m_iTargetCurr != 0 && frog->getPosition().x == marker.x &&
                frog->getPosition().y == marker.y)
                landedOnAMarker = true;
        }
        // Play ends as soon as all three events have been seen. Otherwise it ends at the frame
        // cap, and the worldFrame check below then fails.
        if (frame == kGardenRoomFrames || (blasted && spat && landedOnAMarker)) world.creditsRequested = 1;
    };
    play(kGardenRoom);
    EXPECT_LT(worldFrame, kGardenRoomFrames);
    EXPECT_EQ(druids, 1u);
    EXPECT_EQ(frogs, 1u);
    EXPECT_TRUE(blasted) << "the druid chanted a blast";
    EXPECT_LT(blastOffset, 0.5f) << "onto the heroine";
    EXPECT_TRUE(frogStates.count(FrogLips::kStateHop)) << "the frog hopped";
    EXPECT_TRUE(landedOnAMarker) << "and landed on its next marker";
    EXPECT_TRUE(spat) << "and spat a fish";
    // This is compared with the health read on the spawn frame, so hurt taken before the foes
    // appeared does not count.
    EXPECT_LT(Global::getHealth(), health) << "the heroine was hurt";
}

TEST_F(GardenRoomTest, TheHeroinesBlowsClearTheRoom)
{
    bool spawned = false;
    int killedAt = 0;
    size_t left = 99;
    script = [&](World& world, int frame)
    {
        // The blows land 30 frames after the spawn.
        if (!spawned && (spawned = spawnWhenReady(world))) killedAt = frame + 30;
        if (spawned && frame == killedAt)
        {
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            for (Druid* druid : all<Druid>(world))
            {
                // Each target draws its own id from nextAttackId, so no two receivers share one
                // attack.
                blow.attackId = Collidable::nextAttackId();
                druid->receiveHit(blow);
            }
            for (FrogLips* frog : all<FrogLips>(world))
            {
                blow.attackId = Collidable::nextAttackId();
                frog->receiveHit(blow);
            }
        }
        // 150 frames are allowed for the death animations to finish. If this frame never comes,
        // left stays 99 and the check fails.
        if (spawned && frame == killedAt + 150)
        {
            left = all<Druid>(world).size() + all<FrogLips>(world).size();
            world.creditsRequested = 1;
        }
    };
    play(kGardenRoom);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(left, 0u) << "the druid played its death and the frog fell out of the room";
}
