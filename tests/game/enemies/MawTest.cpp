// The maw: a free maw spits her the way she pushes anew, a directed one its own way
// after ten frames; the states it leaves her alone in; the frames its test falls on by
// its id; and a hit while she is inside throws her out first.
#include "game/app/Global.h"
#include "game/enemies/Maw.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Fixture for the maw tests. It writes a six-clip anim with its collision, parks the heroine at
// (40, 20) and clears the config. It also has helpers to spawn a maw, steer her, swallow her and
// read her launch velocity.
class MawTest : public enemy_test::EnemyTest
{
protected:
    MawTest()
    {
        // Every clip two frames, box 3 (the mouth) a tile about its position.
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        datakit::CollisionFrame frame{};
        // Slots 0, 2 and 3 share one box, and slot 1 is left zeroed.
        frame[0] = box(-8, 8, 8, -8);
        frame[2] = box(-8, 8, 8, -8);
        frame[3] = box(-8, 8, 8, -8);
        uint32_t first = 0;
        for (const char* name : {"Idle", "Chew", "Spit", "Alt_Idle", "Alt_Chew", "Alt_Spit"})
        {
            // Clips follow one another: Idle takes frames 0 to 2, Chew 2 to 4, and so on up to
            // Alt_Spit at 10 to 12. So first ends at 12, the frame count given to the anim.
            clips.push_back({name, first, first + 2});
            collision.push_back({name, std::vector<datakit::CollisionFrame>(2, frame), 0});
            first += 2;
        }
        write("Maw.anim", entity_test::anim(first, clips));
        write("Maw.kxab", datakit::writeAnimCollision(collision));
        placeHeroine(40.0f, 20.0f);
        // The empty config here and in the destructor keeps one test's Maw_hp from reaching the
        // next test.
        setHp("");
    }
    ~MawTest() override { setHp(""); }

    static void setHp(const char* text) { Global::loadConfigText(text, std::strlen(text)); }

    // Each maw gets its own AutoStart record carrying p0; the tests pass 0 for the free maw and 3
    // for the directed one. x defaults to 10, and y is always 6.
    Maw& maw(uint8_t p0, float x = 10.0f)
    {
        AutoStart& r = AutoStart::create(*world, Maw::kEntityType, x, 6.0f, World::kMainPlane, false);
        r.p0 = p0;
        return *new Maw(main, {r.x, r.y}, &r);
    }

    void push(float x, float y) { heroine->setInput({x, y}, false, false, false, false, false, false); }

    // Frames until she is inside, at most limit.
    int swallow(Maw& m, int limit = 6)
    {
        // She is moved half a tile off its position on y, then frames are counted until the maw is
        // chewing. The tests bound that count by 3.
        moveHeroine(m.getPosition().x, m.getPosition().y - 0.5f);
        return framesUntil(limit, [&] { return m.getState() == Maw::kStateChewing; });
    }

    Maw::Position launch() const
    {
        Maw::Position v;
        heroine->getLaunchVelocity(v);
        return v;
    }
};

TEST_F(MawTest, ADirectedMawSpitsHerItsWayTenFramesAfterTheSwallow)
{
    // With p0 set to 3, her push to the right is ignored. The launch has x 0 and y of minus
    // kSpitLength, and comes on the tenth frame counted after the push.
    Maw& m = maw(3);
    frame();
    ASSERT_LE(swallow(m), 3);
    EXPECT_EQ(heroine->getState(), kTavessaState_Hidden);
    EXPECT_EQ(heroine->getAlpha(), 0.0f);
    push(1.0f, 0.0f);
    EXPECT_EQ(framesUntil(30, [&] { return heroine->getState() == kTavessaState_Launched; }), 10);
    EXPECT_EQ(launch().x, 0.0f);
    EXPECT_EQ(launch().y, -Maw::kSpitLength);
    EXPECT_EQ(m.getState(), Maw::kStateSpitting);
    EXPECT_EQ(soundCount("enemy_stomp"), 1);
}

TEST_F(MawTest, AFreeMawWaitsForANewPush)
{
    Maw& m = maw(0);
    frame();
    // Pushing right with (1, 0) before the swallow gives a swallowDirection.x of kSpitLength.
    push(1.0f, 0.0f);
    ASSERT_LE(swallow(m), 3);
    EXPECT_EQ(m.swallowDirection.x, Maw::kSpitLength);
    // Held the same way: never; let go: still nothing to spit her by.
    frame(40);
    EXPECT_EQ(heroine->getState(), kTavessaState_Hidden);
    push(0.0f, 0.0f);
    frame(5);
    EXPECT_EQ(heroine->getState(), kTavessaState_Hidden);
    // Only a fresh push, made after letting go, spits her out: within two frames, to the right and
    // level.
    push(1.0f, 0.0f);
    frame(2);
    EXPECT_EQ(heroine->getState(), kTavessaState_Launched);
    EXPECT_GT(launch().x, 0.0f);
    EXPECT_EQ(launch().y, 0.0f);
}

TEST_F(MawTest, SheIsNotSwallowedWhileDyingOrBeingPutBack)
{
    // In both states the maw must stay idle while she sits at its mouth. If her state changes by
    // itself the loop stops checking, since the case no longer holds.
    for (const int32_t state : {int32_t(kTavessaState_HazardRespawn), int32_t(kTavessaState_Dead)})
    {
        SCOPED_TRACE(state);
        Maw& m = maw(1);
        frame();
        moveHeroine(m.getPosition().x, m.getPosition().y - 0.5f);
        heroine->setState(state, true);
        for (int i = 0; i < 3; ++i)
        {
            frame();
            if (heroine->getState() != state)
                break;
            EXPECT_EQ(m.getState(), Maw::kStateIdle);
        }
        // The maw is removed, and she is set idle and moved far away, so the next state starts
        // from the fixture's setup.
        m.remove();
        frame();
        heroine->setState(kTavessaState_Idle, true);
        moveHeroine(40.0f, 20.0f);
        frame();
    }
}

TEST_F(MawTest, MawsWhoseIdsDifferByThreeTestOnTheSameFrames)
{
    // The frame count mod 3 on which a maw swallows her.
    const auto phase = [&](Maw& m) {
        frame();
        swallow(m);
        // The value is the frame count after the swallow, less one, mod 3. Only whether the values
        // of two maws match is checked, so the offset of one does not matter.
        const uint32_t seen = (Global::getFrameCount() - 1) % 3;
        m.remove();
        heroine->setState(kTavessaState_Idle, true);
        moveHeroine(40.0f, 20.0f);
        frame();
        return seen;
    };
    Maw& a = maw(1);
    Maw& b = maw(1, 20.0f);
    Maw& c = maw(1, 30.0f);
    Maw& d = maw(1, 40.0f);
    // Maws made in a row get ids one apart, so a and d are three apart and share their id mod 3,
    // while a and b differ.
    ASSERT_EQ(d.getId() - a.getId(), 3);
    ASSERT_EQ(b.getId() - a.getId(), 1);
    const uint32_t pa = phase(a);
    const uint32_t pb = phase(b);
    c.remove();
    const uint32_t pd = phase(d);
    EXPECT_EQ(pa, pd);
    EXPECT_NE(pa, pb);
}

TEST_F(MawTest, AHitWhileSheIsInsideThrowsHerOutFirst)
{
    struct Case
    {
        const char* config;
        bool killed;
    };
    // With the empty config one hit kills the maw, and with Maw_hp=3 it survives. Either way she
    // is thrown out first, with a launch y of plus kSpitLength.
    for (const Case& c : {Case{"", true}, Case{"Maw_hp=3\n", false}})
    {
        SCOPED_TRACE(c.config);
        setHp(c.config);
        Maw& m = maw(1);
        frame();
        ASSERT_LE(swallow(m), 3);
        EXPECT_EQ(m.receiveHit(heroineHit(1)), c.killed ? Collidable::kHitKilled : Collidable::kHitAccepted);
        EXPECT_EQ(heroine->getState(), kTavessaState_Launched);
        EXPECT_EQ(launch().y, Maw::kSpitLength);
        if (!c.killed)
        {
            // Back to waiting once the hurt is over.
            EXPECT_LE(framesUntil(40, [&] { return m.getState() == Maw::kStateIdle; }), Maw::kHurtTicks + 2);
            m.remove();
        }
        // Three frames run before she is reset to idle and moved away for the next case.
        frame(3);
        heroine->setState(kTavessaState_Idle, true);
        moveHeroine(40.0f, 20.0f);
        frame();
    }
}

} // namespace
