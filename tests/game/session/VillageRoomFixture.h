// A room of the village wing played in the real room loop with the island's own files:
// the heroine as the sample game has her, the room's volume, the wing's run-wide files
// (scripts, anims) and the prompt's anim; the generic NPC is made from records until
// the test ends.
#pragma once

#include "game/npc/NPC.h"
#include "game/npc/NpcRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/SampleHeroineFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/VillageRooms.h"

namespace session_test
{

class VillageRoomTest : public SampleHeroineTest
{
  protected:
    void useVillageRoom(const char* level)
    {
        registerNpcCreators();
        writeSampleRoom(level);
        std::vector<sample_data::SampleFile> shared = {{"ControllerButtons.anim", sample_data::controllerButtonsAnim}};
        sample_data::appendVillageFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
    }

    // The island's own conversation sheet in place of the session's small one, where the
    // talks are single lines: there the talks offer their answers.
    void useIslandTalks()
    {
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            for (const sample_data::SampleFile& file : volume.files)
                if (file.name == "Conversations.text")
                    sample_test::writeFile(resourceDir.path(), volume.name, file);
    }


    // The NPC of the id in the world, or null.
    static NPC* npcOf(World& world, uint16_t id) { return NPC::findNpc(world, id); }
};

} // namespace session_test
