/*
 * Tests for Projectile, the moving attack object. Each test builds shots with shoot() over a small
 * walled room, drives the world with step() or framesUntilGone(), and checks what follows. The
 * checks cover when a shot ends and why: its lifetime, its clips, a wall or a hit. They also cover
 * its launch velocity and rotation, its damage record, its impact sound and debris, the global
 * impact-source count, the heroine's shot pointer and linked objects. The parameters come from
 * params(), and a test changes only the flag, lifetime or mask it is about.
 */
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/GameEntityServices.h"
#include "game/effects/Projectile.h"
#include "game/effects/SlimeParticles.h"
#include "game/player/Tavessa.h"
#include "tests/game/effects/AttackFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using attack_test::box;
using attack_test::Target;

// Fixture giving every projectile test the same 40 by 12 room and the four animations the shots
// and their remains load.
class ProjectileTest : public attack_test::AttackTest
{
protected:
    ProjectileTest()
    {
        // A 40 x 12 room, open but for a wall in rows 9 and 10 from column 30 on.
        const std::string open(40, ' ');
        // Row strings run left to right, so the thirty spaces leave columns 0 to 29 open and the
        // ten '#' fill columns 30 to 39.
        const std::string wall = std::string(30, ' ') + std::string(10, '#');
        useMap({open, wall, wall, open, open, open, open, open, open, open, open, open});
        // Shot has only an Idle clip, so a shot using it skips launch and impact clips; ShotFull
        // adds Create and Impact around Idle, and Remains is the debris animation the end-of-shot
        // test asks for.
        boxedAnim("Shot", {"Idle"}, 1, box(-2, 2, 2, -2), box(-2, 2, 2, -2));
        boxedAnim("ShotFull", {"Create", "Idle", "Impact"}, 2, box(-2, 2, 2, -2), box(-2, 2, 2, -2));
        boxedAnim("Impact", {"Idle"}, 2, {});
        boxedAnim("Remains", {"Idle"}, 1, box(-1, 1, 1, -1));
    }

    // A straight enemy shot: no gravity, moves against the tiles, hits the heroine.
    static ProjectileParams params(const char* anim = "Shot.anim", uint32_t flags = 0x60, uint32_t lifetime = 180,
                                   uint32_t mask = 0x3)
    {
        ProjectileParams p;
        p.animFile = anim;
        p.clipSpeed = 0.5f;
        p.speed = 0.25f;
        p.flags = flags;
        p.lifetime = lifetime;
        p.category = 0x8;
        p.mask = mask;
        // The attack's damage comes out as 2, the value the hit test and the setDamage(-1) case
        // read back.
        p.attack = HitInfo{30, 2, 2, 0x1, 0, 20, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
        return p;
    }

    // The default start, y 9.5 with direction (1, 0), lies inside the wall band of rows 9 and 10,
    // so an unblocked default shot flies right until it meets column 30.
    Projectile* shoot(const ProjectileParams& p, float x = 5.0f, float y = 9.5f, float dx = 1.0f, float dy = 0.0f,
                      const char* sound = nullptr)
    {
        // The false flag and empty name ask for no debris piece; the test that wants one calls the
        // constructor directly.
        return new Projectile(main, x, y, dx, dy, p, false, "", sound);
    }
};

TEST_F(ProjectileTest, EndsOnTheTickItsFlightEndsOrOneLaterForHeroineAndImpactSourceShots)
{
    struct Case
    {
        const char* what;
        const char* anim;
        uint32_t mask;
        bool heroine;
        uint32_t lifetime;
        int frames;
    };
    // The frame counts differ only by mask, heroine marking and animation: masks 0x43 and 0x45
    // each add one tick over the plain 0x3 shot with the same clips.
    const Case cases[] = {
        {"no clips", "Shot.anim", 0x3, false, 5, 5},
        {"the full lifetime", "Shot.anim", 0x3, false, 180, 180},
        {"an impact source", "Shot.anim", 0x43, false, 5, 6},
        {"the heroine's shot", "Shot.anim", 0x45, true, 5, 6},
        // Create (2 frames at 0.5) first; the flight; then Impact (2 frames).
        {"launch and impact clips", "ShotFull.anim", 0x3, false, 5, 14},
        // The heroine's shot halts for a tick before its impact clip.
        {"the heroine's shot with clips", "ShotFull.anim", 0x45, true, 5, 15},
    };
    for (const Case& c : cases)
    {
        // Launched upward from an open tile and then zeroed, so only the lifetime and the clips
        // can end the shot, never a wall or a target.
        Projectile* shot = shoot(params(c.anim, 0x60, c.lifetime, c.mask), 5.0f, 9.5f, 0.0f, 1.0f);
        shot->setVelocity({});
        if (c.heroine)
            shot->markAsHeroineShot();
        EXPECT_EQ(framesUntilGone(shot, 300), c.frames) << c.what;
    }
}

TEST_F(ProjectileTest, EntersIdleAtOnceWithoutACreateClipAndTakesItsTypeFromTheAttacker)
{
    ProjectileParams p = params();
    Projectile* plain = shoot(p);
    // Only the attacker type changes, which shows the entity type is copied from the attack record
    // rather than fixed.
    p.attack.attackerType = kEntityType_CannonBall;
    Projectile* ball = shoot(p);
    step();
    EXPECT_EQ(plain->getAnimSequencer().getState(), Projectile::kAnimIdle);
    EXPECT_EQ(plain->entityType, kEntityType_Projectile);
    EXPECT_STREQ(plain->name, "kEntityType_Projectile");
    EXPECT_EQ(ball->entityType, kEntityType_CannonBall);
    Projectile* full = shoot(params("ShotFull.anim"));
    step();
    // With a Create clip the shot is still launching after one step instead of going straight to
    // Idle.
    EXPECT_EQ(full->getAnimSequencer().getState(), Projectile::kAnimCreate);
}

TEST_F(ProjectileTest, FliesIntoAWallAndEnds)
{
    Projectile* shot = shoot(params());
    const int gone = framesUntilGone(shot, 200);
    // 24.5 tiles at 0.25 a tick: about 98 ticks, far short of the lifetime.
    EXPECT_GT(gone, 90);
    EXPECT_LT(gone, 105);
}

// Each target sits on the flight line at y 9.5, so a piercing shot meets both and still ends at
// the wall.
TEST_F(ProjectileTest, APiercingShotHitsEachVictimOncePerMemoryLifetimeAndStillEndsAtAWall)
{
    Target* first = target(10.0f, 9.5f);
    Target* second = target(15.0f, 9.5f);
    Projectile* shot = shoot(params("Shot.anim", 0x60 | kProjectileFlag_Pierce));
    EXPECT_LT(framesUntilGone(shot, 200), 200);
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(second->hits.size(), 1u);

    // Held inside a victim, it hits again only once the victim has forgotten it.
    Target* held = target(5.0f, 5.0f);
    ProjectileParams p = params("Shot.anim", 0x60 | kProjectileFlag_Pierce, 1000);
    // The victim forgets the shot after 10 ticks, so 25 ticks held in place give one hit at the
    // start and two rehits, three in all.
    p.attack.lifetime = 10;
    Projectile* still = shoot(p, 5.0f, 5.0f);
    still->setVelocity({});
    step(25);
    EXPECT_TRUE(alive(still));
    EXPECT_EQ(held->hits.size(), 3u);
}

TEST_F(ProjectileTest, ASingleHitPiercingShotHitsOneVictimThenFliesOnHarmless)
{
    Target* first = target(10.0f, 9.5f);
    Target* second = target(12.0f, 9.5f);
    Projectile* shot =
        shoot(params("Shot.anim", 0x60 | kProjectileFlag_Pierce | kProjectileFlag_SingleHit, 100), 5.0f, 9.5f);
    // Thirty ticks at 0.25 carry the shot from x 5 to 12.5, past both targets, with the second
    // never hit because the first hit cleared the target mask.
    step(30);
    ASSERT_TRUE(alive(shot));
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(second->hits.size(), 0u);
    EXPECT_EQ(shot->getOwnAttack().targetMask, 0u);
    EXPECT_EQ(shot->collisionCategory, 0);
    // With 30 of its 100 ticks spent, the shot that now ignores tiles lives exactly the 70 left.
    EXPECT_EQ(shot->touchMask, 0) << "no longer moving against the tile map";
    // Through the wall at column 30 until its lifetime ends.
    EXPECT_EQ(framesUntilGone(shot, 200), 70);
}

TEST_F(ProjectileTest, AnOrdinaryShotEndsOnItsFirstHitAndShowsTheHitSpark)
{
    Target* victim = target(8.0f, 9.5f);
    ProjectileParams p = params();
    // Only the category differs from the default; this shot is expected to leave one hit spark
    // with noWorldTint set.
    p.category = 0x108;
    Projectile* shot = shoot(p);
    EXPECT_LT(framesUntilGone(shot, 30), 30);
    ASSERT_EQ(victim->hits.size(), 1u);
    EXPECT_EQ(victim->hits[0].damage, 2);
    ASSERT_EQ(objectsOf<EffectPlayer>().size(), 1u);
    EXPECT_EQ(objectsOf<EffectPlayer>()[0]->noWorldTint, 1);

    // A victim that shows no impact effects gets none.
    Target* plain = target(8.0f, 5.0f);
    plain->noImpactEffect = 1;
    // The earlier sparks are killed and a step deletes them, so the emptiness check below sees
    // only what the second shot makes.
    for (EffectPlayer* e : objectsOf<EffectPlayer>())
        e->kill();
    step();
    Projectile* again = shoot(p, 5.0f, 5.0f);
    EXPECT_LT(framesUntilGone(again, 30), 30);
    EXPECT_EQ(plain->hits.size(), 1u);
    EXPECT_TRUE(objectsOf<EffectPlayer>().empty());
}

TEST_F(ProjectileTest, ADeferredLaunchAgainstAWallGoesBackToItsStartAndEndsThatTick)
{
    // Open air: at rest until the flight state begins, then at its launch velocity.
    Projectile* free = shoot(params("Shot.anim", 0x60 | kProjectileFlag_DeferredLaunch));
    // A deferred shot is built at rest; its 0.25 speed along x appears only after the first step
    // starts the flight state.
    EXPECT_EQ(free->getVelocity(), (Drawable::Position{0.0f, 0.0f}));
    step();
    EXPECT_EQ(free->getVelocity(), (Drawable::Position{0.25f, 0.0f}));

    // Muzzle inside the wall: the tile move pushes it out, the flight state puts it back.
    Projectile* blocked = shoot(params("Shot.anim", 0x60 | kProjectileFlag_DeferredLaunch), 30.1f, 9.5f);
    step();
    EXPECT_FALSE(alive(blocked));
}

TEST_F(ProjectileTest, ADeferredLaunchIntoAWallEndsHarmlessAtItsStart)
{
    Projectile* blocked = shoot(params("Shot.anim", 0x60 | kProjectileFlag_DeferredLaunch), 30.1f, 9.5f);
    // Running the process once without deleting killed objects lets the test read the killed
    // shot's final position and cleared collision fields before it is freed.
    world->getProcess()->run();
    EXPECT_TRUE(blocked->isKilled());
    EXPECT_EQ(blocked->getPosition(), (Drawable::Position{30.1f, 9.5f}));
    EXPECT_EQ(blocked->collisionCategory, 0);
    EXPECT_EQ(blocked->touchMask, 0);
    world->deleteKilledObjects();
}

TEST_F(ProjectileTest, SetDamageReplacesTheRecordsDamageUnlessMinusOne)
{
    struct Case
    {
        int32_t value;
        int32_t damage;
    };
    // -1 keeps the record's damage of 2; any other value, zero included, replaces it in both the
    // live attack and the stored parameters.
    for (const Case c : {Case{-1, 2}, Case{0, 0}, Case{7, 7}})
    {
        Projectile* shot = shoot(params());
        shot->setDamage(c.value);
        EXPECT_EQ(shot->getOwnAttack().damage, c.damage) << c.value;
        EXPECT_EQ(shot->getParams().attack.damage, c.damage) << c.value;
    }
}

TEST_F(ProjectileTest, LaunchVelocityFromAnAngleOrADirection)
{
    // The angle overload turns pi/2 into (cos, sin) times speed 0.25, giving (0, 0.25).
    Projectile* up = new Projectile(main, 5.0f, 5.0f, 3.1415927f / 2.0f, params(), false, "", nullptr);
    EXPECT_NEAR(up->getVelocity().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(up->getVelocity().y, 0.25f);
    // The depth is 6001 plus the object id modulo 10, so shots take one of ten depths from 6001 to
    // 6010.
    EXPECT_EQ(up->getDepth(), float(6001 + up->getId() % 10));

    // Direction (3, 4) is normalised to (0.6, 0.8) and scaled by 0.25, giving (0.15, 0.2).
    Projectile* diagonal = shoot(params(), 5.0f, 5.0f, 3.0f, 4.0f);
    EXPECT_FLOAT_EQ(diagonal->getVelocity().x, 0.15f);
    EXPECT_FLOAT_EQ(diagonal->getVelocity().y, 0.2f);

    // A zero direction must not divide by zero: velocity stays zero and rotation and position stay
    // finite over three steps.
    Projectile* zero = shoot(params("Shot.anim", 0x40), 5.0f, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(zero->getVelocity(), (Drawable::Position{0.0f, 0.0f}));
    EXPECT_TRUE(std::isfinite(zero->getRotation()));
    step(3);
    EXPECT_TRUE(std::isfinite(zero->getPosition().x));
    EXPECT_TRUE(std::isfinite(zero->getPosition().y));
}

TEST_F(ProjectileTest, TheSpritePointsAlongTheLaunchDirectionUnlessToldNot)
{
    Projectile* up = shoot(params("Shot.anim", 0x40), 5.0f, 5.0f, 0.0f, 1.0f);
    // With flags 0x40, direction (0, 1) gives -pi/2, the negated angle of the direction; flags
    // 0x60 leave the rotation at 0.
    EXPECT_NEAR(up->getRotation(), -1.5707964f, 1e-6f);
    Projectile* left = shoot(params("Shot.anim", 0x40), 5.0f, 5.0f, -1.0f, 0.0f);
    EXPECT_NEAR(std::fabs(left->getRotation()), 3.1415927f, 1e-6f);
    Projectile* kept = shoot(params("Shot.anim", 0x60), 5.0f, 5.0f, 0.0f, 1.0f);
    EXPECT_EQ(kept->getRotation(), 0.0f);
}

TEST_F(ProjectileTest, TheImpactSoundPlaysAtTheImpactClipWithAPitchWithinAQuarter)
{
    for (int i = 0; i < 12; ++i)
    {
        // A three-tick shot using ShotFull reaches its Impact clip well inside 50 ticks, so each
        // round plays the sound once; endSounds clears it before the next.
        Projectile* shot = shoot(params("ShotFull.anim", 0x60, 3), 5.0f, 5.0f, 0.0f, 1.0f, "arrow_bounce");
        shot->setVelocity({});
        framesUntilGone(shot, 50);
        endSounds();
    }
    const auto voices = voicesOf("arrow_bounce");
    ASSERT_EQ(voices.size(), 12u);
    float lowest = 2.0f, highest = 0.0f;
    for (const auto& v : voices)
    {
        lowest = std::min(lowest, v.params.pitch);
        highest = std::max(highest, v.params.pitch);
    }
    EXPECT_GE(lowest, 0.75f);
    EXPECT_LE(highest, 1.25f);
    EXPECT_LT(lowest, highest) << "a random pitch";

    Projectile* silent = shoot(params("ShotFull.anim", 0x60, 3), 5.0f, 3.0f, 0.0f, 1.0f);
    silent->setVelocity({});
    framesUntilGone(silent, 50);
    // A shot built with a null sound adds nothing to the play order, which stays at the twelve
    // from the loop.
    EXPECT_EQ(audio.playOrder.size(), 12u);
}

TEST_F(ProjectileTest, TheImpactSourceCountFallsBackToZeroOnceTheShotsAreGone)
{
    std::vector<Projectile*> shots;
    for (int i = 0; i < 3; ++i)
        shots.push_back(shoot(params("Shot.anim", 0x60, 300, 0x43), 2.0f, 2.0f + float(i), 0.0f, 1.0f));
    // The heroine's shot uses mask 0x5 and is marked, and counts as an impact source alongside the
    // three 0x43 shots.
    Projectile* heroines = shoot(params("Shot.anim", 0x60, 300, 0x5), 2.0f, 6.0f, 0.0f, 1.0f);
    heroines->markAsHeroineShot();
    for (Projectile* s : shots)
        s->setVelocity({});
    heroines->setVelocity({});
    // 280 ticks stay under the 300-tick lifetime, so all four shots are still alive when the count
    // is checked.
    step(280);
    EXPECT_TRUE(Global::hasImpactSources());
    EXPECT_TRUE(Global::isImpactTimerActive());
    for (Projectile* s : shots)
        s->kill();
    step();
    EXPECT_TRUE(Global::hasImpactSources()) << "the heroine's shot still flies";
    heroines->kill();
    step();
    EXPECT_FALSE(Global::hasImpactSources());
}

TEST_F(ProjectileTest, TheHeroinesShotClearsHerShotPointerOnlyWhenItIsThisShot)
{
    Tavessa* heroine = new Tavessa(*world, main, 20.0f, 2.0f);
    world->setPlayer(heroine);
    Projectile* mine = shoot(params("Shot.anim", 0x60, 300, 0x5));
    mine->markAsHeroineShot();
    Projectile* older = shoot(params("Shot.anim", 0x60, 300, 0x5));
    older->markAsHeroineShot();
    heroine->pistolShot = mine;
    // Killing a different heroine shot leaves her pointer alone, since it points at mine.
    older->kill();
    step();
    EXPECT_EQ(heroine->pistolShot, mine);
    mine->kill();
    step();
    EXPECT_EQ(heroine->pistolShot, nullptr);

    // At teardown the heroine, made first, is deleted before the shot.
    Projectile* last = shoot(params("Shot.anim", 0x60, 300, 0x5));
    last->markAsHeroineShot();
    heroine->pistolShot = last;
    // Resetting the world while pistolShot still points at a live shot runs teardown in that
    // order; the test passes if the teardown completes without fault.
    world.reset();
}

TEST_F(ProjectileTest, TheEndLeavesADebrisPieceOrSlimeBursts)
{
    // A debris piece pushed backwards, from the side it faces.
    Projectile* bolt = new Projectile(main, 5.0f, 5.0f, 1.0f, 0.0f, params("Shot.anim", 0x60, 2), true,
                                      "Remains.anim", nullptr);
    // The true flag with Remains.anim asks for a debris piece when the two-tick shot ends.
    framesUntilGone(bolt, 10);
    ASSERT_EQ(objectsOf<Bone>().size(), 1u);
    EXPECT_GT(objectsOf<Bone>()[0]->getPosition().x, 5.5f) << "a tile ahead of the shot";

    // A null or empty debris name leaves nothing.
    for (Bone* b : objectsOf<Bone>())
        b->kill();
    Projectile* none = new Projectile(main, 5.0f, 5.0f, 1.0f, 0.0f, params("Shot.anim", 0x60, 2), true, nullptr,
                                      nullptr);
    framesUntilGone(none, 10);
    EXPECT_TRUE(objectsOf<Bone>().empty());

    // A slime-burst shot ends by lifetime with one burst and no debris.
    Projectile* slime = shoot(params("Shot.anim", 0x60 | kProjectileFlag_SlimeBurst, 2), 5.0f, 5.0f);
    framesUntilGone(slime, 10);
    EXPECT_EQ(objectsOf<SlimeParticles>().size(), 1u);
    EXPECT_TRUE(objectsOf<Bone>().empty());

    // Landing an attack without an impact clip: two bursts.
    target(8.0f, 3.0f);
    Projectile* hit = shoot(params("Shot.anim", 0x60 | kProjectileFlag_SlimeBurst), 5.0f, 3.0f);
    EXPECT_LT(framesUntilGone(hit, 30), 30);
    // The landed hit adds two bursts to the one left from before, three in all.
    EXPECT_EQ(objectsOf<SlimeParticles>().size(), 3u);
}

TEST_F(ProjectileTest, ALinkedObjectIsToldWhenTheShotGoes)
{
    struct Holder : Drawable
    {
        explicit Holder(Plane* plane) : Drawable(plane, {1.0f, 1.0f}, nullptr, 0, 1.0f) {}
        void clearLink(Object* object) override { cleared.push_back(object); }
        std::vector<Object*> cleared;
    };
    Holder* holder = new Holder(main);
    Projectile* shot = shoot(params());
    shot->setLink(holder);
    // Clearing from an object that is not the link returns the current link and keeps it, so the
    // holder is still told when the shot goes.
    EXPECT_EQ(shot->clearLinkFrom(nullptr), holder) << "another object leaves the link";
    shot->kill();
    step();
    ASSERT_EQ(holder->cleared.size(), 1u);
    EXPECT_EQ(holder->cleared[0], static_cast<Object*>(shot));

    // A link cleared first is not told.
    Projectile* other = shoot(params());
    other->setLink(holder);
    // Clearing from the linked object itself removes the link, so the later kill tells no one and
    // the count stays at one.
    EXPECT_EQ(other->clearLinkFrom(holder), holder);
    other->kill();
    step();
    EXPECT_EQ(holder->cleared.size(), 1u);
}

TEST_F(ProjectileTest, TheGamesServicesLaunchAProjectileAlongTheDirection)
{
    GameEntityServices services;
    // The scope installs these services as the ones EntityServices::get() returns while it lives.
    ScopedEntityServices scope(services);
    Drawable* made = EntityServices::get().makeProjectile(main, 5.0f, 5.0f, 0.0f, -2.0f, params(), 1,
                                                          "Remains.anim", "arrow_bounce");
    auto* shot = dynamic_cast<Projectile*>(made);
    ASSERT_NE(shot, nullptr);
    // Direction (0, -2) normalises to (0, -1), and speed 0.25 gives (0, -0.25).
    EXPECT_EQ(shot->getVelocity(), (Drawable::Position{0.0f, -0.25f}));
    // With a null plane the services make nothing and return null.
    EXPECT_EQ(EntityServices::get().makeProjectile(nullptr, 0, 0, 1, 0, params(), 0, "", nullptr), nullptr);
}

} // namespace
