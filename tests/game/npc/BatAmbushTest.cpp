// The bat ambush of the generic NPC, in a room with a conversation manager: the bat
// drops in, lands and a talk starts; once the talk is over the screen blinks out and
// back, and the fight is held; when the last bat is gone the heroine walks to marker 3,
// and the scene ends once she stands there and the wait has run down.
#include "game/app/Global.h"
#include "game/enemies/CursedBat.h"
#include "game/npc/GenericNpc.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "tests/game/npc/NpcKindsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using npc_test::NpcKindsTest;

constexpr uint16_t kAmbushNpc = 90;
constexpr int kAmbushOver = 158;
constexpr float kMarker3X = 16.0f;

class BatAmbushTest : public NpcKindsTest
{
  protected:
    void SetUp() override
    {
        NpcKindsTest::SetUp();
        // Her gravity and grip: she stands on the floor and walks on it.
        static constexpr char kTunables[] =
            "Tavessa_Gravity = -0.4\nTavessa_MaxFallVelocity = 12.0\nTavessa_Friction = 0.5\n";
        Global::loadConfigText(kTunables, sizeof kTunables - 1);
        h->readTunables();
        // Solid up to y 8, where the bat lands.
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(60, 30);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 60; ++x)
                holder.tilemap->setTile(x, y, kTile_Block);
        world->getMainPlane()->setTilemap(holder);
        // The bat: every frame one tile square standing on its position.
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> boxes;
        datakit::CollisionFrame tile{};
        tile[0] = tile[1] = tile[2] = {-8, 8, 16, 0};
        uint32_t first = 0;
        for (const auto& [name, frames] : {std::pair{"Idle", 4u}, {"Die", 8u}, {"Walk", 4u}, {"Turn", 4u},
                                           {"Fly", 9u}, {"Bite", 8u}, {"Land", 3u}})
        {
            clips.push_back({name, first, first + frames});
            boxes.push_back({name, std::vector<datakit::CollisionFrame>(frames, tile), 0});
            first += frames;
        }
        resourceDir.write("CursedBat.anim", entity_test::anim(first, clips));
        resourceDir.write("CursedBat.kxab", datakit::writeAnimCollision(boxes));
        world->levelMarkers[3] = {kMarker3X, 8.0f};
        h->setPosition({20.0f, 8.0f});
    }
    void TearDown() override
    {
        Global::loadConfigText("\n", 1);
        NpcKindsTest::TearDown();
    }

    // The NPC whose script runs action 5 and then sets a story flag, its talk begun.
    GenericNpc& ambushNpc()
    {
        datakit::NpcScriptStep ambush;
        ambush.id = 3;
        ambush.param = 5;
        datakit::NpcScriptStep over;
        over.id = 0;
        over.param = kAmbushOver;
        writeKindScript(kAmbushNpc, {ambush, over});
        auto* npc = new GenericNpc(world->getMainPlane(), {24.0f, 8.0f},
                                   &kindRecord(kEntityType_GenericNpc, 24.0f, kAmbushNpc), 0);
        npc->setGravity(0.0f);
        npc->beginTalk();
        return *npc;
    }
    static bool ambushOver() { return SaveData::getCurrentSlot().getStoryFlag(kAmbushOver); }

    template <typename Done>
    int framesUntil(int limit, Done done)
    {
        for (int i = 1; i <= limit; ++i)
        {
            frame();
            if (done()) return i;
        }
        return limit + 1;
    }
};

} // namespace

TEST_F(BatAmbushTest, BatTalkFadeHoldThenTheWalkToMarker3)
{
    GenericNpc& npc = ambushNpc();
    show("saveYes");
    Global::setFrameCountdown(0);
    const uint8_t cutscenes = world->cutsceneCount;
    frame();

    // The action: the bat at (28.5, 8.8), the countdown, one cutscene less, no talk.
    ASSERT_TRUE(npc.running5);
    auto* bat = dynamic_cast<CursedBat*>(npc.linked[0]);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->getPlane(), world->getMainPlane());
    EXPECT_FLOAT_EQ(bat->getPosition().x, 28.5f);
    EXPECT_NEAR(bat->getPosition().y, 8.8f, 0.1f);
    EXPECT_EQ(Global::getFrameCountdown(), 10);
    EXPECT_EQ(world->cutsceneCount, cutscenes - 1);
    EXPECT_TRUE(manager->isIdle());

    // It lands: it stops facing left and the talk starts.
    ASSERT_LE(framesUntil(120, [&] { return npc.batLanded; }), 120);
    EXPECT_EQ(bat->getFacing(), -1.0f);
    EXPECT_STREQ(manager->getConversationKey(), "tobbinLabGearwhelpOut");
    EXPECT_FALSE(manager->isFinished());

    // The talk over, the screen fades out in 0.2 s and back in with track 25.
    talkToTheEnd();
    frame();
    EXPECT_EQ(world->scriptedFade, 1);
    EXPECT_TRUE(Transition::isFadingOut());
    const int fadeFrames = framesUntil(60, [&] { return npc.ambushFadeDone; });
    EXPECT_NEAR(fadeFrames, 12, 2);
    EXPECT_TRUE(manager->isIdle());
    EXPECT_EQ(world->scriptedFade, 0);
    EXPECT_EQ(h->getState(), 0);
    EXPECT_TRUE(Transition::isFadingIn());
    EXPECT_EQ(Snd::getRequestedTrack(), 25);

    // Back in view, the fight is held: the countdown at 10, the wait at 60.
    ASSERT_LE(framesUntil(60, [] { return Transition::isFullyVisible(); }), 60);
    frame();
    EXPECT_TRUE(npc.ambushHold);
    Global::setFrameCountdown(3);
    npc.counter = 0;
    frame();
    EXPECT_EQ(Global::getFrameCountdown(), 10);
    EXPECT_EQ(npc.counter, 60);

    // The bat gone: the countdown is released, a cutscene begins, she walks left to
    // marker 3.
    const uint8_t fighting = world->cutsceneCount;
    bat->kill();
    frame(); // it goes at the end of this frame
    frame();
    EXPECT_EQ(npc.linked[0], nullptr);
    EXPECT_EQ(Global::getFrameCountdown(), 0);
    EXPECT_EQ(world->cutsceneCount, fighting + 1);
    EXPECT_TRUE(npc.running18) << "the once-marker";
    float before = h->getPosition().x;
    const int walked = framesUntil(300, [&] {
        const float x = h->getPosition().x;
        EXPECT_LE(x, before);
        before = x;
        return std::fabs(x - kMarker3X) <= 0.2f;
    });
    ASSERT_LE(walked, 300);
    EXPECT_TRUE(npc.running5) << "she walked the whole way";
    EXPECT_FALSE(ambushOver());

    // There: she stands facing left, and the wait runs down before the scene ends.
    const int waited = framesUntil(200, [] { return ambushOver(); });
    EXPECT_NEAR(waited, 61, 2);
    EXPECT_FALSE(npc.running5);
    EXPECT_LE(std::fabs(h->getPosition().x - kMarker3X), 0.2f);
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), 0);
}
