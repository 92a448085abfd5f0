/*
 * Tests Collidable's combat and state core: hit checks and hit memory, damage with hit points kept
 * to 16 bits, kills, when the hurt state is entered, damage numbers and the tint blink, the
 * invulnerability flicker, state changes and entry, attack delivery through the world's hit list,
 * touch tests, contact points, facing, distance to the player and block breaking. Bodies come from
 * the shared fixture's make and boxes. A test drives them with receiveHit or updateCollision
 * directly, or steps the world with frame. Delivery needs the attacker and the victim in the hit
 * list, and construction alone does not add them. The attack counter is shared by all collidables,
 * so tests that check exact ids set it first.
 */
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/EntityTypes.h"
#include "tests/game/world/CollidableFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

using collidable_test::Body;
using collidable_test::box;

namespace
{

// A valid hit of a fresh attack.
HitInfo swing(int32_t damage, int32_t lifetime = 60, uint32_t flags = 0)
{
    // targetMask 2 matches the hurtCategory the victim helper gives. Each call takes a fresh
    // attackId, so two swings are never mistaken for one in a victim's hit memory.
    HitInfo hit;
    hit.lifetime = lifetime;
    hit.damage = damage;
    hit.targetMask = 2;
    hit.flags = flags;
    // The x push is positive here; delivery sets its sign from where the attacker stands (see the
    // knockback tests).
    hit.knockback = {1.0f, 0.5f};
    hit.attackId = Collidable::nextAttackId();
    return hit;
}

class CollidableTest : public collidable_test::CollidableTest
{
protected:
    // An attacker at x = 0 whose attack box spans [0, 1] x [0, 1] and a victim at x
    // whose hurt box spans [x - 0.5, x + 0.5] x [0, 1], both in the hit list.
    Body* attacker()
    {
        // The attack box spans one tile to the right of and above the position. setAttack with
        // true draws a new id, and joining the hit list is what makes delivery possible.
        Body* a = make(0.0f, 0.0f, boxes("Attacker", {}, box(0, 16, 16, 0)));
        HitInfo info = swing(1);
        a->setAttack(info, true);
        a->addToHitList();
        return a;
    }
    Body* victim(float x, int16_t hp = 10)
    {
        // hurtCategory 2 lies inside swing's targetMask 2; body and hurt box are the same one-tile
        // square with its bottom at the position.
        Body* v = make(x, 0.0f, boxes("Victim", box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)));
        v->hurtCategory = 2;
        v->setHp(hp);
        v->addToHitList();
        return v;
    }
};

} // namespace

// A default Rect has centre and half extents of zero. For {1, 3, 4, 0} the centre is (2, 2) and
// the half extents are (1, 2).
TEST(Rect, CentreHalfExtentsAndOverlap)
{
    const Rect zero;
    EXPECT_EQ(zero.getCenter().x, 0.0f);
    EXPECT_EQ(zero.getHalfExtents().y, 0.0f);
    const Rect r{1.0f, 3.0f, 4.0f, 0.0f};
    EXPECT_EQ(r.getCenter().x, 2.0f);
    EXPECT_EQ(r.getCenter().y, 2.0f);
    EXPECT_EQ(r.getHalfExtents().x, 1.0f);
    EXPECT_EQ(r.getHalfExtents().y, 2.0f);
    EXPECT_TRUE((r == Rect{1.0f, 3.0f, 4.0f, 0.0f}));
    EXPECT_FALSE((r == Rect{1.0f, 3.0f, 4.0f, 0.5f}));

    struct Case
    {
        Rect a, b;
        bool overlap;
    };
    // Touching edges count as overlap, but a box with zero width or height never overlaps, even
    // inside the other; each case is checked in both orders.
    for (const Case& c : {
             Case{{0, 1, 1, 0}, {1, 2, 1, 0}, true},           // a shared vertical edge
             Case{{0, 1, 1, 0}, {0, 1, 2, 1}, true},           // a shared horizontal edge
             Case{{0, 1, 1, 0}, {1.01f, 2, 1, 0}, false},      // apart
             Case{{0.5f, 0.5f, 1, 0}, {0, 1, 1, 0}, false},    // zero width inside the other
             Case{{0, 1, 0.5f, 0.5f}, {0, 1, 1, 0}, false},    // zero height inside the other
             Case{{0, 1, 1, 0}, {0.25f, 0.75f, 0.75f, 0.25f}, true}, // one inside the other
         })
    {
        EXPECT_EQ(Collidable::rectsOverlap(c.a, c.b), c.overlap) << c.b.left << " " << c.b.top;
        EXPECT_EQ(Collidable::rectsOverlap(c.b, c.a), c.overlap);
    }
}

// From 2147483645 the next id is 2147483646 and the one after is 0, so 2147483647 is never handed
// out and ids stay non-negative.
TEST(AttackCounter, NewIdsCountUpAndWrapToZeroAfterTheLargest)
{
    Collidable::setAttackCounter(2147483645);
    EXPECT_EQ(Collidable::nextAttackId(), 2147483646);
    EXPECT_EQ(Collidable::nextAttackId(), 0);
    EXPECT_EQ(Collidable::nextAttackId(), 1);
}

TEST_F(CollidableTest, ConstructionJoinsTheCollidableListButNotTheHitList)
{
    // With the counter at 41, the two constructions draw 42 and 43 in order, one fresh id for each
    // default attack.
    Collidable::setAttackCounter(41);
    Body* a = make(1.0f, 2.0f);
    Body* b = make(3.0f, 4.0f);
    // The collidable list follows construction order: a, then b.
    EXPECT_EQ(world->getFirstCollidable(), a);
    EXPECT_EQ(a->getCollidableNext(), b);
    EXPECT_EQ(world->getFirstInHitList(), nullptr);
    // The attack is the default record with a fresh id.
    EXPECT_EQ(a->attack.lifetime, -1);
    EXPECT_EQ(a->attack.attackId, 42);
    EXPECT_EQ(b->attack.attackId, 43);

    // Three adds with b repeated still give b then a, one entry each, so adding a listed member
    // again makes no duplicate.
    b->addToHitList();
    a->addToHitList();
    b->addToHitList();
    EXPECT_EQ(world->getFirstInHitList(), b);
    EXPECT_EQ(b->getHitListNext(), a);
    EXPECT_EQ(a->getHitListNext(), nullptr);
    b->removeFromHitList();
    EXPECT_FALSE(b->isInHitList());
    EXPECT_EQ(world->getFirstInHitList(), a);
    // Deleting a unlinks it from both lists; b had already left the hit list, so that list is now
    // empty.
    delete a;
    EXPECT_EQ(world->getFirstCollidable(), b);
    EXPECT_EQ(world->getFirstInHitList(), nullptr);
}

// With false, setAttack copies the record but keeps the current id. With true, it takes the
// counter's newest value.
TEST_F(CollidableTest, SetAttackKeepsTheIdUnlessANewOneIsAsked)
{
    Body* a = make(0.0f, 0.0f);
    const int32_t first = a->attack.attackId;
    HitInfo info = swing(3);
    a->setAttack(info, false);
    EXPECT_EQ(a->attack.attackId, first);
    EXPECT_EQ(a->attack.damage, 3);
    a->setAttack(info, true);
    EXPECT_EQ(a->attack.attackId, Collidable::getAttackCounter());
    EXPECT_NE(a->attack.attackId, first);
}

// Each case starts a fresh victim at 10 hp, hit by a 3-damage swing that the setup may change. A
// fresh hit gives 10 - 3 = 7 and the hurt state.
TEST_F(CollidableTest, HitResults)
{
    constexpr int32_t kInitial = Collidable::kStateInitial;
    constexpr int32_t kHurt = Collidable::kStateHurt;
    constexpr int32_t kKilled = Collidable::kStateKilled;
    struct Case
    {
        const char* name;
        std::function<void(Body&, HitInfo&)> setup;
        int32_t result;
        int16_t hp;
        int32_t state;
    };
    // Invalid hits (the default record, attackId -1, or lifetime -1) change neither hp nor state.
    // A remembered id is reported before invulnerability is checked. A memory entry at lifetime 0
    // stops blocking (10 - 3 - 3 = 4). Flag 4 turns a deadly 50 into 1 hp left. Damage that
    // reaches 0 hp kills, and 40000, beyond int16, still kills rather than wrapping to a heal.
    const std::vector<Case> cases = {
        {"fresh hit", [](Body&, HitInfo&) {}, Collidable::kHitAccepted, 7, kHurt},
        {"default record", [](Body&, HitInfo& h) { h = HitInfo{}; }, Collidable::kHitInvalid, 10, kInitial},
        {"attack id -1 with a lifetime", [](Body&, HitInfo& h) { h.attackId = -1; }, Collidable::kHitInvalid, 10,
         kInitial},
        {"lifetime -1", [](Body&, HitInfo& h) { h.lifetime = -1; }, Collidable::kHitInvalid, 10, kInitial},
        {"invulnerable", [](Body& v, HitInfo&) { v.setInvulnerable(5); }, Collidable::kHitInvulnerable, 10,
         kInitial},
        {"remembered before invulnerable",
         [](Body& v, HitInfo& h) {
             // The first receiveHit lands (hp 7, hurt) and stores the id, so the second one in the
             // loop meets the memory.
             v.receiveHit(h);
             v.setInvulnerable(5);
         },
         Collidable::kHitRemembered, 7, kHurt},
        {"remembered entry at lifetime 0 no longer blocks",
         [](Body& v, HitInfo& h) {
             v.receiveHit(h);
             for (HitInfo& e : v.hitMemory)
                 if (e.attackId == h.attackId)
                     e.lifetime = 0;
         },
         Collidable::kHitAccepted, 4, kHurt},
        {"non-lethal leaves 1 hp and hurts", [](Body&, HitInfo& h) { h.damage = 50, h.flags = 4; },
         Collidable::kHitAccepted, 1, kHurt},
        {"deadly", [](Body&, HitInfo& h) { h.damage = 10; }, Collidable::kHitKilled, 0, kKilled},
        {"huge damage does not wrap into a heal", [](Body&, HitInfo& h) { h.damage = 40000; },
         Collidable::kHitKilled, 0, kKilled},
    };
    // Each victim is deleted at the end of its case, so the cases share no memory, state or hp.
    for (const Case& c : cases)
    {
        Body* v = make(0.0f, 0.0f);
        v->setHp(10);
        HitInfo hit = swing(3);
        c.setup(*v, hit);
        EXPECT_EQ(v->receiveHit(hit), c.result) << c.name;
        EXPECT_EQ(v->getHp(), c.hp) << c.name;
        EXPECT_EQ(v->getState(), c.state) << c.name;
        delete v;
    }
    // The hit points stop at the 16-bit range.
    Body* v = make(0.0f, 0.0f);
    // -32000 - 40000 stops at -32768. A negative damage heals: -32768 + 70000 would be 37232,
    // which stops at 32767.
    v->setHp(-32000);
    HitInfo huge = swing(40000);
    v->takeDamage(huge);
    EXPECT_EQ(v->getHp(), -32768);
    HitInfo hugeHeal = swing(-70000);
    v->takeDamage(hugeHeal);
    EXPECT_EQ(v->getHp(), 32767);
}

// Sixteen hits fill hitMemory, and no frame runs, so no lifetime counts down. The smallest
// lifetime, 9, sits at indices 1 and 4, and the seventeenth hit takes index 4, the later of the
// tie.
TEST_F(CollidableTest, ASeventeenthHitReplacesTheSmallestLifetimeTheLastOnATie)
{
    Body* v = make(0.0f, 0.0f);
    v->setHp(1000);
    const int32_t lifetimes[16] = {50, 9, 40, 30, 9, 70, 80, 90, 60, 20, 30, 40, 50, 60, 70, 80};
    for (int32_t l : lifetimes)
        ASSERT_EQ(v->receiveHit(swing(1, l)), Collidable::kHitAccepted);
    const int32_t replacedId = v->hitMemory[4].attackId;
    const int32_t keptId = v->hitMemory[1].attackId;
    const HitInfo seventeenth = swing(1, 100);
    EXPECT_EQ(v->receiveHit(seventeenth), Collidable::kHitAccepted);
    EXPECT_EQ(v->hitMemory[4].attackId, seventeenth.attackId);
    EXPECT_EQ(v->hitMemory[1].attackId, keptId);
    for (const HitInfo& e : v->hitMemory)
        EXPECT_NE(e.attackId, replacedId);
}

// Each case kills a 1-hp victim moving at (5, 5) with knockback (1, -2). With flag 8 the kill sets
// the velocity to a quarter of the push, (0.25, -0.5). Without the flag, or with a knockback
// cooldown, the velocity stays 5. An attacker of type CollidableBlock zeroes it.
TEST_F(CollidableTest, KillsGiveAQuarterOfTheKnockbackUnlessABlockOrTheCooldownStopsIt)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        int32_t attackerType;
        int32_t cooldown;
        float vx;
    };
    for (const Case& c : {Case{"push", 8, 4, 0, 0.25f}, Case{"no push flag", 0, 4, 0, 5.0f},
                          Case{"collidable block", 8, kEntityType_CollidableBlock, 0, 0.0f},
                          Case{"cooldown", 8, 4, 3, 5.0f}})
    {
        Body* v = make(0.0f, 0.0f);
        v->setHp(1);
        v->setVelocityXY(5.0f, 5.0f);
        v->knockbackCooldown = c.cooldown;
        // Category, touch settings and alpha are set away from their reset values so the checks
        // below show that the kill reset them.
        v->collisionCategory = 6;
        v->touchMask = 0xF0;
        v->touchEnabled = 1;
        v->setAlpha(0.5f);
        HitInfo hit = swing(4, 60, c.flags);
        hit.knockback = {1.0f, -2.0f};
        hit.attackerType = c.attackerType;
        EXPECT_EQ(v->receiveHit(hit), Collidable::kHitKilled) << c.name;
        EXPECT_EQ(v->getVelocityX(), c.vx) << c.name;
        if (c.vx == 0.25f)
        {
            EXPECT_EQ(v->getVelocityY(), -0.5f);
        }
        // The dead object is harmless and only moves against tiles.
        EXPECT_EQ(v->getHp(), 0);
        // After the kill only kTouchTileMove is left in the touch mask, and touch is off.
        EXPECT_EQ(v->collisionCategory, 0);
        EXPECT_EQ(v->touchMask, Collidable::kTouchTileMove);
        EXPECT_EQ(v->touchEnabled, 0);
        EXPECT_EQ(v->getAlpha(), 1.0f);
        delete v;
    }
}

// Only the first case enters state 1. Flag 0x20, a running hurtCooldown, or hurtStateEnabled at 0
// each keep the state at 0, though the hit is still accepted.
TEST_F(CollidableTest, HurtStateIsSkippedForTheFlagTheCooldownAndTheClassSwitch)
{
    struct Case
    {
        uint32_t flags;
        int32_t cooldown;
        uint8_t enabled;
        int32_t state;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{0x20, 0, 1, 0}, Case{0, 2, 1, 0}, Case{0, 0, 0, 0}})
    {
        Body* v = make(0.0f, 0.0f);
        v->setHp(10);
        v->hurtCooldown = c.cooldown;
        v->hurtStateEnabled = c.enabled;
        EXPECT_EQ(v->receiveHit(swing(1, 60, c.flags)), Collidable::kHitAccepted);
        EXPECT_EQ(v->getState(), c.state) << c.flags << " " << c.cooldown << " " << int(c.enabled);
        delete v;
    }
}

// damageReaction runs in takeDamage before the base class, so flags added there are seen by what
// follows. kFlagNoHurtState keeps the state initial, and kFlagKnockbackOnDeath on a 20-damage kill
// gives vx 1 × 0.25.
TEST_F(CollidableTest, WhatTakeDamageChangesInTheHitReachesTheHurtAndKillReactions)
{
    struct Case
    {
        const char* name;
        int32_t damage;
        std::function<void(HitInfo&)> change;
        int32_t result;
        int32_t state;
        float vx;
    };
    const Case cases[] = {
        {"unchanged hit hurts", 1, nullptr, Collidable::kHitAccepted, Collidable::kStateHurt, 0.0f},
        {"0x20 added keeps it out of the hurt state", 1, [](HitInfo& h) { h.flags |= HitInfo::kFlagNoHurtState; },
         Collidable::kHitAccepted, Collidable::kStateInitial, 0.0f},
        {"knockback-on-death added pushes the kill", 20, [](HitInfo& h) { h.flags |= HitInfo::kFlagKnockbackOnDeath; },
         Collidable::kHitKilled, Collidable::kStateKilled, 0.25f},
    };
    for (const Case& c : cases)
    {
        Body* v = make(0.0f, 0.0f);
        v->setHp(10);
        v->damageReaction = c.change;
        HitInfo hit = swing(c.damage);
        EXPECT_EQ(v->receiveHit(hit), c.result) << c.name;
        // updateState runs once so the check sees the state after the next state update, not only
        // the one receiveHit set.
        v->updateState();
        EXPECT_EQ(v->getState(), c.state) << c.name;
        EXPECT_EQ(v->getVelocityX(), c.vx) << c.name;
        delete v;
    }
}

// The body box (-16, 32, 24, 0) in pixels, at (2, 3), spans x 1 to 4 and y 3 to 4.5, so its top
// centre is (2.5, 4.5). The number is the change in hp, -4, and flag 0x40 marks it critical. A
// body without an anim shows its number at its position, and showDamageNumbers 0 hides the third
// hit.
TEST_F(CollidableTest, DamageShowsItsNumberAtTheTopCentreOfTheBodyBoxAndBlinks)
{
    struct Shown
    {
        float x, y;
        int32_t value;
        bool critical;
    };
    std::vector<Shown> shown;
    world->damageNumberSink = [&](float x, float y, int32_t value, bool critical) {
        shown.push_back({x, y, value, critical});
    };
    Body* boxed = make(2.0f, 3.0f, boxes("Boxed", box(-16, 32, 24, 0)));
    boxed->setHp(20);
    boxed->receiveHit(swing(4, 60, 0x40));
    Body* plain = make(5.0f, 6.0f);
    plain->setHp(20);
    plain->receiveHit(swing(2));
    plain->showDamageNumbers = 0;
    plain->receiveHit(swing(2));

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].x, 2.5f);
    EXPECT_EQ(shown[0].y, 4.5f);
    EXPECT_EQ(shown[0].value, -4);
    EXPECT_TRUE(shown[0].critical);
    EXPECT_EQ(shown[1].x, 5.0f);
    EXPECT_EQ(shown[1].y, 6.0f);
    EXPECT_FALSE(shown[1].critical);

    // The blink: ten ticks of white flash, then the tint comes back.
    EXPECT_EQ(boxed->damageBlinkTicks, 10);
    // The ambient colour is what the tint goes back to. With damageBlinkTicks at 10, nine updates
    // stay white and the tenth brings the count to 0 and restores 0x404040.
    world->setAmbientColor(0x404040);
    for (int i = 0; i < 9; ++i)
    {
        boxed->updateTint();
        EXPECT_EQ(boxed->getTint(), 0xFFFFFFu) << i;
    }
    boxed->updateTint();
    EXPECT_EQ(boxed->damageBlinkTicks, 0);
    EXPECT_EQ(boxed->getTint(), 0x404040u);
}

// Over eight invulnerable ticks the alpha stays at or above 0.5 and drops below 0.75 at least
// once. On the eighth frame the count reaches 0 and the alpha is 1 again.
TEST_F(CollidableTest, InvulnerabilityFlickersTheAlphaAndEndsAtFullAlpha)
{
    Body* v = make(0.0f, 0.0f);
    v->setInvulnerable(8);
    float lowest = 1.0f;
    for (int i = 0; i < 7; ++i)
    {
        frame();
        lowest = std::min(lowest, v->getAlpha());
        EXPECT_GE(v->getAlpha(), 0.5f);
    }
    EXPECT_LT(lowest, 0.75f);
    frame();
    EXPECT_EQ(v->invulnerableTicks, 0);
    EXPECT_EQ(v->getAlpha(), 1.0f);
}

// InitState runs in the frame after a state is set, first for state 0 and then for 7. Setting the
// same state again without force skips InitState and keeps counting ticks (2, then 3), though the
// previous state becomes 7. Force zeroes the ticks at once, runs InitState again on the next
// frame, and stateJustEntered is 1 for that frame only.
TEST_F(CollidableTest, SetStateWithoutForceKeepsTheTicksAndWithForceRunsInitStateAgain)
{
    Body* b = make(0.0f, 0.0f);
    frame();
    ASSERT_EQ(b->initStates, std::vector<int32_t>{0});
    b->setState(7, false);
    frame();
    frame();
    EXPECT_EQ(b->initStates, (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(b->getStateTicks(), 2u);
    EXPECT_EQ(b->getPreviousState(), 0);

    b->setState(7, false);
    frame();
    EXPECT_EQ(b->initStates.size(), 2u);
    EXPECT_EQ(b->getStateTicks(), 3u);
    EXPECT_EQ(b->getPreviousState(), 7);

    b->setState(7, true);
    EXPECT_EQ(b->getStateTicks(), 0u);
    frame();
    EXPECT_EQ(b->initStates, (std::vector<int32_t>{0, 7, 7}));
    EXPECT_EQ(b->stateJustEntered, 1);
    frame();
    EXPECT_EQ(b->stateJustEntered, 0);

    // The hurt state is never remembered as the last state that was not hurt.
    b->setState(Collidable::kStateHurt, false);
    b->setState(9, false);
    EXPECT_EQ(b->lastNonHurtState, 7);
    EXPECT_EQ(b->getPreviousState(), Collidable::kStateHurt);
}

// InitState for 7 forces state 8. The frame that enters 7 already ends in state 8, but InitState
// for 8 runs only in the next frame, and the previous state stays 7.
TEST_F(CollidableTest, AStateSetDuringEntryIsEnteredAtTheNextUpdate)
{
    Body* b = make(0.0f, 0.0f);
    b->initReaction = [](Body& self) {
        if (self.state == 7)
            self.setState(8, true);
    };
    frame();
    b->setState(7, false);
    frame();
    EXPECT_EQ(b->state, 8);
    frame();
    EXPECT_EQ(b->initStates, (std::vector<int32_t>{0, 7, 8}));
    EXPECT_EQ(b->getPreviousState(), 7);
}

// The victim's hurt box, x 0 to 1, overlaps the attack box, so each frame delivers. Lifetime 3
// makes the first result return every third frame: a delivery lands, the next two are blocked by
// memory, then it lands again. Two landings on 10 hp leave 8.
TEST_F(CollidableTest, AnAttackIsDeliveredOnceAndAgainAfterItsLifetime)
{
    Body* a = attacker();
    Body* v = victim(0.5f);
    HitInfo info = swing(1, 3);
    a->setAttack(info, true);
    std::vector<int32_t> results;
    for (int i = 0; i < 6; ++i)
    {
        frame();
        ASSERT_EQ(a->landed.size(), size_t(i + 1));
        results.push_back(a->landed.back().result);
    }
    // Remembered for three ticks, counted down after each delivery.
    EXPECT_EQ(results, (std::vector<int32_t>{5, 3, 3, 5, 3, 3}));
    EXPECT_EQ(v->getHp(), 8);
    const HitInfo& hit = a->landed.front().hit;
    EXPECT_EQ(hit.attackerType, a->entityType);
    EXPECT_EQ(hit.attackerPos.x, 0.0f);
    // The attacker stands left of the victim: the push keeps its sign.
    EXPECT_EQ(hit.knockback.x, 1.0f);
}

// Each case removes one condition, and neither a landing nor damage may follow. Category 4 is
// outside targetMask 2. A victim at x 3 has a hurt box from 2.5 to 3.5, beyond the attack box's 0
// to 1.
TEST_F(CollidableTest, DeliveryNeedsAnAttackAnAttackBoxAndAHurtCategory)
{
    struct Case
    {
        const char* name;
        std::function<void(Body& a, Body& v)> setup;
    };
    for (const Case& c : {
             Case{"hurt category 0", [](Body&, Body& v) { v.hurtCategory = 0; }},
             Case{"category outside the mask", [](Body&, Body& v) { v.hurtCategory = 4; }},
             Case{"lifetime -1", [](Body& a, Body&) { a.attack.lifetime = -1; }},
             Case{"attacker not in the hit list", [](Body& a, Body&) { a.removeFromHitList(); }},
             Case{"victim not in the hit list", [](Body&, Body& v) { v.removeFromHitList(); }},
             Case{"frozen attacker", [](Body& a, Body&) { a.frozen = 1; }},
             Case{"out of reach", [](Body&, Body& v) { v.setPosition({3.0f, 0.0f}); }},
         })
    {
        Body* a = attacker();
        Body* v = victim(0.5f);
        c.setup(*a, *v);
        a->updateCollision();
        EXPECT_TRUE(a->landed.empty()) << c.name;
        EXPECT_EQ(v->getHp(), 10) << c.name;
        delete a;
        delete v;
    }
    // An attacker whose frame has no attack box.
    Body* bare = make(0.0f, 0.0f, boxes("Bare", box(-8, 8, 16, 0)));
    bare->setAttack(swing(1), true);
    bare->addToHitList();
    Body* v = victim(0.5f);
    bare->updateCollision();
    EXPECT_TRUE(bare->landed.empty());
    EXPECT_EQ(v->getHp(), 10);
}

// The victim at -0.25 has a hurt box from -0.75 to 0.25, so it overlaps the attack box while
// standing left of the attacker; the x push flips to -1 and y keeps 0.5.
TEST_F(CollidableTest, KnockbackPointsAwayFromAnAttackerOnTheRight)
{
    Body* a = attacker();
    Body* v = victim(-0.25f);
    (void)v;
    a->updateCollision();
    ASSERT_EQ(a->landed.size(), 1u);
    EXPECT_EQ(a->landed[0].hit.knockback.x, -1.0f);
    EXPECT_EQ(a->landed[0].hit.knockback.y, 0.5f);
}

// All four victims overlap the attack. The first leaves the list itself, and the second removes
// itself and the third, yet the walk goes on to the fourth. The third gets no hit (hp 10) and the
// fourth does (hp 9).
TEST_F(CollidableTest, VictimsLeavingTheHitListDuringAHitDoNotEndTheWalk)
{
    Body* a = attacker();
    Body* first = victim(0.5f);
    Body* second = victim(0.5f);
    Body* third = victim(0.5f);
    Body* fourth = victim(0.5f);
    // The first leaves the list itself; the second takes the third out with it.
    first->hurtReaction = [](Body& self) { self.removeFromHitList(); };
    second->hurtReaction = [third](Body& self) {
        self.removeFromHitList();
        third->removeFromHitList();
    };
    a->updateCollision();
    std::vector<Collidable*> reached;
    for (const collidable_test::Landed& l : a->landed)
        reached.push_back(l.victim);
    EXPECT_EQ(reached, (std::vector<Collidable*>{first, second, fourth}));
    EXPECT_EQ(third->getHp(), 10);
    EXPECT_EQ(fourth->getHp(), 9);
}

// near, at 0.5, shares an edge with the toucher and its category 4 is in the mask. otherCategory's
// 8 is not, and far does not overlap. With touch off, bit 1 of the mask stays active: mask 4 gives
// 0 and mask 5 gives 1.
TEST_F(CollidableTest, TouchTestsOfferOverlappingCollidablesOfTheMaskedCategories)
{
    const std::string shape = boxes("Touch", box(-8, 8, 16, 0));
    Body* toucher = make(0.0f, 0.0f, shape);
    Body* near = make(0.5f, 0.0f, shape);
    Body* otherCategory = make(0.5f, 0.0f, shape);
    Body* far = make(3.0f, 0.0f, shape);
    toucher->touchMask = 4;
    toucher->touchEnabled = 1;
    near->collisionCategory = 4;
    otherCategory->collisionCategory = 8;
    far->collisionCategory = 4;
    toucher->updateCollision();
    EXPECT_EQ(toucher->touched, std::vector<Collidable*>{near});
    EXPECT_EQ(toucher->getActiveTouchMask(), 4);
    toucher->touchEnabled = 0;
    EXPECT_EQ(toucher->getActiveTouchMask(), 0);
    toucher->touchMask = 5;
    EXPECT_EQ(toucher->getActiveTouchMask(), 1);
}

// When first is offered, the reaction deletes second, the next one in the list, and the walk then
// goes on to third.
TEST_F(CollidableTest, ACollidableDeletedDuringATouchIsSkipped)
{
    const std::string shape = boxes("Touch", box(-8, 8, 16, 0));
    Body* toucher = make(0.0f, 0.0f, shape);
    Body* first = make(0.25f, 0.0f, shape);
    Body* second = make(0.25f, 0.0f, shape);
    Body* third = make(0.25f, 0.0f, shape);
    for (Body* b : {first, second, third})
        b->collisionCategory = 2;
    toucher->touchMask = 2;
    toucher->touchEnabled = 1;
    toucher->touchReaction = [second](Collidable* other) {
        if (other->getCollidableNext() == second)
            delete second;
    };
    toucher->updateCollision();
    EXPECT_EQ(toucher->touched, (std::vector<Collidable*>{first, third}));
}

// The attack box spans x 0 to 2 and y 0 to 1, with its centre y at 0.5. The point's x is the hurt
// box's centre x. For low the attack's centre y lies inside the hurt box and is used. High's hurt
// box starts at y 2, so its centre 2.5 is used. A victim with no hurt box gives (0, 0).
TEST_F(CollidableTest, ContactPointLiesInTheHurtBoxAtTheAttackHeightOrItsCentre)
{
    Body* a = make(0.0f, 0.0f, boxes("Reach", {}, box(0, 32, 16, 0)));
    Body* low = make(1.0f, 0.0f, boxes("Low", {}, {}, box(-8, 8, 32, 0)));
    Body* high = make(1.0f, 2.0f, boxes("High", {}, {}, box(-8, 8, 16, 0)));
    Body* none = make(1.0f, 0.0f);
    Collidable::Position p;
    low->getContactPoint(p, a);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.5f); // the attack box's centre
    high->getContactPoint(p, a);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.5f); // the hurt box's centre: it starts above the attack's centre
    none->getContactPoint(p, a);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

// From x 2, a target at 1 turns the body left and a level target leaves it. With true, a target at
// 3 leaves it facing left. isFacingToward counts a level x as facing toward, in either facing.
TEST_F(CollidableTest, FacingHelpers)
{
    Body* b = make(2.0f, 0.0f);
    b->faceToward(1.0f, false);
    EXPECT_EQ(b->getFacing(), -1.0f);
    b->faceToward(2.0f, false); // level: unchanged
    EXPECT_EQ(b->getFacing(), -1.0f);
    b->faceToward(3.0f, true);
    EXPECT_EQ(b->getFacing(), -1.0f);
    EXPECT_TRUE(b->isFacingToward(2.0f));
    EXPECT_TRUE(b->isFacingToward(0.0f));
    EXPECT_FALSE(b->isFacingToward(2.5f));
    b->turnAround();
    EXPECT_EQ(b->getFacing(), 1.0f);
    EXPECT_TRUE(b->isFacingToward(2.0f));
}

// With no player the distance is FLT_MAX. The player at (5, -3) and the body at (2, 1) are 3 and 4
// apart on the axes, both given as positive, so the squared distance is 25.
TEST_F(CollidableTest, DistancesToTheHeroine)
{
    Body* b = make(2.0f, 1.0f);
    EXPECT_EQ(b->distanceSqToPlayer(), FLT_MAX);
    Tavessa* heroine = new Tavessa(*world, main, 5.0f, -3.0f);
    world->setPlayer(heroine);
    EXPECT_EQ(b->distanceSqToPlayer(), 25.0f);
    EXPECT_EQ(b->distanceXToPlayer(), 3.0f);
    EXPECT_EQ(b->distanceYToPlayer(), 4.0f);
}

// Radius 2 plus one reaches 3 on each axis, edges included, around (10, 10). (7, 7) breaks
// although it lies about 4.24 away in a straight line, while 3.5 on either axis does not. A
// CollidableBlock at the centre is not a breakable type.
TEST_F(CollidableTest, BreakBlocksKillsSkullAndWhipBlocksWithinTheRadiusPlusOne)
{
    struct Case
    {
        int16_t type;
        float x, y;
        bool broken;
    };
    const std::vector<Case> cases = {
        {kEntityType_SkullBlock, 13.0f, 10.0f, true},  // radius + 1 exactly
        {kEntityType_WhipBlock, 7.0f, 7.0f, true},
        {kEntityType_WhipBlock32, 10.0f, 13.0f, true},
        {kEntityType_WhipBlock, 13.5f, 10.0f, false},
        {kEntityType_SkullBlock, 10.0f, 6.5f, false},
        {kEntityType_CollidableBlock, 10.0f, 10.0f, false},
    };
    std::vector<Body*> blocks;
    for (const Case& c : cases)
    {
        Body* b = make(c.x, c.y);
        b->entityType = c.type;
        b->setHp(5);
        blocks.push_back(b);
    }
    blocks.front()->breakBlocksInRadius(10.0f, 10.0f, 2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(blocks[i]->getState() == Collidable::kStateKilled, cases[i].broken) << i;
}

// Unlike a kill, die zeroes hp and category but leaves the state at 8; it only requests anim state
// 1.
TEST_F(CollidableTest, DieMakesTheObjectHarmlessAndKeepsItsState)
{
    Body* b = make(0.0f, 0.0f);
    b->setHp(4);
    b->collisionCategory = 3;
    b->setState(8, false);
    b->die();
    EXPECT_EQ(b->getHp(), 0);
    EXPECT_EQ(b->collisionCategory, 0);
    EXPECT_EQ(b->getState(), 8);
    EXPECT_EQ(b->getAnimSequencer().getRequestedState(), 1);
}
