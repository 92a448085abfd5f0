/*
 * Crab built on PatrolEnemy, with its "crab_" prefix naming the config keys. The constructor picks
 * the crab's look from the level's data file name and loads its hit points, damage and loot table
 * from config. InitState adds the death extras before handing every state to PatrolEnemy.
 * crabStateFactory reroutes the hurt animation to the death animation and then lets the patrol
 * factory build the clips.
 */
#include "game/enemies/Crab.h"

#include "game/entity/EntityServices.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

Crab::Crab(Plane* plane, Position position, AutoStart* record) : PatrolEnemy("crab_", plane, position, record)
{
    // This is a substring search, so any data file name that contains the tag gives blue crabs.
    const bool blue = getWorld()->getDataFileName().find(kBlueLevelTag) != std::string::npos;
    setUpClass(kEntityType, blue ? "BlueCrab.anim" : "crab.anim",
               AnimSequencer::StateFactory::bind<&Crab::crabStateFactory>(this), {}, kStateWalk);
    loadHp("crab_hp");
    loadDamage("crab_damage", false);
    setLootTableFromConfig("crab_lootTable");
    confinedToCamera = 0;
    slopesEnabled = 1;
    facePlayer(false);
}

Crab::~Crab() = default;

void Crab::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Crab(spawn.plane, spawn.position, &spawn.record);
    });
}

void Crab::InitState()
{
    if (getState() == kStateKilled)
    {
        // The gym check is an exact match on the whole data file name, unlike the substring test
        // for blue crabs.
        if (getWorld()->getDataFileName() == kGymLevel)
            EntityServices::get().spawnPickupByLootId(getPlane(), getPosition().x, getPosition().y, kGymLootKind,
                                                      nullptr);
        playSoundHere("enemy_lobs_out_1");
        deathFling();
        // Spin grows with the last knockback's x; a knockback of 2.0 gives a spin of 0.5, and its
        // sign sets the spin's sense.
        setSpin(lastKnockbackX * kSpinPerKnockback);
    }
    // The base InitState runs for every state, including Killed, after the crab's own death
    // extras.
    PatrolEnemy::InitState();
}

void Crab::crabStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // The hurt pose is the death animation, which never ends.
    if (state == kAnimGetHit)
        state = kAnimDie;
    // The base factory builds the clip for the rerouted state; for Die, a looping "Die" segment is
    // then added on top, so the pose never ends.
    animStateFactory(sequencer, state);
    if (state == kAnimDie)
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, -1), 0);
}
