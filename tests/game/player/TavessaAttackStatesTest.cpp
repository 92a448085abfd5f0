/*
 * Tests of the heroine's attack state blocks: the whip in its three forms, the two pistol shots,
 * the down thrust and the lamp. The fixture gives her a gravity of -0.025 and a top fall speed of
 * 0.5, and places a sound listener where she stands. clipFinished swaps her pose for a clip that
 * either lasts 1000 frames or has already played out, because most blocks decide on whether the
 * clip has ended. Each test puts her in a state at a given tick with in(), calls one block and
 * checks three results: the Block value returned, queuedState, which the common transitions act
 * on, and pending(), a state change made directly this frame. Effects the blocks spawn are
 * recorded in services and read back by kind.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/CameraShake.h"
#include "game/world/TileCodes.h"
#include "tests/game/player/AttackFixture.h"
#include "tests/game/world/FramesOnce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

using attack_test::Made;
using Block = Tavessa::BlockEnd;

constexpr float kGravity = -0.025f;
constexpr float kMaxFall = 0.5f;

struct TavessaAttackStatesTest : attack_test::AttackTest
{
    TavessaAttackStatesTest()
    {
        h->setGravity(kGravity);
        h->setMaxFallSpeed(kMaxFall);
        // The listener is registered here and unregistered in the destructor, before the member
        // ear it points to is destroyed.
        Snd::setListener(&ear);
    }
    ~TavessaAttackStatesTest() override { Snd::setListener(nullptr); }

    // Her pose becomes a clip of many frames, or of one already played out.
    void clipFinished(bool finished)
    {
        AnimSequencer& sequencer = h->getAnimSequencer();
        // One frame, updated at most ten times until it ends, gives a played-out clip; 1000 frames
        // keeps it running for any test here.
        clip.frames = finished ? 1 : 1000;
        clip.playOn(sequencer);
        for (int i = 0; finished && i < 10 && !sequencer.isFinished(); ++i)
            sequencer.update();
        ASSERT_EQ(sequencer.isFinished(), finished);
    }
    void onGround(bool on) { h->setPlatformContact(on ? DungeonCollidable::kContactOnTop : 0); }
    // Reports only a change made this frame by setting the state; a queued state does not count,
    // and is checked through queuedState.
    int32_t pending() const { return h->stateChanged ? h->getState() : -1; }

    // Hears her sounds from where she stands.
    struct Ear : SoundListener
    {
        bool getListenerPosition(float& x, float& y) const override
        {
            x = 4.0f;
            y = 2.0f;
            return true;
        }
    } ear;
    entity_test::FramesOnce clip;
};

} // namespace

TEST_F(TavessaAttackStatesTest, AWhipRepeatsAfter19FramesAtLevel0Down10AtLevel3)
{
    // The repeat tick for each whip level: 19, 16, 13 and 10, three fewer per level.
    const uint32_t repeat[] = {19, 16, 13, 10};
    for (const int32_t state : {kTavessaState_Whip, kTavessaState_JumpWhip, kTavessaState_DuckWhip})
        for (uint16_t level = 0; level < 4; ++level)
        {
            SCOPED_TRACE(testing::Message() << "state " << state << " level " << level);
            clipFinished(false);
            // Down held keeps a duck whip ducking; the repeat rule runs first either way.
            hold(Tavessa::kInputDown, 2);
            h->setWhipLevel(level);
            // One tick before the repeat, attack stays off and the impact timer is running; at the
            // repeat tick itself, attack is allowed again.
            in(state, repeat[level] - 1);
            h->actionMask = 0;
            (void)h->runStateBlock();
            EXPECT_EQ(h->actionMask & kTavessaAction_Attack, 0u);
            EXPECT_TRUE(Global::isImpactTimerActive());
            in(state, repeat[level]);
            (void)h->runStateBlock();
            EXPECT_NE(h->actionMask & kTavessaAction_Attack, 0u);
        }

    // Sunk in quicksand her hair swings at level 0.
    h->setWhipLevel(3);
    // Level 3 would repeat at tick 10, but at tick 12 in quicksand attack is still off, so she is
    // on level 0's 19.
    h->quicksandLevel = 4;
    in(kTavessaState_Whip, 12);
    h->actionMask = 0;
    h->updateWhipState();
    EXPECT_EQ(h->actionMask & kTavessaAction_Attack, 0u);
}

TEST_F(TavessaAttackStatesTest, AStandingWhipEndsInIdleWhenItsClipHasPlayed)
{
    in(kTavessaState_Whip);
    clipFinished(false);
    // Unfinished, nothing is queued; played out, Idle is queued; both times the block returns
    // Normal.
    EXPECT_EQ(h->updateWhipState(), Block::Normal);
    EXPECT_EQ(h->queuedState, -1);
    clipFinished(true);
    EXPECT_EQ(h->updateWhipState(), Block::Normal);
    EXPECT_EQ(h->queuedState, kTavessaState_Idle);
}

TEST_F(TavessaAttackStatesTest, AJumpWhipThatLandsGoesOnAsAStandingWhipWithItsTiming)
{
    // The boost minimum is 4, so at tick 3 the boost is still open and at tick 7 it is over.
    h->tunables.AnalogJumpMinTicks = 4;
    clipFinished(false);
    in(kTavessaState_JumpWhip, 3);
    h->actionMask = 0;
    onGround(false);
    EXPECT_EQ(h->updateJumpWhipState(), Block::Normal);
    EXPECT_EQ(h->actionMask & kTavessaAction_JumpBoostOver, 0u);
    in(kTavessaState_JumpWhip, 7);
    EXPECT_EQ(h->updateJumpWhipState(), Block::Normal);
    EXPECT_NE(h->actionMask & kTavessaAction_JumpBoostOver, 0u) << "a whip does not prolong the jump";
    EXPECT_EQ(pending(), -1);

    onGround(true);
    // A queued Fall is set first to show that the landing clears it and skips the common
    // transitions.
    h->queuedState = kTavessaState_Fall;
    EXPECT_EQ(h->updateJumpWhipState(), Block::SkipTransitions);
    EXPECT_EQ(pending(), kTavessaState_Whip);
    EXPECT_EQ(h->queuedState, -1);
    h->updateState(); // the entry of the standing whip
    EXPECT_EQ(h->getState(), kTavessaState_Whip);
    // The standing whip starts at tick 7, not 0, and consumes the carried ticks.
    EXPECT_EQ(h->getStateTicks(), 7u) << "the swing keeps its timing";
    EXPECT_EQ(h->carriedWhipTicks, 0);
}

TEST_F(TavessaAttackStatesTest, AFinishedJumpWhipFallsOrTucksByItsRise)
{
    clipFinished(true);
    // Played out and rising at 0.05 she falls; rising at 0.2 she asks for the held tuck instead.
    in(kTavessaState_JumpWhip, 20);
    h->setVelocityY(0.05f);
    EXPECT_EQ(h->updateJumpWhipState(), Block::Normal);
    EXPECT_EQ(h->queuedState, kTavessaState_Fall);

    h->queuedState = -1;
    h->setVelocityY(0.2f);
    onGround(true); // the clip's end comes before the landing test
    EXPECT_EQ(h->updateJumpWhipState(), Block::Normal);
    EXPECT_EQ(h->queuedState, -1);
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_JumpTuckHold);
    EXPECT_EQ(pending(), -1);
}

TEST_F(TavessaAttackStatesTest, ADuckWhipStandsUpIntoAWhipWhenDownIsLetGoAndDucksWhenDone)
{
    // A down word of 0 means down was let go this frame.
    ASSERT_TRUE(hold(Tavessa::kInputDown, 0));
    clipFinished(false);
    in(kTavessaState_DuckWhip, 5);
    h->queuedState = kTavessaState_Duck;
    EXPECT_EQ(h->updateDuckWhipState(), Block::SkipTransitions);
    EXPECT_EQ(pending(), kTavessaState_Whip);
    EXPECT_EQ(h->queuedState, -1);
    // The 5 ticks already swung are carried into the standing whip.
    EXPECT_EQ(h->carriedWhipTicks, 5);

    // Played out: back to ducking through the common transitions.
    h->carriedWhipTicks = 0;
    clipFinished(true);
    in(kTavessaState_DuckWhip, 30);
    // Played out, the block queues Duck for the common transitions rather than setting it
    // directly.
    EXPECT_EQ(h->updateDuckWhipState(), Block::Normal);
    EXPECT_EQ(h->queuedState, kTavessaState_Duck);
    EXPECT_EQ(pending(), -1);

    ASSERT_TRUE(hold(Tavessa::kInputDown, 3)) << "her input history reads back what was written";
    clipFinished(false);
    in(kTavessaState_DuckWhip, 5);
    h->queuedState = -1;
    EXPECT_EQ(h->updateDuckWhipState(), Block::Normal);
    EXPECT_EQ(pending(), -1) << "held down she goes on ducking";
}

TEST_F(TavessaAttackStatesTest, JumpDuringADuckWhipDropsThroughAPlatformElseJumpsOnWhipping)
{
    // Jump pressed while down is held: in the air she goes on into the jump whip with the 6 ticks
    // swung so far.
    ASSERT_TRUE(hold(Tavessa::kInputJump, 1)) << "her input history reads back what was written";
    hold(Tavessa::kInputDown, 3);
    clipFinished(false);
    in(kTavessaState_DuckWhip, 6);
    EXPECT_EQ(h->updateDuckWhipState(), Block::Normal);
    EXPECT_EQ(pending(), kTavessaState_JumpWhip);
    EXPECT_EQ(h->carriedWhipTicks, 6);

    h->carriedWhipTicks = 0;
    in(kTavessaState_DuckWhip, 6);
    // Standing on a carried platform, the same input drops her through it into Fall and carries no
    // whip ticks.
    h->setPlatformContact(DungeonCollidable::kContactCarried);
    EXPECT_EQ(h->updateDuckWhipState(), Block::Normal);
    EXPECT_EQ(pending(), kTavessaState_Fall);
    EXPECT_TRUE(h->isDroppingThrough());
    EXPECT_EQ(h->carriedWhipTicks, 0);
}

TEST_F(TavessaAttackStatesTest, APistolShotEndsInIdleOnceItsClipHasPlayedAndSettled)
{
    in(kTavessaState_Pistol);
    clipFinished(true);
    // A request still pending holds the end off, even though the clip has played out.
    h->getAnimSequencer().requestState(kTavessaAnim_PistolShot, 0);
    h->actionMask = 0;
    EXPECT_EQ(h->updatePistolState(), Block::Normal);
    EXPECT_EQ(h->queuedState, -1) << "a request still pending";

    clipFinished(true);
    EXPECT_EQ(h->updatePistolState(), Block::Normal);
    EXPECT_EQ(h->queuedState, kTavessaState_Idle);
    // After a fresh clip plays out, Idle is queued and running is allowed again.
    EXPECT_NE(h->actionMask & kTavessaAction_Run, 0u);
}

TEST_F(TavessaAttackStatesTest, AJumpShotEndsAtOnceWithoutTransitionsAndBecomesAShotOnLanding)
{
    clipFinished(true);
    // A played-out jump shot returns Return and sets Idle on the ground or Fall in the air,
    // without queuing.
    for (const bool ground : {true, false})
    {
        in(kTavessaState_JumpPistol, 12);
        onGround(ground);
        EXPECT_EQ(h->updateJumpPistolState(), Block::Return);
        EXPECT_EQ(pending(), ground ? kTavessaState_Idle : kTavessaState_Fall);
    }

    clipFinished(false);
    in(kTavessaState_JumpPistol, 4);
    onGround(false);
    // Unfinished, nothing changes in the air; landing turns it into the standing Pistol.
    EXPECT_EQ(h->updateJumpPistolState(), Block::Normal);
    EXPECT_EQ(pending(), -1);
    onGround(true);
    EXPECT_EQ(h->updateJumpPistolState(), Block::Normal);
    EXPECT_EQ(pending(), kTavessaState_Pistol);
}

TEST_F(TavessaAttackStatesTest, ADownThrustFallsTwiceAsFastAndLeavesAFadingImageEveryThirdFrame)
{
    in(kTavessaState_DownThrust);
    h->setFacing(-1.0f);
    h->setVelocityY(-0.1f);
    h->updateDownThrustState();
    // The block adds gravity once itself: -0.1 + -0.025 = -0.125, and the physics step adds it
    // again.
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.1f + kGravity);
    h->setVelocityY(-0.49f);
    h->updateDownThrustState();
    // -0.49 + -0.025 would be -0.515, which is clamped to -0.5.
    EXPECT_FLOAT_EQ(h->getVelocityY(), -kMaxFall) << "no faster than the fastest fall";
    // Five more updates make frames 0 to 6 in all, with an after-image at 0, 3 and 6.
    for (int frame = 2; frame < 7; ++frame)
        h->updateDownThrustState();

    const auto images = services.of(Made::AfterImage);
    ASSERT_EQ(images.size(), 3u) << "frames 0, 3 and 6";
    EXPECT_EQ(images[0].clip, "DownThrust");
    EXPECT_EQ(images[0].loops, 2);
    EXPECT_EQ(images[0].facing, -1.0f);
    EXPECT_FLOAT_EQ(images[0].clipSpeed, 1.0f / 3.0f);
    EXPECT_EQ(images[0].frame, 0);
    EXPECT_TRUE(images[0].hideable);
    EXPECT_EQ(images[0].fade, 0.12f);
    EXPECT_EQ(pending(), -1) << "still in the air";
}

TEST_F(TavessaAttackStatesTest, ALandedThrustStompsAndStopsOrKeepsAMovingPlatformsVelocity)
{
    struct Case
    {
        uint32_t contact;
        int32_t groundTile;
        int32_t state;
        Drawable::Position velocity;
    };
    // No contact but a block tile under her ends in Idle and stops her. On top of a carrying
    // platform she ends in Land and takes the platform's velocity (0.1, -0.05). Both stomp once,
    // shake the camera by 0.9, clear a pending bounce and reset a magic streak of 8 to 0.
    const Case cases[] = {
        {0, kTile_Block, kTavessaState_Idle, {0.0f, 0.0f}},
        {DungeonCollidable::kContactOnTop | DungeonCollidable::kContactCarried, 0, kTavessaState_Land, {0.1f, -0.05f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        in(kTavessaState_DownThrust);
        h->setPlatformContact(c.contact);
        h->setCarryVelocity({0.1f, -0.05f});
        h->groundTile = c.groundTile;
        h->setVelocity({0.02f, -0.5f});
        h->bouncePending = 1;
        Global::setMagicStreak(8);
        CameraShake& shake = *world->getCameraShake();
        shake.dy = 0.0f;
        const int stomps = count("enemy_stomp.wave");
        EXPECT_EQ(h->updateDownThrustState(), Block::Normal);
        EXPECT_EQ(pending(), c.state);
        EXPECT_EQ(h->getVelocityX(), c.velocity.x);
        EXPECT_EQ(h->getVelocityY(), c.velocity.y);
        EXPECT_EQ(count("enemy_stomp.wave"), stomps + 1);
        EXPECT_FLOAT_EQ(shake.dy, 0.9f);
        EXPECT_EQ(h->bouncePending, 0) << "a landing is no bounce";
        EXPECT_EQ(Global::getMagicStreak(), 0);
    }

    // A whip block just struck holds the landing off.
    in(kTavessaState_DownThrust);
    h->setPlatformContact(0);
    h->groundTile = kTile_Block;
    // Three ticks after a whip block was hit, the block tile under her does not land her.
    h->thrustHitTicks = 3;
    h->updateDownThrustState();
    EXPECT_EQ(pending(), -1);
}

TEST_F(TavessaAttackStatesTest, AThrustThatHitSomethingBouncesIntoAJumpWithATinyDrift)
{
    std::set<float> drifts;
    // Over twelve bounces with seed 7, the drift in x is ±0.01875, and both signs occur.
    Zentrel::seedRandom(7);
    for (int bounce = 0; bounce < 12; ++bounce)
    {
        in(kTavessaState_DownThrust);
        h->setPlatformContact(0);
        h->groundTile = 0;
        h->setVelocity({0.0f, -0.4f});
        h->bouncePending = 1;
        h->bounced = 0;
        EXPECT_EQ(h->updateDownThrustState(), Block::Normal);
        EXPECT_EQ(pending(), kTavessaState_Jump);
        EXPECT_EQ(h->bounced, 1);
        EXPECT_EQ(h->bouncePending, 0);
        drifts.insert(h->getVelocityX());
    }
    EXPECT_EQ(drifts, (std::set<float>{-0.01875f, 0.01875f}));
}

TEST_F(TavessaAttackStatesTest, AThrustIntoDeepWaterTurnsToSwimmingWithin7AndAHalfTiles)
{
    in(kTavessaState_DownThrust);
    // She starts at y 20 falling into water; the loop applies her physics step itself between
    // updates.
    h->setPosition({4.0f, 20.0f});
    h->setVelocityY(-0.3f);
    h->inWater = 1;
    int frames = 0;
    float previousDepth = 0.0f;
    float depth = 0.0f;
    // The cap of 200 frames ends the loop if she never turns to swimming.
    while (pending() == -1 && frames < 200)
    {
        h->updateDownThrustState();
        ++frames;
        depth = 20.0f - h->getPosition().y;
        if (pending() != -1)
            break;
        previousDepth = depth;
        // Her own physics step: gravity once more, then the move.
        h->setVelocityY(std::max(h->getVelocityY() + kGravity, -kMaxFall));
        h->setPosition({4.0f, h->getPosition().y + h->getVelocityY()});
    }
    EXPECT_EQ(pending(), kTavessaState_Swim);
    // The entry height is the y at which the first update found her in water.
    EXPECT_EQ(h->waterEntryY, 20.0f);
    EXPECT_GE(depth, 7.5f);
    EXPECT_LT(previousDepth, 7.5f) << "not a frame later than the depth is reached";

    const auto bursts = services.of(Made::Particles, "FX_iceblock_particle01.texture");
    int splashes = 0;
    int bubbles = 0;
    for (const Made& burst : bursts)
    {
        // Every burst shares the same sideways speed, spread and depth; splashes have 10
        // particles, bubbles 5 rising at 0.9375.
        EXPECT_EQ(std::fabs(burst.vx), 3.4375f);
        EXPECT_EQ(burst.spreadX, 0.5f);
        EXPECT_EQ(burst.depth, 6200.0f);
        splashes += burst.count == 10 ? 1 : 0;
        bubbles += burst.count == 5 && burst.vy == 0.9375f ? 1 : 0;
    }
    EXPECT_EQ(splashes, 2) << "one splash each way on entry";
    // (frames + 2) / 3 counts the frames 0, 3, 6 and so on among the frames run; for 10 frames
    // that is 4, so 8 bubble bursts, two each time.
    EXPECT_EQ(bubbles, 2 * ((frames + 2) / 3)) << "bubbles every third frame";
    EXPECT_EQ(bursts.size(), size_t(splashes + bubbles));
}

TEST_F(TavessaAttackStatesTest, InWaterASlowThrustTheBottomOrAHitEndsInSwimming)
{
    struct Case
    {
        float vy;
        int32_t groundTile;
        uint8_t bounce;
        bool swims;
    };
    // In water, a fast thrust at -0.6 goes on; a slow one at -0.1, a block tile under her, or a
    // pending bounce each turn her to swimming.
    const Case cases[] = {
        {-0.6f, 0, 0, false},
        {-0.1f, 0, 0, true},
        {-0.6f, kTile_Block, 0, true},
        {-0.6f, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vy << " " << c.groundTile << " " << int(c.bounce));
        in(kTavessaState_DownThrust);
        h->inWater = 1;
        // No entry height is recorded, so the depth rule cannot end any of these cases.
        h->waterEntryY = Tavessa::kNoWaterEntryY;
        h->setVelocityY(c.vy);
        h->groundTile = c.groundTile;
        h->bouncePending = c.bounce;
        h->updateDownThrustState();
        EXPECT_EQ(pending(), c.swims ? kTavessaState_Swim : -1);
    }
}

TEST_F(TavessaAttackStatesTest, ACutsceneEndsTheLampAtOnceWithoutSmoke)
{
    in(kTavessaState_Lamp);
    world->cutsceneCount = 1;
    // Moves the frame counter to a multiple of 30, a frame that draws three puffs in the smoke
    // test, to show the scene still draws none.
    while (Global::getFrameCount() % 30 != 0)
        Global::incrementFrameCount();
    EXPECT_EQ(h->updateLampState(), Block::Normal);
    EXPECT_EQ(pending(), kTavessaState_Idle);
    EXPECT_TRUE(services.made.empty());
}

TEST_F(TavessaAttackStatesTest, LettingGoOfTheLampEndsItTheSameFrame)
{
    // Her history as the player writes it, one frame per call.
    const auto frame = [&](bool lamp) { h->setInput({0.0f, 0.0f}, false, false, false, false, false, lamp); };
    // Four frames with the lamp held make its input word greater than 1.
    for (int i = 0; i < 4; ++i)
        frame(true);
    ASSERT_GT(h->input(Tavessa::kInputLamp), 1) << "held for four frames";
    in(kTavessaState_Lamp);
    h->updateLampState();
    EXPECT_EQ(pending(), -1) << "held, it goes on";
    // Sinking at -0.0625 with nothing under her takes her to Fall.
    h->setVelocityY(-0.0625f);
    h->updateLampState();
    EXPECT_EQ(pending(), kTavessaState_Fall) << "nothing under her";

    h->setVelocityY(0.0f);
    in(kTavessaState_Lamp);
    // A single frame released ends the lamp as Idle in the same update.
    frame(false);
    EXPECT_EQ(h->updateLampState(), Block::Normal);
    EXPECT_EQ(pending(), kTavessaState_Idle);

    // Long let go, a lamp entered otherwise goes on.
    frame(false);
    in(kTavessaState_Lamp);
    h->updateLampState();
    EXPECT_EQ(pending(), -1);
}

TEST_F(TavessaAttackStatesTest, TheLampDrawsSmokeInTowardsItByTheFrameCounter)
{
    // The lamp is held at her chest, the centre of her box 3.
    Rect chest;
    h->getCollisionBox(chest, Collidable::kBoxOther);
    ASSERT_TRUE(chest.hasArea());
    const Drawable::Position lamp{(chest.left + chest.right) / 2.0f, (chest.top + chest.bottom) / 2.0f};
    const struct
    {
        uint32_t frame;
        size_t puffs;
    } cases[] = {{5, 1}, {7, 0}, {10, 2}, {15, 2}, {30, 3}};
    // The expected puffs per frame counter are 1 at 5, 0 at 7, 2 at 10, 2 at 15 and 3 at 30.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // The counter only counts up, so the cases must stay in rising order.
        while (Global::getFrameCount() != c.frame)
            Global::incrementFrameCount();
        services.made.clear();
        in(kTavessaState_Lamp);
        h->updateLampState();
        ASSERT_EQ(services.of(Made::Effect, "Smoke.anim").size(), c.puffs);
        for (const Made& puff : services.made)
        {
            EXPECT_EQ(puff.loops, 5);
            EXPECT_EQ(puff.clipSpeed, 0.25f);
            EXPECT_EQ(puff.fade, 0.15f);
            EXPECT_EQ(puff.object->getScale(), 0.25f);
            // Each puff starts within 6 units of the lamp.
            EXPECT_LE(std::fabs(puff.x - lamp.x), 6.0f);
            EXPECT_LE(std::fabs(puff.y - lamp.y), 6.0f);
            const Drawable::Position v = puff.object->getVelocity();
            // Each puff moves at 1.45 / 16 per frame.
            EXPECT_NEAR(std::hypot(v.x, v.y), 1.45f / 16.0f, 1e-5f);
            // Along the line to the lamp.
            const float tx = lamp.x - puff.x;
            const float ty = lamp.y - puff.y;
            // A cross product of zero puts the velocity on the line to the lamp, and a positive
            // dot product points it towards the lamp.
            EXPECT_NEAR(v.x * ty - v.y * tx, 0.0f, 1e-4f);
            EXPECT_GT(v.x * tx + v.y * ty, 0.0f);
        }
    }
}
