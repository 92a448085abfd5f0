// The graveyard sample room, played in the real room loop with the island's own files
// and tunables: zombies rise near the heroine, lose their heads to a blow they survive
// and sink at the floor's edge; the vinepot spits, the tongue drops and the pincher
// leaps; a bullet striking the near stone head's face comes out of the far one's back.
#include "engine/Core/SystemTime.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/Pincher.h"
#include "game/enemies/ToungeDropper.h"
#include "game/enemies/Vinepot.h"
#include "game/enemies/Zombie.h"
#include "game/props/PropRegistry.h"
#include "game/props/StoneHead.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The room every test here plays; it names a sample room built from the graveyard foes that SetUp
// hands to useFoeRoom.
constexpr const char* kGraveyardRoom = "LHI_GRAVEYARD";

class GraveyardRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the prop creators are registered, then the
        // graveyard's foes and the shared enemy files are chosen for the room.
        FoeRoomTest::SetUp();
        registerPropCreators();
        useFoeRoom(sample_data::graveyardFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // The pincher and the stone heads are not of the types the room loop counts as
    // enemies.
    bool spawns(const AutoStart& record) const override
    {
        return FoeRoomTest::spawns(record) || record.entityType == Pincher::kEntityType ||
               record.entityType == StoneHead::kEntityType;
    }

    // She stands at x on the floor, the camera catching up with her at once.
    static void standAt(World& world, float x)
    {
        world.getPlayer()->setPosition({x, 2.0f});
        if (GameCamera* camera = world.getCamera())
            camera->startCatchUp(1.0f);
    }
};

} // namespace

TEST_F(GraveyardRoomTest, ZombiesRiseNearHerLoseTheirHeadsAndSink)
{
    // A rise is counted on the first tick of a zombie's emerge state, so one emerge adds one to
    // the count however long it lasts.
    int risen = 0;
    bool headless = false, sank = false;
    Zombie* struck = nullptr;
    script = [&](World& world, int frame) {
        // Before the foes spawn, framesSinceSpawn is negative and the frame is skipped.
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        standAt(world, 4.0f);
        for (Zombie* z : all<Zombie>(world))
        {
            if (z->getState() == Zombie::kStateEmerge && z->getAnimSequencer().getStateTicks() == 1)
                ++risen;
            // Only the first zombie seen walking is struck, and only once, with a blow of 1;
            // keeping it in struck stops any later blow.
            if (!struck && z->getState() == Zombie::kStateWalk)
            {
                struck = z;
                z->receiveHit(blow(1));
            }
            headless = headless || z->headless;
            // A sink counts only for a zombie that has already lost its head, so a zombie sinking
            // with its head on does not pass the test.
            sank = sank || (z->headless && z->getState() == Zombie::kStateSink);
        }
        // The run ends at frame 2500 or as soon as a headless zombie sinks, whichever comes first.
        if (frame == 2500 || sank)
            world.creditsRequested = 1;
    };
    play(kGraveyardRoom);
    EXPECT_GE(risen, 1);
    EXPECT_TRUE(headless) << "a blow it survives pops its head off";
    EXPECT_TRUE(sank);
}

TEST_F(GraveyardRoomTest, TheVinepotSpitsTheTongueDropsAndThePincherLeaps)
{
    bool spat = false, dropped = false;
    float pincherTop = 0.0f, pincherHome = 0.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // Zombies are removed every frame so that they do not get in the way of the other three
        // foes.
        for (Zombie* z : all<Zombie>(world))
            z->remove();
        // Level with the vinepot until it spits, then under the tongue dropper.
        standAt(world, spat ? 31.0f : 20.0f);
        for (EnemySummon* blob : all<EnemySummon>(world))
            spat = spat || blob->getEntityType() == kEntityType_ScarecrowVomit;
        for (ToungeDropper* d : all<ToungeDropper>(world))
            dropped = dropped || d->getState() == ToungeDropper::kStateDangle;
        for (Pincher* p : all<Pincher>(world))
        {
            // pincherHome is overwritten each frame with the spawn height, while pincherTop keeps
            // the highest height seen on any frame. For example, a home of 3 needs a peak above 5.
            pincherHome = p->spawnPoint.y;
            pincherTop = std::max(pincherTop, p->getPosition().y);
        }
        // The run ends early only when all three have happened: the spit, the dangle and a leap of
        // more than 2 above home.
        if (frame == 2500 || (spat && dropped && pincherTop > pincherHome + 2.0f))
            world.creditsRequested = 1;
    };
    play(kGraveyardRoom);
    EXPECT_TRUE(spat);
    EXPECT_TRUE(dropped);
    EXPECT_GT(pincherTop, pincherHome + 2.0f);
}

TEST_F(GraveyardRoomTest, ABulletOnTheNearHeadsFaceComesOutOfTheFarOne)
{
    // The test clock starts at a fixed value and moves by the same step on each update, so the
    // heads' timing follows the script's frames.
    Zentrel::ScopedTestClock clock(1000000000);
    StoneHead* nearHead = nullptr;
    StoneHead* farHead = nullptr;
    bool swallowed = false, flameOut = false;
    script = [&](World& world, int frame) {
        clock.advance(1000000000 / 60);
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        for (Zombie* z : all<Zombie>(world))
            z->remove();
        standAt(world, 40.0f);
        // On the spawn frame exactly two heads are expected. If there are not two, the ASSERT
        // returns from the lambda with nearHead still null, and the check after play catches it.
        if (since == 0)
        {
            auto heads = all<StoneHead>(world);
            ASSERT_EQ(heads.size(), 2u);
            // Sorting by x makes heads[0] the left one; she then stands at 36.
            std::sort(heads.begin(), heads.end(),
                      [](StoneHead* a, StoneHead* b) { return a->getPosition().x < b->getPosition().x; });
            nearHead = heads[0];
            farHead = heads[1];
            standAt(world, 36.0f);
        }
        if (since == 5 && nearHead)
        {
            // Five frames after the spawn, the bullet is placed 2 to the right of the near head at
            // height 3 and moves right at 0.25; it gets a fresh attack id from Collidable.
            HitInfo bullet{60, 1, 2, Enemy::kHeroineShotTargetMask, 0, kEntityType_Bullet,
                           {nearHead->getPosition().x + 2.0f, 3.0f}, {0.25f, 0.0f}, 0, 0, -1};
            bullet.attackId = Collidable::nextAttackId();
            nearHead->receiveHit(bullet);
        }
        // The far head is read only while the world still holds it alive.
        if (farHead && world.isObjectAlive(farHead))
        {
            swallowed = swallowed || farHead->flameAbsorbed;
            if (EnemySummon* shot = farHead->getShot())
                flameOut = flameOut || (shot->getEntityType() == kEntityType_StoneHeadFlame && shot->getVelocityX() > 0.0f);
        }
        if (frame == 1500 || flameOut)
            world.creditsRequested = 1;
    };
    play(kGraveyardRoom);
    ASSERT_NE(nearHead, nullptr);
    EXPECT_TRUE(swallowed) << "the near head's bullet reaches the far head's face";
    EXPECT_TRUE(flameOut) << "and leaves by its back, away from the near head";
}
