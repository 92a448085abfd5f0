/*
 * Tests the player part: it places the heroine in a World, passes the pad to her on each update,
 * and uses the scene rectangles at her position for exits, doors and arenas. It also covers items
 * and health. PlayerTest builds a single bare room once per test. PlayerRoomTest builds a fresh
 * room on each enter() from rectangles queued by rect(), so a test queues rectangles before
 * entering. Time advances through frames(): each step is one player update and then one global
 * frame-count increment, and the timing expectations count those steps. Sounds are checked by
 * counting plays through the fake audio.
 */
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/FramesOnce.h"
#include "tests/support/sample/RunWideFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Members are built in declaration order (dir, audio, stateCreated, world, player), so the
// resource directory, fake audio and game state all exist before World and Player are constructed.
struct PlayerTest : testing::Test
{
    // The body runs after every member exists, so the resource path and heroine files are in place
    // before setWorld creates her.
    PlayerTest()
    {
        // The heroine the player part makes loads her files.
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        sample_test::writeHeroineFiles(dir.path());
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        SaveData::getCurrentSlot().erase(true); // no heart containers: 8 at most
        world.setPlaneAt(World::kMainPlane, std::make_unique<Plane>(&world, World::kMainPlane));
        // These start coordinates are what the first test reads back as her position and as the
        // listener's x.
        world.setPlayerStart(4.0f, 2.0f);
        player.setWorld(&world, "Harbour", 0);
    }
    // Teardown reverses the setup: the heroine leaves the world before sound shuts down, and the
    // resource variable is cleared so later tests do not inherit the temporary directory.
    ~PlayerTest() override
    {
        player.leaveWorld();
        Snd::shutdown();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    resource_test::TempDir dir;
    sound_test::FakeAudio audio;
    // The game state exists before the player part registers with it.
    bool stateCreated = (Global::create(), true);
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    Player player{nullptr};
};

} // namespace

// setWorld registers her as the world's player and as the sound listener. leaveWorld clears the
// heroine, the camera and the world's player pointer, after which the listener query reports
// false.
TEST_F(PlayerTest, TheHeroineStandsAtTheStartUntilTheWorldIsLeft)
{
    Tavessa* heroine = player.getTavessa();
    ASSERT_NE(heroine, nullptr);
    EXPECT_EQ(world.getPlayer(), heroine);
    EXPECT_EQ(heroine->getPosition(), (Zentrel::Render::Vec2{4.0f, 2.0f}));
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_TRUE(player.getListenerPosition(x, y));
    EXPECT_EQ(x, 4.0f);

    // The cooldown drops from 2 to 1 on a plain world.update(), with no player.update() call,
    // which shows her tick runs from the world's own list.
    heroine->inputCooldown = 2;
    world.update();
    EXPECT_EQ(heroine->inputCooldown, 1) << "her tick runs on the world's update list";

    player.leaveWorld();
    EXPECT_EQ(player.getTavessa(), nullptr);
    EXPECT_EQ(player.getCamera(), nullptr);
    EXPECT_EQ(world.getPlayer(), nullptr);
    EXPECT_FALSE(player.getListenerPosition(x, y));
}

// One update clears saveRequest. freezeWorld then keeps heroineOnly set while her two-frame
// animation plays, and the first update after it ends clears the flag.
TEST_F(PlayerTest, TheUpdateClearsTheSaveRequestAndEndsHeroineOnlyFrames)
{
    Tavessa& heroine = *player.getTavessa();
    player.saveRequest = 1;
    // FramesOnce{2} plays a two-frame animation once, so two sequencer updates finish it before
    // the next player update.
    entity_test::FramesOnce twoFrames{2};
    twoFrames.playOn(heroine.getAnimSequencer());
    player.freezeWorld();
    player.update();
    EXPECT_EQ(player.saveRequest, 0);
    EXPECT_EQ(player.heroineOnly, 1);
    heroine.getAnimSequencer().update();
    heroine.getAnimSequencer().update();
    player.update();
    EXPECT_EQ(player.heroineOnly, 0) << "her animation has finished";

    // In the restore state the flag waits for full health, one point per tenth frame.
    heroine.state = kTavessaState_Restore;
    // Going from 6 to the maximum of 8 takes two points, and so two heart sounds. Where the frame
    // count starts in its cycle of ten decides whether this takes about 21 or about 31 frames. The
    // cap of 100 makes a flag that never clears fail the test instead of hanging it.
    Global::setHealth(6, false);
    player.freezeWorld();
    int frames = 0;
    while (player.heroineOnly && frames < 100)
    {
        player.update();
        Global::incrementFrameCount();
        ++frames;
    }
    EXPECT_EQ(Global::getHealth(), 8);
    EXPECT_EQ(player.heroineOnly, 0);
    EXPECT_EQ(audio.playOrder.size(), 2u) << "a heart sound per point";
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 31);
}

// Left and down both map to -1 on the stick, and A maps to the jump input. Releasing every button
// puts the stick back to zero on the next update.
TEST_F(PlayerTest, TheUpdatePassesTheControlsToTheHeroine)
{
    app_test::PadPresses pad;
    GameControls::setInputSource(&pad);
    Tavessa& heroine = *player.getTavessa();
    pad.pad = GameControls::PadLeft | GameControls::PadDown | GameControls::PadA;
    player.update();
    EXPECT_EQ(heroine.stickX, -1.0f);
    EXPECT_EQ(heroine.stickY, -1.0f);
    EXPECT_EQ(heroine.input(Tavessa::kInputJump), 1);
    EXPECT_LT(heroine.input(Tavessa::kInputAttack), 1) << "not pressed";
    pad.pad = 0;
    player.update();
    EXPECT_EQ(heroine.stickX, 0.0f);
    EXPECT_EQ(heroine.stickY, 0.0f);
    // Clearing the source keeps later tests from reading this local pad after it is destroyed.
    GameControls::setInputSource(nullptr);
}

// ---- Rooms with scene rectangles: doors, exits, arenas and the items ----

namespace
{

using P = Zentrel::Render::Vec2;

// The sample heroine in rooms the player part enters, with their scene rectangles.
class PlayerRoomTest : public heroine_test::HeroineTest
{
protected:
    // This derived destructor runs before HeroineTest's own teardown, so the pad is detached and
    // she leaves the room while the base fixture is still intact.
    ~PlayerRoomTest() override
    {
        GameControls::setInputSource(nullptr);
        player->leaveWorld();
    }

    // A room of width x height open tiles with the player start and, when given, the
    // rectangles; the player part enters it through the door.
    World& enter(int32_t door, P start = {}, int32_t width = 40, int32_t height = 20)
    {
        player->leaveWorld();
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        setMap(width, height);
        world->setPlayerStart(start.x, start.y);
        for (SceneRect& rect : pending)
            world->sceneRects.push_back(std::make_unique<SceneRect>(rect));
        pending.clear();
        player->setWorld(world.get(), "Harbour", door);
        heroine = player->getTavessa();
        heroine->disableGravity();
        return *world;
    }

    // A scene rectangle for the next room.
    SceneRect& rect(uint8_t index, float left, float right, float bottom, float top, uint16_t kind,
                    uint16_t data1 = 0, uint16_t data2 = 0, uint16_t data3 = 0, const char* name = "")
    {
        SceneRect& r = pending.emplace_back();
        r.index = index;
        r.left = left;
        r.right = right;
        r.bottom = bottom;
        r.top = top;
        r.data[0] = kind;
        r.data[1] = data1;
        r.data[2] = data2;
        r.data[3] = data3;
        // The copy is limited to one byte less than the field's size, so a long name cannot run
        // past sceneName.
        std::strncpy(r.sceneName, name, sizeof r.sceneName - 1);
        return r;
    }

    void moveTo(P at) { heroine->setPosition({at.x, at.y}); }

    // The rectangles at her position, as the per-frame scan finds them.
    size_t rectsAt(SceneRect** out)
    {
        return world->getSceneRectsAt(heroine->getPosition().x, heroine->getPosition().y, out,
                                      Player::kMaxRectsAt);
    }
    // exitsAt and doorsAt call checkExits and tryEnterDoor directly instead of going through
    // update. The tests read 0 as taken and -1 as nothing taken.
    int32_t exitsAt(P at)
    {
        moveTo(at);
        SceneRect* rects[Player::kMaxRectsAt];
        return player->checkExits(rects, rectsAt(rects));
    }
    int32_t doorsAt(P at)
    {
        moveTo(at);
        SceneRect* rects[Player::kMaxRectsAt];
        return player->tryEnterDoor(rects, rectsAt(rects));
    }

    // The update comes before the increment, so work gated on the frame count sees the value the
    // count had when the step began.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            player->update();
            Global::incrementFrameCount();
        }
    }

    std::vector<SceneRect> pending;
    app_test::PadPresses pad;
};

} // namespace

TEST_F(PlayerRoomTest, APlayerStartBeatsTheDoorAndAMissingDoorIsNoArrival)
{
    struct Case
    {
        const char* what;
        int32_t door;
        P start;
        P expected;
    };
    // The door is 10 to 12 wide with its bottom at 4, so its bottom edge's middle is (11, 4). A
    // missing door 9 falls back to the middle of the 40 by 20 main layer, which is (20, 10).
    const Case cases[] = {
        {"a player start wins over the door", 0, {7.0f, 3.0f}, {7.0f, 3.0f}},
        {"without a start: the middle of the door's bottom edge", 0, {}, {11.0f, 4.0f}},
        {"no door: the player start, even (0, 0)", -1, {}, {0.0f, 0.0f}},
        {"a door the level lacks: the middle of the main layer", 9, {}, {20.0f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        // The door is queued again on every pass because enter() clears pending. Flag A is set to
        // 1 beforehand so the check below can tell whether she arrived through the door.
        rect(0, 10.0f, 12.0f, 4.0f, 7.0f, Player::kDoorKind, 0, 0, 1, "Cove");
        Global::setHeroineFlagA(1);
        enter(c.door, c.start);
        EXPECT_EQ(heroine->getPosition(), c.expected) << c.what;
        EXPECT_EQ(player->lastUpPosition, c.expected) << c.what;
        EXPECT_EQ(player->arrivalFacingLeft, 0) << c.what << ": cleared once she stands";
        // A start with x 0 counts as no start here, so only the second case arrives through the
        // door.
        if (c.door == 0 && c.start.x == 0.0f)
            EXPECT_EQ(Global::getHeroineFlagA(), 1) << "she arrives through the door";
        else
            EXPECT_EQ(Global::getHeroineFlagA(), 0) << c.what << ": no arrival";
    }
}

TEST_F(PlayerRoomTest, TheCameraBoxIsAtLeast25By15Tiles)
{
    // inRoom 3 names camera rectangle 3, which this first room does not have.
    rect(0, 10.0f, 12.0f, 4.0f, 7.0f, Player::kDoorKind).inRoom = 3;
    enter(0);
    P min;
    P max;
    player->getCamera()->getBounds(min, max);
    EXPECT_EQ(min, (P{0.0f, 0.0f})) << "a camera rectangle the level lacks: the main layer's bounds";
    EXPECT_EQ(max, (P{40.0f, 20.0f}));

    // A 20 by 10 box at (1, 2). Widening it to 25 from x 1 would reach 26, and the left edge
    // clamps at 0. Growing the height to 15 keeps the bottom at 2, so the top becomes 17.
    auto box = std::make_unique<LevelRect>();
    box->id = 3;
    box->left = 1.0f;
    box->right = 21.0f;
    box->bottom = 2.0f;
    box->top = 12.0f;
    rect(0, 10.0f, 12.0f, 4.0f, 7.0f, Player::kDoorKind).inRoom = 3;
    // Leaving comes before the reset so the player never points into the freed room. enter() only
    // adds scene rectangles, so this room is built by hand with the box.
    player->leaveWorld();
    world.reset();
    // The level's rectangles come with the room: add the box before entering.
    std::unique_ptr<World> next = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    next->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(next.get(), World::kMainPlane));
    next->rects.push_back(std::move(box));
    next->sceneRects.push_back(std::make_unique<SceneRect>(pending.back()));
    pending.clear();
    player->setWorld(next.get(), "Harbour", 0);
    player->getCamera()->getBounds(min, max);
    EXPECT_EQ(min, (P{0.0f, 2.0f})) << "20 wide at x 1 grows to 25, its left clamped at 0";
    EXPECT_EQ(max, (P{25.0f, 17.0f})) << "10 high keeps its bottom and grows to 15";
    EXPECT_EQ(next->cameraRectId, 3);
    // The local room is destroyed when the test ends, so the player must leave it first.
    player->leaveWorld();
}

TEST_F(PlayerRoomTest, AnArenaLocksOnlyWithEnemiesAndItsSwitchOnThenOpensFiftyFramesAfterItsLastEnemy)
{
    // data3 0, then a switch that is off: neither seals.
    rect(1, 10.0f, 14.0f, 2.0f, 6.0f, Player::kArenaKind, 0, 0, 0);
    rect(2, 20.0f, 24.0f, 2.0f, 6.0f, Player::kArenaKind, 7, 0, 3);
    // Bottom 2.25 plus 0.5 truncates to row 2. The sides are columns 29 and 35 over rows 2 to 5,
    // and the top row 6 covers x 30 to 35. That gives 4 + 4 + 6 = 14 saved cells. extraData 5 is
    // the area later recorded as cleared.
    rect(3, 30.0f, 34.0f, 2.25f, 6.0f, Player::kArenaKind, 0, 0, 2).extraData = 5;
    enter(-1, {12.0f, 3.0f});
    Tilemap& map = *main->getTilemap();
    map.setTile(29, 4, 7); // a cell of the seal keeps its own code
    std::vector<uint8_t> before;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            before.push_back(map.getTile(x, y));
    const auto unchanged = [&] {
        size_t i = 0;
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (map.getTile(x, y) != before[i++])
                    return false;
        return true;
    };

    frames(3);
    EXPECT_EQ(player->arenaLocked, 0) << "no enemies left";
    moveTo({22.0f, 3.0f});
    frames(3);
    EXPECT_EQ(player->arenaLocked, 0) << "its switch is off";
    Global::setSwitch(7, true);
    frames(1);
    EXPECT_EQ(player->arenaLocked, 1) << "the switch is on";
    // The lock from the switch arena is dropped and the map restored by hand, so the third arena
    // seals a map equal to the snapshot that unchanged() compares against.
    player->arenaLocked = 0;
    player->arenaRect = nullptr;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            map.setTile(x, y, before[static_cast<size_t>(y * 40 + x)]);

    moveTo({32.0f, 3.0f});
    frames(1);
    ASSERT_EQ(player->arenaLocked, 1);
    EXPECT_EQ(player->arenaRect, world->sceneRects[2].get());
    // Both sides from the row at trunc(bottom + 0.5) up to below the top, then the top row.
    for (int32_t y = 2; y < 6; ++y)
    {
        EXPECT_EQ(map.getTile(29, y), kTile_Block) << y;
        EXPECT_EQ(map.getTile(35, y), kTile_Block) << y;
    }
    for (int32_t x = 30; x <= 35; ++x)
        EXPECT_EQ(map.getTile(x, 6), kTile_Block) << x;
    EXPECT_EQ(map.getTile(29, 6), 0) << "the top row starts beside the left side";
    EXPECT_EQ(player->savedArenaTiles.size(), 14u);

    // data[3] counts the enemies left. Reaching zero starts the unlock: after 49 frames the arena
    // is still sealed, and the 50th opens it.
    world->sceneRects[2]->data[3] = 0; // the last enemy is beaten
    frames(49);
    EXPECT_EQ(player->arenaLocked, 1);
    frames(1);
    EXPECT_EQ(player->arenaLocked, 0) << "50 frames after the last enemy";
    EXPECT_TRUE(unchanged()) << "every sealed cell has its own code back";
    EXPECT_TRUE(SaveData::getCurrentSlot().isAreaCleared(5));
    EXPECT_EQ(world->currentWaveGroup, 0);

    // Area 5 is already cleared, so two enemies again do not seal it.
    world->sceneRects[2]->data[3] = 2;
    frames(3);
    EXPECT_EQ(player->arenaLocked, 0) << "a cleared area never locks again";
}

TEST_F(PlayerRoomTest, OnceTheAmbushDoorsHaveOpenedTheClearedAreasChestsShowTwentyFiveFramesLater)
{
    // An area with chests (data1 bit 15) and one enemy wave left.
    rect(1, 10.0f, 14.0f, 2.0f, 6.0f, Player::kArenaKind, 0x8000, 0, 1);
    enter(-1, {12.0f, 3.0f});
    AutoStart& chest = AutoStart::create(*world, kEntityType_Chest, 13.0f, 3.0f, World::kMainPlane, false);
    frames(1);
    ASSERT_EQ(player->arenaLocked, 1);
    // The doors open while the ambush still runs: the countdown waits for its end.
    player->ambushDoorsOpened = 1;
    player->postAmbushCountdown = 25;
    frames(10);
    // While the arena stays locked, the countdown holds at 25 for all ten frames.
    EXPECT_EQ(player->postAmbushCountdown, 25);
    world->sceneRects[0]->data[3] = 0;
    frames(Player::kArenaUnlockFrames);
    ASSERT_EQ(player->arenaLocked, 0);
    // The chest's flag is reset after the unlock, so only the countdown can set it again. It shows
    // on the 24th frame after the unlock is seen.
    chest.activated = 0;
    frames(24 - 1);
    EXPECT_EQ(chest.activated, 0);
    EXPECT_EQ(player->ambushDoorsOpened, 1);
    frames(1);
    EXPECT_EQ(chest.activated, 1) << "the area last cleared shows its chests";
    EXPECT_EQ(player->ambushDoorsOpened, 0);
}

TEST_F(PlayerRoomTest, AnArenaWithMoreThan256BorderCellsRestoresEveryOne)
{
    // By the rule traced above, each side covers rows 2 to 79 (78 cells) and the top covers x 4 to
    // 151 (148 cells), for 304 saved cells, well past 256.
    rect(3, 4.0f, 150.0f, 2.0f, 80.0f, Player::kArenaKind, 0, 0, 1);
    enter(-1, {75.0f, 3.0f}, 160, 90);
    Tilemap& map = *main->getTilemap();
    // Codes that differ from cell to cell, so that a cell restored from the wrong slot shows.
    std::vector<uint8_t> before;
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 160; ++x)
        {
            map.setTile(x, y, static_cast<uint8_t>((x + 3 * y) % 5 == 0 ? 7 : 0));
            before.push_back(map.getTile(x, y));
        }
    // The snapshot is taken before the first frame, so it holds the original codes that sealing
    // overwrites.
    frames(1);
    ASSERT_EQ(player->arenaLocked, 1);
    EXPECT_GT(player->savedArenaTiles.size(), 256u);
    EXPECT_EQ(map.getTile(3, 40), kTile_Block);
    EXPECT_EQ(map.getTile(151, 40), kTile_Block);

    world->sceneRects[0]->data[3] = 0;
    frames(50);
    ASSERT_EQ(player->arenaLocked, 0);
    // Every cell is compared, not just the border, so a cell written back to the wrong place also
    // fails.
    size_t i = 0;
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 160; ++x)
            ASSERT_EQ(map.getTile(x, y), before[i++]) << x << ", " << y;
}

TEST_F(PlayerRoomTest, ANarrowWalkThroughExitFiresOnlyPastItsMiddle)
{
    // A width of 1.9375 puts the middle at 10.96875. data3 2 leaves bit 0 clear (rightward), while
    // 3 sets it (leftward). Rectangle 2 is wider at 3 tiles, and rectangle 3 has no scene name.
    rect(0, 10.0f, 11.9375f, 2.0f, 6.0f, Player::kDoorKind, 4, 0, 2, "Cove");
    rect(1, 20.0f, 21.9375f, 2.0f, 6.0f, Player::kDoorKind, 4, 0, 3, "Cove");
    rect(2, 30.0f, 33.0f, 2.0f, 6.0f, Player::kDoorKind, 4, 0, 2, "Cove");
    rect(3, 2.0f, 3.9375f, 2.0f, 6.0f, Player::kDoorKind, 4, 0, 2, "");
    // Start at x 1, which is outside every exit.
    enter(-1, {1.0f, 3.0f});
    struct Case
    {
        float x;
        int32_t taken;
    };
    const Case cases[] = {
        {10.9f, -1}, {10.97f, 0},  // rightward: at or past the middle (10.96875)
        {21.0f, -1}, {20.9f, 0},   // leftward (bit 0): at or before it
        {30.2f, 0},                // a wider exit at once
        {3.5f, -1},                // no scene name: inert
    };
    for (const Case& c : cases)
        EXPECT_EQ(exitsAt({c.x, 3.0f}), c.taken) << c.x;
    EXPECT_EQ(player->arrivalFacingLeft, 0);
    exitsAt({20.5f, 3.0f});
    EXPECT_EQ(player->arrivalFacingLeft, 1) << "the exit's facing is taken even before the middle";
}

TEST_F(PlayerRoomTest, UpAtTheRememberedSpotDoesNothingAndALockedDoorTakesItsKeyBeforeTheNextPressEnters)
{
    // data2 3 names both the key treasure taken and the door flag set.
    rect(0, 10.0f, 12.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 3, 0, "Cove");
    enter(-1, {11.0f, 3.0f});
    player->getInventory().setTreasureOwned(3, true, false);
    GameControls::setInputSource(&pad);
    pad.pad = GameControls::PadUp;

    // Up is held from the first frame at the spawn spot, which matches lastUpPosition, so the key
    // stays.
    frames(2);
    EXPECT_TRUE(player->getInventory().hasTreasure(3)) << "up held on at the spot she spawned does nothing";
    // One frame with up released, then a press at a new spot within the door: that press spends
    // the key, unlocks door 3 and plays the unlock sound once.
    pad.pad = 0;
    frames(1);
    pad.pad = GameControls::PadUp;
    moveTo({11.5f, 3.0f});
    frames(1);
    EXPECT_FALSE(player->getInventory().hasTreasure(3)) << "the key is taken";
    EXPECT_TRUE(SaveData::getCurrentSlot().isDoorUnlocked(3));
    EXPECT_EQ(count("treasure_chest_unlock.wave"), 1);
    EXPECT_EQ(doorsAt({11.5f, 3.0f}), 0) << "the next press enters";

    // Outside every rectangle up is remembered there.
    moveTo({30.0f, 3.0f});
    frames(1);
    EXPECT_EQ(player->lastUpPosition, (P{30.0f, 3.0f}));
    pad.pad = 0;
}

TEST_F(PlayerRoomTest, AnUpHeldOnFromTheRoomBeforeTakesNoDoorUntilLetGoThenAPressWhereSheArrivedDoes)
{
    // She spawns in a door with up held on from the room before, and is carried into
    // another door (a fall, a walk-in) with up still held: neither takes her, whatever
    // the controls report as pressed. Back where she arrived, up let go and pressed
    // again takes that door, with no step aside.
    rect(0, 10.0f, 12.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 0, 0, "Cove");
    rect(1, 20.0f, 22.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 0, 0, "Reef");
    enter(-1, {11.0f, 3.0f});
    GameControls::setInputSource(&pad);
    pad.pad = GameControls::PadUp;
    // Three frames at each spot with up never released: the spawn spot, a lower point in the same
    // door, the other door, and back.
    for (const P at : {P{11.0f, 3.0f}, P{11.0f, 2.5f}, P{21.0f, 3.0f}, P{11.0f, 3.0f}})
    {
        moveTo(at);
        frames(3);
        EXPECT_NE(heroine->getState(), kTavessaState_ExitDoor) << "up held on since she arrived, at " << at.x;
    }
    // Up is released for one frame and pressed for one at (11, 3), where she arrived; that press
    // enters Cove.
    pad.pad = 0;
    frames(1);
    pad.pad = GameControls::PadUp;
    frames(1);
    pad.pad = 0;
    EXPECT_EQ(heroine->getState(), kTavessaState_ExitDoor) << "a new press at the spot she arrived at";
    EXPECT_STREQ(heroine->exitTargetLevel, "Cove");
}

TEST_F(PlayerRoomTest, DoorLocksFlagsAndKinds)
{
    rect(0, 10.0f, 12.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 14, 0, "Cove");  // a key no press uses
    rect(1, 20.0f, 22.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 60, 0, "Cove");  // closed by door flag 60
    rect(2, 30.0f, 32.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 0, 24, "Cove"); // never taken
    rect(3, 2.0f, 4.0f, 2.0f, 6.0f, Player::kDoorKind, 1, 57, 1, "Cove");   // 57: no lock
    enter(-1, {1.0f, 3.0f});
    // She owns key 14, yet door 0 is not taken and the key is kept.
    player->getInventory().setTreasureOwned(14, true, false);
    EXPECT_EQ(doorsAt({11.0f, 3.0f}), -1);
    EXPECT_TRUE(player->getInventory().hasTreasure(14));
    EXPECT_EQ(doorsAt({21.0f, 3.0f}), 0) << "the flag is not set";
    // Setting flag 60 closes door 1, the reverse of the key door above.
    SaveData::getCurrentSlot().setDoorUnlocked(60, true);
    EXPECT_EQ(doorsAt({21.0f, 3.0f}), -1);
    EXPECT_EQ(doorsAt({31.0f, 3.0f}), -1);
    EXPECT_EQ(doorsAt({3.0f, 3.0f}), 0);
    // data3 1 sets bit 0, so this door makes her arrive facing left.
    EXPECT_EQ(player->arrivalFacingLeft, 1);
}

TEST_F(PlayerRoomTest, TheEmergencyPotionRefillsOnePointPerTenFramesWhileTheWorldWaits)
{
    enter(-1, {4.0f, 2.0f});
    Global::setHealth(8, false);
    EXPECT_FALSE(player->useItem(kLoot_EmergencyPotion)) << "refused at full health";
    // A refused item leaves lastUsedItem at 0.
    EXPECT_EQ(player->lastUsedItem, 0);

    Global::setHealth(5, false);
    ASSERT_TRUE(player->useItem(kLoot_EmergencyPotion));
    EXPECT_EQ(Global::getHealth(), 5) << "no heal at once";
    EXPECT_EQ(heroine->getState(), kTavessaState_Restore);
    // InitState is run by hand to enter the restore state, after which heroineOnly is set.
    heroine->InitState();
    EXPECT_EQ(player->heroineOnly, 1) << "the room stands still";
    // Aligning the count to 1 mod 10 fixes the trace: step i updates at count 1 + i, so steps 9,
    // 19 and 29 (counts 10, 20 and 30) each add a point, taking 5 up to 8.
    while (Global::getFrameCount() % 10 != 1)
        Global::incrementFrameCount();
    std::vector<int> health;
    for (int i = 0; i < 40 && player->heroineOnly; ++i)
    {
        frames(1);
        health.push_back(Global::getHealth());
    }
    EXPECT_EQ(player->heroineOnly, 0);
    EXPECT_EQ(Global::getHealth(), 8);
    EXPECT_EQ(health[8], 5);
    EXPECT_EQ(health[9], 6) << "a point on every tenth frame";
    EXPECT_EQ(health[19], 7);
    EXPECT_EQ(health[29], 8);
}

TEST_F(PlayerRoomTest, TheBoostFoodsAndPowerUpsRefuseWhatAlreadyRuns)
{
    enter(-1, {4.0f, 2.0f});
    Global::setHealth(8, false);
    // Timed power-ups are cleared at the start and again at the end, so no boost carries in from
    // or out to another test.
    Global::clearTimedPowerUps();
    EXPECT_TRUE(player->useItem(kLoot_AngryFood));
    // Angry food sets level 5. Super angry food is accepted over it and sets level 10, but is
    // refused while its own boost runs.
    EXPECT_EQ(Global::getAngryFoodLevel(), 5);
    EXPECT_FALSE(player->useItem(kLoot_AngryFood)) << "a boost runs";
    EXPECT_TRUE(player->useItem(kLoot_SuperAngryFood)) << "an angry boost upgrades";
    EXPECT_EQ(Global::getAngryFoodLevel(), 10);
    EXPECT_FALSE(player->useItem(kLoot_SuperAngryFood)) << "not during its own boost";
    EXPECT_EQ(player->lastUsedItem, kLoot_SuperAngryFood);

    // Each power-up refuses a second use while its first still runs. Only the bubble shield's
    // sound is counted, once.
    EXPECT_TRUE(player->useItem(kLoot_PBall));
    EXPECT_FALSE(player->useItem(kLoot_PBall));
    EXPECT_TRUE(player->useItem(kLoot_SuperPBall));
    EXPECT_FALSE(player->useItem(kLoot_SuperPBall));
    EXPECT_TRUE(player->useItem(kLoot_BubbleShield));
    EXPECT_FALSE(player->useItem(kLoot_BubbleShield));
    EXPECT_EQ(count("player_bubble_02.wave"), 1);
    Global::clearTimedPowerUps();
}

TEST_F(PlayerRoomTest, ItemsAreRefusedOutsideTheTableInBusyStatesAndAtHealthZero)
{
    enter(-1, {4.0f, 2.0f});
    Global::setHealth(4, false);
    // Each of these kinds is refused, whether negative, zero or very large.
    for (int32_t kind : {-1, 0, 28, 255, 100000})
        EXPECT_FALSE(player->useItem(kind)) << kind;
    heroine->state = kTavessaState_ExitDoor;
    EXPECT_FALSE(player->useItem(kLoot_Potion)) << "going through a door";
    heroine->state = kTavessaState_Idle;
    Global::setHealth(0, false);
    EXPECT_FALSE(player->useItem(kLoot_Potion));
    EXPECT_EQ(player->lastUsedItem, 0);
    Global::setHealth(4, false);
    // A potion from 4 stops at 8, the maximum with no heart containers.
    EXPECT_TRUE(player->useItem(kLoot_Potion)) << "any other kind heals";
    EXPECT_EQ(Global::getHealth(), 8) << "up to the maximum";
}

TEST_F(PlayerRoomTest, TheMaximumHealthSaturatesAndAGainShowsAGreenNumber)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    // One container gives 12, so each adds 4 to the base of 8. With 62, 8 + 4 * 62 = 256 would not
    // fit in a byte, so the value stops at 255.
    slot.setU8(SaveSlot::HeartContainers, 1);
    EXPECT_EQ(Player::getMaxHealth(), 12);
    slot.setU8(SaveSlot::HeartContainers, 62);
    EXPECT_EQ(Player::getMaxHealth(), 255) << "a damaged save does not wrap";
    player->setHeartContainers(0);
    EXPECT_EQ(Player::getMaxHealth(), 8);

    enter(-1, {4.0f, 2.0f});
    Global::setHealth(3, false);
    EXPECT_EQ(world->getFloatingNumberCount(), 0u);
    // A gain from 3 to 7 adds one green number showing 4, drawn 3.5 above her y of 2.
    Global::setHealth(7, true);
    ASSERT_EQ(world->getFloatingNumberCount(), 1u);
    const World::FloatingNumber& number = world->getFloatingNumbers()[0];
    EXPECT_EQ(number.value, 4);
    EXPECT_EQ(number.colour, 0x00FF00u);
    EXPECT_FLOAT_EQ(number.y, 2.0f + 3.5f);
    Global::setHealth(5, true);
    EXPECT_EQ(world->getFloatingNumberCount(), 1u) << "a loss shows nothing";
}

TEST_F(PlayerRoomTest, ARoomChangeWithAnArenaLockedLeavesNoPointerBehind)
{
    // Rectangle 3 is an arena with enemies left, which locks on entry; rectangle 4 is an endless
    // area at x 2 to 8.
    rect(3, 30.0f, 34.0f, 2.0f, 6.0f, Player::kArenaKind, 0, 0, 2);
    rect(4, 2.0f, 8.0f, 1.0f, 6.0f, World::kEndlessAreaKind, 0, 0, 1);
    enter(-1, {32.0f, 3.0f});
    frames(1);
    ASSERT_EQ(player->arenaLocked, 1);
    moveTo({4.0f, 3.0f});
    player->findEndlessArea();
    ASSERT_NE(player->endlessAreaRect, nullptr);

    // Entering a new room destroys the old one, so the lock, both rectangle pointers and the
    // endless flag are all reset. The 20 frames then run updates in the new room.
    enter(-1, {4.0f, 2.0f}); // the old room is gone
    EXPECT_EQ(player->arenaLocked, 0);
    EXPECT_EQ(player->arenaRect, nullptr);
    EXPECT_EQ(player->endlessAreaRect, nullptr);
    EXPECT_EQ(player->inEndlessArea, 0);
    frames(20);
}

TEST_F(PlayerRoomTest, ThePirateFlareShowsEightBurstsThenTeleportsOnceAccepted)
{
    // The recording store collects achievement unlocks; it is detached at the end of the test.
    app_test::RecordingAchievements store;
    Achievements::setStore(&store);
    enter(-1, {4.0f, 2.0f});
    // She is set on a platform at full health before the flare is used.
    heroine->setPlatformContact(1);
    Global::setHealth(8, false);
    player->getInventory().addLoot(kLoot_PirateFlare, false);
    const int32_t slot = InventoryManager::getLootSlot(kLoot_PirateFlare);
    const int32_t flares = player->getInventory().getBackpackCount(slot);
    ASSERT_GT(flares, 0);

    // flareTargetLevel is still unset here, so the flare is refused.
    EXPECT_FALSE(player->useItem(kLoot_PirateFlare)) << "nowhere to return to";
    player->flareTargetLevel = World::findLevelIndex("LHI_01");
    SaveData::getCurrentSlot().setStoryFlag(53, true);
    // Story flag 53 alone refuses the flare and sets flareFlags[1]. With 54 set as well, the flare
    // is accepted.
    EXPECT_FALSE(player->useItem(kLoot_PirateFlare)) << "the story forbids it: a conversation says so";
    EXPECT_EQ(player->flareFlags[1], 1);
    SaveData::getCurrentSlot().setStoryFlag(54, true);

    // Declined: the sequence ends at once.
    ASSERT_TRUE(player->useItem(kLoot_PirateFlare));
    EXPECT_EQ(player->flareFlags[0], 1);
    EXPECT_FALSE(player->useItem(kLoot_Potion)) << "no item while the flare runs";
    // flareAccepted is unset, so this call ends the sequence and clears flareFlags[0].
    player->usePirateFlare();
    EXPECT_EQ(player->flareFlags[0], 0);

    ASSERT_TRUE(player->useItem(kLoot_PirateFlare));
    EXPECT_EQ(player->lastUsedItem, 0) << "the flare is not the last item used";
    player->flareAccepted = 1;
    player->usePirateFlare();
    EXPECT_EQ(heroine->getAnimSequencer().getState(), kTavessaAnim_Flare);
    EXPECT_EQ(player->flareStage, 1);
    // Each pass steps her animation, advances the flare and settles. The 400-pass cap turns a
    // sequence that never reaches stage 3 into a failure.
    for (int frame = 0; frame < 400 && player->flareStage < 3; ++frame)
    {
        heroine->getAnimSequencer().update();
        player->usePirateFlare();
        settle();
    }
    EXPECT_EQ(player->flareStage, 3);
    // flareBursts ends at 9, one past the eight bursts heard as sounds.
    EXPECT_EQ(player->flareBursts, 9);
    EXPECT_EQ(count("explode_brief.wave"), 8);
    EXPECT_EQ(heroine->fireworks.getAlpha(), 0.0f) << "hidden after the last burst";
    // The backpack count drops by one only on the accepted run; the declined run above kept its
    // flare.
    EXPECT_EQ(player->getInventory().getBackpackCount(slot), flares - 1) << "one flare consumed";
    EXPECT_EQ(store.unlocked, std::vector<std::string>{"KorvysBusiness"});
    Achievements::setStore(nullptr);
}
