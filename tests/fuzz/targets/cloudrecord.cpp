// The cloud record that holds the save image: its check value and deflate stream,
// then the image it decodes to, handed to the blocks.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/GameState.h"

#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "game/app/SaveSlot.h"
#include "tools/datakit/SaveWriter.h"

ZENTREL_FUZZ_TARGET()
{
    using namespace Zentrel::Persist;
    zentrel_fuzz::ensureGameState();
    BitBuffer layout;
    prepare(0, layout);
    std::vector<uint8_t> image(getTotalSize());
    if (decodeCloudRecord(data, size, getLayoutSignature(), image.data(), getTotalSize()) != kCloudDone)
        return;
    BitBuffer buffer(image.data(), getTotalSize());
    loadAll(buffer);
    SaveData::getSlot(0).isValid();
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::SaveImage image;
    image.slots[1].marker(212).flags(1).playFrames(60);
    return {datakit::writeCloudRecord(datakit::writeSaveImage(image))};
}
