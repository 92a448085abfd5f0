// The persisted image of the save slots and past unlocks, as the save flow hands it
// to the blocks once its record has decoded, then what the file select reads of it.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/GameState.h"

#include "engine/persist/BitBuffer.h"
#include "engine/persist/Persist.h"
#include "game/app/SaveSlot.h"
#include "tools/datakit/SaveWriter.h"

ZENTREL_FUZZ_TARGET()
{
    using namespace Zentrel::Persist;
    zentrel_fuzz::ensureGameState();
    BitBuffer layout;
    prepare(0, layout);
    // The image always has the blocks' total size.
    std::vector<uint8_t> image(data, data + size);
    image.resize(getTotalSize());
    BitBuffer buffer(image.data(), getTotalSize());
    loadAll(buffer);
    for (int i = 0; i < SaveData::kSlotCount; ++i)
    {
        const SaveSlot& slot = SaveData::getSlot(i);
        if (slot.isValid() && slot.isInUse())
            SavePoint::getName(slot.u8(SaveSlot::SavePointId));
    }
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::SaveImage image;
    image.lastPastUnlock = 3;
    image.pastUnlocks[0] = 0x1234;
    image.slots[0].marker(212).flags(1).playFrames(3600).savePointId(5).destroyedBlock(0, "LHI_01", 2);
    return {datakit::writeSaveImage(image)};
}
