/*
 * Tests a head that swallows shots arriving on its face and, after a delay kept on the real clock,
 * spits a StoneHeadFlame. The fixture writes the head's clips with a collision file whose box 3
 * marks the mouth, plus clips for Pistol_Bullet and DragonHead. head() places one from a record
 * whose flags mirror it and whose p1 and p3 set the return and fire delays, and shotFrom() builds
 * a hit coming from a given x. clockedFramesUntil steps the test clock one sixtieth of a second
 * per frame, so waits that depend on fireDelay advance real time as well as frames.
 */
#include "engine/Core/SystemTime.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/props/StoneHead.h"
#include "tests/game/props/PushBlockFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class StoneHeadTest : public push_test::PushBlockTest
{
protected:
    StoneHeadTest()
    {
        // Two tiles square; box 3, the mouth, a tile up at its face.
        const datakit::CollisionBox body = box(-16, 16, 32, 0);
        datakit::CollisionFrame f{};
        // Slots 0 and 2 hold the body, matching the first and third boxes given to writeAnim.
        f[0] = f[2] = body;
        f[3] = box(12, 16, 18, 14);
        std::vector<enemy_test::Clip> clips{{"Idle", 2}, {"Fire", 4}, {"Turn", 3}};
        writeAnim("StoneHead.anim", clips, {body, {}, body});
        std::vector<datakit::CollisionClip> collision;
        for (const enemy_test::Clip& c : clips)
            collision.push_back({c.name, std::vector<datakit::CollisionFrame>(c.frames, f), 0});
        write("StoneHead.kxab", datakit::writeAnimCollision(collision));
        writeAnim("Pistol_Bullet.anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), box(-2, 2, 2, -2)});
        writeAnim("DragonHead.anim", {{"Create", 2}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), box(-4, 4, 4, -4)});
        // She stands at x 55, clear of the heads placed between 16 and 30.
        moveHeroine(55.0f, kFloor);
    }

    // A placed head at x on the floor; facing left when mirrored.
    StoneHead* head(float x, bool mirrored = false, uint8_t p0 = 0, uint8_t p1 = 0, uint16_t p3 = 0)
    {
        AutoStart& r = record(kEntityType_StoneHead, x, kFloor);
        // Flag bit 1 mirrors the head so that it faces left.
        r.flags = mirrored ? 1 : 0;
        r.p0 = p0, r.p1 = p1, r.p3 = p3;
        auto* h = new StoneHead(main, x, kFloor, &r);
        frame();
        return h;
    }

    // A shot of the attacker type from attackerX.
    static HitInfo shotFrom(float attackerX, int32_t attackerType, uint32_t flags = 0)
    {
        HitInfo hit = hitOf(1, 2, flags, attackerType);
        // The attacker sits one unit above the floor at attackerX. Which side of the head's x it
        // lies on decides front or back.
        hit.attackerPos = {attackerX, kFloor + 1.0f};
        return hit;
    }

    // Frames with the clock running at 60 a second, until done or limit.
    template <typename Done>
    int clockedFramesUntil(int limit, Done done)
    {
        for (int i = 1; i <= limit; ++i)
        {
            // 1000000000 / 60 truncates to 16666666 per frame. The loop returns the 1-based frame
            // on which done() first held, or limit + 1 if it never did, so an ASSERT_LE against
            // the limit fails on a timeout.
            clock.advance(1000000000 / 60);
            frame();
            if (done())
                return i;
        }
        return limit + 1;
    }

    // The clock starts at 1000000000, one second in the units advanced above.
    Zentrel::ScopedTestClock clock{1000000000};
};

} // namespace

TEST_F(StoneHeadTest, SwallowsOnlyAShotOnItsFaceThatIsNotRefused)
{
    struct Case
    {
        const char* what;
        int32_t attackerType;
        uint32_t flags;
        float dx;
        bool swallowed;
    };
    // Facing right, dx +3 puts the attacker in front, -3 behind and 0 level with it, and only the
    // front swallows. Flags 0x1e and 0x1c differ only in bit 0x02, the bit that makes the head
    // refuse. An attacker type of 0 is never swallowed.
    for (const Case& c : {Case{"bullet", kEntityType_Bullet, 0, 3.0f, true},
                          Case{"projectile", kEntityType_Projectile, 0, 3.0f, true},
                          Case{"flame", kEntityType_StoneHeadFlame, 0, 3.0f, true},
                          Case{"a blow", 0, 0, 3.0f, false},
                          Case{"refused flags", kEntityType_Bullet, 0x1e, 3.0f, false},
                          Case{"other flags", kEntityType_Bullet, 0x1c, 3.0f, true},
                          Case{"the back", kEntityType_Bullet, 0, -3.0f, false},
                          Case{"equal x", kEntityType_Bullet, 0, 0.0f, false}})
    {
        SCOPED_TRACE(c.what);
        StoneHead* h = head(20.0f);
        h->receiveHit(shotFrom(h->getPosition().x + c.dx, c.attackerType, c.flags));
        EXPECT_EQ(h->absorbing != 0, c.swallowed);
        EXPECT_EQ(h->getChargeEffect() != nullptr, c.swallowed);
        if (c.swallowed)
        {
            // A swallow rewrites the shared hit as a flame with attack kind 2 and target mask
            // 0x2F. flameAbsorbed marks only flames taken in.
            EXPECT_EQ(StoneHead::sharedHit().attackerType, kEntityType_StoneHeadFlame);
            EXPECT_EQ(StoneHead::sharedHit().attackKind, 2);
            EXPECT_EQ(StoneHead::sharedHit().targetMask, 0x2Fu);
            EXPECT_EQ(h->flameAbsorbed != 0, c.attackerType == kEntityType_StoneHeadFlame);
        }
        h->kill();
        frame();
    }
    // Facing left, the face is on the left.
    StoneHead* left = head(30.0f, true);
    // Mirrored, x 27 lies 3 to the left of the head at 30, which is now its face.
    left->receiveHit(shotFrom(27.0f, kEntityType_Bullet));
    EXPECT_TRUE(left->absorbing);
}

TEST_F(StoneHeadTest, WaitsItsRealTimeThenSpitsAndTakesNoShotWhileAbsorbingOrCoolingDown)
{
    struct Case
    {
        uint16_t p3;
        float seconds;
    };
    // A p3 of 25 gives 2.5 seconds, so each unit is a tenth of a second, and 0 falls back to one
    // second. The fire state must come within two frames of 150 or 60 clocked frames.
    for (const Case& c : {Case{25, 2.5f}, Case{0, 1.0f}})
    {
        SCOPED_TRACE(c.p3);
        StoneHead* h = head(20.0f, false, 0, 0, c.p3);
        EXPECT_FLOAT_EQ(h->fireDelay, c.seconds);
        h->receiveHit(shotFrom(23.0f, kEntityType_Bullet));
        frame();
        EXPECT_TRUE(h->getFireTimer().isRunning());
        // The projectile arrives while the first shot is still held, so bulletAbsorbed stays at 1.
        h->receiveHit(shotFrom(23.0f, kEntityType_Projectile));
        EXPECT_EQ(h->bulletAbsorbed, 1) << "a second shot while absorbing is not swallowed";
        const int frames = clockedFramesUntil(400, [&] { return h->getState() == StoneHead::kStateFire; });
        EXPECT_NEAR(frames, int(c.seconds * 60.0f), 2);
        ASSERT_LE(clockedFramesUntil(30, [&] { return h->getShot() != nullptr; }), 30);
        EnemySummon* shot = h->getShot();
        EXPECT_EQ(shot->getEntityType(), kEntityType_StoneHeadFlame);
        EXPECT_GT(shot->getVelocityX(), 0.0f);
        EXPECT_GE(h->cooldown, StoneHead::kCooldownTicks - 1);
        ASSERT_LE(clockedFramesUntil(60, [&] { return !h->absorbing; }), 60) << "the shot is 2 tiles away";
        EXPECT_EQ(h->getChargeEffect(), nullptr);
        // After spitting, it rests with a cooldown, the fire timer stopped and the charge effect
        // gone. A shot arriving then is refused.
        ASSERT_LE(clockedFramesUntil(60, [&] { return h->getState() == StoneHead::kStateRest; }), 60);
        EXPECT_FALSE(h->getFireTimer().isRunning());
        EXPECT_GT(h->cooldown, 0);
        h->receiveHit(shotFrom(23.0f, kEntityType_Bullet));
        EXPECT_FALSE(h->absorbing) << "not while cooling down";
        // Leftover summons are killed so that the next case sees only its own shot.
        for (EnemySummon* s : objectsOf<EnemySummon>())
            s->kill();
        h->kill();
        frame();
    }
}

TEST_F(StoneHeadTest, OneHeadsBulletIsSwallowedAsAFlameByTheOtherWhichTurnsToSpitIt)
{
    // a faces right at 16 and b faces left at 26, so a's flame heads for b's face 10 units away. b
    // swallows it as a flame, turns, spits it out of its back to the right, away from a, and turns
    // back once at rest.
    StoneHead* a = head(16.0f);
    StoneHead* b = head(26.0f, true, 1);
    a->receiveHit(shotFrom(19.0f, kEntityType_Bullet));
    ASSERT_LE(clockedFramesUntil(300, [&] { return b->absorbing != 0; }), 300);
    EXPECT_EQ(b->flameAbsorbed, 1);
    ASSERT_LE(clockedFramesUntil(120, [&] { return b->getState() == StoneHead::kStateTurn; }), 120);
    ASSERT_LE(clockedFramesUntil(300, [&] { return b->getShot() != nullptr; }), 300);
    EXPECT_GT(b->getFacing(), 0.0f) << "turned around: the flame leaves by its back";
    EXPECT_GT(b->getShot()->getVelocityX(), 0.0f);
    ASSERT_LE(clockedFramesUntil(120, [&] { return b->getState() == StoneHead::kStateRest; }), 120);
    ASSERT_LE(clockedFramesUntil(60, [&] { return b->getFacing() < 0.0f; }), 60) << "and turns back";
}

TEST_F(StoneHeadTest, ItsReturnDelayIsFifteenTicksAUnitKeptInEightBits)
{
    struct Case
    {
        uint8_t p1;
        uint8_t ticks;
    };
    // The delay is p1 times 15, kept to eight bits. 18 gives 270, which wraps to 14; 17 gives
    // exactly 255; 1 gives 15; and 0 gives none.
    for (const Case& c : {Case{18, 14}, Case{17, 255}, Case{1, 15}, Case{0, 0}})
    {
        StoneHead* h = head(20.0f, false, 0, c.p1);
        EXPECT_EQ(h->returnDelay, c.ticks) << int(c.p1);
        EXPECT_EQ(h->returnCountdown, c.ticks);
        h->kill();
        frame();
    }
}

TEST_F(StoneHeadTest, ADisplacedHeadBlinksEveryFrameInItsLastTicksAndJumpsHome)
{
    StoneHead* h = head(20.0f, false, 0, 1);
    // With a p1 of 1 the countdown is 15 ticks, and these frames are not clocked, so it counts
    // frames. Moved 4 units off, the head is home on the 16th frame, blinking every frame before
    // that and fully opaque once back, with the countdown reset to 15.
    const Drawable::Position home = h->getPosition();
    h->setPosition({home.x + 4.0f, home.y});
    std::vector<float> alphas;
    const int back = framesUntil(40, [&] {
        alphas.push_back(h->getAlpha());
        return h->getPosition().x == home.x;
    });
    EXPECT_EQ(back, 16);
    for (size_t i = 1; i + 1 < alphas.size(); ++i)
        EXPECT_NE(alphas[i], alphas[i - 1]) << i;
    EXPECT_EQ(h->getAlpha(), 1.0f);
    EXPECT_EQ(h->returnCountdown, 15);
}

TEST_F(StoneHeadTest, ASmashWhileAbsorbingLeavesTheChargeEffect)
{
    StoneHead* h = head(20.0f);
    h->receiveHit(shotFrom(23.0f, kEntityType_Bullet));
    Drawable* effect = h->getChargeEffect();
    ASSERT_NE(effect, nullptr);
    // A charged run makes the strike a smash that destroys the head. The charge state is reset
    // before the next frame so that it does not carry into later frames.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    strike(*h, -1.0f);
    Global::setChargeState(0);
    frame();
    EXPECT_FALSE(alive(h));
    // The effect made while absorbing outlives the head.
    EXPECT_TRUE(alive(effect));
}

TEST_F(StoneHeadTest, AShotDeletedEarlyIsForgotten)
{
    StoneHead* h = head(20.0f);
    h->receiveHit(shotFrom(23.0f, kEntityType_Bullet));
    ASSERT_LE(clockedFramesUntil(200, [&] { return h->getShot() != nullptr; }), 200);
    // Killing the shot from outside must clear the head's pointer to it within three frames and
    // end the absorb along with its charge effect.
    h->getShot()->kill();
    clockedFramesUntil(3, [] { return false; });
    EXPECT_EQ(h->getShot(), nullptr);
    EXPECT_FALSE(h->absorbing);
    EXPECT_EQ(h->getChargeEffect(), nullptr);
}
