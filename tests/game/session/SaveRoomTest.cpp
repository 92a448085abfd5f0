// The village's save room played in the real room loop with the island's own files:
// the shopkeeper's menu opens from its talk and keeps the pause away while it shows.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/conversation/ShopBusy.h"
#include "game/npc/ShopNpc.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/VillageRoomFixture.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/ConversationArt.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kSaveRoom = "ST_SAVEROOM";

class SaveRoomTest : public session_test::VillageRoomTest
{
  protected:
    void useSaveRoom()
    {
        useVillageRoom(kSaveRoom);
        loadGameTexts();
        for (const sample_data::SampleVolume& volume : sample_data::villageVolumes())
        {
            std::vector<datakit::VolumeFile> files;
            for (const sample_data::SampleFile& file : volume.files)
                files.push_back({file.name, file.make(), {}});
            resourceDir.write(volume.name, datakit::writeVolume(files).file);
        }
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendConversationFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            resourceDir.write(file.name, file.make());
        for (const char* font : {"UiNormal.font", "UiSmall.font", "UiSmall4.font", "UiSmall5.font"})
            resourceDir.write(font, sample_data::pixelFont(3));
    }
};

} // namespace

TEST_F(SaveRoomTest, TheShopsMenuOpensFromItsTalkAndRefusesThePause)
{
    useSaveRoom();
    enum Phase
    {
        kWait,
        kShopTalk, // interact beside the shopkeeper, its greeting advanced
        kShopOpen, // the menu shows: a pause is tried, then the menu is left
        kDone,
    };
    Phase phase = kWait;
    int phaseFrame = 0;
    bool paused = false;
    bool busyAfterClose = true;
    uint8_t cooldownAfterClose = 0;
    onPauseMenu = [&] { paused = true; };
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (frame > phaseFrame + 900) world.endingRequest = 1;
        switch (phase)
        {
        case kWait:
            if (npcOf(world, 245) && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                heroine.setPosition({16.0f, heroine.getPosition().y});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
                phase = kShopTalk;
                phaseFrame = frame;
            }
            break;
        case kShopTalk:
            if (g_shopBusy != 0)
            {
                phase = kShopOpen;
                phaseFrame = frame;
                break;
            }
            if (talk->isRunning())
            {
                if (frame % 2 == 0) input.pad = GameControls::PadA;
            }
            else if (frame % 4 == 0 && world.cutsceneCount == 0)
                input.pad = GameControls::PadB;
            break;
        case kShopOpen:
            // Start would pause; back leaves the list.
            if (frame == phaseFrame + 10) input.pad = GameControls::PadStart;
            if (frame == phaseFrame + 30) input.pad = GameControls::PadB;
            if (frame == phaseFrame + 32)
            {
                busyAfterClose = g_shopBusy != 0;
                cooldownAfterClose = heroine.inputCooldown;
                phase = kDone;
                world.endingRequest = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kSaveRoom);
    Text::unload();

    EXPECT_EQ(phase, kDone);
    EXPECT_FALSE(paused) << "no pause while the shop's menu shows";
    EXPECT_FALSE(busyAfterClose);
    EXPECT_GT(cooldownAfterClose, 0) << "the press that closed the menu is not hers";
}
