// The dragon's fight on a small arena: its attack choice, its reaction to hits, the
// drift after a hit, the mirrored body, and the parts it owns.
#include "game/bosses/DagronBlockParticles.h"
#include "game/player/TavessaIds.h"
#include "tests/game/bosses/DagronFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using dagron_test::DagronTest;

// The same arena with the switch markers exchanged: marker 5 at x 34 and marker 6 at x 6.
class DagronSwappedTest : public DagronTest
{
protected:
    DagronSwappedTest() : DagronTest(true) {}
};

// A hit from either side at either end of the arena drifts the dragon 5 tiles at most,
// never past the switch markers, and down to 3 above marker 2.
void expectDriftBetweenSwitches(DagronTest& test, Dagron& dragon, World& world,
                                const std::function<void(int)>& frame)
{
    (void)test;
    struct Case
    {
        float x;
        bool fromLeft;
        float endX;
    };
    // Taking min and max makes the bounds the same whichever marker holds which switch.
    const float low = std::min(world.levelMarkers[5].x, world.levelMarkers[6].x);
    const float high = std::max(world.levelMarkers[5].x, world.levelMarkers[6].x);
    // A hit from the left pushes it right and from the right pushes it left: from x 20 it ends at
    // 25 or 15, and one tile from an edge it stops on that edge, not 5 tiles on.
    const Case cases[] = {
        {high - 1.0f, true, high},
        {low + 1.0f, false, low},
        {20.0f, true, 25.0f},
        {20.0f, false, 15.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.fromLeft ? " from the left" : " from the right"));
        dragon.setPosition({c.x, 20.0f});
        dragon.hitFromLeft = c.fromLeft;
        dragon.setState(Dagron::kStateHurt, true);
        float lowest = c.x;
        float highest = c.x;
        // Forty single frames, tracking its lowest and highest x so an overshoot past a marker
        // fails even if it comes back.
        for (int i = 0; i < 40; ++i)
        {
            frame(1);
            lowest = std::min(lowest, dragon.getPosition().x);
            highest = std::max(highest, dragon.getPosition().x);
        }
        EXPECT_FLOAT_EQ(dragon.getPosition().x, c.endX);
        // It also sinks to 3 tiles above marker 2: with the floor at 3, y ends at 6.
        EXPECT_FLOAT_EQ(dragon.getPosition().y, world.levelMarkers[2].y + 3.0f);
        EXPECT_GE(lowest, low);
        EXPECT_LE(highest, high);
    }
}

} // namespace

TEST_F(DagronTest, TheAttackChoiceFollowsTheStandingBlocksTheCentreSlotAndTheFacing)
{
    struct Case
    {
        std::vector<size_t> standing;
        bool facingRight;
        int32_t counter; // before the choice
        int32_t slot;
        int32_t next;
    };
    const Case cases[] = {
        {{3}, true, 0, 1, Dagron::kStateSwoopBlockFromRight},
        {{1}, false, 0, 1, Dagron::kStateSwoopBlockFromLeft},
        {{1}, false, 0, 0, Dagron::kStateSwoopBlockFromLeft}, // a single block wins over the slot
        {{0, 4}, true, 0, 1, Dagron::kStateSwoopCentreFromRight},
        {{}, false, 1, 2, Dagron::kStateSwoopCentreFromLeft},
        {{}, true, 0, 2, Dagron::kStateSwoopLeftEnd},
        {{0, 2, 4}, false, -1, 2, Dagron::kStateSwoopRightEnd},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case next " << c.next << " counter " << c.counter);
        // Every block is reset broken, then the case's blocks are set: even indices standing, odd
        // ones falling, so the cases show a falling block counting for the choice like a standing
        // one.
        for (size_t i = 0; i < Dagron::kBlockCount; ++i)
            block(i)->state = DagronBlock::kStateBroken;
        for (const size_t i : c.standing)
            block(i)->state = i % 2 == 0 ? DagronBlock::kStateStanding : DagronBlock::kStateFalling;
        dragon->facingRight = c.facingRight;
        dragon->attackCounter = c.counter;
        dragon->centreSlot = c.slot;
        dragon->chooseNextAttack();
        EXPECT_EQ(dragon->getState(), c.next);
        // Each choice adds one to the counter and resets the sway amplitude to 1.
        EXPECT_EQ(dragon->attackCounter, c.counter + 1);
        EXPECT_EQ(dragon->swayAmplitude, 1.0f);
        if (c.standing.size() == 1)
        {
            EXPECT_EQ(dragon->targetBlock, int32_t(c.standing[0]));
        }
    }

    // The third choice starts the count again with a new slot.
    dragon->attackCounter = 2;
    dragon->chooseNextAttack();
    EXPECT_EQ(dragon->attackCounter, 0);
    EXPECT_GE(dragon->centreSlot, 0);
    EXPECT_LE(dragon->centreSlot, 2);
}

TEST_F(DagronTest, RageRisesOneStepPerChoiceBelow268And132AndNeverFalls)
{
    struct Step
    {
        int16_t hp;
        int32_t rage;
    };
    // Health 268 leaves rage at 0, 267 raises it to 1, 100 to 2; later, health 132 and 400 leave
    // it at 2.
    const Step steps[] = {{268, 0}, {267, 1}, {100, 2}, {132, 2}, {400, 2}};
    for (const Step& s : steps)
    {
        dragon->hp = s.hp;
        dragon->chooseNextAttack();
        EXPECT_EQ(dragon->rage, s.rage) << s.hp;
    }

    // From rage 0 at health 50 it takes two choices to reach 2, one step each.
    dragon->rage = 0;
    dragon->hp = 50;
    dragon->chooseNextAttack();
    EXPECT_EQ(dragon->rage, 1) << "one step per choice";
    dragon->chooseNextAttack();
    EXPECT_EQ(dragon->rage, 2);
}

TEST_F(DagronTest, OnlyHerOwnHitInASwoopInterruptsItEveryOtherHitSlapsRecoilsAndOpensTheMouth)
{
    struct Case
    {
        int32_t dragonState;
        int32_t heroineState;
        int32_t kind;
        int32_t attacker;
        bool hurt;
        bool slap;
        bool reacts; // mouth and neck
    };
    // Plain hits in a swoop hurt it; a down thrust, a rise or a cross only slap; a hit of kind 1
    // or from attacker 64 slaps without a reaction; with her dead nothing happens and it loses no
    // health.
    const Case cases[] = {
        {Dagron::kStateSwoopLeftEnd, 0, 0, 0, true, false, true},
        {Dagron::kStateSwoopBlockFromLeft, 0, 0, 0, true, false, true},
        {Dagron::kStateSwoopCentreFromRight, kTavessaState_DownThrust, 0, 0, false, true, true},
        {Dagron::kStateRise, 0, 0, 0, false, true, true},
        {Dagron::kStateCross, 0, 0, 0, false, true, true},
        {Dagron::kStateSwoopLeftEnd, 0, 1, 0, false, true, false},
        {Dagron::kStateSwoopLeftEnd, 0, 0, 64, false, true, false},
        {Dagron::kStateSwoopLeftEnd, kTavessaState_Dead, 0, 0, false, false, false},
    };
    heroine->setFacing(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dragon " << c.dragonState << ", heroine " << c.heroineState << ", kind "
                                        << c.kind << ", attacker " << c.attacker);
        enter(c.dragonState);
        // Mouth, neck and facing are reset before each hit so only this hit's reaction shows.
        dragon->mouthTimer = 0;
        dragon->neckMode = Dagron::kNeckFollow;
        dragon->facingRight = false;
        heroine->state = c.heroineState;
        const int16_t hp = dragon->getHp();
        const size_t slaps = soundCount("gesture_faceslap1");
        dragon->receiveHit(hitOfKind(c.kind, c.attacker));
        EXPECT_EQ(dragon->getState() == Dagron::kStateHurt, c.hurt);
        EXPECT_EQ(soundCount("gesture_faceslap1") - slaps, c.slap ? 1u : 0u);
        EXPECT_EQ(dragon->mouthTimer, c.reacts ? 30 : 0);
        // She faced right, toward a dragon facing left: its head recoils up.
        EXPECT_EQ(dragon->neckMode, c.reacts ? Dagron::kNeckRecoilUp : Dagron::kNeckFollow);
        // It loses one health point on every hit except while she is dead.
        EXPECT_EQ(dragon->getHp(), c.heroineState == kTavessaState_Dead ? hp : hp - 1);
        heroine->state = 0;
    }

    // Facing the way she faces, its head recoils down.
    enter(Dagron::kStateRise);
    dragon->facingRight = true;
    dragon->receiveHit(hitOfKind(0));
    EXPECT_TRUE(dragon->hitFromLeft);
    EXPECT_EQ(dragon->neckMode, Dagron::kNeckRecoilDown);
}

TEST_F(DagronTest, TheHurtDriftStaysBetweenTheSwitchMarkers)
{
    // The fixture's frame is passed in as a callable so the shared check can step the world.
    expectDriftBetweenSwitches(*this, *dragon, *world, [this](int n) { frame(n); });
}

TEST_F(DagronSwappedTest, TheHurtDriftStaysBetweenTheSwitchMarkersPlacedTheOtherWayRound)
{
    expectDriftBetweenSwitches(*this, *dragon, *world, [this](int n) { frame(n); });
}

TEST_F(DagronTest, AfterTheDriftItHolds150TicksAndRisesAgain)
{
    dragon->setPosition({20.0f, 20.0f});
    enter(Dagron::kStateHurt);
    const int frames = framesUntil(400, [&] { return dragon->getState() != Dagron::kStateHurt; });
    EXPECT_EQ(dragon->getState(), Dagron::kStateRise);
    // About 30 frames of drift, then the 150-tick hold, within two frames either way.
    EXPECT_NEAR(frames, 30 + 151, 2) << "half a second's drift, then 150 ticks";
    EXPECT_EQ(soundCount("impact_slappy"), 1u);
}

TEST_F(DagronTest, FacingRightMirrorsTheBodyButNotTheJawsOpeningOrTheTailTipsBox)
{
    dragon->setPosition({20.0f, 15.0f});
    // Sway, neck angle and wing phase are set off zero so the pose has something to mirror.
    dragon->tailSway = 3.0f;
    dragon->neckAngle = -5.0f;
    dragon->wingPhase = 40.0f;
    const float x = dragon->getPosition().x;

    struct Pose
    {
        std::array<Dagron::Element, Dagron::kElementCount> elements;
        std::array<Zentrel::Render::VisibleTransform, Dagron::kElementCount> transforms;
        std::array<uint32_t, Dagron::kElementCount> flips;
        Rect hurt;
        Rect tail;
        Rect head;
    };
    const auto pose = [&](bool right, float opening) {
        dragon->facingRight = right;
        dragon->mouthTimer = 0;
        dragon->mouthOpening = opening + Dagron::kMouthStep;
        dragon->poseSkeleton();
        Pose p;
        for (size_t i = 0; i < Dagron::kElementCount; ++i)
        {
            p.elements[i] = dragon->getElement(i);
            p.transforms[i] = dragon->getElementVisible(i).getTransform();
            p.flips[i] = dragon->getElementVisible(i).getFlip();
        }
        dragon->getLocalCollisionBox(p.hurt, Collidable::kBoxHurt);
        dragon->getLocalCollisionBox(p.tail, Collidable::kBoxAttack);
        // With the tail box off the attack box read is the head's; it is turned back on for the
        // next pose.
        dragon->tailBox = false;
        dragon->getLocalCollisionBox(p.head, Collidable::kBoxAttack);
        dragon->tailBox = true;
        return p;
    };
    const Pose left = pose(false, 0.0f);
    const Pose right = pose(true, 0.0f);
    for (size_t i = 0; i < Dagron::kElementCount; ++i)
    {
        SCOPED_TRACE(i);
        // Facing right puts each element at the same distance on the other side of the dragon's x,
        // at the same height.
        EXPECT_NEAR(right.elements[i].position.x - x, -(left.elements[i].position.x - x), 1e-4f);
        EXPECT_NEAR(right.elements[i].position.y, left.elements[i].position.y, 1e-4f);
        EXPECT_NEAR(right.transforms[i].b, -left.transforms[i].b, 1e-5f) << "the turn is mirrored";
        EXPECT_NEAR(right.transforms[i].a, left.transforms[i].a, 1e-5f);
        EXPECT_EQ(left.flips[i], 0u);
        EXPECT_EQ(right.flips[i], 1u);
    }
    const float headX = left.elements[Dagron::kHead].position.x - x;
    EXPECT_NEAR(left.hurt.left, headX - 1.0f, 1e-4f);
    // The hurt box's left edge at headX - 1 facing left becomes -headX - 0.5 facing right: the
    // box's edges swap sides around the head.
    EXPECT_NEAR(right.hurt.left, -headX - 0.5f, 1e-4f) << "the hurt box is mirrored";
    EXPECT_NEAR(right.head.right, -headX + 0.75f, 1e-4f) << "so is the head's attack box";
    const float tipX = left.elements[Dagron::kTailTip].position.x - x;
    EXPECT_NEAR(left.tail.left, tipX - 0.25f, 1e-4f);
    // The tail tip's box keeps its left edge 0.25 left of the tip in both facings: it is moved,
    // not flipped.
    EXPECT_NEAR(right.tail.left, -tipX - 0.25f, 1e-4f) << "the tail tip's box keeps its shape";

    // The open jaw moves by the same offset whichever way the dragon faces.
    const Pose leftOpen = pose(false, 0.3f);
    const Pose rightOpen = pose(true, 0.3f);
    const auto opening = [](const Pose& open, const Pose& shut) {
        return Drawable::Position{open.elements[Dagron::kJaw].position.x - shut.elements[Dagron::kJaw].position.x,
                                  open.elements[Dagron::kJaw].position.y - shut.elements[Dagron::kJaw].position.y};
    };
    const Drawable::Position l = opening(leftOpen, left);
    const Drawable::Position r = opening(rightOpen, right);
    // The open jaw must move more than a quarter tile from the shut one, so the comparison below
    // is on a real offset.
    ASSERT_GT(std::hypot(l.x, l.y), 0.25f);
    EXPECT_NEAR(r.x, l.x, 1e-4f);
    EXPECT_NEAR(r.y, l.y, 1e-4f);
}

TEST_F(DagronTest, TheFireDirectionIsMirroredByTheFacing)
{
    dragon->facingRight = false;
    const Drawable::Position l = dragon->getFireDirection(10.0f);
    dragon->facingRight = true;
    const Drawable::Position r = dragon->getFireDirection(10.0f);
    // The direction is a unit vector; facing right negates only its x.
    EXPECT_NEAR(std::hypot(l.x, l.y), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(r.x, -l.x);
    EXPECT_FLOAT_EQ(r.y, l.y);
}

TEST_F(DagronTest, TheDestructorRemovesItsPartsAndAPartWithoutOwnerDoesNothing)
{
    enter(Dagron::kStateRise);
    DagronFlamethrower* fire = dragon->flamethrower;
    ASSERT_NE(fire, nullptr);
    // The parts are collected before the kill, since the dragon's pointers to them cannot be
    // relied on afterwards.
    std::vector<Object*> parts{fire, dragon->leftSwitch, dragon->rightSwitch};
    for (size_t i = 0; i < Dagron::kBlockCount; ++i)
        parts.push_back(block(i));

    // An ownerless block neither waits nor falls, an ownerless flame thrower neither
    // follows a jaw nor fires.
    block(0)->owner = nullptr;
    block(0)->setState(DagronBlock::kStateWaiting, true);
    frame();
    // Even with its wait timer at 0, the ownerless block stays waiting and does not move for five
    // frames.
    block(0)->waitTimer = 0;
    const Drawable::Position at = block(0)->getPosition();
    frame(5);
    EXPECT_EQ(block(0)->getState(), DagronBlock::kStateWaiting);
    EXPECT_EQ(block(0)->getPosition().y, at.y);
    block(0)->owner = dragon;

    // Killing the dragon and running one frame removes the flame thrower, both switches and all
    // five blocks.
    dragon->kill();
    frame();
    for (Object* part : parts)
        EXPECT_FALSE(alive(part));
}
