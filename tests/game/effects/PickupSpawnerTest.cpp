// Treasure chests: what opens them and what is refused, what they release, the
// emptied bit in the save slot and its clearing, and the hidden chest of a battle area.
#include "game/app/Global.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/PickupSpawner.h"
#include "game/world/AutoStart.h"
#include "tests/game/effects/PickupFixture.h"

namespace
{

using effects_test::PickupRoomTest;

// Every chest record gets this id in p2, and the save slot's emptied bit is read and written by
// it, so all chests here share one bit; the looping tests clear it after each case for that
// reason.
constexpr int32_t kChestId = 9;

class PickupSpawnerTest : public PickupRoomTest
{
protected:
    // A chest record at (x, 1) holding the content, with the chest id 9.
    AutoStart& record(int32_t content, float x = 2.0f, uint16_t squid = 0)
    {
        // Height 1 is the row just above the fixture's floor, so a chest at x 2 overlaps the
        // heroine, who stands at (2, 1).
        AutoStart& r = AutoStart::create(*world, kEntityType_Chest, x, 1.0f, World::kMainPlane, true);
        // The content is stored as a pickup type and narrowed to a byte: loot types count from
        // Pickup::kFirstLootType and treasures from Pickup::kFirstTreasureType.
        r.p0 = static_cast<uint8_t>(content);
        r.p2 = kChestId;
        // p3 carries the heart squid id; the empty-chest test passes 4 to match the squid it marks
        // collected.
        r.p3 = squid;
        return r;
    }
    PickupSpawner* chest(int32_t content, float x = 2.0f, uint16_t squid = 0)
    {
        // The chest is given the record's address and reads it later: the hidden-chest test sets
        // activated on the record after construction and the chest reacts on the next tick.
        return new PickupSpawner(main, x, 1.0f, 1, &record(content, x, squid), false);
    }
    // A close attack of the heroine unless changed.
    static HitInfo closeAttack()
    {
        // A hit the chest accepts: the heroine's attack mask, attack kind 0, from the player type
        // at her position; the refusal test changes one field at a time away from this.
        return HitInfo{10, 1, 0, PickupSpawner::kHeroineAttackMask, 0, kEntityType_Player, {2.0f, 1.0f},
                       {0.0f, 0.0f}, 0, 0, 7};
    }
    // Ticks until the chest released something (at most limit).
    void openFully(int limit = 60)
    {
        // Stops on the first tick that any live pickup exists; a chest that releases nothing just
        // runs the full limit, so callers check pickups() themselves.
        for (int i = 0; i < limit && pickups().empty(); ++i)
            step();
    }
};

// Standing on the chest does nothing until PadX is held for a tick. Then it opens with one unlock
// sound, leaves the hit list, releases one pickup that getContents points at, and sets the emptied
// bit. The heroine on top collects the large gem, worth 25, and getContents returns to null.
TEST_F(PickupSpawnerTest, PressingAttackWhileTouchingOpensItAndReleasesTheContentOnce)
{
    PickupSpawner* box = chest(Pickup::kFirstLootType + kLoot_GemLarge);
    step(3);
    EXPECT_FALSE(box->isOpened()) << "touching without attack does nothing";
    pad.pad = GameControls::PadX;
    step();
    // Releasing the button at once keeps later ticks from pressing again, and the final sound
    // count shows the chest opens only once.
    pad.pad = 0;
    EXPECT_TRUE(box->isOpened());
    EXPECT_EQ(voicesOf("treasure_chest_unlock").size(), 1u);
    EXPECT_FALSE(box->isInHitList());
    openFully();
    ASSERT_EQ(pickups().size(), 1u);
    EXPECT_EQ(box->getContents(), pickups()[0]);
    EXPECT_TRUE(slot().isSpawnerEmptied(kChestId));
    step(30);
    EXPECT_EQ(slot().getGems(), 25u) << "the heroine stands on it";
    step(30);
    EXPECT_TRUE(pickups().empty());
    EXPECT_EQ(box->getContents(), nullptr);
    EXPECT_EQ(voicesOf("treasure_chest_unlock").size(), 1u);
}

// Each case returns kHitRemembered and leaves the chest closed: attack kind 2, masks 0x2 and 0x6E,
// the heroine in her down-thrust state, or a charge of 3. Only closeAttack unchanged, with state 0
// and no charge, returns kHitAccepted.
TEST_F(PickupSpawnerTest, OnlyTheHeroinesCloseAttacksAreTaken)
{
    PickupSpawner* box = chest(Pickup::kFirstLootType + kLoot_GemSmall, 8.0f);
    struct Case
    {
        const char* what;
        uint32_t mask;
        int32_t kind;
        int32_t heroineState;
        uint8_t charge;
    };
    for (const Case& c : {Case{"a shot", 0x2E, 2, 0, 0}, Case{"another mask", 0x2, 0, 0, 0},
                          Case{"a wider mask", 0x6E, 0, 0, 0},
                          Case{"a down thrust", 0x2E, 0, PickupSpawner::kHeroineStateDownThrust, 0},
                          Case{"the charged run", 0x2E, 0, 0, 3}})
    {
        heroine->state = c.heroineState;
        Global::setChargeState(c.charge);
        HitInfo hit = closeAttack();
        hit.targetMask = c.mask;
        hit.attackKind = c.kind;
        EXPECT_EQ(box->receiveHit(hit), Collidable::kHitRemembered) << c.what;
        EXPECT_FALSE(box->isOpened()) << c.what;
    }
    // The heroine's state and the global charge stay set after the loop, so both are put back
    // before the accepted hit.
    heroine->state = 0;
    Global::setChargeState(0);
    EXPECT_EQ(box->receiveHit(closeAttack()), Collidable::kHitAccepted);
    EXPECT_TRUE(box->isOpened());
    // The hp check shows the accepted hit was also applied as damage, not only used to open the
    // chest.
    EXPECT_EQ(box->getHp(), 4999) << "it took the hit";
}

// With the pistol owned, the squid-4 chest finds its squid collected and counts as spawned at
// once. It shows kAnimOpen and releases nothing. LabKey is owned as well but still closed, and the
// unowned hat is closed. Setting the emptied bit afterwards makes even a LabKey chest spawned.
TEST_F(PickupSpawnerTest, AnEmptyChestShowsOpenAndGivesNothing)
{
    struct Case
    {
        const char* what;
        int32_t content;
        bool empty;
    };
    items->setTreasureOwned(kTreasure_Pistol, true, false);
    items->setTreasureOwned(kTreasure_LabKey, true, false);
    slot().collectHeartSquid(4, true);
    for (const Case& c : {Case{"an owned treasure", Pickup::kFirstTreasureType + kTreasure_Pistol, true},
                          Case{"treasure 2 needs its own bit", Pickup::kFirstTreasureType + kTreasure_LabKey, false},
                          Case{"a collected heart squid", PickupSpawner::kHeartSquidContent, true},
                          Case{"a treasure not owned", Pickup::kFirstTreasureType + kTreasure_Hat, false}})
    {
        PickupSpawner* box = chest(c.content, 8.0f, 4);
        EXPECT_EQ(box->hasSpawned(), c.empty) << c.what;
        step(40);
        EXPECT_EQ(box->getAnimSequencer().getState(), c.empty ? PickupSpawner::kAnimOpen : PickupSpawner::kAnimClosed)
            << c.what;
        EXPECT_TRUE(pickups().empty()) << c.what;
        // Stepping once lets the world remove the killed chest before the next case makes one on
        // the same spot.
        box->kill();
        step();
        slot().setSpawnerEmptied(kChestId, false);
    }
    slot().setSpawnerEmptied(kChestId, true);
    PickupSpawner* emptied = chest(Pickup::kFirstTreasureType + kTreasure_LabKey, 8.0f);
    EXPECT_TRUE(emptied->hasSpawned());
}

// The hat treasure is released and the emptied bit set. Deleting the chest while the treasure
// still lies there clears that bit. A new chest with the same id is therefore full again and
// releases a second treasure.
TEST_F(PickupSpawnerTest, LeavingWithTheItemUncollectedClosesTheChestAgain)
{
    PickupSpawner* box = chest(Pickup::kFirstTreasureType + kTreasure_Hat, 8.0f);
    box->open();
    openFully();
    ASSERT_EQ(pickups().size(), 1u);
    // openFully stops on the tick the treasure appears, and one tick of its delay has already
    // counted down by then.
    EXPECT_EQ(pickups()[0]->pickupDelay, Pickup::kTreasureDelay - 1);
    EXPECT_TRUE(slot().isSpawnerEmptied(kChestId));
    // The room ends: the chest goes first, the treasure still lies there.
    box->kill();
    // The bit is cleared here, when the killed chest is actually deleted, not when kill() is
    // called.
    world->deleteKilledObjects();
    EXPECT_FALSE(slot().isSpawnerEmptied(kChestId));
    PickupSpawner* again = chest(Pickup::kFirstTreasureType + kTreasure_Hat, 12.0f);
    EXPECT_FALSE(again->hasSpawned());
    again->open();
    step(40);
    EXPECT_EQ(pickups().size(), 2u) << "it can be opened once more";
}

// One of each loot kind that has a backpack slot fills the backpack. The first
// takeBackpackFullEvent drains anything raised while filling, so the 1 read at the end comes from
// the chest's release, which still produces the potion.
TEST_F(PickupSpawnerTest, AFullBackpackIsReportedAndTheItemStillReleased)
{
    for (int32_t kind = 0; kind < kLootKindCount; ++kind)
        if (InventoryManager::getLootSlot(kind) >= 0)
            items->addLoot(kind, false);
    ASSERT_TRUE(items->isBackpackFull());
    items->takeBackpackFullEvent();
    PickupSpawner* box = chest(Pickup::kFirstLootType + kLoot_MajorPotion, 8.0f);
    box->open();
    openFully();
    EXPECT_EQ(pickups().size(), 1u);
    EXPECT_EQ(items->takeBackpackFullEvent(), 1);
}

// The values 0, 1, 59, 88 and 255 fall in neither the loot nor the treasure range; the chest still
// counts as spawned but makes no pickup.
TEST_F(PickupSpawnerTest, ContentOutsideBothRangesOpensAndReleasesNothing)
{
    for (int32_t content : {0, 1, 59, 88, 255})
    {
        PickupSpawner* box = chest(content, 8.0f);
        box->open();
        step(40);
        EXPECT_TRUE(box->hasSpawned()) << content;
        EXPECT_TRUE(pickups().empty()) << content;
        box->kill();
        step();
        slot().setSpawnerEmptied(kChestId, false);
    }
}

// A record with inRandomBattle set gives a hidden chest: alpha 0, out of the hit list, and deaf to
// the heroine's PadX. Setting activated on the record reveals it on the next tick with full alpha,
// a place in the hit list, one pickup_gem_large sound and one dust particle burst; after that PadX
// opens it.
TEST_F(PickupSpawnerTest, AHiddenChestAppearsWithABurstOnlyWhenItsAreaRevealsIt)
{
    AutoStart& r = record(Pickup::kFirstLootType + kLoot_GemSmall);
    r.inRandomBattle = 1;
    auto* box = new PickupSpawner(main, 2.0f, 1.0f, 1, &r, false);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->getAlpha(), 0.0f);
    EXPECT_FALSE(box->isInHitList());
    pad.pad = GameControls::PadX;
    step(3);
    EXPECT_FALSE(box->isOpened()) << "a hidden chest ignores the heroine";
    pad.pad = 0;
    EXPECT_TRUE(voicesOf("pickup_gem_large").empty());

    r.activated = 1;
    step();
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->getAlpha(), 1.0f);
    EXPECT_TRUE(box->isInHitList());
    EXPECT_EQ(voicesOf("pickup_gem_large").size(), 1u);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_DustParticles), 1);
    pad.pad = GameControls::PadX;
    step();
    EXPECT_TRUE(box->isOpened());
}

} // namespace
