// The village's folk room played in the real room loop with the island's own files:
// the two villagers spawn from their records and load their scripts; NPC 241 plays its
// custom clip and leads door 3 on to the island's second room, which she then takes.
#include "game/app/Transition.h"
#include "game/platforms/Door.h"
#include "game/player/Player.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/VillageRoomFixture.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr const char* kFolkRoom = "LHI_FOLK";
constexpr uint8_t kScriptedDoor = 3;

using FolkRoomTest = session_test::VillageRoomTest;

} // namespace

TEST_F(FolkRoomTest, TheVillagersLoadAndTheScriptedDoorLeadsToTheSecondRoom)
{
    useVillageRoom(kFolkRoom);
    writeSampleRoom("LHI_02");
    // The island's doors, as the game makes them from the level's door rectangles.
    Door::registerCreator();
    session_test::writeSampleVolume(resourceDir, sample_data::doorVolume());
    enum Phase
    {
        kWaitForVillagers, // until both have stood in the shown room for 10 frames
        kEnter,            // Up held in door 3 until she goes through
        kGone,
    };
    Phase phase = kWaitForVillagers;
    int32_t idleState = -1;
    int32_t wavingState = -1;
    int32_t idleNpcState = -1;
    float idleFacing = 0.0f;
    std::string doorLeadsTo;
    uint16_t arrivalDoor = 0;
    uint8_t cutscenes = 255;
    int doorsDrawn = 0;
    int seenAt = -1;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        switch (phase)
        {
        case kWaitForVillagers: {
            NPC* idle = npcOf(world, 240);
            NPC* waving = npcOf(world, 241);
            if (!idle || !waving || !Transition::isFullyVisible() || heroine.getState() != kTavessaState_Idle)
                break;
            // A second of their animation first: the idle one turns toward her.
            if (seenAt < 0)
                seenAt = frame;
            if (frame < seenAt + 60)
                break;
            idleState = idle->getAnimSequencer().getState();
            idleFacing = idle->getFacing();
            wavingState = waving->getAnimSequencer().getState();
            idleNpcState = idle->getNpcState();
            cutscenes = world.cutsceneCount;
            const SceneRect* door = world.findSceneRect(kScriptedDoor);
            if (!door)
            {
                world.creditsRequested = 1;
                break;
            }
            doorLeadsTo = door->sceneName;
            // The far door is drawn as a door, as every door is, where she presses Up.
            for (Door* picture : all<Door>(world))
                doorsDrawn += picture->getPosition().x > door->left && picture->getPosition().x < door->right &&
                                      picture->getAlpha() > 0.0f
                                  ? 1
                                  : 0;
            arrivalDoor = door->data[1];
            heroine.setPosition({(door->left + door->right) / 2.0f, door->bottom});
            heroine.setVelocityXY(0.0f, 0.0f);
            heroine.havePreviousBox = 0;
            phase = kEnter;
            break;
        }
        case kEnter:
            if (world.getLevelName() != kFolkRoom)
            {
                phase = kGone;
                world.creditsRequested = 1;
            }
            else if (heroine.getState() != kTavessaState_ExitDoor)
                input.pad = GameControls::PadUp;
            break;
        case kGone:
            break;
        }
    };
    play(kFolkRoom);

    EXPECT_EQ(idleState, NPC::kAnimIdle);
    EXPECT_EQ(idleFacing, -1.0f) << "NPC 240 faces her, left of it";
    EXPECT_EQ(wavingState, NPC::kAnimFirstCustom) << "NPC 241 plays its custom clip";
    EXPECT_EQ(idleNpcState, NPC::kStateIdle);
    EXPECT_EQ(cutscenes, 0) << "standing villagers are no cutscene";
    EXPECT_EQ(doorLeadsTo, "LHI_02");
    EXPECT_EQ(arrivalDoor, 1);
    EXPECT_EQ(doorsDrawn, 1) << "door 3 shows no door";
    EXPECT_EQ(phase, kGone);
    EXPECT_EQ(levels, (std::vector<std::string>{kFolkRoom, "LHI_02"}));
}
