/*
 * These tests drive the room loop through the session fixture's play. A per-frame script presses
 * pad buttons and sets world requests and warps, while the fixture's hooks log the pause menu,
 * saves, the sub-screen, achievements and ending events. The checks cover the order in which one
 * frame takes a pause, a save and a warp. They also cover when a pause is refused, the music and
 * fade of a door, and which frames the world skips while the heroine, the flare or a hit stop
 * holds it. The last tests cover room achievements and a conversation that blocks pausing.
 */
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ShopBusy.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/game/world/FramesOnce.h"

#include <gtest/gtest.h>

#include <algorithm>

using session_test::SessionTest;

namespace
{

class RoomLoopTest : public SessionTest
{
protected:
    // How many sounds of that name were played.
    int played(const std::string& name) const
    {
        // Each voice in the fake audio counts once when its wave name begins with name, so
        // numbered variants of one sound all count.
        int count = 0;
        for (const auto& [handle, voice] : audio.voices)
            count += voice.wave.rfind(name, 0) == 0 ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(RoomLoopTest, PauseSaveAndWarpAreTakenInTheirOrderWithinOneFrame)
{
    writePlainRoom("Harbour");
    writePlainRoom("Cove");
    // Health 3 makes the first save heal, and save point 5 is the one the slot should keep.
    Global::setHealth(3, false);
    savePointId = 5;
    bool subScreenOpenInPause = false;
    bool hudPausedInPause = false;
    onPauseMenu = [&] {
        subScreenOpenInPause = Global::isSubScreenOpen();
        hudPausedInPause = Global::getPlayer()->getHudMode() == Player::kHudPause;
    };
    std::vector<int> cooldownAtSave;
    std::vector<bool> fadingAtSave;
    onSave = [&] {
        cooldownAtSave.push_back(Global::getPlayer()->getTavessa()->inputCooldown);
        fadingAtSave.push_back(Transition::isFadingOut());
    };
    int pressFrame = 0;
    script = [&](World& world, int frame) {
        // In Cove the second save comes at full health with id 200. Two frames later game over
        // ends the session.
        if (world.getLevelName() == "Cove")
        {
            // A second save, at full health, from a save spot whose id is no save point.
            if (frame == 1)
            {
                savePointId = 200;
                saveNext = true;
            }
            else if (frame == 3)
                world.gameOverRequest = 1;
            return;
        }
        // On the first visible frame the Start press, a save request and the warp are all set
        // together; the log shows the loop taking them in that order.
        if (pressFrame == 0 && Transition::isFullyVisible())
        {
            pressFrame = frame;
            log.push_back("world: pause press, save spot, door");
            input.pad = GameControls::PadStart;
            saveNext = true;
            warpTo(world, "Cove", 1);
        }
        else if (pressFrame != 0 && frame == pressFrame + 1)
            log.push_back(Transition::isFadingOut() ? "world: fading out" : "world: shown");
    };

    EXPECT_EQ(play("Harbour"), kSessionGameOver);
    const std::vector<std::string> expected{
        "world: pause press, save spot, door",
        "pause menu",
        "save SavePoints_HotspringSplash_01 with progress",
        "world: fading out",
        "save SavePoints_HotspringSplash_01 with progress",
    };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(subScreenOpenInPause);
    EXPECT_TRUE(hudPausedInPause);
    EXPECT_FALSE(Global::isSubScreenOpen());
    // The first save sees a cooldown of 3. Neither save sees a fade, because the save runs before
    // the warp's fade starts.
    EXPECT_EQ(cooldownAtSave.front(), 3) << "the heroine ignores presses for 3 frames after the pause";
    EXPECT_EQ(fadingAtSave, (std::vector<bool>{false, false}));
    EXPECT_EQ(played("interface_pause_04"), 1);
    EXPECT_EQ(played("heart_small"), 1) << "only the save below full health heals";
    EXPECT_EQ(Global::getHealth(), 8);
    // The Cove save with id 200 leaves the slot's save point at 5.
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::SavePointId), 5) << "an id outside the save points is ignored";
    EXPECT_TRUE(SaveData::getCurrentSlot().isInUse());
    EXPECT_EQ(levels, (std::vector<std::string>{"Harbour", "Cove"}));
}

TEST_F(RoomLoopTest, APauseIsRefusedWhileTheRoomCannotPauseAndIsNotRememberedForLater)
{
    writePlainRoom("Harbour");
    // For each case the condition is switched on in the press frame and off in the next. The room
    // is left four frames after the press. Only the case with nothing in the way may log the pause
    // menu, so a refused press is not stored and taken later.
    const struct
    {
        const char* name;
        std::function<void(World&, bool)> set;
        bool pauses;
    } cases[] = {
        {"nothing in the way", [](World&, bool) {}, true},
        {"the heroine dies", [](World& world, bool on) { heroineOf(world).state = on ? 2 : 0; }, false},
        {"heroine state 35", [](World& world, bool on) { heroineOf(world).state = on ? 35 : 0; }, false},
        {"a conversation runs",
         [](World& world, bool on) {
             if (on)
                 world.conversationManager->startConversation("talk", false, false, false);
             else
                 world.conversationManager->clear(true);
         },
         false},
        {"the shop menu is open", [](World&, bool on) { g_shopBusy = on ? 1 : 0; }, false},
        {"the screen fades", [](World&, bool on) {
             // The fade is only started here; turning the case off leaves it to run its course.
             if (on)
                 Transition::set(0.5f, 1.0f);
         }, false},
        {"no health", [](World&, bool on) { Global::setHealth(on ? 0 : 8, false); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        int pressFrame = 0;
        script = [&](World& world, int frame) {
            if (pressFrame == 0 && Transition::isFullyVisible())
            {
                pressFrame = frame;
                c.set(world, true);
                input.pad = GameControls::PadStart;
            }
            else if (pressFrame != 0 && frame == pressFrame + 1)
                c.set(world, false);
            else if (pressFrame != 0 && frame == pressFrame + 4)
                world.islandExitRequest = 1;
        };
        EXPECT_EQ(play("Harbour"), kSessionIslandSelect);
        EXPECT_EQ(log, c.pauses ? std::vector<std::string>{"pause menu"} : std::vector<std::string>{});
    }
}

TEST_F(RoomLoopTest, ALostForegroundOpensThePauseMenuAndTheBackButtonTheSubScreen)
{
    writePlainRoom("Harbour");
    uint8_t hiddenInSubScreen = 0;
    bool openInSubScreen = false;
    onSubScreen = [&](GameContext& context) {
        hiddenInSubScreen = context.worldHidden;
        openInSubScreen = Global::isSubScreenOpen();
    };
    // step moves on only on fully visible frames, so each action waits for the pause menu or the
    // sub-screen to close first.
    int step = 0;
    uint8_t hiddenAfter = 1;
    script = [&](World& world, int) {
        if (!Transition::isFullyVisible())
            return;
        switch (step++)
        {
        case 0:
            // Losing the foreground alone opens the pause menu, the first log entry.
            foreground = false;
            break;
        case 1:
            foreground = true;
            input.pad = GameControls::PadBack;
            break;
        case 2:
            hiddenAfter = static_cast<GameContext*>(world.getOwner())->worldHidden;
            // Start and Back pressed together log only the pause menu. hiddenAfter shows the world
            // was shown again after the sub-screen.
            input.pad = GameControls::PadStart | GameControls::PadBack;
            break;
        case 3:
            world.creditsRequested = 1;
            break;
        }
    };
    EXPECT_EQ(play("Harbour"), kSessionCredits);
    EXPECT_EQ(log, (std::vector<std::string>{"pause menu", "sub-screen", "pause menu"}));
    EXPECT_EQ(hiddenInSubScreen, 1);
    EXPECT_TRUE(openInSubScreen);
    EXPECT_EQ(hiddenAfter, 0);
    EXPECT_FALSE(Global::isSubScreenOpen());
}

TEST_F(RoomLoopTest, TheMusicAndTheFadeOfADoor)
{
    writePlainRoom("Harbour");
    writePlainRoom("Cove");
    writeMusic(3);
    writeMusic(4);
    levelMusic["Harbour"] = 3;
    const struct
    {
        const char* name;
        int32_t coveTrack;
        bool flag149;
        int32_t playingAtArrival;
        float fadeRate;
    } cases[] = {
        {"the same track plays on", 3, false, 3, 2.0f},
        {"another track fades out", 4, false, -1, 2.0f},
        {"story flag 149 makes door fades last 3 s", 4, true, -1, 1.0f / 3.0f},
    };
    // For each case flag 149 and Cove's track are set before play. At Cove's parse the hook
    // samples the playing track and the fade rate. -1 means Harbour's track had already stopped; a
    // rate of 2 takes half a second.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SaveData::getCurrentSlot().setStoryFlag(149, c.flag149);
        levelMusic["Cove"] = c.coveTrack;
        int32_t playing = -2;
        float rate = 0.0f;
        onParse = [&](World& world) {
            if (world.getLevelName() != "Cove")
                return;
            playing = Snd::getPlayingTrack();
            rate = Transition::state().rate;
        };
        onceVisible([&](World& world) { warpTo(world, "Cove", 0, c.coveTrack); });
        // The script that onceVisible installed is kept and wrapped, so Harbour still warps while
        // Cove ends the session at once.
        auto harbour = script;
        script = [&](World& world, int frame) {
            if (world.getLevelName() == "Cove")
                world.gameOverRequest = 1;
            else
                harbour(world, frame);
        };
        EXPECT_EQ(play("Harbour"), kSessionGameOver);
        EXPECT_EQ(playing, c.playingAtArrival);
        EXPECT_FLOAT_EQ(rate, c.fadeRate);
    }
}

TEST_F(RoomLoopTest, AWarpRequestedDuringAFadeOutIsNotTaken)
{
    writePlainRoom("Harbour");
    writePlainRoom("Cove");
    int step = 0;
    // A fade-out starts, the warp is asked for in the next update, and the request is cleared in
    // the one after while the fade is still running. Cove must never load.
    script = [&](World& world, int) {
        if (step == 0 && Transition::isFullyVisible())
        {
            Transition::fadeOut(); // a scene fades the screen out
            ++step;
        }
        else if (step == 1)
        {
            warpTo(world, "Cove", 0);
            ++step;
        }
        else if (step == 2)
        {
            // Withdrawn while the fade still runs: a warp taken would have stayed.
            ASSERT_TRUE(Transition::isFadingOut());
            world.warp.level[0] = '\0';
            world.warp.door = -1;
            ++step;
        }
    };
    EXPECT_EQ(play("Harbour"), kSessionTitle);
    EXPECT_EQ(levels, std::vector<std::string>{"Harbour"});
}

TEST_F(RoomLoopTest, TheHeroineAloneTheFlareAndHitStopsHoldTheWorld)
{
    writePlainRoom("Harbour");
    // updatedAt holds the global frame count of each world update the script sees, so the gaps
    // between entries count the frames in which the world was held.
    std::vector<uint32_t> updatedAt;
    int step = 0;
    int flareFrames = 0;
    float letterbox = 0.0f;
    float heroineAlpha = 0.0f;
    // The starting 8 sets bit 3, so the flag check fails if the step that reads the flags never
    // runs.
    uint32_t heroineFlags = 8;
    uint32_t sequencerSteps = 0;
    entity_test::FramesOnce fourFrames{4};
    // The flare flag is cleared on its third counted frame, which gives the three-frame flare
    // hold.
    everyFrame = [&] {
        // The flare sequence plays for three frames.
        Player* player = Global::getPlayer();
        if (player && player->flareFlags[1] && ++flareFrames == 3)
            player->flareFlags[1] = 0;
    };
    script = [&](World& world, int) {
        if (!Transition::isFullyVisible())
            return;
        // Her first update enters her state and requests its animation: the four-frame
        // clip starts once that has been taken.
        if (step == 0 && heroineOf(world).getAnimSequencer().getState() < 0)
            return;
        updatedAt.push_back(Global::getFrameCount());
        Tavessa& heroine = heroineOf(world);
        Player* player = &playerOf(world);
        switch (step++)
        {
        case 0:
            // Her sequencer takes the first step in this world update. Below full
            // health her idle keeps the plain idle clip (state 0) that stands for it.
            Global::setHealth(static_cast<uint8_t>(Player::getMaxHealth() - 1), false);
            // The four-frame clip plays while freezeWorld holds the world, so the next update
            // comes 4 frames later. The flag bit and half alpha set here are expected back at 0
            // and 1 by then.
            fourFrames.playOn(heroine.getAnimSequencer());
            heroine.getVisible().setFlagBit3();
            heroine.getVisible().setAlpha(0.5f);
            player->freezeWorld();
            break;
        case 1:
            sequencerSteps = heroine.getAnimSequencer().getStateTicks();
            heroineFlags = heroine.getVisible().getFlags();
            heroineAlpha = heroine.getVisible().getAlpha();
            player->flareFlags[1] = 1;
            world.letterbox.setDuration(1.0f, true);
            break;
        case 2:
            letterbox = world.letterbox.elapsed;
            // freezeFrames 3 makes a hit stop; the test expects the next update 3 frames later.
            heroine.freezeFrames = 3;
            break;
        case 3:
            world.creditsRequested = 1;
            break;
        }
    };
    EXPECT_EQ(play("Harbour"), kSessionCredits);
    ASSERT_EQ(updatedAt.size(), 4u);
    // Four frames of the heroine's animation (one of them in the world update that
    // started it), three of the flare, two of the hit stop.
    EXPECT_EQ(updatedAt[1] - updatedAt[0], 4u);
    EXPECT_EQ(updatedAt[2] - updatedAt[1], 3u);
    EXPECT_EQ(updatedAt[3] - updatedAt[2], 3u);
    EXPECT_EQ(sequencerSteps, 4u);
    EXPECT_EQ(heroineFlags & 8u, 0u);
    EXPECT_EQ(heroineAlpha, 1.0f);
    // The letterbox moves on in every world update and in each frame of the flare:
    // the update that started it and two flare frames.
    EXPECT_FLOAT_EQ(letterbox, 3.0f / 60.0f);
}

TEST_F(RoomLoopTest, RoomAchievementsAndTheEndingReport)
{
    for (const char* level : {"LAB_PV_16", "PSEWER_07", "ENDING_A", "ENDING_B"})
        writePlainRoom(level);

    // "NostalgiaTrip" in the 80th frame of the lab room.
    for (int leaveAt : {78, 79})
    {
        script = [&](World& world, int frame) {
            if (frame == leaveAt)
                world.islandExitRequest = 1;
        };
        play("LAB_PV_16");
        EXPECT_EQ(achievements.unlocked.size(), leaveAt == 78 ? 0u : 1u) << leaveAt;
    }
    EXPECT_EQ(achievements.unlocked.back(), "NostalgiaTrip");

    // "SkilledSurvivor" when the sewer room is left through its end test, not by a
    // session end.
    achievements.unlocked.clear();
    // Game over on the first frame leaves the sewer without the achievement.
    script = [](World& world, int frame) {
        if (frame == 1)
            world.gameOverRequest = 1;
    };
    play("PSEWER_07");
    EXPECT_TRUE(achievements.unlocked.empty());
    // Entered by door 0, the room warps to itself by door 1; the next entry, by door 1, ends with
    // game over.
    script = [](World& world, int frame) {
        if (world.entryDoor == 0 && frame == 1)
            warpTo(world, "PSEWER_07", 1);
        else if (world.entryDoor == 1)
            world.gameOverRequest = 1;
    };
    play("PSEWER_07");
    EXPECT_EQ(achievements.unlocked, std::vector<std::string>{"SkilledSurvivor"});

    // One ending event per session; 20 of the 30 even bat ids make the good ending.
    SaveSlot& slot = SaveData::getCurrentSlot();
    // This marks 19 even ids, 2 to 38; odd id 3 does not count, so the ending is bad. Adding id 60
    // makes 20 even ids and the good ending. The events list keeps both, one per session.
    for (int id = 2; id <= 38; id += 2)
        slot.setCursedBatDefeated(id, true);
    slot.setCursedBatDefeated(3, true);
    script = [](World& world, int frame) {
        if (world.getLevelName() == "ENDING_A" && frame == 1)
            warpTo(world, "ENDING_B", 0);
        else if (world.getLevelName() == "ENDING_B")
            world.gameOverRequest = 1;
    };
    play("ENDING_A");
    EXPECT_EQ(events, std::vector<std::string>{"BadEnding"});
    slot.setCursedBatDefeated(60, true);
    play("ENDING_A");
    EXPECT_EQ(events, (std::vector<std::string>{"BadEnding", "GoodEnding"}));
}

TEST_F(RoomLoopTest, AConversationRunsInTheFrameStepAndThePauseIsRefusedUntilItEnds)
{
    writePlainRoom("Harbour");
    int startFrame = 0;
    int pauseFrame = 0;
    int refusedStarts = 0;
    std::vector<int32_t> lines;
    std::string endKey;
    // Effects end at once, so that the typing never fills the sound slots.
    everyFrame = [this] {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
    };
    script = [&](World& world, int frame) {
        ConversationManager& talk = *world.conversationManager;
        if (startFrame == 0)
        {
            if (Transition::isFullyVisible())
            {
                startFrame = frame;
                talk.startConversation("talk", false, false, false);
            }
            return;
        }
        if (talk.isRunning())
        {
            // Each new line index is recorded once, however many frames it stays on screen.
            if (lines.empty() || lines.back() != talk.getLineIndex())
                lines.push_back(talk.getLineIndex());
            // Start both pauses and cancels; this talk cannot be skipped. Pressed
            // while a line shows, the talk still runs when the pause is asked for.
            if (frame % 8 == 4 && talk.getState() == ConversationManager::kShowingLine)
            {
                input.pad = GameControls::PadStart;
                ++refusedStarts;
            }
            else if (frame % 8 == 0)
                input.pad = GameControls::PadA;
            return;
        }
        if (talk.isFinished())
        {
            // The finished talk's key is kept before clear resets the manager. From then on
            // isRunning and isFinished are both false, so the pause branch runs.
            endKey = talk.getConversationKey();
            talk.clear(true);
            return;
        }
        if (pauseFrame == 0)
        {
            pauseFrame = frame;
            input.pad = GameControls::PadStart;
        }
        else if (frame == pauseFrame + 2)
            world.islandExitRequest = 1;
    };
    EXPECT_EQ(play("Harbour"), kSessionIslandSelect);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(endKey, "talk");
    EXPECT_GT(refusedStarts, 5);
    EXPECT_EQ(log, std::vector<std::string>{"pause menu"}) << "only the start after the talk pauses";
    // Five lines give five advance sounds, so no Start press also played the advance sound.
    EXPECT_EQ(played(ConversationManager::kAdvanceSound), 5);
}
