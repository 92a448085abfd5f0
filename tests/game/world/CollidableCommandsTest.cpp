/*
 * Drives a Collidable's command ring through queueCommand and the world's update list, checking
 * how each command kind changes facing, state, motion, animation and the ring's index. With
 * nothing running, facing turns, state sets and removal act inside queueCommand itself. Waits,
 * walks, runs and animation commands hold the ring across frames, and later commands run in the
 * frame the holding one ends. The fixture's runScript steps frames until the ring reports empty,
 * so a test can wait on a script without counting its ticks. A full ring wraps back to slot 0, and
 * slots keep a counted reference to any anim given to them.
 */
#include "engine/render/Anim.h"
#include "game/world/Collidable.h"
#include "tests/game/world/CollidableFixture.h"
#include "tests/game/world/FramesOnce.h"

#include <gtest/gtest.h>

using collidable_test::Body;

namespace
{

// runScript counts frames, not the ticks of any one command, and returns limit when the ring never
// empties, so comparing its result against limit shows whether a script finished.
class CollidableCommandsTest : public collidable_test::CollidableTest
{
protected:
    // Frames until the ring is empty again (at most limit).
    int runScript(Body& b, int limit = 400)
    {
        int frames = 0;
        // The limit stops commands that never end, such as a zero wait, from looping forever.
        while (!b.isCommandQueueEmpty() && frames < limit)
        {
            frame();
            ++frames;
        }
        return frames;
    }
};

} // namespace

// queueCommand returns the slot it used. With the ring idle, each facing command runs at once, the
// state stays kStateInitial and the slot is freed again. FaceToward with x -3 from a body at 0
// faces left because the target lies on the negative side.
TEST_F(CollidableCommandsTest, ATurnQueuedIntoAnIdleRingActsAtOnceAndLeavesTheRingEmpty)
{
    Body* b = make(0.0f, 0.0f);
    EXPECT_EQ(b->queueCommand(Collidable::kCommandFaceLeft, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(b->getFacing(), -1.0f);
    EXPECT_TRUE(b->isCommandQueueEmpty());
    EXPECT_EQ(b->getState(), Collidable::kStateInitial);
    b->queueCommand(Collidable::kCommandTurnAround, 0, 0, 0, nullptr);
    EXPECT_EQ(b->getFacing(), 1.0f);
    b->queueCommand(Collidable::kCommandFaceToward, -3.0f, 0, 0, nullptr);
    EXPECT_EQ(b->getFacing(), -1.0f);
    b->queueCommand(Collidable::kCommandFaceRight, 0, 0, 0, nullptr);
    EXPECT_EQ(b->getFacing(), 1.0f);
    EXPECT_TRUE(b->isCommandQueueEmpty());
}

// A wait of 3 holds for three frames: after two frames the facing is still right, and on the third
// the wait ends and the queued turn runs in that same frame. The last wait has argument 0 and
// still sits at index 2 after 100 more frames, so 0 means endless, not no wait.
TEST_F(CollidableCommandsTest, WaitsCountTheirTicksAndAZeroWaitNeverEnds)
{
    Body* b = make(0.0f, 0.0f);
    b->queueCommand(Collidable::kCommandWait, 0, 0, 3, nullptr);
    b->queueCommand(Collidable::kCommandFaceLeft, 0, 0, 0, nullptr);
    b->queueCommand(Collidable::kCommandWait, 0, 0, 0, nullptr);
    EXPECT_EQ(b->getState(), Collidable::kStateScriptWait);
    frame();
    frame();
    EXPECT_EQ(b->getFacing(), 1.0f);
    frame();
    // The turn ran at once after the wait; the zero wait now holds the ring.
    EXPECT_EQ(b->getFacing(), -1.0f);
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(b->commandIndex, 2u);
    EXPECT_EQ(b->getCurrentCommand().kind, Collidable::kCommandWait);
    EXPECT_EQ(b->getState(), Collidable::kStateScriptWait);
    EXPECT_FALSE(b->isCommandQueueEmpty());
}

// The walk to (2, 1) enters kStateScriptWalk, faces right, requests anim state 2 and never goes
// faster than scriptWalkSpeed; the run then requests anim state 3.
TEST_F(CollidableCommandsTest, WalkAndRunReachTheirTargetsAndTheRingEndsWaiting)
{
    Body* b = make(0.0f, 0.0f);
    b->queueCommand(Collidable::kCommandWalk, 2.0f, 1.0f, 0, nullptr);
    b->queueCommand(Collidable::kCommandRun, -1.0f, 0.5f, 0, nullptr);
    frame();
    EXPECT_EQ(b->getState(), Collidable::kStateScriptWalk);
    EXPECT_EQ(b->getFacing(), 1.0f);
    EXPECT_EQ(b->getAnimSequencer().getRequestedState(), 2);
    EXPECT_GT(b->getVelocityX(), 0.0f);
    EXPECT_LE(b->getVelocityX(), b->scriptWalkSpeed);

    float fastest = 0.0f;
    for (int i = 0; i < 400 && b->getCurrentCommand().kind == Collidable::kCommandWalk; ++i)
    {
        frame();
        fastest = std::max(fastest, b->getVelocityX());
    }
    // Arrival puts the position exactly on the target, so exact float equality holds.
    EXPECT_EQ(b->getPosition(), (Collidable::Position{2.0f, 1.0f}));
    EXPECT_LE(fastest, b->scriptWalkSpeed);
    EXPECT_EQ(b->getCurrentCommand().kind, Collidable::kCommandRun);

    // The run starts where the walk ended and heads back left.
    frame();
    // walkStart holds where the run began, the walk's end at x 2, and the facing flips left
    // because the target at -1 lies behind.
    EXPECT_EQ(b->walkStart.x, 2.0f);
    EXPECT_EQ(b->getFacing(), -1.0f);
    EXPECT_EQ(b->getAnimSequencer().getRequestedState(), 3);
    EXPECT_LT(runScript(*b), 400);
    EXPECT_EQ(b->getPosition(), (Collidable::Position{-1.0f, 0.5f}));
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{0.0f, 0.0f}));
    EXPECT_EQ(b->getState(), Collidable::kStateScriptWait);
    EXPECT_TRUE(b->isCommandQueueEmpty());
}

// With friction 0 and velocity 0.5 the body would pass x 5.2 within one tick, so the walk counts
// the target as reached. It puts the body on (5.2, 3), y included, and zeroes the velocity instead
// of overshooting.
TEST_F(CollidableCommandsTest, AWalkWhoseTargetIsAlreadyPassedArrivesOnTheFirstTick)
{
    Body* b = make(5.0f, 0.0f);
    b->setFriction(0.0f);
    b->setVelocityXY(0.5f, 0.0f);
    b->queueCommand(Collidable::kCommandWalk, 5.2f, 3.0f, 0, nullptr);
    frame();
    EXPECT_EQ(b->getPosition(), (Collidable::Position{5.2f, 3.0f}));
    EXPECT_EQ(b->getVelocity(), (Collidable::Position{0.0f, 0.0f}));
    EXPECT_TRUE(b->isCommandQueueEmpty());
}

// The first queue takes slot 0 and the rest fill the slots up to kCommandCount - 1. The next queue
// wraps to 0 and overwrites the running 100-tick wait with a 7-tick one, while slot 11 keeps its x
// of 11.
TEST_F(CollidableCommandsTest, AThirteenthCommandReplacesTheCurrentOne)
{
    Body* b = make(0.0f, 0.0f);
    EXPECT_EQ(b->queueCommand(Collidable::kCommandWait, 0, 0, 100, nullptr), 0u);
    for (uint32_t i = 1; i < Collidable::kCommandCount; ++i)
        EXPECT_EQ(b->queueCommand(Collidable::kCommandNothing, float(i), 0, 0, nullptr), i);
    EXPECT_EQ(b->queueCommand(Collidable::kCommandWait, 0, 0, 7, nullptr), 0u);
    EXPECT_EQ(b->commands[0].argument, 7);
    EXPECT_EQ(b->commands[11].x, 11.0f);
    // Once the replaced wait ends, the ring stays on the next command, which lasts.
    for (int i = 0; i < 20; ++i)
        frame();
    // When the 7-tick wait ends, slot 0 is emptied and the ring moves to slot 1. That
    // kCommandNothing with x 1 never finishes, so the index stays at 1.
    EXPECT_EQ(b->commandIndex, 1u);
    EXPECT_EQ(b->getCurrentCommand().x, 1.0f);
    EXPECT_EQ(b->commands[0].kind, Collidable::kCommandEmpty);
}

// SetStateOrInitial turns argument -1 into state 0, while SetState applies -1 unchanged. Unlike
// the facing commands, both leave the ring non-empty.
TEST_F(CollidableCommandsTest, StateCommandsSetTheArgumentState)
{
    struct Case
    {
        int32_t kind, argument, state;
    };
    for (const Case& c : {Case{Collidable::kCommandSetStateOrInitial, -1, 0},
                          Case{Collidable::kCommandSetStateOrInitial, 9, 9}, Case{Collidable::kCommandSetState, -1, -1},
                          Case{Collidable::kCommandSetState, 12, 12}})
    {
        Body* b = make(0.0f, 0.0f);
        // Starting from state 20 keeps every expected result different from the state before the
        // command.
        b->setState(20, false);
        b->queueCommand(c.kind, 0, 0, c.argument, nullptr);
        EXPECT_EQ(b->getState(), c.state) << c.kind << " " << c.argument;
        EXPECT_FALSE(b->isCommandQueueEmpty());
        delete b;
    }
}

// The FramesOnce helper, set up with 3, plays on the body's sequencer. The play command sets anim
// state 6 and holds the ring in kStateScriptAnim, so the queued left turn waits until the
// animation is over.
TEST_F(CollidableCommandsTest, AnAnimationCommandHoldsTheRingUntilTheAnimationEnds)
{
    entity_test::FramesOnce frames{3};
    Body* b = make(0.0f, 0.0f);
    frames.playOn(b->getAnimSequencer());
    b->queueCommand(Collidable::kCommandPlayAnimState, 0, 0, 6, nullptr);
    b->queueCommand(Collidable::kCommandFaceLeft, 0, 0, 0, nullptr);
    EXPECT_EQ(b->getAnimSequencer().getState(), 6);
    EXPECT_EQ(b->getState(), Collidable::kStateScriptAnim);
    frame();
    EXPECT_EQ(b->getState(), Collidable::kStateScriptAnim);
    EXPECT_EQ(b->getFacing(), 1.0f);
    // runScript has to finish in fewer than 20 frames, so the animation's end is what frees the
    // ring.
    EXPECT_LT(runScript(*b, 20), 20);
    EXPECT_EQ(b->getFacing(), -1.0f);
    EXPECT_EQ(b->getState(), Collidable::kStateScriptWait);
}

// Removal takes effect inside queueCommand, with no frame run.
TEST_F(CollidableCommandsTest, TheRemoveCommandRemovesTheObject)
{
    Body* b = make(0.0f, 0.0f);
    b->queueCommand(Collidable::kCommandRemove, 0, 0, 0, nullptr);
    EXPECT_TRUE(b->isKilled());
}

// Queueing with cue adds one to its count. The slot that reuses it, and deleting the body while
// cue is still queued, must both bring the count back to its starting value.
TEST_F(CollidableCommandsTest, CommandsHoldACountedReferenceToTheirAnim)
{
    write("Cue.anim", entity_test::anim(1, {{"all", 0, 1}}));
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> cue = Zentrel::Render::Anim::load("Cue.anim");
    const int32_t held = cue->getRefCount();
    Body* b = make(0.0f, 0.0f);
    b->queueCommand(Collidable::kCommandWait, 0, 0, 0, cue.get());
    EXPECT_EQ(cue->getRefCount(), held + 1);
    // Reusing the slot releases it.
    b->queueCommand(Collidable::kCommandWait, 0, 0, 0, nullptr);
    // Emptying both slots and rewinding the index to 0 makes the next queueCommand reuse slot 0,
    // the one still holding cue.
    b->commands[0].kind = Collidable::kCommandEmpty;
    b->commands[1].kind = Collidable::kCommandEmpty;
    b->commandIndex = 0;
    b->queueCommand(Collidable::kCommandWait, 0, 0, 0, nullptr);
    EXPECT_EQ(cue->getRefCount(), held);
    b->queueCommand(Collidable::kCommandWait, 0, 0, 0, cue.get());
    delete b;
    EXPECT_EQ(cue->getRefCount(), held);
}
