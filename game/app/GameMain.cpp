#include "game/app/GameMain.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Language.h"
#include "engine/Core/Volume.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "engine/store/SteamGlobal.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/BootLogo.h"
#include "game/app/FrontEnd.h"
#include "game/app/Global.h"
#include "game/app/InputScript.h"
#include "game/app/SaveBoot.h"
#include "game/app/Text.h"
#include "game/sound/Snd.h"

#ifndef ZENTREL_STORE_APP_ID
#define ZENTREL_STORE_APP_ID 0
#endif

void gameThrowHook(const std::exception& exception)
{
    // The one place where a build could log or break on every engine failure.
    (void)exception.what();
}

void gameMain()
{
    Zentrel::setThrowHook(&gameThrowHook);
    // A bad input script is refused before anything starts.
    InputScript::startFromEnvironment();

    const Zentrel::Steam::Global store = Zentrel::Steam::Global::create(ZENTREL_STORE_APP_ID);
    Analytics::init();
    Zentrel::Language::setSupported({Zentrel::languageCode("en"), Zentrel::languageCode("fr"),
                                     Zentrel::languageCode("es"), Zentrel::languageCode("de"),
                                     Zentrel::languageCode("it"), 0});
    const Zentrel::Gfx::ContextRef graphics;

    // A patch of the boot volume, when the data has one, stands in for it.
    const Zentrel::VolumeRef boot =
        Zentrel::Volume::mount(Zentrel::File::exists("Boot_Patch.vol") ? "Boot_Patch.vol" : "Boot.vol");
    const Zentrel::VolumeRef startup = Zentrel::Volume::mount("Startup.vol");
    // No application frame exists yet: the engine frame alone keeps the program alive.
    Zentrel::Volume::waitForLoads(&Zentrel::Gfx::nextFrame);

    Global::loadConfig();
    Global::create();
    Text::load();
    SaveData::beginLoad();

    // The sound system outlives the application: it goes after it, with the voice
    // table's hold on the audio global, so that the device's thread has ended before
    // the program's statics are torn down, on the way out by an exception as well.
    struct SoundShutdown
    {
        ~SoundShutdown()
        {
            Snd::shutdown();
            Zentrel::Audio::releaseVoiceTable();
        }
    } soundShutdown;

    AppContext app;
    showBootLogo(app);
    runFrontEnd(app, 0);
}
