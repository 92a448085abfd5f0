// The dragon's arena of the bosses' wing, played in the real room loop with the island's
// own files: the dragon wakes as she arrives, descends to its home, shows its title and
// starts the fight; its switches and blocks are where the fight needs them; worn down
// its defeat sets its story flag, unlocks its achievement and warps to the room its exit
// leads to. A player with the Boots and the Cannon wins it with the pad alone.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/DagronBlock.h"
#include "game/bosses/DagronFlamethrower.h"
#include "game/bosses/DagronTrigger.h"
#include "game/player/TavessaShared.h"
#include "tests/game/session/ArenaWinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kDagronRoomLevel = "LHI_DAGRON";
constexpr const char* kDagronRoomExit = "LAB_UW_BOSS2";

class DagronRoomTest : public session_test::ArenaRoomTest
{
protected:
    DagronRoomTest() : ArenaRoomTest(kDagronRoomLevel) {}
};

} // namespace

TEST_F(DagronRoomTest, ItDescendsShowsItsTitleFightsAndWornDownLeavesForItsExit)
{
    writeSampleRoom(kDagronRoomExit);
    Dagron* dragon = nullptr;
    float highest = 0.0f;
    float homeY = 0.0f;
    bool sealed = false;
    bool titled = false;
    int fightFrame = 0;
    bool partsInPlace = false;
    bool hit = false;
    bool exitStage = false;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == std::string(kDagronRoomExit))
        {
            world.creditsRequested = 1;
            return;
        }
        if (!dragon)
        {
            const auto dragons = all<Dagron>(world);
            if (!dragons.empty())
                dragon = dragons[0];
        }
        if (!dragon || !world.isObjectAlive(dragon))
            return;
        highest = std::max(highest, dragon->getPosition().y);
        homeY = dragon->home.y;
        sealed = sealed || world.isArenaLocked();
        titled = titled || dragon->getState() == Boss::kStageTitle;
        exitStage = exitStage || dragon->getState() == Boss::kStageExit;
        if (fightFrame == 0 && dragon->getState() == Dagron::kStateRise)
        {
            fightFrame = frame;
            partsInPlace = dragon->leftSwitch->getPosition().x == world.getLevelMarker(5).x &&
                           dragon->rightSwitch->getPosition().x == world.getLevelMarker(6).x &&
                           dragon->leftSwitch->getState() == DagronTrigger::kStateOn;
            for (size_t i = 0; i < Dagron::kBlockCount; ++i)
                partsInPlace = partsInPlace && dragon->blocks[i]->getPosition().x == world.getLevelMarker(int(i)).x &&
                               dragon->blocks[i]->getState() == DagronBlock::kStateBroken;
        }
        // Once the fight runs, her whip takes all its hit points at once.
        if (fightFrame != 0 && !hit && frame > fightFrame + 10)
        {
            HitInfo whip{60, Dagron::kHitPoints, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0,
                         Collidable::nextAttackId()};
            dragon->receiveHit(whip);
            hit = true;
        }
        if (frame == 2900)
            world.creditsRequested = 1;
    };
    play(kDagronRoomLevel);
    ASSERT_NE(dragon, nullptr) << "the dragon is placed";
    EXPECT_TRUE(sealed) << "the arena's walls are up";
    EXPECT_GE(highest, homeY + Dagron::kWaitHeight - 0.01f) << "it waited 20 tiles up";
    EXPECT_TRUE(titled);
    EXPECT_GT(fightFrame, 160) << "the descent takes 160 ticks";
    EXPECT_TRUE(partsInPlace) << "switches lit on markers 5 and 6, blocks broken over their markers";
    EXPECT_TRUE(hit);
    EXPECT_TRUE(exitStage);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int(Dagron::kDefeatFlag)));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "GraetJobb"),
              achievements.unlocked.end());
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), kDagronRoomExit) << "its exit warps on";
}

namespace
{

// A player in the dragon's arena with the Boots and the Cannon: what she sees of the fight
// each frame, and the pad.
class DagronPlayer
{
public:
    explicit DagronPlayer(session_test::PadHands& pad) : hands(pad) {}

    void play(Tavessa& heroine, Dagron& dragon, int now)
    {
        h = &heroine;
        d = &dragon;
        frame = now;
        x = heroine.getPosition().x;
        feet = heroine.getPosition().y - 1.0f;
        ground = heroine.isOnGround();
        dragon.getCollisionBox(head, 2);
        dragon.getCollisionBox(tail, 1);
        if (d->getState() != seen)
        {
            before = seen;
            seen = d->getState();
            stateFrames = 0;
            if (seen == Dagron::kStateCross)
                swoopEndX = d->getPosition().x;
        }
        else
            ++stateFrames;
        if (!ground)
            air();
        if (dashRunning)
            return dash();
        if (dodgeTail())
            return;
        if (lit() && startDash())
        {
            if (dashRunning)
                dash();
            return;
        }
        fight();
    }

    bool dashRunning = false;

private:
    using GC = GameControls::Pad;

    static bool isSwoop(int32_t s) { return s >= Dagron::kStateSwoopLeftEnd && s <= Dagron::kStateSwoopBlockFromLeft; }
    bool lit() const { return d->leftSwitch->getState() == DagronTrigger::kStateOn; }
    // No block stands, falls or waits to fall: the next swoop breathes fire.
    bool fireNext() const
    {
        for (size_t i = 0; i < Dagron::kBlockCount; ++i)
            if (d->blocks[i]->getState() != DagronBlock::kStateBroken)
                return false;
        return true;
    }
    // The swoop the dragon chooses next, as far as its count of swoops tells (every third
    // goes to the middle, at a place in the three it draws anew), or -1.
    int32_t nextSwoop() const
    {
        int32_t standing = 0;
        for (size_t i = 0; i < Dagron::kBlockCount; ++i)
            standing += d->blocks[i]->isStanding() ? 1 : 0;
        if (standing == 1)
            return d->facingRight ? Dagron::kStateSwoopBlockFromRight : Dagron::kStateSwoopBlockFromLeft;
        const int32_t count = d->attackCounter + 1;
        if (count == 3)
            return -1;
        if (count == d->centreSlot)
            return d->facingRight ? Dagron::kStateSwoopCentreFromRight : Dagron::kStateSwoopCentreFromLeft;
        return d->facingRight ? Dagron::kStateSwoopLeftEnd : Dagron::kStateSwoopRightEnd;
    }
    // Where a swoop brings the head to rest (the middle of its hurt box) and the way the
    // dragon faces then.
    bool restOf(int32_t state, float& at, float& facing) const
    {
        size_t marker = 0;
        switch (state)
        {
        case Dagron::kStateSwoopLeftEnd: marker = 0; facing = -1.0f; break;
        case Dagron::kStateSwoopRightEnd: marker = 4; facing = 1.0f; break;
        case Dagron::kStateSwoopCentreFromRight: marker = 2; facing = -1.0f; break;
        case Dagron::kStateSwoopCentreFromLeft: marker = 2; facing = 1.0f; break;
        case Dagron::kStateSwoopBlockFromRight: marker = size_t(d->targetBlock); facing = -1.0f; break;
        case Dagron::kStateSwoopBlockFromLeft: marker = size_t(d->targetBlock); facing = 1.0f; break;
        default: return false;
        }
        // The swoop ends 7.8 short of its marker; the head hangs 4.7 ahead of the body.
        at = d->marker(marker).x - facing * (7.8f - 4.7f);
        return true;
    }
    // Where to wait out a swoop that breathes fire: out of the stretch its flames sweep
    // along the floor and its tail drags back over after it, by the stretch's nearer end.
    float fireShelter(int32_t state) const
    {
        if (state < 0)
        {
            const float a = fireShelter(d->facingRight ? Dagron::kStateSwoopLeftEnd : Dagron::kStateSwoopRightEnd);
            const float b = fireShelter(d->facingRight ? Dagron::kStateSwoopCentreFromRight
                                                       : Dagron::kStateSwoopCentreFromLeft);
            return d->facingRight ? std::min(a, b) : std::max(a, b);
        }
        float from = 2.0f, to = 46.0f;
        switch (state)
        {
        case Dagron::kStateSwoopLeftEnd: from = 9.3f; to = 35.0f; break;
        case Dagron::kStateSwoopRightEnd: from = 13.5f; to = 39.0f; break;
        case Dagron::kStateSwoopCentreFromRight: from = 21.3f; to = 47.0f; break;
        case Dagron::kStateSwoopCentreFromLeft: from = 1.0f; to = 27.0f; break;
        default: break;
        }
        if (x <= from || x >= to)
            return x;
        if (from < 2.6f)
            return to + 1.5f;
        if (to > 45.4f)
            return from - 1.5f;
        return x - from < to - x ? from - 1.5f : to + 1.5f;
    }

    bool walkTo(float tx, float slack = 0.15f)
    {
        return hands.walk(x, std::clamp(tx, 2.6f, 45.4f), slack);
    }
    void face(float dir) { hands.turn(dir, h->getFacing()); }
    // A jump with a lash at the head: the cannon's air jump at the top of it, and the whip
    // as she comes up to the head.
    void leap()
    {
        if (hands.press(GC::PadA))
        {
            jumpAt = frame;
            leaping = true;
        }
    }
    void air()
    {
        if (frame - jumpAt < 12)
            hands.hold(GC::PadA);
        if (!leaping)
            return;
        if (frame - jumpAt >= 15 && airJumpAt < jumpAt && h->getVelocityY() < 0.06f && hands.press(GC::PadA))
            airJumpAt = frame;
        if (airJumpAt > jumpAt && frame - airJumpAt == 6)
            hands.press(GC::PadX);
        if (airJumpAt > jumpAt && frame - airJumpAt > 8)
            leaping = false;
    }
    // A sweep of the tail tip coming at her: jumped when it runs along the ground, else
    // left behind.
    bool dodgeTail()
    {
        if (!tail.hasArea())
        {
            tailSeen = false;
            return false;
        }
        const Drawable::Position now{(tail.left + tail.right) / 2.0f, (tail.top + tail.bottom) / 2.0f};
        const Drawable::Position v = tailSeen ? Drawable::Position{now.x - lastTail.x, now.y - lastTail.y}
                                              : Drawable::Position{0.0f, 0.0f};
        lastTail = now;
        tailSeen = true;
        for (int t = 0; t <= 12; t += 2)
        {
            const float cx = now.x + v.x * float(t);
            const float cy = now.y + v.y * float(t);
            if (std::fabs(cx - x) < 1.5f && cy > feet - 0.5f && cy < feet + 3.0f)
            {
                if (ground && cy < feet + 0.8f && v.y <= 0.05f && hands.press(GC::PadA))
                    jumpAt = frame;
                else if (ground)
                    hands.hold(cx < x ? GC::PadRight : GC::PadLeft);
                return true;
            }
        }
        return false;
    }
    // The head hangs low while the dragon reels from a hit: whip strokes at it from beside it.
    void lash()
    {
        const float hx = (head.left + head.right) / 2.0f;
        const float standX = x < hx ? head.left - 1.5f : head.right + 1.5f;
        if (ground && walkTo(standX, 0.3f))
        {
            face(hx - x);
            hands.press(GC::PadX);
        }
    }
    // Runs the length of the arena, charges and dashes into the switch at the far wall.
    void dash()
    {
        const float far = dashLeft ? 2.5f : 45.5f;
        if (h->getState() == kTavessaState_WallBonk || (std::fabs(x - far) < 1.2f && Global::getChargeState() != 3))
        {
            dashRunning = false;
            return;
        }
        // Into the wall: the charged run ends against it in her blow.
        hands.hold(dashLeft ? GC::PadLeft : GC::PadRight);
        if (Global::getChargeState() == 1)
            hands.press(GC::PadX);
    }
    // The switches are lit once every block is broken. The run goes from the wall on the
    // side the next swoop comes from, so that its flames come behind her, early enough
    // that she stays ahead of them (a later start the faster the dragon gets), once the
    // tail has gone by.
    bool startDash()
    {
        const int32_t ds = d->getState();
        if (!ground)
            return false;
        // Reeling from a hit it stays put and breathes no fire: a run away from its head,
        // with the room for the charge.
        if (ds == Dagron::kStateHurt && stateFrames > 30)
        {
            // Away from its head (its bite hangs low), with the room for the charge.
            const float hx = (head.left + head.right) / 2.0f;
            const bool left = hx > x;
            if ((left ? x - 2.5f : 45.5f - x) < 27.0f)
                return false;
            dashLeft = left;
            dashRunning = true;
            return true;
        }
        // Until it rages it rises and crosses slowly enough for a run ahead of the flames of
        // the swoop after: from the start of a cross (behind the tail it drags back), or of
        // a rise once its tail is up.
        const bool window = d->rage < 2 &&
                            ((ds == Dagron::kStateRise && (before != Dagron::kStateHurt || stateFrames > 50) &&
                              stateFrames < (d->rage == 0 ? 80 : 55)) ||
                             (ds == Dagron::kStateCross && stateFrames < (d->rage == 0 ? 80 : 12)));
        const float startWall = d->facingRight ? 44.0f : 4.0f;
        if (!window || std::fabs(x - startWall) > 6.0f)
            return false;
        dashLeft = d->facingRight;
        dashRunning = true;
        return true;
    }

    // Where she lashes at a head that comes to rest at `at`: behind it (its back to her) or
    // before it. Her hit drives the dragon 5 tiles the way she faces, its tail dragging along
    // under it, and as it rises from there its tail comes straight up 1.5 tiles ahead of it:
    // the side that keeps the tail off the blocks still standing, and else the one from which a run away from the head
    // has the room for the charge, for the run to the switches while it reels.
    float spotFor(float at, float facing) const
    {
        const float rest = at - facing * 4.7f;
        const auto score = [&](float side) {
            const float spot = at + side * facing * 2.2f;
            const float faces = -side * facing;
            const float drifted = std::clamp(rest + faces * 5.0f, 2.5f, 45.5f);
            // The tail drags along under it on the way.
            const float from = std::min(rest, drifted) + facing * 1.5f - 2.0f;
            const float to = std::max(rest, drifted) + facing * 1.5f + 2.0f;
            bool tailClear = true;
            for (size_t i = 0; i < Dagron::kBlockCount; ++i)
                if (d->blocks[i]->isStanding() && d->marker(i).x > from && d->marker(i).x < to)
                    tailClear = false;
            const float room = faces > 0.0f ? spot - 2.5f : 45.5f - spot;
            return (tailClear ? 2 : 0) + (room >= 27.0f ? 1 : 0);
        };
        const float behind = -1.0f;
        const float before = 1.0f;
        return at + (score(before) > score(behind) ? before : behind) * facing * 2.2f;
    }
    void fight()
    {
        const int32_t ds = d->getState();
        if (ds == Dagron::kStateHurt ||
            (ds == Dagron::kStateRise && head.bottom < 4.0f && before == Dagron::kStateHurt && stateFrames < 20))
            return lash();
        if (!ground)
            return;
        if (isSwoop(ds) && d->fireAttack)
        {
            // Past the far end of its flames' stretch with the switches lit: on to the wall
            // there, where the run after it starts.
            const float shelter = fireShelter(ds);
            const float wall = d->facingRight ? 44.0f : 4.0f;
            if (lit() && d->rage < 2 && shelter == x && (wall - x) * (d->facingRight ? 1.0f : -1.0f) > 0.0f &&
                std::fabs(fireShelter(ds) - x) < 0.01f && std::fabs(x - wall) < 14.0f)
                walkTo(wall, 0.5f);
            else
                walkTo(shelter, 0.3f);
            return;
        }
        // Crossing on from a swoop, its tail drags back along the floor from beyond where
        // its head came down to under its body: out of that stretch by its nearer end.
        if (ds == Dagron::kStateCross && isSwoop(before) && stateFrames < 50)
        {
            const float f = d->facingRight ? 1.0f : -1.0f;
            const float a = std::min(swoopEndX - f * 1.5f, swoopEndX + f * 10.0f);
            const float b = std::max(swoopEndX - f * 1.5f, swoopEndX + f * 10.0f);
            if (x > a - 0.5f && x < b + 0.5f)
                walkTo(x - a < b - x ? a - 1.0f : b + 1.0f, 0.3f);
            return;
        }
        if (!isSwoop(ds))
        {
            // Rising or crossing: clear of the flames of the swoop to come, or at the spot
            // behind where its head will come to rest.
            if (fireNext())
            {
                // With the switches lit, at the wall the run starts from when she can make it.
                const float startWall = d->facingRight ? 44.0f : 4.0f;
                if (lit() && d->rage < 2 && std::fabs(x - startWall) < 12.0f)
                    walkTo(startWall, 1.0f);
                else
                    walkTo(fireShelter(nextSwoop()), 0.5f);
                return;
            }
            // Not knowing which of two swoops comes, between their spots.
            float at = 0.0f, facing = 0.0f;
            if (const int32_t next = nextSwoop(); next >= 0 && restOf(next, at, facing))
                walkTo(spotFor(at, facing), 0.3f);
            else if (next < 0)
            {
                float other = 0.0f;
                restOf(d->facingRight ? Dagron::kStateSwoopLeftEnd : Dagron::kStateSwoopRightEnd, at, facing);
                const float a = spotFor(at, facing);
                restOf(d->facingRight ? Dagron::kStateSwoopCentreFromRight : Dagron::kStateSwoopCentreFromLeft, other,
                       facing);
                walkTo((a + spotFor(other, facing)) * 0.5f, 0.3f);
            }
            return;
        }
        float at = 0.0f, facing = 0.0f;
        restOf(ds, at, facing);
        const float spot = spotFor(at, facing);
        if (!walkTo(spot, 0.3f))
            return;
        face(at - x);
        const float hx = (head.left + head.right) / 2.0f;
        if (head.hasArea() && head.bottom < 11.0f && std::fabs(hx - at) < 2.5f)
            leap();
    }

    session_test::PadHands& hands;
    Tavessa* h = nullptr;
    Dagron* d = nullptr;
    int frame = 0;
    float x = 0.0f;
    float feet = 0.0f;
    bool ground = false;
    Rect head;
    Rect tail;
    int jumpAt = -100;
    int airJumpAt = -100;
    bool leaping = false;
    // The dragon's state as she saw it change, and how long it has been in it.
    int32_t seen = -1;
    int32_t before = -1;
    int stateFrames = 0;
    float swoopEndX = 0.0f;
    bool dashLeft = false;
    Drawable::Position lastTail{};
    bool tailSeen = false;
};

class DagronWinTest : public session_test::ArenaWinTest
{
protected:
    DagronWinTest() : ArenaWinTest(kDagronRoomLevel, kDagronRoomExit) {}
};

} // namespace

// From her arrival, with the Boots and the Cannon from the bosses' hall: charged runs into
// the lit switches drop the blocks that keep the dragon's fire in; while they stand she
// waits where its head comes to rest, leaps, air-jumps and lashes it, and whips the head
// as it hangs low reeling; without blocks she keeps out of its flames by the walls. The
// dragon falls and its exit warps on. The player's pad is all that moves her.
TEST_F(DagronWinTest, APlayerDropsTheBlocksLashesTheHeadAtRestAndWhipsItReelingTillTheDragonFalls)
{
    maxWorldUpdates = 12000;
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setStoryFlag(int(Dagron::kDefeatFlag), false);
    takeFromHall(heroine::kTreasureBoots, heroine::kEquipBoots);
    takeFromHall(heroine::kTreasureCannon, heroine::kEquipCannon);
    Dagron* dragon = nullptr;
    DagronPlayer player(hands);
    int hits = 0;
    int reels = 0;
    int dashes = 0;
    int flashes = 0;
    int32_t lastState = -1;
    int16_t lastHp = Dagron::kHitPoints;
    bool lastLit = true;
    bool lastFlash = false;
    bool died = false;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (reachedExit(world))
            return;
        Tavessa& heroine = heroineOf(world);
        died = died || heroine.getState() == kTavessaState_Dead;
        if (!dragon)
        {
            const auto found = all<Dagron>(world);
            dragon = found.empty() ? nullptr : found[0];
        }
        if (dragon && world.isObjectAlive(dragon))
        {
            const int32_t state = dragon->getState();
            reels += state == Dagron::kStateHurt && lastState != Dagron::kStateHurt ? 1 : 0;
            lastState = state;
            hits += dragon->getHp() < lastHp ? 1 : 0;
            lastHp = dragon->getHp();
            const bool lit = dragon->leftSwitch->getState() == DagronTrigger::kStateOn;
            dashes += lastLit && !lit ? 1 : 0;
            lastLit = lit;
            flashes += dragon->flash && !lastFlash ? 1 : 0;
            lastFlash = dragon->flash;
            if (state < Boss::kStageWaiting || state > Boss::kStageExit)
                player.play(heroine, *dragon, frame);
        }
        input.pad = hands.take();
    };
    play(kDagronRoomLevel, 1);
    ASSERT_NE(dragon, nullptr);
    EXPECT_FALSE(died);
    EXPECT_GE(dashes, 2) << "the switches were lit again and dashed into again";
    // Every hit of hers showed on it: a hit in a swoop makes it reel with its slap, any
    // other its face slap; all but the last, which fells it, blinked it.
    EXPECT_EQ(hits * 5, int(Dagron::kHitPoints));
    EXPECT_GE(reels, 5);
    EXPECT_EQ(started("impact_slappy"), size_t(reels));
    EXPECT_EQ(started("impact_slappy") + started("gesture_faceslap1"), size_t(hits - 1));
    EXPECT_GE(flashes, hits - 1);
    EXPECT_TRUE(slot.getStoryFlag(int(Dagron::kDefeatFlag)));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kDagronRoomLevel, kDagronRoomExit}));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "GraetJobb"),
              achievements.unlocked.end());
}

