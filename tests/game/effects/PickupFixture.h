// The pickup and chest tests' room: a floor along the bottom of a small map, the
// session's inventory read from the sample item table, the item and chest anims
// (one frame per clip, each with a body box), a heroine standing on the floor and
// pad input the test presses.
#pragma once

#include "game/app/GameControls.h"
#include "game/app/SaveSlot.h"
#include "game/effects/Pickup.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/effects/TerrainFixture.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <memory>
#include <string>
#include <vector>

namespace effects_test
{

class PickupRoomTest : public TerrainTest
{
protected:
    // A 1 x 1 tile body box standing on the position.
    static constexpr datakit::CollisionBox kBody{-8, 8, 16, 0};

    PickupRoomTest()
    {
        SaveData::getCurrentSlot() = SaveSlot();
        write(InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet());
        player = std::make_unique<Player>(nullptr);
        Snd::setListener(&listener);
        GameControls::setInputSource(&pad);
        items = &player->getInventory();

        std::vector<std::string> treasureClips, lootClips;
        for (int32_t id = 0; id < kTreasureCount; ++id)
            treasureClips.push_back(items->getItemAnimationClip(id));
        for (int32_t kind = 0; kind < kLootKindCount; ++kind)
            lootClips.push_back(items->getLootAnimationClip(kind));
        const std::vector<std::string> gems{"Blue", "Green", "Purple", "Red", "Yellow"};
        writeItem("Treasure", treasureClips);
        writeItem("Loot", lootClips);
        for (const char* gem : {"Gem_SM", "Gem_MD", "Gem_LG"})
            writeItem(gem, gems);
        for (const char* single : {"Heart_Sml", "Heart_Lrg", "PistolAmmo", "Heart_Squid", "AmmoBag"})
            writeItem(single, {single});
        // The sample heroine: she has every clip her states ask for.
        write("Tavessa.anim", sample_data::heroineAnim());
        write("Tavessa.kxab", sample_data::heroineCollision());
        // Closed, and the opening of six frames.
        write("Chest.anim", entity_test::anim(7, {{"Idle", 0, 1}, {"Open", 1, 7}}));
        std::vector<datakit::CollisionFrame> open(6, datakit::CollisionFrame{kBody, {}, kBody, {}});
        write("Chest.kxab",
              datakit::writeAnimCollision({{"Idle", {{kBody, {}, kBody, {}}}, 0}, {"Open", open, 0}}));
        writeTexture("FX_iceblock_particle01.texture");

        useMap({
            "....................",
            "....................",
            "....................",
            "....................",
            "....................",
            "....................",
            "....................",
            "....................",
            "....................",
            "####################",
        });
        heroine = new Tavessa(*world, main, 2.0f, 1.0f);
        heroine->setCollisionCategory(0x2);
        world->setPlayer(heroine);
        Global::setHealth(static_cast<uint8_t>(Player::getMaxHealth()), false);
    }
    ~PickupRoomTest() override
    {
        GameControls::setInputSource(nullptr);
        world.reset();
        player.reset();
    }

    // "<name>.anim" with one frame per clip and "<name>.kxab" with the body box on each.
    void writeItem(const std::string& name, const std::vector<std::string>& clips)
    {
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> boxes;
        for (uint32_t i = 0; i < clips.size(); ++i)
        {
            animClips.push_back({clips[i], i, i + 1});
            boxes.push_back({clips[i], {{kBody, {}, {}, {}}}, 0});
        }
        write(name + ".anim", entity_test::anim(uint32_t(clips.size()), animClips));
        write(name + ".kxab", datakit::writeAnimCollision(boxes));
    }

    // A pickup of the type at rest on the floor: it can be taken at once (loot).
    Pickup* lootAt(float x, uint8_t type, uint16_t squid = 0)
    {
        return new Pickup(main, x, 1.0f, type, nullptr, false, squid);
    }
    static uint8_t lootType(int32_t kind) { return static_cast<uint8_t>(Pickup::kFirstLootType + kind); }
    static uint8_t treasureType(int32_t id) { return static_cast<uint8_t>(Pickup::kFirstTreasureType + id); }

    // The live pickups of the world.
    std::vector<Pickup*> pickups() const
    {
        std::vector<Pickup*> out;
        for (Object* o = world->getFirstObject(); o; o = o->getObjectNext())
            if (auto* p = dynamic_cast<Pickup*>(o); p && !p->isKilled())
                out.push_back(p);
        return out;
    }
    // The gem worth of the live pickups, and removes them all.
    int32_t takeGemWorth()
    {
        int32_t worth = 0;
        for (Pickup* p : pickups())
        {
            worth += p->lootKind == kLoot_GemSmall ? 1 : p->lootKind == kLoot_GemMedium ? 5 : 25;
            p->kill();
        }
        world->deleteKilledObjects();
        return worth;
    }

    SaveSlot& slot() { return SaveData::getCurrentSlot(); }

    std::unique_ptr<Player> player;
    InventoryManager* items = nullptr;
    Tavessa* heroine = nullptr;
    app_test::PadPresses pad;
};

} // namespace effects_test
