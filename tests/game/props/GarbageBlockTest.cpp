// The garbage block and its spawner: the look, the push filter, the hits it refuses,
// the breaks (metal bits, ice shards, the gear), the block remembered on its marker,
// and the spawner's one-at-a-time and timed modes with the links between them.
#include "game/effects/BoneExplosion.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/Shards.h"
#include "game/effects/SmokeEmitter.h"
#include "game/props/BlockSpawner.h"
#include "game/props/GarbageBlock.h"
#include "game/props/GearPuzzle.h"
#include "game/props/PropRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/props/PushBlockFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Adds two helpers to the push-block room: one builds spawners from a record, the other counts
// live entities by type.
class GarbageBlockTest : public push_test::PushBlockTest
{
protected:
    // The four arguments go into p0 to p3 of the record the spawner is built from. The cases below
    // show kind 0 making Soldier blocks, 1 Idle blocks, 2 IceBlock blocks, and 3 nothing. A
    // nonzero timed value switches to the mode where blocks keep coming with no link to the
    // spawner.
    BlockSpawner* spawner(uint8_t kind, uint8_t range, uint8_t interval, uint16_t timed)
    {
        AutoStart& r = record(kEntityType_BlockSpawner, 10.0f, kFloor);
        r.p0 = kind, r.p1 = range, r.p2 = interval, r.p3 = timed;
        return new BlockSpawner(main, 10.0f, kFloor, &r);
    }
    // Walks the world's object list and counts Drawables of the given entity type. Objects already
    // marked killed are skipped even while still linked, so a count taken right after kill()
    // leaves them out.
    int count(int16_t type) const
    {
        int n = 0;
        for (Object* o = world->getFirstObject(); o; o = o->getObjectNext())
            if (auto* d = dynamic_cast<Drawable*>(o); d && d->getEntityType() == type && !o->isKilled())
                ++n;
        return n;
    }
};

// Registering the prop creators must come first. Each of the four prop types must then have a
// factory creator.
TEST_F(GarbageBlockTest, TheFactoryMakesEveryPropOfThisGroup)
{
    registerPropCreators();
    for (const int16_t type : {kEntityType_GarbageBlock, kEntityType_BlockSpawner, kEntityType_GearPuzzle,
                               kEntityType_GearPeg})
        EXPECT_TRUE(hasEntityCreator(type)) << type;
}

// The blocks stand three tiles apart so the two-tile-wide blocks never overlap. Their ids differ,
// so the loop covers several frame and facing pairs. For example, id 6 shows frame 2 (6 % 4) and
// faces -1 because 6 has the bit of value 4 set.
TEST_F(GarbageBlockTest, ItsLookIsOneFrameByItsIdMirroredByBitTwo)
{
    for (int i = 0; i < 8; ++i)
    {
        GarbageBlock* b = block(10.0f + 3.0f * float(i));
        frame();
        // The clip "Idle" is the anim's first: its frames are the anim's 0 to 3.
        EXPECT_EQ(b->getAnimSequencer().getTimeline().start, float(b->getId() % 4)) << b->getId();
        EXPECT_EQ(b->getFacing(), (b->getId() & 4) ? -1.0f : 1.0f) << b->getId();
    }
}

// With Idle cut to two frames, the id's frame is clamped to the clip's last. Id 3 shows frame 1
// rather than 3, and id 0 still shows frame 0.
TEST_F(GarbageBlockTest, AClipOfFewerThanFourFramesShowsItsLast)
{
    writeAnim("GarbageBlock.anim", {{"Idle", 2}}, {box(-16, 16, 32, 0), {}, box(-16, 16, 32, 0)});
    for (int i = 0; i < 4; ++i)
    {
        GarbageBlock* b = block(10.0f + 3.0f * float(i));
        frame();
        EXPECT_EQ(b->getAnimSequencer().getTimeline().start, float(std::min<int32_t>(b->getId() % 4, 1))) << b->getId();
    }
}

// Filter 0 lets through only strikes made facing -1, and filter 1 only those facing +1. Filter 2
// lets through a +1 strike, and 7 a -1 strike.
TEST_F(GarbageBlockTest, ThePushFilterLetsHitsThroughByHerFacing)
{
    struct Case
    {
        uint8_t filter;
        float facing;
        bool pushed;
    };
    const Case cases[] = {{0, -1.0f, true}, {0, 1.0f, false}, {1, 1.0f, true},
                          {1, -1.0f, false}, {2, 1.0f, true}, {7, -1.0f, true}};
    for (const Case& c : cases)
    {
        GarbageBlock* b = block(20.0f, kFloor, 0, c.filter);
        strike(*b, c.facing);
        EXPECT_EQ(b->getVelocityX() != 0.0f, c.pushed) << int(c.filter) << " facing " << c.facing;
        // Killing the block and running a frame clears it before the next case builds another at
        // the same x of 20.
        b->kill();
        frame();
    }
}

// Neither attacker type moves the block. The down-thrust is then struck with a charged run active,
// which on its own would break the block (next test). The block survives unmoved with no push
// direction, so the down-thrust refusal wins over the charged run.
TEST_F(GarbageBlockTest, CannonBallsProjectilesAndHerDownThrustDoNothing)
{
    GarbageBlock* b = block(20.0f);
    for (const int32_t attacker : {int32_t(kEntityType_CannonBall), int32_t(kEntityType_Projectile)})
    {
        strike(*b, 1.0f, attacker);
        EXPECT_EQ(b->getVelocityX(), 0.0f);
    }
    heroine->state = kTavessaState_DownThrust;
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    strike(*b, 1.0f);
    frame();
    EXPECT_TRUE(alive(b));
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    EXPECT_EQ(b->getPushDirection(), 0.0f);
}

// The smasher breaks a filter-0 block even when she faces +1, the side that filter refuses to
// push. Both breaks give 15 metal bits and 3 smoke emitters, and no gear because p0 is 0.
TEST_F(GarbageBlockTest, ASmasherOrAChargedRunBreaksItIntoBitsWithThreeSmokeTrails)
{
    struct Case
    {
        const char* what;
        int32_t attacker;
        bool chargedRun;
    };
    const Case cases[] = {{"a smasher from the wrong side", kEntityType_ZSmasher, false},
                          {"her charged run", 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Resets the charge state in the smasher case so the earlier case's charged run does not
        // carry over.
        Global::setChargeState(c.chargedRun ? Tavessa::kChargeStateChargedRun : 0);
        GarbageBlock* b = block(20.0f, kFloor, 0, 0);
        strike(*b, 1.0f, c.attacker);
        EXPECT_EQ(b->getVelocityX(), 0.0f);
        EXPECT_EQ(objectsOf<Bone>().size(), 15u);
        EXPECT_EQ(objectsOf<SmokeEmitter>().size(), 3u);
        EXPECT_TRUE(b->isKilled());
        EXPECT_EQ(count(kEntityType_GearPuzzle), 0);
        frame();
        // Bits and smoke are killed, and a frame is run, so the next case's counts start from
        // zero.
        for (Bone* bone : objectsOf<Bone>())
            bone->kill();
        for (SmokeEmitter* smoke : objectsOf<SmokeEmitter>())
            smoke->kill();
        frame();
    }
}

// Every block here has the gear flag set, and only its clip changes. Only Idle releases a gear: at
// the block's x, 2.5 above its y, rising at kGearLift, with collision category 0. The gear gains
// GearPuzzle::kCategory only after 31 frames.
TEST_F(GarbageBlockTest, OnlyAPlainBlockWithTheGearFlagReleasesAnUntouchableGear)
{
    for (const char* clip : {"Idle", "Soldier", "IceBlock"})
    {
        SCOPED_TRACE(clip);
        GarbageBlock* b = block(20.0f, kFloor, 1);
        b->setClipName(clip);
        strike(*b, 1.0f, kEntityType_ZSmasher);
        const std::vector<GearPuzzle*> gears = objectsOf<GearPuzzle>();
        ASSERT_EQ(gears.size(), std::string(clip) == "Idle" ? 1u : 0u);
        if (gears.empty())
            continue;
        GearPuzzle* gear = gears[0];
        EXPECT_EQ(gear->getPosition().x, 20.0f);
        EXPECT_EQ(gear->getPosition().y, kFloor + 2.5f);
        EXPECT_EQ(gear->getVelocityY(), GarbageBlock::kGearLift);
        EXPECT_EQ(gear->getCollisionCategory(), 0);
        frame(31);
        EXPECT_EQ(gear->getCollisionCategory(), GearPuzzle::kCategory);
        gear->kill();
        frame();
    }
}

// A smasher and her charged run in the same frame: the second blow finds the block
// already broken, so one burst of bits and one gear.
TEST_F(GarbageBlockTest, TwoBreakingBlowsInOneFrameBreakItOnce)
{
    GarbageBlock* b = block(20.0f, kFloor, 1);
    strike(*b, 1.0f, kEntityType_ZSmasher);
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    // No frame runs between the blows, so both land on the same tick.
    strike(*b, 1.0f, 0);
    EXPECT_EQ(objectsOf<Bone>().size(), 15u);
    EXPECT_EQ(objectsOf<SmokeEmitter>().size(), 3u);
    EXPECT_EQ(objectsOf<GearPuzzle>().size(), 1u);
}

// The shard counter is raised by hand to ten before the break. With none live, the break adds
// eight shards; with ten live, it adds one. Either way it makes two particle bursts and no metal
// bits.
TEST_F(GarbageBlockTest, AnIceBlockMakesEightShardsAndOneWhenTenAlreadyLive)
{
    for (const int alreadyLive : {0, 10})
    {
        SCOPED_TRACE(alreadyLive);
        for (int i = 0; i < alreadyLive; ++i)
            Global::incrementShardCount();
        const int32_t before = Global::getShardCount();
        GarbageBlock* b = block(20.0f);
        b->setIce(true);
        strike(*b, 1.0f, kEntityType_ZSmasher);
        EXPECT_EQ(Global::getShardCount() - before, alreadyLive == 0 ? 8 : 1);
        EXPECT_EQ(objectsOf<GenericParticles>().size(), 2u);
        EXPECT_TRUE(objectsOf<Bone>().empty());
        for (Shards* s : objectsOf<Shards>())
            s->kill();
        for (GenericParticles* p : objectsOf<GenericParticles>())
            p->kill();
        frame();
        // Undoes the manual increments so the next case and later tests start from the same shard
        // count.
        for (int i = 0; i < alreadyLive; ++i)
            Global::decrementShardCount();
    }
}

// Marker 3 sits at x 30, and the block carries save bit 2 and marker index 3. At 27 the bit stays
// clear, and at 29.6 (0.4 from the marker) it is set. A new block built from the same values then
// starts on the marker at 30 instead of its own 27.
TEST_F(GarbageBlockTest, ABlockOnItsMarkerIsRememberedAndStandsThereOnTheNextVisit)
{
    world->levelMarkers[3] = {30.0f, kFloor};
    GarbageBlock* b = block(27.0f, kFloor, 0, 2, 2, 3);
    frame();
    EXPECT_FALSE(SaveData::getCurrentSlot().isGarbageBlockCleared(2));
    b->setPosition({29.6f, kFloor});
    frame();
    EXPECT_TRUE(SaveData::getCurrentSlot().isGarbageBlockCleared(2));
    // It slides on: the bit stays.
    b->setPosition({33.0f, kFloor});
    frame();
    EXPECT_TRUE(SaveData::getCurrentSlot().isGarbageBlockCleared(2));
    b->kill();
    frame();
    GarbageBlock* next = block(27.0f, kFloor, 0, 2, 2, 3);
    EXPECT_EQ(next->getPosition().x, 30.0f);
    EXPECT_EQ(next->getPosition().y, kFloor);
}

// Bit 4 is already set beforehand, yet the block still stands at its own x of 27, so index 16 was
// not read.
TEST_F(GarbageBlockTest, AMarkerIndexOutsideTheSixteenIsNeitherReadNorRemembered)
{
    SaveData::getCurrentSlot().setGarbageBlockCleared(4);
    GarbageBlock* b = block(27.0f, kFloor, 0, 2, 4, 16);
    EXPECT_EQ(b->getPosition().x, 27.0f);
    // A fresh slot clears bit 4 again, so only a new write could set it.
    SaveData::getCurrentSlot() = SaveSlot();
    b->setPosition({0.2f, kFloor});
    frame();
    EXPECT_FALSE(SaveData::getCurrentSlot().isGarbageBlockCleared(4));
}

// A block built with no record pushes only when she faces -1, at -kPushSpeed. It has save bit 0,
// and a smasher break leaves no gear.
TEST_F(GarbageBlockTest, ASpawnedBlockPushesOnlyLeftAndIsNeverRememberedNorAGear)
{
    GarbageBlock* b = new GarbageBlock(main, 20.0f, kFloor, nullptr);
    strike(*b, 1.0f);
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    strike(*b, -1.0f);
    EXPECT_EQ(b->getVelocityX(), -CollidableBlock::kPushSpeed);
    EXPECT_EQ(b->getSaveBit(), 0);
    EXPECT_FALSE(b->spawnsAGear());
    strike(*b, -1.0f, kEntityType_ZSmasher);
    EXPECT_TRUE(objectsOf<GearPuzzle>().empty());
}

TEST_F(GarbageBlockTest, OneAtATimeTheSpawnerWaitsWhileItsLastBlockStaysInRange)
{
    // Kind 1, range 3, interval 2, and timed 0 select the one-at-a-time mode.
    BlockSpawner* s = spawner(1, 3, 2, 0);
    // The first block comes after the interval (2 quarter seconds), not at once.
    EXPECT_EQ(framesUntil(100, [&] { return s->getChild() != nullptr; }), 31);
    GarbageBlock* first = s->getChild();
    EXPECT_EQ(first->getSpawner(), s);
    EXPECT_EQ(first->getClipName(), std::string("Idle"));
    frame(200);
    EXPECT_EQ(count(kEntityType_GarbageBlock), 1);
    // Pushed out of range, the countdown runs and a second block comes.
    first->setPosition({13.5f, kFloor});
    EXPECT_EQ(framesUntil(100, [&] { return s->getChild() != first; }), 31);
    EXPECT_EQ(count(kEntityType_GarbageBlock), 2);
    // The block let go no longer points at the spawner.
    EXPECT_EQ(first->getSpawner(), nullptr);
    // Broken, its link goes; the spawner makes the next after the interval.
    GarbageBlock* second = s->getChild();
    // Breaking the current child clears the spawner's link after one frame, and the interval then
    // runs again before the next block.
    second->kill();
    frame();
    EXPECT_EQ(s->getChild(), nullptr);
    EXPECT_EQ(framesUntil(100, [&] { return s->getChild() != nullptr; }), 31);
    // The spawner goes first: its block stays, with no spawner.
    GarbageBlock* third = s->getChild();
    s->kill();
    frame();
    ASSERT_TRUE(alive(third));
    EXPECT_EQ(third->getSpawner(), nullptr);
    third->kill();
    frame();
}

// In timed mode the spawner never keeps a child, and its blocks carry no spawner. Interval 0 gives
// one block per frame (5 in 5 frames), and interval 1 gives two in 32 frames. Kind 3 makes none.
// The countdown never exceeds the interval.
TEST_F(GarbageBlockTest, ATimedSpawnerKeepsComingAndUnknownKindsMakeNothing)
{
    struct Case
    {
        uint8_t kind;
        uint8_t interval;
        int frames;
        int blocks;
        const char* clip;
    };
    const Case cases[] = {{1, 0, 5, 5, "Idle"}, {0, 1, 32, 2, "Soldier"}, {2, 1, 32, 2, "IceBlock"},
                          {3, 1, 32, 0, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        BlockSpawner* s = spawner(c.kind, 0, c.interval, 1);
        frame(c.frames);
        EXPECT_EQ(count(kEntityType_GarbageBlock), c.blocks);
        EXPECT_EQ(s->getChild(), nullptr);
        EXPECT_LE(s->getCountdown(), s->getInterval());
        for (GarbageBlock* b : objectsOf<GarbageBlock>())
        {
            EXPECT_EQ(b->getClipName(), std::string(c.clip));
            EXPECT_EQ(b->getSpawner(), nullptr);
        }
        // Killing the spawner, then its blocks, with a frame after each, leaves the world empty
        // for the next case.
        s->kill();
        frame();
        for (GarbageBlock* b : objectsOf<GarbageBlock>())
            b->kill();
        frame();
    }
}

} // namespace
