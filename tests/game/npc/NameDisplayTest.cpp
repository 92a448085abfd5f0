// The area-name card: shown once per save file and area under the area's conditions,
// faded in, held and faded out by the NPC, cut short by a cutscene, and taken out of
// the World's slot only while the slot shows it.
#include "game/npc/NameDisplayNpc.h"
#include "game/world/TitleCard.h"
#include "tests/game/npc/NpcFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A card that keeps its key and the alphas it was given.
struct RecordedAreaCard : TitleCard
{
    explicit RecordedAreaCard(const char* k) : key(k) {}
    void draw(const Zentrel::Render::Camera2&) override {}
    void setAlphas(float name, float description) override
    {
        nameAlpha = name;
        descAlpha = description;
    }
    std::string key;
    float nameAlpha = -1.0f;
    float descAlpha = -1.0f;
};

class NameDisplayTest : public npc_test::NpcTest
{
  protected:
    NameDisplayTest()
    {
        TitleCard::setMaker([](const char* key) -> std::unique_ptr<TitleCard>
                            { return std::make_unique<RecordedAreaCard>(key); });
    }
    ~NameDisplayTest() override { TitleCard::setMaker(nullptr); }

    NameDisplayNpc& placeDisplay()
    {
        datakit::NpcScriptExtra extra;
        writeScript(250, {routine({step(kNoEffectStep)})}, extra);
        AutoStart& r = AutoStart::create(*world, kEntityType_NameDisplayNpc, 8.0f, 4.0f, World::kMainPlane, false);
        r.p0 = 250;
        return *new NameDisplayNpc(main, {8.0f, 4.0f}, &r);
    }
    static RecordedAreaCard* cardOf(const NameDisplayNpc& npc)
    {
        return static_cast<RecordedAreaCard*>(npc.getCard());
    }
    // Frames until the card's state is the one given, at most 200.
    int framesUntilState(NameDisplayNpc& npc, int32_t state)
    {
        return framesUntil(200, [&] { return npc.getState() == state; });
    }
};

} // namespace

TEST_F(NameDisplayTest, Construction)
{
    NameDisplayNpc& npc = placeDisplay();
    EXPECT_EQ(npc.getEntityType(), kEntityType_NameDisplayNpc);
    EXPECT_STREQ(npc.name, "kEntityType_NameDisplayNpc");
    EXPECT_EQ(npc.getState(), NameDisplayNpc::kCardIdle);
    EXPECT_EQ(npc.getCard(), nullptr);
}

// The areas' conditions: each row's own flag shows the card once; 195 needs flag 18,
// 200 flag 130, 202 flag 51 without 52; 195 and 199 show the same key.
TEST_F(NameDisplayTest, AreaConditions)
{
    struct Case
    {
        uint8_t id;
        std::vector<int> flags;
        const char* key; // null: no card
        int flagSet;
    };
    const Case cases[] = {
        {199, {}, "WharrowTown", 47},     {199, {47}, nullptr, 0},        {195, {}, nullptr, 0},
        {195, {18}, "WharrowTown", 143},  {195, {18, 143}, nullptr, 0},   {180, {}, "Dungeon1", 46},
        {200, {}, nullptr, 0},            {200, {130}, "AmmoTown", 116},  {202, {51}, "PlinxRun", 110},
        {202, {51, 52}, nullptr, 0},      {179, {}, nullptr, 0},          {203, {}, nullptr, 0},
        {198, {}, "Palace_Sewer", 134},
    };
    for (const Case& c : cases)
    {
        SaveData::getCurrentSlot() = SaveSlot();
        for (const int flag : c.flags)
            SaveData::getCurrentSlot().setStoryFlag(flag, true);
        NameDisplayNpc& npc = placeDisplay();
        npc.showAreaName(c.id);
        if (c.key)
        {
            ASSERT_NE(cardOf(npc), nullptr) << int(c.id);
            EXPECT_EQ(cardOf(npc)->key, c.key) << int(c.id);
            EXPECT_EQ(world->titleCard, npc.getCard());
            EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(c.flagSet)) << int(c.id);
            EXPECT_EQ(npc.getState(), NameDisplayNpc::kCardFadeIn);
        }
        else
            EXPECT_EQ(npc.getCard(), nullptr) << int(c.id);
        npc.remove();
        frame();
        EXPECT_EQ(world->titleCard, nullptr) << "the card goes with its NPC";
    }
}

// The card fades in by 0.025 a frame, holds 60 frames, fades out by 1/60 a frame and
// leaves the slot; the description line stays hidden.
TEST_F(NameDisplayTest, FadeInHoldAndOut)
{
    NameDisplayNpc& npc = placeDisplay();
    npc.showAreaName(199);
    RecordedAreaCard* card = cardOf(npc);
    const int fadeIn = framesUntilState(npc, NameDisplayNpc::kCardHold);
    EXPECT_NEAR(fadeIn, 41, 1);
    EXPECT_FLOAT_EQ(card->nameAlpha, 1.0f);
    EXPECT_EQ(card->descAlpha, 0.0f);
    EXPECT_EQ(framesUntilState(npc, NameDisplayNpc::kCardFadeOut), 61);
    const int fadeOut = framesUntilState(npc, NameDisplayNpc::kCardIdle);
    EXPECT_NEAR(fadeOut, 61, 1);
    EXPECT_EQ(world->titleCard, nullptr);
    EXPECT_EQ(npc.getCard(), nullptr);
    npc.showAreaName(199);
    EXPECT_EQ(npc.getCard(), nullptr) << "announced once per save file";
}

// A cutscene during the hold fades the card out in about 20 frames.
TEST_F(NameDisplayTest, ACutsceneCutsTheCardShort)
{
    NameDisplayNpc& npc = placeDisplay();
    npc.showAreaName(199);
    framesUntilState(npc, NameDisplayNpc::kCardHold);
    frame(10);
    world->setCutsceneActive(true);
    frame();
    EXPECT_EQ(npc.getState(), NameDisplayNpc::kCardFadeOut);
    EXPECT_NEAR(framesUntilState(npc, NameDisplayNpc::kCardIdle), 20, 1);
    EXPECT_EQ(world->titleCard, nullptr);
}

// A cutscene after the card has ended leaves a boss's card in the World's slot.
TEST_F(NameDisplayTest, ABossCardIsLeftAlone)
{
    NameDisplayNpc& npc = placeDisplay();
    npc.showAreaName(199);
    framesUntilState(npc, NameDisplayNpc::kCardHold);
    framesUntilState(npc, NameDisplayNpc::kCardIdle);
    RecordedAreaCard boss("Boss");
    world->titleCard = &boss;
    world->setCutsceneActive(true);
    frame(5);
    EXPECT_EQ(world->titleCard, &boss);
    npc.remove();
    frame();
    EXPECT_EQ(world->titleCard, &boss);
    world->titleCard = nullptr;
}
