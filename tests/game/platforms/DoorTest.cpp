// The room doors: the plain door that slides open when its lock is undone, the lab door
// that takes its key and holds the heroine while it unlocks, and the boss door that
// opens for the lab's fight and closes behind her before the room changes.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/platforms/BossDoor.h"
#include "game/platforms/Door.h"
#include "game/platforms/LabDoor.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/player/InventoryManager.h"
#include "game/world/CameraShake.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace door_test
{

using namespace platform_test;

constexpr uint32_t kClipFrames = 4; // 16 ticks at a quarter frame a tick

// The level name is passed on, so subclasses can enter other rooms.
class DoorTest : public HeroineRoomTest
{
protected:
    explicit DoorTest(const char* level = "Harbour") : HeroineRoomTest(level)
    {
        writeAnim("Door.anim", {"Idle", "Open"}, entity_test::box(-12, 12, 48, 0), {}, kClipFrames);
        writeAnim("DesertDoor.anim", {"Closed", "Opening", "Open"}, entity_test::box(-12, 12, 48, 0), {},
                  kClipFrames);
    }

    Door* door(uint8_t number)
    {
        // The record's last value is the door number whose lock state is kept in the save slot;
        // number 0 gives no lock.
        return new Door(main, 10.0f, 5.0f, &record(Door::kEntityType, 10.0f, 5.0f, 0, 0, number));
    }
    // What a door shows is its sequencer's state, compared with the kAnim values.
    static int32_t shown(Drawable* d) { return d->getAnimSequencer().getState(); }
    // Returned by reference, so a test can reset the shake before measuring it.
    CameraShake& shake() { return *world->getCameraShake(); }
};

TEST_F(DoorTest, ADoorWithoutALockOrUnlockedBeforeStartsOpen)
{
    // Door 4 is marked unlocked in the save slot before the door is made, so it starts open
    // without playing its opening.
    SaveData::getCurrentSlot().setDoorUnlocked(4, true);
    Door* plain = door(0);
    Door* unlocked = door(4);
    Door* locked = door(5);
    frame(30);
    EXPECT_EQ(shown(plain), Door::kAnimOpen);
    EXPECT_EQ(shown(unlocked), Door::kAnimOpen);
    EXPECT_EQ(shown(locked), Door::kAnimClosed);
    EXPECT_EQ(soundCount(Door::kSlideSound), 0);
    // The plain door's depth is 4998; the desert door below uses 3000.
    EXPECT_EQ(plain->getDepth(), 4998.0f);
}

TEST_F(DoorTest, UnlockedInPlayItRumblesSlidesAndBlastsExceptInThreeLevels)
{
    struct Case
    {
        const char* level;
        int slides, blasts;
        bool shakes;
    };
    const Case cases[] = {
        {"Harbour", 1, 1, true}, {"PALACE_01", 0, 0, false}, {"IP_13", 1, 0, false}, {"IS_29", 1, 0, false}};
    for (const Case& c : cases)
    {
        enterRoom(c.level);
        settle();
        audio.playOrder.clear();
        // Erasing the slot makes door 6 locked again in each level.
        SaveData::getCurrentSlot().erase(true);
        Door* d = door(6);
        frame(2);
        // The shake is reset so the largest dx comes only from this door opening.
        shake() = CameraShake{};
        SaveData::getCurrentSlot().setDoorUnlocked(6, true);
        frame(2);
        EXPECT_EQ(shown(d), Door::kAnimOpening) << c.level;
        EXPECT_EQ(soundCount(Door::kSlideSound), c.slides) << c.level;
        float shaken = 0.0f;
        // At most 20 frames, recording the largest sideways shake while the door is opening.
        for (int i = 0; i < 20 && shown(d) == Door::kAnimOpening; ++i)
        {
            frame();
            shaken = std::max(shaken, shake().dx);
        }
        EXPECT_EQ(shown(d), Door::kAnimOpen) << c.level;
        EXPECT_EQ(shaken > 0.0f, c.shakes) << c.level;
        EXPECT_EQ(soundCount(Door::kBlastSound), c.blasts) << c.level;
        // The door is removed so the next level starts without it.
        d->remove();
        frame();
    }
}

class DesertDoorTest : public DoorTest
{
protected:
    // In level ID_07_02 the door counts as a desert door.
    DesertDoorTest() : DoorTest("ID_07_02") {}
};

TEST_F(DesertDoorTest, TheDesertDoorShakesGentlyForSixtyFramesBeforeItOpens)
{
    Door* d = door(7);
    ASSERT_TRUE(d->isDesert());
    EXPECT_EQ(d->getDepth(), 3000.0f);
    frame(2);
    SaveData::getCurrentSlot().setDoorUnlocked(7, true);
    frame();
    // After unlocking, a delay runs first.
    EXPECT_TRUE(d->isDelayRunning());
    frame(60);
    EXPECT_EQ(shown(d), Door::kAnimClosed);
    // For the 60 frames of the delay the door stays closed, shakes by 0.15 and makes no slide
    // sound. Two frames more and it starts opening with its slide.
    EXPECT_EQ(shake().dy, 0.15f);
    EXPECT_EQ(soundCount(Door::kSlideSound), 0);
    frame(2);
    EXPECT_EQ(shown(d), Door::kAnimOpening);
    EXPECT_EQ(soundCount(Door::kSlideSound), 1);
}

class LabDoorTest : public DoorTest
{
protected:
    LabDoorTest()
    {
        writeAnim("LabDoor.anim", {"Closed", "Opening", "Open"}, entity_test::box(-8, 24, 64, 0), {}, kClipFrames);
        // A floor under the door and the heroine.
        for (int32_t x = 0; x < 60; ++x)
            map->setTile(x, 4, kTile_Solid19);
        heroine->enableGravity();
    }

    // The door at (10, 5) with its key, the lab key (code 2).
    LabDoor* labDoor(uint8_t number)
    {
        // The position is off the grid to show it is rounded down to x 10. The record carries the
        // door number and key code 2.
        return new LabDoor(main, 10.3f, 5.2f, &record(LabDoor::kEntityType, 10.3f, 5.2f, number, 2));
    }
    InventoryManager& inventory() { return player->getInventory(); }
    uint8_t cell(int32_t x, int32_t y) const { return map->getTile(x, y); }
};

TEST_F(LabDoorTest, ItBlocksOneColumnAndStaysLockedWithoutTheKeyInTheAirOrTreadingWater)
{
    LabDoor* d = labDoor(3);
    EXPECT_EQ(d->getPosition().x, 10.0f) << "rounded down";
    for (int32_t y = 5; y < 9; ++y)
    {
        EXPECT_EQ(cell(10, y), kTile_Block) << y;
        EXPECT_EQ(cell(11, y), 0) << y;
    }
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"no key", [] {}},
        {"in the air", [this] {
             // One call gives one lab key; two calls give two, as the next test checks.
             inventory().setTreasureOwned(0, true, false);
             heroine->setPosition({10.5f, 7.0f});
             // With gravity off she stays above the floor, so she is in the air at the door.
             heroine->disableGravity();
         }},
        {"treading water", [this] {
             inventory().setTreasureOwned(0, true, false);
             heroine->state = kTavessaState_EnterRun;
         }},
    };
    for (const Case& c : cases)
    {
        // Each case starts her at the door and runs three frames before arranging. Afterwards
        // gravity, state and key are reset so the next case starts clean.
        heroine->setPosition({10.5f, 5.0f});
        frame(3);
        c.arrange();
        frame();
        EXPECT_EQ(d->getState(), LabDoor::kStateLocked) << c.what;
        heroine->enableGravity();
        heroine->state = 0;
        inventory().setTreasureOwned(0, false, false);
    }
}

TEST_F(LabDoorTest, WithTheKeyItTakesOneClearsTwoColumnsHoldsHerAndOpensForGood)
{
    LabDoor* d = labDoor(3);
    inventory().setTreasureOwned(0, true, false);
    // Two keys are given so one is left after the door takes its key.
    inventory().setTreasureOwned(0, true, false);
    ASSERT_EQ(inventory().getLabKeyCount(), 2);
    // A block in column 11 shows that unlocking clears the second column too.
    map->setTile(11, 6, kTile_Block); // the second column is cleared too
    heroine->setPosition({10.5f, 5.0f});
    frame(3);
    ASSERT_NE(d->getState(), LabDoor::kStateLocked);
    // Within three frames the door has left its locked state and spent exactly one key.
    EXPECT_EQ(inventory().getLabKeyCount(), 1) << "one key used";
    frame();
    EXPECT_EQ(d->getState(), LabDoor::kStateUnlocking);
    EXPECT_EQ(heroine->getState(), Collidable::kStateScriptAnim) << "held by her script";
    EXPECT_EQ(soundCount(LabDoor::kKeySound), 1);
    EXPECT_EQ(soundCount(LabDoor::kUnlockSound), 1);
    for (int32_t y = 5; y < 9; ++y)
    {
        EXPECT_EQ(cell(10, y), 0) << y;
        EXPECT_EQ(cell(11, y), 0) << y;
    }
    // While unlocking, she is held at zero horizontal speed every frame. The cap of 40 keeps the
    // loop finite.
    int held = 0;
    while (d->getState() == LabDoor::kStateUnlocking && held < 40)
    {
        EXPECT_EQ(heroine->getVelocityX(), 0.0f);
        frame();
        ++held;
    }
    EXPECT_NEAR(held, int(kClipFrames) * 4, 2) << "until the opening clip has ended";
    EXPECT_EQ(d->getState(), LabDoor::kStateOpen);
    EXPECT_EQ(heroine->getState(), Collidable::kStateInitial) << "free again";
    EXPECT_EQ(soundCount(LabDoor::kOpenSound), 1);
    frame();
    // The save slot marks door 3 unlocked one frame after the door opens.
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(3));
    EXPECT_EQ(shown(d), LabDoor::kAnimOpen);

    d->remove();
    frame();
    // A new door with the same number opens straight away from the save slot, leaves the column
    // clear and takes no key.
    LabDoor* again = labDoor(3);
    frame();
    EXPECT_EQ(again->getState(), LabDoor::kStateOpen) << "open in a later visit";
    EXPECT_EQ(cell(10, 5), 0);
    EXPECT_EQ(inventory().getLabKeyCount(), 1);
}

TEST_F(LabDoorTest, ADoorWithoutANumberHasNoLock)
{
    LabDoor* d = labDoor(0);
    frame(2);
    EXPECT_EQ(d->getState(), LabDoor::kStateOpen);
    for (int32_t y = 5; y < 9; ++y)
        EXPECT_EQ(cell(10, y), 0) << y;
}

class BossDoorTest : public DoorTest
{
protected:
    // LAB_PV_09 is a lab level, and its lab index is 0.
    BossDoorTest() : DoorTest("LAB_PV_09")
    {
        std::vector<std::string> clips;
        for (const char* prefix : {"Lab1", "Lab2"})
            for (const char* name : {"Closed", "Closing", "Opening", "Open"})
                clips.push_back(std::string(prefix) + name);
        writeAnim("BossDoor.anim", clips, entity_test::box(-16, 16, 48, 0), {}, kClipFrames);
        // Session flags are reset so the boss-door flag from another test does not open this door
        // at once.
        Global::resetSession();
    }
    BossDoor* bossDoor(float x = 10.0f)
    {
        // The record's last value is 60. In a lab level the lab comes from the level (0 here);
        // outside the labs getLab reports 60, as a later test shows.
        return new BossDoor(main, x, 5.0f, &record(BossDoor::kEntityType, x, 5.0f, 0, 0, 60));
    }
    // Frames until the door shows the state, at most n.
    int until(BossDoor* d, int32_t animState, int n = 40)
    {
        // Returns how many frames passed before the door showed the state; n means it never did.
        int i = 0;
        while (shown(d) != animState && i < n)
            frame(), ++i;
        return i;
    }
};

TEST_F(BossDoorTest, TheLabsAndTheirClipPrefixes)
{
    EXPECT_EQ(BossDoor::labOfDataFile("LAB_PV_09.kxlb"), 0);
    // LAB_PV_09 maps to lab 0 and LAB_IF_01 to lab 4; a level outside the labs gives −1.
    EXPECT_EQ(BossDoor::labOfDataFile("LAB_IF_01.kxlb"), 4);
    EXPECT_EQ(BossDoor::labOfDataFile("Harbour.kxlb"), -1);
    // Lab 2 uses prefix "Lab3"; lab 60 has no prefix.
    EXPECT_STREQ(BossDoor::clipPrefix(2), "Lab3");
    EXPECT_STREQ(BossDoor::clipPrefix(60), "");
}

TEST_F(BossDoorTest, BeforeTheBossIsBeatenItOpensOnEntryAndTheLabsFlagKeepsItOpen)
{
    BossDoor* d = bossDoor();
    EXPECT_EQ(d->getLab(), 0);
    // Making the door sets the heroine's bossDoor mark.
    EXPECT_EQ(heroine->bossDoor, 1);
    frame(2);
    EXPECT_EQ(shown(d), BossDoor::kAnimOpening);
    EXPECT_EQ(soundCount(BossDoor::kOpenSound), 1);
    EXPECT_LT(until(d, BossDoor::kAnimOpen), 40);
    EXPECT_EQ(soundCount(BossDoor::kSlammingSound), 1);
    // Once open, the door sets lab 0's session flag.
    EXPECT_TRUE(Global::isBossDoorFlagSet(0));
    frame(20);
    EXPECT_EQ(shown(d), BossDoor::kAnimOpen) << "it waits for her";
    d->remove();
    frame();

    BossDoor* again = bossDoor();
    frame(2);
    EXPECT_EQ(shown(again), BossDoor::kAnimOpen) << "the session's flag opens it at once";
}

TEST_F(BossDoorTest, AfterTheBossIsBeatenItStaysShutUnlessSheArrivesThroughIt)
{
    // With story flag 127 set, the door no longer opens on entry.
    SaveData::getCurrentSlot().setStoryFlag(127, true);
    BossDoor* far = bossDoor();
    frame(30);
    EXPECT_EQ(shown(far), BossDoor::kAnimClosed);
    EXPECT_FALSE(far->isPending());
    EXPECT_EQ(soundCount(BossDoor::kOpenSound), 0);
    // A door within half a tile of her counts as the one she came through, and it opens.
    BossDoor* hers = bossDoor(heroine->getPosition().x + 0.5f);
    frame(2);
    EXPECT_EQ(shown(hers), BossDoor::kAnimOpen);
}

TEST_F(BossDoorTest, GoingThroughItClosesBehindHerAndHoldsHerUntilTheSlamHasStopped)
{
    // The door is placed at her x, so it opens for her as the door she arrived through.
    BossDoor* d = bossDoor(heroine->getPosition().x);
    frame(2);
    ASSERT_EQ(shown(d), BossDoor::kAnimOpen);
    heroine->setState(kTavessaState_ExitDoor, true);
    frame();
    // Her door pose, as she plays it from the ground.
    heroine->getAnimSequencer().setState(kTavessaAnim_Enter, 0);
    int i = 0;
    // Up to 400 frames for her exit to reach the point where the door starts closing.
    while (shown(d) != BossDoor::kAnimClosing && i++ < 400)
        frame();
    ASSERT_EQ(shown(d), BossDoor::kAnimClosing);
    // While closing, the door holds her, and she is no longer shown.
    EXPECT_EQ(heroine->doorHold, 1) << "the door holds her";
    EXPECT_EQ(soundCount(BossDoor::kOpenSound), 1);
    EXPECT_EQ(heroine->getAlpha(), 0.0f);
    EXPECT_LT(until(d, BossDoor::kAnimClosed), 40);
    frame();
    EXPECT_EQ(soundCount(BossDoor::kSlamSound), 1);
    frame(10);
    // Ten frames after the slam she is still held.
    EXPECT_EQ(heroine->doorHold, 1) << "the slam still sounds";
    // Once settled, she is released and the door's closed-behind mark is cleared.
    settle();
    frame();
    EXPECT_EQ(heroine->doorHold, 0);
    EXPECT_FALSE(d->hasClosedBehind());
}

TEST_F(DoorTest, ABossDoorOutsideTheLabsUsesPlainClipsAndShowsNothingForClipsItsFileLacks)
{
    // Only "Closed" exists in this file, with no lab prefix, since Harbour is not a lab.
    writeAnim("BossDoor.anim", {"Closed"}, entity_test::box(-16, 16, 48, 0), {});
    auto* d = new BossDoor(main, 10.0f, 5.0f, &record(BossDoor::kEntityType, 10.0f, 5.0f, 0, 0, 60));
    EXPECT_EQ(d->getLab(), 60);
    frame();
    EXPECT_EQ(d->getAnimSequencer().getSegmentCount(), 1u) << "\"Closed\"";
    frame(3);
    // Three frames later it is opening. With no "Opening" clip it shows no segment and never
    // reaches an end.
    EXPECT_EQ(shown(d), BossDoor::kAnimOpening);
    EXPECT_EQ(d->getAnimSequencer().getSegmentCount(), 0u) << "no \"Opening\": nothing, and no end";
}

TEST_F(DoorTest, TheFactoryBuildsTheThreeDoors)
{
    registerPlatformCreators();
    writeAnim("LabDoor.anim", {"Closed", "Opening", "Open"});
    writeAnim("BossDoor.anim", {"Closed", "Closing", "Opening", "Open"});
    for (const int32_t type : {kEntityType_Door, kEntityType_LabDoor, kEntityType_BossDoor})
    {
        AutoStart& r = record(type, 10.0f, 5.0f);
        // Each record is initialised and spawned through the factory, and the entity it makes
        // reports the record's own type.
        r.init();
        r.spawn();
        ASSERT_NE(r.entity, nullptr) << type;
        EXPECT_EQ(r.entity->getEntityType(), type);
    }
}

} // namespace door_test
