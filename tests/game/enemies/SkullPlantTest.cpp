/*
 * Tests an enemy that hangs in place without gravity and drops a bone on its own timer, wherever
 * the heroine is. The fixture writes its anims and the bone-bit anim and lays a floor, and plantAt
 * places one at height 12 unless told otherwise. Bones are EnemySummon objects of the plant's
 * entity type whose end anim is a poof. A poof may reuse a finished bone's memory, so the tests
 * track objects through ObjectKey rather than by pointer.
 */
#include "game/effects/EnemySummon.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/SkullPlant.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/FieldFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

namespace
{

class SkullPlantTest : public field_test::FieldTest
{
protected:
    SkullPlantTest()
    {
        writeAnim("SkullPlant.anim", {{"Idle", 4}, {"GetHit", 4}, {"Attack", 6}},
                  {box(-8, 8, 16, 0), box(-8, 8, 16, 0), box(-8, 8, 16, 0)});
        writeAnim("Bone_Bits5.anim", {{"Idle", 4}}, {box(-3, 3, 3, -3), box(-3, 3, 3, -3), box(-3, 3, 3, -3)});
        layFloor();
    }

    // Hanging from a ceiling, well above the floor.
    SkullPlant* plantAt(float x, float y = 12.0f) { return new SkullPlant(main, {x, y}, nullptr); }

};

} // namespace

TEST_F(SkullPlantTest, IsBuiltFromItsRecordHangingStillAndKeepsItsRespawnFlag)
{
    // Creators must be registered before the record can spawn a plant.
    registerEnemyCreators();
    placeHeroine(40.0f, 4.0f);
    // Spawning goes through the record, whose respawns field reads 1 afterwards.
    AutoStart& record = AutoStart::create(*world, SkullPlant::kEntityType, 10.0f, 12.0f, World::kMainPlane, false);
    record.spawn();
    auto* plant = dynamic_cast<SkullPlant*>(record.entity);
    ASSERT_NE(plant, nullptr);
    EXPECT_STREQ(plant->name, "kEntityType_SkullPlant");
    EXPECT_EQ(plant->hp, SkullPlant::kHp);
    EXPECT_EQ(record.respawns, 1);
    frame();
    // After one frame the idle timer lies from kIdleMin - 1 up to, but not including, kIdleMax.
    EXPECT_GE(plant->stateTimer, SkullPlant::kIdleMin - 1);
    EXPECT_LT(plant->stateTimer, SkullPlant::kIdleMax);
    frame(50);
    EXPECT_FLOAT_EQ(plant->getPosition().y, 12.0f) << "no gravity";
    EXPECT_FLOAT_EQ(plant->getPosition().x, 10.0f);
}

TEST_F(SkullPlantTest, DropsABoneWhereverTheHeroineIsThatEndsInAPoofOnTheFloor)
{
    // Far off: nothing but its own timer starts a drop.
    placeHeroine(22.0f, 20.0f);
    addCamera();
    SkullPlant* plant = plantAt(10.0f, 10.0f);
    frame();
    // A timer of 2 starts the drop two frames later, with the heroine far away.
    plant->stateTimer = 2;
    EXPECT_EQ(framesUntil(5, [&] { return plant->getState() == SkullPlant::kStateDrop; }), 2);
    frame();
    // One frame into the drop exactly one bone exists, under the plant at x 10 and falling with
    // the world's gravity.
    ASSERT_EQ(all<EnemySummon>().size(), 1u);
    EnemySummon* bone = all<EnemySummon>().front();
    EXPECT_EQ(bone->getEntityType(), SkullPlant::kEntityType);
    EXPECT_EQ(bone->getOwnAttack().damage, 1);
    EXPECT_FLOAT_EQ(bone->getGravity(), world->getGravity());
    EXPECT_NEAR(bone->getPosition().x, 10.0f, 0.01f);
    EXPECT_STREQ(bone->getEndAnimFile(), "SmallPoof.anim");
    // The plant shows its attack anim while the bone falls.
    EXPECT_EQ(plant->getAnimSequencer().getState(), SkullPlant::kAnimAttack);

    // The poof that takes its place may take its memory too.
    const zentrel_test::ObjectKey boneKey(*bone);
    // Waits until the bone is gone by its key, since the poof may sit at the same address.
    ASSERT_LE(framesUntil(100, [&] { return !boneKey.aliveIn(*world); }), 100);
    frame();
    EXPECT_EQ(all<EnemySummon>().size(), 1u) << "the poof in its place";
    // Attack: 6 frames, 24 ticks.
    EXPECT_LE(framesUntil(30, [&] { return plant->getState() == SkullPlant::kStateIdle; }), 30);
}

TEST_F(SkullPlantTest, ABoneHurtsTheHeroineBelowAndKeepsFalling)
{
    Tavessa& her = placeHeroine(20.0f, 4.0f);
    addCamera();
    her.setHealth(10);
    const uint8_t before = Global::getHealth();
    SkullPlant* plant = plantAt(20.0f, 9.0f);
    frame();
    // A timer of 1 starts the drop on the next frame; two frames later one bone is out.
    plant->stateTimer = 1;
    frame(2);
    ASSERT_EQ(all<EnemySummon>().size(), 1u);
    const zentrel_test::ObjectKey boneKey(*all<EnemySummon>().front());
    // Waits for the heroine's health to fall, then checks that the bone is still alive and still
    // moving down, with y speed below 0.
    ASSERT_LE(framesUntil(100, [&] { return Global::getHealth() < before; }), 100);
    // Ended, its poof (of its own kind) might stand in its memory.
    const EnemySummon* bone = boneKey.aliveIn<EnemySummon>(*world);
    ASSERT_NE(bone, nullptr) << "keeps falling through her";
    EXPECT_LT(bone->getVelocityY(), 0.0f);
}

TEST_F(SkullPlantTest, HitsNeverFlinchItAndItDiesSilently)
{
    placeHeroine(40.0f, 4.0f);
    SkullPlant* plant = plantAt(10.0f);
    frame();
    // A long timer keeps a drop from starting during the test.
    plant->stateTimer = 500;
    // One point of damage leaves it idle with one hit point fewer.
    plant->receiveHit(heroineHit(1));
    frame();
    EXPECT_EQ(plant->getState(), SkullPlant::kStateIdle);
    EXPECT_EQ(plant->hp, SkullPlant::kHp - 1);
    // 20 points exceed its hit points and kill it at once, before any frame runs.
    plant->receiveHit(heroineHit(20));
    EXPECT_EQ(plant->getState(), Collidable::kStateKilled);
    frame();
    // Its die anim plays, and it is gone within 30 frames.
    EXPECT_EQ(plant->getAnimSequencer().getState(), SkullPlant::kAnimDie);
    const zentrel_test::ObjectKey plantKey(*plant);
    EXPECT_LE(framesUntil(30, [&] { return !plantKey.aliveIn(*world); }), 30);
    EXPECT_TRUE(audio.playOrder.empty()) << "no hit, kill or death sound";
}
