#include "game/session/SaveFlow.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Expirable.h"
#include "engine/Ui/Visible.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/PlaySave.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveList.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/sound/Snd.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using Zentrel::Persist::SteamCloudFile;

namespace
{

// The story flag that save point 0 (a new file) starts cleared.
constexpr int kNewFileStoryFlag = 20;

uint8_t* cloudImage()
{
    uint8_t* data = SteamCloudFile::getData();
    if (!data)
        Zentrel::fatal("The save data is used before its boot read was started");
    return data;
}

// Serialises the blocks and, unless the store already holds that image (or force),
// plays the sound and starts writing it. True when a write was started.
bool startSave(const char* soundName, bool force)
{
    Zentrel::Persist::BitBuffer buffer;
    Zentrel::Persist::saveAll(buffer);
    std::vector<uint8_t> image(Zentrel::Persist::getTotalSize(), 0);
    if (const size_t bytes = std::min<size_t>(buffer.getSize(), image.size()); bytes != 0)
        std::memcpy(image.data(), buffer.getData(), bytes);

    if (!force && SaveData::isAlreadyStored(image))
        return false;

    if (soundName)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, soundName, 15, 1, 1.0f, 0.0f, -1.0f);
    }
    // A write still running is waited for inside the cloud file and its outcome is
    // never seen here: what the store holds is unknown until the new write succeeds.
    if (SteamCloudFile::getStatus() == Zentrel::Persist::kCloudWriting)
        SaveData::forgetStoredImage();
    std::memcpy(cloudImage(), image.data(), image.size());
    SteamCloudFile::save(SaveData::kWriteDelayMs);
    return true;
}

// A busy popup for as long as the cloud file keeps the status, and at least the
// popup's minimum time; then it slides back out to the left.
void showBusyPopup(AppContext& app, Zentrel::ExpiryTracker& uiParent, const char* key, uint32_t status)
{
    std::shared_ptr<MessageBoxDialog> popup;
    MessageBoxDialog::createPopup(popup, app.getProcesses(), app.getUiVisibleObjects()->getRoot(),
                                  Text::getPcString(key));
    uiParent.watch(popup);
    for (int frame = 0; frame < SaveData::kBusyPopupFrames || SteamCloudFile::getStatus() == status; ++frame)
    {
        app.stepFrame();
        Global::incrementFrameCount();
    }
    popup->slideOut(-app.getVirtualWidth(), 0.0f, 0);
}

// The status loop inside a fade-in and a fade-out, with a UI parent of its own.
void waitWithFade(AppContext& app)
{
    Zentrel::ExpiryTracker uiParent;
    Transition::fadeIn();
    SaveData::waitForCloudFile(app, uiParent, false);
    app.fadeOutAndWait();
}

int32_t runGameSession(AppContext& app, const SaveList::Start& start)
{
    auto& session = frontEndScreens().gameSession;
    if (!session)
        Zentrel::fatal("startGameAtSavePoint: no game session is registered");
    return session(app, start.room.c_str(), start.door, start.mode);
}

} // namespace

namespace SaveData
{

void ensureLoaded(AppContext& app, Zentrel::ExpiryTracker& uiParent)
{
    if (isLoaded())
        return;
    if (SteamCloudFile::getStatus() != Zentrel::Persist::kCloudDone)
        waitForCloudFile(app, uiParent, false);
    applyLoaded();
    markLoaded();
}

void ensureLoadedWithFade(AppContext& app)
{
    if (isLoaded())
        return;
    if (SteamCloudFile::getStatus() != Zentrel::Persist::kCloudDone)
        waitWithFade(app);
    applyLoaded();
    markLoaded();
}

void saveNow(AppContext& app, Zentrel::ExpiryTracker& uiParent, const char* soundName, bool force)
{
    ensureLoaded(app, uiParent);
    if (startSave(soundName, force))
        waitForCloudFile(app, uiParent, false);
}

bool save(AppContext& app, const char* soundName, bool showProgress)
{
    ensureLoadedWithFade(app);
    if (!startSave(soundName, false))
        return false;
    if (!showProgress)
        return true;
    waitWithFade(app);
    return false;
}

void reportPlaySaveFailure(AppContext& app)
{
    Zentrel::ExpiryTracker uiParent;
    waitForCloudFile(app, uiParent, false);
}

void waitForCloudFile(AppContext& app, Zentrel::ExpiryTracker& uiParent, bool isDelete)
{
    for (;;)
    {
        switch (const uint32_t status = pollCloudFile())
        {
        case Zentrel::Persist::kCloudReading: showBusyPopup(app, uiParent, "save_init", status); break;
        case Zentrel::Persist::kCloudWriting:
            showBusyPopup(app, uiParent, isDelete ? "save_delete" : "save_write", status);
            break;
        case Zentrel::Persist::kCloudUnavailable:
            // No button: the box never closes and the game goes no further.
            MessageBoxDialog::ask(app, uiParent, Text::getPcString("save_fatal"), MessageBoxDialog::kNoButtons);
            break;
        case Zentrel::Persist::kCloudDamaged:
            MessageBoxDialog::ask(app, uiParent, Text::getPcString("save_corrupt"), MessageBoxDialog::kOk);
            SteamCloudFile::save(kWriteDelayMs);
            break;
        default:
            // Idle (a missing record is never asked for without creating it).
            return;
        }
    }
}

int32_t startGameAtSavePoint(AppContext& app, int32_t savePointId)
{
    Global::clearRememberedDeaths();
    if (savePointId == 0)
    {
        getCurrentSlot().setStoryFlag(kNewFileStoryFlag, false);
        Global::clearHudEventBits();
        return runGameSession(app, SaveList::findStart(0, {}));
    }
    return runGameSession(app, SaveList::findStart(savePointId, SaveList::load()));
}

void registerFlows()
{
    FrontEndScreens& screens = frontEndScreens();
    screens.ensureSaveLoaded = &ensureLoadedWithFade;
    screens.applyLoadedSave = &applyLoaded;
    screens.startGameAtSavePoint = &startGameAtSavePoint;
    g_playSaveFlow = &save;
    g_playSaveFailed = &reportPlaySaveFailure;
}

} // namespace SaveData
