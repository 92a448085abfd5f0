// The heroine's bubble shield and pike balls: following her, hiding with her, the
// orbit, the trail and the removal when their power-up runs out.
#include "game/effects/AfterImage.h"
#include "game/effects/BubblePowerUp.h"
#include "game/effects/PBallPowerUp.h"
#include "game/player/Tavessa.h"
#include "tests/game/effects/EffectsFixture.h"

#include <cmath>
#include <numbers>

namespace
{

// Companions get a two-frame Idle clip, and the heroine gets one idle clip with a box 16 wide and
// 32 high, standing at (10, 5).
class PowerUpCompanionTest : public effects_test::EffectsTest
{
protected:
    PowerUpCompanionTest()
    {
        for (const char* name : {"BubblePowerUp.anim", "PBallPowerUp.anim", "SuperPBallPowerUp.anim"})
            write(name, entity_test::anim(2, {{"Idle", 0, 2}}));
        write("Tavessa.anim", entity_test::anim(1, {{"Standing_Idle", 0, 1}}));
        write("Tavessa.kxab", datakit::writeAnimCollision({{"Standing_Idle", {{{{-8, 8, 32, 0}}}}, 0}}));
        heroine = new Tavessa(*world, main, 10.0f, 5.0f);
        // Healthy enough for her plain idle, the one clip she has.
        heroine->setHp(5);
        Global::setHealth(5, false); // her tick mirrors the game state's health
        // With no gravity she stays at (10, 5), so the companions' positions can be compared with
        // fixed numbers.
        heroine->setGravity(0.0f);
        world->setPlayer(heroine);
    }

    int32_t trailCount() const { return world->countDrawablesOfType(kEntityType_AfterImage); }

    Tavessa* heroine = nullptr;
};

// The bubble hits mask 0x80, takes hurt on category 0x1, and sits at her x 10. Its alpha stays
// between 0.5 and 1 and repeats every 30 ticks. In the carried state it moves to y 4. In the
// hidden state it stays visible at x 9.9 though she has alpha 0, and in state 0 it turns invisible
// with her. It is removed one tick after the timed power-ups are cleared.
TEST_F(PowerUpCompanionTest, TheBubblePulsesEvery30TicksOverTheHeroineAndGoesWithItsShield)
{
    Global::startBubbleShield();
    auto* bubble = new BubblePowerUp(main, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(bubble->getOwnAttack().targetMask, 0x80u);
    EXPECT_EQ(bubble->hurtCategory, 0x1u);
    std::vector<float> alphas;
    for (int i = 0; i < 60; ++i)
    {
        step();
        alphas.push_back(bubble->getAlpha());
        EXPECT_GE(bubble->getAlpha(), 0.5f);
        EXPECT_LE(bubble->getAlpha(), 1.0f);
    }
    // Matching each tick with the one 30 later checks the 30-tick period.
    for (size_t i = 0; i < 30; ++i)
        EXPECT_NEAR(alphas[i], alphas[i + 30], 1e-6f);
    EXPECT_EQ(bubble->getPosition().x, 10.0f);

    heroine->state = PowerUpCompanion::kHeroineStateCarried;
    step();
    EXPECT_EQ(bubble->getPosition().y, 4.0f);
    heroine->state = PowerUpCompanion::kHeroineStateHidden;
    heroine->setAlpha(0.0f);
    step();
    EXPECT_GT(bubble->getAlpha(), 0.0f) << "the hidden state keeps it visible";
    EXPECT_NEAR(bubble->getPosition().x, 9.9f, 1e-5f);
    heroine->state = 0;
    step();
    EXPECT_EQ(bubble->getAlpha(), 0.0f) << "invisible with her";

    Global::clearTimedPowerUps();
    step();
    EXPECT_FALSE(alive(bubble));
}

// After 15 ticks the radius scale reaches 1. Measured from the three balls' mean position, with y
// flipped so angles run counterclockwise, neighbouring balls are a third of a turn apart at
// kRadius. The centre lies near x 10, and trail images exist.
TEST_F(PowerUpCompanionTest, ThreeBallsCircleAThirdOfATurnApartAndOpenOver15Ticks)
{
    Global::startPBall(1);
    PBallPowerUp* balls[3];
    for (uint8_t i = 0; i < 3; ++i)
        balls[i] = new PBallPowerUp(main, 0.0f, 0.0f, i, nullptr);
    EXPECT_FALSE(balls[0]->isSuperBall());
    step(15);
    EXPECT_NEAR(balls[1]->getRadiusScale(), 1.0f, 1e-5f);
    Drawable::Position mid{0.0f, 0.0f};
    for (PBallPowerUp* b : balls)
        mid = {mid.x + b->getPosition().x / 3.0f, mid.y + b->getPosition().y / 3.0f};
    auto angle = [&](PBallPowerUp* b) {
        return std::atan2(-(b->getPosition().y - mid.y), b->getPosition().x - mid.x);
    };
    auto radius = [&](PBallPowerUp* b) { return std::hypot(b->getPosition().x - mid.x, b->getPosition().y - mid.y); };
    constexpr float kThird = 2.0f * std::numbers::pi_v<float> / 3.0f;
    // remainder folds the difference into -pi to pi, so a pair straddling the wrap-around still
    // compares as 0.
    EXPECT_NEAR(std::remainder(angle(balls[1]) - angle(balls[0]) - kThird, 2.0f * std::numbers::pi_v<float>), 0.0f,
                1e-4f);
    EXPECT_NEAR(radius(balls[1]), PBallPowerUp::kRadius, 1e-4f);
    EXPECT_NEAR(mid.x, 10.0f, 0.05f) << "around her box's centre";
    EXPECT_GT(trailCount(), 0);
}

// While her alpha is 0 the ball is invisible and leaves no trail. In the hidden state it shows at
// full alpha and makes one trail image in a single tick.
TEST_F(PowerUpCompanionTest, AnInvisibleHeroineHidesTheBallsAndTheirTrail)
{
    Global::startPBall(1);
    auto* ball = new PBallPowerUp(main, 0.0f, 0.0f, 0, nullptr);
    heroine->setAlpha(0.0f);
    step(5);
    EXPECT_EQ(ball->getAlpha(), 0.0f);
    EXPECT_EQ(trailCount(), 0);
    heroine->state = PowerUpCompanion::kHeroineStateHidden;
    step();
    EXPECT_EQ(ball->getAlpha(), 1.0f);
    EXPECT_EQ(trailCount(), 1);
}

// startPBall(2) makes new balls super balls, and the plain ball is removed on the next tick. The
// super ball's trail has kSuperTrailTint and keepUntilFaded, and the ball goes when the timed
// power-ups are cleared.
TEST_F(PowerUpCompanionTest, TheSuperLevelReplacesPlainBallsAndTintsItsTrailRed)
{
    Global::startPBall(1);
    auto* plain = new PBallPowerUp(main, 0.0f, 0.0f, 0, nullptr);
    step();
    ASSERT_TRUE(alive(plain));
    Global::startPBall(2);
    auto* super = new PBallPowerUp(main, 0.0f, 0.0f, 0, nullptr);
    EXPECT_TRUE(super->isSuperBall());
    step();
    EXPECT_FALSE(alive(plain));
    ASSERT_TRUE(alive(super));
    AfterImage* red = nullptr;
    // Keeps the last live after-image in the drawable list.
    for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
        if (auto* image = dynamic_cast<AfterImage*>(d); image && !image->isKilled())
            red = image;
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->initialTint, PBallPowerUp::kSuperTrailTint);
    EXPECT_TRUE(red->keepUntilFaded);
    Global::clearTimedPowerUps();
    step();
    EXPECT_FALSE(alive(super));
}

} // namespace
