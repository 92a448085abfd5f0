/*
 * Tests the services lookup. With nothing installed, EntityServices::get() returns a form whose
 * factories return null for each call tried here. A ScopedEntityServices installs its services for
 * its own lifetime, and scopes nest. Recorder logs the calls it receives, so the test can see
 * which services answered each call and whether the earlier one came back after each scope closed.
 */
#include "game/entity/EntityServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Stands in for a made object: the services hand back a pointer the caller keeps.
Drawable* const kMade = reinterpret_cast<Drawable*>(static_cast<uintptr_t>(0x1000));

// Records each call to its two overrides as a string, such as "effect a.anim" or "pickup 3". Its
// makeEffectPlayer returns kMade, which tells its answer apart from the null form's.
struct Recorder : EntityServices
{
    std::vector<std::string> calls;
    Drawable* makeEffectPlayer(Plane*, float, float, const char* animFile, int32_t, float, bool, float,
                               bool) override
    {
        calls.push_back(std::string("effect ") + animFile);
        return kMade;
    }
    Drawable* spawnPickupByLootId(Plane*, float, float, uint8_t kind, Creature*) override
    {
        calls.push_back("pickup " + std::to_string(kind));
        return nullptr;
    }
};

} // namespace

TEST(EntityServicesTest, TheNullFormMakesNothing)
{
    EntityServices& services = EntityServices::get();
    // A zeroed, 8-aligned buffer gives the reference parameters of makeProjectile and
    // makeEnemySummon an object to bind to.
    alignas(8) unsigned char block[256] = {};
    const auto& params = *reinterpret_cast<const ProjectileParams*>(block);
    const auto& attack = *reinterpret_cast<const HitInfo*>(block);
    EXPECT_EQ(services.makeEffectPlayer(nullptr, 1, 2, "PopcornExplosion.anim", 1, 1, true, 0.25f, false), nullptr);
    EXPECT_EQ(services.makeAfterImage(nullptr, 1, 2, "a.anim", 1, -1, true, 0.25f, "Idle", 0), nullptr);
    EXPECT_EQ(services.makeGenericParticles(nullptr, 1, 2, 1, 1, 0, 0, 8, "p.texture", 1, 0.5f, 6200), nullptr);
    EXPECT_EQ(services.makeProjectile(nullptr, 1, 2, 1, 0, params, 0, "", "player_pistol_fire"), nullptr);
    EXPECT_EQ(services.makeEnemySummon(nullptr, nullptr, "s.anim", 1, 2, attack, "Idle", 0, nullptr, 0, 0, nullptr,
                                       nullptr, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(services.makeBubblePowerUp(nullptr, 1, 2, nullptr), nullptr);
    EXPECT_EQ(services.makePBallPowerUp(nullptr, 1, 2, 2, nullptr), nullptr);
    EXPECT_EQ(services.spawnPickupByLootId(nullptr, 1, 2, 5, nullptr), nullptr);
}

TEST(EntityServicesTest, InstalledServicesServeTheirScopeAndNestedScopesUnwind)
{
    EntityServices& before = EntityServices::get();
    Recorder outer;
    {
        const ScopedEntityServices outerScope(outer);
        // While outerScope lives, get() returns outer, so this call comes back as kMade.
        EXPECT_EQ(EntityServices::get().makeEffectPlayer(nullptr, 0, 0, "a.anim", 1, 1, true, 0.25f, false), kMade);
        Recorder inner;
        {
            const ScopedEntityServices innerScope(inner);
            EntityServices::get().spawnPickupByLootId(nullptr, 0, 0, 3, nullptr);
        }
        // Once innerScope has ended, get() serves outer again. So "b.anim" lands in outer's log,
        // and inner keeps only "pickup 3".
        EntityServices::get().makeEffectPlayer(nullptr, 0, 0, "b.anim", 1, 1, true, 0.25f, false);
        EXPECT_EQ(inner.calls, std::vector<std::string>{"pickup 3"});
    }
    EXPECT_EQ(outer.calls, (std::vector<std::string>{"effect a.anim", "effect b.anim"}));
    // Ending outerScope restores the services seen before, which again return null.
    EXPECT_EQ(&EntityServices::get(), &before);
    EXPECT_EQ(EntityServices::get().makeEffectPlayer(nullptr, 0, 0, "c.anim", 1, 1, true, 0.25f, false), nullptr);
}
