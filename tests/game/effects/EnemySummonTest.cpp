/*
 * Checks EnemySummon, the moving figure an attack leaves, through the attack fixture. Each test
 * gets an 80 x 30 map, a "Summon" animation with four 8-frame clips and boxes, and a camera on an
 * anchor at (20, 10) so that on- and off-screen logic can be driven. summon() builds one with the
 * common arguments, and tests then change its public fields or call its setters. They cover its
 * setup from the attack, the ways it ends, its follow-up clip, end sounds, hits, owner notices and
 * creation through the game's entity services.
 */
#include "game/effects/EnemySummon.h"
#include "game/effects/GameEntityServices.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tests/game/effects/AttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using attack_test::box;

// The attack each summon gets unless a test passes another; the tests read its damage as 1 and
// change its attackerType or attackId.
constexpr HitInfo kThrow{60, 1, 2, 0x1, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// A creator that keeps what it is told.
class SummonOwner : public DungeonCollidable
{
public:
    // Gravity is off so the owner stays put at (1, 18) for the whole test.
    explicit SummonOwner(Plane* plane) : DungeonCollidable(plane, {1.0f, 18.0f}, nullptr) { disableGravity(); }
    // Each reported summon is kept so the test can count how often and for which summon the owner
    // was told.
    void onSummonDestroyed(Drawable* summon) override { told.push_back(summon); }
    std::vector<Drawable*> told;
};

class EnemySummonTest : public attack_test::AttackTest
{
protected:
    EnemySummonTest()
    {
        makeMap(80, 30);
        boxedAnim("Summon", {"Fly", "Walk", "Poof", "Puff"}, 8, box(-4, 4, 4, -4), box(-4, 4, 4, -4));
        // The view: 25 x 14 tiles around (20, 10).
        anchor = new Collidable(main, {20.0f, 10.0f}, nullptr);
        // The view is 25 tiles wide around x 20, so x 60 is off screen and x 20 is on.
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 80.0f, 30.0f);
        world->setCamera(camera.get());
        // The audio listener sits at the camera's centre for the sound checks.
        listener.x = 20.0f;
        listener.y = 10.0f;
    }

    // Defaults: looping, not bouncing, no puff clip, no owner, kThrow. The helper also passes true
    // for ignoring the heroine.
    EnemySummon* summon(float x = 20.0f, float y = 10.0f, bool looping = true, bool bounces = false,
                        const char* puffClip = nullptr, DungeonCollidable* owner = nullptr, HitInfo attack = kThrow)
    {
        return new EnemySummon(owner, main, "Summon.anim", x, y, attack, "Fly", looping, nullptr, bounces, true,
                               nullptr, puffClip, nullptr, true, 0.0f);
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

TEST_F(EnemySummonTest, SetsUpAsASummonOfItsAttackersType)
{
    EnemySummon* s = summon();
    EXPECT_EQ(s->entityType, kEntityType_Projectile);
    EXPECT_EQ(s->collisionCategory, 8);
    EXPECT_EQ(s->touchMask, 2);
    EXPECT_EQ(s->hurtCategory, 0x80u);
    EXPECT_EQ(s->despawns, 0);
    EXPECT_EQ(s->getGravity(), 0.0f);
    EXPECT_TRUE(s->isInHitList());
    HitInfo ball = kThrow;
    ball.attackerType = kEntityType_CannonBall;
    // A cannon-ball attacker gives the summon the cannon-ball type instead of the projectile type.
    EXPECT_EQ(summon(20.0f, 10.0f, true, false, nullptr, nullptr, ball)->entityType, kEntityType_CannonBall);
}

TEST_F(EnemySummonTest, AOneShotSummonGoesWhenItsClipEndsWhateverElseHolds)
{
    EnemySummon* once = summon(20.0f, 10.0f, false);
    // A large grace rules out the off-screen timeout, so only the clip's end can remove it; 32 to
    // 34 allows a tick or two of lag.
    once->offscreenGrace = 1000;
    // 8 frames at 0.25: 32 ticks.
    const int gone = framesUntilGone(once, 100);
    EXPECT_GE(gone, 32);
    EXPECT_LE(gone, 34);
}

TEST_F(EnemySummonTest, ALoopingSummonWithoutTileCollisionEndsOnlyByEndNow)
{
    EnemySummon* s = summon();
    // A slow climb for 100 ticks; endNow is the only thing that ends it.
    s->setVelocity({0.0f, -0.05f});
    step(100);
    ASSERT_TRUE(alive(s)) << "without touch-mask bit 0 it never stands on ground";
    s->endNow = true;
    step();
    EXPECT_FALSE(alive(s));
}

TEST_F(EnemySummonTest, BounceCountsOfABouncingSummonWithEndNow)
{
    struct Case
    {
        int32_t bounceCount;
        int frames; // until gone; 0: never
        size_t puffs;
    };
    // framesUntilGone(s, 40) reads 41 when the summon outlives the cap. A count of 0 ends it at
    // once with no puff, 4 leaves four puffs and ends on frame 5, and -1 never ends.
    for (const Case c : {Case{0, 1, 0}, Case{4, 5, 4}, Case{-1, 0, 30}})
    {
        // Puffs are EnemySummons too, so they are cleared with any old summon before each case.
        for (EnemySummon* old : objectsOf<EnemySummon>())
            old->kill();
        step();
        EnemySummon* s = summon(20.0f, 10.0f, true, true, "Puff");
        s->bounceCount = c.bounceCount;
        s->endNow = true;
        const int gone = framesUntilGone(s, 40);
        EXPECT_EQ(gone, c.frames == 0 ? 41 : c.frames) << c.bounceCount;
        // Puffs last 32 ticks: an endless bouncer has the last 31 or so.
        const size_t puffs = objectsOf<EnemySummon>().size() - (alive(s) ? 1 : 0);
        if (c.frames == 0)
            EXPECT_GE(puffs, c.puffs) << c.bounceCount;
        else
            EXPECT_EQ(puffs, c.puffs) << c.bounceCount;
    }
}

TEST_F(EnemySummonTest, ABounceReflectsThePreviousVelocityScaledByTheFactor)
{
    EnemySummon* s = summon(20.0f, 5.0f, true, true);
    // Bit 0 lets it collide with the tile floor filled in rows [0, 3).
    s->touchMask = 3;
    s->setGravity(-0.02f);
    s->bounceFactor = 0.5f;
    fillCells(*main->getTilemap(), 0, 80, 0, 3, kTile_Block);
    float fastestFall = 0.0f;
    for (int i = 0; i < 60 && s->getVelocityY() <= 0.0f; ++i)
    {
        fastestFall = std::min(fastestFall, s->getVelocityY());
        step();
    }
    ASSERT_GT(s->getVelocityY(), 0.0f) << "it bounced";
    // The rebound's vy is half the fastest fall, within 0.03.
    EXPECT_NEAR(s->getVelocityY(), -fastestFall * 0.5f, 0.03f);
}

TEST_F(EnemySummonTest, SettersThatChangeNothingForNull)
{
    EnemySummon* s = summon();
    s->setChain("Other.anim", "Poof");
    s->setSounds("loop", "end");
    s->setDamage(-1);
    // Null sounds leave the earlier ones in place, and a negative damage is ignored.
    s->setSounds(nullptr, nullptr);
    EXPECT_STREQ(s->getLoopSound(), "loop");
    EXPECT_STREQ(s->getEndSound(), "end");
    EXPECT_EQ(s->getOwnAttack().damage, 1);
    s->setDamage(0);
    EXPECT_EQ(s->getOwnAttack().damage, 0);
    s->setChain("Summon.anim", nullptr);
    EXPECT_EQ(s->getEndClip(), nullptr) << "the follow-up is off";
    EXPECT_STREQ(s->getEndAnimFile(), "Summon.anim") << "the file is replaced all the same";
    // A null file keeps the file that was already set.
    s->setChain(nullptr, "Poof");
    EXPECT_STREQ(s->getEndAnimFile(), "Summon.anim");
}

TEST_F(EnemySummonTest, TheEndLeavesAMirroredFollowUpThatMovesAgainstTheTiles)
{
    EnemySummon* s = summon();
    s->setChain(nullptr, "Poof");
    s->setSounds(nullptr, "end");
    // finish() leaves a non-looping "Poof" follow-up facing -1 with touchMask 1, and plays the end
    // sound once.
    s->finish();
    step();
    EXPECT_FALSE(alive(s));
    const std::vector<EnemySummon*> left = objectsOf<EnemySummon>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0]->getClip(), "Poof");
    EXPECT_EQ(left[0]->getFacing(), -1.0f);
    EXPECT_EQ(left[0]->touchMask, 1);
    EXPECT_FALSE(left[0]->isLooping());
    EXPECT_EQ(voicesOf("end").size(), 1u);
}

TEST_F(EnemySummonTest, OfSummonsEndingTogetherTheOneNearestTheHeroineIsHeard)
{
    Tavessa* heroine = new Tavessa(*world, main, 20.0f, 9.0f);
    heroine->disableGravity();
    world->setPlayer(heroine);
    for (bool nearFirst : {true, false})
    {
        endSounds();
        audio.playOrder.clear();
        // The heroine is at (20, 9): the nearer summon is 3 tiles away and the farther one 5.
        EnemySummon* nearer = summon(23.0f, 10.0f);
        EnemySummon* farther = summon(15.0f, 10.0f);
        nearer->setSounds(nullptr, "near_end");
        farther->setSounds(nullptr, "far_end");
        nearer->sharedEndVoice = farther->sharedEndVoice = true;
        if (nearFirst)
        {
            nearer->finish();
            farther->finish();
        }
        else
        {
            farther->finish();
            nearer->finish();
        }
        // With a shared end voice, only the nearest summon's sound plays, whichever finished
        // first; each far voice is stopped.
        step();
        ASSERT_EQ(voicesOf("near_end").size(), 1u) << nearFirst;
        EXPECT_TRUE(voicesOf("near_end")[0].playing) << nearFirst;
        for (const auto& v : voicesOf("far_end"))
            EXPECT_TRUE(v.stopped) << nearFirst;
    }
}

TEST_F(EnemySummonTest, OffScreenGraceCountsOnlyOffScreenTicksAndIsNeverRefilled)
{
    EnemySummon* s = summon(60.0f, 10.0f);
    s->offscreenGrace = 30;
    step(10);
    s->setPosition({20.0f, 10.0f});
    step(10);
    // Only the 10 off-screen ticks used the grace (30 → 20); the 10 on-screen ones did not.
    EXPECT_EQ(s->offscreenGrace, 20);
    s->setPosition({60.0f, 10.0f});
    // The 20 ticks left plus one more make 21 steps, the 31st off-screen tick in all.
    EXPECT_EQ(framesUntilGone(s, 40), 21) << "the 31st off-screen tick";

    EnemySummon* kept = summon(60.0f, 10.0f);
    // With despawnOffscreen off, 50 off-screen ticks do not remove it.
    kept->despawnOffscreen = false;
    step(50);
    EXPECT_TRUE(alive(kept));
}

TEST_F(EnemySummonTest, ACannonBallHitByACannonBallEndsOrBouncesOutItsCount)
{
    HitInfo ball = kThrow;
    ball.attackerType = kEntityType_CannonBall;
    HitInfo other = ball;
    other.attackId = Collidable::nextAttackId();

    EnemySummon* plain = summon(20.0f, 10.0f, true, false, nullptr, nullptr, ball);
    plain->setVelocity({0.0f, -0.6f});
    step();
    // An upward speed of 0.6 is clamped to the cannon ball's maximum vertical speed.
    EXPECT_FLOAT_EQ(plain->getVelocityY(), -EnemySummon::kCannonBallMaxSpeedY);
    // A second cannon-ball attack, with a new attackId, kills the summon by setting endNow.
    EXPECT_EQ(plain->receiveHit(other), Collidable::kHitKilled);
    EXPECT_TRUE(plain->endNow);
    step();
    EXPECT_FALSE(alive(plain));

    EnemySummon* bouncing = summon(20.0f, 10.0f, true, true, "Puff", nullptr, ball);
    bouncing->bounceCount = 5;
    // A fresh id is needed because the first one has already been used on the plain ball.
    other.attackId = Collidable::nextAttackId();
    bouncing->receiveHit(other);
    // Five bounces remain, so it goes on the sixth frame and leaves a puff for each bounce.
    EXPECT_EQ(framesUntilGone(bouncing, 20), 6);
    EXPECT_EQ(objectsOf<EnemySummon>().size(), 5u) << "a puff per bounce";
}

TEST_F(EnemySummonTest, TheImpactSourceCountIsRaisedOnceAndGivenBack)
{
    HitInfo shot = kThrow;
    EnemySummon* a = summon(20.0f, 10.0f, true, false, nullptr, nullptr, shot);
    EnemySummon* b = summon(21.0f, 10.0f, true, false, nullptr, nullptr, shot);
    // With bit 0x40 set in touchMask, each summon is expected to take part in the impact-source
    // count; that count empties only when both are gone.
    a->touchMask |= 0x40;
    b->touchMask |= 0x40;
    step(300);
    EXPECT_TRUE(Global::hasImpactSources());
    EXPECT_TRUE(Global::isImpactTimerActive());
    a->kill();
    step();
    EXPECT_TRUE(Global::hasImpactSources());
    b->kill();
    step();
    EXPECT_FALSE(Global::hasImpactSources());
}

TEST_F(EnemySummonTest, TheOwnerIsToldOnceWhenTheSummonIsDeletedUnlessItLeftFirst)
{
    SummonOwner* owner = new SummonOwner(main);
    EnemySummon* s = summon(20.0f, 10.0f, true, false, nullptr, owner);
    EnemySummon* cleared = summon(20.0f, 10.0f, true, false, nullptr, owner);
    cleared->clearOwner();
    s->finish();
    // Calling finish() twice still gives the owner only one notice.
    s->finish();
    cleared->kill();
    EXPECT_TRUE(owner->told.empty()) << "not at the kill";
    // The notice comes at the step that deletes the summon, not at kill(); the cleared summon
    // sends none.
    step();
    ASSERT_EQ(owner->told.size(), 1u);
    EXPECT_EQ(owner->told[0], static_cast<Drawable*>(s));
}

TEST_F(EnemySummonTest, AWalkingFigurePlaysFootstepsOnlyWhileMoving)
{
    // A "Walk" clip with footsteps on; it sounds only while its velocity is non-zero.
    EnemySummon* walker = new EnemySummon(nullptr, main, "Summon.anim", 20.0f, 10.0f, kThrow, "Walk", true, nullptr,
                                          false, true, nullptr, nullptr, nullptr, false, 0.0f);
    walker->walkFootsteps = true;
    walker->setVelocity({0.01f, 0.0f});
    // Two passes of the 8-frame clip: each event once a pass.
    stepWithShortSounds(60);
    EXPECT_EQ(voicesOf("royal_footstep_01").size(), 2u);
    EXPECT_EQ(voicesOf("royal_footstep_02").size(), 2u);
    walker->setVelocity({});
    // With zero velocity, 64 more ticks add no footstep.
    stepWithShortSounds(64);
    EXPECT_EQ(voicesOf("royal_footstep_01").size(), 2u);
}

TEST_F(EnemySummonTest, TheHeroinesHurtBoxEndsASummonThatDoesNotIgnoreHer)
{
    datakit::CollisionFrame frame{};
    frame[0] = {-8, 8, 8, -8};
    frame[2] = {-8, 8, 8, -8};
    // The heroine's animation and collision data come from the sample-data generators.
    write("Tavessa.anim", sample_data::heroineAnim());
    write("Tavessa.kxab", sample_data::heroineCollision());
    Tavessa* heroine = new Tavessa(*world, main, 20.0f, 10.0f);
    heroine->disableGravity();
    world->setPlayer(heroine);
    EnemySummon* ignoring = summon(20.0f, 10.0f);
    // Unlike summon(), the missile passes false for ignoring the heroine, so her hurt box ends it
    // within three ticks.
    EnemySummon* missile = new EnemySummon(nullptr, main, "Summon.anim", 20.0f, 10.0f, kThrow, "Fly", true, "Poof",
                                           false, false, nullptr, nullptr, nullptr, true, 0.0f);
    step(3);
    EXPECT_TRUE(alive(ignoring));
    EXPECT_FALSE(alive(missile));
}

TEST_F(EnemySummonTest, HitsOnAHittableSummon)
{
    // A bubble power-up's hit ends it; a knockback pushes a bouncing summon that does
    // not ignore the heroine; a summon made weightless loses its gravity with a beat.
    EnemySummon* bubbled = summon();
    // A hit from a bubble power-up ends the summon on the next step.
    HitInfo bubble{60, 1, 0, 0x80, 0, kEntityType_BubblePowerUp, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                   Collidable::nextAttackId()};
    bubbled->receiveHit(bubble);
    step();
    EXPECT_FALSE(alive(bubbled));

    EnemySummon* bone = new EnemySummon(nullptr, main, "Summon.anim", 20.0f, 10.0f, kThrow, "Fly", true, nullptr,
                                        true, false, nullptr, nullptr, nullptr, true, 0.0f);
    bone->weightlessWhenHit = true;
    bone->setGravity(-0.01f);
    HitInfo whip{60, 1, 0, 0x80, 0, 4, {0.0f, 0.0f}, {0.3f, 0.1f}, 0, 0, Collidable::nextAttackId()};
    // The knockback's (0.3, 0.1) becomes the velocity, and weightlessWhenHit clears the gravity
    // and plays a heartbeat.
    bone->receiveHit(whip);
    EXPECT_EQ(bone->getVelocity(), (Drawable::Position{0.3f, 0.1f}));
    EXPECT_EQ(bone->getGravity(), 0.0f);
    EXPECT_EQ(voicesOf("gesture_heartbeat").size(), 1u);
    EXPECT_NE(bone->getState(), Collidable::kStateKilled) << "a summon never enters the dying state";
}

TEST_F(EnemySummonTest, TheGamesServicesMakeASummonWithItsArgumentsInOrder)
{
    GameEntityServices services;
    ScopedEntityServices scope(services);
    SummonOwner* owner = new SummonOwner(main);
    // The arguments, in order, map to owner, plane, file, position, attack, clip, looping, end
    // clip, bouncing and ignoring the heroine, as the getters below confirm.
    Drawable* made = EntityServices::get().makeEnemySummon(owner, main, "Summon.anim", 20.0f, 10.0f, kThrow, "Fly", 1,
                                                           "Poof", 1, 0, nullptr, "Puff", nullptr, 0, 0.5f);
    auto* s = dynamic_cast<EnemySummon*>(made);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOwner(), owner);
    EXPECT_TRUE(s->isLooping());
    EXPECT_STREQ(s->getEndClip(), "Poof");
    EXPECT_TRUE(s->isBouncing());
    EXPECT_FALSE(s->isIgnoringPlayer());
    EXPECT_EQ(s->hurtCategory, 0u) << "not hittable";
}

} // namespace
