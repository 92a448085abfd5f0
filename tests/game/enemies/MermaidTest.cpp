/*
 * Drives Mermaid through its states on a floor filled up to y 5, with a twelve-clip anim.
 * surfaced() puts the heroine out of reach and sets up a camera so bubbles fly. It then builds a
 * mermaid and runs frames until it surfaces, plus one more. Tests then set its timers and counters
 * directly so that the next frame takes a chosen branch. They check its state, the live
 * EnemySummon bubbles that bubbles() counts, and how often each sound plays.
 */
#include "game/effects/EnemySummon.h"
#include "game/enemies/Mermaid.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr float kX = 20.0f;
constexpr float kY = 5.0f;

class MermaidTest : public enemy_test::EnemyTest
{
protected:
    MermaidTest()
    {
        // Every frame: a body 1.5 tiles tall, and box 3, where the bubble starts, a tile up
        // and ahead.
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        datakit::CollisionFrame boxes{};
        boxes[0] = body;
        boxes[2] = body;
        boxes[3] = box(12, 20, 20, 12);
        std::vector<datakit::AnimClip> clips;
        std::vector<datakit::CollisionClip> collision;
        uint32_t first = 0;
        // Clips run back to back: Die takes frames 0 to 4, Lure 4 to 18, and so on through
        // Bubble_Pop at 46 to 48. So first ends at 48, and every frame shares the same boxes.
        for (const enemy_test::Clip& clip :
             std::vector<enemy_test::Clip>{{"Die", 4}, {"Lure", 14}, {"Puddle", 2}, {"Idle", 4}, {"Ready", 2},
                                           {"Hold", 2}, {"Attack", 4}, {"Emerge", 4}, {"Hurt", 2}, {"Dive", 6},
                                           {"Bubble", 2}, {"Bubble_Pop", 2}})
        {
            clips.push_back({clip.name, first, first + clip.frames});
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, boxes), 0});
            first += clip.frames;
        }
        write("Mermaid.anim", entity_test::anim(first, clips));
        write("Mermaid.kxab", datakit::writeAnimCollision(collision));
        // It stands on the pool's floor at y 5.
        fillCells(*map, 0, 60, 0, 5, kTile_Block);
    }

    // A mermaid come up to the surface, the heroine away from its attack's reach.
    Mermaid* surfaced()
    {
        placeHeroine(kX + 5.0f, kY + 5.0f);
        // The bubble flies while on screen.
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        auto* mermaid = new Mermaid(main, {kX, kY}, nullptr);
        // This is an EXPECT, not an ASSERT, so a mermaid that has not surfaced is still returned.
        // The failure then shows both here and in the calling test.
        EXPECT_LE(framesUntil(100, [&] { return mermaid->getState() == Mermaid::kStateSurfaced; }), 100);
        frame();
        return mermaid;
    }
    size_t bubbles()
    {
        size_t n = 0;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            n += dynamic_cast<EnemySummon*>(d) != nullptr && world->isObjectAlive(d);
        return n;
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

// Waking means it is in Emerge after three frames. Exactly 15 across or exactly 10 up leaves it
// asleep, and anything strictly inside both limits wakes it, on either side.
TEST_F(MermaidTest, WakesOnlyStrictlyWithinFifteenAcrossAndTenUp)
{
    struct Case
    {
        float dx, dy;
        bool wakes;
    };
    for (const Case& c : {Case{15.0f, 0.0f, false}, Case{-15.0f, 0.0f, false}, Case{0.0f, 10.0f, false},
                          Case{14.99f, 9.99f, true}, Case{-14.99f, -9.99f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        placeHeroine(kX + c.dx, kY + c.dy);
        auto* mermaid = new Mermaid(main, {kX, kY}, nullptr);
        frame(3);
        EXPECT_EQ(mermaid->getState() == Mermaid::kStateEmerge, c.wakes);
        // The mermaid and the heroine are deleted and the player is cleared, so each case places a
        // fresh heroine.
        delete mermaid;
        delete heroine;
        world->setPlayer(nullptr);
    }
    // Two of the cases wake it, and each plays one surfacing sound.
    EXPECT_EQ(soundCount("player_swim_surface"), 2u);
}

TEST_F(MermaidTest, ACrowdedTickLuresAndTheEmptySurfaceTimerThenDivesIt)
{
    Mermaid* mermaid = surfaced();
    moveHeroine(kX + 3.0f, kY + 1.0f);
    // With all three at zero and her close, several changes can fall on a single tick.
    mermaid->surfaceTicks = 0;
    mermaid->attackCooldown = 0;
    mermaid->stateTimer = 0;
    frame();
    EXPECT_EQ(mermaid->getState(), Mermaid::kStateLure) << "the last change of the tick wins";
    EXPECT_EQ(mermaid->surfaceTicks, 0);
    // When the lure ends it goes back to surfaced with the surface timer still at 0, so the very
    // next frame starts the dive. The lure plays one blow-kiss sound.
    moveHeroine(kX + 3.0f, kY + 5.0f);
    framesUntil(200, [&] { return mermaid->getState() != Mermaid::kStateLure; });
    EXPECT_EQ(soundCount("enemy_blow_kiss"), 1u);
    ASSERT_EQ(mermaid->getState(), Mermaid::kStateSurfaced);
    frame();
    EXPECT_EQ(mermaid->getState(), Mermaid::kStateDive);
}

TEST_F(MermaidTest, ALureKeepsTheSurfaceTimerAndAnAttackReArmsIt)
{
    Mermaid* mermaid = surfaced();
    // The frames of the lure leave the timer at 149. Only the frame after it returns to surfacing
    // counts it down to 148.
    mermaid->surfaceTicks = 150;
    mermaid->stateTimer = 0;
    frame();
    ASSERT_EQ(mermaid->getState(), Mermaid::kStateLure);
    EXPECT_EQ(mermaid->surfaceTicks, 149);
    framesUntil(200, [&] { return mermaid->getState() == Mermaid::kStateSurfaced; });
    frame();
    EXPECT_EQ(mermaid->surfaceTicks, 148) << "kept, and counting on";

    // A small timer, no cooldown and her 4 tiles to its left bring on an attack.
    mermaid->surfaceTicks = 5;
    mermaid->attackCooldown = 0;
    moveHeroine(kX - 4.0f, kY + 1.0f);
    const size_t before = bubbles();
    framesUntil(100, [&] { return mermaid->getState() == Mermaid::kStateAttack; });
    EXPECT_EQ(mermaid->getFacing(), -1.0f) << "turned to her";
    framesUntil(100, [&] { return mermaid->getState() == Mermaid::kStateSurfaced; });
    EXPECT_EQ(bubbles(), before + 1);
    EXPECT_EQ(soundCount("enemy_attack_magic_bubbly"), 1u);
    EXPECT_EQ(mermaid->exposed, 1);
    frame();
    // After the attack and one more frame, the timer has been drawn again. It lies from
    // kSurfaceMin less that frame up to just below kSurfaceMax.
    EXPECT_GE(mermaid->surfaceTicks, Mermaid::kSurfaceMin - 1);
    EXPECT_LT(mermaid->surfaceTicks, Mermaid::kSurfaceMax);
}

TEST_F(MermaidTest, TheBubbleFliesTowardHerFromTheMermaid)
{
    Mermaid* mermaid = surfaced();
    moveHeroine(kX - 4.0f, kY + 1.0f);
    mermaid->attackCooldown = 0;
    framesUntil(100, [&] { return bubbles() == 1; });
    EnemySummon* bubble = nullptr;
    // This takes the last EnemySummon in the list, and only one bubble is alive at this point.
    for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
        if (auto* s = dynamic_cast<EnemySummon*>(d))
            bubble = s;
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->getVelocityX(), -Mermaid::kBubbleSpeed);
    EXPECT_EQ(bubble->getFacing(), -1.0f);
    EXPECT_EQ(bubble->getOwnAttack().targetMask, 1u);
}

TEST_F(MermaidTest, HerHurtStateStartsALure)
{
    Mermaid* mermaid = surfaced();
    frame(5);
    ASSERT_EQ(mermaid->getState(), Mermaid::kStateSurfaced);
    // Setting her state field to hurt directly, with no hit at all, is enough to start the lure on
    // the next frame.
    heroine->state = Collidable::kStateHurt;
    frame();
    EXPECT_EQ(mermaid->getState(), Mermaid::kStateLure);
}

TEST_F(MermaidTest, BeforeItsFirstAttackAndWhileHoldingHitsCostHitPointsWithoutAFlinch)
{
    Mermaid* mermaid = surfaced();
    // Before any attack exposed is 0, so the hit costs a point but the state stays surfaced.
    mermaid->hp = 10;
    EXPECT_EQ(mermaid->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(mermaid->hp, 9);
    EXPECT_EQ(mermaid->getState(), Mermaid::kStateSurfaced);

    // With exposed forced to 1 and the mermaid in the hold state, a hit still causes no flinch.
    mermaid->exposed = 1;
    mermaid->setState(Mermaid::kStateHold, false);
    frame();
    mermaid->receiveHit(heroineHit(1));
    frame();
    EXPECT_EQ(mermaid->hp, 8);
    EXPECT_EQ(mermaid->getState(), Mermaid::kStateHold);

    // Surfaced with exposed set, a hit makes it flinch into hurt. The dive that follows clears
    // exposed and reaches submerged within 24 frames, with one splash.
    mermaid->setState(Mermaid::kStateSurfaced, false);
    frame();
    mermaid->receiveHit(heroineHit(1));
    frame();
    EXPECT_EQ(mermaid->getState(), Collidable::kStateHurt) << "exposed, it flinches";
    framesUntil(100, [&] { return mermaid->getState() == Mermaid::kStateDive; });
    frame();
    EXPECT_EQ(mermaid->exposed, 0);
    EXPECT_LE(framesUntil(100, [&] { return mermaid->getState() == Mermaid::kStateSubmerged; }), 24);
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
}

TEST_F(MermaidTest, KilledItGoesOnceItsDieClipHasPlayed)
{
    Mermaid* mermaid = surfaced();
    // The key is taken while the mermaid is alive, so its removal can be checked without reading
    // the pointer afterwards.
    const zentrel_test::ObjectKey mermaidKey(*mermaid);
    EXPECT_EQ(mermaid->receiveHit(heroineHit(5)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_water_hurt"), 1u);
    EXPECT_LE(framesUntil(40, [&] { return !mermaidKey.aliveIn(*world); }), 17);
}
