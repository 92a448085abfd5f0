// The script props: each kind's start, the heads answering the countdown and blinking
// after the story wakes them, the fog, the rune slab's fade, the falling boiler and the
// one hammering voice they share.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/entity/EntityServices.h"
#include "game/props/PropRegistry.h"
#include "game/props/ScriptProp.h"
#include "game/world/GameCamera.h"
#include "tests/game/platforms/HeroineRoomFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace script_prop_test
{

using namespace platform_test;

// The fog puffs asked for.
struct FogRecorder : EntityServices
{
    // One fog puff as asked for: where it starts, its upward speed, its texture and its depth.
    struct Puff
    {
        float x, y, vy;
        std::string texture;
        float depth;
    };
    Drawable* makeGenericParticles(Plane*, float x, float y, float, float, float, float vy, uint8_t, const char* texture,
                                   int32_t, float, float depth) override
    {
        // Only records the request and returns no drawable, so no particle enters the world.
        puffs.push_back({x, y, vy, texture, depth});
        return nullptr;
    }
    std::vector<Puff> puffs;
};

class ScriptPropTest : public HeroineRoomTest
{
protected:
    ScriptPropTest()
    {
        // One anim holds every script prop clip, in the order of the prop's animation indices.
        writeAnim(ScriptProp::kAnimFile,
                  {"LummoxHead", "StoneSlab", "StoneSlabRunes", "LummoxHead_Open", "Boiler", "BoilerWires",
                   "BoilerBroken", "cannonMortar", "Hammer1", "Hammer2", "Hammer3", "Wrench"},
                  {}, {}, 6);
        // The save slot, the frame countdown and the static hammer voices are shared state. Each
        // is reset so no test sees another's flags or kept voice.
        SaveData::getCurrentSlot().erase(true);
        Global::setFrameCountdown(0);
        ScriptProp::keptHammerVoice = 0;
        ScriptProp::newHammerVoice = 0;
    }

    ScriptProp* place(uint8_t kind, float x = 15.0f, float y = 6.0f, uint8_t p1 = 0)
    {
        // kind is the record's first parameter; p1 is the second, and for hammers it moves them to
        // the hammer plane.
        return new ScriptProp(main, x, y, &record(ScriptProp::kEntityType, x, y, kind, p1));
    }
    static void flag(int id, bool on = true) { SaveData::getCurrentSlot().setStoryFlag(id, on); }
    // Reads the requested state, so a picture chosen at construction can be checked before any
    // frame runs.
    static int32_t shown(ScriptProp* p) { return p->getAnimSequencer().getRequestedState(); }

    FogRecorder fog;
    // Installs the recorder for the fixture's lifetime. It is declared after fog, so it is
    // destroyed before the recorder it points to.
    ScopedEntityServices services{fog};
};

TEST_F(ScriptPropTest, EachKindStartsWithItsPictureAndDepth)
{
    struct Case
    {
        uint8_t kind;
        int32_t anim;
        float depth;
    };
    // Kinds 10 and up stand alone: 10 is the wrench at 3998, while 11 and 200 fall back to the
    // shut head at 5849.
    const std::vector<Case> cases = {
        {0, ScriptProp::kAnimHeadShut, 5941.0f}, {1, ScriptProp::kAnimSlab, 503.0f},
        {2, ScriptProp::kAnimHeadShut, 5941.0f}, {3, ScriptProp::kAnimRuneSlab, 504.0f},
        {4, ScriptProp::kAnimBoiler, 5848.0f},   {5, ScriptProp::kAnimHeadShut, 5849.0f},
        {6, ScriptProp::kAnimBoilerBroken, 5849.0f}, {10, ScriptProp::kAnimWrench, 3998.0f},
        {11, ScriptProp::kAnimHeadShut, 5849.0f}, {200, ScriptProp::kAnimHeadShut, 5849.0f},
    };
    for (const Case& c : cases)
    {
        ScriptProp* p = place(c.kind);
        EXPECT_EQ(p->getEntityType(), kEntityType_ScriptProp);
        EXPECT_EQ(shown(p), c.anim) << int(c.kind);
        EXPECT_FLOAT_EQ(p->getDepth(), c.depth) << int(c.kind);
        p->remove();
    }
    frame();
    ScriptProp* head = place(ScriptProp::kKindHeadShut);
    // A newly placed head starts its counter between 5 and 14.
    EXPECT_GE(head->getCounter(), 5);
    EXPECT_LE(head->getCounter(), 14);
    // The rune slab is checked at placement: hidden until kFlagRunes is set, fully shown once it
    // is.
    EXPECT_FLOAT_EQ(place(ScriptProp::kKindRuneSlab)->getAlpha(), 0.0f) << "runes hidden before their flag";
    flag(ScriptProp::kFlagRunes);
    EXPECT_FLOAT_EQ(place(ScriptProp::kKindRuneSlab)->getAlpha(), 1.0f);
    flag(ScriptProp::kFlagAwake);
    // With the story awake, a head placed as shut turns into an open head at once.
    ScriptProp* awake = place(ScriptProp::kKindHeadShut);
    EXPECT_EQ(awake->getKind(), ScriptProp::kKindHeadOpen) << "the story's awake heads start open";
    EXPECT_EQ(shown(awake), ScriptProp::kAnimHeadOpen);
}

TEST_F(ScriptPropTest, HammersShowOnlyBetweenTheirFlagsAndMoveBackOnRequest)
{
    // The hammer plane must exist before a hammer with p1 1 is placed, since that hammer is moved
    // onto it.
    world->setPlaneAt(ScriptProp::kHammerPlane, std::make_unique<Plane>(world.get(), ScriptProp::kHammerPlane));
    ScriptProp* early = place(ScriptProp::kKindHammer1, 15.0f, 6.0f, 1);
    // Before the start flag a hammer is invisible.
    EXPECT_FLOAT_EQ(early->getAlpha(), 0.0f);
    EXPECT_EQ(early->getPlane(), world->getPlane(ScriptProp::kHammerPlane));
    flag(ScriptProp::kFlagHammersStart);
    ScriptProp* working = place(ScriptProp::kKindHammer2);
    EXPECT_FLOAT_EQ(working->getAlpha(), 1.0f);
    EXPECT_EQ(shown(working), ScriptProp::kAnimHammer2);
    EXPECT_EQ(working->getPlane(), main) << "p1 0 keeps its layer";
    // Once the end flag is set, a newly placed hammer is hidden again.
    flag(ScriptProp::kFlagHammersEnd);
    EXPECT_FLOAT_EQ(place(ScriptProp::kKindHammer3)->getAlpha(), 0.0f);
}

TEST_F(ScriptPropTest, HeadsAnswerTheCountdownBeforeTheStoryWakesThemButCountOnlyAfter)
{
    ScriptProp* head = place(ScriptProp::kKindHeadShut);
    const uint8_t start = head->getCounter();
    frame(20);
    // Asleep, twenty frames leave the counter untouched.
    EXPECT_EQ(head->getCounter(), start) << "asleep: the timer stands";
    EXPECT_EQ(head->getKind(), ScriptProp::kKindHeadShut);

    // Countdown 128 opens the head with one perk-up sound, 100 does nothing, and 70 shuts it
    // without a sound.
    Global::setFrameCountdown(128);
    frame();
    EXPECT_EQ(head->getKind(), ScriptProp::kKindHeadOpen);
    EXPECT_EQ(shown(head), ScriptProp::kAnimHeadOpen);
    EXPECT_EQ(soundCount(ScriptProp::kPerkUpSound), 1);
    Global::setFrameCountdown(100);
    frame();
    EXPECT_EQ(head->getKind(), ScriptProp::kKindHeadOpen) << "only the listed values act";
    Global::setFrameCountdown(70);
    frame();
    EXPECT_EQ(head->getKind(), ScriptProp::kKindHeadShut);
    EXPECT_EQ(shown(head), ScriptProp::kAnimHeadShut);
    EXPECT_EQ(soundCount(ScriptProp::kPerkUpSound), 1) << "shutting is silent";

    // With the countdown cleared and the story awake, the head opens on the frame its counter
    // passes zero, start + 1 frames in. It then draws a new counter from 30 to 149.
    Global::setFrameCountdown(0);
    flag(ScriptProp::kFlagAwake);
    int frames = 0;
    while (head->getKind() == ScriptProp::kKindHeadShut && frames < 20)
    {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, start + 1) << "awake, it counts its timer down and opens at 0";
    EXPECT_GE(head->getCounter(), 30);
    EXPECT_LT(head->getCounter(), 150);
    EXPECT_EQ(soundCount(ScriptProp::kPerkUpSound), 1) << "blinking is silent";
}

TEST_F(ScriptPropTest, TheFogSlabPuffsEveryEighthFrameWhileTheStoryIsAwake)
{
    // Sixteen frames while asleep give no puffs.
    place(ScriptProp::kKindFogSlab);
    frame(16);
    EXPECT_TRUE(fog.puffs.empty());
    flag(ScriptProp::kFlagAwake);
    frame(16);
    // Sixteen awake frames give 14 puffs: two bursts of seven, one every eighth frame. The seven
    // of a burst sit a tile apart from x 11.5 to 17.5 around the slab at 15.
    ASSERT_EQ(fog.puffs.size(), 14u);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_FLOAT_EQ(fog.puffs[i].x, 11.5f + float(i));
        EXPECT_FLOAT_EQ(fog.puffs[i].y, 27.0f);
    }
    EXPECT_EQ(fog.puffs[0].texture, ScriptProp::kFogTexture);
    // Every puff rises at 1.5625 and draws at depth 501.
    EXPECT_FLOAT_EQ(fog.puffs[0].vy, 1.5625f);
    EXPECT_FLOAT_EQ(fog.puffs[0].depth, 501.0f);
}

TEST_F(ScriptPropTest, TheRuneSlabStaysHiddenWhileNoCountdownRunsThenFadesInOverTenTicks)
{
    // Asleep with no countdown, the rune slab stays at alpha 0.
    ScriptProp* slab = place(ScriptProp::kKindRuneSlab);
    frame(10);
    EXPECT_FLOAT_EQ(slab->getAlpha(), 0.0f);
    // The first frame with a countdown running plays the runes sound once and sets alpha to 0.01.
    // Alpha then rises until it reaches 1 on the tenth frame after that, and later frames neither
    // change it nor play the sound again.
    Global::setFrameCountdown(30);
    frame();
    EXPECT_FLOAT_EQ(slab->getAlpha(), 0.01f);
    EXPECT_EQ(soundCount(ScriptProp::kRunesSound), 1);
    frame(9);
    EXPECT_LT(slab->getAlpha(), 1.0f);
    frame();
    EXPECT_FLOAT_EQ(slab->getAlpha(), 1.0f);
    frame(5);
    EXPECT_FLOAT_EQ(slab->getAlpha(), 1.0f);
    EXPECT_EQ(soundCount(ScriptProp::kRunesSound), 1);
}

TEST_F(ScriptPropTest, TheBrokenBoilerWaitsThenFallsAndGoesOnceOffScreen)
{
    // The view: 25 x 14 tiles from the origin.
    GameCamera camera(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
    world->setCamera(&camera);
    // The broken boiler holds its place for 44 frames and starts falling on the 45th at -0.125 a
    // frame.
    ScriptProp* boiler = place(ScriptProp::kKindFallingBoiler, 12.0f, 10.0f);
    const zentrel_test::ObjectKey boilerKey(*boiler);
    frame(44);
    EXPECT_FLOAT_EQ(boiler->getPosition().y, 10.0f);
    frame();
    EXPECT_FLOAT_EQ(boiler->getVelocity().y, -0.125f);
    int frames = 0;
    // While it lives it must be on screen before each frame, so it is removed only after leaving
    // the view; at most 400 frames are allowed.
    while (boilerKey.aliveIn(*world) && frames < 400)
    {
        ASSERT_TRUE(boiler->isOnScreen()) << "removed only once off screen";
        frame();
        ++frames;
    }
    EXPECT_FALSE(boilerKey.aliveIn(*world));
    EXPECT_GT(frames, 40);
    // The camera is a local object, so the world's pointer to it is cleared before the test ends.
    world->setCamera(nullptr);
}

TEST_F(ScriptPropTest, HammersStrikingTogetherLeaveOnlyTheLoudestVoice)
{
    flag(ScriptProp::kFlagHammersStart);
    // Heard from (15, 6): the near hammer is the loud one.
    ScriptProp* near = place(ScriptProp::kKindHammer1, 15.0f, 6.0f);
    ScriptProp* far = place(ScriptProp::kKindHammer1, 30.0f, 6.0f);
    // Counts voices still playing the hammer wave, to show that only one hammering voice survives.
    const auto voices = [this] {
        int playing = 0;
        for (const auto& [handle, voice] : audio.voices)
            playing += voice.playing && voice.wave == std::string(ScriptProp::kHammerSound) + ".wave" ? 1 : 0;
        return playing;
    };
    // The near strike becomes the kept voice. The far strike is quieter, so its new voice is
    // stopped and the kept one stays.
    near->onAnimEvent(ScriptProp::kHammerEvent, 0);
    const Snd::VoiceHandle loud = ScriptProp::keptHammerVoice;
    far->onAnimEvent(ScriptProp::kHammerEvent, 0);
    EXPECT_EQ(voices(), 1);
    EXPECT_EQ(ScriptProp::keptHammerVoice, loud) << "the quieter new voice was stopped";
    // A second near strike is as loud as the kept voice, so it replaces it; there is still a
    // single voice.
    near->onAnimEvent(ScriptProp::kHammerEvent, 0);
    EXPECT_EQ(voices(), 1);
    EXPECT_NE(ScriptProp::keptHammerVoice, loud) << "a voice as loud replaces the kept one";
    near->onAnimEvent(7, 0);
    // Three plays were requested in all, counting the one that was stopped, and event 7 adds none.
    EXPECT_EQ(soundCount(ScriptProp::kHammerSound), 3) << "other events strike nothing";

    // The clip strikes by itself.
    settle();
    frame(30);
    EXPECT_GT(soundCount(ScriptProp::kHammerSound), 3);
    EXPECT_EQ(voices(), 1);
}

} // namespace script_prop_test
