/*
 * Tests a skeleton patrol enemy spawned either from a record or directly, covering its tunables,
 * its idle and walk timing, a sight check that starts a three-bone volley, how hits interact with
 * the volley, and whether its death leaves bone pieces. Bones in flight are EnemySummon objects
 * carrying the skeleton's entity type, gathered by bones(). Across frames they are told apart by
 * ObjectKey, so an object at a reused address is still counted as new. Tests end skeletons with
 * remove() rather than deleting them.
 */
#include "game/effects/BoneExplosion.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/Skeleton.h"
#include "tests/game/enemies/CellarFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

class SkeletonTest : public cellar_test::CellarTest
{
protected:
    // Placed at height 4, where these tests treat it as standing on the floor.
    Skeleton* skeletonAt(float x) { return new Skeleton(main, {x, 4.0f}, nullptr); }

    // The bones thrown so far that are still in flight.
    std::vector<EnemySummon*> bones()
    {
        std::vector<EnemySummon*> out;
        // Keeps only summons of the skeleton's entity type, so no other summon is counted as a
        // bone.
        for (EnemySummon* s : objectsOf<EnemySummon>())
            if (s->getEntityType() == Skeleton::kEntityType)
                out.push_back(s);
        return out;
    }
};

} // namespace

TEST_F(SkeletonTest, IsBuiltFromItsRecordAndIdlesFiftyToSeventyFiveTicksWhateverTheIdleTunables)
{
    // The idle tunables are set far above the expected range to show they do not widen it.
    loadConfig("skeleton_hp = 3\nskeleton_damage = 2\nskeleton_idleMinTicks = 500\nskeleton_idleMaxTicks = 600\n");
    Skeleton* skeleton = spawnFromRecord<Skeleton>(Skeleton::kEntityType, 20.0f, 4.0f);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_STREQ(skeleton->name, "kEntityType_Skeleton");
    EXPECT_EQ(skeleton->getHp(), 3);
    EXPECT_EQ(skeleton->boneDamage, 2);
    // skeleton_damage sets only boneDamage; the contact attack stays at 1.
    EXPECT_EQ(skeleton->getOwnAttack().damage, 1) << "its touch keeps the default damage";
    EXPECT_EQ(skeleton->slopesEnabled, 1);
    frame();
    EXPECT_EQ(skeleton->getState(), PatrolEnemy::kStateIdle);
    // After one frame the idle timer has run a tick, so it reads 49 to 74.
    EXPECT_GE(skeleton->stateTimer, 49);
    EXPECT_LT(skeleton->stateTimer, 75);

    // With both idle tunables at 0 it skips idling and is walking within two frames.
    loadConfig("skeleton_idleMinTicks = 0\nskeleton_idleMaxTicks = 0\n");
    skeleton = skeletonAt(10.0f);
    frame(2);
    EXPECT_EQ(skeleton->getState(), PatrolEnemy::kStateWalk) << "no idling at all";
}

TEST_F(SkeletonTest, EachWalkGoesAtOneOfThreePaces)
{
    loadConfig("skeleton_walkVel = 1.0\n");
    Skeleton* skeleton = skeletonAt(20.0f);
    frame();
    std::vector<float> seen;
    for (int i = 0; i < 40; ++i)
    {
        // Re-entering the walk each round draws a new pace.
        skeleton->setState(PatrolEnemy::kStateWalk, true);
        frame();
        const float pace = skeleton->walkSpeed / skeleton->baseWalkSpeed;
        // walkSpeed is baseWalkSpeed times 1, 1.25 or 1.5, and 40 walks are expected to see all
        // three.
        EXPECT_TRUE(pace == 1.0f || pace == 1.25f || pace == 1.5f) << pace;
        if (std::find(seen.begin(), seen.end(), pace) == seen.end())
            seen.push_back(pace);
    }
    EXPECT_EQ(seen.size(), 3u);
    // baseWalkSpeed is skeleton_walkVel divided by 16: 1.0 gives 0.0625.
    EXPECT_FLOAT_EQ(skeleton->baseWalkSpeed, 1.0f / 16.0f);
}

TEST_F(SkeletonTest, TheHeroineStartsAVolleyOnlyStrictlyWithinItsSight)
{
    struct Case
    {
        float dx;
        float dy;
        bool volley;
    };
    // Only a horizontal gap under 4.5 starts a volley: 4.4 either way does and 4.5 either way does
    // not, and a vertical gap of 0.5 still counts where 1 does not.
    for (const Case c : {Case{4.4f, 0.0f, true}, Case{-4.4f, 0.5f, true}, Case{4.5f, 0.0f, false},
                         Case{-4.5f, 0.0f, false}, Case{2.0f, 1.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        // Moves the heroine far off first, so the new skeleton's first frame does not see her.
        moveHeroine(50.0f, 4.0f);
        Skeleton* skeleton = skeletonAt(20.0f);
        frame();
        moveHeroine(skeleton->getPosition().x + c.dx, skeleton->getPosition().y + c.dy);
        // Stops it so its position does not shift before the sight check.
        skeleton->setVelocityX(0.0f);
        // Runs one tick of the world's process so the check sees the heroine's new place.
        world->getProcess()->run();
        EXPECT_EQ(skeleton->getState() == Skeleton::kStateReady, c.volley);
        if (c.volley)
        {
            // A volley starts with throwsLeft at kVolley and turns the skeleton toward her.
            EXPECT_EQ(skeleton->throwsLeft, Skeleton::kVolley);
            EXPECT_EQ(skeleton->getFacing(), c.dx > 0.0f ? 1.0f : -1.0f);
        }
        skeleton->remove();
        frame();
    }
}

TEST_F(SkeletonTest, AVolleyThrowsThreeBouncingBonesUpTheWayItFacedEvenWhenTheHeroineLeaves)
{
    loadConfig("skeleton_damage = 3\n");
    Skeleton* skeleton = skeletonAt(20.0f);
    frame();
    moveHeroine(22.0f, 4.0f);
    addCamera();
    frame();
    ASSERT_EQ(skeleton->getState(), Skeleton::kStateReady);
    // Behind it and out of its sight, the bones still in view.
    moveHeroine(14.0f, 4.0f);
    std::set<zentrel_test::ObjectKey> thrown;
    // Runs until it is idle again, for at most 400 frames, checking each bone the first time it
    // appears.
    for (int i = 0; i < 400 && skeleton->getState() != PatrolEnemy::kStateIdle; ++i)
    {
        frame();
        endSounds();
        for (EnemySummon* bone : bones())
            if (thrown.insert(zentrel_test::ObjectKey(*bone)).second)
            {
                // Bones fly right and rise faster than they travel across, following the facing
                // the volley began with.
                EXPECT_GT(bone->getVelocityX(), 0.0f);
                EXPECT_GT(bone->getVelocityY(), bone->getVelocityX());
                EXPECT_EQ(bone->bounceCount, Skeleton::kBoneBounces);
                EXPECT_FLOAT_EQ(bone->bounceFactor, Skeleton::kBoneBounceFactor);
                EXPECT_EQ(bone->touchMask, 3);
                EXPECT_TRUE(bone->isBouncing());
                EXPECT_TRUE(bone->isIgnoringPlayer());
                EXPECT_STREQ(bone->getEndAnimFile(), "SmallPoof.anim");
                HitInfo attack;
                // Each bone carries skeleton_damage, 3 here, while the skeleton's own touch stays
                // at 1.
                EXPECT_EQ(bone->getAttack(attack, heroine).damage, 3);
                EXPECT_NE(bone->hurtCategory & 0x80u, 0u) << "the heroine can knock it away";
            }
        // Its facing stays right through the whole volley although the heroine is behind it.
        EXPECT_EQ(skeleton->getFacing(), 1.0f);
    }
    EXPECT_EQ(skeleton->getState(), PatrolEnemy::kStateIdle);
    EXPECT_EQ(thrown.size(), 3u);
    EXPECT_EQ(soundCount("player_pistol_fire"), 3u);
    // Once the volley is over its hurt cooldown is back at 0.
    EXPECT_EQ(skeleton->hurtCooldown, 0) << "hits flinch it again";
}

TEST_F(SkeletonTest, HitsDuringTheWindUpHurtWithoutStoppingTheVolleyALaterOneEndsIt)
{
    loadConfig("skeleton_hp = 5\n");
    Skeleton* skeleton = skeletonAt(20.0f);
    frame();
    moveHeroine(22.0f, 4.0f);
    frame(3);
    ASSERT_EQ(skeleton->getState(), Skeleton::kStateReady);
    // A hit in the ready state costs a point and plays the hollow bones sound, but the state stays
    // ready.
    EXPECT_EQ(skeleton->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(skeleton->getHp(), 4);
    EXPECT_EQ(skeleton->getState(), Skeleton::kStateReady);
    EXPECT_EQ(soundCount("enemy_destroyed_hollow_bones"), 1u);
    ASSERT_LE(framesUntil(100, [&] { return skeleton->getState() == Skeleton::kStateThrow; }), 100);
    // Lets the throw state run for kSteadyTicks before the second hit.
    frame(Skeleton::kSteadyTicks);
    ASSERT_NE(skeleton->getState(), Collidable::kStateHurt);
    // Clears the cooldown left by the first hit so the next one can put it in the hurt state.
    skeleton->hurtCooldown = 0;
    EXPECT_EQ(skeleton->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    frame();
    EXPECT_EQ(skeleton->getState(), Collidable::kStateHurt);
    // The heroine leaves its sight while it is hurt and comes back afterwards, so the volley that
    // follows is a fresh one.
    moveHeroine(40.0f, 4.0f);
    ASSERT_LE(framesUntil(100, [&] { return skeleton->getState() != Collidable::kStateHurt; }), 100);
    moveHeroine(22.0f, 4.0f);
    ASSERT_LE(framesUntil(5, [&] { return skeleton->getState() == Skeleton::kStateReady; }), 5);
    EXPECT_EQ(skeleton->throwsLeft, Skeleton::kVolley) << "a new volley of three";
}

TEST_F(SkeletonTest, ItsDeathAnimationEndsInBonePiecesButOffScreenItJustGoes)
{
    // Writes the five bone-piece anims that a death on screen spawns.
    for (int i = 1; i <= 5; ++i)
        writeAnim("Bone_Bits" + std::to_string(i) + ".anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
    moveHeroine(24.0f, 6.0f);
    // With a camera the skeleton is on screen, so its death animation plays through, spawning Bone
    // pieces and one wooden explosion sound.
    addCamera();
    Skeleton* onScreen = skeletonAt(20.0f);
    frame();
    EXPECT_EQ(onScreen->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    ASSERT_LE(framesUntil(100, [&] { return !alive(onScreen); }), 100);
    EXPECT_FALSE(objectsOf<Bone>().empty());
    EXPECT_EQ(soundCount("explode_wooden"), 1u);
    for (Bone* piece : objectsOf<Bone>())
        piece->remove();
    // Without a camera the second skeleton counts as off screen.
    world->setCamera(nullptr);
    frame();

    Skeleton* skeleton = skeletonAt(20.0f);
    frame();
    EXPECT_EQ(skeleton->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    // Three frames are enough for it to go, leaving no pieces and no further sound.
    frame(3);
    EXPECT_FALSE(alive(skeleton));
    EXPECT_TRUE(objectsOf<Bone>().empty()) << "off screen: the death animation never ended";
    EXPECT_EQ(soundCount("explode_wooden"), 1u) << "only the one on screen";
}
