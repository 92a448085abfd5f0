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
// The room has no player start: she comes in from the village hall by its door 1.
constexpr int32_t kFromTheHall = 1;

class SaveRoomTest : public session_test::VillageRoomTest
{
  protected:
    // With islandTalks the room's talks are the island's own conversation sheet (the
    // save point character's question offers its answers there); otherwise the
    // session's small sheet, where the talks are single lines.
    void useSaveRoom(bool islandTalks = false)
    {
        useVillageRoom(kSaveRoom);
        loadGameTexts();
        if (islandTalks) useIslandTalks();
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
    play(kSaveRoom, kFromTheHall);
    Text::unload();

    EXPECT_EQ(phase, kDone);
    EXPECT_FALSE(paused) << "no pause while the shop's menu shows";
    EXPECT_FALSE(busyAfterClose);
    EXPECT_GT(cooldownAfterClose, 0) << "the press that closed the menu is not hers";
}

TEST_F(SaveRoomTest, RightHeldThroughTheKeysShowingRunsHerOnOnceThePoseEnds)
{
    // The innkeeper's talk gives the gems and the key: the key's showing holds her in
    // the cheering pose for the jingle's 211 ticks, past the closing of its box. Right
    // pressed as the box closes does nothing until then; held on, it runs her once
    // the pose has ended and the innkeeper has let the room out of its talk.
    useSaveRoom();
    enum Phase
    {
        kWait,
        kTalk,  // interact beside the innkeeper, every line advanced
        kRight, // the key's box closed, the pose still held: Right held
        kDone,
    };
    Phase phase = kWait;
    int phaseFrame = 0;
    int poseEnd = -1;
    float startX = 0.0f;
    float endX = 0.0f;
    unsigned cutscenesAtEnd = 99;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (frame > phaseFrame + 1500) world.endingRequest = 1;
        switch (phase)
        {
        case kWait:
            if (npcOf(world, 244) && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                heroine.setPosition({9.5f, heroine.getPosition().y});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
                phase = kTalk;
                phaseFrame = frame;
            }
            break;
        case kTalk:
            if (heroine.getState() == kTavessaState_ItemGet && !talk->isRunning() && frame > phaseFrame + 60)
            {
                startX = heroine.getPosition().x;
                phase = kRight;
                phaseFrame = frame;
                break;
            }
            if (talk->isRunning())
            {
                if (frame % 2 == 0) input.pad = GameControls::PadA;
            }
            else if (!SaveData::getCurrentSlot().getStoryFlag(159) && frame % 4 == 0 && world.cutsceneCount == 0)
                input.pad = GameControls::PadB;
            break;
        case kRight:
            input.pad = GameControls::PadRight;
            if (poseEnd < 0 && heroine.getState() != kTavessaState_ItemGet) poseEnd = frame - phaseFrame;
            if (frame == phaseFrame + 300)
            {
                endX = heroine.getPosition().x;
                cutscenesAtEnd = world.cutsceneCount;
                phase = kDone;
                world.endingRequest = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kSaveRoom, kFromTheHall);
    Text::unload();

    ASSERT_EQ(phase, kDone) << "the key's box never closed";
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(159));
    EXPECT_GT(poseEnd, 0) << "the pose outlasts the box";
    EXPECT_LT(poseEnd, 260) << "the pose ends with the jingle";
    EXPECT_EQ(cutscenesAtEnd, 0u) << "the talk left the room in a scripted sequence";
    EXPECT_GT(endX - startX, 5.0f) << "Right held on runs her once the pose ends";
}

TEST_F(SaveRoomTest, TheSavePointCharactersFirstAnswerSavesAtTheRoomsSavePoint)
{
    // Beside the save point character, interact starts its own question; the first
    // answer branches to "saveYes", which writes the slot at the room's save point.
    useSaveRoom(true);
    bool placed = false;
    bool yesSeen = false;
    bool completeSeen = false;
    int doneFrame = -1;
    std::vector<std::string> keys;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (frame > 2000) world.endingRequest = 1;
        if (!placed)
        {
            if (npcOf(world, 100) && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
            {
                heroine.setPosition({20.5f, heroine.getPosition().y});
                heroine.setVelocityXY(0.0f, 0.0f);
                heroine.havePreviousBox = 0;
                placed = true;
            }
            return;
        }
        const std::string key = talk->getConversationKey();
        if (keys.empty() || keys.back() != key) keys.push_back(key);
        yesSeen = yesSeen || key == "saveYes";
        completeSeen = completeSeen || key == "saveManComplete";
        if (talk->isRunning())
        {
            if (frame % 2 == 0) input.pad = GameControls::PadA;
        }
        else if (completeSeen && talk->isIdle())
        {
            if (doneFrame < 0) doneFrame = frame;
            if (frame == doneFrame + 10) world.endingRequest = 1;
        }
        else if (!yesSeen && frame % 4 == 0 && world.cutsceneCount == 0)
            input.pad = GameControls::PadB;
    };
    play(kSaveRoom, kFromTheHall);
    Text::unload();

    std::string seen;
    for (const std::string& key : keys)
        seen += "[" + key + "]";
    EXPECT_TRUE(yesSeen) << "the first answer branches to saveYes; keys: " << seen;
    EXPECT_TRUE(completeSeen);
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::SavePointId), 5);
    EXPECT_TRUE(SaveData::getCurrentSlot().isInUse());
}
