// The steel maggot's arena of the bosses' wing, played in the real room loop with the
// island's own files: the machine crawls in as she arrives and shows its title; cannon
// balls struck on its switches in the hidden order open its tail, and hits on the open
// tail end it: the story flag is set and its exit warps to the room beyond. A player
// with the Cannon wins it with the pad alone.
#include "game/app/SaveSlot.h"
#include "game/bosses/SteelMaggot.h"
#include "game/bosses/SteelMaggotPart.h"
#include "game/player/TavessaShared.h"
#include "tests/game/session/ArenaWinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kMaggotRoom = "LHI_MAGGOT";
constexpr const char* kMaggotExit = "LAB_IF_BOSS2";

class MaggotRoomTest : public session_test::ArenaRoomTest
{
protected:
    MaggotRoomTest() : ArenaRoomTest(kMaggotRoom) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        writeSampleRoom(kMaggotExit);
    }

    // A hit of the attacker type with a fresh attack id.
    static HitInfo maggotRoomHit(int32_t attackerType, int32_t damage)
    {
        HitInfo hit{60, damage, 2, 0x2, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
        hit.attackId = Collidable::nextAttackId();
        return hit;
    }
};

bool maggotCrawls(const SteelMaggot& maggot)
{
    return maggot.getState() == SteelMaggot::kStateCrawlRight || maggot.getState() == SteelMaggot::kStateCrawlLeft;
}

} // namespace

TEST_F(MaggotRoomTest, CannonBallsInOrderOpenTheTailAndItsDefeatSetsTheFlagAndWarpsOn)
{
    SaveData::getCurrentSlot().setStoryFlag(int32_t(SteelMaggot::kDefeatFlag), false);
    SteelMaggot* maggot = nullptr;
    bool titled = false;
    bool tailOpened = false;
    int struck = 0;
    int crawlFrame = 0;
    bool exitLoaded = false;
    script = [&](World& world, int frame) {
        if (world.getLevelName() == std::string(kMaggotExit))
        {
            exitLoaded = true;
            world.creditsRequested = 1;
            return;
        }
        // She is kept out of the machine's way: its contact would wear her down first.
        heroineOf(world).setInvulnerable(60);
        if (!maggot)
        {
            const auto found = all<SteelMaggot>(world);
            if (!found.empty())
                maggot = found[0];
        }
        if (!maggot || !world.isObjectAlive(maggot))
            return;
        titled = titled || maggot->getState() == Boss::kStageTitle;
        if (crawlFrame == 0 && maggotCrawls(*maggot))
            crawlFrame = frame;
        // A cannon ball on the next switch of the order whenever the machine crawls.
        if (struck < 3 && maggotCrawls(*maggot) && frame > crawlFrame + 20)
        {
            SteelMaggotPart* target = maggot->segments[size_t(maggot->order[size_t(maggot->progress)])];
            ASSERT_NE(target, nullptr);
            if (target->receiveHit(maggotRoomHit(kEntityType_CannonBall, 3)) == Collidable::kHitAccepted)
                ++struck;
        }
        if (maggot->tailMode == SteelMaggot::kTailOpen && maggot->getHp() > 0)
        {
            tailOpened = true;
            SteelMaggotPart* tail = maggot->segments[SteelMaggot::kTail];
            if (tail && tail->isInHitList())
                tail->receiveHit(maggotRoomHit(0, 150));
        }
    };
    play(kMaggotRoom);
    ASSERT_NE(maggot, nullptr) << "the machine is placed";
    EXPECT_TRUE(titled);
    EXPECT_GT(crawlFrame, 130) << "it crawled in before its title";
    EXPECT_EQ(struck, 3);
    EXPECT_TRUE(tailOpened);
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(int32_t(SteelMaggot::kDefeatFlag)));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kMaggotRoom, kMaggotExit}));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "HunkOfJunk"),
              achievements.unlocked.end());
}

namespace
{

// A player in the machine's arena with the Cannon: what she sees of it each frame (where
// its segments are and how they move, which lamps are lit or red, whether the tail is
// open) and the buttons she presses.
class MaggotPlayer
{
public:
    explicit MaggotPlayer(session_test::PadHands& pad) : hands(pad) {}

    void play(Tavessa& heroine, SteelMaggot& machine, int now)
    {
        h = &heroine;
        m = &machine;
        frame = now;
        x = heroine.getPosition().x;
        feet = heroine.getPosition().y - 1.0f;
        ground = heroine.isOnGround();
        for (size_t i = 0; i < 6; ++i)
        {
            const float at = machine.segments[i]->getPosition().x;
            segA[i] = (at - segX[i]) - segV[i];
            segV[i] = at - segX[i];
            segX[i] = at;
        }
        learn();
        if (m->getState() != SteelMaggot::kStateCrawlLeft && m->getState() != SteelMaggot::kStateCrawlRight)
            lastPause = frame;
        if (m->tailMode == SteelMaggot::kTailOpen && m->getHp() > 0)
            tail();
        else
            puzzle();
    }

private:
    using GC = GameControls::Pad;

    // The ledges, 2 tiles up, with the gap between them over the arena's middle: a ball
    // dropped over the gap falls clear of the ledges onto the machine's back.
    static constexpr float kLedgeTop = 4.0f;
    static constexpr float kLedgeFrom[2] = {20.0f, 36.0f};
    static constexpr float kLedgeTo[2] = {29.0f, 45.0f};
    static constexpr float kGapFrom = 29.75f;
    static constexpr float kGapTo = 35.25f;
    // A lamp's top over the floor; a shot's ball leaves her middle a few frames after the
    // press and falls ever faster.
    static constexpr float kLampTop = 4.0f;
    static constexpr int kShotDelay = 3;

    bool lit(size_t i) const { return m->segments[i]->getState() == SteelMaggotPart::kStateLit; }
    bool red(size_t i) const { return m->segments[i]->getWrongHitTimer() > 0; }
    int litCount() const { return int(lit(1)) + int(lit(2)) + int(lit(3)); }
    bool isKnown(int c) const { return std::find(known.begin(), known.end(), c) != known.end(); }
    bool tried(int c) const { return isKnown(c) || std::find(wrong.begin(), wrong.end(), c) != wrong.end(); }

    // Frames from a shot's press till its ball is down on a lamp's top.
    float fallFrames() const
    {
        float y = feet + 1.75f;
        float v = 0.36f;
        int n = kShotDelay;
        while (y > kLampTop + 0.45f && n < 60)
            y -= v, v += 0.025f, ++n;
        return float(n);
    }
    // Where the switch's lamp is after the frames, and where her ball comes down.
    float lampAt(size_t i, float frames) const { return segX[i] + (segV[i] + 0.5f * segA[i] * frames) * frames; }
    float ballX() const { return x + h->getVelocityX() * float(kShotDelay); }
    // The switch a ball dropped now comes down on, or 0.
    int switchBelow() const
    {
        for (size_t i = 1; i <= 3; ++i)
            if (std::fabs(lampAt(i, fallFrames()) - ballX()) < 0.45f)
                return int(i);
        return 0;
    }
    // No unlit switch anywhere near where a ball dropped now comes down.
    bool clearBelow() const
    {
        for (size_t i = 1; i <= 3; ++i)
            if (!lit(i) && std::fabs(lampAt(i, fallFrames()) - ballX()) < 2.0f)
                return false;
        return true;
    }
    // Frames till her feet come down to the height.
    float airFramesTo(float height) const
    {
        float y = feet;
        float v = h->getVelocityY();
        int n = 0;
        while (y > height && n < 120)
            y += v, v -= 0.025f, ++n;
        return float(n);
    }
    // Whether she comes down at `to` steering there from now on, clear of the machine's back.
    bool glidesOver(float to) const
    {
        float px = x, py = feet, v = h->getVelocityY();
        for (int n = 1; n < 90 && py > 2.0f; ++n)
        {
            px += std::clamp(to - px, -0.25f, 0.25f);
            py += v;
            v -= 0.025f;
            for (size_t i = 0; i < 6; ++i)
                if (std::fabs(segX[i] + segV[i] * float(n) - px) < 1.6f && py < 3.8f)
                    return false;
        }
        return std::fabs(px - to) < 0.5f;
    }

    // The switch to strike next: the next of the order when she knows it, else the untried
    // one whose lamp is nearest the gap.
    int target() const
    {
        const size_t next = size_t(litCount());
        if (next < known.size())
            return known[next];
        int best = 0;
        float nearest = 1e9f;
        for (int c : {1, 2, 3})
        {
            const float off = std::fabs(lampAt(size_t(c), 20.0f) - (kGapFrom + kGapTo) * 0.5f);
            if (!tried(c) && !lit(size_t(c)) && off < nearest)
                best = c, nearest = off;
        }
        return best;
    }
    // What the lamps tell: a switch that lights is the next of the order; one that shows red
    // is not the next after those she knows, when every one she knows was lit.
    void learn()
    {
        const int before = int(wasLit[1]) + int(wasLit[2]) + int(wasLit[3]);
        for (size_t i = 1; i <= 3; ++i)
        {
            if (lit(i) && !wasLit[i] && !isKnown(int(i)))
                known.push_back(int(i)), wrong.clear();
            if (red(i) && !wasRed[i] && before == int(known.size()))
                wrong.push_back(int(i));
            wasLit[i] = lit(i);
            wasRed[i] = red(i);
        }
        if (known.size() + wrong.size() >= 3)
            wrong.clear();
        if (m->tailMode == SteelMaggot::kTailClosed && lastTailMode == SteelMaggot::kTailOpen)
            known.clear(), wrong.clear();
        lastTailMode = m->tailMode;
    }

    void steerTo(float tx)
    {
        if (x < tx - 0.1f)
            hands.hold(GC::PadRight);
        else if (x > tx + 0.1f)
            hands.hold(GC::PadLeft);
    }
    // On foot: short steps close by, so that she stops where she means to.
    bool walkTo(float tx, float slack)
    {
        if (std::fabs(x - tx) <= slack)
            return true;
        if (std::fabs(x - tx) >= 1.0f || h->getVelocityX() == 0.0f)
            steerTo(tx);
        return false;
    }
    bool jump()
    {
        if (!hands.press(GC::PadA))
            return false;
        jumpAt = frame;
        return true;
    }
    bool onLedge(int i) const
    {
        return ground && feet > kLedgeTop - 0.2f && feet < kLedgeTop + 0.3f && x > kLedgeFrom[i] - 0.6f &&
               x < kLedgeTo[i] + 0.6f;
    }
    int ledgeUnder() const { return onLedge(0) ? 0 : onLedge(1) ? 1 : -1; }
    int nearestLedge() const { return x < (kLedgeFrom[1] + kLedgeTo[0]) * 0.5f ? 0 : 1; }
    // The ledge's end at the gap, where she waits.
    static float postX(int i) { return i == 0 ? kLedgeTo[0] - 0.45f : kLedgeFrom[1] + 0.45f; }
    // Up onto a ledge from the floor: under it, and a jump up through it.
    void climb(int i)
    {
        const float under = std::clamp(x, kLedgeFrom[i] + 1.0f, kLedgeTo[i] - 1.0f);
        if (walkTo(under, 0.5f))
            jump();
    }

    void puzzle()
    {
        const int32_t state = m->getState();
        if (state == SteelMaggot::kStateBulletFan)
            safeUntil = frame + 60;
        if (state == SteelMaggot::kStateWrongOrder || state == SteelMaggot::kStateBulletFan || frame < safeUntil)
            return shelter();
        shelterLedge = -1;
        fanAt = 1 << 30;
        if (!ground)
            return hover();
        if (frame - jumpAt > 3)
            hopping = false;
        if (ledgeUnder() < 0)
            return climb(nearestLedge());
        post = ledgeUnder();
        const int t = target();
        if (!walkTo(postX(post), 0.1f) || t == 0)
            return;
        // A hop as the switch comes by the gap.
        const float soon = lampAt(size_t(t), 30.0f);
        if (soon > kGapFrom + 0.5f && soon < kGapTo - 0.5f && jump())
            hopping = true;
    }
    // A wrong strike stops the machine and a fan of bullets follows from its middle switch,
    // out over the half circle: ducked on a ledge where the fan's lowest bullets have gone
    // above her, across the gap to the other ledge when this one has no such end, or ducked
    // on the floor, under them all, clear of the machine.
    void shelter()
    {
        if (m->getState() == SteelMaggot::kStateWrongOrder)
        {
            fanX = segX[2];
            fanAt = std::min(fanAt, frame + 81);
        }
        const auto end = [this](int i) {
            return std::fabs(fanX - kLedgeFrom[i]) > std::fabs(fanX - kLedgeTo[i]) ? kLedgeFrom[i] + 0.3f
                                                                                    : kLedgeTo[i] - 0.3f;
        };
        const auto sheltered = [&](int i) { return std::fabs(end(i) - fanX) > 6.0f; };
        if (!ground)
        {
            if (shelterLedge < 0)
                shelterLedge = sheltered(nearestLedge()) || !sheltered(1 - nearestLedge()) ? nearestLedge()
                                                                                         : 1 - nearestLedge();
            const int i = shelterLedge;
            steerTo(std::clamp(end(i), kLedgeFrom[i] + 0.8f, kLedgeTo[i] - 0.8f));
            // While it shakes her balls strike nothing: shots for the lift on the way across.
            const float way = std::fabs(x - std::clamp(x, kLedgeFrom[i] + 0.6f, kLedgeTo[i] - 0.6f));
            if (m->getState() == SteelMaggot::kStateWrongOrder && airFramesTo(kLedgeTop) < way / 0.25f + 4.0f &&
                h->airJumpsLeft > 0 && frame - shotAt > 12 && hands.press(GC::PadA))
                shotAt = frame;
            return;
        }
        const int on = ledgeUnder();
        if (on < 0)
        {
            const float from = std::min(segX[0], segX[5]) - 2.0f;
            const float to = std::max(segX[0], segX[5]) + 2.0f;
            if (x > from && x < to)
                walkTo(x - from < to - x ? from - 0.5f : to + 0.5f, 0.3f);
            else
                hands.hold(GC::PadDown);
            return;
        }
        // Across only with the time for it before the fan (81 frames of shaking).
        const float crossing = std::fabs(x - postX(on)) / 0.25f + 36.0f;
        if (sheltered(on) || !sheltered(1 - on) || float(fanAt - frame) < crossing)
        {
            shelterLedge = on;
            if (std::fabs(x - end(on)) < 0.8f)
                hands.hold(GC::PadDown);
            else
                walkTo(end(on), 0.3f);
            return;
        }
        shelterLedge = 1 - on;
        if (walkTo(postX(on), 0.2f))
            jump();
    }

    // Over the gap where the switch's lamp will be when a ball gets down to it, and a shot
    // as it comes below; back onto the nearer ledge when the switch or the height is gone,
    // with a shot for the lift alone where it strikes no switch.
    void hover()
    {
        if (frame - jumpAt < 8)
            hands.hold(GC::PadA);
        const int t = target();
        const float aim = t != 0 ? lampAt(size_t(t), fallFrames()) : -100.0f;
        const bool coming = std::fabs(aim - (kGapFrom + kGapTo) * 0.5f) < 4.25f;
        const int near = nearestLedge();
        const float home = near == 0 ? kLedgeTo[0] - 0.8f : kLedgeFrom[1] + 0.8f;
        const bool low = airFramesTo(kLedgeTop) < std::fabs(x - home) / 0.25f + 6.0f;
        const bool canShoot = frame - shotAt > 12 && frame - jumpAt >= 8 && h->airJumpsLeft > 0;
        const bool over = x > kGapFrom - 0.05f && x < kGapTo + 0.05f;
        // Only while it crawls on steadily: a pause throws the aim off.
        const bool onTarget = over && t != 0 && switchBelow() == t && frame - lastPause > 3;
        if (!hopping || !coming || (low && !(canShoot && (onTarget || clearBelow()))))
            return steerTo(home);
        steerTo(std::clamp(aim, kGapFrom, kGapTo));
        if (canShoot && (onTarget || (low && clearBelow())) && hands.press(GC::PadA))
            shotAt = frame;
    }

    void tail()
    {
        // Behind the open tail, at her whip's reach, while the machine crawls on; over its
        // back, never in front of it or under it.
        const float dir = segX[0] > segX[5] ? 1.0f : -1.0f;
        const float ahead = (segX[5] - x) * dir; // > 0: she is behind the tail
        const float spot = segX[5] - dir * 2.4f;
        if (!ground)
        {
            // Down behind the tail when she clears the machine's back on the way, else onto
            // the ledge on the tail's side, or the nearer one.
            if (ahead > 1.2f || glidesOver(spot))
                return steerTo(spot);
            if (airLedge < 0)
            {
                const int side = dir > 0.0f ? 0 : 1;
                const float reach = h->airJumpsLeft > 0 ? 8.0f : 3.0f;
                airLedge =
                    std::fabs(x - std::clamp(x, kLedgeFrom[side], kLedgeTo[side])) < reach ? side : nearestLedge();
            }
            const int i = airLedge;
            steerTo(std::clamp(spot, kLedgeFrom[i] + 1.0f, kLedgeTo[i] - 1.0f));
            // All three switches are lit now and her balls strike none: a shot for the lift
            // when she would come down short of the ledge.
            const float way = std::fabs(x - std::clamp(x, kLedgeFrom[i] + 0.6f, kLedgeTo[i] - 0.6f));
            if (airFramesTo(kLedgeTop) < way / 0.25f + 4.0f && h->airJumpsLeft > 0 && frame - shotAt > 12 &&
                hands.press(GC::PadA))
                shotAt = frame;
            return;
        }
        airLedge = -1;
        if (const int on = ledgeUnder(); on >= 0)
        {
            const bool overTiles = x > kLedgeFrom[on] + 0.4f && x < kLedgeTo[on] - 0.4f;
            if (ahead <= 1.6f)
                // Over the machine or ahead of it: along the ledge past the tail, or where
                // the tail comes by under her.
                walkTo(std::clamp(spot, kLedgeFrom[on] + 0.7f, kLedgeTo[on] - 0.7f), 0.1f);
            else if (std::fabs(x - spot) < 1.5f && overTiles)
            {
                // Behind it: down through the ledge.
                hands.hold(GC::PadDown);
                if (h->getState() == kTavessaState_Duck)
                    hands.press(GC::PadA);
            }
            else
                walkTo(spot, 0.3f);
            return;
        }
        if (ahead <= 1.4f)
            return climb(nearestLedge());
        if (walkTo(spot, 0.3f))
        {
            if ((segX[5] - x) * h->getFacing() < 0.0f)
                steerTo(segX[5]);
            hands.press(GC::PadX);
        }
    }

    session_test::PadHands& hands;
    Tavessa* h = nullptr;
    SteelMaggot* m = nullptr;
    int frame = 0;
    float x = 0.0f;
    float feet = 0.0f;
    bool ground = false;
    std::array<float, 6> segX{};
    std::array<float, 6> segV{};
    std::array<float, 6> segA{};
    // The order as far as she has learnt it: the switches lit in turn, and the ones that
    // showed red for the next place.
    std::vector<int> known;
    std::vector<int> wrong;
    std::array<bool, 4> wasLit{};
    std::array<bool, 4> wasRed{};
    int lastTailMode = SteelMaggot::kTailClosed;
    int jumpAt = -100;
    int shotAt = -100;
    int safeUntil = 0;
    int lastPause = 0;
    int post = 1;
    int airLedge = -1;
    int shelterLedge = -1;
    int fanAt = 1 << 30;
    bool hopping = false;
    float fanX = 0.0f;
};

class MaggotWinTest : public session_test::ArenaWinTest
{
protected:
    MaggotWinTest() : ArenaWinTest(kMaggotRoom, kMaggotExit) {}
};

} // namespace

// From her arrival, with the Cannon from the bosses' hall: hops off the ledges' ends over
// the machine and shots down on its lamps learn the order from what the lamps show and
// open the tail; whip strokes from behind the open tail wear it down, the machine breaks
// up and its exit warps on. The player's pad is all that moves her.
TEST_F(MaggotWinTest, APlayerLearnsTheOrderFromTheLampsAndWhipsTheOpenTailTillTheMachineFalls)
{
    maxWorldUpdates = 20000;
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setStoryFlag(int32_t(SteelMaggot::kDefeatFlag), false);
    takeFromHall(heroine::kTreasureCannon, heroine::kEquipCannon);
    SteelMaggot* maggot = nullptr;
    MaggotPlayer player(hands);
    int openings = 0;
    int tailHits = 0;
    int lastTailMode = SteelMaggot::kTailClosed;
    int16_t lastHp = 400;
    bool died = false;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (reachedExit(world))
            return;
        Tavessa& heroine = heroineOf(world);
        died = died || heroine.getState() == kTavessaState_Dead;
        if (!maggot)
        {
            const auto found = all<SteelMaggot>(world);
            maggot = found.empty() ? nullptr : found[0];
        }
        if (maggot && world.isObjectAlive(maggot))
        {
            openings += maggot->tailMode == SteelMaggot::kTailOpen && lastTailMode == SteelMaggot::kTailClosed ? 1 : 0;
            lastTailMode = maggot->tailMode;
            tailHits += maggot->getHp() < lastHp ? 1 : 0;
            lastHp = maggot->getHp();
            const int32_t state = maggot->getState();
            if (state == 0 || state == SteelMaggot::kStateHurt || (state >= SteelMaggot::kStateCrawlRight &&
                                                                   state <= SteelMaggot::kStateStruckInOrder))
                player.play(heroine, *maggot, frame);
        }
        input.pad = hands.take();
    };
    play(kMaggotRoom, 1);
    ASSERT_NE(maggot, nullptr);
    EXPECT_FALSE(died);
    // Only the open tail took her hits, five at a stroke, each but the last (which breaks
    // the machine up) with its punch.
    EXPECT_GE(openings, 5);
    EXPECT_EQ(tailHits, 80);
    EXPECT_EQ(started("impact_punchy"), size_t(tailHits - 1));
    EXPECT_TRUE(slot.getStoryFlag(int32_t(SteelMaggot::kDefeatFlag)));
    EXPECT_TRUE(exitLoaded);
    EXPECT_EQ(levels, (std::vector<std::string>{kMaggotRoom, kMaggotExit}));
    EXPECT_NE(std::find(achievements.unlocked.begin(), achievements.unlocked.end(), "HunkOfJunk"),
              achievements.unlocked.end());
}
