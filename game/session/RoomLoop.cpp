/*
 * Runs one room from load to exit. RoomRun loads the world through the context, fades in, then
 * loops one frame at a time until the fade-out after a warp completes, or until a pause-menu quit
 * or a session-ending request returns early. Each pass handles, in order, pause, save request,
 * warp, music fade, the world step and the player, then steps the app and clears expired trackers.
 * Every exit goes through leaveRoom, which deletes the world, and returns a WarpLocation whose
 * negative door tells the session how it ended.
 */
#include "engine/Audio/Audio.h"
#include "engine/Core/Expirable.h"
#include "engine/Core/Format.h"
#include "engine/Core/Strings.h"
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Session.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ShopBusy.h"
#include "game/player/Tavessa.h"
#include "game/session/GameContext.h"
#include "game/session/GameSession.h"
#include "game/session/PlayServices.h"
#include "game/sound/Snd.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

constexpr int kNostalgiaFrame = 80;
constexpr int kStoryFlagLongDoorFade = 149;
constexpr int kGoodEndingBats = 20;

// The first ending room of a session reports which ending the player reached.
void reportEnding(const char* level)
{
    // Only levels starting with ENDING_ count, once per session because RunGameSession clears
    // g_endingReported. The good ending needs 20 of the 30 even bat ids from 2 to 60.
    if (std::strncmp(level, "ENDING_", 7) != 0 || g_endingReported != 0)
        return;
    g_endingReported = 1;
    const SaveSlot& slot = SaveData::getCurrentSlot();
    int bats = 0;
    for (int id = 2; id <= 60; id += 2)
        bats += slot.isCursedBatDefeated(id) ? 1 : 0;
    std::string minutes;
    Analytics::sendEvent("Progression", bats >= kGoodEndingBats ? "GoodEnding" : "BadEnding", "",
                         Analytics::formatPlayMinutes(minutes).c_str());
}

bool refusesPause(const Tavessa* heroine)
{
    if (!heroine)
        return false;
    const int32_t state = heroine->getState();
    // Refuses when dead or in any state from PitFall to HazardRespawn by value.
    return state == kTavessaState_Dead || (state >= kTavessaState_PitFall && state <= kTavessaState_HazardRespawn);
}

bool conversationRunning(const World& world)
{
    return world.conversationManager && world.conversationManager->isRunning();
}

// The heroine alone moves on: her animation, her visible's silhouette flag, tint and alpha.
void stepHeroineAlone(Tavessa* heroine, bool stepSequencer)
{
    if (!heroine)
        return;
    // stepWorld skips the sequencer in the Restore state, but tint, alpha 1 and the cleared flag
    // are still applied every frame.
    if (stepSequencer)
        heroine->getAnimSequencer().update();
    heroine->getVisible().clearFlagBit3();
    heroine->updateTint();
    heroine->getVisible().setAlpha(1.0f);
}

class RoomRun
{
public:
    RoomRun(AppContext& app, GameContext* context, const char* level)
        : m_app(app), m_context(context), m_level(level)
    {
    }

    World::WarpLocation run(int32_t door, float x, float y)
    {
        reportEnding(m_level);
        Achievements::resetCounter();
        m_context->setWorld(m_level, door, x, y);

        World& world = *m_context->world;
        // The warp is reset to door -1 at the arrival point, so takeWarp finds nothing until a
        // door of 0 or more is written into world.warp.
        std::memset(world.warp.level, 0, sizeof world.warp.level);
        world.warp.door = -1;
        world.warp.x = x;
        world.warp.y = y;

        Transition::setColour(0x000000);
        Transition::fadeIn();
        // m_result starts as that empty warp, so a fade-out with no warp makes endRoom stop and
        // release the music.
        m_result = world.warp;
        const bool nostalgia = Zentrel::equalsNoCase(m_level, "LAB_PV_16");
        int frame = 0;

        for (;;)
        {
            World& current = *m_context->world;
            // The room ends once the fade-out has completed, unless a scripted fade is holding it.
            if (Transition::isFadedOut() && current.scriptedFade == 0)
                return endRoom();
            // The counter is bumped in every pass, so the achievement can unlock only on the 80th
            // pass.
            if (++frame == kNostalgiaFrame && nostalgia)
                Achievements::unlock("NostalgiaTrip");
            while (m_app.isStoreOverlayActive())
                m_app.stepFrame();

            // Session-ending requests are checked only in passes without an accepted pause.
            if (pauseAccepted())
            {
                if (m_quit)
                    return quit();
            }
            else
            {
                if (current.gameOverRequest)
                    return endSession(-3);
                if (current.islandExitRequest)
                    return endSession(-5);
                if (current.creditsRequested)
                    return endSession(-4);
            }

            takeSaveRequest();
            takeWarp(current);
            fadeMusic(current);
            stepWorld(current);
            m_context->player.update();
            m_app.stepFrame();
            m_tracker.clearExpired();
            Global::incrementFrameCount();
        }
    }

private:
    // Runs the pause menu or the sub-screen for an accepted pause request; false when
    // there was none or it was refused.
    bool pauseAccepted()
    {
        // A window in the background opens the pause menu just like the button; the sub-screen
        // button counts only when neither applies.
        const bool pauseMenu = GameControls::isPausePressed() || m_app.isWindowInBackground();
        const bool subScreen = !pauseMenu && GameControls::isSubmenuPressed();
        if (!pauseMenu && !subScreen)
            return false;
        Player& player = m_context->player;
        Tavessa* heroine = player.getTavessa();
        // The request is refused with no health, in a refusing heroine state, mid-transition,
        // during a conversation or while a shop is busy.
        if (Global::getHealth() == 0 || refusesPause(heroine) || !Transition::isFullyVisible() ||
            conversationRunning(*m_context->world) || g_shopBusy != 0)
            return false;

        if (pauseMenu)
            player.beginPause();
        Global::setSubScreenOpen(1);
        if (pauseMenu)
        {
            Snd::muteMusic(true);
            Snd::pauseAllSounds();
            Snd::playOnce("interface_pause_04", 31);
            const int32_t choice = runPauseMenu(m_app, m_tracker, false);
            if (heroine)
                heroine->inputCooldown = 3;
            Global::setSubScreenOpen(0);
            // On quit the player is not unpaused and sounds stay paused; quit() then stops music
            // and all sounds.
            if (choice == 1)
            {
                m_quit = true;
                return true;
            }
            player.endPause();
            Snd::resumeAllSounds();
            Snd::muteMusic(false);
        }
        else
        {
            Snd::pauseMusic(true);
            Snd::playOnce("interface_pause_04", 31);
            m_context->worldHidden = 1;
            runSubScreen(m_app, m_tracker, m_context);
            m_context->worldHidden = 0;
            Global::setSubScreenOpen(0);
            Snd::pauseMusic(false);
        }
        return true;
    }

    void takeSaveRequest()
    {
        Player& player = m_context->player;
        if (player.saveRequest != 1)
            return;
        SaveSlot& slot = SaveData::getCurrentSlot();
        // A save spot's id comes from the level data: one outside the save points
        // keeps the slot's save point.
        if (player.savePointId < SavePoint::kCount)
            slot.setU8(SaveSlot::SavePointId, static_cast<uint8_t>(player.savePointId));
        slot.setInUse(true);
        runSaveFlow(m_app, "SavePoints_HotspringSplash_01", true);
        const int maximum = std::min(Player::getMaxHealth(), 255);
        if (Global::getHealth() < maximum)
        {
            Snd::playOnce("heart_small", 25);
            Global::setHealth(static_cast<uint8_t>(maximum), true);
        }
    }

    void takeWarp(const World& world)
    {
        // A warp is taken once: after m_result holds a door of 0 or more, or while fading out,
        // world.warp is not read again.
        if (Transition::isFadingOut() || m_result.door >= 0)
            return;
        m_result = world.warp;
        if (m_result.door < 0)
            return;
        if (SaveData::getCurrentSlot().getStoryFlag(kStoryFlagLongDoorFade))
            Transition::setDuration(3.0f);
        Transition::fadeOut();
        Global::setWorld(nullptr);
    }

    void fadeMusic(const World& world)
    {
        if (!Transition::isFadingOut() || world.scriptedFade != 0)
            return;
        // A warp to a room with the music that plays keeps it playing.
        if (m_result.door >= 0 && m_result.musicTrack == Snd::getMusicIndex())
            return;
        Snd::fadeOutMusic();
    }

    void stepWorld(World& world)
    {
        Player& player = m_context->player;
        Tavessa* heroine = player.getTavessa();
        // heroineOnly and the flare flags hold the world still and step only the heroine; the
        // flare flags also step the letterbox.
        if (player.heroineOnly)
        {
            stepHeroineAlone(heroine, !heroine || heroine->getState() != kTavessaState_Restore);
            return;
        }
        if (player.flareFlags[0] || player.flareFlags[1])
        {
            world.stepLetterbox();
            stepHeroineAlone(heroine, true);
            return;
        }
        // Freeze frames count down one per pass and the world is skipped while any remain; it
        // updates in the pass where the count reaches 0.
        if (heroine && heroine->getFreezeFrames() != 0)
        {
            heroine->countDownFreeze();
            if (heroine->getFreezeFrames() != 0)
                return;
        }
        world.update();
    }

    // Shared by every way out of the room.
    void leaveRoom()
    {
        m_context->player.leaveWorld();
        delete m_context->world;
        m_context->world = nullptr;
        m_context->worldActive = 0;
        UnloadGameVolumes(true);
        Snd::unloadSpecialMusicVolumes(true);
        m_context->app->stepFrame();
    }

    void releaseMusic()
    {
        m_app.stepFrame();
        UnloadMusicVolumes(true);
        Snd::unloadSpecialMusicVolumes(true);
        m_app.stepFrame();
    }

    World::WarpLocation endRoom()
    {
        // Music is stopped and released only when leaving without a warp, matching fadeMusic,
        // which keeps a shared track.
        if (m_result.door < 0)
        {
            Snd::stopMusic();
            releaseMusic();
        }
        Snd::stopAllSounds();
        m_app.stepFrame();
        leaveRoom();
        // Granted on any exit from that level through endRoom.
        if (Zentrel::equalsNoCase(m_level, "PSEWER_07"))
            Achievements::unlock("SkilledSurvivor");
        return m_result;
    }

    World::WarpLocation quit()
    {
        Snd::stopMusic();
        m_app.stepFrame();
        m_app.fadeOutAndWait();
        Snd::stopAllSounds();
        leaveRoom();
        releaseMusic();
        return sessionEnd(-2);
    }

    // Game over (-3), ending (-4) and island exit (-5).
    World::WarpLocation endSession(int32_t door)
    {
        if (door == -3)
        {
            // When the transition level is at most 0.01 and not yet faded out, the music is faded
            // alone first, then the screen and music together.
            if (Transition::getLevel() <= 0.01f && !Transition::isFadedOut())
                fadeOutMusicAndWait(m_app, 0.5f);
            fadeOutScreenAndMusic(m_app, 0.5f);
            Snd::stopAllSounds();
        }
        else if (door == -4)
        {
            Snd::stopMusic();
            Snd::stopAllSounds();
            fadeOutScreenAndMusic(m_app, 3.0f);
        }
        else
        {
            fadeOutScreenAndMusic(m_app, 0.5f);
            Snd::stopAllSounds();
        }
        leaveRoom();
        // After the room is left, every audio voice is stopped on top of the sounds.
        Zentrel::Audio::stopAllVoices();
        releaseMusic();
        return sessionEnd(door);
    }

    World::WarpLocation sessionEnd(int32_t door)
    {
        World::WarpLocation result = m_result;
        // Keeps the arrival point but clears the level name; the negative door ends both loops in
        // RunGameSession.
        result.level[0] = '\0';
        result.door = door;
        return result;
    }

    AppContext& m_app;
    GameContext* m_context;
    const char* m_level;
    Zentrel::ExpiryTracker m_tracker;
    World::WarpLocation m_result{};
    bool m_quit = false;
};

} // namespace

World::WarpLocation RunRoom(AppContext& app, GameContext* context, const char* level, int32_t door, float x, float y)
{
    // The analytics screen named "Level_" plus the level lives for the whole room run.
    const AnalyticsScreen screen(Zentrel::format("Level_%s", level).c_str());
    RoomRun room(app, context, level);
    return room.run(door, x, y);
}
