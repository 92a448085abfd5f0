#include "game/app/VolumeLists.h"

#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "engine/gfx/Frame.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

std::vector<Zentrel::VolumeRef> g_gameVolumes;
std::vector<Zentrel::VolumeRef> g_musicVolumes;
std::function<void()> g_frameStep;

void waitForVolumes()
{
    Zentrel::Volume::waitForLoads(&RunAppFrame);
}

bool loadInto(std::vector<Zentrel::VolumeRef>& list, const char* name, size_t freeNeeded)
{
    // Not every data set holds every volume: loading goes on without a missing one.
    if (name == nullptr || !Zentrel::File::exists(name))
        return false;
    // Growing the list moves its references, so nothing may be in the middle of loading.
    if (list.size() + freeNeeded > list.capacity())
    {
        waitForVolumes();
        list.reserve(list.capacity() + 5);
    }
    Zentrel::VolumeRef volume = Zentrel::Volume::mount(name);
    const bool held = std::any_of(list.begin(), list.end(),
                                  [&](const Zentrel::VolumeRef& ref) { return ref.get() == volume.get(); });
    if (!held)
        list.push_back(volume);
    return true;
}

void unloadAll(std::vector<Zentrel::VolumeRef>& list)
{
    // Drop the references one by one so that a volume's last release happens here.
    for (Zentrel::VolumeRef& ref : list)
        ref.reset();
    list.clear();
}

} // namespace

void SetAppFrameStep(std::function<void()> step)
{
    g_frameStep = std::move(step);
}

void RunAppFrame()
{
    if (g_frameStep)
        g_frameStep();
    else
        Zentrel::Gfx::nextFrame();
}

void ReserveGameVolumes()
{
    g_gameVolumes.reserve(32);
}

bool LoadGameVolume(const char* name, bool asynchronous)
{
    if (!loadInto(g_gameVolumes, name, 1))
        return false;
    if (!asynchronous)
        waitForVolumes();
    return true;
}

void UnloadGameVolumes(bool /*log*/)
{
    unloadAll(g_gameVolumes);
}

size_t GetGameVolumeCount()
{
    return g_gameVolumes.size();
}

void ReserveMusicVolumes()
{
    g_musicVolumes.reserve(5);
}

bool LoadMusicVolume(const char* name)
{
    // The music list keeps one place free.
    return loadInto(g_musicVolumes, name, 2);
}

size_t GetMusicVolumeCount()
{
    return g_musicVolumes.size();
}

void UnloadMusicVolumes(bool /*log*/)
{
    unloadAll(g_musicVolumes);
}
