// The desert rope's scene: idle until a scene holds the countdown, the first talk, the
// slide with its two sounds, the gate and the saved flag, the pause and the second
// talk; built pulled down once the flag is saved; its figures are reached only while
// the room still holds them.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/effects/EnemySummon.h"
#include "game/props/DesertRope.h"
#include "game/world/CameraShake.h"
#include "tests/game/platforms/PlatformFixture.h"
#include "tests/game/player/TalkingHeroineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace desert_rope_test
{

// Each test gets a fresh transition, a conversation sheet holding the rope's two talks, a rope
// animation with four boxes and the three figures' hanging clips, all switches off and a frame
// countdown of 0.
class DesertRopeTest : public heroine_test::TalkingHeroineTest
{
protected:
    static constexpr float kRopeX = 20.0f;
    static constexpr float kRopeY = 10.0f;

    void SetUp() override
    {
        heroine_test::TalkingHeroineTest::SetUp();
        Transition::create();
        std::vector<npc_test::Row> rows = npc_test::sampleRows();
        rows.push_back({std::string(DesertRope::kFirstTalk) + "0", "Pull!"});
        rows.push_back({std::string(DesertRope::kSecondTalk) + "0", "It moved!"});
        resourceDir.write("Conversations.text", npc_test::conversationSheet(rows));
        // The world's old manager pointer is cleared before the new manager is built. The fixture
        // owns the new manager through the unique_ptr, and the world only points at it.
        world->conversationManager = nullptr;
        manager = std::make_unique<ConversationManager>("Conversations.text", app->getProcesses(),
                                                        app->getVisibleObjects(), app->getUiVisibleObjects(),
                                                        world.get());
        world->conversationManager = manager.get();
        const auto write = [this](const std::string& name, const std::vector<uint8_t>& bytes) {
            resourceDir.write(name, bytes);
        };
        // Four boxes down the rope, a tile and a half apart.
        datakit::CollisionFrame rope{};
        // Boxes i = 0 to 3 span 80 - 24i to 96 - 24i pixels, so their centres at 88, 64, 40 and 16
        // pixels are 5.5, 4, 2.5 and 1 tiles above the rope.
        for (int16_t i = 0; i < 4; ++i)
            rope[size_t(i)] = platform_test::box(-8, 8, int16_t(96 - 24 * i), int16_t(80 - 24 * i));
        platform_test::writeFramedAnim(write, DesertRope::kAnimFile, {"Idle"}, rope);
        for (const char* figure : {"PlinxwickPrincess.anim", "KorvyPrincess.anim", "OndrelPrincess.anim"})
            platform_test::writeFramedAnim(write, figure, {DesertRope::kHangClip}, datakit::CollisionFrame{});
        Global::clearSwitches();
        // A countdown of 0 means no scene is running when a test starts.
        Global::setFrameCountdown(0);
    }

    DesertRope* place()
    {
        AutoStart& r = AutoStart::create(*world, DesertRope::kEntityType, kRopeX, kRopeY, World::kMainPlane, false);
        // Each test builds its rope straight on the main plane with a fresh record at the rope's
        // position.
        return new DesertRope(world->getMainPlane(), kRopeX, kRopeY, &r);
    }

    // One frame of the application (the talk) and of the room's objects; the slide's
    // voice plays on until a test ends it.
    void roomFrame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            // Each pass advances the frame count and the transition by a sixtieth of a second,
            // then runs the application's processes, where the talk lives, before the room's.
            // Killed objects are deleted within the same frame, so figure() can see a removal at
            // once.
            Global::incrementFrameCount();
            Transition::step(1.0f / 60.0f);
            app->getProcesses()->run();
            world->getProcess()->run();
            world->deleteKilledObjects();
            input.frame();
            Snd::update();
        }
    }
    int sounds(const char* name) const { return played(name); }
    // Marks every voice as stopped, the way a finished sound looks, so tests can end the slide's
    // sound on a chosen frame.
    void endVoices()
    {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
    }
    // Shown means that all four figures still exist and are fully opaque.
    static bool shown(const DesertRope& rope)
    {
        for (size_t i = 0; i < 4; ++i)
            if (!rope.figure(i) || rope.figure(i)->getAlpha() != 1.0f)
                return false;
        return true;
    }
};

TEST_F(DesertRopeTest, TheFiguresHangAtTheBoxCentresHiddenUntilASceneHoldsTheCountdown)
{
    DesertRope* rope = place();
    const float centres[4] = {kRopeY + 5.5f, kRopeY + 4.0f, kRopeY + 2.5f, kRopeY + 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EnemySummon* f = rope->figure(i);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->getPosition().x, kRopeX);
        // Each figure hangs at the centre of the box named for it in kFigures.
        EXPECT_FLOAT_EQ(f->getPosition().y, centres[DesertRope::kFigures[i].box]) << i;
        EXPECT_STREQ(f->getClip(), DesertRope::kHangClip);
        EXPECT_FALSE(f->despawnOffscreen);
        EXPECT_FLOAT_EQ(f->getFacing(), -1.0f);
        EXPECT_FLOAT_EQ(f->getAlpha(), 0.0f);
    }
    EXPECT_EQ(rope->despawns, 0);

    roomFrame(30);
    EXPECT_FALSE(rope->areFiguresShown()) << "no scene: nothing happens";
    EXPECT_TRUE(manager->isIdle());
    EXPECT_FLOAT_EQ(rope->getPosition().y, kRopeY);
    EXPECT_FLOAT_EQ(h->getFacing(), 1.0f) << "she is turned only while the screen is faded out";

    // Fading the screen out turns her within 3 frames, but without a countdown the figures still
    // stay hidden.
    Transition::set(0.0f, 0.0f);
    roomFrame(3);
    EXPECT_FLOAT_EQ(h->getFacing(), -1.0f);
    EXPECT_FALSE(rope->areFiguresShown());
}

TEST_F(DesertRopeTest, TheSceneRunsThroughBothTalksHoldingTheCountdownUntilTheSecondEnds)
{
    DesertRope* rope = place();
    Global::setFrameCountdown(200);
    // Setting the countdown to 200 starts the scene on the next frame. The figures appear, the
    // first talk opens, and the countdown is replaced by kHeldCountdown.
    roomFrame();
    EXPECT_TRUE(shown(*rope));
    EXPECT_STREQ(manager->getConversationKey(), DesertRope::kFirstTalk);
    EXPECT_EQ(Global::getFrameCountdown(), DesertRope::kHeldCountdown);
    talkToTheEnd();
    roomFrame();
    EXPECT_TRUE(rope->isFirstTalkDone());
    EXPECT_TRUE(manager->isIdle()) << "the finished talk is cleared";

    // The slide: 3 tiles at 1/64 tile a frame; the voice of the slide plays on.
    int frames = 0;
    while (!rope->isPulled() && frames < 400)
    {
        EXPECT_EQ(Global::getFrameCountdown(), DesertRope::kHeldCountdown);
        roomFrame();
        ++frames;
    }
    // 3 tiles at 1/64 tile a frame take 192 frames.
    EXPECT_NEAR(frames, 192, 2);
    EXPECT_NEAR(rope->getPosition().y, kRopeY - 3.0f, 0.02f);
    EXPECT_NEAR(rope->figure(0)->getPosition().y, kRopeY + 4.0f - 3.0f, 0.02f) << "the figures slide with it";
    EXPECT_EQ(sounds(DesertRope::kSlideSound), 1);
    EXPECT_EQ(sounds(DesertRope::kStrikeSound), 0) << "the slide's voice never stopped";
    // When the slide ends, the gate sound plays once, the gate switch turns on and the pulled flag
    // is saved.
    EXPECT_EQ(sounds(DesertRope::kGateSound), 1);
    EXPECT_TRUE(Global::isSwitchOn(DesertRope::kGateSwitch));
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(DesertRope::kPulledFlag));

    // After kPause frames the second talk has opened and the countdown is still held.
    roomFrame(DesertRope::kPause);
    EXPECT_EQ(Global::getFrameCountdown(), DesertRope::kHeldCountdown);
    EXPECT_STREQ(manager->getConversationKey(), DesertRope::kSecondTalk);
    EXPECT_NEAR(rope->getPosition().y, kRopeY - 3.0f, 0.02f) << "it stays down";
    roomFrame(20);
    EXPECT_EQ(Global::getFrameCountdown(), DesertRope::kHeldCountdown) << "held while the talk runs";
    talkToTheEnd();
    roomFrame();
    // Only the end of the second talk releases the countdown to 0.
    EXPECT_EQ(Global::getFrameCountdown(), 0) << "the scene ends with the second talk";
}

TEST_F(DesertRopeTest, TheStrikeFollowsTheSlideSoundOnlyWhileTheSlideRuns)
{
    DesertRope* rope = place();
    Global::setFrameCountdown(200);
    roomFrame();
    talkToTheEnd();
    roomFrame(10);
    ASSERT_EQ(sounds(DesertRope::kSlideSound), 1);
    EXPECT_EQ(sounds(DesertRope::kStrikeSound), 0);
    // Stopping the slide's voice by hand lets the strike play on the next frame.
    endVoices();
    roomFrame();
    EXPECT_EQ(sounds(DesertRope::kStrikeSound), 1) << "once the slide's sound stopped";
    endVoices();
    roomFrame(5);
    // Stopping voices again does not replay it.
    EXPECT_EQ(sounds(DesertRope::kStrikeSound), 1) << "once only";
    EXPECT_EQ(sounds(DesertRope::kSlideSound), 1);
    ASSERT_FALSE(rope->isPulled());
}

TEST_F(DesertRopeTest, ItShakesTheCameraEveryFifthFrameOfTheSlide)
{
    place();
    Global::setFrameCountdown(200);
    roomFrame();
    talkToTheEnd();
    int shakes = 0;
    // The shake is zeroed before every frame, so each count is that frame's shake: 4 in 20 frames
    // of the slide.
    for (int i = 0; i < 20; ++i)
    {
        world->getCameraShake()->dx = 0.0f;
        roomFrame();
        shakes += world->getCameraShake()->dx > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(shakes, 4);
}

TEST_F(DesertRopeTest, WithTheFlagSavedItIsBuiltPulledDownAndTheGateOpen)
{
    // The flag is saved before building, so the rope is made already lowered by 3 tiles with the
    // gate switch on.
    SaveData::getCurrentSlot().setStoryFlag(DesertRope::kPulledFlag, true);
    DesertRope* rope = place();
    EXPECT_TRUE(Global::isSwitchOn(DesertRope::kGateSwitch));
    EXPECT_FLOAT_EQ(rope->getPosition().y, kRopeY - 3.0f);
    // The lowest figure hangs at its box centre of 1 tile on the lowered rope.
    EXPECT_FLOAT_EQ(rope->figure(3)->getPosition().y, kRopeY - 3.0f + 1.0f) << "the figures hang on the lowered rope";

    // A scene holding the countdown again plays it through; the slide ends at once.
    Global::setFrameCountdown(200);
    roomFrame();
    talkToTheEnd();
    roomFrame();
    EXPECT_TRUE(rope->isPulled());
    // With the flag saved, the scene still plays its talk, but the slide finishes at once with no
    // slide sound and no further move.
    EXPECT_EQ(sounds(DesertRope::kSlideSound), 0);
    EXPECT_FLOAT_EQ(rope->getPosition().y, kRopeY - 3.0f);
}

TEST_F(DesertRopeTest, FiguresTheRoomRemovedAreLeftAloneAndTheRopeLetsTheSceneGoWhenItGoes)
{
    DesertRope* rope = place();
    EnemySummon* gone = rope->figure(1);
    gone->kill();
    // After the deletion that follows the kill, the rope reports the figure as gone instead of
    // pointing at it.
    roomFrame();
    EXPECT_EQ(rope->figure(1), nullptr);
    Global::setFrameCountdown(200);
    roomFrame();
    talkToTheEnd();
    roomFrame(10);
    // The figures still alive appear and slide as usual.
    EXPECT_NE(rope->figure(0), nullptr);
    EXPECT_FLOAT_EQ(rope->figure(0)->getAlpha(), 1.0f);
    EXPECT_LT(rope->figure(0)->getPosition().y, kRopeY + 4.0f) << "the living figures slide";

    EnemySummon* kept = rope->figure(0);
    rope->remove();
    roomFrame();
    // Removing the rope mid-scene releases the countdown to 0.
    EXPECT_EQ(Global::getFrameCountdown(), 0);
    EXPECT_EQ(world->isObjectAlive(kept), kept) << "the figures stay in the room";
}

} // namespace desert_rope_test
