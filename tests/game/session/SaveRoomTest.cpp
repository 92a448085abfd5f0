// The village's save room played in the real room loop with the island's own files:
// the shopkeeper's menu opens from its talk and keeps the pause away while it shows,
// and the save point character saves through the real save flow into the store's
// file-backed stand-in.
#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/PlaySave.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/conversation/ConversationTextBubble.h"
#include "game/conversation/ShopBusy.h"
#include "game/effects/ControllerButton.h"
#include "game/npc/NPCDoor.h"
#include "game/player/InventoryManager.h"
#include "game/npc/SaveManNPC.h"
#include "game/npc/ShopNpc.h"
#include "game/player/TavessaIds.h"
#include "game/session/SaveFlow.h"
#include "platform/Events.h"
#include "platform/Store.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tests/game/session/VillageRoomFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/ConversationArt.h"
#include "tools/make-sample-data/PickupArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

namespace
{

constexpr const char* kSaveRoom = "ST_SAVEROOM";
// The room has no player start: she comes in from the village hall by its door 1.
constexpr int32_t kFromTheHall = 1;

class SaveRoomTest : public session_test::VillageRoomTest
{
  protected:
    void TearDown() override
    {
        gate.set();
        zentrel_test::waitForCloudFile();
        Zentrel::Persist::SteamCloudFile::setSleepFunction(nullptr);
        SaveData::g_playSaveFlow = nullptr;
        SaveData::g_playSaveFailed = nullptr;
        platform::store::setFaults({});
        platform::store::shutdown();
        std::error_code ignored;
        std::filesystem::permissions(storeDir / "remote", std::filesystem::perms(0755), ignored);
        session_test::VillageRoomTest::TearDown();
    }

    // With islandTalks the room's talks are the island's own conversation sheet (the
    // save point character's question offers its answers there); otherwise the
    // session's small sheet, where the talks are single lines.
    void useSaveRoom(bool islandTalks = false)
    {
        useVillageRoom(kSaveRoom);
        if (islandTalks) useIslandTalks();
        for (const sample_data::SampleVolume& volume : sample_data::villageVolumes())
            resourceDir.write(volume.name, sample_test::volumeBytes(volume));
        std::vector<sample_data::SampleFile> shared;
        sample_data::appendConversationFiles(shared);
        for (const sample_data::SampleFile& file : shared)
            sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        for (const char* font : {"UiNormal.font", "UiSmall.font", "UiSmall4.font", "UiSmall5.font"})
            resourceDir.write(font, sample_data::pixelFont(3));
    }

    // The save flows of the game over the store's stand-in, booted as at start-up (the
    // first run writes the record). Each write waits in its pre-write pause until the
    // gate opens; onWriter runs there first, on the writer's thread.
    void useStore(std::function<void()> onWriter = {})
    {
        // The message boxes' art and the success sound, which the program has mounted
        // since start-up.
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            if (volume.name == "Startup.vol")
                for (const sample_data::SampleFile& file : volume.files)
                    sample_test::writeFile(resourceDir.path(), volume.name, file);
        ASSERT_TRUE(platform::store::init(480));
        SaveData::beginLoad();
        ASSERT_EQ(zentrel_test::waitForCloudFile(), Zentrel::Persist::kCloudDone);
        Zentrel::ExpiryTracker tracker;
        SaveData::ensureLoaded(*app, tracker);
        SaveData::g_playSaveFlow = &SaveData::save;
        SaveData::g_playSaveFailed = &SaveData::reportPlaySaveFailure;
        gate.reset();
        Zentrel::Persist::SteamCloudFile::setSleepFunction([this, onWriter](uint32_t) {
            if (onWriter)
                onWriter();
            gate.wait(600000);
        });
    }

    // The store's record as it stands now.
    std::string storedRecord() const { return zentrel_test::storedRecord(); }

    // Puts her beside the save point character once the room shows and answers every
    // line of its talk, the first answer of its question (to save) included; the talk's
    // keys are noted as they change. A key of the talk is "shown" once its first line
    // has opened.
    void talkToTheScribe(std::function<void(World&, ConversationManager&, SaveManNPC&, int frame)> each)
    {
        script = [this, each, placed = false](World& world, int frame) mutable
        {
            Tavessa& heroine = heroineOf(world);
            ConversationManager* talk = world.conversationManager;
            if (!talk) return;
            input.pad = 0;
            if (frame > 2000) world.creditsRequested = 1;
            if (!placed)
            {
                if (npcOf(world, 100) && Transition::isFullyVisible() && heroine.getState() == kTavessaState_Idle)
                {
                    placeHeroineAt(world, 20.5f);
                    placed = true;
                }
                return;
            }
            const std::string key = talk->getConversationKey();
            if (keys.empty() || keys.back() != key) keys.push_back(key);
            if (talk->getState() >= ConversationManager::kOpening && !key.empty()) shown.insert(key);
            if (talk->isRunning())
            {
                if (frame % 2 == 0) input.pad = GameControls::PadA;
            }
            else if (shown.empty() && frame % 4 == 0 && world.cutsceneCount == 0)
                input.pad = GameControls::PadB;
            if (auto* scribe = dynamic_cast<SaveManNPC*>(npcOf(world, 100)))
                each(world, *talk, *scribe, frame);
        };
    }

    // Saves with the save point character while the store refuses the write, which is let
    // go once the talk has asked for the complete line: the save flow's failure box shows
    // and stays, the complete line never comes, the success sound never plays, and the
    // record is the one before the save. Closing the window ends the program from the box.
    void saveWithTheStoreRefusing()
    {
        const std::string bootRecord = storedRecord();
        // The box's text, read back line after line.
        std::string fatal = Text::getPcString("save_fatal");
        std::erase(fatal, '\n');
        int fatalFrames = 0;
        bool claimed = false;
        talkToTheScribe([&](World&, ConversationManager& talk, SaveManNPC& scribe, int) {
            if (talk.getConversationKey() == std::string("saveManComplete") && talk.isHeldBetweenLines())
                gate.set();
            claimed = claimed || scribe.completeSoundPlayed;
        });
        int frames = 0;
        everyFrame = [&] {
            // The box stays whatever is pressed: a run that never shows it ends too.
            if (++frames == 4000)
                platform::pushWindowEvent(app->getWindow().handle(), platform::WindowEventKind::Close);
            if (!frontend_test::isShown(app->getUiVisibleObjects(), fatal)) return;
            input.pad = GameControls::PadA; // no button answers it
            if (++fatalFrames == 30)
                platform::pushWindowEvent(app->getWindow().handle(), platform::WindowEventKind::Close);
        };
        EXPECT_THROW(play(kSaveRoom, kFromTheHall), Zentrel::ThreadCancellation);
        everyFrame = nullptr;

        EXPECT_GE(fatalFrames, 30) << keysSeen();
        EXPECT_NE(std::find(keys.begin(), keys.end(), "saveManComplete"), keys.end()) << keysSeen();
        EXPECT_EQ(shown.count("saveManComplete"), 0u) << "the journey is not said to be written down";
        EXPECT_FALSE(claimed);
        EXPECT_EQ(storedRecord(), bootRecord);
    }

    std::string keysSeen() const
    {
        std::string seen;
        for (const std::string& key : keys)
            seen += "[" + key + "]";
        return seen;
    }

    Zentrel::Signal gate;
    std::vector<std::string> keys;
    std::set<std::string> shown;
};

// Applies the image of the store's record to the blocks; false when it does not decode.
bool applyStoredRecord(const std::string& record)
{
    std::vector<uint8_t> image(Zentrel::Persist::getTotalSize());
    if (Zentrel::Persist::decodeCloudRecord(record.data(), record.size(), Zentrel::Persist::getLayoutSignature(),
                                            image.data(), uint32_t(image.size())) != Zentrel::Persist::kCloudDone)
        return false;
    Zentrel::Persist::BitBuffer buffer(image.data(), uint32_t(image.size()));
    Zentrel::Persist::loadAll(buffer);
    return true;
}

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
        if (frame > phaseFrame + 900) world.creditsRequested = 1;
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
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kSaveRoom, kFromTheHall);

    EXPECT_EQ(phase, kDone);
    EXPECT_FALSE(paused) << "no pause while the shop's menu shows";
    EXPECT_FALSE(busyAfterClose);
    EXPECT_GT(cooldownAfterClose, 0) << "the press that closed the menu is not hers";
}

TEST_F(SaveRoomTest, TheKeysShowingStandsOverHerHeadAndRightHeldRunsHerOnOnceThePoseEnds)
{
    // The innkeeper's talk gives the gems and the key: the key's showing holds her in
    // the cheering pose for the jingle's 211 ticks, past the closing of its box, the key
    // shown above her head, clear of her face. Right pressed as the box closes does
    // nothing until then; held on, it runs her once the pose has ended and the
    // innkeeper has let the room out of its talk, past the vendor beside her: one
    // prompt at most shows at a time.
    useSaveRoom();
    // What she shows is made through the game's entity services, in the pickups' anim.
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
    // The shown key's lowest picture row and her head's top, in tiles.
    float keyBottom = -1.0f;
    float headTop = 0.0f;
    size_t mostPrompts = 0;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk) return;
        input.pad = 0;
        if (frame > phaseFrame + 1500) world.creditsRequested = 1;
        size_t prompts = 0;
        for (ControllerButton* prompt : all<ControllerButton>(world))
            prompts += prompt->getAlpha() > 0.0f ? 1 : 0;
        mostPrompts = std::max(mostPrompts, prompts);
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
            if (auto* shown = dynamic_cast<Drawable*>(heroine.itemGetObjects[0]);
                keyBottom < 0.0f && shown && world.isObjectAlive(shown) && shown->getAnim())
            {
                int32_t left = 0, low = 0, right = 0, high = 0;
                shown->getAnim()->getFrameBounds(shown->getVisible().getFrameIndex(), left, low, right, high);
                keyBottom = shown->getPosition().y + float(std::min(low, high)) / 16.0f;
                Rect body;
                heroine.getCollisionBox(body, 0);
                headTop = body.top;
            }
            if (poseEnd < 0 && heroine.getState() != kTavessaState_ItemGet) poseEnd = frame - phaseFrame;
            if (frame == phaseFrame + 300)
            {
                endX = heroine.getPosition().x;
                cutscenesAtEnd = world.cutsceneCount;
                phase = kDone;
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kSaveRoom, kFromTheHall);

    ASSERT_EQ(phase, kDone) << "the key's box never closed";
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(159));
    ASSERT_GE(keyBottom, 0.0f) << "no key shown";
    EXPECT_GE(keyBottom, headTop) << "the key's picture reaches down over her head";
    EXPECT_GT(poseEnd, 0) << "the pose outlasts the box";
    EXPECT_LT(poseEnd, 260) << "the pose ends with the jingle";
    EXPECT_EQ(cutscenesAtEnd, 0u) << "the talk left the room in a scripted sequence";
    EXPECT_GT(endX - startX, 5.0f) << "Right held on runs her once the pose ends";
    EXPECT_EQ(mostPrompts, 1u) << "two characters' prompts at once";
}

TEST_F(SaveRoomTest, TheSavePointCharactersFirstAnswerSavesAndTheThanksWaitForTheStore)
{
    // Beside the save point character, interact starts its own question; the first
    // answer branches to "saveYes", which writes the slot at the room's save point.
    // The write is held until the talk has asked for the complete line: that line,
    // which says the journey is written down, waits for the store, and comes once the
    // record holds the save.
    useSaveRoom(true);
    useStore();
    const std::string bootRecord = storedRecord();
    int heldFrames = 0;
    bool claimedWhileWriting = false;
    bool claimed = false;
    int doneFrame = -1;
    talkToTheScribe([&](World& world, ConversationManager& talk, SaveManNPC& scribe, int frame) {
        const bool claiming = scribe.completeSoundPlayed || shown.count("saveManComplete") != 0;
        claimed = claimed || claiming;
        if (storedRecord() == bootRecord)
        {
            claimedWhileWriting = claimedWhileWriting || claiming;
            if (talk.getConversationKey() == std::string("saveManComplete") && talk.isHeldBetweenLines() &&
                ++heldFrames == 30)
                gate.set();
        }
        if (shown.count("saveManComplete") != 0 && talk.isIdle())
        {
            if (doneFrame < 0) doneFrame = frame;
            if (frame == doneFrame + 10) world.creditsRequested = 1;
        }
    });
    play(kSaveRoom, kFromTheHall);

    EXPECT_GE(heldFrames, 30) << "the complete line waits for the write; keys: " << keysSeen();
    EXPECT_FALSE(claimedWhileWriting);
    EXPECT_TRUE(claimed);
    EXPECT_EQ(shown.count("saveManComplete"), 1u) << keysSeen();
    EXPECT_GE(doneFrame, 0) << "the talk ended";
    // The record holds the slot as the save made it.
    SaveData::getCurrentSlot().erase(true);
    ASSERT_TRUE(applyStoredRecord(storedRecord()));
    EXPECT_EQ(SaveData::getCurrentSlot().u8(SaveSlot::SavePointId), 5);
    EXPECT_TRUE(SaveData::getCurrentSlot().isInUse());
}

TEST_F(SaveRoomTest, BesideTheSavePointCharacterOnePromptShowsAboveHisHead)
{
    // The save point character shows its own prompt above its head; its routine asks for
    // none of the talk target's, which would stand on its face.
    useSaveRoom(true);
    std::vector<Drawable::Position> shown;
    float scribeY = 0.0f;
    int placed = -1;
    script = [&](World& world, int frame) {
        NPC* scribe = npcOf(world, 100);
        if (!scribe || !Transition::isFullyVisible())
            return;
        if (placed < 0)
        {
            placeHeroineAt(world, scribe->getPosition().x - 1.5f);
            placed = frame;
        }
        scribeY = scribe->getPosition().y;
        shown.clear();
        for (ControllerButton* prompt : all<ControllerButton>(world))
            if (prompt->getAlpha() > 0.0f)
                shown.push_back(prompt->getPosition());
        // Well past the save point character's own delay before its prompt.
        if (frame == placed + 30)
            world.creditsRequested = 1;
    };
    play(kSaveRoom, kFromTheHall);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GE(shown[0].y, scribeY + 3.0f);
}

TEST_F(SaveRoomTest, TheShutRoyalGateStopsHerItsPromptStandsAboveItAndOnceOpenItOffersNoTalk)
{
    // With the key she walks up to the gate against the right wall, which stops her at
    // its bars, and talks to it: its prompt stands above the arch, the first answer uses
    // the key and the gate rises. Open, it has nothing more to say: beside it no prompt
    // shows, and interact starts no talk.
    useSaveRoom(true);
    int placed = -1;
    float walkedTo = 0.0f;
    float gateX = 0.0f;
    int openedAt = -1;
    bool promptAboveGate = false;
    std::vector<std::string> talkKeys;
    std::vector<float> promptsAfter;
    script = [&](World& world, int frame) {
        NPC* gate = npcOf(world, NPCDoor::kRoyalGate);
        ConversationManager* talk = world.conversationManager;
        input.pad = 0;
        if (!gate || !talk || !Transition::isFullyVisible())
            return;
        if (frame > 3000)
            world.creditsRequested = 1;
        if (placed < 0)
        {
            playerOf(world).getInventory().setTreasureOwned(kTreasure_RoyalGateKey, true, false);
            placeHeroineAt(world, gate->getPosition().x - 2.0f);
            placed = frame;
            return;
        }
        for (ControllerButton* prompt : all<ControllerButton>(world))
            if (prompt->getAlpha() > 0.0f)
            {
                if (openedAt < 0)
                    promptAboveGate = promptAboveGate || prompt->getPosition().y >= gate->getPosition().y + 4.5f;
                else
                    promptsAfter.push_back(prompt->getPosition().y);
            }
        if (frame < placed + 40)
        {
            gateX = gate->getPosition().x;
            input.pad = GameControls::PadRight;
            walkedTo = world.getPlayer()->getPosition().x;
            return;
        }
        if (openedAt < 0)
        {
            if (talk->isRunning())
                advanceTalk(world, talkKeys, frame);
            else if (SaveData::getCurrentSlot().getStoryFlag(32) && talk->isIdle() && world.cutsceneCount == 0)
                openedAt = frame;
            else if (talkKeys.empty() && frame % 4 == 0)
                input.pad = GameControls::PadB;
            return;
        }
        // Open: interact beside it now and then.
        if (frame % 20 == 0)
            input.pad = GameControls::PadB;
        if (talk->isRunning())
            talkKeys.push_back("after: " + std::string(talk->getConversationKey()));
        if (frame == openedAt + 120)
            world.creditsRequested = 1;
    };
    play(kSaveRoom);

    ASSERT_GE(openedAt, 0) << "the gate never opened";
    EXPECT_LE(walkedTo, gateX - 1.0f) << "she walked into the shut gate at " << gateX;
    EXPECT_TRUE(promptAboveGate) << "the gate's prompt stands on its arch";
    EXPECT_NE(std::find(talkKeys.begin(), talkKeys.end(), "royalGateKeyYes"), talkKeys.end());
    EXPECT_TRUE(promptsAfter.empty()) << promptsAfter.size() << " frames of a prompt beside the open gate";
    for (const std::string& key : talkKeys)
        EXPECT_EQ(key.rfind("after: ", 0), std::string::npos) << key;
}

TEST_F(SaveRoomTest, AWriteTheStoreRefusesIsToldAndTheSavePointCharacterNeverClaimsIt)
{
    useSaveRoom(true);
    useStore();
    platform::store::Faults faults;
    faults.writeFails = true;
    platform::store::setFaults(faults);
    saveWithTheStoreRefusing();
}

TEST_F(SaveRoomTest, AWriteIntoAReadOnlyFolderIsToldAndTheSavePointCharacterNeverClaimsIt)
{
    // The writer's thread obeys file permissions even when the tests run as root.
    useSaveRoom(true);
    useStore([] { platform::store::obeyFilePermissions(); });
    const std::string remote = storeDir / "remote/";
    std::filesystem::permissions(remote, std::filesystem::perms(0555));
    bool wrote = false;
    std::thread probe([&] {
        platform::store::obeyFilePermissions();
        wrote = platform::store::writeFileAtomically(remote + "probe", "x", 1);
    });
    probe.join();
    if (wrote)
        GTEST_SKIP() << "file permissions do not bind here, so no folder is read-only";
    saveWithTheStoreRefusing();
}
