/*
 * Tests of the cursed bat, run by stepping frames of a small world. The fixture gives each test a
 * 60-wide map with solid ground up to y 2, the bat's seven clips and an empty save slot. Bats are
 * made directly, with no record, or through AutoStart records whose p3 carries the bat id. Each
 * test then checks states, speeds, sounds, save bits and spawned effects. A placed bat's id ties
 * it to a save bit. When that bit is set, a later spawn of the bat leaves only its magic cloud,
 * and only if the cloud's own bit is clear. Tests also cover the story level "ST_02" and
 * cutscenes.
 */
#include "game/enemies/CursedBat.h"
#include "game/app/SaveSlot.h"
#include "game/effects/AfterImage.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/MagicCloud.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/effects/LevelWorld.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Fixture shared by every test below. The camera is optional: only tests that call useCamera have
// one.
class CursedBatTest : public enemy_test::EnemyTest
{
  protected:
    CursedBatTest()
    {
        // An empty slot, so defeat bits set by an earlier test can't make a placed bat vanish as
        // it spawns.
        SaveData::getCurrentSlot() = SaveSlot();
        // Every bat of these tests is within hearing.
        listener.x = 24.0f;
        listener.y = 8.0f;
        writeArt();
        floor();
    }
    // The world is detached from the camera before the camera is destroyed, so the world never
    // holds a pointer to a freed camera.
    ~CursedBatTest() override
    {
        world->setCamera(nullptr);
        camera.reset();
    }

    void writeArt()
    {
        // Body, bite and hurt box: one tile square standing on the position.
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        // The clip lengths set the timings asserted below at four ticks a frame: Turn's 4 frames
        // are 16 ticks and Bite's 8 are 32.
        writeAnim("CursedBat.anim",
                  {{"Idle", 4}, {"Die", 8}, {"Walk", 4}, {"Turn", 4}, {"Fly", 9}, {"Bite", 8}, {"Land", 3}},
                  {tile, tile, tile});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
    }
    // Solid ground up to y 2.
    void floor() { fillCells(*map, 0, 60, 0, 2, kTile_Block); }

    // A fresh world for the level, with the art, the ground and no heroine.
    void openLevel(const char* level)
    {
        // The heroine belongs to the world being replaced, so the pointer is dropped here rather
        // than left pointing into the old world.
        heroine = nullptr;
        effects_test::openLevelWorld(world, main, level);
        // The map pointer must be refreshed for the new world before the ground is laid again.
        map = &makeMap(60, 30);
        floor();
    }

    // No spawn record, so the id comes from the level alone: kUnplacedId in the fixture's level, 1
    // in "ST_02".
    CursedBat* batAt(float x, float y) { return new CursedBat(main, {x, y}, nullptr); }
    // A bat spawned from a record of the type with the id in p3.
    CursedBat* placedBat(float x, float y, uint16_t id, int32_t type = CursedBat::kEntityType)
    {
        // Creators are registered on every call so that the record's spawn can find one for the
        // type.
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        record.p3 = id;
        record.spawn();
        // This is null when the record made nothing, or made something other than a bat, so
        // callers check it.
        return dynamic_cast<CursedBat*>(record.entity);
    }

    int framesUntilState(CursedBat* bat, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return bat->getState() == state; });
    }

    // Walks the world's object list and keeps the live T objects, skipping killed ones so they
    // drop out of a count at once.
    template <typename T> std::vector<T*> live() const
    {
        std::vector<T*> out;
        for (Object* o = world->getFirstObject(); o; o = o->getObjectNext())
            if (auto* t = dynamic_cast<T*>(o); t && !t->isKilled()) out.push_back(t);
        return out;
    }

    // A camera whose bounds are the given box.
    void useCamera(float minX, float minY, float maxX, float maxY)
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, minX, minY, maxX, maxY);
        camera->setBounds({minX, minY}, {maxX, maxY});
        world->setCamera(camera.get());
    }

    SaveSlot& slot() { return SaveData::getCurrentSlot(); }
    // Every voice has played out, so the sound slots are free again.
    void endSounds()
    {
        for (auto& entry : audio.voices)
            entry.second.playing = false;
        Snd::update();
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

// One record of each spawner type, then two unplaced bats, one in the fixture's level and one in
// the story level.
TEST_F(CursedBatTest, IsBuiltFromEitherRecordAsAToughGroundWalker)
{
    placeHeroine(40.0f, 2.0f);
    CursedBat* bat = placedBat(10.0f, 2.0f, 7);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->entityType, CursedBat::kEntityType);
    EXPECT_STREQ(bat->name, "kEntityType_CursedBat");
    EXPECT_EQ(bat->getBatId(), 7);
    EXPECT_EQ(bat->getSpawnRecord()->respawns, 0) << "a placed bat never respawns";
    EXPECT_EQ(bat->hp, 40);
    EXPECT_EQ(bat->knockbackCooldown, -1);
    EXPECT_EQ(bat->floatsWhenKilled, 1);
    EXPECT_EQ(bat->lootTable, Creature::kNoLootTable) << "p3 is the id, not a loot table";
    EXPECT_EQ(bat->getCollisionCategory(), 4);
    EXPECT_EQ(bat->touchMask, 0x103);
    EXPECT_EQ(bat->slopesEnabled, 1);
    EXPECT_EQ(bat->getState(), CursedBat::kStateWalk);
    // The bat sits a sixteenth below the record's y, while its spawn point keeps the record's y of
    // 2.
    EXPECT_EQ(bat->getPosition().y, 2.0f - 0.0625f);
    EXPECT_EQ(bat->getSpawn().y, 2.0f);
    EXPECT_EQ(bat->turnCooldown, 150);
    // The bite cooldown starts somewhere in the range 16 to 32, both ends included.
    EXPECT_GE(bat->biteCooldown, 16);
    EXPECT_LE(bat->biteCooldown, 32);
    EXPECT_FALSE(bat->isStoryRoom());

    // The dash spawner is a second record type. It still makes a bat of the usual type, which
    // starts in Fall.
    AutoStart& dash =
        AutoStart::create(*world, CursedBat::kDashSpawnerType, 20.0f, 8.0f, World::kMainPlane, false);
    dash.p3 = 9;
    dash.spawn();
    auto* dropped = dynamic_cast<CursedBat*>(dash.entity);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->entityType, CursedBat::kEntityType) << "67 whatever record made it";
    frame();
    EXPECT_EQ(dropped->getState(), CursedBat::kStateFall) << "it drops in";
    EXPECT_LT(dropped->getVelocityY(), 0.0f);

    EXPECT_EQ(batAt(30.0f, 2.0f)->getBatId(), CursedBat::kUnplacedId);
    openLevel("ST_02");
    CursedBat* story = batAt(30.0f, 2.0f);
    EXPECT_EQ(story->getBatId(), 1);
    EXPECT_TRUE(story->isStoryRoom());
    EXPECT_EQ(story->gatedByScene, 0);
}

// The cases: id 5 with bit 5 leaves cloud 6; with bits 5 and 6 set it leaves nothing. Id 5 with
// only bit 6 set stays as a bat. Id 61 with bit 61 set also stays, with no cloud.
TEST_F(CursedBatTest, ARememberedBatLeavesOnlyItsUncollectedCloud)
{
    struct Case
    {
        uint16_t id;
        std::vector<int> bits;
        bool batStays;
        int cloudId; // -1: none
    };
    const Case cases[] = {
        {5, {5}, false, 6},
        {5, {5, 6}, false, -1},
        {5, {6}, true, -1},
        {61, {61}, true, -1},
    };
    placeHeroine(40.0f, 2.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Each case clears the slot, so only its own bits are set.
        slot() = SaveSlot();
        for (int bit : c.bits)
            slot().setCursedBatDefeated(bit, true);
        CursedBat* bat = placedBat(10.0f, 4.0f, c.id);
        ASSERT_NE(bat, nullptr);
        frame();
        EXPECT_EQ(alive(bat), c.batStays);
        const auto clouds = live<MagicCloud>();
        // The size is asserted first, so clouds[0] is only read when a cloud exists.
        ASSERT_EQ(clouds.size(), c.cloudId < 0 ? 0u : 1u);
        if (c.cloudId >= 0)
        {
            EXPECT_EQ(clouds[0]->getCloudId(), c.cloudId);
            // The cloud takes the record's x; its y of 5 is the record's y of 4 plus one.
            EXPECT_EQ(clouds[0]->getPosition().x, 10.0f);
            EXPECT_EQ(clouds[0]->getPosition().y, 5.0f) << "one tile above";
            EXPECT_FALSE(clouds[0]->isGoodMagic());
        }
        // Clouds and the bat are cleared, and a frame lets the removal land, so the next case
        // starts with none.
        for (Object* o : live<MagicCloud>())
            o->kill();
        if (alive(bat)) bat->removeSelf();
        frame();
    }
}

TEST_F(CursedBatTest, WalksTurnsAtLedgesAndBitesCloseUp)
{
    struct Case
    {
        int16_t hp;
        float speed;
    };
    // The bat is slower at 40 hp than at 15: it walks 1/16 of a tile a tick at full health and 1/8
    // when weak.
    for (const Case c : {Case{40, 0.0625f}, Case{15, 0.125f}})
    {
        SCOPED_TRACE(c.hp);
        placeHeroine(40.0f, 2.0f);
        CursedBat* bat = batAt(20.0f, 2.0f);
        bat->hp = c.hp;
        frame(3);
        ASSERT_EQ(bat->getState(), CursedBat::kStateWalk);
        EXPECT_EQ(bat->getFacing(), 1.0f);
        EXPECT_FLOAT_EQ(bat->getVelocityX(), c.speed);
        // The bat and the heroine are both removed, and a frame passes, so the next case builds
        // both afresh.
        bat->removeSelf();
        heroine->remove();
        world->setPlayer(nullptr);
        frame();
    }

    // A pit ahead: it turns, and walks the other way.
    placeHeroine(40.0f, 2.0f);
    // Empties the ground from x 24 to 26, so a pit opens two tiles ahead of a bat at 22.5 walking
    // right.
    fillCells(*map, 24, 26, 0, 2, 0);
    CursedBat* walker = batAt(22.5f, 2.0f);
    EXPECT_LT(framesUntilState(walker, CursedBat::kStateTurn), 40);
    // Turning resets the cooldown to 150, the same value a new bat starts with.
    EXPECT_EQ(walker->turnCooldown, 150);
    EXPECT_EQ(framesUntilState(walker, CursedBat::kStateWalk), 1 + 16)
        << "the entry, then the four Turn frames";
    frame();
    EXPECT_EQ(walker->getFacing(), -1.0f);
    EXPECT_LT(walker->getVelocityX(), 0.0f);

    // Beside her once the bite cooldown is out: the bite, with its sound at frame 4.
    moveHeroine(walker->getPosition().x - 1.0f, 2.0f);
    // A cooldown of 1 runs out on the next tick, so the bite starts at once.
    walker->biteCooldown = 1;
    EXPECT_EQ(framesUntilState(walker, CursedBat::kStateBite, 5), 1);
    // 17 ticks is the bite's entry tick plus 4 frames of 4 ticks, which is the start of frame 4.
    EXPECT_EQ(framesUntil(40, [&] { return soundCount("enemy_take_damage") == 1; }), 17);
    // The 8 Bite frames take 32 ticks. 17 of them have passed, and one more tick is needed to
    // switch back to Walk.
    EXPECT_EQ(framesUntilState(walker, CursedBat::kStateWalk), 32 - 17 + 1);
}

// 24 fresh bats are struck once each, to count which way the random hop goes.
TEST_F(CursedBatTest, AStruckWalkerHopsAndAnyOtherStateResumes)
{
    placeHeroine(30.0f, 2.0f);
    int away = 0;
    int toward = 0;
    for (int i = 0; i < 24; ++i)
    {
        CursedBat* bat = batAt(20.0f, 2.0f);
        frame(2);
        EXPECT_EQ(bat->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
        EXPECT_EQ(bat->hp, 39);
        EXPECT_EQ(bat->hurtFlag, 0) << "no hurt flag";
        frame();
        EXPECT_EQ(bat->getState(), CursedBat::kStateHop);
        frame();
        // After one frame, the hop's starting rise of 0.40625 has had seven eighths of the world's
        // gravity added to it.
        EXPECT_FLOAT_EQ(bat->getVelocityY(), 0.40625f + 0.875f * world->getGravity())
            << "falls at 7/8 gravity";
        const bool fled = bat->getFacing() < 0.0f;
        (fled ? away : toward) += 1;
        EXPECT_EQ(bat->hopSpeed, 0.25f);
        EXPECT_EQ(bat->getVelocityX() < 0.0f, fled);
        // hopOrigin.x is where the bat stood before this tick: its position minus the tick's
        // horizontal speed.
        EXPECT_EQ(bat->hopOrigin.x, bat->getPosition().x - bat->getVelocityX());
        bat->removeSelf();
        frame();
    }
    // The direction is random, so the test asserts only that more bats hop away than toward her,
    // and that at least one hops toward her.
    EXPECT_GT(away, toward) << "two in three hop away from her";
    EXPECT_GT(toward, 0);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u) << "no hit sound";

    // Struck while falling, it falls again with its entry run anew.
    CursedBat* faller = batAt(20.0f, 12.0f);
    faller->startFalling();
    frame(3);
    faller->receiveHit(heroineHit(1));
    frame();
    EXPECT_EQ(faller->getState(), CursedBat::kStateFall);
    frame();
    EXPECT_EQ(faller->stateJustEntered, 1) << "its entry ran again";
}

TEST_F(CursedBatTest, AWeakBatHopsLowThenAimsAndDivesAtHer)
{
    placeHeroine(20.0f, 2.0f);
    CursedBat* bat = batAt(28.0f, 8.0f);
    bat->hp = 15;
    bat->setFacing(1.0f);
    bat->setState(CursedBat::kStateHop, true);
    frame();
    EXPECT_FLOAT_EQ(bat->getVelocityX(), -0.125f) << "the low hop goes against the facing";
    EXPECT_FLOAT_EQ(bat->getVelocityY(), 0.4375f + 0.875f * world->getGravity());
    // Three passes of nine frames at half a frame a tick: the aim follows.
    const int hop = framesUntilState(bat, CursedBat::kStateAim);
    // The hop takes 54 ticks in all, one of which already ran in the frame above.
    EXPECT_EQ(hop, 54 - 1);
    // Aiming from high above her.
    bat->setPosition({28.0f, 14.0f});
    frame();
    // While aiming, the bat hangs in place, with no gravity and no sideways speed.
    EXPECT_EQ(bat->getGravity(), 0.0f);
    EXPECT_EQ(bat->getVelocityX(), 0.0f);
    EXPECT_EQ(framesUntilState(bat, CursedBat::kStateDive), 72);
    const auto from = bat->getPosition();
    frame();
    // The dive heads for where she stood, scaled to a speed of 0.375. From (28, 14), for example,
    // the vector is (-8, -12) with a length of about 14.42, which gives about (-0.208, -0.312).
    const float dx = 20.0f - from.x;
    const float dy = 2.0f - from.y;
    const float length = std::hypot(dx, dy);
    EXPECT_NEAR(bat->getVelocityX(), dx / length * 0.375f, 1e-5f) << "straight at where she was";
    EXPECT_NEAR(bat->getVelocityY(), dy / length * 0.375f, 1e-5f);
    EXPECT_EQ(soundCount("whoosh_bright_med"), 1u);
    EXPECT_GE(soundCount("wing_flap_01") + soundCount("wing_flap_02") + soundCount("wing_flap_03"), 5u);
    // Keeps the largest vertical camera shake seen during any tick of the dive.
    float shake = 0.0f;
    const int diving = framesUntil(200,
                                   [&]
                                   {
                                       shake = std::max(shake, world->getCameraShake()->dy);
                                       return bat->getState() != CursedBat::kStateDive;
                                   });
    EXPECT_LT(diving, 200);
    EXPECT_NEAR(bat->getPosition().y, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(shake, 0.125f) << "the landing shakes the camera";
    // On landing, world gravity is restored and the bat spends one tick in Fall before Land.
    EXPECT_EQ(bat->getState(), CursedBat::kStateFall) << "the landing stopped its fall: no vertical speed";
    EXPECT_EQ(bat->getGravity(), world->getGravity());
    EXPECT_EQ(framesUntilState(bat, CursedBat::kStateLand, 5), 1);
}

TEST_F(CursedBatTest, ADiveTrailLeavesAnImageEveryThirdTick)
{
    placeHeroine(20.0f, 2.0f);
    CursedBat* bat = batAt(28.0f, 20.0f);
    frame();
    bat->setState(CursedBat::kStateAim, true);
    // 73 here against 72 in the test above: here no frame ran after the aim was entered, so its
    // entry tick is counted too.
    EXPECT_EQ(framesUntilState(bat, CursedBat::kStateDive), 73);
    const size_t before = live<AfterImage>().size();
    frame(9);
    // Nine ticks of dive leave three new after-images, one every third tick.
    EXPECT_EQ(live<AfterImage>().size() - before, 3u);
    EXPECT_EQ(live<AfterImage>().back()->getVisible().getDepth(), 5850);
}

TEST_F(CursedBatTest, FarBelowHerItRisesAndAimsOnceHighAboveHer)
{
    placeHeroine(20.0f, 16.0f);
    CursedBat* bat = batAt(24.0f, 6.0f);
    bat->startFalling();
    // She is ten tiles above it, so on its first falling tick it switches to Rise.
    EXPECT_EQ(framesUntilState(bat, CursedBat::kStateRise, 5), 1);
    frame();
    EXPECT_GT(bat->getVelocityY(), 0.2f);
    EXPECT_LT(framesUntilState(bat, CursedBat::kStateAim, 300), 300);
    // It only aims once it is more than five tiles above her.
    EXPECT_GT(bat->getPosition().y - 16.0f, 5.0f);

    // She is airborne: it keeps rising until the view's top holds it.
    CursedBat* other = batAt(30.0f, 6.0f);
    // A view whose top is at y 24 is what holds the second bat's rise.
    useCamera(0.0f, 0.0f, 60.0f, 24.0f);
    heroine->state = 12;
    other->setState(CursedBat::kStateRise, true);
    EXPECT_LT(framesUntilState(other, CursedBat::kStateAim, 300), 300);
    EXPECT_LE(other->getPosition().y + 1.0f + 0.0625f, 24.0f + 1e-4f) << "held below the top";
    EXPECT_GT(other->getPosition().y, 22.0f);
}

TEST_F(CursedBatTest, ItNeverStraysMoreThanTwentyTilesFromItsSpawn)
{
    placeHeroine(55.0f, 2.0f);
    CursedBat* bat = batAt(20.0f, 2.0f);
    frame();
    bat->setPosition({41.0f, 2.0f});
    frame();
    // Its spawn was at x 20, so x 41 is pulled back to 40, twenty tiles away, and the bat reports
    // a block toward the right.
    EXPECT_EQ(bat->getPosition().x, 40.0f);
    EXPECT_TRUE(bat->isBlocked());
    EXPECT_EQ(bat->getBlockedDirection(), 1.0f);
    frame();
    EXPECT_EQ(bat->getState(), CursedBat::kStateTurn) << "blocked ahead";

    // With the view's left edge at x 10, a bat at 10.4 is blocked toward the left even though it
    // is only 9.6 tiles from its spawn.
    useCamera(10.0f, 0.0f, 50.0f, 30.0f);
    bat->setPosition({10.4f, 2.0f});
    frame();
    EXPECT_TRUE(bat->isBlocked()) << "at the view's left side";
    EXPECT_EQ(bat->getBlockedDirection(), -1.0f);
}

TEST_F(CursedBatTest, ItsDeathShakesExplodesAndLeavesItsCloud)
{
    placeHeroine(40.0f, 2.0f);
    CursedBat* bat = placedBat(20.0f, 4.0f, 5);
    frame();
    bat->hp = 1;
    // A killing hit returns kHitKilled at once; the dying state shows from the next frame.
    EXPECT_EQ(bat->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    ASSERT_EQ(bat->getState(), CursedBat::kStateDying);
    EXPECT_TRUE(slot().isCursedBatDefeated(5)) << "remembered as it starts dying";
    EXPECT_FALSE(bat->isInHitList());
    const auto anchor = bat->getAnchor();
    const size_t booms = soundCount("explode_brief");
    size_t popcorn = 0;
    for (int i = 0; i < 300; ++i)
    {
        frame();
        popcorn += live<EffectPlayer>().size();
        // Voices are freed every frame, so no explosion is refused a slot and all 35 are counted.
        endSounds();
    }
    EXPECT_EQ(soundCount("explode_brief") - booms, 35u);
    EXPECT_GT(popcorn, 0u);
    EXPECT_GE(bat->getPosition().x, anchor.x);
    // The shake only moves the bat to the right of its anchor, by at most 0.2475.
    EXPECT_LE(bat->getPosition().x, anchor.x + 0.2475f + 1e-5f);
    EXPECT_TRUE(live<MagicCloud>().empty());
    frame(30);
    EXPECT_TRUE(live<MagicCloud>().empty());
    EXPECT_EQ(soundCount("enemy_vo_small_die_2"), 0u);
    frame();
    const auto clouds = live<MagicCloud>();
    // Frames since the hit: 1 + 300 + 30 + 1 = 332, which is the 301 + 31 named here.
    ASSERT_EQ(clouds.size(), 1u) << "after 301 + 31 ticks of shaking";
    EXPECT_EQ(clouds[0]->getCloudId(), 6);
    // The cloud appears one tile above the bat's final position.
    EXPECT_NEAR(clouds[0]->getPosition().y, bat->getPosition().y + 1.0f, 1e-5f);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_die_2"), 1u);
    EXPECT_LT(framesUntil(100, [&] { return !alive(bat); }), 100) << "the Die clip, then gone";
}

// The cases: an unplaced bat in "Harbour" sets no bit and leaves cloud 1. An unplaced bat in
// "ST_02" sets bit 1 and leaves cloud 2. A placed id 61 in "ST_02" sets bit 61 and leaves no
// cloud.
TEST_F(CursedBatTest, UnplacedBatsLeaveTheCloudOfTheirLevel)
{
    struct Case
    {
        const char* level;
        bool placed;
        uint16_t id;
        int bit;   // the save bit of the death, -1 none
        int cloud; // -1 none
    };
    const Case cases[] = {
        {"Harbour", false, 0, -1, 1},
        {"ST_02", false, 0, 1, 2},
        {"ST_02", true, 61, 61, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        openLevel(c.level);
        slot() = SaveSlot();
        placeHeroine(40.0f, 2.0f);
        CursedBat* bat = c.placed ? placedBat(20.0f, 4.0f, c.id) : batAt(20.0f, 4.0f);
        frame();
        bat->hp = 1;
        bat->receiveHit(heroineHit(1));
        // 334 frames cover the 332 ticks until the cloud appears, with two to spare.
        frame(301 + 31 + 2);
        // All 64 bits are checked, so only the case's own bit may be set.
        for (int bit = 0; bit < 64; ++bit)
            EXPECT_EQ(slot().isCursedBatDefeated(bit), bit == c.bit) << bit;
        const auto clouds = live<MagicCloud>();
        ASSERT_EQ(clouds.size(), c.cloud < 0 ? 0u : 1u);
        if (c.cloud >= 0)
        {
            EXPECT_EQ(clouds[0]->getCloudId(), c.cloud);
        }
    }
}

TEST_F(CursedBatTest, WhileASceneRunsItFreezesOrIdlesInTheStoryRoom)
{
    placeHeroine(40.0f, 2.0f);
    CursedBat* bat = batAt(20.0f, 6.0f);
    bat->startFalling();
    frame(4);
    const float vy = bat->getVelocityY();
    ASSERT_LT(vy, 0.0f);
    world->setCutsceneActive(true);
    // Ten frames let the freeze take hold before the reference height is read.
    frame(10);
    const float y = bat->getPosition().y;
    frame(5);
    EXPECT_EQ(bat->getPosition().y, y);
    world->setCutsceneActive(false);
    frame();
    EXPECT_LT(bat->getPosition().y, y) << "it resumes with its kept velocity";

    openLevel("ST_02");
    placeHeroine(40.0f, 2.0f);
    CursedBat* story = batAt(20.0f, 2.0f);
    frame(3);
    world->setCutsceneActive(true);
    frame(10);
    EXPECT_EQ(story->getState(), CursedBat::kStateIdle);
    EXPECT_EQ(story->getVelocityX(), 0.0f);
    world->setCutsceneActive(false);
    // In the story level the scene does not freeze the bat: it idles in place, then walks again 30
    // ticks after the scene ends.
    EXPECT_EQ(framesUntilState(story, CursedBat::kStateWalk), 30) << "30 ticks after the scene";
}

TEST_F(CursedBatTest, AHopBouncesOffAWallAndADiveIntoOneDropsStraightDown)
{
    placeHeroine(10.0f, 2.0f);
    // A wall at x 22 to 23, rising from the ground to y 12.
    fillCells(*map, 22, 23, 2, 12, kTile_Block);
    CursedBat* hopper = batAt(20.0f, 2.0f);
    frame();
    hopper->setFacing(1.0f);
    hopper->setState(CursedBat::kStateHop, true);
    frame();
    // The wall stands within two tiles ahead: the third blocked tick turns it back.
    EXPECT_EQ(framesUntil(10, [&] { return hopper->getFacing() < 0.0f; }), 2);
    EXPECT_EQ(hopper->bounceCount, 0);
    // After the bounce it moves back at a quarter of the hop speed of 0.25, so -0.0625.
    EXPECT_FLOAT_EQ(hopper->getVelocityX(), -0.25f * 0.25f);
    hopper->removeSelf();

    placeHeroine(30.0f, 2.0f);
    // A wall at x 26 to 27, half a tile ahead of a diver at 25.5.
    fillCells(*map, 26, 27, 2, 30, kTile_Block);
    CursedBat* diver = batAt(25.5f, 12.0f);
    frame();
    diver->setState(CursedBat::kStateAim, true);
    ASSERT_EQ(framesUntilState(diver, CursedBat::kStateDive), 73);
    frame();
    EXPECT_EQ(diver->getVelocityX(), 0.0f) << "the wall half a tile ahead";
    // Against the wall, the dive keeps no sideways part: it falls straight down at -80.
    EXPECT_EQ(diver->getVelocityY(), -80.0f);
    const float x = diver->getPosition().x;
    frame(3);
    EXPECT_EQ(diver->getPosition().x, x);
    EXPECT_LT(diver->getPosition().y, 12.0f);
}
