/*
 * Drives a spawned Tavessa through the three exit calls, teleports, the four arrival calls and the
 * state queries, checking the state each call leaves, the fields it records and the globals it
 * reads or clears. Every test starts from the fixture's heroine, spawned and updated once. Before
 * a call, put forces a state and build is given an animation id, so a table of cases can reuse one
 * heroine. In the departure tables an unchanged state means the call was ignored, and an ignored
 * call must also leave the target level empty.
 */
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/game/player/HeroineStates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{

// Keeps the fixture's spawned heroine as h. Tests that call spawn a second time read the fixture's
// heroine pointer for the new one instead of h.
struct TavessaTransitionsTest : heroine_test::HeroineTest
{
    TavessaTransitionsTest()
    {
        h = &spawn();
        // One state update right after spawning, so every test begins from the state that update
        // settles on rather than from the bare spawn.
        h->updateState();
    }
    void put(int32_t state) { heroine_test::putInState(*h, state); }
    Tavessa* h = nullptr;
};

// Chooses which of the three exit calls depart makes, so one table can mix exit kinds.
enum class Departure
{
    Door,
    Walk,
    Vertical
};

// Every exit goes to rect index 3 and target door 1, with door flag 0 for a door and true as the
// last argument of the other two calls. Only the level name varies, and it defaults to LHI_02.
void depart(Tavessa& t, Departure kind, const char* level = "LHI_02")
{
    switch (kind)
    {
    case Departure::Door: t.enterDoor(3, 1, level, 0); break;
    case Departure::Walk: t.exitWalking(3, 1, level, true); break;
    case Departure::Vertical: t.exitVertically(3, 1, level, true); break;
    }
}

TEST_F(TavessaTransitionsTest, DeparturesKeepToTheirIgnoreLists)
{
    const struct
    {
        Departure kind;
        int32_t from;
        int32_t expected; // the state after the call; `from` when ignored
    } cases[] = {
        {Departure::Door, kTavessaState_Idle, kTavessaState_ExitDoor},
        {Departure::Walk, kTavessaState_Idle, kTavessaState_ExitRun},
        {Departure::Vertical, kTavessaState_Fall, kTavessaState_ExitUp},
        // Hurt: doors and walk-through exits wait, a vertical exit is taken.
        {Departure::Door, kTavessaState_Hurt, kTavessaState_Hurt},
        {Departure::Walk, kTavessaState_Hurt, kTavessaState_Hurt},
        {Departure::Vertical, kTavessaState_Hurt, kTavessaState_ExitUp},
        {Departure::Door, kTavessaState_Twirl, kTavessaState_Twirl},
        {Departure::Vertical, kTavessaState_Held, kTavessaState_Held},
        {Departure::Door, kTavessaState_Eat, kTavessaState_Eat},
        // Already running out: a second exit is not taken, a door still is.
        {Departure::Walk, kTavessaState_ExitRun, kTavessaState_ExitRun},
        {Departure::Vertical, kTavessaState_ExitRun, kTavessaState_ExitRun},
        {Departure::Door, kTavessaState_ExitRun, kTavessaState_ExitDoor},
        {Departure::Walk, kTavessaState_DownThrust, kTavessaState_DownThrust},
        {Departure::Vertical, kTavessaState_DownThrust, kTavessaState_ExitUp},
    };
    // All cases share one heroine, so each case forces its starting state afresh.
    for (const auto& c : cases)
    {
        put(c.from);
        // Cleared before each call, so an empty name afterwards proves the ignored call wrote
        // nothing, rather than showing a leftover from the previous case.
        std::memset(h->exitTargetLevel, 0, sizeof h->exitTargetLevel);
        depart(*h, c.kind);
        EXPECT_EQ(h->getState(), c.expected) << "departure " << int(c.kind) << " from state " << c.from;
        // A case counts as taken exactly when the state changes. For example, Walk from Hurt
        // expects Hurt, so taken is false and the level must stay empty; Door from ExitRun expects
        // ExitDoor, so the level must read LHI_02.
        const bool taken = c.expected != c.from;
        EXPECT_EQ(std::string(h->exitTargetLevel), taken ? "LHI_02" : "") << "from state " << c.from;
    }
}

TEST_F(TavessaTransitionsTest, DepartureRecordsItsTarget)
{
    put(kTavessaState_Idle);
    // All four arguments land in fields: 7 becomes exitRectIndex, 2 exitTargetDoor, LHI_01
    // exitTargetLevel and 59 doorFlag.
    h->enterDoor(7, 2, "LHI_01", 59);
    EXPECT_EQ(h->exitRectIndex, 7);
    EXPECT_EQ(h->exitTargetDoor, 2);
    EXPECT_STREQ(h->exitTargetLevel, "LHI_01");
    EXPECT_EQ(h->doorFlag, 59);
}

TEST_F(TavessaTransitionsTest, LevelNameThatDoesNotFitIsNoExit)
{
    // 31 characters plus the terminator is the longest name accepted; 32 characters must be
    // refused.
    const std::string longest(31, 'A');
    const std::string tooLong(32, 'B');
    for (Departure kind : {Departure::Door, Departure::Walk, Departure::Vertical})
    {
        put(kTavessaState_Idle);
        std::memset(h->exitTargetLevel, 0, sizeof h->exitTargetLevel);
        // A name that does not fit is refused the same way as no name at all: she stays Idle and
        // nothing is copied.
        depart(*h, kind, tooLong.c_str());
        EXPECT_EQ(h->getState(), kTavessaState_Idle);
        EXPECT_STREQ(h->exitTargetLevel, "");
        depart(*h, kind, nullptr);
        EXPECT_EQ(h->getState(), kTavessaState_Idle);

        // Only this call succeeds, which leaves her out of Idle, so the next pass of the loop
        // begins by putting her back.
        depart(*h, kind, longest.c_str());
        EXPECT_NE(h->getState(), kTavessaState_Idle);
        EXPECT_EQ(std::string(h->exitTargetLevel), longest);
    }
    // A teleport with a name that is too long also writes nothing into the world's pending warp.
    h->teleportPlayer(0, 4, tooLong.c_str());
    EXPECT_EQ(world->warp.level[0], '\0');
}

TEST_F(TavessaTransitionsTest, WalkingExitFacesTheWayOutUnlessKnockedDown)
{
    put(kTavessaState_Run);
    // Facing 1 is set first, so the check shows that the exit turned her to -1 and released her
    // from the camera bounds.
    h->setFacing(1.0f);
    h->confinedToCamera = 1;
    h->exitWalking(2, 0, "LHI_02", true);
    EXPECT_EQ(h->getState(), kTavessaState_ExitRun);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_EQ(h->confinedToCamera, 0);

    put(kTavessaState_Knockdown);
    h->setFacing(1.0f);
    // Knocked down, she still takes the exit but keeps facing 1.
    h->exitWalking(2, 0, "LHI_02", true);
    EXPECT_EQ(h->getState(), kTavessaState_ExitRun);
    EXPECT_EQ(h->getFacing(), 1.0f) << "knocked down she leaves backwards";

    // Not while a backdash pose plays.
    put(kTavessaState_Run);
    // With this pose playing, the exit is refused even from Run, which takes walking exits
    // otherwise.
    build(kTavessaAnim_BackdashHold);
    h->exitWalking(2, 0, "LHI_02", true);
    EXPECT_EQ(h->getState(), kTavessaState_Run);
}

TEST_F(TavessaTransitionsTest, VerticalExitWhileClimbingGoesOnByRope)
{
    // The global must be set for the rope case. It is cleared again before the Fall case, so that
    // case and later tests take the ordinary ExitDown path.
    Global::setArriveOnRope(1);
    put(kTavessaState_Rope);
    // With false as the last argument she stays on the rope and is marked to climb out downward
    // rather than upward.
    h->exitVertically(1, 0, "LHI_03", false);
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
    EXPECT_EQ(h->climbOutDown, 1);
    EXPECT_EQ(h->climbOutUp, 0);
    EXPECT_EQ(h->confinedToCamera, 0);
    Global::setArriveOnRope(0);

    put(kTavessaState_Fall);
    h->exitVertically(1, 0, "LHI_03", false);
    EXPECT_EQ(h->getState(), kTavessaState_ExitDown);
}

TEST_F(TavessaTransitionsTest, TeleportStopsHerAndAsksForTheWarp)
{
    // Velocity, knockback and carry are made non-zero first, so the zero checks below show that
    // teleportPlayer cleared each one.
    h->setVelocityXY(0.3f, -0.2f);
    h->setKnockback(0.5f, 0.0f);
    h->setCarryVelocity({0.1f, 0.0f});
    h->teleportPlayer(5, 3, "LHI_01");
    EXPECT_STREQ(world->warp.level, "LHI_01");
    EXPECT_EQ(world->warp.door, 3);
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_EQ(h->knockback.x, 0.0f);
    EXPECT_EQ(h->getCarryVelocity().x, 0.0f);
    EXPECT_EQ(h->exitRectIndex, 5);
    // A warp already pending keeps its door.
    h->teleportPlayer(5, 9, "LHI_02");
    EXPECT_STREQ(world->warp.level, "LHI_01");
    EXPECT_EQ(world->warp.door, 3);
}

TEST_F(TavessaTransitionsTest, WalkingArrivalStartsTwoTilesInsideTheDoor)
{
    const float x = h->getPosition().x;
    // With false she is moved 2 tiles to the right and faces -1; with true, further down, she is
    // moved 2 tiles left and faces 1. The side is stored globally as 0 or 1.
    h->arriveWalking(false);
    EXPECT_FLOAT_EQ(h->getPosition().x, x + 2.0f);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_EQ(Global::getArrivalSide(), 0);
    EXPECT_EQ(h->getState(), kTavessaState_EnterRun);
    // While she runs in, collision, touching, gravity and camera confinement are all switched off.
    EXPECT_EQ(h->collisionCategory, 0);
    EXPECT_EQ(h->touchMask, 0);
    EXPECT_EQ(h->gravityOn, 0);
    EXPECT_EQ(h->confinedToCamera, 0);

    // A fresh spawn gives an unmoved heroine for the mirrored case.
    spawn();
    const float x2 = heroine->getPosition().x;
    heroine->arriveWalking(true);
    EXPECT_FLOAT_EQ(heroine->getPosition().x, x2 - 2.0f);
    EXPECT_EQ(heroine->getFacing(), 1.0f);
    EXPECT_EQ(Global::getArrivalSide(), 1);
}

TEST_F(TavessaTransitionsTest, VerticalArrivalFollowsTheExitDirectionOnce)
{
    // The flag alone picks the way in; the argument only her facing.
    Global::setExitDirectionFlag(1);
    // Flag 1 gives EnterUp, and the call clears the flag, so the next arrival, with flag 0, gives
    // EnterDown.
    h->arriveVertically(false);
    EXPECT_EQ(h->getState(), kTavessaState_EnterUp);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_EQ(Global::getExitDirectionFlag(), 0);

    spawn();
    heroine->arriveVertically(true);
    EXPECT_EQ(heroine->getState(), kTavessaState_EnterDown) << "the next arrival without a new exit";
    EXPECT_EQ(heroine->getFacing(), 1.0f);
    EXPECT_EQ(heroine->collisionCategory, 0);
    EXPECT_EQ(heroine->gravityOn, 0);
}

TEST_F(TavessaTransitionsTest, RopeArrivalHoldsTheRope)
{
    // ropeGraceA and a facing of -1 are set beforehand, so the checks show that the arrival clears
    // the one and turns her to 1.
    h->ropeGraceA = 1;
    h->setFacing(-1.0f);
    // With true she is marked to climb out upward; with false, further down, downward.
    h->arriveOnRope(true);
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
    EXPECT_EQ(h->climbOutUp, 1);
    EXPECT_EQ(h->climbOutDown, 0);
    EXPECT_EQ(h->arrivedOnRope, 1);
    EXPECT_EQ(h->collisionCategory, 2);
    EXPECT_EQ(h->touchMask, 1);
    EXPECT_EQ(h->climbProbe, 1);
    EXPECT_EQ(h->ropeGraceA, 0);
    EXPECT_EQ(h->getFacing(), 1.0f);

    spawn();
    heroine->arriveOnRope(false);
    EXPECT_EQ(heroine->climbOutDown, 1);
    EXPECT_EQ(heroine->climbOutUp, 0);
}

TEST_F(TavessaTransitionsTest, DoorArrivalEntersStanding)
{
    h->arriveThroughDoor();
    EXPECT_EQ(h->getState(), kTavessaState_EnterStand);
}

TEST_F(TavessaTransitionsTest, RoomTransitionStates)
{
    // Every state id from 0 to kTavessaState_Count - 1 is tried. Only Dead, PitFall and the ids
    // from EnterStand to ExitRun inclusive count as a transition, so those states' ids must stay
    // contiguous.
    for (int32_t s = 0; s < kTavessaState_Count; ++s)
    {
        put(s);
        const bool expected = s == kTavessaState_Dead || s == kTavessaState_PitFall ||
                              (s >= kTavessaState_EnterStand && s <= kTavessaState_ExitRun);
        EXPECT_EQ(h->isInRoomTransition(), expected) << "state " << s;
    }
    // ExitDown and ExitUp come after the range.
    put(kTavessaState_ExitUp);
    EXPECT_FALSE(h->isInRoomTransition());
}

TEST_F(TavessaTransitionsTest, ExitsRefusedWhileRestoringOrGettingUp)
{
    put(kTavessaState_Idle);
    build(kTavessaAnim_Idle);
    EXPECT_TRUE(h->canTakeExit());
    // The getting-up animation alone refuses the exit while the state is still Idle.
    build(kTavessaAnim_KnockdownGetup);
    EXPECT_FALSE(h->canTakeExit());
    // The animation goes back to Idle, so only the Restore state can be what refuses the exit.
    build(kTavessaAnim_Idle);
    put(kTavessaState_Restore);
    EXPECT_FALSE(h->canTakeExit());
}

TEST_F(TavessaTransitionsTest, AirborneAnimations)
{
    // Jump counts as grounded, although Fall and the gliding and wall poses count as airborne.
    const struct
    {
        int32_t anim;
        bool airborne;
    } cases[] = {
        {kTavessaAnim_Fall, true},      {kTavessaAnim_DownThrust, true}, {kTavessaAnim_HatGlide, true},
        {kTavessaAnim_WallHitHold, true}, {kTavessaAnim_DuckWhip, true}, {kTavessaAnim_Jump, false},
        {kTavessaAnim_Idle, false},     {kTavessaAnim_Run, false},
    };
    for (const auto& c : cases)
    {
        build(c.anim);
        EXPECT_EQ(h->isInAirborneAnim(), c.airborne) << "anim " << c.anim;
    }
}

} // namespace
