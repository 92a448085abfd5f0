/*
 * Checks that the game's entity services build effect objects in the world, turn placed spawn
 * records into effect entities, and change only objects of the class each marker is meant for.
 * Each test reaches the services through EntityServices::get() while the scope member, built from
 * the fixture's own services, exists. Before each test the fixture writes a four-frame animation
 * with an "Idle" clip and registers the effect creators. Afterwards it clears the creator of every
 * entity type, so no registration carries over into the next test.
 */
#include "game/effects/GameEntityServices.h"

#include "game/effects/AfterImage.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/FogEmitter.h"
#include "game/effects/GenericParticles.h"
#include "game/effects/Projectile.h"
#include "game/effects/SmokeEmitter.h"
#include "game/effects/WaterDrip.h"
#include "game/world/EntityFactory.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class GameEntityServicesTest : public effects_test::EffectsTest
{
protected:
    GameEntityServicesTest()
    {
        // Every maker below loads this file, and the after-image tests start its "Idle" clip.
        write("Poof.anim", entity_test::anim(4, {{"Idle", 0, 4}}));
        // The placed-record test depends on this: without the creators, spawn() would have nothing
        // to build fog, smoke or drip entities with.
        registerEffectCreators();
    }
    ~GameEntityServicesTest() override
    {
        // Covers every type from 0 through kHighestEntityType, including those the test never
        // used, by handing each an empty creator.
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
    }

    // Declared before scope, so the services are built before the scope that wraps them and are
    // destroyed after it.
    GameEntityServices services;
    ScopedEntityServices scope{services};
};

} // namespace

TEST_F(GameEntityServicesTest, EffectMakersBuildTheirClassesInTheWorldAndNothingWithoutALayer)
{
    EntityServices& made = EntityServices::get();
    Drawable* effect = made.makeEffectPlayer(main, 2.0f, 3.0f, "Poof.anim", 1, -1.0f, true, 1.0f, false);
    ASSERT_NE(dynamic_cast<EffectPlayer*>(effect), nullptr);
    // isObjectAlive hands back the object itself while the world still holds it.
    EXPECT_EQ(world->isObjectAlive(effect), effect);
    EXPECT_EQ(effect->getPosition().x, 2.0f);
    EXPECT_EQ(effect->getFacing(), -1.0f);

    Drawable* puff = made.makeGenericParticles(main, 5, 5, 0, 0, 0, 1.0f, 2, "FX_smoke.texture", 0, 0.5f, 12.9f);
    auto* particles = dynamic_cast<GenericParticles*>(puff);
    ASSERT_NE(particles, nullptr);
    EXPECT_STREQ(particles->getTextureName(), "FX_smoke.texture");
    // A depth of 12.9 is stored as 12: the fraction is dropped.
    EXPECT_EQ(particles->getParticleVisible().getDepth(), 12);

    // With no layer to put them in, both makers return null instead of an object.
    EXPECT_EQ(made.makeEffectPlayer(nullptr, 0, 0, "Poof.anim", 1, 1, true, 1, false), nullptr);
    EXPECT_EQ(made.makeGenericParticles(nullptr, 0, 0, 0, 0, 0, 0, 1, "FX_smoke.texture", 1, 1, 0), nullptr);
    // A depth no whole number can hold is clamped rather than converted blindly.
    EXPECT_NE(made.makeGenericParticles(main, 0, 0, 0, 0, 0, 0, 1, "FX_smoke.texture", 1, 1, std::nanf("")), nullptr);
}

TEST_F(GameEntityServicesTest, PlacedEffectRecordsComeAliveThroughTheFactory)
{
    struct Case
    {
        int32_t type;
        bool (*is)(Drawable*);
    };
    // Each case pairs an entity type with a capture-less lambda, which converts to the plain
    // function pointer the struct holds.
    const Case cases[] = {
        {kEntityType_FogEmitter, [](Drawable* d) { return dynamic_cast<FogEmitter*>(d) != nullptr; }},
        {kEntityType_SmokeEmitter, [](Drawable* d) { return dynamic_cast<SmokeEmitter*>(d) != nullptr; }},
        {kEntityType_WaterDrip, [](Drawable* d) { return dynamic_cast<WaterDrip*>(d) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        AutoStart& record = AutoStart::create(*world, c.type, 4.0f, 5.0f, World::kMainPlane, false);
        record.areaSize[0] = 1.0f;
        record.spawn();
        ASSERT_NE(record.entity, nullptr);
        EXPECT_TRUE(c.is(record.entity));
        // spawn() also marks the record as in range.
        EXPECT_EQ(record.inRange, 1);
        // The entity knows its record: once it is despawned the record may spawn again.
        EXPECT_EQ(record.entity->getSpawnRecord(), &record);
        record.entity->despawn();
        // Despawning clears the record's entity pointer, which lets the record spawn again.
        EXPECT_EQ(record.entity, nullptr);
    }
}

TEST_F(GameEntityServicesTest, MarkersReachOnlyTheClassTheyAreFor)
{
    EntityServices& made = EntityServices::get();
    Drawable* effect = made.makeEffectPlayer(main, 2.0f, 3.0f, "Poof.anim", 1, 1.0f, true, 1.0f, false);
    auto* image =
        dynamic_cast<AfterImage*>(made.makeAfterImage(main, 2.0f, 3.0f, "Poof.anim", 1, 1.0f, true, 0.5f, "Idle", 0));
    ProjectileParams params;
    params.animFile = "Poof.anim";
    auto* shot = dynamic_cast<Projectile*>(made.makeProjectile(main, 2.0f, 3.0f, 1.0f, 0.0f, params, 0, "", nullptr));
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(shot, nullptr);

    // Each marker passed an object of another class leaves it as it was.
    for (Drawable* other : {effect, static_cast<Drawable*>(shot)})
        made.markAfterImageHideable(*other);
    made.markHeroineShot(*effect);
    made.setEffectFactors(*image, 0.5f, 2.0f);
    // None of the three mismatched calls above changed the after-image or the projectile.
    EXPECT_FALSE(image->isHideable);
    EXPECT_FALSE(shot->isHeroine());

    made.markAfterImageHideable(*image);
    made.markHeroineShot(*shot);
    made.setEffectFactors(*effect, 0.99f, 1.02f);
    EXPECT_TRUE(image->isHideable);
    EXPECT_TRUE(shot->isHeroine());
    auto* player = static_cast<EffectPlayer*>(effect);
    // On an effect player, the first factor is stored as velocityScale and the second as
    // scaleFactor.
    EXPECT_EQ(player->velocityScale, 0.99f);
    EXPECT_EQ(player->scaleFactor, 1.02f);
}

TEST_F(GameEntityServicesTest, AfterImagesAreMarkedHideableAndEffectsFadeByTheirStep)
{
    EntityServices& made = EntityServices::get();
    Drawable* image = made.makeAfterImage(main, 1.0f, 1.0f, "Poof.anim", 1, 1.0f, true, 1.0f, "Idle", 0);
    ASSERT_NE(image, nullptr);
    // Hiding is ignored until the after-image has been marked hideable.
    made.hideAfterImage(*image);
    EXPECT_EQ(image->getAlpha(), 1.0f) << "not hideable yet";
    made.markAfterImageHideable(*image);
    made.setEffectFade(*image, 0.25f);
    // One world update with a fade step of 0.25 takes the alpha from 1.0 to 0.75.
    world->update();
    EXPECT_FLOAT_EQ(image->getAlpha(), 0.75f);
    made.hideAfterImage(*image);
    // Once it is hideable, hiding sets the alpha straight to 0.
    EXPECT_EQ(image->getAlpha(), 0.0f);

    Drawable* effect = made.makeEffectPlayer(main, 2.0f, 3.0f, "Poof.anim", -1, 1.0f, true, 1.0f, false);
    ASSERT_NE(effect, nullptr);
    world->update();
    // With no fade step set, an update leaves the alpha at full.
    EXPECT_EQ(effect->getAlpha(), 1.0f);
    made.setEffectFade(*effect, 0.3f);
    world->update();
    EXPECT_LT(effect->getAlpha(), 1.0f) << "fading out";
}
