/*
 * Drives the heroine's animation events through onAnimEvent on the HeroineTest fixture. It covers
 * footstep sounds chosen by the surface under her body box, the silent footsteps of II_10, the hat
 * lift, the item display summons and the plain sound ids. ScopedEntityServices installs
 * SummonRecorder, so the item display's summons land in a list the test can read. Sounds are read
 * from the fixture's audio voices in play order, mostly after settle and a cleared playOrder, so
 * only the event's own sound counts.
 */
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/world/TileCodes.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using TavessaEventsTest = heroine_test::HeroineTest;

// Records the summons asked for and makes each a plain object of the room.
struct SummonRecorder : EntityServices
{
    // One recorded summon: the anim file, the clip, the attack's damage, the loop flag and the
    // last flag, hurtable.
    struct Summon
    {
        std::string animFile;
        std::string clip;
        int32_t damage;
        uint8_t loop;
        uint8_t hurtable;
    };
    std::vector<Summon> summons;

    Drawable* makeEnemySummon(DungeonCollidable* owner, Plane* plane, const char* animFile, float x, float y,
                              const HitInfo& attack, const char* clipName, uint8_t loop, const char* impactClip,
                              uint8_t knockedBackWhenStruck, uint8_t ignoresHeroine, const char* puffAnimFile,
                              const char* puffClip, const char* bounceSound, uint8_t hurtable,
                              float clipSpeed) override
    {
        // Only these five arguments are kept. The plane and position go into the returned
        // Drawable, and the rest are dropped.
        summons.push_back({animFile, clipName, attack.damage, loop, hurtable});
        return new Drawable(plane, {x, y}, nullptr, 0, 1.0f);
    }
};

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// 12 rounds over seven surfaces give 84 footsteps. Block and SlopeUpLower play grass, Solid19
// gravel, Ice and IceSlopeDownUpper leaves, and OneWay and Empty wood. Each footstep plays one
// sound at volume 0.25 and picks a footstepStep from 0 to 2. The step never repeats the previous
// one, even when the surface set changes.
TEST_F(TavessaEventsTest, FootstepsNeverRepeatAVariantAndFollowTheSurface)
{
    Tavessa& t = spawn();
    Tilemap& map = setMap(8, 8);
    // She stands at (4, 2): the cell below her feet is (4, 1).
    const struct
    {
        uint8_t code;
        const char* set;
    } surfaces[] = {
        {kTile_Block, "footstep_grass_"},  {kTile_SlopeUpLower, "footstep_grass_"}, {kTile_Solid19, "footstep_gravel_"},
        {kTile_Ice, "footstep_leaves_"},   {kTile_IceSlopeDownUpper, "footstep_leaves_"},
        {kTile_OneWay, "footstep_wood_"},  {kTile_Empty, "footstep_wood_"},
    };
    int32_t last = -1;
    for (int round = 0; round < 12; ++round)
        for (const auto& s : surfaces)
        {
            map.setTile(4, 1, s.code);
            settle();
            audio.playOrder.clear();
            t.onAnimEvent(Tavessa::kEventFootstep, 0);
            ASSERT_EQ(audio.playOrder.size(), 1u);
            const auto& voice = audio.voices.at(audio.playOrder[0]);
            EXPECT_TRUE(startsWith(voice.wave, s.set)) << int(s.code) << " " << voice.wave;
            EXPECT_FLOAT_EQ(voice.params.volume, 0.25f);
            EXPECT_NE(t.footstepStep, last) << "the variant index is shared by the sets";
            EXPECT_GE(t.footstepStep, 0);
            EXPECT_LE(t.footstepStep, 2);
            last = t.footstepStep;
        }
}

// Solid19 under the left edge alone still picks gravel. Lava under the right edge plays the water
// splash, and quicksand plays the quicksand walk at priority 9. That last footstep takes
// runEntryTicks from 2 to 1.
TEST_F(TavessaEventsTest, FootstepsProbeTheBodyBoxEdgesAndKnowLavaAndQuicksand)
{
    Tavessa& t = spawn();
    Tilemap& map = setMap(8, 8);
    // Her body box is a tile wide: its left edge is in column 3, its right in 4.
    map.setTile(3, 1, kTile_Solid19);
    t.onAnimEvent(Tavessa::kEventFootstep, 0);
    map.setTile(3, 1, kTile_Empty);
    map.setTile(4, 1, kTile_Lava);
    t.onAnimEvent(Tavessa::kEventFootstep, 0);
    map.setTile(4, 1, kTile_Quicksand);
    t.runEntryTicks = 2;
    t.onAnimEvent(Tavessa::kEventFootstep, 0);
    const std::vector<std::string> names = played();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(startsWith(names[0], "footstep_gravel_")) << names[0];
    EXPECT_EQ(names[1], "player_splash_water.wave");
    EXPECT_EQ(names[2], "player_quicksand_walk.wave");
    EXPECT_EQ(audio.voices.at(audio.playOrder[2]).params.priority, 9);
    EXPECT_EQ(t.runEntryTicks, 1) << "every footstep counts the run start down";
}

// On II_10 a footstep plays nothing and leaves runEntryTicks at 4 until story flag 113 is set.
// After that it plays one sound and counts down to 3.
TEST_F(TavessaEventsTest, OnTheFinalIslandFootstepsAreSilentUntilFlag113)
{
    Tavessa& t = spawn("II_10.kxlb", "II_10");
    t.runEntryTicks = 4;
    t.onAnimEvent(Tavessa::kEventFootstep, 0);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(t.runEntryTicks, 4);
    SaveData::getCurrentSlot().setStoryFlag(113, true);
    t.onAnimEvent(Tavessa::kEventFootstep, 0);
    EXPECT_EQ(played().size(), 1u);
    EXPECT_EQ(t.runEntryTicks, 3);
}

// With SlowFall_InitialBump at 1.6, a lift from vy -0.3 gives 0.1 and starts a 56-tick hat
// cooldown. A ladder in column 4, her column, stops the lift, yet the cooldown is still set.
TEST_F(TavessaEventsTest, TheHatLiftsHerExceptBesideALadder)
{
    const char config[] = "Tavessa_SlowFall_InitialBump = 1.6\n";
    Global::loadConfigText(config, sizeof config - 1);
    Tavessa& t = spawn();
    Tilemap& map = setMap(8, 8);
    t.setVelocityY(-0.3f);
    t.onAnimEvent(Tavessa::kEventHatLift, 0);
    EXPECT_FLOAT_EQ(t.getVelocityY(), 0.1f);
    EXPECT_EQ(t.hatCooldown, 56);

    for (int y = 0; y < 8; ++y)
        map.setTile(4, y, kTile_Ladder);
    t.hatCooldown = 0;
    t.setVelocityY(-0.3f);
    t.onAnimEvent(Tavessa::kEventHatLift, 0);
    EXPECT_FLOAT_EQ(t.getVelocityY(), -0.3f) << "no lift beside a ladder";
    EXPECT_EQ(t.hatCooldown, 56) << "the countdown starts all the same";
}

TEST_F(TavessaEventsTest, TheItemDisplayShowsTreasuresAndSpecialPickups)
{
    // Installed for this test's scope, so every summon below goes into the recorder.
    SummonRecorder recorder;
    ScopedEntityServices scope(recorder);
    Tavessa& t = spawn();

    // Kind 4 lies past the four kinds below and shows nothing.
    t.setSpecialPickup(4);
    t.onAnimEvent(Tavessa::kEventItemDisplay, 0);
    EXPECT_TRUE(recorder.summons.empty()) << "an unknown kind shows nothing";
    EXPECT_EQ(t.itemGetObjects[0], nullptr);

    const struct
    {
        uint8_t kind;
        const char* file;
        const char* clip;
        uint8_t lastFlag;
    } kinds[] = {{0, "Heart_Squid.anim", "Heart_Squid", 1},
                 {1, "Lamp.anim", "Lamp", 1},
                 {2, "Treasure.anim", "48", 0},
                 {3, "Treasure.anim", "HeartContainer", 0}};
    // Kinds 0 to 3 map to these files and clips. Every summon carries damage 15 and loop 1, and
    // only kinds 0 and 1 pass hurtable 1.
    for (const auto& k : kinds)
    {
        t.setSpecialPickup(k.kind);
        t.onAnimEvent(Tavessa::kEventItemDisplay, 0);
        ASSERT_FALSE(recorder.summons.empty());
        const SummonRecorder::Summon& s = recorder.summons.back();
        EXPECT_EQ(s.animFile, k.file);
        EXPECT_EQ(s.clip, k.clip);
        EXPECT_EQ(s.hurtable, k.lastFlag) << int(k.kind);
        EXPECT_EQ(s.damage, 15);
        EXPECT_EQ(s.loop, 1);
        EXPECT_NE(t.itemGetObjects[0], nullptr);
    }

    // A treasure shows its own clip from the item table.
    t.setTreasureToDisplay(1);
    t.onAnimEvent(Tavessa::kEventItemDisplay, 0);
    // The treasure's clip and pickup sequence come from the inventory's item table for index 1.
    const std::string clip = player->getInventory().getItemAnimationClip(1);
    EXPECT_EQ(recorder.summons.back().animFile, "Treasure.anim");
    EXPECT_EQ(recorder.summons.back().clip, clip);
    EXPECT_STREQ(t.displayClipName, clip.c_str());
    EXPECT_STREQ(t.pendingConversation, player->getInventory().getPickupSequence(1));

    // The shown object may go at any frame: her idle entry and her end check it alive.
    t.itemGetObjects[0]->kill();
    world->update();
    // After the killed object is gone, isObjectAlive returns nullptr for the stale pointer.
    EXPECT_EQ(world->isObjectAlive(t.itemGetObjects[0]), nullptr);
}

TEST_F(TavessaEventsTest, SoundEventsAndTheIgnoredIds)
{
    Tavessa& t = spawn();
    for (uint32_t id : {7u, 8u, 17u, 1000u})
        t.onAnimEvent(id, 0);
    // Ids 7, 8, 17 and 1000 play nothing.
    EXPECT_TRUE(played().empty());

    const struct
    {
        uint32_t id;
        const char* sound;
        int32_t priority;
    } sounds[] = {{5, "player_swim_underwater", 20}, {6, "player_hat", 20},         {10, "player_crawl_squeaky", 20},
                  {11, "gesture_drippy", 15},        {12, "foley_splash_med", 15},  {13, "tub_trap", 15},
                  {14, "explode_jet", 20},           {15, "player_descend_rope", 20}};
    for (const auto& s : sounds)
    {
        // settle and a cleared playOrder leave only this id's sound to count.
        settle();
        audio.playOrder.clear();
        t.onAnimEvent(s.id, 0);
        ASSERT_EQ(audio.playOrder.size(), 1u) << s.id;
        const auto& voice = audio.voices.at(audio.playOrder[0]);
        EXPECT_EQ(voice.wave, std::string(s.sound) + ".wave");
        EXPECT_EQ(voice.params.priority, s.priority) << s.id;
    }

    // The get-up voice replaces the voice still playing.
    settle();
    // Id 16 keeps its voice in t.voice. A second one stops that voice and keeps a new one whose
    // wave starts with the heavy-throw prefix.
    t.onAnimEvent(16, 0);
    const uint32_t first = t.voice;
    ASSERT_NE(first, 0u);
    t.onAnimEvent(16, 0);
    EXPECT_TRUE(audio.voices.at(first).stopped);
    EXPECT_TRUE(startsWith(audio.voices.at(t.voice).wave, "vo_t_throw_heavy_0"));
}
