// The application's side of "options.txt": reading it while the application is
// built, the display choices of the options menu and writing it back.
#include "game/app/AppContext.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Path.h"
#include "engine/gfx/SwapChainWindow.h"
#include "engine/store/SteamGlobal.h"
#include "game/sound/Snd.h"

#include <exception>

namespace Gfx = Zentrel::Gfx;

namespace
{

// Sizes of the display-mode lists and of the window-size choices.
constexpr uint32_t kMinModeWidth = 800;
constexpr uint32_t kMinModeHeight = 450;
constexpr uint32_t kMaxModeWidth = 1920;
constexpr uint32_t kMaxModeHeight = 1080;
constexpr float kModeRefreshRate = 60.0f;
// Without a windowedRes, the window takes this share of the screen.
constexpr float kDefaultWindowShare = 0.7f;

} // namespace

void buildFullscreenModeLists(std::vector<MonitorModeList>& out, Gfx::Adapter& adapter)
{
    out.clear();
    std::vector<Gfx::MonitorRef> monitors;
    Gfx::enumerateMonitors(adapter, monitors);
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        MonitorModeList list{monitors[i], {}};
        Gfx::getMonitorModes(*monitors[i], kMinModeWidth, kMinModeHeight, kMaxModeWidth, kMaxModeHeight,
                             kModeRefreshRate, list.modes);
        if (i == 0 && list.modes.empty())
        {
            // The first monitor offers at least the mode its output finds closest; an
            // output that cannot name one leaves the game windowed.
            try
            {
                Gfx::DisplayMode closest;
                Gfx::Monitor::findClosestMode(closest, *monitors[i], kMaxModeWidth, kMaxModeHeight,
                                              kModeRefreshRate);
                list.modes.push_back(closest);
            }
            catch (const Zentrel::DxException&)
            {
            }
        }
        if (!list.modes.empty())
            out.push_back(std::move(list));
    }
}

SizePair getFullScreenArea(Gfx::Adapter& adapter)
{
    const std::shared_ptr<Gfx::Output> output = adapter.enumOutputs(0);
    std::string name;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!output || !output->getDesc(name, left, top, right, bottom) || right <= left || bottom <= top)
        return {};
    return {static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top)};
}

size_t findNearestModeIndex(const Gfx::DisplayMode* modes, size_t count, const Gfx::DisplayMode& target)
{
    return findNearestIndex(modes, count, target.width, target.height);
}

size_t findNearestModeIndexBySize(const Gfx::DisplayMode* modes, size_t count, uint32_t width, uint32_t height)
{
    return findNearestIndex(modes, count, width, height);
}

SizePair& AppContext::parseResolution(SizePair& out, const std::string& text)
{
    out = ::parseResolution(text);
    return out;
}

std::string AppContext::getOptionsPath()
{
    return Zentrel::joinPath(Zentrel::getExecutableDirectory(), "options.txt");
}

void AppContext::readOptions()
{
    std::vector<MonitorModeList> modeLists;
    buildFullscreenModeLists(modeLists, *m_adapter);
    m_fullScreenArea = getFullScreenArea(*m_adapter);
    const std::vector<SizePair> windowedSizes = buildWindowedSizeList(m_fullScreenArea.width, m_fullScreenArea.height);

    // An unreadable file means every default; a damaged one loses only the values
    // that cannot be read.
    OptionsValues values;
    std::string text;
    try
    {
        if (Zentrel::File::readAll(getOptionsPath(), text))
            values = readOptionsText(text);
    }
    catch (const std::exception&)
    {
        values = OptionsValues();
    }

    if (values.musicVolume)
        Snd::setMusicVolume(*values.musicVolume);
    if (values.sfxVolume)
        Snd::setSfxVolume(*values.sfxVolume);
    for (const OptionsValues::Binding& binding : values.bindings)
    {
        const int control = GameControls::findControl(binding.control.c_str());
        if (control >= 0)
            GameControls::setBinding(control, GameControls::keyCodeFromName(binding.keyName));
    }

    m_fullscreenMode = Gfx::DisplayMode();
    if (!modeLists.empty())
    {
        const std::vector<Gfx::DisplayMode>& modes = modeLists.front().modes;
        const SizePair wanted = values.fullScreenRes;
        const size_t index = wanted.width != 0 || wanted.height != 0
                                 ? findNearestModeIndexBySize(modes.data(), modes.size(), wanted.width, wanted.height)
                                 : modes.size() - 1;
        m_fullscreenMode = modes[index];
    }

    SizePair wantedWindow = values.windowedRes;
    if (wantedWindow.width == 0 && wantedWindow.height == 0)
        wantedWindow = {static_cast<uint32_t>(static_cast<float>(m_fullScreenArea.width) * kDefaultWindowShare),
                        static_cast<uint32_t>(static_cast<float>(m_fullScreenArea.height) * kDefaultWindowShare)};
    m_windowedSize = windowedSizes[findNearestSizeIndex(windowedSizes.data(), windowedSizes.size(),
                                                        wantedWindow.width, wantedWindow.height)];

    bool windowed = values.windowed.value_or(true);
    if (m_fullscreenMode.width == 0)
        windowed = true;
    const Zentrel::Steam::Global store = Zentrel::Steam::Global::acquire();
    m_startFullscreen = !windowed || (store && store->isBigPicture());
}

AppContext::DisplaySettings& AppContext::getDisplaySettings(DisplaySettings& out)
{
    std::vector<MonitorModeList> modeLists;
    buildFullscreenModeLists(modeLists, *m_adapter);
    const std::vector<SizePair> windowedSizes = buildWindowedSizeList(m_fullScreenArea.width, m_fullScreenArea.height);

    out = DisplaySettings();
    if (modeLists.empty())
    {
        // No monitor offers a mode: the mode in use (or none) stays.
        out.fullscreenMode = m_fullscreenMode;
    }
    else
    {
        const std::vector<Gfx::DisplayMode>& modes = modeLists.front().modes;
        out.monitor = modeLists.front().monitor;
        out.fullscreenMode = modes[findNearestModeIndex(modes.data(), modes.size(), m_fullscreenMode)];
    }
    const SizePair size = windowedSizes[findNearestSizeIndex(windowedSizes.data(), windowedSizes.size(),
                                                             m_windowedSize.width, m_windowedSize.height)];
    out.windowedWidth = size.width;
    out.windowedHeight = size.height;
    out.windowed = m_window->isWindowed();
    return out;
}

void AppContext::applyDisplaySettings(const DisplaySettings& settings)
{
    if (settings.windowed)
    {
        m_windowedSize = {settings.windowedWidth, settings.windowedHeight};
        m_window->setWindowed(m_window->state().x, m_window->state().y, settings.windowedWidth,
                              settings.windowedHeight);
    }
    else
    {
        // The window switches to the chosen mode of the chosen monitor; the options
        // remember the mode.
        m_fullscreenMode = settings.fullscreenMode;
        m_window->setFullscreen(settings.monitor, settings.fullscreenMode);
    }
}

void AppContext::saveOptions()
{
    try
    {
        OptionsToWrite options;
        if (m_fullscreenMode.width != 0)
            options.fullScreenMode = {m_fullscreenMode.width, m_fullscreenMode.height};
        options.windowedSize = m_windowedSize;
        options.windowed = !m_window || m_window->isWindowed();
        options.musicVolume = Snd::getMusicVolume();
        options.sfxVolume = Snd::getSfxVolume();
        for (int control = 0; control < GameControls::ActionCount; ++control)
        {
            std::string keyName;
            GameControls::getBindingName(keyName, GameControls::getBinding(control));
            options.bindings.push_back({GameControls::getControlName(control), keyName});
        }
        Zentrel::File::writeAllAtomically(getOptionsPath(), writeOptionsText(options));
    }
    catch (const std::exception&)
    {
        // The options are not worth stopping the program for.
    }
}
