/*
 * Tests for Tavessa's item-get, hidden, launched, refill, eat, held and exit-door states. Each
 * test puts her in one state with put() and then calls that state's update method directly. The
 * first fixture spawns her in the Harbour level and wraps music, animation playback and voice
 * counting; cheerOver stops at the moment the item jingle is about to start. The second fixture
 * adds a conversation manager, which checks the talks started from ItemGet and the exit door, and
 * how puzzle-piece names are joined into a bounded key. Global, SaveData and Snd are shared, so
 * tests set the flags they rely on before updating.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/game/player/HeroineStates.h"
#include "tests/game/player/TalkingHeroineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The bit of the save slot's ProgressFlags that the walk-in door test expects to be set once the
// walk-in conversation has finished.
constexpr uint32_t kWalkInBit = 0x2;

struct TavessaItemStatesTest : heroine_test::HeroineTest
{
    // Every test starts with a heroine already spawned; tests that loop over levels call start
    // again to respawn her.
    TavessaItemStatesTest() { start(); }

    // Spawns her from Harbour.kxlb into the named level, then runs one updateState before any
    // put() override.
    void start(const char* level = "Harbour")
    {
        h = &spawn("Harbour.kxlb", level);
        h->updateState();
    }
    // ticks lets a test jump straight to a timer boundary, for example the last tick before a
    // change and the one after it.
    void put(int32_t state, uint32_t ticks = 0) { heroine_test::putInState(*h, state, ticks); }
    // Plays the named animation to its end, so the next update sees that pose as finished.
    void finish(int32_t anim) { heroine_test::playToEnd(*h, anim); }
    // Music track playing (after the sound manager's fades).
    static void playMusic(int32_t track)
    {
        Snd::PlayMusic(track, 1.0f);
        // Stops after at most 40 updates, or as soon as the reported index matches the track. A
        // fade still in progress would otherwise leave the previous index reported.
        for (int i = 0; i < 40 && Snd::getMusicIndex() != track; ++i)
            Snd::update();
    }
    static int32_t musicAfterFades()
    {
        // Always runs 40 updates, so any fade the heroine started has finished before the index is
        // read. The tests expect -1 when nothing plays.
        for (int i = 0; i < 40; ++i)
            Snd::update();
        return Snd::getMusicIndex();
    }
    // ItemGet in the cheer pose with the jingle about to start over the track.
    void cheerOver(int32_t track)
    {
        playMusic(track);
        put(kTavessaState_ItemGet);
        // A zero jingleStarted together with jingleTicks of 1 leaves the jingle pending. The next
        // updateItemGetState starts it and records the current track in savedMusic.
        h->jingleStarted = 0;
        h->jingleTicks = 1;
        build(kTavessaAnim_Cheer);
    }
    int playedStartingWith(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& name : played())
            n += name.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Points at the heroine returned by spawn; this fixture never deletes it.
    Tavessa* h = nullptr;
};

TEST_F(TavessaItemStatesTest, ItemGetInTheAirWaitsToLandThenCheers)
{
    put(kTavessaState_ItemGet);
    build(kTavessaAnim_Fall);
    // A negative vertical velocity means she is still falling, so ItemGet keeps the Fall pose
    // requested. At zero velocity it asks for Land, and only after Land plays out does it ask for
    // Cheer.
    h->setVelocityY(-0.25f);
    h->updateItemGetState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Fall);
    EXPECT_EQ(h->jingleStarted, 0) << "nothing starts before the cheer";

    h->setVelocityY(0.0f);
    h->updateItemGetState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Land);

    build(kTavessaAnim_Land);
    h->updateItemGetState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Land) << "the land pose plays out";
    finish(kTavessaAnim_Land);
    h->updateItemGetState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Cheer);
    // Without cheerOver's setup the jingle has still not started, even once the cheer is
    // requested.
    EXPECT_EQ(h->jingleStarted, 0);
}

TEST_F(TavessaItemStatesTest, JingleHoldsThePoseAndTheMusicReturns)
{
    cheerOver(5);
    // After one update the countdown is expected to read 4, one more than the 3 set here.
    Global::setFrameCountdown(3);
    h->updateItemGetState();
    EXPECT_EQ(h->jingleStarted, 1);
    EXPECT_EQ(h->savedMusic, 5);
    EXPECT_EQ(Global::getFrameCountdown(), 4) << "the countdown holds while the jingle plays";
    // While the jingle plays, the index reads 26 instead of track 5, which is kept in savedMusic.
    EXPECT_EQ(musicAfterFades(), 26);

    finish(kTavessaAnim_Cheer);
    h->updateItemGetState();
    EXPECT_EQ(h->getState(), kTavessaState_ItemGet) << "the jingle still plays";

    // The finished cheer pose alone does not end ItemGet; the state waits for the jingle to stop
    // as well.
    settle(); // the jingle ends
    h->updateItemGetState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
    EXPECT_TRUE(h->isInHitList());
    EXPECT_EQ(Global::getFrameCountdown(), 0);
    // Ending the state restores the saved track 5 and leaves the frame countdown at zero.
    EXPECT_EQ(musicAfterFades(), 5);
}

TEST_F(TavessaItemStatesTest, MusicStaysQuietInStTwoUntilStoryFlag23)
{
    for (bool flag : {false, true})
    {
        // Respawns in ST_02 on each pass so the two flag values do not share state.
        start("ST_02");
        SaveData::getCurrentSlot().setStoryFlag(23, flag);
        cheerOver(7);
        h->updateItemGetState();
        EXPECT_EQ(musicAfterFades(), 26);
        finish(kTavessaAnim_Cheer);
        settle();
        h->updateItemGetState();
        EXPECT_EQ(h->getState(), kTavessaState_Idle);
        // Without story flag 23 no music resumes after the jingle (-1); with the flag, the saved
        // track 7 comes back.
        EXPECT_EQ(musicAfterFades(), flag ? 7 : -1) << "story flag 23 " << flag;
    }
}

TEST_F(TavessaItemStatesTest, MapsEndWithAVoice)
{
    const struct
    {
        int32_t item;
        int voices;
    } cases[] = {
        {kTreasure_IWMap, 1}, {kTreasure_IGMap, 1}, {kTreasure_Lab1Map, 1},
        {kTreasure_Lab5Map, 1}, {kTreasure_Pistol, 0}, {kTreasure_HairUpgrade, 0},
    };
    for (const auto& c : cases)
    {
        const int before = playedStartingWith("vo_t_oh_yeah");
        // Track -1 leaves no music to save, and the treasure is set after cheerOver but before the
        // cheer finishes.
        cheerOver(-1);
        h->m_TreasureToDisplay = c.item;
        finish(kTavessaAnim_Cheer);
        h->updateItemGetState();
        settle();
        h->updateItemGetState();
        ASSERT_EQ(h->getState(), kTavessaState_Idle);
        EXPECT_EQ(playedStartingWith("vo_t_oh_yeah") - before, c.voices) << "item " << c.item;
        // Lets the voice finish so it does not carry into the next case.
        settle();
    }
}

TEST_F(TavessaItemStatesTest, HiddenStickGivesTheLaunchDirection)
{
    const struct
    {
        float x, y;
        float vx, vy;
        float facing;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},     {0.7f, 0.7f, 0.0f, 0.0f, 1.0f},
        {-0.5f, 0.5f, 0.0f, 0.0f, 1.0f},    {0.8f, 0.3f, 0.4375f, 0.0f, 1.0f},
        {-0.8f, 0.3f, -0.4375f, 0.0f, -1.0f}, {0.2f, 0.9f, 0.0f, 0.4375f, 1.0f},
        {0.2f, -0.9f, 0.0f, -0.4375f, 1.0f},
    };
    for (const auto& c : cases)
    {
        h->setFacing(1.0f);
        put(kTavessaState_Hidden);
        // Starting from {1, 1} shows that the zero results are written by the update and are not
        // left over.
        h->launchVelocity = {1.0f, 1.0f};
        h->queuedState = kTavessaState_Jump;
        h->stickX = c.x;
        h->stickY = c.y;
        // A queued Jump in Hidden produces the launch: the queue is cleared to -1, she stays fully
        // transparent, and the update returns SkipTransitions.
        EXPECT_EQ(h->updateHiddenState(), Tavessa::BlockEnd::SkipTransitions);
        Zentrel::Render::Vec2 launch;
        h->getLaunchVelocity(launch);
        EXPECT_FLOAT_EQ(launch.x, c.vx) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(launch.y, c.vy) << c.x << ", " << c.y;
        EXPECT_EQ(h->getFacing(), c.facing);
        EXPECT_EQ(h->queuedState, -1);
        EXPECT_EQ(h->getAlpha(), 0.0f);
    }
}

TEST_F(TavessaItemStatesTest, SidewaysLaunchFliesLevel)
{
    put(kTavessaState_Launched);
    h->launchVelocity = {0.4375f, 0.0f};
    h->setVelocityXY(0.4375f, -0.1f);
    h->setRotation(0.0f);
    h->updateLaunchedState();
    EXPECT_EQ(h->getState(), kTavessaState_Launched);
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_EQ(h->getGravity(), 0.0f);
    // A sideways launch zeroes vertical velocity and gravity and tilts her to the fixed rotation
    // shown.
    EXPECT_FLOAT_EQ(h->getRotation(), -0.6283185f);

    // On until a wall stops her; then she falls.
    Tilemap& map = setMap(20, 12);
    for (int32_t y = 0; y < 12; ++y)
        map.setTile(5, y, kTile_Block);
    // A groundTile of 0 keeps her airborne, so only the wall can end the flight.
    h->groundTile = 0;
    float stoppedAt = -1.0f;
    // Moves her a sixteenth of a tile at a time from x = 4, refreshing her velocity each step,
    // until an update leaves Launched.
    for (float x = 4.0f; x < 5.0f && stoppedAt < 0.0f; x += 0.0625f)
    {
        h->setPosition({x, 6.0f});
        h->setVelocityXY(0.4375f, -0.1f);
        h->updateLaunchedState();
        if (h->getState() != kTavessaState_Launched)
            stoppedAt = x;
        else
            EXPECT_EQ(h->getVelocityY(), 0.0f) << x;
    }
    EXPECT_GT(stoppedAt, 4.0f) << "nothing in front at first";
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
    // When the wall stops her she drops to Fall, and the horizontal launch speed is cleared.
    EXPECT_EQ(h->launchVelocity.x, 0.0f);
}

TEST_F(TavessaItemStatesTest, LaunchEndsWhenStoppedOrLanded)
{
    h->tunables.Gravity = -0.03f;
    h->tunables.MaxFallVelocity = -0.6f;
    // Set here so the test can show that ending the launch clears it.
    Global::setBackdashFlag(1);
    // An upward launch whose rise was stopped: she falls.
    put(kTavessaState_Launched);
    h->launchVelocity = {0.0f, 0.4375f};
    // An upward launch with zero vertical velocity counts as a rise that was stopped.
    h->setVelocityXY(0.0f, 0.0f);
    h->setRotation(1.0f);
    h->updateLaunchedState();
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
    EXPECT_FLOAT_EQ(h->getGravity(), -0.03f);
    // Falling out of a launch brings back the tunable gravity of -0.03, sets updraftScale to 0.25,
    // levels her rotation and returns her to the hit list.
    EXPECT_FLOAT_EQ(h->updraftScale, 0.25f);
    EXPECT_EQ(h->getRotation(), 0.0f);
    EXPECT_EQ(Global::getBackdashFlag(), 0);
    EXPECT_TRUE(h->isInHitList());
    Zentrel::Render::Vec2 launch;
    h->getLaunchVelocity(launch);
    EXPECT_EQ(launch.x, 0.0f);
    EXPECT_EQ(launch.y, 0.0f);

    // Still rising: the flight goes on.
    put(kTavessaState_Launched);
    h->launchVelocity = {0.0f, 0.4375f};
    h->setVelocityXY(0.0f, 0.4375f);
    h->updateLaunchedState();
    EXPECT_EQ(h->getState(), kTavessaState_Launched);

    // On the ground she lands where her feet are.
    h->groundTile = kTile_Solid19;
    h->updateLaunchedState();
    EXPECT_EQ(h->getState(), kTavessaState_Land);
    EXPECT_FLOAT_EQ(h->launchLanding.x, h->getPosition().x);
    Rect body;
    h->getCollisionBox(body, 0);
    EXPECT_FLOAT_EQ(h->launchLanding.y, body.bottom);
}

TEST_F(TavessaItemStatesTest, RefillHoldsHerUntilThePlayerIsDone)
{
    for (int32_t state : {kTavessaState_Restore, kTavessaState_Drink})
    {
        // A fresh heroine at (4, 2) is made and given to the world on each pass, so the two states
        // do not interfere.
        h = new Tavessa(main, player.get(), {4.0f, 2.0f});
        world->setPlayer(h);
        h->updateState();
        put(state);
        h->removeFromHitList();
        // While the player holds heroineOnly she stays in Restore or Drink with gravity and
        // vertical velocity at zero. Both update methods are called here, and neither changes the
        // state.
        player->heroineOnly = 1;
        h->setGravity(-0.05f);
        h->setVelocityXY(0.1f, -0.2f);
        h->updateRestoreState();
        h->updateDrinkState();
        EXPECT_EQ(h->getState(), state);
        EXPECT_EQ(h->getGravity(), 0.0f);
        EXPECT_EQ(h->getVelocityY(), 0.0f);

        player->heroineOnly = 0;
        // Cleared first, so the 120 expected below can only come from the Restore update.
        h->invulnerableTicks = 0;
        if (state == kTavessaState_Restore)
            h->updateRestoreState();
        else
            h->updateDrinkState();
        EXPECT_EQ(h->getState(), kTavessaState_Idle);
        EXPECT_TRUE(h->isInHitList());
        EXPECT_EQ(h->getGravity(), world->getGravity());
        EXPECT_EQ(h->gravityOn, 1);
        // Both states return her to Idle with the world's gravity, but only Restore grants 120
        // invulnerable ticks.
        EXPECT_EQ(h->invulnerableTicks, state == kTavessaState_Restore ? 120 : 0) << "state " << state;
    }
}

TEST_F(TavessaItemStatesTest, EatingHoldsHerUntilTheAnimEnds)
{
    put(kTavessaState_Eat);
    h->removeFromHitList();
    build(kTavessaAnim_Eat);
    h->setVelocityXY(0.1f, -0.2f);
    h->updateEatState();
    EXPECT_EQ(h->getState(), kTavessaState_Eat);
    // Vertical velocity is held at zero while the eat animation plays; only its end returns her to
    // Idle and the hit list.
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    finish(kTavessaAnim_Eat);
    h->updateEatState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
    EXPECT_TRUE(h->isInHitList());
}

TEST_F(TavessaItemStatesTest, HeldUntilTheCountRunsOutOnTheGround)
{
    put(kTavessaState_Held);
    build(kTavessaAnim_Fall);
    h->heldTicks = 1;
    h->groundTile = kTile_Solid19;
    // With the count at 1 and ground below, the Idle pose is requested but she stays Held for this
    // update.
    h->updateHeldState();
    EXPECT_EQ(h->getState(), kTavessaState_Held);
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Idle);
    h->groundTile = 0;
    h->updateHeldState();
    // In the air the count does not release her; the next update back on the ground returns her to
    // Idle.
    EXPECT_EQ(h->getState(), kTavessaState_Held) << "not in the air";
    h->groundTile = kTile_Solid19;
    h->updateHeldState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
}

// ---- With a conversation manager ----

struct TavessaTalkTest : heroine_test::TalkingHeroineTest
{
    // She holds the three puzzle pieces and the item-get pose reaches its line.
    void cheerWithPieces(const char* pending, int first, int second, int third)
    {
        SaveSlot& save = SaveData::getCurrentSlot();
        // Slots 1 to 3 are the pieces whose names make up the special-case key.
        save.setHeldPuzzlePiece(1, first);
        save.setHeldPuzzlePiece(2, second);
        save.setHeldPuzzlePiece(3, third);
        put(kTavessaState_ItemGet);
        // Copies the name into her fixed buffer; callers pass only short literals.
        std::strcpy(h->pendingConversation, pending);
        h->jingleTicks = 1;
        // Setting the sequencer straight to Cheer with jingleTicks at 1 lets a single update reach
        // the conversation line.
        h->getAnimSequencer().setState(kTavessaAnim_Cheer, 0);
        h->updateItemGetState();
    }
};

TEST_F(TavessaTalkTest, SpecialCaseShowsTheHeldPuzzlePieces)
{
    cheerWithPieces("LionSpecialCase", 1, 0, 3); // lion, empty, fish
    EXPECT_TRUE(manager->isRunning());
    // Each piece name is followed by one space, and piece 0 shows as Empty.
    EXPECT_STREQ(manager->getConversationKey(), "Lion Empty Fish ");
}

TEST_F(TavessaTalkTest, PuzzleTextOfADamagedSaveOrOverlongNamesStaysBounded)
{
    const std::string lion(300, 'L');
    // A 300-character lion name is used so that the joined key overflows.
    resourceDir.write("TavessaMoorn.text", app_test::textSheet({{"LionPuzzle", lion}, {"EmptyPuzzle", "Empty"}}));
    Text::unload(); // the loaded sheet would be shared again
    Text::load();
    cheerWithPieces("SpecialCase", 1, 6, 1); // 6: no such piece, empty
    ASSERT_TRUE(manager->isRunning());
    const std::string full = lion + " Empty " + lion + " ";
    const std::string key = manager->getConversationKey();
    // Joined in full, the key would be 300 + 7 + 300 + 1 = 608 characters; the test expects only
    // its first 511.
    EXPECT_EQ(key, full.substr(0, 511)) << "cut to the line's room";
}

TEST_F(TavessaTalkTest, ItemConversationRunsToItsEnd)
{
    put(kTavessaState_ItemGet);
    std::strcpy(h->pendingConversation, "talk");
    h->jingleTicks = 1;
    finish(kTavessaAnim_Cheer);
    h->updateItemGetState();
    EXPECT_STREQ(manager->getConversationKey(), "talk");
    // Advancing the talk and updating the state in alternation keeps ItemGet running while the
    // lines play.
    for (int i = 0; i < 5; ++i)
    {
        advance();
        h->updateItemGetState();
    }
    stepUntil([this] { return manager->isFinished(); });
    // Marking every fake voice as stopped and running Snd::update lets the final update see no
    // sound playing.
    for (auto& [handle, voice] : audio.voices)
        voice.playing = false;
    Snd::update();
    h->updateItemGetState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
    EXPECT_TRUE(manager->isIdle()) << "the manager is cleared";
}

TEST_F(TavessaTalkTest, WalkInDoorTalksOnceThenWarps)
{
    std::strcpy(h->exitTargetLevel, "LHI_02");
    for (int visit = 0; visit < 2; ++visit)
    {
        put(kTavessaState_ExitDoor);
        h->groundTile = kTile_Solid19;
        // Door flag 59 is the one that starts the OndrelWalkIn conversation the first time.
        h->doorFlag = 59;
        finish(kTavessaAnim_Enter);
        h->updateExitDoorState();
        if (visit == 0)
        {
            EXPECT_STREQ(manager->getConversationKey(), "OndrelWalkIn");
            EXPECT_EQ(world->warp.level[0], '\0');
            // Once the talk has ended, the next update clears the door flag and sets kWalkInBit,
            // but the warp comes one update later.
            talkToTheEnd();
            h->updateExitDoorState();
            EXPECT_EQ(h->doorFlag, 0);
            EXPECT_NE(SaveData::getCurrentSlot().u32(SaveSlot::ProgressFlags) & kWalkInBit, 0u);
            EXPECT_TRUE(manager->isIdle());
            EXPECT_EQ(world->warp.level[0], '\0') << "the warp follows in a later frame";
            h->updateExitDoorState();
            EXPECT_STREQ(world->warp.level, "LHI_02");
            // Clearing the level name lets the second visit's warp be detected on its own.
            world->warp.level[0] = '\0';
        }
        else
        {
            // Played before: the flag is forgotten, the warp follows the pose.
            EXPECT_TRUE(manager->isIdle());
            // With kWalkInBit already set, flag 59 is cleared without a conversation, and the warp
            // follows on the next update.
            EXPECT_EQ(h->doorFlag, 0);
            h->updateExitDoorState();
            EXPECT_STREQ(world->warp.level, "LHI_02");
        }
    }
}

} // namespace
