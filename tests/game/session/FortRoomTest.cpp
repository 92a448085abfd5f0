// The fort of the foes' wing, played in the real room loop with the island's own
// files: the ceiling soldiers strike down at the heroine under the gatehouse roof,
// the variant soldiers march across the yard, the red soldier leaps out of its pool
// when she comes near, her blows clear the room, and a ceiling soldier that drops into
// a pit after a long walk still bursts before its poof.
#include "engine/Core/Volume.h"
#include "game/app/Transition.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/CeilingSoldier.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/RedSoldier.h"
#include "game/enemies/VariantSoldier.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"
#include "tests/game/session/SampleRoomFixture.h"
#include "tests/support/ObjectKey.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kFortRoom = "LHI_FORT";
constexpr int kFortFrames = 900;

class FortRoomTest : public session_test::SampleRoomTest
{
protected:
    void SetUp() override
    {
        SampleRoomTest::SetUp();
        registerEnemyCreators();
        useSampleRoom(kFortRoom, [](std::vector<sample_data::SampleFile>& files) {
            sample_data::appendEnemyFiles(files);
            sample_data::appendEffectFiles(files);
        });
    }

    // Once the room is shown and its volumes are in, every enemy record spawns.
    static bool spawnFortFoes(World& world)
    {
        if (!Transition::isFullyVisible() || Zentrel::Volume::isAnyLoading())
            return false;
        for (const auto& record : world.getRecords())
            if (World::isEnemyType(record->entityType) && hasEntityCreator(record->entityType))
                record->spawn();
        return true;
    }

    static void moveHeroineTo(World& world, float x)
    {
        if (Tavessa* heroine = world.getPlayer())
            heroine->setPosition({x, 2.0f});
        if (GameCamera* camera = world.getCamera())
            camera->startCatchUp(1.0f);
    }
};

} // namespace

TEST_F(FortRoomTest, TheCeilingSoldiersStrikeTheVariantsMarchAndTheRedSoldierLeapsOut)
{
    bool spawned = false;
    size_t ceilings = 0, variants = 0, reds = 0;
    std::set<int32_t> ceilingStates, variantStates, redStates;
    int toPool = -1;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnFortFoes(world)))
        {
            ceilings = all<CeilingSoldier>(world).size();
            variants = all<VariantSoldier>(world).size();
            reds = all<RedSoldier>(world).size();
            // Under the gatehouse roof, right below a ceiling soldier.
            moveHeroineTo(world, 10.5f);
        }
        if (!spawned)
            return;
        for (CeilingSoldier* s : all<CeilingSoldier>(world))
            ceilingStates.insert(s->getState());
        for (VariantSoldier* s : all<VariantSoldier>(world))
            variantStates.insert(s->getState());
        for (RedSoldier* s : all<RedSoldier>(world))
            redStates.insert(s->getState());
        // Once struck at, she walks over toward the pool.
        if (toPool < 0 && ceilingStates.count(CeilingSoldier::kStateAttack))
        {
            toPool = frame;
            moveHeroineTo(world, 23.5f);
        }
        if (frame == kFortFrames || (redStates.count(PatrolEnemy::kStateWalk) &&
                                     variantStates.count(VariantSoldier::kStateWalk)))
            world.creditsRequested = 1;
    };
    play(kFortRoom);
    ASSERT_TRUE(spawned);
    EXPECT_LT(worldFrame, kFortFrames);
    EXPECT_EQ(ceilings, 2u);
    EXPECT_EQ(variants, 2u);
    EXPECT_EQ(reds, 1u);
    EXPECT_GE(toPool, 0) << "a ceiling soldier struck down at her";
    EXPECT_TRUE(redStates.count(RedSoldier::kStateHidden));
    EXPECT_TRUE(redStates.count(RedSoldier::kStateAmbush));
    EXPECT_TRUE(redStates.count(PatrolEnemy::kStateWalk)) << "it landed and patrols";
    EXPECT_TRUE(variantStates.count(VariantSoldier::kStateWalk));
}

TEST_F(FortRoomTest, TheHeroinesBlowsClearTheRoom)
{
    bool spawned = false;
    int killedAt = -1;
    size_t left = 99;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnFortFoes(world)))
            moveHeroineTo(world, 23.5f);
        if (!spawned)
            return;
        // Once the red soldier is out of its pool, every soldier takes a heavy blow.
        const auto reds = all<RedSoldier>(world);
        if (killedAt < 0 && !reds.empty() && reds[0]->getState() == PatrolEnemy::kStateWalk)
        {
            killedAt = frame;
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            const auto strike = [&](Collidable* c) {
                blow.attackId = Collidable::nextAttackId();
                c->receiveHit(blow);
            };
            for (RedSoldier* s : reds)
                strike(s);
            for (VariantSoldier* s : all<VariantSoldier>(world))
                strike(s);
            for (CeilingSoldier* s : all<CeilingSoldier>(world))
                strike(s);
        }
        if (killedAt >= 0 && frame == killedAt + 150)
        {
            left = all<RedSoldier>(world).size() + all<VariantSoldier>(world).size() +
                   all<CeilingSoldier>(world).size();
            world.creditsRequested = 1;
        }
        if (frame == kFortFrames)
            world.creditsRequested = 1;
    };
    play(kFortRoom);
    ASSERT_TRUE(spawned);
    ASSERT_GE(killedAt, 0) << "the red soldier came out";
    EXPECT_EQ(left, 0u) << "every soldier played its death and went";
}

// Dropped into a pit in its own step after a long walk along the ceiling: its pops and
// its poof still wait for the death animation's own ticks, not those of the walk it
// shows on the tick it dies.
TEST_F(FortRoomTest, ACeilingSoldierDeadAfterALongWalkStillPopsBeforeItsPoof)
{
    bool spawned = false;
    CeilingSoldier* doomed = nullptr;
    zentrel_test::ObjectKey doomedKey;
    uint32_t walked = 0;
    int pitAt = -1;
    int diedAt = -1;
    int poofAt = -1;
    std::set<zentrel_test::ObjectKey> pops;
    size_t popsBeforePoof = 0;
    script = [&](World& world, int frame) {
        if (!spawned && (spawned = spawnFortFoes(world)))
            moveHeroineTo(world, 23.5f);
        if (frame == kFortFrames)
            world.creditsRequested = 1;
        if (!spawned)
            return;
        if (!doomed)
            for (CeilingSoldier* s : all<CeilingSoldier>(world))
                if (s->getAnimSequencer().getState() == CeilingSoldier::kAnimWalk &&
                    s->getAnimSequencer().getStateTicks() > 60)
                {
                    // The ceiling under it opens into a pit, which its next move finds.
                    doomed = s;
                    doomedKey = zentrel_test::ObjectKey(*s);
                    walked = s->getAnimSequencer().getStateTicks();
                    pitAt = frame;
                    const Drawable::Position& at = s->getPosition();
                    world.getMainPlane()->getTilemap()->setTile(int32_t(at.x), int32_t(at.y), kTile_Pit);
                    break;
                }
        if (!doomed)
            return;
        if (!doomedKey.aliveIn(world))
        {
            world.creditsRequested = 1;
            return;
        }
        if (diedAt < 0 && doomed->getState() == Collidable::kStateKilled)
            diedAt = frame;
        // Its own pops: those that burst around it.
        for (EffectPlayer* effect : all<EffectPlayer>(world))
            if (const Zentrel::Render::Anim* anim = effect->getAnim();
                anim && std::string(anim->getName()).find("PopcornExplosion") != std::string::npos &&
                std::fabs(effect->getPosition().x - doomed->getPosition().x) < 2.0f)
                pops.insert(zentrel_test::ObjectKey(*effect));
        if (poofAt < 0 && doomed->getPoofEffect())
        {
            poofAt = frame;
            popsBeforePoof = pops.size();
        }
        if (frame == pitAt + 120)
            world.creditsRequested = 1;
    };
    play(kFortRoom);
    ASSERT_TRUE(spawned);
    ASSERT_NE(doomed, nullptr) << "a ceiling soldier walked";
    EXPECT_GT(walked, 30u) << "a walk longer than the burst";
    ASSERT_GE(diedAt, 0) << "the pit killed it";
    EXPECT_LE(diedAt - pitAt, 1);
    ASSERT_GE(poofAt, 0) << "it poofed";
    EXPECT_GE(poofAt - diedAt, 29) << "the poof after thirty ticks of the death animation";
    EXPECT_LE(poofAt - diedAt, 32);
    EXPECT_GE(popsBeforePoof, 2u) << "small explosions before the poof";
}
