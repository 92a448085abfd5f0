/*
 * Tests the world's services: floating and damage numbers, the cutscene count, choosing and
 * serving a talk target, warps by level name, event flags, counting, finding and removing entities
 * by type, and the search for an endless spawn point. Small test bodies are placed on the
 * fixture's main plane, each carrying only an entity type or a settable body box. Recorders
 * installed through ScopedEntityServices capture the effect and after-image calls the world makes
 * while the scope lasts. Floating numbers are read back through the world's cursor iterator into a
 * vector, so tests compare them in iteration order.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/entity/TalkTarget.h"
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/Drawable.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/World.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A drawable that has only a position and an entity type, enough for the world's type lookups to
// match it.
class ServicesBody : public Drawable
{
public:
    ServicesBody(Plane* plane, float x, float y, int16_t type) : Drawable(plane, {x, y}, nullptr, 0, 1.0f)
    {
        entityType = type;
    }
};

// A character that offers itself for talking and records what the world asks of it.
class Talker : public ServicesBody, public TalkTarget
{
public:
    // Every talker stands at y 0 with the generic NPC type, so only its x and its talk mode and
    // wait set by the test differ between cases.
    Talker(Plane* plane, float x) : ServicesBody(plane, x, 0.0f, kEntityType_GenericNpc) {}
    Object& getTalkObject() override { return *this; }
    uint16_t getTalkMode() const override { return mode; }
    uint16_t getTalkWait() const override { return wait; }
    float getTalkX() const override { return getPosition().x; }
    void beginTalk() override { calls.push_back("talk"); }
    void updatePrompt() override { calls.push_back("prompt"); }

    // Returned through getTalkMode and getTalkWait, so each case can steer whether the world asks
    // this talker to talk.
    uint16_t mode = 0;
    uint16_t wait = 0;
    // Each call the world makes is appended in order, so a test can check both which call came and
    // that only one came.
    std::vector<std::string> calls;
};

class WorldServicesTest : public entity_test::EntityTest
{
protected:
    // Starts the cursor at kNoFloatingNumber and steps until nextFloatingNumber returns false.
    // Only x, y, value and colour come from the world; the trailing zeros fill fields the iterator
    // does not report.
    std::vector<World::FloatingNumber> numbers() const
    {
        std::vector<World::FloatingNumber> out;
        int32_t cursor = World::kNoFloatingNumber;
        Zentrel::Render::Vec2 at;
        int32_t value = 0;
        uint32_t colour = 0;
        while (world->nextFloatingNumber(cursor, at, value, colour))
            out.push_back({at.x, at.y, value, colour, 0.0f, 0.0f, 0});
        return out;
    }
};

} // namespace

// A zero value is dropped unless the final force argument is set, and a zero damage number is
// dropped whatever its flag. For damage numbers the flag alone picks red; otherwise a positive
// value is green and a negative one white.
TEST_F(WorldServicesTest, FloatingNumbersOfValueZeroOnlyWhenForcedAndDamageColours)
{
    world->addFloatingNumber(1, 2, 0, 0, 0, 10, 0x123456, false);
    world->addDamageNumber(1, 2, 0, true);
    EXPECT_EQ(world->getFloatingNumberCount(), 0u);
    world->addFloatingNumber(1, 2, 0, 0, 0, 10, 0x123456, true);
    world->addDamageNumber(3, 4, 5, true);
    world->addDamageNumber(3, 4, 5, false);
    world->addDamageNumber(3, 4, -5, false);
    const std::vector<World::FloatingNumber> seen = numbers();
    ASSERT_EQ(seen.size(), 4u);
    const uint32_t colours[] = {0x123456, 0xFF0000, 0x00FF00, 0xFFFFFF};
    const int32_t values[] = {0, 5, 5, -5};
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].colour, colours[i]) << i;
        EXPECT_EQ(seen[i].value, values[i]) << i;
    }
    EXPECT_FLOAT_EQ(seen[1].x, 3.0f);
    EXPECT_FLOAT_EQ(seen[1].y, 4.0f);
}

// The first update raises the number by 0.0625 and the second by 0.059375, which is 0.0625 × 0.95.
// Each later rise is 0.95 times the one before, x never changes, and the number is still present
// after 59 updates but gone after the 60th.
TEST_F(WorldServicesTest, ADamageNumberLivesSixtyUpdatesRisingMoreSlowlyEachTime)
{
    world->addDamageNumber(0.0f, 10.0f, 3, false);
    world->updateFloatingNumbers();
    EXPECT_FLOAT_EQ(numbers()[0].y, 10.0625f);
    world->updateFloatingNumbers();
    EXPECT_FLOAT_EQ(numbers()[0].y, 10.0625f + 0.059375f);
    float expected = 10.0625f + 0.059375f;
    float step = 0.059375f;
    // Updates 3 to 59 repeat the same decay so that expected follows y; the 1e-4 tolerance absorbs
    // float drift over the sum.
    for (int update = 3; update <= 59; ++update)
    {
        step *= 0.95f;
        expected += step;
        world->updateFloatingNumbers();
    }
    ASSERT_EQ(world->getFloatingNumberCount(), 1u);
    EXPECT_NEAR(numbers()[0].y, expected, 1e-4f);
    EXPECT_FLOAT_EQ(numbers()[0].x, 0.0f);
    world->updateFloatingNumbers();
    EXPECT_EQ(world->getFloatingNumberCount(), 0u);
}

// The sixth argument behaves as a life in updates: the entries given 1 (values 1 and 3) are gone
// after one update, and values 2 and 4 survive in the order they were added.
TEST_F(WorldServicesTest, ExpiredNumbersLeaveTheOthersInOrder)
{
    world->addFloatingNumber(0, 0, 0, 0, 1, 1, 0, false);
    world->addFloatingNumber(0, 0, 0, 0, 2, 2, 0, false);
    world->addFloatingNumber(0, 0, 0, 0, 3, 1, 0, false);
    world->addFloatingNumber(0, 0, 0, 0, 4, 5, 0, false);
    world->updateFloatingNumbers();
    const std::vector<World::FloatingNumber> seen = numbers();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].value, 2);
    EXPECT_EQ(seen[1].value, 4);
}

// Only a change from inactive to active counts, so two true calls in a row add one and a false
// call while inactive adds nothing. At 255 a further activation leaves the count at 255.
TEST_F(WorldServicesTest, TheCutsceneCountNeverWraps)
{
    world->setCutsceneActive(false);
    EXPECT_EQ(world->cutsceneCount, 0);
    world->setCutsceneActive(true);
    world->setCutsceneActive(true);
    world->setCutsceneActive(false);
    EXPECT_EQ(world->cutsceneCount, 1);
    world->cutsceneCount = 255;
    world->setCutsceneActive(true);
    EXPECT_EQ(world->cutsceneCount, 255);
}

// The first offer is taken whatever its distance, even 25 against the default 20. Later offers
// replace it only when strictly nearer, and the winner's distance and reserve are recorded.
TEST_F(WorldServicesTest, TheNearestTalkerWinsAndTheFirstOfEquallyNearOnes)
{
    auto* first = new Talker(main, 1.0f);
    auto* second = new Talker(main, 2.0f);
    auto* nearer = new Talker(main, 3.0f);
    EXPECT_EQ(world->getTalkTarget(), nullptr);
    world->offerTalkTarget(first, 25.0f, 4.0f); // beyond the default distance: still the first offer
    EXPECT_EQ(world->getTalkTarget(), first);
    world->offerTalkTarget(second, 25.0f, 4.0f);
    EXPECT_EQ(world->getTalkTarget(), first);
    world->offerTalkTarget(nearer, 3.0f, 5.0f);
    EXPECT_EQ(world->getTalkTarget(), nearer);
    EXPECT_FLOAT_EQ(world->talkDistance, 3.0f);
    EXPECT_FLOAT_EQ(world->talkReserve, 5.0f);
    // An equally near offer (3 against 3) does not displace the current target.
    world->offerTalkTarget(first, 3.0f, 1.0f);
    EXPECT_EQ(world->getTalkTarget(), nearer);

    // A target killed during the frame is no target.
    nearer->kill();
    EXPECT_EQ(world->getTalkTarget(), nullptr);
    world->deleteKilledObjects();
    EXPECT_EQ(world->getTalkTarget(), nullptr);

    world->offerTalkTarget(second, 10.0f, 1.0f);
    // Each reset lowers the frame countdown by one and stops at zero: 2 goes to 1, then 0, and a
    // third reset leaves it at 0. A reset also clears the target and puts distance and reserve
    // back to 20.
    Global::setFrameCountdown(2);
    world->resetTalkTarget();
    EXPECT_EQ(world->getTalkTarget(), nullptr);
    EXPECT_FLOAT_EQ(world->talkDistance, 20.0f);
    EXPECT_FLOAT_EQ(world->talkReserve, 20.0f);
    EXPECT_EQ(Global::getFrameCountdown(), 1);
    world->resetTalkTarget();
    world->resetTalkTarget();
    EXPECT_EQ(Global::getFrameCountdown(), 0);
}

TEST_F(WorldServicesTest, TheTalkTargetTalksOnInteractElseTendsItsPrompt)
{
    auto* heroine = new Tavessa(*world, main, 5.0f, 0.0f);
    world->setPlayer(heroine);
    const struct
    {
        uint16_t mode;
        uint16_t wait;
        float x;
        bool interact;
        const char* call; // null: not asked
    } cases[] = {
        {0, 0, 1.0f, false, "prompt"},
        {0, 0, 1.0f, true, "talk"},
        {100, 3, 9.0f, true, nullptr},
        {100, 0, 9.0f, true, "talk"},
        {24, 0, 4.9f, true, nullptr},
        {24, 0, 5.0f, false, "prompt"},
        {24, 7, 9.0f, true, "talk"},
    };
    for (const auto& c : cases)
    {
        auto* npc = new Talker(main, c.x);
        npc->mode = c.mode;
        npc->wait = c.wait;
        heroine->interactPressed = c.interact ? 1 : 0;
        heroine->groundTile = 18; // she talks standing on a block
        // Resetting first drops the previous case's killed talker and its recorded distance, so
        // each case's offer is taken.
        world->resetTalkTarget();
        world->offerTalkTarget(npc, 1.0f, 1.0f);
        world->updateTalkTarget();
        const std::vector<std::string> expected = c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(npc->calls, expected) << c.mode << " " << c.wait << " " << c.x << " " << c.interact;
        // Killing the talker keeps it out of later cases' lookups.
        npc->kill();
    }
    // The frame's update does both ends: no offer, no call.
    auto* idle = new Talker(main, 1.0f);
    world->offerTalkTarget(idle, 1.0f, 1.0f);
    world->update();
    EXPECT_TRUE(idle->calls.empty());
}

TEST_F(WorldServicesTest, AWarpByNameLooksUpItsLevelAndMusicAndOnlyTheFirstStands)
{
    const char config[] = "ID_02_music = 7\n";
    // The length excludes the terminating NUL, since sizeof counts it.
    Global::loadConfigText(config, sizeof config - 1);
    // Empty, null and over-long names are all refused, and none of them writes anything into
    // warp.level.
    EXPECT_FALSE(world->requestWarp(""));
    EXPECT_FALSE(world->requestWarp(nullptr));
    // 32 characters: longer than a level name; refused rather than cut.
    EXPECT_FALSE(world->requestWarp("ID_02_AND_A_NAME_BEYOND_31_CHARS"));
    EXPECT_EQ(world->warp.level[0], '\0');

    // The level index comes from findLevelIndex and the music track from the ID_02_music entry in
    // the configuration.
    ASSERT_TRUE(world->requestWarp("ID_02"));
    EXPECT_STREQ(world->warp.level, "ID_02");
    EXPECT_EQ(world->warp.levelIndex, World::findLevelIndex("ID_02"));
    EXPECT_NE(world->warp.levelIndex, -1);
    EXPECT_EQ(world->warp.musicTrack, 7);
    EXPECT_EQ(world->warp.door, -1); // the requester's to write
    // The room loop leaves the world when it takes the warp, not the request.
    EXPECT_EQ(Global::getWorld(), world.get());

    // Once a warp stands, a later request is refused and the stored level and music stay
    // unchanged.
    EXPECT_FALSE(world->requestWarp("ID_03"));
    EXPECT_STREQ(world->warp.level, "ID_02");
    EXPECT_EQ(world->warp.musicTrack, 7);
    // Empties the configuration so the music entry does not reach later tests.
    Global::loadConfigText("", 0);
}

// Setting ORs bits in and clearing masks them out: 0x0006 | 0x8000 gives 0x8006, and clearing
// 0x0004 leaves 0x8002. hasEventFlags is true when any bit of the mask is set, so 0x0003 matches
// through 0x0002, while a zero mask is always false.
TEST_F(WorldServicesTest, EventFlags)
{
    world->setEventFlags(0x0006);
    world->setEventFlags(0x8000);
    EXPECT_EQ(world->eventFlags, 0x8006);
    world->clearEventFlags(0x0004);
    EXPECT_EQ(world->eventFlags, 0x8002);
    EXPECT_TRUE(world->hasEventFlags(0x0003));
    EXPECT_FALSE(world->hasEventFlags(0x0004));
    EXPECT_FALSE(world->hasEventFlags(0));
}

// Type -1 never matches, even though one body carries it. A type 0x10000 above the torch type
// still finds the torches, and findDrawableOfType returns the earliest created match.
TEST_F(WorldServicesTest, TypeCountsCompareTheTypeAsSixteenBits)
{
    new ServicesBody(main, 0, 0, -1);
    auto* torchA = new ServicesBody(main, 0, 0, kEntityType_BackgroundTorch);
    new ServicesBody(main, 0, 0, kEntityType_BackgroundTorch);
    new ServicesBody(main, 0, 0, kEntityType_AfterImage);
    EXPECT_EQ(world->countDrawablesOfType(-1), 0);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_BackgroundTorch), 2);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_BackgroundTorch + 0x10000), 2);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_Chest), 0);
    EXPECT_EQ(world->findDrawableOfType(kEntityType_BackgroundTorch), torchA);
    EXPECT_EQ(world->findDrawableOfType(-1), nullptr);
    EXPECT_EQ(world->findDrawableOfType(kEntityType_Chest), nullptr);
}

// The recorder is installed only for this scope. hideAfterImages passes it each after-image in
// creation order and skips the torch.
TEST_F(WorldServicesTest, HideAfterImagesAsksEveryAfterImageAndNothingElse)
{
    struct Recorder : EntityServices
    {
        std::vector<Drawable*> hidden;
        void hideAfterImage(Drawable& afterImage) override { hidden.push_back(&afterImage); }
    } recorder;
    const ScopedEntityServices scope(recorder);
    auto* a = new ServicesBody(main, 0, 0, kEntityType_AfterImage);
    new ServicesBody(main, 0, 0, kEntityType_BackgroundTorch);
    auto* b = new ServicesBody(main, 0, 0, kEntityType_AfterImage);
    world->hideAfterImages();
    EXPECT_EQ(recorder.hidden, (std::vector<Drawable*>{a, b}));
}

namespace
{

// An empty 80 by 20 tilemap on the main plane, with a rect spanning x 30 to 50 and y 2 to 10.4.
class EndlessSpawnTest : public WorldServicesTest
{
protected:
    EndlessSpawnTest()
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(80, 20);
        // The raw pointer is taken before the holder goes to the plane, so tests can still set
        // tiles in the map the plane uses.
        map = holder.get();
        main->setTilemap(holder);
        rect.left = 30.0f;
        rect.right = 50.0f;
        rect.bottom = 2.0f;
        rect.top = 10.4f;
    }
    Tilemap* map = nullptr;
    SceneRect rect;
};

} // namespace

TEST_F(EndlessSpawnTest, WithoutSolidGroundFifteenTilesToTheChosenSideBelowTheRect)
{
    // cy runs down from floor(top) = 10 in half tiles and ends at 0.5, below bottom - 1.
    for (const uint8_t side : {uint8_t{1}, uint8_t{0}})
    {
        // Side 1 puts the point 15 tiles right of x 40 (55) and side 0 puts it 15 tiles left (25).
        // The final cy of 0.5 plus 0.7 gives y 1.2.
        Global::setArrivalSide(side);
        Zentrel::Render::Vec2 out;
        world->findEndlessSpawnPoint(out, 40.0f, 5.0f, rect, 0, true);
        EXPECT_FLOAT_EQ(out.x, side == 1 ? 55.0f : 25.0f);
        EXPECT_FLOAT_EQ(out.y, 1.2f);
    }
    // With a range: within it of (x, y), on the chosen side.
    Global::setArrivalSide(1);
    // With a range of 4, each of 20 tries lands between 1 and 3 tiles right of x 40 and between 1
    // and 3 above y 5.
    for (int i = 0; i < 20; ++i)
    {
        Zentrel::Render::Vec2 out;
        world->findEndlessSpawnPoint(out, 40.0f, 5.0f, rect, 4, true);
        EXPECT_GE(out.x, 41.0f);
        EXPECT_LE(out.x, 43.0f);
        EXPECT_GE(out.y, 6.0f);
        EXPECT_LE(out.y, 8.0f);
    }
}

// Blocks fill rows 0 to 3 from x 55 to 79 on the right. A fixed seed keeps the 40 random picks the
// same on every run.
TEST_F(EndlessSpawnTest, OnSolidGroundACellFifteenToTwentySixTilesAway)
{
    // Solid ground in rows 0..3 on the right; open on the left.
    for (int32_t x = 55; x < 80; ++x)
        for (int32_t y = 0; y < 4; ++y)
            map->setTile(x, y, kTile_Block);
    map->setTile(66, 3, kTile_Water); // water is not solid
    Global::setArrivalSide(1);
    Zentrel::seedRandom(7);
    bool sawDifferentRows = false;
    float firstY = -1.0f;
    for (int i = 0; i < 40; ++i)
    {
        Zentrel::Render::Vec2 out;
        world->findEndlessSpawnPoint(out, 40.0f, 5.0f, rect, 0, true);
        const float dx = out.x - 40.0f;
        EXPECT_GE(dx, 15.0f);
        EXPECT_LE(dx, 26.0f);
        EXPECT_EQ(dx, std::floor(dx));
        // The spawn point sits 0.7 above the cell it stands on, so subtracting 0.7 recovers that
        // cell's row. The no-ground answer gives cy 0.5 and skips the solid check.
        const float cy = out.y - 0.7f;
        if (cy >= 1.0f)
        {
            // Found: the cell under the point is solid.
            EXPECT_TRUE(isTileInMask(map->getTile(static_cast<int32_t>(out.x), static_cast<int32_t>(std::floor(cy))),
                                     kTileMask_Solid))
                << out.x << ", " << out.y;
            EXPECT_LT(cy, 4.0f);
        }
        if (firstY < 0.0f)
            firstY = out.y;
        sawDifferentRows |= out.y != firstY;
    }
    // Across 40 picks at least two different rows must appear, so the row is not fixed.
    EXPECT_TRUE(sawDifferentRows);
}

namespace
{

// A body whose body box a test sets, recording its deaths.
class Crab : public DungeonCollidable
{
public:
    // A dungeon collidable whose body box a test can set and whose deaths it counts.
    Crab(Plane* plane, float x, float y, int16_t type) : DungeonCollidable(plane, {x, y}, nullptr)
    {
        entityType = type;
    }
    // The box set by the test is returned only for kBoxBody while hasBody is true; every other
    // request goes to the base class.
    void getCollisionBox(Rect& out, uint32_t box) override
    {
        if (box == kBoxBody && hasBody)
            out = body;
        else
            DungeonCollidable::getCollisionBox(out, box);
    }
    // Counts the death first, then lets the base class carry out the usual death.
    void die() override
    {
        ++deaths;
        DungeonCollidable::die();
    }
    bool hasBody = false;
    Rect body;
    int deaths = 0;
};

// Records the arguments of each effect request. It returns nullptr, so no effect object exists in
// these tests.
struct EffectRecorder : EntityServices
{
    struct Effect
    {
        Plane* plane;
        float x;
        float y;
        std::string file;
        int32_t loops;
        float facing;
        bool destroyWhenDone;
        float clipSpeed;
        bool keepOnWater;
    };
    std::vector<Effect> effects;
    Drawable* makeEffectPlayer(Plane* plane, float x, float y, const char* animFile, int32_t loops, float facing,
                               bool destroyWhenDone, float clipSpeed, bool keepOnWaterSurface) override
    {
        // The file name is copied into a std::string so the record does not depend on the caller's
        // pointer.
        effects.push_back({plane, x, y, animFile, loops, facing, destroyWhenDone, clipSpeed, keepOnWaterSurface});
        return nullptr;
    }
};

} // namespace

// The boxed crab's popcorn appears at the centre of its body box {9, 12, 8, 4}: (9 + 12) / 2 =
// 10.5 and (8 + 4) / 2 = 6. The bare crab's popcorn appears at its position. Each popcorn takes
// the crab's facing and plays once at clip speed 0.25.
TEST_F(WorldServicesTest, RemoveAllOfTypeKillsTheTypeWithAPopcornAtEachBodyCentre)
{
    EffectRecorder recorder;
    const ScopedEntityServices scope(recorder);
    auto* boxed = new Crab(main, 10.0f, 5.0f, kEntityType_Projectile);
    boxed->hasBody = true;
    boxed->body = {9.0f, 12.0f, 8.0f, 4.0f};
    boxed->setFacing(-1.0f);
    boxed->addToHitList();
    auto* bare = new Crab(main, 3.0f, 2.0f, kEntityType_Projectile);
    auto* other = new Crab(main, 0.0f, 0.0f, kEntityType_BackgroundTorch);
    other->addToHitList();
    // The hit-list count sees only the crab added to the hit list, while the collidable count sees
    // both projectiles. Type -1 matches nothing in either.
    EXPECT_EQ(world->countInHitListOfType(kEntityType_Projectile), 1);
    EXPECT_EQ(world->countDungeonCollidablesOfType(kEntityType_Projectile), 2);
    EXPECT_EQ(world->countInHitListOfType(-1), 0);
    EXPECT_EQ(world->countDungeonCollidablesOfType(-1), 0);

    world->removeAllOfType(kEntityType_Projectile, true);
    ASSERT_EQ(recorder.effects.size(), 2u);
    const EffectRecorder::Effect& first = recorder.effects[0];
    EXPECT_EQ(first.plane, main);
    EXPECT_FLOAT_EQ(first.x, 10.5f);
    EXPECT_FLOAT_EQ(first.y, 6.0f);
    EXPECT_EQ(first.file, "PopcornExplosion.anim");
    EXPECT_EQ(first.loops, 1);
    EXPECT_EQ(first.facing, -1.0f);
    EXPECT_TRUE(first.destroyWhenDone);
    EXPECT_FLOAT_EQ(first.clipSpeed, 0.25f);
    EXPECT_FALSE(first.keepOnWater);
    EXPECT_FLOAT_EQ(recorder.effects[1].x, 3.0f); // no body box: its position
    EXPECT_FLOAT_EQ(recorder.effects[1].y, 2.0f);
    EXPECT_EQ(recorder.effects[1].facing, 1.0f);

    EXPECT_TRUE(boxed->isKilled());
    EXPECT_TRUE(bare->isKilled());
    // A killed entity also leaves the hit list.
    EXPECT_FALSE(boxed->isInHitList());
    EXPECT_FALSE(other->isKilled());
    EXPECT_TRUE(other->isInHitList());

    auto* quiet = new Crab(main, 0.0f, 0.0f, kEntityType_BackgroundTorch);
    // With the effect flag false, entities are killed without any popcorn, so the effect count
    // stays at 2.
    world->removeAllOfType(kEntityType_BackgroundTorch, false);
    EXPECT_EQ(recorder.effects.size(), 2u);
    EXPECT_TRUE(quiet->isKilled());
    EXPECT_TRUE(other->isKilled());
    world->deleteKilledObjects();
    // After the delete pass no collidable is left, so every kill above took effect.
    EXPECT_EQ(world->getFirstCollidable(), nullptr);
}

// Each matching crab dies exactly once; the torch and the -1 call cause no deaths.
TEST_F(WorldServicesTest, SlayAllOfTypeKillsOnlyThatType)
{
    auto* a = new Crab(main, 0.0f, 0.0f, kEntityType_Projectile);
    auto* b = new Crab(main, 0.0f, 0.0f, kEntityType_BackgroundTorch);
    auto* c = new Crab(main, 0.0f, 0.0f, kEntityType_Projectile);
    world->slayAllOfType(kEntityType_Projectile);
    world->slayAllOfType(-1);
    EXPECT_EQ(a->deaths, 1);
    EXPECT_EQ(b->deaths, 0);
    EXPECT_EQ(c->deaths, 1);
}

// The world supplies its damage-number sink. A call through it lands in the floating numbers with
// red for a true flag, even for a negative value.
TEST_F(WorldServicesTest, HitDamageNumbersReachTheFloatingNumbers)
{
    ASSERT_TRUE(world->damageNumberSink);
    world->damageNumberSink(1.0f, 2.0f, -3, true);
    const std::vector<World::FloatingNumber> seen = numbers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, -3);
    EXPECT_EQ(seen[0].colour, 0xFF0000u);
}
