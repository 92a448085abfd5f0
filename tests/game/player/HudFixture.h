// A HUD over the conversation fixture's application, world and conversation manager:
// the item table, the game texts the HUD shows, the sample set's HUD files and small
// pictures in the place of the HUD images the tests look at, in the test's resource
// directory; a player part (without a HUD of its own) standing in the world; and a
// log of the pictures drawn.
#pragma once

#include "engine/render/PictureDraw.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "tests/game/conversation/ConversationFixture.h"
#include "tests/support/sample/HudFiles.h"
#include "tests/support/sample/RunWideFiles.h"
#include "tools/make-sample-data/InventoryText.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace hud_test
{

// Every picture drawn while it lives: which image, where and in what colour.
class DrawLog
{
public:
    struct Draw
    {
        const void* image;
        float x;
        float y;
        uint32_t colour;
        uint32_t alpha;
    };
    DrawLog() : m_previous(Zentrel::Render::setMeshDrawRecorder({&DrawLog::hook, this})) {}
    ~DrawLog() { Zentrel::Render::setMeshDrawRecorder(m_previous); }
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;

    static void hook(void* context, const Zentrel::Render::MeshDrawCall& call)
    {
        static_cast<DrawLog*>(context)->draws.push_back(
            {call.owner, call.matrix[9], call.matrix[10], call.colour, call.alpha});
    }
    // The draws of one image, in order.
    std::vector<Draw> of(const char* name) const
    {
        const void* image = Zentrel::Render::Image::load(name).get();
        std::vector<Draw> found;
        for (const Draw& draw : draws)
            if (draw.image == image)
                found.push_back(draw);
        return found;
    }
    std::vector<Draw> draws;

private:
    Zentrel::Render::MeshDrawRecorder m_previous;
};

inline std::string digitImage(const char* prefix, int d)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s_%02d.image", prefix, d);
    return name;
}

class HudTest : public npc_test::ConversationTest
{
protected:
    void SetUp() override
    {
        const frontend_test::ResourceFiles files(resourceDir.path());
        // Every file the HUD and the heroine load, then small pictures and fonts of known
        // sizes in the place of those the tests measure.
        sample_test::writeHudFiles(resourceDir.path());
        sample_test::writeHeroineFiles(resourceDir.path());
        files.write("InventoryDescriptions.text", sample_data::inventoryDescriptionsSheet());
        files.write("TavessaMoorn.text",
                    app_test::textSheet({{"playerUsed", "Used"},
                                         {"playerFound", "Found"},
                                         {"playerGave", "Gave"},
                                         {"backpackFull", "Full!"},
                                         {"used_key", "Used a key!"},
                                         {"cant_use_flares", "No flare"},
                                         {"LionPuzzle", "Lion"},
                                         {"EmptyPuzzle", "Empty"}}));
        files.write("pc.text", app_test::textSheet({}));
        files.write("Desktop.text", app_test::textSheet({}));
        for (int q = 0; q <= 4; ++q)
            files.image("HeartContainer_" + std::to_string(q) + ".image", 16, 16);
        for (const char* name : {"HeartContainer_Cap.image", "Gem_Counter.image", "PopupWindow.image",
                                 "Inventory_Button.image", "Inventory_Button_Pressed.image", "Bracket.image",
                                 "KeyItems_Button_Pressed.image", "KeyItems_Button.image", "Map_keyIcon.image",
                                 "playerLoc.image", "Hud_Loot_SmallFood.image"})
            files.image(name, 8, 8);
        for (int d = 0; d < 12; ++d)
        {
            files.image(digitImage("dmgcounter", d), 8, 8);
            files.image(digitImage("gemcounter", d), 8, 8);
        }
        // The message fonts: 43, 86 and 214 characters to a line of 855.
        files.font("UiNormal2.font", 20);
        files.font("UiNormalSmaller.font", 10);
        files.font("UiNormalSmaller2.font", 4);
        files.font("UiSmall.font", 60);
        files.font("UiNormal.font", 10);
        npc_test::ConversationTest::SetUp();
        Text::load();
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        world->setPlayerStart(4.0f, 2.0f);
        world->conversationManager = manager.get();
        player = std::make_unique<Player>(nullptr);
        player->setWorld(world.get(), "Room", 0);
        hud = std::make_unique<Hud>(player.get());
    }
    void TearDown() override
    {
        hud.reset();
        world->conversationManager = nullptr;
        player.reset();
        Text::unload();
        npc_test::ConversationTest::TearDown();
    }

    InventoryManager& items() { return player->getInventory(); }
    // Puts count of the kind into its backpack slot; returns the slot.
    int32_t give(int32_t kind, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            items().addLoot(kind, false);
        items().takeItemFoundEvent();
        return InventoryManager::getLootSlot(kind);
    }
    // One frame of the HUD with the given controls.
    void frame(const HudInput& input = {})
    {
        Global::incrementFrameCount();
        hud->update(input);
    }

    std::unique_ptr<Player> player;
    std::unique_ptr<Hud> hud;
};

} // namespace hud_test
