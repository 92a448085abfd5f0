// The story room's quest and pickup props: the ham on its spit (the blows that spin
// it, the smell released once, the spit's parts at level marker 1 that go only while
// the world holds them), the heart squid (taken on the ground only, never built
// without a save bit, the dash trigger's falling one), the hiding pot, and the broken
// miner statues with their ghosts.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/HamSmell.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/app/Transition.h"
#include "game/props/BrokenMinerStatue.h"
#include "game/props/EndingTwinkle.h"
#include "game/props/GhostMiner.h"
#include "game/props/Ham.h"
#include "game/props/HeartSquid.h"
#include "game/props/HidingPot.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/effects/PickupFixture.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{

// Floor height in tiles shared by the ham, statue and spit fixtures; the statue fixture fills rows
// 0 up to this value with solid tiles, and a statue placed at 2.4 is expected to snap down to it.
constexpr float kStoryFloor = 2.0f;

// Each test starts with the ham's clips written, the heroine standing at x 40, the spit marker
// placed and the shown flag set, so a ham built here is visible and can be struck unless a test
// changes that.
class StoryHamTest : public block_test::BlockTest
{
protected:
    StoryHamTest()
    {
        // Three one-frame clips; Front and Back are the clips the two spit parts play, as the spit
        // test checks by name.
        writeAnim(Ham::kAnimFile, {{"Idle", 1}, {"Front", 1}, {"Back", 1}},
                  {box(-11, 11, 8, -8), {}, box(-11, 11, 8, -8)});
        placeHeroine(40.0f, kStoryFloor);
        // The spit parts stand at exactly this point wherever the ham is built; the spit test
        // builds its ham at (30, 3) and still finds both parts at (12, 7.5).
        world->levelMarkers[Ham::kPartsMarker] = {12.0f, 7.5f};
        // With the shown flag set a new ham is visible and in the hit list at once; the hidden
        // test clears it to see the other case.
        SaveData::getCurrentSlot().setStoryFlag(Ham::kStoryFlagShown, true);
        // The charge state is global and is one of the refused cases, so every fixture starts it
        // at 0 rather than inheriting it from an earlier test.
        Global::setChargeState(0);
    }

    // Builds the ham from its own record and runs one frame, so its first update has already run
    // before the test strikes or inspects it.
    Ham* ham(float x = 20.0f, float y = 6.0f)
    {
        AutoStart& r = record(Ham::kEntityType, x, y);
        auto* h = new Ham(main, x, y, &r);
        frame();
        return h;
    }
    // Her plain blow, or another attack kind or attacker; its sounds end at once, so
    // that the sound slots stay free.
    int32_t blow(Ham& h, int32_t kind = 0, int32_t attackerType = kEntityType_Player)
    {
        const int32_t result = h.receiveHit(hitOf(0, kind, 0, attackerType));
        endSounds();
        return result;
    }
    // Counts the live HamSmell objects; the smell appears only on the frame after the releasing
    // blow, so the tests call frame() before counting.
    size_t smells() const { return objectsOf<HamSmell>().size(); }
};

TEST_F(StoryHamTest, RefusedAndForeignBlowsNeverSpinIt)
{
    // One row per condition: its setup, the hit kind, the attacker type and whether receiveHit
    // should report kHitAccepted. A cutscene, a shot kind or another attacker is accepted yet must
    // still leave spin, hit points and the wheel-spin sound untouched, while the down-thrust, the
    // charged run and the three projectile types are refused outright.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        int32_t kind;
        int32_t attacker;
        bool accepted;
    };
    // Setup for the rows that differ only in hit kind or attacker.
    const auto none = [] {};
    const Case cases[] = {
        {"a cutscene", [this] { world->cutsceneCount = 1; }, 0, kEntityType_Player, true},
        {"her down-thrust", [this] { heroine->getAnimSequencer().setState(kTavessaAnim_DownThrust, 0); }, 0,
         kEntityType_Player, false},
        {"her charged run", [] { Global::setChargeState(Tavessa::kChargeStateChargedRun); }, 0, kEntityType_Player,
         false},
        {"a cannonball", none, 0, kEntityType_CannonBall, false},
        {"a bullet", none, 0, kEntityType_Bullet, false},
        {"the pike ball", none, 0, kEntityType_PBallPowerUp, false},
        {"a shot kind", none, 2, kEntityType_Player, true},
        {"another attacker", none, 0, kEntityType_Projectile, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh ham for each row, so no spin or hit point loss can carry over from the row
        // before.
        Ham* h = ham();
        c.set();
        const int32_t result = blow(*h, c.kind, c.attacker);
        EXPECT_EQ(result == Collidable::kHitAccepted, c.accepted);
        EXPECT_EQ(h->spin, 0.0f);
        EXPECT_EQ(h->getHp(), Ham::kHitPoints);
        EXPECT_TRUE(voicesOf("ship_wheelspin").empty());
        // Undoes every row's setup, whichever one ran, and removes the ham before the next row
        // builds its own.
        h->kill();
        world->cutsceneCount = 0;
        heroine->getAnimSequencer().setState(kTavessaAnim_Idle, 0);
        Global::setChargeState(0);
        frame();
    }
}

TEST_F(StoryHamTest, FourQuickBlowsReleaseTheSmellOnceAndTheSpinRunsDown)
{
    Ham* h = ham();
    for (int i = 0; i < 3; ++i)
        blow(*h);
    frame();
    EXPECT_EQ(smells(), 0u) << "three blows are not enough";
    blow(*h);
    // One wheel-spin voice per blow, the fourth included.
    EXPECT_EQ(voicesOf("ship_wheelspin").size(), 4u);
    frame();
    EXPECT_EQ(smells(), 1u);
    EXPECT_TRUE(h->smellReleased);
    EXPECT_EQ(voicesOf("pickup_heart_large").size(), 1u);
    // The rotation taken right after the releasing blow; it must be positive here and stay within
    // 0 to 2π (6.2831855) while the spin runs down.
    const float turned = h->getRotation();
    EXPECT_GT(turned, 0.0f);
    // Six more blows keep it spinning but must not release a second smell.
    for (int i = 0; i < 6; ++i)
        blow(*h);
    frame();
    EXPECT_EQ(smells(), 1u) << "one smell per ham";
    EXPECT_LE(framesUntil(600, [&] { return h->spin == 0.0f; }), 600);
    EXPECT_GE(h->getRotation(), 0.0f);
    EXPECT_LE(h->getRotation(), 6.2831855f);

    // A ham made anew smells again, unless the story has already had its smell.
    h->kill();
    frame();
    for (HamSmell* s : objectsOf<HamSmell>())
        s->kill();
    frame();
    // The smelled story flag, not the killed ham's smellReleased, decides whether a new ham
    // smells: with the flag false four blows release one smell, with it true they release none.
    for (const bool smelled : {false, true})
    {
        SaveData::getCurrentSlot().setStoryFlag(Ham::kStoryFlagSmelled, smelled);
        Ham* again = ham();
        for (int i = 0; i < 4; ++i)
            blow(*again);
        frame();
        EXPECT_EQ(smells(), smelled ? 0u : 1u) << smelled;
        again->kill();
        for (HamSmell* s : objectsOf<HamSmell>())
            s->kill();
        frame();
    }
}

TEST_F(StoryHamTest, HiddenAndUnstruckUntilTheStoryReachesIt)
{
    // Hidden before its first frame: alpha 0 and not in the hit list.
    SaveData::getCurrentSlot().setStoryFlag(Ham::kStoryFlagShown, false);
    Ham* h = ham();
    EXPECT_EQ(h->getAlpha(), 0.0f);
    EXPECT_FALSE(h->isInHitList());
    // The flag is read again on later frames, so setting it shows the ham and makes it hittable
    // one frame later without rebuilding it.
    SaveData::getCurrentSlot().setStoryFlag(Ham::kStoryFlagShown, true);
    frame();
    EXPECT_EQ(h->getAlpha(), 1.0f);
    EXPECT_TRUE(h->isInHitList());
}

TEST_F(StoryHamTest, TheSpitStandsAtMarkerOneStaysOffScreenAndGoesWithTheHamWhileTheWorldHoldsIt)
{
    // Built away from marker 1 so that the parts' position is shown to come from the marker, not
    // from the ham.
    Ham* h = ham(30.0f, 3.0f);
    EnemySummon* front = h->getFrontPart();
    EnemySummon* back = h->getBackPart();
    ASSERT_TRUE(front && back);
    for (EnemySummon* part : {front, back})
    {
        EXPECT_FLOAT_EQ(part->getPosition().x, 12.0f);
        EXPECT_FLOAT_EQ(part->getPosition().y, 7.5f);
        EXPECT_FALSE(part->despawnOffscreen);
    }
    EXPECT_STREQ(front->getClip(), "Front");
    EXPECT_STREQ(back->getClip(), "Back");
    // Front is drawn one depth unit above the ham, Back one below it.
    EXPECT_FLOAT_EQ(front->getDepth(), h->getDepth() + 1.0f);
    EXPECT_FLOAT_EQ(back->getDepth(), h->getDepth() - 1.0f);
    // 300 frames with despawnOffscreen off: both parts must still be alive.
    frame(300);
    EXPECT_TRUE(alive(front) && alive(back)) << "parts far off screen stay";

    // A part the world already deleted is forgotten, and the ham's end kills the other.
    back->kill();
    frame();
    EXPECT_EQ(h->getBackPart(), nullptr);
    h->kill();
    frame();
    EXPECT_FALSE(alive(front));
}

// ---- The heart squid ----

class StorySquidTest : public effects_test::PickupRoomTest
{
protected:
    // Registers the squid creator so records spawn real squids; the destructor clears both types
    // these tests spawn through, so the registry holds no squid creator after the test.
    StorySquidTest() { HeartSquid::registerCreator(); }
    ~StorySquidTest() override
    {
        registerEntityCreator(HeartSquid::kEntityType, {});
        registerEntityCreator(kEntityType_DashSpawnerHeartSquid, {});
    }

    // The record's p0 carries the squid's id, which picks its collected bit in the save slot.
    AutoStart& squidRecord(int32_t type, float x, float y, uint8_t id)
    {
        AutoStart& r = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        r.p0 = id;
        return r;
    }
    HeartSquid* squid(float x, float y, uint8_t id)
    {
        return new HeartSquid(main, x, y, &squidRecord(HeartSquid::kEntityType, x, y, id));
    }
};

TEST_F(StorySquidTest, TakenOnlyByHerOnTheGroundAbleToReceiveIt)
{
    HeartSquid* s = squid(2.0f, 1.0f, 5);
    // The squid is picked up by touch: it has its own collision category, hurts nothing and is not
    // in the hit list, so blows never reach it.
    EXPECT_EQ(s->getCollisionCategory(), HeartSquid::kCategory);
    EXPECT_EQ(s->hurtCategory, 0u);
    EXPECT_FALSE(s->isInHitList());

    // In the air (no ground under her feet), hurt, or someone else: it stays.
    heroine->groundTile = 0;
    s->onTouch(heroine);
    heroine->groundTile = kTile_Solid19;
    heroine->state = kTavessaState_Hurt;
    s->onTouch(heroine);
    heroine->state = kTavessaState_Idle;
    // A second Tavessa that is not the world's heroine; touching it must not collect the squid
    // even on the ground.
    Tavessa* stranger = new Tavessa(*world, main, 2.0f, 1.0f);
    stranger->groundTile = kTile_Solid19;
    s->onTouch(stranger);
    EXPECT_FALSE(s->isKilled());
    EXPECT_FALSE(slot().isHeartSquidCollected(5));
    EXPECT_EQ(slot().getHeartSquidCount(), 0);

    // After the failed touches she is idle with a solid ground tile, so this touch must succeed.
    ASSERT_TRUE(heroine->isOnGround());
    // One accepted touch kills the squid, sets bit 5 in the slot, raises the count to 1, grants
    // the treasure, queues the conversation, puts her in the item-get state and makes exactly one
    // treasure view request.
    s->onTouch(heroine);
    EXPECT_TRUE(s->isKilled());
    EXPECT_TRUE(slot().isHeartSquidCollected(5));
    EXPECT_EQ(slot().getHeartSquidCount(), 1);
    EXPECT_TRUE(items->hasTreasure(HeartSquid::kTreasure));
    EXPECT_STREQ(heroine->pendingConversation, "gotHeartSquid");
    EXPECT_EQ(heroine->state, kTavessaState_ItemGet);
    EXPECT_EQ(items->takeTreasureViewRequest(), 1);
    stranger->kill();
}

TEST_F(StorySquidTest, ATakenSquidIsGoneAtOnceAndAnIdWithoutABitBuildsNothing)
{
    // Id 3 is already collected, so a squid built with it is killed in its constructor.
    slot().collectHeartSquid(3, true);
    HeartSquid* taken = squid(5.0f, 1.0f, 3);
    EXPECT_TRUE(taken->isKilled());

    // Each id is checked against kIdCount: below it the record spawns a squid, at or above it the
    // record is marked done and no entity is built.
    for (const uint8_t id : {uint8_t(31), uint8_t(32), uint8_t(200)})
    {
        AutoStart& r = squidRecord(HeartSquid::kEntityType, 5.0f, 1.0f, id);
        r.spawn();
        EXPECT_EQ(r.entity != nullptr, id < HeartSquid::kIdCount) << int(id);
        EXPECT_EQ(r.done != 0, id >= HeartSquid::kIdCount) << int(id);
    }
}

TEST_F(StorySquidTest, TheDashTriggersSquidFallsUnderTheWorldsGravity)
{
    // Both records are spawned through the registry, so the entity type alone decides gravity: the
    // placed type gets 0, the dash spawner type gets the world's gravity.
    AutoStart& placed = squidRecord(HeartSquid::kEntityType, 8.0f, 5.0f, 1);
    AutoStart& woken = squidRecord(kEntityType_DashSpawnerHeartSquid, 12.0f, 5.0f, 2);
    placed.spawn();
    woken.spawn();
    auto* still = dynamic_cast<HeartSquid*>(placed.entity);
    auto* falling = dynamic_cast<HeartSquid*>(woken.entity);
    ASSERT_TRUE(still && falling);
    EXPECT_EQ(still->getGravity(), 0.0f);
    EXPECT_EQ(falling->getGravity(), world->getGravity());
    // After 60 steps the placed squid is still at y 5 and the falling one has come down from 5 to
    // about 1.
    step(60);
    EXPECT_FLOAT_EQ(still->getPosition().y, 5.0f);
    EXPECT_NEAR(falling->getPosition().y, 1.0f, 0.2f) << "it lands on the floor";
}

// ---- The hiding pot and the miner statues ----

class StoryStatueTest : public block_test::BlockTest
{
protected:
    StoryStatueTest()
    {
        // Both statue variants and the hiding pot are built through the registry; the destructor
        // clears all three types.
        BrokenMinerStatue::registerCreator();
        HidingPot::registerCreator();
        for (const char* file : {"BrokenMinerStatue1.anim", "BrokenMinerStatue2.anim"})
            writeAnim(file, {{"Idle", 1}}, {box(-10, 10, 32, 0), {}, box(-10, 10, 32, 0)});
        for (const char* file : {"GhostMiner.anim", "GhostMinerWife.anim", HidingPot::kAnimFile})
            writeAnim(file, {{"Idle", 2}}, {});
        // Solid floor from x 0 to 60 and rows 0 up to kStoryFloor, so a statue placed a little
        // above it has a whole tile to settle on.
        fillCells(*map, 0, 60, 0, int32_t(kStoryFloor), kTile_Solid19);
        placeHeroine(40.0f, kStoryFloor);
        Global::setChargeState(0);
    }
    ~StoryStatueTest() override
    {
        for (const int32_t type : {int32_t(kEntityType_BrokenMinerStatue1), int32_t(kEntityType_BrokenMinerStatue2),
                                   int32_t(kEntityType_HidingPot)})
            registerEntityCreator(type, {});
    }

    // Spawns through the record and returns whatever entity the creator built, which is null if
    // the creator built nothing.
    Drawable* placed(int32_t type, float x, float y)
    {
        AutoStart& r = record(type, x, y);
        r.spawn();
        return r.entity;
    }
    BrokenMinerStatue* statue(int32_t type, float x = 20.0f, float y = kStoryFloor)
    {
        // Null when the spawned entity is not a BrokenMinerStatue, which the tests assert before
        // using it.
        return dynamic_cast<BrokenMinerStatue*>(placed(type, x, y));
    }
    // A player hit with every strike the same, so only the charge state and her own state vary
    // between the refused and accepted cases.
    int32_t strike(Collidable& target) { return target.receiveHit(hitOf(1, 0, 0, kEntityType_Player)); }
    std::vector<GhostMiner*> ghosts() const { return objectsOf<GhostMiner>(); }
};

TEST_F(StoryStatueTest, TheFirstStrikeOfTheSaveFileFreesTheGhostOfEachStatueOnce)
{
    BrokenMinerStatue* miner = statue(kEntityType_BrokenMinerStatue1, 20.0f, kStoryFloor + 0.4f);
    ASSERT_NE(miner, nullptr);
    EXPECT_EQ(miner->getVariant(), 0);
    EXPECT_FLOAT_EQ(miner->getPosition().y, kStoryFloor) << "on the nearest whole tile";

    // Her charged run and a throw strike it for nothing.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    strike(*miner);
    Global::setChargeState(0);
    heroine->state = kTavessaState_Launched;
    strike(*miner);
    heroine->state = kTavessaState_Idle;
    EXPECT_TRUE(ghosts().empty());
    EXPECT_FALSE(SaveData::getCurrentSlot().isGhostFreed(0));

    // The first accepted strike frees one variant-0 ghost below the statue by kGhostDrop and sets
    // bit 0 of FreedGhosts (0x01); the statue keeps all its hit points.
    EXPECT_EQ(strike(*miner), Collidable::kHitAccepted);
    ASSERT_EQ(ghosts().size(), 1u);
    GhostMiner* ghost = ghosts()[0];
    EXPECT_EQ(ghost->getVariant(), 0);
    EXPECT_FLOAT_EQ(ghost->getPosition().y, kStoryFloor - BrokenMinerStatue::kGhostDrop);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), GhostMiner::kAlpha);
    EXPECT_FLOAT_EQ(ghost->getDepth(), 6049.0f);
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::FreedGhosts), 0x01);
    EXPECT_EQ(miner->getHp(), BrokenMinerStatue::kHitPoints);

    // Later strikes, also of a statue made anew, free nothing; the wife's is her own.
    strike(*miner);
    miner->kill();
    frame();
    BrokenMinerStatue* again = statue(kEntityType_BrokenMinerStatue1);
    strike(*again);
    EXPECT_EQ(ghosts().size(), 1u);
    BrokenMinerStatue* wife = statue(kEntityType_BrokenMinerStatue2, 30.0f);
    EXPECT_EQ(wife->getVariant(), 1);
    strike(*wife);
    ASSERT_EQ(ghosts().size(), 2u);
    EXPECT_FLOAT_EQ(ghosts()[1]->getDepth(), 5949.0f);
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::FreedGhosts), 0x03);
}

TEST_F(StoryStatueTest, TheStatueNeverFallsAndTheGhostRisesUntilTheWorldDeletesItAfter913Ticks)
{
    // Placed at y 10, well above the floor at 2, to show that the statue never falls; the heroine
    // is moved next to it.
    BrokenMinerStatue* miner = statue(kEntityType_BrokenMinerStatue1, 40.0f, 10.0f);
    moveHeroine(40.0f, 10.0f);
    strike(*miner);
    ASSERT_EQ(ghosts().size(), 1u);
    GhostMiner* ghost = ghosts()[0];
    // The world's own update: the ghost's rise, then the distance rule.
    const auto update = [this] {
        world->update();
        Global::incrementFrameCount();
    };
    // After 912 ticks the ghost is alive at y 34.5; the 913th tick deletes it, and the statue is
    // still at y 10.
    for (int tick = 1; tick <= 912; ++tick)
        update();
    EXPECT_TRUE(alive(ghost));
    EXPECT_FLOAT_EQ(ghost->getPosition().y, 10.0f + 24.5f);
    update();
    EXPECT_FALSE(alive(ghost));
    EXPECT_FLOAT_EQ(miner->getPosition().y, 10.0f);
}

TEST_F(StoryStatueTest, TheHidingPotPlaysItsIdleBeforeTheMainPlaneUntinted)
{
    // A dark ambient colour is set first, so a white tint shows that the pot ignores the world's
    // ambient colour.
    world->setAmbientColorRGB(0x40, 0x40, 0x40);
    auto* pot = dynamic_cast<HidingPot*>(placed(kEntityType_HidingPot, 10.0f, kStoryFloor));
    ASSERT_NE(pot, nullptr);
    frame();
    EXPECT_FLOAT_EQ(pot->getDepth(), HidingPot::kDepth);
    EXPECT_EQ(pot->getTint(), 0xFFFFFFu);
    EXPECT_EQ(pot->getAnimSequencer().getState(), 0);
}

// ---- The ending's sparkles ----

class StoryTwinkleTest : public block_test::BlockTest
{
protected:
    // Markers 1 to 4 lie at x 14, 18, 22 and 26, all at y 8; the end marker sets the final height
    // 3. The puzzle state starts at 0 because each finished twinkle raises it by one.
    StoryTwinkleTest()
    {
        writeAnim(EndingTwinkle::kAnimFile, {{"Idle", 2}}, {});
        placeHeroine(10.0f, 4.0f);
        for (int i = 1; i <= 4; ++i)
            world->levelMarkers[size_t(i)] = {10.0f + 4.0f * float(i), 8.0f};
        world->levelMarkers[EndingTwinkle::kEndMarker] = {0.0f, 3.0f};
        Global::setPuzzleState(0);
        Transition::set(1.0f, 1.0f);
    }
    // The transition is global and one test fades it to 0, so the destructor sets it back to full.
    ~StoryTwinkleTest() override { Transition::set(1.0f, 1.0f); }

    // Index i flies to marker i + 1: index 0 to (14, 8), index 3 to (26, 8). Only the first
    // carries soundFlag and so owns the shared sound.
    std::vector<EndingTwinkle*> fourTwinkles()
    {
        std::vector<EndingTwinkle*> out;
        for (uint8_t i = 0; i < 4; ++i)
            out.push_back(new EndingTwinkle(main, heroine->getPosition(), i, nullptr));
        out[0]->soundFlag = true;
        return out;
    }
    static bool allFinished(const std::vector<EndingTwinkle*>& twinkles)
    {
        for (const EndingTwinkle* t : twinkles)
            if (!t->finished)
                return false;
        return true;
    }
};

TEST_F(StoryTwinkleTest, EachFliesToItsMarkerThenToTheEndHeightAndTheFourRaiseTheCounterByFour)
{
    std::vector<EndingTwinkle*> twinkles = fourTwinkles();
    // Her x is left of each end point: each ends 4 tiles to her side of its marker.
    for (uint8_t i = 0; i < 4; ++i)
    {
        // With the heroine at x 10, each end point is its marker's x minus 4: index 0 ends at x
        // 10, index 3 at x 22.
        EXPECT_FLOAT_EQ(twinkles[i]->getMarkerPoint().x, 14.0f + 4.0f * float(i));
        EXPECT_FLOAT_EQ(twinkles[i]->getEndPoint().x, 10.0f + 4.0f * float(i));
        EXPECT_FLOAT_EQ(twinkles[i]->getEndPoint().y, 3.0f);
    }
    frame();
    // After one frame the velocity's length equals kSpeed, whatever the direction.
    EXPECT_NEAR(std::hypot(twinkles[0]->getVelocityX(), twinkles[0]->getVelocityY()), EndingTwinkle::kSpeed, 1e-5f);
    ASSERT_LE(framesUntil(400, [&] { return twinkles[3]->reachedMarker; }), 400);
    ASSERT_LE(framesUntil(400, [&] { return allFinished(twinkles); }), 400);
    EXPECT_EQ(Global::getPuzzleState(), 4);
    for (EndingTwinkle* t : twinkles)
    {
        EXPECT_NEAR(t->getPosition().y, 3.0f, EndingTwinkle::kReach);
        EXPECT_GT(t->wobbleCounter, 0);
    }
    // Twenty more frames leave the counter at 4, and only one magic_cloud_idle voice has played in
    // all.
    frame(20);
    EXPECT_EQ(Global::getPuzzleState(), 4) << "they wait while the counter is not 0";
    EXPECT_EQ(voicesOf("magic_cloud_idle").size(), 1u) << "only the sound owner is heard";
}

TEST_F(StoryTwinkleTest, ANearMissOnOneAxisKeepsItFlyingTowardItsMarker)
{
    // Starts 0.1 tiles right of marker 1 and 2 tiles below it: close on x but not on y, so it has
    // not arrived, and its velocity points almost straight up toward y 8.
    auto* t = new EndingTwinkle(main, {14.1f, 6.0f}, 0, nullptr);
    frame();
    EXPECT_FALSE(t->reachedMarker);
    EXPECT_NEAR(t->getVelocityX(), 0.0f, 0.01f);
    EXPECT_GT(t->getVelocityY(), 0.0f);
}

TEST_F(StoryTwinkleTest, OnceCountedTheyFallDuringTheFadeAndOnlyTheSoundOwnerFadesItsVoice)
{
    // End height lowered to 1 so the twinkles finish low before the fade starts.
    world->levelMarkers[EndingTwinkle::kEndMarker] = {0.0f, 1.0f};
    std::vector<EndingTwinkle*> twinkles = fourTwinkles();
    ASSERT_LE(framesUntil(600, [&] { return allFinished(twinkles); }), 600);
    // Resetting the counter to 0 and fading the transition to 0 lets the counted twinkles fall
    // away.
    Global::setPuzzleState(0);
    Transition::set(1.0f, 0.0f);
    const int fallen = framesUntil(20, [&] { return !alive(twinkles[1]); });
    EXPECT_LE(fallen, 20);
    EXPECT_TRUE(alive(twinkles[0])) << "the sound owner stays while its voice fades";
    // The voice fades by 0.02 a tick, 50 ticks from full volume to silence, and the owner must be
    // gone within 52.
    const int faded = framesUntil(60, [&] { return !alive(twinkles[0]); });
    EXPECT_LE(faded, 52) << "0.02 a tick from full volume";
    ASSERT_EQ(voicesOf("magic_cloud_idle").size(), 1u);
}

TEST_F(StoryTwinkleTest, AnIndexWithoutAMarkerStaysPutWithoutNaN)
{
    // Index 9 has no marker, so its marker point and end height are taken from its own start (7,
    // 5) and nothing divides by a zero distance.
    auto* t = new EndingTwinkle(main, {7.0f, 5.0f}, 9, nullptr);
    EXPECT_FLOAT_EQ(t->getMarkerPoint().x, 7.0f);
    EXPECT_FLOAT_EQ(t->getEndPoint().y, 5.0f);
    frame();
    EXPECT_TRUE(t->reachedMarker);
    // It arrives on the first frame and finishes on the second without moving, still raising the
    // counter by one.
    frame();
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(t->getVelocityX(), 0.0f);
    EXPECT_EQ(t->getVelocityY(), 0.0f);
    EXPECT_FLOAT_EQ(t->getPosition().x, 7.0f);
    EXPECT_EQ(Global::getPuzzleState(), 1);
}

} // namespace
