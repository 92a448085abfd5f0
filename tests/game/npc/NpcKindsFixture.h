// A room for the NPC kinds that watch the conversation manager: the talking heroine's
// application, world and manager over a sheet with the kinds' conversations, the
// player part with its inventory, the prompt's anim and a door anim with an opening
// clip. frame() runs one frame of the application and of the world.
#pragma once

#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/npc/NPC.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/world/AutoStart.h"
#include "tests/game/player/TalkingHeroineFixture.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/InventoryText.h"

#include <memory>
#include <string>
#include <vector>

namespace npc_test
{

class NpcKindsTest : public heroine_test::TalkingHeroineTest
{
  protected:
    void SetUp() override
    {
        heroine_test::TalkingHeroineTest::SetUp();
        Transition::create();
        std::vector<Row> rows = sampleRows();
        for (const char* key :
             {"saveManTest", "saveYes", "saveNo", "saveManComplete", "bathYesA", "bathWomanComplete",
              "hairStylistComplete", "royalGateKeyYes", "spookyGateKeyYes", "treeTrunksPieYes",
              "chooseGooseTradeYes", "tobbinLabGearwhelpOut"})
            rows.push_back({std::string(key) + "0", key});
        resourceDir.write("Conversations.text", conversationSheet(rows));
        world->conversationManager = nullptr;
        manager = std::make_unique<ConversationManager>("Conversations.text", app->getProcesses(),
                                                        app->getVisibleObjects(), app->getUiVisibleObjects(),
                                                        world.get());
        world->conversationManager = manager.get();
        resourceDir.write(InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet());
        player = std::make_unique<Player>(nullptr);
        resourceDir.write("ControllerButtons.anim", entity_test::anim(2, {{"up", 0, 1}, {"down", 1, 2}}));
        // A door: shut, open (state 7) and a two-frame opening (state 8).
        resourceDir.write("Door.anim",
                          entity_test::anim(4, {{"Idle", 0, 1}, {"Open", 1, 2}, {"Opening", 2, 4}}));
        std::vector<datakit::CollisionClip> boxes;
        for (const char* clip : {"Idle", "Open", "Opening"})
            boxes.push_back({clip, std::vector<datakit::CollisionFrame>(2, datakit::CollisionFrame{}), 0});
        resourceDir.write("Door.kxab", datakit::writeAnimCollision(boxes));
    }
    void TearDown() override
    {
        player.reset();
        heroine_test::TalkingHeroineTest::TearDown();
    }

    // The script of the NPC id: one routine of the steps, the door's anim.
    void writeKindScript(uint16_t id, std::vector<datakit::NpcScriptStep> steps = {})
    {
        datakit::NpcScriptFile file;
        datakit::NpcScriptRoutine routine;
        routine.steps = std::move(steps);
        if (routine.steps.empty())
        {
            datakit::NpcScriptStep idle;
            idle.id = 1;
            routine.steps.push_back(idle);
        }
        file.routines = {routine};
        file.extra.animFile = "Door.anim";
        file.extra.showPrompt = 1;
        file.extra.anims = {{"Open", 255, 1}, {"Opening", 1, 1}};
        resourceDir.write(std::to_string(id) + ".kxnb", datakit::writeNpcScript(file));
    }

    AutoStart& kindRecord(int16_t type, float x, uint8_t p0, uint16_t p4 = 0)
    {
        AutoStart& r = AutoStart::create(*world, type, x, 2.0f, World::kMainPlane, false);
        r.p0 = p0;
        r.p4 = p4;
        return r;
    }

    // One frame of the application (the manager) and of the world.
    void frame(uint32_t held = 0)
    {
        step(held);
        world->getProcess()->run();
        world->deleteKilledObjects();
        Transition::step(1.0f / 60.0f);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The manager shows the conversation from now on (none running before).
    void show(const char* key)
    {
        manager->clear(false);
        manager->startConversation(key, true, false, false);
    }

    std::unique_ptr<Player> player;
};

} // namespace npc_test
