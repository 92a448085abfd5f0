/*
 * Plays two sample rooms, gives the heroine a pirate flare once she stands on the floor and uses
 * it from her backpack, then checks the player's flare target level and whether flare flag 0 went
 * up. In "LH_01" the target is the index that World::findLevelIndex gives for "ST_01" and the flag
 * is set. In "ST_01" the target is -1 and the flag stays clear.
 */
#include "game/app/Text.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "tests/game/session/SampleHeroineFixture.h"

#include <gtest/gtest.h>

namespace
{

using FlareRoomTest = session_test::SampleHeroineTest;

} // namespace

// The room's World hands its area's entry level to the player part: inside the town's
// mapped area the flare is taken, in the area's entry it has nowhere to go.
TEST_F(FlareRoomTest, InARoomOfAMappedAreaTheFlareIsTakenAndInTheAreasEntryItIsNot)
{
    // Each case names the room, the flare target level the player should hold there, and whether
    // using the flare should leave flag 0 set.
    const struct
    {
        const char* room;
        int32_t target;
        bool taken;
    } cases[] = {
        {"LH_01", World::findLevelIndex("ST_01"), true},
        {"ST_01", -1, false},
    };
    // If the "ST_01" lookup failed, the first case would expect -1, just like the second, and the
    // two cases would no longer differ.
    ASSERT_GE(cases[0].target, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.room);
        writeSampleRoom(c.room);
        // -2 is neither a level index nor the -1 of the entry room, so a read that never happened
        // cannot pass.
        int32_t target = -2;
        bool pending = false;
        bool used = false;
        script = [&](World& world, int frame) {
            Player& player = playerOf(world);
            Tavessa& heroine = heroineOf(world);
            // The flare is used once, after frame 3, at the first frame she is on the ground.
            if (!used && frame > 3 && heroine.isOnGround())
            {
                used = true;
                // The target is read before the flare is added and used.
                target = player.flareTargetLevel;
                player.getInventory().addLoot(kLoot_PirateFlare, false);
                player.getHud()->useBackpackItem(InventoryManager::getLootSlot(kLoot_PirateFlare));
                pending = player.flareFlags[0] != 0;
            }
            // The play stops on the frame of the use, or after frame 120 if she never lands; the
            // ASSERT below catches that second case.
            if (used || frame > 120)
                world.creditsRequested = 1;
        };
        play(c.room);
        ASSERT_TRUE(used) << "she never stood on the floor";
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(pending, c.taken);
    }
}
