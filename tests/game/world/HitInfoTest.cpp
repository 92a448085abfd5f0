/*
 * Checks that a default HitInfo holds the no-attack sentinels, that copy construction and
 * assignment keep every field, and that `defaultContactHit` holds its fixed values. It also checks
 * how an attacker's stored attack is handed to a victim. Bodies come from the `CollidableTest`
 * fixture's `make`. Each case sets an attack on the attacker with `setAttack`, then reads the
 * delivered copy back with `getAttack`. `expectSameRecord` compares every field exactly, the float
 * ones included.
 */
#include "game/world/HitInfo.h"
#include "tests/game/world/CollidableFixture.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

// Two records equal field by field.
void expectSameRecord(const HitInfo& a, const HitInfo& b)
{
    EXPECT_EQ(a.lifetime, b.lifetime);
    EXPECT_EQ(a.damage, b.damage);
    EXPECT_EQ(a.attackKind, b.attackKind);
    EXPECT_EQ(a.targetMask, b.targetMask);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.attackerType, b.attackerType);
    EXPECT_EQ(a.attackerPos.x, b.attackerPos.x);
    EXPECT_EQ(a.attackerPos.y, b.attackerPos.y);
    EXPECT_EQ(a.knockback.x, b.knockback.x);
    EXPECT_EQ(a.knockback.y, b.knockback.y);
    EXPECT_EQ(a.flagSpecialWeaponry, b.flagSpecialWeaponry);
    EXPECT_EQ(a.flagReadyForAnything, b.flagReadyForAnything);
    EXPECT_EQ(a.attackId, b.attackId);
}

class HitInfoTest : public collidable_test::CollidableTest
{
};

} // namespace

TEST(HitInfo, ADefaultRecordIsNoAttackAndACopyKeepsEveryField)
{
    const HitInfo none;
    // The sentinels are -1 for lifetime, attack kind, attacker type and attack id, and FLT_MAX for
    // both vectors. This keeps a never-set record apart from any real attack.
    expectSameRecord(none, HitInfo{-1, 0, -1, 0, 0, -1, {FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX}, 0, 0, -1});

    // Every field gets a distinct non-default value, so a dropped or swapped field in the copy
    // shows up. The attack id sits just under the int32 maximum.
    const HitInfo full{12, 3, 2, 0x2e, 0x44, 179, {1.5f, -2.0f}, {-0.75f, 0.5f}, 1, 1, 0x7FFFFFFE};
    const HitInfo copied(full);
    expectSameRecord(copied, full);
    HitInfo assigned;
    // Assignment must return a reference to its left operand so that chained assignment works.
    HitInfo& back = (assigned = full);
    EXPECT_EQ(&back, &assigned);
    expectSameRecord(assigned, full);

    expectSameRecord(defaultContactHit, HitInfo{60, 1, 1, 1, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1});
}

TEST_F(HitInfoTest, DeliveryStampsTheAttackerAndSignsOnlyANonZeroKnockbackAwayFromIt)
{
    // The victim is at x 5. The delivered knockback x keeps its magnitude, and its sign points
    // away from the attacker. An attacker at 8 turns 1 into -1, and -1 into 1. An attacker at 2
    // leaves 1 as 1. An attacker level with the victim keeps the sign as stored, and 0 stays 0.
    struct Case
    {
        float attackerX;
        float knockbackX;
        float delivered;
    };
    // The victim stands at x 5.
    for (const Case& c : {Case{8.0f, 1.0f, -1.0f}, Case{2.0f, 1.0f, 1.0f}, Case{5.0f, 1.0f, 1.0f},
                          Case{5.0f, -1.0f, -1.0f}, Case{8.0f, 0.0f, 0.0f}, Case{8.0f, -1.0f, 1.0f}})
    {
        // Labels any failure with the case's attacker x and stored knockback.
        SCOPED_TRACE(testing::Message() << c.attackerX << " " << c.knockbackX);
        collidable_test::Body* victim = make(5.0f, 1.0f);
        collidable_test::Body* attacker = make(c.attackerX, 2.0f);
        attacker->setEntityType(36);
        // The stored record has attacker type -1 and position (0, 0). The expectations below show
        // that delivery overwrites both from the attacker's body.
        HitInfo own{60, 2, 1, 2, 0, -1, {0.0f, 0.0f}, {c.knockbackX, 0.5f}, 1, 0, -1};
        attacker->setAttack(own, true);
        HitInfo out;
        attacker->getAttack(out, victim);
        EXPECT_EQ(out.knockback.x, c.delivered);
        EXPECT_EQ(out.knockback.y, 0.5f);
        EXPECT_EQ(out.attackerType, 36);
        EXPECT_EQ(out.attackerPos.x, c.attackerX);
        EXPECT_EQ(out.attackerPos.y, 2.0f);
        EXPECT_EQ(out.flagSpecialWeaponry, 1);
        // The delivered record carries the same attack id that the attacker holds as its own
        // attack.
        EXPECT_EQ(out.attackId, attacker->getOwnAttack().attackId);
        // The test owns the bodies that `make` returns and frees both on every pass.
        delete attacker;
        delete victim;
    }
}
