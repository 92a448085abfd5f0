// Pickups: collection of treasures and loot, the collection delay, expiry and blinking,
// bounces and the small heart's fall, the lamp's magnet, gem spills, loot drops and
// the refused types.
#include "engine/Core/Random.h"
#include "game/world/AutoStart.h"
#include "game/world/Creature.h"
#include "game/world/EntityFactory.h"
#include "game/player/TavessaIds.h"
#include "tests/game/effects/PickupFixture.h"

#include <algorithm>
#include <cmath>

namespace
{

using effects_test::PickupRoomTest;

// The fixture unchanged, under this test suite's own name.
class PickupTest : public PickupRoomTest
{
};

// Each treasure is placed on the heroine in a fresh save slot. A touch after 119 ticks is ignored
// and one after 120 collects it: the treasure becomes owned, its toggle bit alone is set (LabKey
// sets none), she shows it in her item-get state, and the pickup is gone within two ticks. A
// fossil left for 2000 ticks stays, fully opaque.
TEST_F(PickupTest, ATreasureWaits120TicksNeverExpiresAndSwitchesOnItsAbility)
{
    struct Case
    {
        int32_t treasure;
        uint32_t toggleBit; // 0: none
    };
    for (const Case& c : {Case{kTreasure_Pistol, 0x8}, Case{kTreasure_Scimitar, 0x10}, Case{kTreasure_Hat, 0x200},
                          Case{kTreasure_Boots, 0x1}, Case{kTreasure_Cannon, 0x40}, Case{kTreasure_LabKey, 0}})
    {
        // The reset slot makes getToggleFlags show only this treasure's bit.
        slot() = SaveSlot();
        heroine->state = kTavessaState_Idle;
        Pickup* treasure = new Pickup(main, 2.0f, 1.0f, treasureType(c.treasure), nullptr, false, 0);
        EXPECT_FALSE(treasure->isLoot);
        step(119);
        treasure->onTouch(heroine);
        EXPECT_FALSE(treasure->isCollected()) << c.treasure;
        step();
        treasure->onTouch(heroine);
        EXPECT_TRUE(treasure->isCollected());
        EXPECT_TRUE(items->hasTreasure(c.treasure));
        EXPECT_EQ(slot().getToggleFlags(), c.toggleBit);
        EXPECT_EQ(heroine->getTreasureToDisplay(), c.treasure);
        EXPECT_EQ(heroine->state, kTavessaState_ItemGet) << "her item-get pose for " << c.treasure;
        step(2);
        EXPECT_FALSE(alive(treasure)) << "removed once collected";
    }

    Pickup* kept = new Pickup(main, 4.0f, 1.0f, treasureType(kTreasure_Fossil), nullptr, false, 0);
    step(2000);
    EXPECT_TRUE(alive(kept));
    EXPECT_EQ(kept->getAlpha(), 1.0f);
}

// Loot stays opaque for 480 ticks, then alternates between 0.75 and 0.25 alpha in runs of 16
// ticks, then in runs of 8 for the last 120, and is removed on its 720th tick.
TEST_F(PickupTest, LootBlinksThroughItsLast240TicksAndGoesAfter720)
{
    Pickup* gem = lootAt(5.0f, lootType(kLoot_GemSmall));
    std::vector<float> alphas;
    int ticks = 0;
    while (ticks < 800)
    {
        step();
        ++ticks;
        if (!alive(gem))
            break;
        // alphas[t] holds the alpha after tick t + 1.
        alphas.push_back(gem->getAlpha());
    }
    EXPECT_EQ(ticks, 720);
    for (int t = 0; t < 480; ++t)
        ASSERT_EQ(alphas[size_t(t)], 1.0f) << "tick " << t + 1;
    // Lengths of the runs of one alpha value, from 240 left down to 121, then 120 down.
    auto runs = [&](int from, int to) {
        // The sample at from opens the first run.
        std::vector<int> lengths{1};
        for (int t = from + 1; t < to; ++t)
        {
            EXPECT_TRUE(alphas[size_t(t)] == 0.75f || alphas[size_t(t)] == 0.25f);
            if (alphas[size_t(t)] == alphas[size_t(t - 1)])
                ++lengths.back();
            else
                lengths.push_back(1);
        }
        // The first and last runs may be cut off by the window's edges, so only the runs between
        // them are checked.
        return std::vector<int>(lengths.begin() + 1, lengths.end() - 1); // whole runs only
    };
    // Samples 480 to 598 are ticks 481 to 599, where runs are 16 long; samples 599 to 718 are the
    // last 120 ticks, where they are 8.
    for (int n : runs(480, 599))
        EXPECT_EQ(n, 16);
    for (int n : runs(599, 719))
        EXPECT_EQ(n, 8);
}

// A record makes a pickup through the registered creator, with kLootLifetime. Once that pickup has
// expired, spawning the record again makes nothing.
TEST_F(PickupTest, APlacedPickupExpiresAndItsRecordDoesNotMakeItAgain)
{
    Pickup::registerCreator();
    AutoStart& record = AutoStart::create(*world, kEntityType_Pickup, 5.0f, 1.0f, World::kMainPlane, true);
    record.p0 = lootType(kLoot_GemLarge);
    record.spawn();
    auto* placed = dynamic_cast<Pickup*>(record.entity);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->lifetime, Pickup::kLootLifetime);
    step(720);
    EXPECT_FALSE(alive(placed));
    record.spawn();
    EXPECT_TRUE(pickups().empty());
    // An empty creator undoes registerCreator so later tests see no pickup creator.
    registerEntityCreator(kEntityType_Pickup, {});
}

// For every amount and six seeds, the spilled gems are worth the amount clamped to 0 through 999.
// Zero or negative spills nothing, and 5000000 gives 999. Spilled gems report isCollected at once
// with kSpillCollectBlock set. A later loop looks for a seed that splits 30 into 25 + 5, two gems.
TEST_F(PickupTest, GemSpillsAddUpToTheirAmountWithinTheGemMaximum)
{
    struct Case
    {
        int32_t amount;
        int32_t worth;
    };
    for (const Case& c : {Case{5, 5}, Case{0, 0}, Case{-4, 0}, Case{30, 30}, Case{5000000, 999}})
        for (uint32_t seed = 1; seed <= 6; ++seed)
        {
            // Seeding makes each split of the amount repeatable.
            Zentrel::seedRandom(seed);
            Pickup::spillGems(main, 5.0f, 3.0f, c.amount);
            for (Pickup* gem : pickups())
            {
                EXPECT_TRUE(gem->isCollected()) << "not collectable at once";
                EXPECT_EQ(gem->collectBlock, Pickup::kSpillCollectBlock);
                // A large gem alone is worth 25, more than 5, so a spill of 5 can hold none.
                EXPECT_TRUE(c.amount != 5 || gem->lootKind != kLoot_GemLarge) << "a spill of 5 has no large gem";
            }
            // takeGemWorth also kills and deletes the gems, so the next seed starts with an empty
            // world.
            EXPECT_EQ(takeGemWorth(), c.worth) << c.amount << " seed " << seed;
        }

    bool largeAndMedium = false;
    for (uint32_t seed = 1; seed <= 60 && !largeAndMedium; ++seed)
    {
        Zentrel::seedRandom(seed);
        Pickup::spillGems(main, 5.0f, 3.0f, 30);
        largeAndMedium = pickups().size() == 2;
        takeGemWorth();
    }
    EXPECT_TRUE(largeAndMedium) << "a spill of 30 can be one large and one medium gem";
}

// A spilled gem ignores touches for its first 29 ticks and gives its 1 gem on the 30th.
TEST_F(PickupTest, ASpilledGemCanBeTakenAfter30Ticks)
{
    Pickup::spillGems(main, 2.0f, 1.0f, 1);
    ASSERT_EQ(pickups().size(), 1u);
    Pickup* gem = pickups()[0];
    step(29);
    gem->onTouch(heroine);
    EXPECT_EQ(slot().getGems(), 0u);
    step();
    gem->onTouch(heroine);
    EXPECT_EQ(slot().getGems(), 1u);
}

// Collecting a small and a large gem in one tick stops the small gem's voice and leaves the large
// one's playing. A second touch of the medium gem adds nothing, for 1 + 25 + 5 = 31. Adding 990
// and another 25 goes past the cap, and the count stops at kMaxGems.
TEST_F(PickupTest, GemsAddTheirWorthAndTwoInOneTickLeaveOnlyTheSecondSound)
{
    Pickup* a = lootAt(2.0f, lootType(kLoot_GemSmall));
    Pickup* b = lootAt(2.0f, lootType(kLoot_GemLarge));
    Pickup* c = lootAt(2.0f, lootType(kLoot_GemMedium));
    step();
    a->onTouch(heroine);
    b->onTouch(heroine);
    const auto small = voicesOf("pickup_gem_small");
    const auto large = voicesOf("pickup_gem_large");
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_TRUE(small[0].stopped);
    EXPECT_FALSE(large[0].stopped);
    c->onTouch(heroine);
    c->onTouch(heroine);
    EXPECT_EQ(slot().getGems(), 31u) << "each gem is taken once";

    slot().addGems(990);
    lootAt(2.0f, lootType(kLoot_GemLarge))->onTouch(heroine);
    EXPECT_EQ(slot().getGems(), SaveSlot::kMaxGems);
}

// A small heart adds 1 and none is added at full health, yet its sound still plays, giving two
// heart_small voices. A large heart fills from 1 to the maximum.
TEST_F(PickupTest, HeartsHealUpToTheMaximum)
{
    const int maximum = Player::getMaxHealth();
    struct Case
    {
        int32_t kind;
        int before;
        int after;
    };
    for (const Case& c : {Case{kLoot_HeartSmall, maximum, maximum}, Case{kLoot_HeartSmall, maximum - 2, maximum - 1},
                          Case{kLoot_HeartLarge, 1, maximum}})
    {
        Global::setHealth(static_cast<uint8_t>(c.before), false);
        lootAt(2.0f, lootType(c.kind))->onTouch(heroine);
        EXPECT_EQ(Global::getHealth(), c.after) << c.kind << " from " << c.before;
    }
    EXPECT_EQ(voicesOf("heart_small").size(), 2u);
    EXPECT_EQ(voicesOf("heart_large").size(), 1u);
}

// With kStoryGateOn set, a potion is taken but only counted when kStoryGateOff is set too, while a
// medium gem gives 5 either way. The slot is reset each pass, so the gem total is 5, not 10.
TEST_F(PickupTest, TheStoryGateLetsOnlyGemsAndHeartsGiveAnything)
{
    for (bool gateOpen : {false, true})
    {
        slot() = SaveSlot();
        slot().setStoryFlag(Pickup::kStoryGateOn, true);
        slot().setStoryFlag(Pickup::kStoryGateOff, gateOpen);
        Pickup* potion = lootAt(2.0f, lootType(kLoot_MajorPotion));
        potion->onTouch(heroine);
        EXPECT_TRUE(potion->isCollected()) << "it vanishes either way";
        EXPECT_EQ(items->getLootCount(kLoot_MajorPotion), gateOpen ? 1 : 0);
        lootAt(2.0f, lootType(kLoot_GemMedium))->onTouch(heroine);
        EXPECT_EQ(slot().getGems(), 5u);
    }
}

// These kinds are taken and removed within two ticks. They fill no backpack slot and start no
// sound.
TEST_F(PickupTest, KindsWithoutABackpackSlotVanishWithoutEffect)
{
    for (int32_t kind : {kLoot_HeartMedium, kLoot_GingerGear, kLoot_Potion, kLoot_PistolAmmo, kLoot_AmmoBag})
    {
        Pickup* item = lootAt(2.0f, lootType(kind));
        item->onTouch(heroine);
        EXPECT_TRUE(item->isCollected()) << kind;
        step(2);
        EXPECT_FALSE(alive(item)) << kind;
    }
    EXPECT_EQ(items->getOccupiedSlots(), 0);
    EXPECT_TRUE(audio.playOrder.empty());
}

// Squid id 3 sets its bit. Id 40 is still taken but changes no count, because the slot's bits
// cover only ids below 32.
TEST_F(PickupTest, AHeartSquidSetsItsBitOnlyForAnIdTheSlotHolds)
{
    lootAt(2.0f, lootType(kLoot_HeartSquid), 3)->onTouch(heroine);
    EXPECT_TRUE(slot().isHeartSquidCollected(3));
    EXPECT_EQ(slot().getHeartSquidCount(), 1u);
    Pickup* outside = lootAt(2.0f, lootType(kLoot_HeartSquid), 40);
    outside->onTouch(heroine);
    EXPECT_TRUE(outside->isCollected());
    EXPECT_EQ(slot().getHeartSquidCount(), 1u) << "an id of 32 or more changes nothing";
}

// A touch by another pickup is ignored. Both gems lie under the heroine, so ordinary contact
// collects both within two ticks.
TEST_F(PickupTest, OnlyTheLiveHeroineCollects)
{
    Pickup* gem = lootAt(2.0f, lootType(kLoot_GemSmall));
    Pickup* other = lootAt(2.0f, lootType(kLoot_GemSmall));
    gem->onTouch(other);
    EXPECT_FALSE(gem->isCollected());
    // Touching through the frame: the delay is over after one tick.
    step(2);
    EXPECT_TRUE(gem->isCollected() || !alive(gem));
    EXPECT_EQ(slot().getGems(), 2u) << "both lie under the heroine";
}

// Each invalid type ignores a touch and is removed on its first tick; no gems or treasures are
// given.
TEST_F(PickupTest, TypesOutsideBothRangesRemoveThemselvesAtTheirFirstTick)
{
    for (uint8_t type : {0, 1, 59, 88, 255})
    {
        Pickup* odd = new Pickup(main, 2.0f, 1.0f, type, nullptr, false, 0);
        EXPECT_FALSE(odd->isValidType());
        odd->onTouch(heroine);
        EXPECT_FALSE(odd->isCollected());
        step();
        EXPECT_FALSE(alive(odd)) << int(type);
    }
    EXPECT_EQ(slot().getGems(), 0u);
    for (int32_t id = 0; id < kTreasureCount; ++id)
        EXPECT_FALSE(items->hasTreasure(id));
}

// With the heroine far off at x 15, a small heart dropped from height 7 falls at 1/64 tile per
// tick, swaying at most 1/16 sideways. It comes to rest near y 1 with no sideways speed. A second
// heart is pulled by her lamp state: its bounces drop to 0, it moves right toward her faster than
// 0.5, and she collects it within 120 ticks.
TEST_F(PickupTest, ASmallHeartSwaysDownAndFliesToTheHeroinesLamp)
{
    heroine->setPosition({15.0f, 1.0f});
    Pickup* heart = new Pickup(main, 5.0f, 7.0f, lootType(kLoot_HeartSmall), nullptr, false, 0);
    int falling = 0;
    for (int t = 0; t < 600 && heart->getGroundTile() == 0; ++t)
    {
        step();
        if (heart->getVelocityY() < 0.0f)
        {
            ++falling;
            EXPECT_EQ(heart->getVelocityY(), -0.015625f);
            EXPECT_LE(std::fabs(heart->getVelocityX()), 0.0625f);
        }
    }
    // Six tiles at 1/64 a tick take 384 ticks, well above the 100 required.
    EXPECT_GT(falling, 100) << "six tiles at 1/64 tile per tick";
    EXPECT_NEAR(heart->getPosition().y, 1.0f, 0.1f);
    EXPECT_EQ(heart->getVelocityX(), 0.0f);

    Pickup* high = new Pickup(main, 5.0f, 7.0f, lootType(kLoot_HeartSmall), nullptr, false, 0);
    heroine->state = kTavessaState_Lamp;
    step();
    EXPECT_EQ(high->bouncesLeft, 0);
    EXPECT_GT(high->getVelocityX(), 0.5f) << "straight toward her";
    for (int t = 0; t < 120 && alive(high); ++t)
        step();
    EXPECT_FALSE(alive(high)) << "pulled in and collected";
}

// A small gem dropped from height 4, away from the heroine at x 2, bounces three times with the
// item_bounce_chest sound and then rests. Its bounce volume ends at 1/27, which is 1 divided by 3
// three times.
TEST_F(PickupTest, LootBouncesThreeTimesEachQuieterAndThenRests)
{
    Pickup* gem = new Pickup(main, 10.0f, 4.0f, lootType(kLoot_GemSmall), nullptr, false, 0);
    heroine->setPosition({2.0f, 1.0f});
    step(300);
    ASSERT_TRUE(alive(gem));
    const auto bounces = voicesOf("item_bounce_chest");
    ASSERT_EQ(bounces.size(), 3u);
    EXPECT_GT(bounces[0].params.volume, 0.0f);
    EXPECT_EQ(gem->bouncesLeft, 0);
    EXPECT_NEAR(gem->bounceVolume, 1.0f / 27.0f, 1e-6f);
    EXPECT_EQ(gem->getVelocityX(), 0.0f);
    EXPECT_EQ(gem->getVelocityY(), 0.0f);
}

// kLoot_None and kinds 28 and 200 give null and make nothing. kLoot_JackpotLarge also gives null
// but spills gems worth 5. When either side of a dropper link is removed, the other side's pointer
// becomes null.
TEST_F(PickupTest, LootDropsByKindAndTheDropperLinkEndsWithEitherSide)
{
    EXPECT_EQ(Pickup::spawnByLootId(main, 5.0f, 3.0f, kLoot_None, nullptr), nullptr);
    EXPECT_EQ(Pickup::spawnByLootId(main, 5.0f, 3.0f, 28, nullptr), nullptr);
    EXPECT_EQ(Pickup::spawnByLootId(main, 5.0f, 3.0f, 200, nullptr), nullptr);
    EXPECT_TRUE(pickups().empty()) << "kinds above 27 make nothing";
    EXPECT_EQ(Pickup::spawnByLootId(main, 5.0f, 3.0f, kLoot_JackpotLarge, nullptr), nullptr);
    EXPECT_EQ(takeGemWorth(), 5) << "the default jackpot amount";

    auto* creature = new Creature(main, {5.0f, 1.0f}, nullptr);
    Pickup* drop = Pickup::spawnByLootId(main, 5.0f, 3.0f, kLoot_GemLarge, creature);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->getType(), lootType(kLoot_GemLarge));
    creature->setDroppedPickup(drop);
    creature->kill();
    world->deleteKilledObjects();
    EXPECT_EQ(drop->getDropper(), nullptr);

    auto* second = new Creature(main, {5.0f, 1.0f}, nullptr);
    Pickup* kept = Pickup::spawnByLootId(main, 5.0f, 3.0f, kLoot_Potion, second);
    second->setDroppedPickup(kept);
    kept->die();
    world->deleteKilledObjects();
    EXPECT_EQ(second->getDroppedPickup(), nullptr);
}

} // namespace
