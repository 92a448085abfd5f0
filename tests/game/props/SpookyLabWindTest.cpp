// The wind generator: its lamps from the saved buttons, the hit list it joins only
// with all three, the start by a hit (its field, its saved switch, the wind's event
// bit), the running start of a later visit and the prompt within reach. Its talk is
// played in the riddles room's session test.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/EnemySummon.h"
#include "game/props/SpookyLabWind.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Save switch numbers: the generator's own switch, then the three buttons read for its lamps in
// record order.
constexpr uint8_t kGenerator = 20;
constexpr uint8_t kButtons[3] = {21, 22, 23};
// The lower of the two bits in the default event bits 0x0C. It is set while the generator stands
// stopped and cleared once it runs; the two-button test also checks that 0x08 stays clear.
constexpr uint16_t kWindOff = 0x04;

class SpookyLabWindTest : public block_test::BlockTest
{
protected:
    SpookyLabWindTest()
    {
        writeAnim(SpookyLabWind::kAnimFile, {{"on", 1}, {"off", 1}}, {box(-8, 8, 32, 0), {}, box(-8, 8, 32, 0)});
        writeAnim(SpookyLabWind::kFieldAnimFile, {{"Big_Electricity", 4}}, {box(-8, 8, 8, -8), {}, {}});
        writeAnim(ControllerButton::kAnimFile, {{"up", 1}, {"down", 1}}, {});
        placeHeroine(40.0f, 2.0f);
        Global::clearSwitches();
    }

    SpookyLabWind* generator(uint16_t eventBits = 0x0C)
    {
        AutoStart& r = record(SpookyLabWind::kEntityType, 10.0f, 2.0f);
        // p0 is the generator switch and p1 to p3 are the buttons, the third with bit 0x100 set
        // above its number. p4 holds the event bits.
        r.p0 = kGenerator, r.p1 = kButtons[0], r.p2 = kButtons[1], r.p3 = 0x100 | kButtons[2], r.p4 = eventBits;
        auto* g = new SpookyLabWind(main, 10.0f, 2.0f, &r);
        // Two frames let it build its lamps and prompt before a test reads them.
        frame(2);
        return g;
    }
    static void pressButtons(int count)
    {
        // Buttons are pressed in record order, so a count of 2 presses the first two and leaves
        // the third lamp off.
        for (int i = 0; i < count; ++i)
            SaveData::getCurrentSlot().setSwitchOn(kButtons[i]);
    }
    std::vector<const char*> lampClips(const SpookyLabWind& g) const
    {
        std::vector<const char*> clips;
        for (uint32_t i = 0; i < 3; ++i)
            clips.push_back(g.getLamp(i) ? g.getLamp(i)->getClip() : "gone");
        return clips;
    }
    size_t fields() const
    {
        size_t n = 0;
        // Only summons playing Big_Electricity count, so the result is the number of fields alive.
        for (EnemySummon* s : objectsOf<EnemySummon>())
            n += std::strcmp(s->getClip(), "Big_Electricity") == 0 ? 1 : 0;
        return n;
    }
    static int32_t hit(SpookyLabWind& g) { return g.receiveHit(hitOf(1, 0, 0, 0)); }
};

} // namespace

TEST_F(SpookyLabWindTest, WithTwoButtonsTwoLampsShowAndItCannotBeHit)
{
    pressButtons(2);
    SpookyLabWind* g = generator();
    EXPECT_STREQ(lampClips(*g)[0], "on");
    EXPECT_STREQ(lampClips(*g)[1], "on");
    EXPECT_STREQ(lampClips(*g)[2], "off");
    EXPECT_FALSE(g->isInHitList());
    EXPECT_EQ(g->getState(), SpookyLabWind::kStateStopped);
    EXPECT_TRUE(world->hasEventFlags(kWindOff)) << "stopped, the first of its bits (0x04) is set";
    EXPECT_FALSE(world->hasEventFlags(0x08));
    // Lamps sit at fixed offsets from the generator at (10, 2): lamp 0 is 1.3125 to its left, and
    // lamp 1 is 2.375 above it.
    EXPECT_EQ(g->getLamp(0)->getPosition().x, 10.0f - 1.3125f);
    EXPECT_EQ(g->getLamp(1)->getPosition().y, 2.0f + 2.375f);
}

TEST_F(SpookyLabWindTest, WithThreeButtonsOneHitStartsItAndSavesItsSwitch)
{
    pressButtons(3);
    SpookyLabWind* g = generator();
    // With all three buttons it joins the hit list. One accepted hit starts it, and the checks
    // below trace what a start does: a running state, a single field, the generator switch set
    // both globally and in the save, the wind bit cleared, and removal from the hit list.
    EXPECT_TRUE(g->isInHitList());
    EXPECT_EQ(hit(*g), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(g->getState(), SpookyLabWind::kStateRunning);
    EXPECT_EQ(voicesOf(SpookyLabWind::kHitSound).size(), 2u) << "its damage and its hurt handler each play it";
    EXPECT_EQ(g->hp, 5000);
    EXPECT_EQ(fields(), 1u);
    EXPECT_TRUE(Global::isSwitchOn(kGenerator));
    EXPECT_TRUE(SaveData::getCurrentSlot().isSwitchOn(kGenerator));
    EXPECT_FALSE(world->hasEventFlags(kWindOff)) << "the wind is back";
    EXPECT_FALSE(g->isInHitList()) << "a running generator can no longer be struck";
    // Five more frames must not make a second field.
    frame(5);
    EXPECT_EQ(fields(), 1u);
}

TEST_F(SpookyLabWindTest, ALaterVisitStartsItRunningWithEveryLampOnAndTheField)
{
    pressButtons(3);
    // The saved switch marks a generator started on an earlier visit. The wind bit is set
    // beforehand to show that the start clears it without any hit, and no hit sound plays.
    SaveData::getCurrentSlot().setSwitchOn(kGenerator);
    world->setEventFlags(kWindOff);
    SpookyLabWind* g = generator();
    EXPECT_EQ(g->getState(), SpookyLabWind::kStateRunning);
    EXPECT_TRUE(Global::isSwitchOn(kGenerator));
    EXPECT_EQ(fields(), 1u);
    EXPECT_FALSE(world->hasEventFlags(kWindOff));
    for (const char* clip : lampClips(*g))
        EXPECT_STREQ(clip, "on");
    EXPECT_TRUE(voicesOf(SpookyLabWind::kHitSound).empty());
}

TEST_F(SpookyLabWindTest, ThePromptShowsOnlyWhileStoppedAndSheIsWithinSixBySixFourTiles)
{
    SpookyLabWind* g = generator();
    ControllerButton* prompt = g->getPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getGlyph(), SpookyLabWind::kPromptGlyph);
    EXPECT_EQ(prompt->getAlpha(), 0.0f);
    // Reach is traced from the generator at (10, 2). Offsets of 5.9 to either side and 3.9 up show
    // the prompt, while 6.1 to the right or 4.1 up hide it.
    for (const auto& [x, y, shown] : {std::tuple{15.9f, 5.9f, true}, {16.1f, 2.0f, false}, {10.0f, 6.1f, false},
                                      {4.1f, 2.0f, true}})
    {
        moveHeroine(x, y);
        frame();
        EXPECT_EQ(prompt->getAlpha(), shown ? 1.0f : 0.0f) << x << ", " << y;
    }
    pressButtons(3);
    // The switch is set in both places so that the next generator loads running.
    Global::setSwitch(kGenerator, true);
    SaveData::getCurrentSlot().setSwitchOn(kGenerator);
    g->kill();
    frame();
    // Killing the generator kills its prompt on the next frame.
    EXPECT_FALSE(alive(prompt)) << "the prompt goes with it";
    SpookyLabWind* running = generator();
    moveHeroine(10.0f, 2.0f);
    frame();
    // A running generator keeps its prompt hidden even with her standing on it.
    EXPECT_EQ(running->getPrompt()->getAlpha(), 0.0f);
}

TEST_F(SpookyLabWindTest, ItsFieldTakesNoGroundContactSoItLastsOnAnyTile)
{
    // The field is made once, as it starts: a tile under it that counted as ground would
    // end it for good.
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 8; ++y)
            map->setTile(x, y, kTile_Quicksand);
    pressButtons(3);
    SaveData::getCurrentSlot().setSwitchOn(kGenerator);
    generator();
    ASSERT_EQ(fields(), 1u);
    // Sixty frames over quicksand must leave the one field alive.
    frame(60);
    EXPECT_EQ(fields(), 1u);
}
