// The sample chest room played in the real room loop: the heroine defeats the bat and
// takes its gem, opens both chests with the attack button, takes what they release
// and saves; the save slot then holds both chests' bits, the treasure and the gems.
#include "game/app/Text.h"
#include "engine/Core/Random.h"
#include "game/app/GameControls.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/Pickup.h"
#include "game/effects/PickupSpawner.h"
#include "game/enemies/Bat.h"
#include "game/player/InventoryManager.h"
#include "game/world/EntityFactory.h"
#include "tests/game/session/IslandRoomFiles.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/datakit/AnimCollisionWriter.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/PickupArt.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kChestRoom = "LHI_CHESTS";
constexpr uint16_t kSaveSpot = 3;

// Fixture over SessionTest whose SetUp writes the chest room and the bat's art, registers the
// creators and hooks level parsing, so each test only sets script and onSave and then calls play.
class ChestRoomTest : public session_test::SessionTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so everything below is written and registered on top of the
        // session's own state.
        SessionTest::SetUp();
        session_test::writeIslandRoom(resourceDir, kChestRoom);
        // A bat of one frame per clip.
        const std::vector<std::string> clips{"Idle", "Die", "AttackA", "AttackB", "AttackC", "GetHit"};
        datakit::AnimDesc bat;
        bat.pages = {datakit::solidPage(4, datakit::kFormatRgba8, datakit::Rgba{60, 40, 80, 255})};
        bat.meshes = {datakit::wholePageMesh(16, 16)};
        // All six frames share mesh 0 with the same values; clip i spans frames i to i+1, so
        // "Die", clip 1, covers frame 1 only.
        bat.frames.assign(clips.size(), datakit::AnimFrame{0, 8, 8});
        std::vector<datakit::CollisionClip> boxes;
        for (uint32_t i = 0; i < clips.size(); ++i)
        {
            bat.clips.push_back({clips[i], i, i + 1});
            const datakit::CollisionBox body{-6, 6, 6, -6};
            // Each clip gets a single collision entry that uses the same square box in two of its
            // four slots and leaves the other two empty.
            boxes.push_back({clips[i], {{body, {}, body, {}}}, 0});
        }
        // The bat's animation and collision files sit beside the room's files, under the names the
        // bat's data is written as.
        resourceDir.write("Bat.anim", datakit::writeAnim(bat));
        resourceDir.write("Bat.kxab", datakit::writeAnimCollision(boxes));

        registerEffectCreators();
        Bat::registerCreator();
        // The hook runs onLevel before the world parses the level data, so the fixture sees the
        // world and tilemap before the records are read; parsing draws its random numbers from
        // Zentrel::randomInt.
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
        });
    }

    // Walks the drawable list and returns the first live entity of the given type that casts to T,
    // or null if there is none. For PickupSpawner it also skips any whose content differs, which
    // tells the two chests apart by what they hold.
    template <typename T>
    static T* find(World& world, int32_t type, int32_t content = -1)
    {
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (d->entityType == type && !d->isKilled())
            {
                auto* object = dynamic_cast<T*>(d);
                // This branch is compiled only for PickupSpawner, the one T here with getContent.
                if constexpr (std::is_same_v<T, PickupSpawner>)
                    if (object && object->getContent() != content)
                        continue;
                if (object)
                    return object;
            }
        return nullptr;
    }
};

} // namespace

TEST_F(ChestRoomTest, TheHeroineTakesTheBatsGemAndBothChestsContentsAndSaves)
{
    // The steps run in order; stepFrame holds the frame on which the current step began.
    enum class Step
    {
        Bat,
        Gem,
        Treasure,
        Consumable,
        Save,
        Done
    } step = Step::Bat;
    int stepFrame = 0;
    bool saved = false;
    onSave = [&] { saved = true; };
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        // Her category is the one pickups and chests touch.
        heroine.setCollisionCategory(0x2);
        InventoryManager& items = playerOf(world).getInventory();
        const SaveSlot& slot = SaveData::getCurrentSlot();
        // Only x is moved, so she keeps her own height on the floor.
        auto moveTo = [&](const Drawable& target) { heroine.setPosition({target.getPosition().x, heroine.getPosition().y}); };
        auto next = [&](Step s) {
            step = s;
            stepFrame = frame;
        };
        // Each step gets 400 frames; past that the test fails and asks for the credits, which ends
        // play.
        if (frame - stepFrame >= 400)
        {
            ADD_FAILURE() << "step " << int(step) << " did not finish";
            world.creditsRequested = 1;
            return;
        }
        switch (step)
        {
        case Step::Bat:
            if (frame < 20)
                break;
            if (Bat* bat = find<Bat>(world, Bat::kEntityType))
            {
                // The blow is handed straight to the bat, with no strike of hers; the next step
                // waits for the gem it leaves.
                HitInfo blow{10, 100, 0, 0x2E, 0, kEntityType_Player, heroine.getPosition(), {0.0f, 0.0f}, 0, 0, 1};
                bat->receiveHit(blow);
                next(Step::Gem);
            }
            break;
        case Step::Gem:
            if (Pickup* gem = find<Pickup>(world, kEntityType_Pickup))
                moveTo(*gem);
            // The check is against the slot's gem count, which the end of the test expects to be
            // 25 in Currency.
            if (slot.getGems() == 25)
                next(Step::Treasure);
            break;
        case Step::Treasure:
            if (auto* chest = find<PickupSpawner>(world, kEntityType_Chest, sample_data::kChestRoomTreasure))
            {
                moveTo(*chest);
                // The attack button is pressed on the step's second frame, once she has been moved
                // to the chest.
                if (frame - stepFrame == 2)
                    input.pad = GameControls::PadX;
            }
            // Treasures are tracked by index from the first treasure type, matching the OwnedItems
            // bits checked at the end.
            if (items.hasTreasure(sample_data::kChestRoomTreasure - Pickup::kFirstTreasureType))
                next(Step::Consumable);
            break;
        case Step::Consumable:
            if (auto* chest = find<PickupSpawner>(world, kEntityType_Chest, sample_data::kChestRoomConsumable))
            {
                moveTo(*chest);
                if (frame - stepFrame == 2)
                    input.pad = GameControls::PadX;
            }
            if (items.getLootCount(sample_data::kChestRoomConsumable - Pickup::kFirstLootType) == 1)
                next(Step::Save);
            break;
        case Step::Save:
            // Asks the fixture to save at kSaveSpot; Done waits for onSave before requesting the
            // credits.
            saveNext = true;
            savePointId = kSaveSpot;
            next(Step::Done);
            break;
        case Step::Done:
            if (saved)
                world.creditsRequested = 1;
            break;
        }
    };
    play(kChestRoom);
    EXPECT_EQ(step, Step::Done);
    ASSERT_TRUE(saved);
    const SaveSlot& slot = SaveData::getCurrentSlot();
    // One bit per chest index in the Spawners byte; chests 1 and 2, for instance, would give 2 | 4
    // = 6.
    const uint8_t chestBits = (1u << sample_data::kChestRoomTreasureChest) | (1u << sample_data::kChestRoomConsumableChest);
    EXPECT_EQ(slot.u8(SaveSlot::Spawners), chestBits);
    const int treasure = sample_data::kChestRoomTreasure - Pickup::kFirstTreasureType;
    // OwnedItems is a bit array: treasure 10 is bit 2 of the byte at OwnedItems + 1.
    EXPECT_NE(slot.u8(SaveSlot::OwnedItems + treasure / 8) & (1u << (treasure % 8)), 0);
    EXPECT_EQ(slot.u32(SaveSlot::Currency), 25u);
    EXPECT_EQ(slot.u8(SaveSlot::SavePointId), kSaveSpot);
}
