/*
 * Announces and records the rewards a finished file has earned. RunUnlockScreens loads the tally
 * volume, fades in and keeps an UnlockDialog whose update sets result 1 on each process step. Each
 * pass of its loop restores the slots, reads the current file's completion and play time, and for
 * every reward not yet recorded calls announce, which shows the reward's art through showLayers,
 * waits on a message box and clears the art. The loop saves after its checks and repeats while the
 * result stays negative, then fades out and stops all sound.
 */
#include "game/frontend/UnlockScreen.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Expirable.h"
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/session/SaveFlow.h"
#include "game/sound/Snd.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

#include <string>

using Zentrel::Ui::Transform;

namespace
{

// The file select art of each variant 1 to 4 in its set of five layers.
constexpr const char* kArtSets[4] = {"G1", "G3", "G4", "G2"};

// Each entry gives the analytics screen name, the achievement to unlock (null for none), the art
// variant for showLayers, and the message text key.
constexpr Unlocks::Announcement kItems = {"Unlock_GotAllItems", nullptr, 3, "UnlockScreen_Items"};
constexpr Unlocks::Announcement kSpeedRun = {"Unlock_SpeedRunner", "SpeedRunner", 2, "UnlockScreen_Time"};
constexpr Unlocks::Announcement kFastClear = {"Unlock_PurpleHairedWarriorMaiden", "PurpleHairedWarriorMaiden", 4,
                                              "UnlockScreen_Master"};
constexpr Unlocks::Announcement kPirateMode = {"Unlock_PirateMode", nullptr, 6, "UnlockScreen_GamePlus"};
constexpr Unlocks::Announcement kGameClear = {"Unlock_GameClear", nullptr, 1, "UnlockScreen_GameClear"};

// Shows the announcement's picture and box and waits for the answer.
void announce(AppContext& app, Zentrel::ExpiryTracker& tracker, UnlockDialog& dialog,
              const Unlocks::Announcement& announcement)
{
    // Scoped to the announcement, so the analytics screen covers only this box.
    const AnalyticsScreen analytics(announcement.analyticsName);
    if (announcement.achievement)
        Achievements::unlock(announcement.achievement);
    dialog.showLayers(app, announcement.variant);
    MessageBoxDialog::ask(app, tracker, Text::getString(announcement.messageKey), MessageBoxDialog::kOk, true, true,
                          true);
    dialog.clearLayers();
}

} // namespace

UnlockDialog::UnlockDialog(AppContext& app)
    : Dialog(app.getProcesses(), app.getVisibleObjects()->getRoot()),
      m_node(getProcess(), Zentrel::makeDelegate<&UnlockDialog::update>(this))
{
}

UnlockDialog::~UnlockDialog()
{
    clearLayers();
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    Transition::setDuration(0.5f);
}

void UnlockDialog::showLayers(AppContext& app, int variant)
{
    clearLayers();
    Zentrel::Ui::Visible* root = app.getVisibleObjects()->getRoot();
    // Replaces the slot's picture; any earlier picture in that slot is destroyed by the
    // assignment.
    auto fill = [&](int slot, const std::string& name) {
        m_layers[size_t(slot)] =
            std::make_unique<Zentrel::Ui::VisibleImage>(root, loadUiImage(name.c_str()).get(), Transform());
    };
    if (variant >= 1 && variant <= 4)
    {
        // Slot 0 gets the deepest file, LYR5, and slot 4 gets LYR1; for variant 2, slot 0 loads
        // "G3_FileSelect_TopScreen_LYR5.image".
        for (int slot = 0; slot < kSlotCount; ++slot)
            fill(slot, std::string(kArtSets[variant - 1]) + "_FileSelect_TopScreen_LYR" +
                           std::to_string(kSlotCount - slot) + ".image");
    }
    else if (variant == 6)
    {
        // Variant 6 fills slots 0 and 3 only; the other slots stay empty and get no draw parameter
        // below.
        fill(0, "PirateModeUnlock_TopScreen.image");
        fill(3, "PirateModeUnlock_TopScreen_2.image");
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_layers[size_t(slot)])
            m_layers[size_t(slot)]->setDrawParamValue(kSlotDrawParams[slot]);
}

void UnlockDialog::clearLayers()
{
    for (auto& layer : m_layers)
        layer.reset();
}

void UnlockDialog::update()
{
    setResult(1);
}

int32_t RunUnlockScreens(AppContext& app)
{
    LoadGameVolume("TallySequence.vol", false);
    Transition::setDuration(2.0f);
    Transition::fadeIn();
    {
        Zentrel::ExpiryTracker tracker;
        UnlockDialog dialog(app);
        dialog.clearResult();
        dialog.clearResult();
        do
        {
            dialog.updateInput(true);
            app.stepFrame();

            // Completion counts the file as it was finished; the restore below brings
            // back the slots as last loaded, with the file's stored play time.
            const bool complete = SaveData::getCurrentSlot().getCompletionPercent(true) >= 100;
            const int current = SaveData::getCurrentSlotIndex();
            // Selects a neighbour and then the current slot again so that the current slot is
            // reapplied from its loaded data: slot 0 or 1 goes through the next slot, slot 2 or
            // above through the previous one.
            SaveData::selectSlot(current >= 2 ? current - 1 : current + 1);
            SaveData::applyLoaded();
            SaveData::selectSlot(current);
            SaveData::applyLoaded();
            if (complete)
                SaveData::getCurrentSlot().setStoryFlag(150, true);

            // Play time is read after the restore; the speed run needs no full completion, while
            // the fast clear needs both completion and the shorter time.
            const uint32_t seconds = Global::getPlayFrames() / 60;
            if (complete && !SaveData::isUnlocked(3))
            {
                announce(app, tracker, dialog, kItems);
                SaveData::setUnlocked(3);
            }
            if (seconds < Unlocks::kSpeedRunSeconds && !SaveData::isUnlocked(2))
            {
                announce(app, tracker, dialog, kSpeedRun);
                SaveData::setUnlocked(2);
            }
            if (seconds < Unlocks::kFastClearSeconds && complete && !SaveData::isUnlocked(4))
            {
                announce(app, tracker, dialog, kFastClear);
                SaveData::setUnlocked(4);
            }
            // New Game Plus is checked on slot 0's flags and unlocked in all slots at once.
            if ((SaveData::getSlot(0).u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked) == 0)
            {
                announce(app, tracker, dialog, kPirateMode);
                SaveData::unlockPirateModeInAllSlots();
            }
            if (!SaveData::isUnlocked(1))
            {
                announce(app, tracker, dialog, kGameClear);
                SaveData::setUnlocked(1);
            }
            // Example: a complete file at 6000 seconds with nothing recorded before and slot 0
            // lacking the New Game Plus flag sees five boxes in order (items, speed run, fast
            // clear, New Game Plus, game clear), then this one save.
            SaveData::saveNow(app, tracker, nullptr, true);
        } while (dialog.getResult() < 0);

        fadeOutScreenAndMusic(app, 3.0f);
        Snd::stopMusic();
        app.stepFrame();
        Zentrel::Audio::stopAllVoices();
        app.stepFrame();
        dialog.clearLayers();
    }
    return 0;
}
