/*
 * Runs the front end as a loop over numbered states: run calls start once, then keeps handing the
 * current state to runState, which runs one screen or play session through the registered
 * frontEndScreens entries and returns the next state. m_previousState records which state ran
 * last, so play and restartSession can tell an island-select start from a save-point start. The
 * expiry tracker is cleared before each state except kNone, kNewGameOptions and kGameOver. Play
 * sessions end through afterSession, which maps a session's result code to the next state.
 */
#include "game/frontend/FrontEnd.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Expirable.h"
#include "engine/Core/Language.h"
#include "engine/Core/Lifetime.h"
#include "engine/Ui/Nodes.h"
#include "engine/Ui/Visible.h"
#include "engine/text/TextSheet.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/BootLogo.h"
#include "game/app/FadeWaits.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/TitleScreen.h"
#include "game/sound/Snd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

#include <memory>
#include <vector>

using namespace FrontEnd;
using Zentrel::Ui::Transform;

namespace
{

constexpr int32_t kFileSelectMusic = 53; // "m_fileselect"
// The result of the new-game options screen when the player backs out; newGameOptions then returns
// to the file select.
constexpr int32_t kBackedOut = 999999;
// Story flag checked on the current slot: when it is set, island 0 runs "ST_01_OUTRO" instead of
// its first level.
constexpr int kOutroStoryFlag = 121;

// Drops the game, music and special music volumes together. fileSelect calls it when leaving for
// anything but the title, and play calls it before every session.
void releaseSessionVolumes()
{
    UnloadGameVolumes(true);
    UnloadMusicVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
}

// Image nodes shown for the length of a screen.
class ScreenImages
{
public:
    // Each node hangs from the given tree's root with a default transform. The nodes are owned
    // here, so every image stays up until this object is destroyed.
    void add(Zentrel::Ui::VisibleTree* tree, const char* name, float drawParam)
    {
        auto node = std::make_unique<Zentrel::Ui::VisibleImage>(tree->getRoot(), loadUiImage(name).get(),
                                                                Transform());
        node->setDrawParamValue(drawParam);
        m_nodes.push_back(std::move(node));
    }

private:
    std::vector<std::unique_ptr<Zentrel::Ui::VisibleImage>> m_nodes;
};

class FrontEndFlow
{
public:
    FrontEndFlow(AppContext& app, int32_t startState)
        : m_app(app), m_screens(frontEndScreens()), m_state(startState), m_previousState(startState)
    {
    }

    [[noreturn]] void run();

private:
    void start();
    int32_t runState(int32_t state);
    int32_t fileSelect();
    int32_t newGameOptions();
    int32_t play();
    int32_t gameOver();
    int32_t islandSelect();
    int32_t intro();
    int32_t restartSession();
    int32_t thankYou();
    int32_t islandSession();
    // The slots again as last loaded, with the current file's New Game Plus kept.
    void restoreSlots(bool erase);
    static int32_t afterSession(int32_t result);

    AppContext& m_app;
    FrontEndScreens& m_screens;
    int32_t m_state;
    int32_t m_previousState;
    // Index into kIslandLevels, set by the island select and read by islandSession; start resets
    // it to 0.
    int32_t m_chosenIsland = 0;
    // Passed to the new-game options and game-over screens, which is why run does not clear it
    // before those states.
    Zentrel::ExpiryTracker m_tracker;
    // The last session's raw code, turned into a state by afterSession.
    int32_t m_sessionResult = 0;
};

void FrontEndFlow::start()
{
    // The save data is loaded first, so the pirate-mode scan below reads real slots.
    requireScreen(m_screens.ensureSaveLoaded, "save data loading")(m_app);
    bool pirateMode = false;
    for (int i = 0; i < SaveData::kSlotCount; ++i)
        pirateMode = pirateMode || (SaveData::getSlot(i).u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked) != 0;
    if (pirateMode)
        SaveData::unlockPirateModeInAllSlots();
    m_chosenIsland = 0;
    LoadGameVolume("FRONT_END.vol", false);
    Transition::fadeIn();
}

void FrontEndFlow::run()
{
    start();
    for (;;)
    {
        // kNewGameOptions and kGameOver hand m_tracker to their screens, so it is kept for them;
        // every other state starts with it empty.
        if (m_state != kNone && m_state != kNewGameOptions && m_state != kGameOver)
            m_tracker.clear();
        m_state = runState(m_state);
        Global::incrementFrameCount();
    }
}

// Fixed chains are wired here, while the rest go to a member that returns its own next state. For
// example, credits leads to the tally, then the unlock screens, then the title; the ship-sailing
// ending also joins the chain at the tally. An unknown state is fatal.
int32_t FrontEndFlow::runState(int32_t state)
{
    switch (state)
    {
    case kTitle:
        RunTitleScreen(m_app);
        m_previousState = kTitle;
        return kFileSelect;
    case kFileSelect: return fileSelect();
    case kNone:
        // No screen: a frame, then the title.
        m_app.stepFrame();
        return kTitle;
    case kNewGameOptions: return newGameOptions();
    case kPlay: return play();
    case kCredits:
        requireScreen(m_screens.credits, "credits")(m_app);
        m_previousState = kCredits;
        return kTally;
    case kGameOver: return gameOver();
    case kIslandSelect: return islandSelect();
    case kIntro: return intro();
    case kTally:
        requireScreen(m_screens.tally, "tally screen")(m_app);
        m_previousState = kTally;
        return kUnlocks;
    case kUnlocks:
        requireScreen(m_screens.unlockScreens, "unlock screens")(m_app);
        showBootLogo(m_app);
        m_previousState = kUnlocks;
        return kTitle;
    case kShipSailingEnding:
        requireScreen(m_screens.shipSailingEnding, "ship-sailing ending")(m_app);
        m_previousState = kShipSailingEnding;
        return kTally;
    case kRestartSession: return restartSession();
    case kThankYou: return thankYou();
    case kNewGamePlusChoice:
        requireScreen(m_screens.newGamePlusSelect, "New Game Plus select")(m_app);
        // The previous state is recorded as kIntro, not as the choice screen itself.
        m_previousState = kIntro;
        return kIntro;
    default: Zentrel::fatalf("The front end has no state %d", state);
    }
}

// Music and volumes are set up, the screen runs to its result, and then the screen and music are
// faded out. The screen is destroyed before the pointer scope is released.
int32_t FrontEndFlow::fileSelect()
{
    AppContext::PointerScope pointer(m_app);
    LoadGameVolume("FRONT_END.vol", false);
    LoadGameVolume("MUSIC_m_orvelle_land.vol", true);
    Snd::PlayMusic(kFileSelectMusic, 1.0f / 30.0f);
    std::unique_ptr<FrontEndScreen> screen = requireScreen(m_screens.fileSelect, "file select")(m_app);
    const int32_t result = screen->run(m_app);

    Transition::fadeOut();
    // Frames keep stepping until the cover is complete, and the music is faded on each frame while
    // the fade-out runs.
    while (!Transition::isFadedOut())
    {
        if (Transition::isFadingOut())
            Snd::fadeOutMusic();
        m_app.stepFrame();
    }
    fadeOutMusicAndWait(m_app, 0.5f);
    m_app.stepFrame();
    fileSelectMusicIndex = -1;
    // Returning to the title keeps the session volumes; any other result releases them.
    if (result != kTitle)
        releaseSessionVolumes();
    m_app.stepFrame();

    screen.reset();
    pointer.release();
    m_previousState = kFileSelect;
    return result;
}

int32_t FrontEndFlow::newGameOptions()
{
    AppContext::PointerScope pointer(m_app);
    const int32_t result = requireScreen(m_screens.newGameOptions, "new-game options")(m_app, m_tracker);
    m_previousState = kNewGameOptions;
    // Backing out returns to the file select with the music untouched; any other result fades the
    // music out over 0.5 and starts play.
    if (result == kBackedOut)
        return kFileSelect;
    fadeOutMusicAndWait(m_app, 0.5f);
    return kPlay;
}

// For example, a session returning 3 goes to the credits, 2 to game over and 4 to the island
// select, while 0, 1 or any other code goes to the title.
int32_t FrontEndFlow::afterSession(int32_t result)
{
    switch (result)
    {
    case 3: return kCredits;
    case 2: return kGameOver;
    case 4: return kIslandSelect;
    default: return kTitle;
    }
}

int32_t FrontEndFlow::islandSession()
{
    // The index must fall within kIslandLevels's seven entries, or the run is fatal. For example,
    // island 3 runs "IG_01".
    if (m_chosenIsland < 0 || m_chosenIsland >= int32_t(std::size(kIslandLevels)))
        Zentrel::fatalf("The island select chose island %d, which does not exist", m_chosenIsland);
    const char* level = m_chosenIsland == 0 && SaveData::getCurrentSlot().getStoryFlag(kOutroStoryFlag)
                            ? "ST_01_OUTRO"
                            : kIslandLevels[m_chosenIsland];
    // Runs the level with door 0 and mode 0 and returns the session's code.
    return requireScreen(m_screens.gameSession, "game session")(m_app, level, 0, 0);
}

void FrontEndFlow::restoreSlots(bool erase)
{
    // Read before the restore, which can change the current slot's data.
    const bool pirateFile = SaveData::getCurrentSlot().isPirateMode();
    requireScreen(m_screens.applyLoadedSave, "save data restore")();
    Global::resetSession();
    if (erase)
        SaveData::getCurrentSlot().erase(false);
    if (pirateFile)
    {
        SaveData::unlockPirateModeInAllSlots();
        SaveData::getCurrentSlot().setPirateMode(true);
    }
}

int32_t FrontEndFlow::play()
{
    // Until the screen is covered and the music silent. A screen that was left
    // uncovered is faded out here rather than waited on for ever.
    if (!Transition::isFadedOut() && !Transition::isFadingOut())
        Transition::fadeOut();
    // While the cover is still coming, each pass steps a frame. Once the screen is covered, passes
    // only fade the music, with no frame step, and the loop ends when the fade reports 0.
    for (;;)
    {
        if (Transition::isFadedOut())
        {
            if (Snd::fadeOutMusic() == 0.0f)
                break;
        }
        else
            m_app.stepFrame();
    }
    // Music, session volumes and voices are all stopped, with frames between them, before the
    // session loads its own.
    Snd::stopMusic();
    m_app.stepFrame();
    releaseSessionVolumes();
    Zentrel::Audio::stopAllVoices();
    m_app.stepFrame();
    Transition::setDuration(0.5f);

    // An island-select start runs the chosen island. Any other start restores the slots unerased
    // and starts at the slot's save point.
    if (m_previousState == kIslandSelect)
        m_sessionResult = islandSession();
    else
    {
        restoreSlots(false);
        m_sessionResult = requireScreen(m_screens.startGameAtSavePoint, "save point start")(
            m_app, SaveData::getCurrentSlot().u8(SaveSlot::SavePointId));
    }

    Zentrel::Audio::stopAllVoices();
    Global::endSession();
    Global::setSessionMark(-1);
    // The fade-in is armed here so the next screen appears uncovered.
    Transition::fadeIn();
    m_previousState = kPlay;
    return afterSession(m_sessionResult);
}

int32_t FrontEndFlow::gameOver()
{
    AnalyticsScreen analytics("GameOver");
    AppContext::PointerScope pointer(m_app);
    // Held through the run's end by any way out, an exception's as well.
    const auto sheet =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load("SaveInfo.text"));
    Transition::fadeIn();
    auto images = std::make_unique<ScreenImages>();
    // The bottom layer sits at draw parameter 0. The five top layers, LYR5 to LYR1, get 10, 5, 0,
    // -5 and -10 in turn.
    images->add(m_app.getBottomVisibleObjects(), "GameOver_Bot_LYR1.image", 0.0f);
    const char* layers[5] = {"GameOver_Top_LYR5.image", "GameOver_Top_LYR4.image", "GameOver_Top_LYR3.image",
                             "GameOver_Top_LYR2.image", "GameOver_Top_LYR1.image"};
    for (int i = 0; i < 5; ++i)
        images->add(m_app.getVisibleObjects(), layers[i], 10.0f - 5.0f * float(i));

    const char* language = Zentrel::Language::getName();
    const int32_t choice = MessageBoxDialog::runCustom(
        m_app, m_tracker, sheet->getString("kGameOverPrompt", language), sheet->getString("kGameOverTryAgain", language),
        sheet->getString("kGameOverQuit", language), true);

    fadeOutScreenAndMusic(m_app, 0.5f);
    Snd::stopMusic();
    m_app.stepFrame();
    images.reset();
    pointer.release();
    m_previousState = kGameOver;
    // Choice 0, the first button ("try again"), replays through kPlay; any other choice goes to
    // the title.
    return choice == 0 ? kPlay : kTitle;
}

int32_t FrontEndFlow::islandSelect()
{
    Global::setSessionMark(-1);
    m_app.stepFrame();
    LoadGameVolume("StageSelect.vol", false);
    // Setting the previous state to kIslandSelect is what makes play run this island rather than a
    // save point.
    m_chosenIsland = requireScreen(m_screens.islandSelect, "island select")(m_app);
    m_previousState = kIslandSelect;
    return kPlay;
}

int32_t FrontEndFlow::intro()
{
    // The play time is zeroed both globally and in the current slot, so a new file's time starts
    // at 0:00.
    Global::setPlayFrames(0);
    SaveData::getCurrentSlot().setU32(SaveSlot::PlayFrames, 0);
    requireScreen(m_screens.intro, "intro")(m_app);
    m_previousState = kIntro;
    return kPlay;
}

int32_t FrontEndFlow::restartSession()
{
    AppContext::PointerScope pointer(m_app);
    m_tracker.clear();
    m_app.fadeOutAndWait();
    Zentrel::Audio::stopAllVoices();
    Transition::setDuration(0.5f);

    if (m_previousState == kIslandSelect)
        m_sessionResult = islandSession();
    else
    {
        // Unlike play, this restore erases the current slot.
        restoreSlots(true);
        static const char* const kStartLevels[2] = {"DEMO_01", "TANK"};
        // With kStartLevel at 255, neither level runs and the result is 1, which afterSession
        // sends to the title.
        if (kStartLevel == 0 || kStartLevel == 1)
        {
            Global::setHeroineInitialised(0);
            m_sessionResult = requireScreen(m_screens.gameSession, "game session")(m_app, kStartLevels[kStartLevel], 0, 0);
        }
        else
            m_sessionResult = 1;
    }

    Zentrel::Audio::stopAllVoices();
    Global::endSession();
    Global::setHeroineInitialised(0);
    Transition::fadeIn();
    m_previousState = kRestartSession;
    return afterSession(m_sessionResult);
}

int32_t FrontEndFlow::thankYou()
{
    Snd::stopMusic();
    m_app.stepFrame();
    m_tracker.clear();
    Transition::fadeIn();
    auto images = std::make_unique<ScreenImages>();
    images->add(m_app.getBottomVisibleObjects(), "ThankYouScreen_Bottom_BG.image", 0.0f);
    images->add(m_app.getVisibleObjects(), "ThankYouScreen_Top_BG.image", 10.0f);

    // Input is ignored for the first 100 frames; after that, a pointer or confirm press ends the
    // loop.
    int32_t countdown = 100;
    for (;;)
    {
        m_app.stepFrame();
        Global::incrementFrameCount();
        if (countdown > 0)
            --countdown;
        if (countdown == 0 && (GameControls::isPointerPressed() || GameControls::isMenuConfirmPressed()))
            break;
    }

    Snd::stopMusic();
    m_app.stepFrame();
    Snd::VoiceHandle voice = 0;
    // The start sound plays while the screen fades out; the images are freed only once the screen
    // is covered.
    Snd::playSound(&voice, "menu_gamestart", 15, 1, 1.0f, 0.0f, -1.0f);
    Transition::fadeOut();
    while (!Transition::isFadedOut())
        m_app.stepFrame();
    images.reset();
    m_tracker.clear();
    m_previousState = kThankYou;
    return kFileSelect;
}

} // namespace

// Never returns, because run loops for ever.
void RunFrontEnd(AppContext& app, int32_t startState)
{
    FrontEndFlow flow(app, startState);
    flow.run();
}
