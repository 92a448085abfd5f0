#include "game/app/SaveBoot.h"

#include "engine/persist/BitBuffer.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"

namespace SaveData
{

void beginLoad()
{
    Zentrel::Persist::BitBuffer image;
    Zentrel::Persist::prepare(0, image);
    Zentrel::Persist::SteamCloudFile::load(image.getData(), Zentrel::Persist::getTotalSize(),
                                           Zentrel::Persist::getLayoutSignature(), 0);
}

} // namespace SaveData
