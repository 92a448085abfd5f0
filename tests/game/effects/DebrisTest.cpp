/*
 * Tests bone and rock debris: an explosion makes 13 pieces from five anim files in a fixed order,
 * with bounded upward speeds. A leftward piece is mirrored and spins backward; a bounce keeps
 * three quarters of the landing speed, a slow landing ends the bouncing, and a resting piece turns
 * flat or upside down. Pieces fade and go after 600 ticks, bones share one bounce voice, and
 * unknown anim states are fatal. The fixture writes the anim files, resets the shared bone voice
 * and offers helpers to list pieces, lay a floor and drop a piece.
 */
#include "engine/render/Anim.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/RockExplosion.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr float kPi = 3.1415927f;

class DebrisTest : public effects_test::EffectsTest
{
protected:
    DebrisTest()
    {
        // File n gets n frames, so a piece's frame count tells which file it loaded.
        for (int i = 1; i <= 5; ++i)
        {
            write("Bone_Bits" + std::to_string(i) + ".anim", entity_test::anim(i, {{"Idle", 0, uint32_t(i)}}));
            write("Rocks" + std::to_string(i) + ".anim", entity_test::anim(i, {{"Idle", 0, uint32_t(i)}}));
        }
        // The voice shared by all bones is a static, so it is reset for each test.
        Bone::bounceVoice = 0;
        listener.x = 5.0f, listener.y = 2.0f;
    }

    template <typename Piece>
    std::vector<Piece*> pieces(int16_t type) const
    {
        std::vector<Piece*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (d->entityType == type)
                out.push_back(static_cast<Piece*>(d));
        return out;
    }

    // A floor whose top is at y = 2 across a 20-tile room.
    void floor()
    {
        Tilemap& map = makeMap(20, 20);
        fillCells(map, 0, 20, 0, 2, kTile_Block);
    }

    // A piece at (x, 3) falling with the speed; it lands in its second tick.
    template <typename Piece>
    Piece* faller(float x, float fallSpeed, const char* sound)
    {
        // The height 2 + 2·speed puts the piece two ticks of fall above the floor's top; e.g. a
        // speed of 0.5 starts it at y = 3.
        auto* piece = new Piece(main, "Bone_Bits1.anim", {x, 2.0f + 2.0f * fallSpeed}, {0, 0}, 0, sound);
        piece->setVelocity({0.0f, -fallSpeed});
        piece->setSpin(0.05f);
        return piece;
    }
};

} // namespace

TEST_F(DebrisTest, AnExplosionThrowsThirteenPiecesUpwardFromFiveFilesInOrder)
{
    spawnBoneExplosion(main, {5, 8}, {0, 0});
    spawnRockExplosion(main, {5, 8}, {0, 0});
    const auto bones = pieces<Bone>(kEntityType_Bones);
    const auto rocks = pieces<RockParticle>(RockParticle::kEntityType);
    ASSERT_EQ(bones.size(), 13u);
    ASSERT_EQ(rocks.size(), 13u);
    // Three pieces from file 1, six from file 2, two from file 3, then one each from files 4 and
    // 5.
    const int files[13] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 4, 5};
    for (size_t i = 0; i < 13; ++i)
    {
        SCOPED_TRACE(i);
        // The anims differ in their frame counts: file n has n frames.
        EXPECT_EQ(bones[i]->getAnim()->getFrameCount(), uint32_t(files[i]));
        EXPECT_EQ(rocks[i]->getAnim()->getFrameCount(), uint32_t(files[i]));
        for (DebrisPiece* p : {static_cast<DebrisPiece*>(bones[i]), static_cast<DebrisPiece*>(rocks[i])})
        {
            EXPECT_GE(p->getVelocityY(), 0.125f);
            EXPECT_LE(p->getVelocityY(), 0.4375f);
            EXPECT_LE(std::fabs(p->getVelocityX()), 0.09375f);
            EXPECT_EQ(p->getLifetime(), 600);
            EXPECT_EQ(p->getBouncesLeft(), 6);
            EXPECT_EQ(p->getCollisionCategory(), 0);
            EXPECT_EQ(p->getDepth(), 6000.0f);
        }
        EXPECT_STREQ(bones[i]->getBounceSound(), "Bone");
        EXPECT_STREQ(rocks[i]->getBounceSound(), "enemy_stomp");
    }
}

TEST_F(DebrisTest, LeftwardPiecesAreMirroredAndSpinBackUnlessTheVerticalMirrorReplacedIt)
{
    int vertical = 0, horizontal = 0;
    for (int i = 0; i < 200; ++i)
    {
        // The sign alternates so half the bones move left.
        const float vx = i % 2 ? -0.5f : 0.5f;
        auto* bone = new Bone(main, "Bone_Bits1.anim", {5, 8}, {vx, 0}, 3, nullptr);
        const uint32_t flip = bone->getAnimSequencer().getFlipFlags();
        const float degrees = std::fabs(bone->getSpin()) * 180.0f / kPi;
        EXPECT_GE(degrees, 2.0f - 1e-4f);
        EXPECT_LE(degrees, 16.0f + 1e-4f);
        EXPECT_EQ(bone->getSpin() < 0.0f, vx < 0.0f);
        // The depth is 6000 plus the constructor's depth argument, here 3.
        EXPECT_EQ(bone->getDepth(), 6003.0f);
        // Flag 2 marks a vertical mirror, which replaces the horizontal one; without it, a
        // leftward bone has flag 1 and a rightward bone 0.
        if (flip == 2)
            ++vertical;
        else if (vx < 0.0f)
        {
            EXPECT_EQ(flip, 1u);
            ++horizontal;
        }
        else
            EXPECT_EQ(flip, 0u);
        bone->kill();
    }
    EXPECT_GT(vertical, 60);
    EXPECT_GT(horizontal, 30);
}

TEST_F(DebrisTest, ABounceReflectsThreeQuartersOfTheLandingSpeedWithASound)
{
    floor();
    auto* bone = faller<Bone>(5.0f, 0.5f, "Bone");
    step();
    // Still falling after the first tick; it hits the floor on the next.
    const float before = bone->getVelocityY();
    ASSERT_LT(before, 0.0f);
    step();
    EXPECT_EQ(bone->getBouncesLeft(), 5);
    EXPECT_FLOAT_EQ(bone->getVelocityY(), -0.75f * before);
    // A bounce also reverses the spin and keeps three quarters of it.
    EXPECT_FLOAT_EQ(bone->getSpin(), -0.75f * 0.05f);
    EXPECT_EQ(voicesOf("Bone").size(), 1u);
}

TEST_F(DebrisTest, ALandingBelowATenthEndsTheBouncingAtOnceWithoutASound)
{
    floor();
    const struct
    {
        uint16_t lifetime; // one more than at the landing
        int low, high;     // after the landing tick's count
    } cases[] = {{41, 39, 39}, {501, 59, 88}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lifetime);
        auto* bone = faller<Bone>(5.0f, 0.05f, "Bone");
        bone->lifetime = c.lifetime;
        step(2);
        EXPECT_EQ(bone->getBouncesLeft(), 0);
        EXPECT_EQ(bone->getVelocityX(), 0.0f);
        EXPECT_EQ(bone->getSpin(), 0.0f);
        EXPECT_GE(bone->getLifetime(), c.low);
        EXPECT_LE(bone->getLifetime(), c.high);
        EXPECT_TRUE(voicesOf("Bone").empty());
        bone->kill();
        step();
    }
}

TEST_F(DebrisTest, APieceAtRestTurnsTowardTheNearestOfFlatUprightOrUpsideDown)
{
    floor();
    const struct
    {
        float degrees, settles;
    } cases[] = {{100, 180}, {80, 0}, {-100, -180}, {400, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        auto* bone = faller<Bone>(5.0f, 0.05f, nullptr);
        bone->setSpin(0.0f);
        bone->setRotation(c.degrees * kPi / 180.0f);
        step(2);
        ASSERT_EQ(bone->getBouncesLeft(), 0);
        step(30);
        EXPECT_NEAR(bone->getRotation() * 180.0f / kPi, c.settles, 0.01f);
        bone->kill();
        step();
    }
}

TEST_F(DebrisTest, APieceThatNeverLandsFadesAndIsGoneAfterSixHundredTicks)
{
    auto* bone = new Bone(main, "Bone_Bits1.anim", {5, 8}, {0, 0}, 0, "Bone");
    // 30 of the 600 ticks remain, so alpha is 30/60: the fade runs over the last 60 ticks.
    step(570);
    EXPECT_NEAR(bone->getAlpha(), 30.0f / 60.0f, 1e-6f);
    step(29);
    EXPECT_TRUE(alive(bone));
    step();
    // The piece goes on its 600th tick.
    EXPECT_FALSE(alive(bone));
}

TEST_F(DebrisTest, BonesShareOneBounceVoiceAndRocksPlayEverySound)
{
    floor();
    faller<Bone>(5.0f, 0.5f, "Bone");
    faller<Bone>(5.5f, 0.5f, "Bone");
    step(2);
    const auto bones = voicesOf("Bone");
    ASSERT_EQ(bones.size(), 2u);
    // Starting a second bone sound stops the first, while each rock sound keeps playing.
    EXPECT_TRUE(bones[0].stopped);
    EXPECT_TRUE(bones[1].playing);

    faller<RockParticle>(5.0f, 0.5f, "enemy_stomp");
    faller<RockParticle>(5.5f, 0.5f, "enemy_stomp");
    step(2);
    const auto rocks = voicesOf("enemy_stomp");
    ASSERT_EQ(rocks.size(), 2u);
    EXPECT_TRUE(rocks[0].playing);
    EXPECT_TRUE(rocks[1].playing);
}

using DebrisDeathTest = DebrisTest;

TEST_F(DebrisDeathTest, AnUnlistedAnimationStateIsFatalNamingTheClass)
{
    auto* bone = new Bone(main, "Bone_Bits1.anim", {5, 8}, {0, 0}, 0, nullptr);
    auto* rock = new RockParticle(main, "Rocks1.anim", {5, 8}, {0, 0}, 0, nullptr);
    // State 1 is the piece held still, which the factory lists, so this call must not exit.
    bone->getAnimSequencer().setState(1, 0); // held still: listed
    EXPECT_EXIT(bone->getAnimSequencer().setState(2, 0), testing::ExitedWithCode(1),
                "Bone::stateFactory\\(\\) - can't create state 2");
    EXPECT_EXIT(rock->getAnimSequencer().setState(7, 0), testing::ExitedWithCode(1),
                "RockParticle::stateFactory\\(\\) - can't create state 7");
}
