#include "game/app/SaveBoot.h"

#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"

#include <cstring>

using Zentrel::Persist::SteamCloudFile;

namespace
{

bool g_loaded = false;

// The image the store is known to hold: the cloud file's image as it was the last
// time the cloud file was seen idle after a successful operation. A write that fails
// leaves the stored record as it was (the store replaces it atomically), so a later
// save of the failed image is not mistaken for one that is already stored.
std::vector<uint8_t> g_storedImage;
bool g_storedImageKnown = false;

} // namespace

namespace SaveData
{

void beginLoad()
{
    g_loaded = false;
    forgetStoredImage();
    Zentrel::Persist::BitBuffer image;
    Zentrel::Persist::prepare(0, image);
    SteamCloudFile::load(image.getData(), Zentrel::Persist::getTotalSize(), Zentrel::Persist::getLayoutSignature(),
                         0);
}

void applyLoaded()
{
    const uint8_t* data = SteamCloudFile::getData();
    if (!data)
        return;
    Zentrel::Persist::BitBuffer buffer(data, Zentrel::Persist::getTotalSize());
    Zentrel::Persist::loadAll(buffer);
}

bool isLoaded()
{
    return g_loaded;
}

void markLoaded()
{
    g_loaded = true;
}

uint32_t pollCloudFile()
{
    const uint32_t status = SteamCloudFile::getStatus();
    const uint8_t* data = SteamCloudFile::getData();
    if (status == Zentrel::Persist::kCloudDone && data)
    {
        g_storedImage.assign(data, data + Zentrel::Persist::getTotalSize());
        g_storedImageKnown = true;
    }
    return status;
}

WriteState pollWrite()
{
    switch (pollCloudFile())
    {
    case Zentrel::Persist::kCloudWriting: return WriteState::Running;
    case Zentrel::Persist::kCloudDone: return WriteState::Stored;
    default: return WriteState::Failed;
    }
}

void forgetStoredImage()
{
    g_storedImage.clear();
    g_storedImageKnown = false;
}

bool isAlreadyStored(const std::vector<uint8_t>& image)
{
    const uint32_t status = pollCloudFile();
    const uint8_t* reference = nullptr;
    if (status == Zentrel::Persist::kCloudWriting)
        reference = SteamCloudFile::getData();
    else if (g_storedImageKnown)
        reference = g_storedImage.data();
    return reference && std::memcmp(reference, image.data(), image.size()) == 0;
}

} // namespace SaveData
