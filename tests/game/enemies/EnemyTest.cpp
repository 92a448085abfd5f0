#include "game/enemies/Enemy.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

TEST(EnemyBase, MasksAreTheProbeSets)
{
    EXPECT_TRUE(Enemy::codeInMask(33, 0x2));
    EXPECT_FALSE(Enemy::codeInMask(0, Enemy::kNoFloorMask));
}
