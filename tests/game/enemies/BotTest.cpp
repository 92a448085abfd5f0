/*
 * Checks the Bot enemy through the machine fixture. It walks, turns at walls, waits on a timer to
 * attack, and in the attack throws sparks that stay linked to it in a three-slot array. A survived
 * hit knocks it away spinning, then it malfunctions and self-destructs into eight shots; a kill
 * ends the same way but rolls loot. Tests drive it by advancing frames, by calling its
 * animation-event and hit handlers directly, and by reading its timers, spark slots, spawned
 * projectiles, effects and sounds. The last test checks which animation state ids build a segment.
 */
#include "game/effects/BotSpark.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Bot.h"
#include "tests/game/enemies/MachineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class BotTest : public machine_test::MachineTest
{
protected:
    BotTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("enemy_Bot.anim", {{"Idle", 4}, {"Attack", 6}, {"Walk", 4}, {"Spin", 4}, {"Malfunction", 4}},
                  {body, body, body});
        writeAnim("botSpark.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        writeAnim("Soldier_Bullet.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
    }

    Bot* botAt(float x) { return new Bot(main, {x, kFloorY}, nullptr); }

    int framesUntilState(Bot* bot, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return bot->getState() == state; });
    }
};

} // namespace

TEST_F(BotTest, IsBuiltFromItsRecordWalkingWithItsDamageKeptForItsShots)
{
    const char cfg[] = "bot_hp = 3\nbot_damage = 4\nbot_lootTable = 2\n";
    // bot_damage goes to contactDamage and later to the self-destruct shots; the contact attack
    // keeps the base damage of 1.
    Global::loadConfigText(cfg, std::strlen(cfg));
    placeHeroine(4.0f, kFloorY);
    AutoStart* record = nullptr;
    auto* bot = spawnFromRecord<Bot>(record, 10.0f);
    ASSERT_NE(bot, nullptr);
    EXPECT_STREQ(bot->name, "kEntityType_Bot");
    EXPECT_EQ(bot->getState(), Bot::kStateWalk);
    EXPECT_EQ(bot->hp, 3);
    EXPECT_EQ(bot->contactDamage, 4);
    EXPECT_EQ(bot->getOwnAttack().damage, 1) << "the contact attack stays the base's";
    EXPECT_EQ(bot->lootTable, 2);
    EXPECT_EQ(bot->slopesEnabled, 1);
    EXPECT_EQ(bot->conveyorOn, 1);
    EXPECT_EQ(bot->confinedToCamera, 0);
    EXPECT_EQ(bot->mass, 4.0f);
    EXPECT_EQ(bot->friction, 0.5f);
    // The heroine at x 4 is left of the bot at 10, so it faces -1.
    EXPECT_EQ(bot->getFacing(), -1.0f) << "turned to the heroine";
}

TEST_F(BotTest, WalksAndTurnsAtAWallOnlyWhileOnTheGround)
{
    placeHeroine(40.0f, kFloorY);
    wallAt(20);
    Bot* bot = botAt(17.0f);
    frame(2);
    // On the floor it walks right at kWalkSpeed until the wall at column 20 turns it, before x
    // 19.5.
    EXPECT_FLOAT_EQ(bot->getVelocityX(), Bot::kWalkSpeed);
    EXPECT_LT(framesUntil(100, [&] { return bot->getFacing() < 0.0f; }), 100);
    EXPECT_LT(bot->getPosition().x, 20.0f - 0.5f);
    frame();
    EXPECT_FLOAT_EQ(bot->getVelocityX(), -Bot::kWalkSpeed);

    // High up by the wall, with nothing under it, it keeps going.
    Bot* flier = botAt(18.9f);
    flier->setPosition({18.9f, 20.0f});
    flier->setGravity(0.0f);
    wallAt(20);
    fillCells(*map, 20, 21, 19, 23, kTile_Block);
    frame(5);
    EXPECT_EQ(flier->getFacing(), 1.0f);
}

TEST_F(BotTest, AttacksAfterItsWaitAndThrowsOneLinkedSparkPerPlay)
{
    placeHeroine(40.0f, kFloorY);
    Bot* bot = botAt(10.0f);
    frame(2);
    // Two frames in, the attack is armed and the wait has been drawn between 148 and 298 ticks.
    EXPECT_TRUE(bot->attackArmed);
    EXPECT_GE(bot->stateTimer, 148);
    EXPECT_LT(bot->stateTimer, 299);
    ASSERT_LT(framesUntilState(bot, Bot::kStateAttack), 400);
    EXPECT_FALSE(bot->attackArmed);
    frame();
    EXPECT_EQ(soundCount("spark_initial"), 1u);
    EXPECT_EQ(bot->getVelocityX(), 0.0f);
    // Frame 3 of "Attack" at a quarter frame per tick: tick 12 of each play.
    EXPECT_EQ(framesUntil(40, [&] { return soundCount("spark_fire") == 1; }), 12);
    ASSERT_EQ(objectsOf<BotSpark>().size(), 1u);
    BotSpark* spark = objectsOf<BotSpark>()[0];
    // The new spark fills slot 0 and names this bot as its owner.
    EXPECT_EQ(bot->sparks[0], spark);
    EXPECT_EQ(spark->getOwner(), bot);
    // A long lifetime keeps the spark out so the bot can be seen waiting on it.
    spark->lifetime = 10000;
    ASSERT_LT(framesUntilState(bot, Bot::kStateWalk, 60), 60);
    // While a spark of its own is still linked the bot does not re-arm, so 300 frames pass with no
    // new attack.
    frame(300);
    EXPECT_EQ(bot->getState(), Bot::kStateWalk) << "a spark of its own is still out";
    EXPECT_FALSE(bot->attackArmed);

    // Once the spark is gone its link clears on the next frame, and the attack re-arms one frame
    // after that.
    spark->kill();
    frame();
    EXPECT_EQ(bot->linkedSparkCount(), 0u);
    frame();
    EXPECT_TRUE(bot->attackArmed);
}

TEST_F(BotTest, KeepsAtMostThreeSparksLinkedAndAGoneSparkFreesItsOwnLink)
{
    placeHeroine(40.0f, kFloorY);
    Bot* bot = botAt(10.0f);
    for (int i = 0; i < 4; ++i)
        bot->onAnimEvent(8, 0);
    EXPECT_EQ(soundCount("spark_fire"), 4u) << "the sound plays even when no spark comes";
    EXPECT_EQ(objectsOf<BotSpark>().size(), 3u);
    EXPECT_EQ(bot->linkedSparkCount(), 3u);
    BotSpark* second = bot->sparks[1];
    // A destroyed link that is not one of its sparks leaves every slot as it was.
    bot->onLinkDestroyed(heroine);
    EXPECT_EQ(bot->linkedSparkCount(), 3u);
    // Deleting a spark clears only its own slot; slots 0 and 2 keep theirs and nothing shifts
    // down.
    delete second;
    EXPECT_EQ(bot->sparks[1], nullptr);
    EXPECT_NE(bot->sparks[0], nullptr);
    EXPECT_NE(bot->sparks[2], nullptr);
}

TEST_F(BotTest, AnAttackFromIdleForgetsItsSparksAndAGoneBotLeavesNoSparkPointingAtIt)
{
    placeHeroine(40.0f, kFloorY);
    Bot* bot = botAt(10.0f);
    bot->onAnimEvent(8, 0);
    bot->onAnimEvent(8, 0);
    std::vector<BotSpark*> sparks = objectsOf<BotSpark>();
    ASSERT_EQ(sparks.size(), 2u);
    for (BotSpark* spark : sparks)
        spark->lifetime = 10000;
    // Forcing idle and then a timer of 1 makes the next attack start from idle.
    bot->setState(Bot::kStateIdle, true);
    frame();
    bot->stateTimer = 1;
    frame(2);
    ASSERT_EQ(bot->getState(), Bot::kStateAttack);
    // Entering the attack from idle unlinks both sparks, and each spark's owner becomes null.
    EXPECT_EQ(bot->linkedSparkCount(), 0u);
    for (BotSpark* spark : sparks)
        EXPECT_EQ(spark->getOwner(), nullptr);

    // A spark still linked when its Bot goes is told.
    const size_t before = objectsOf<BotSpark>().size();
    bot->onAnimEvent(8, 0);
    BotSpark* linked = bot->sparks[0];
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(objectsOf<BotSpark>().size(), before + 1);
    // A spark still linked when its bot removes itself loses its owner but stays alive; it is then
    // killed to clear the room.
    bot->removeSelf();
    frame();
    ASSERT_TRUE(alive(linked));
    EXPECT_EQ(linked->getOwner(), nullptr);
    linked->kill();
    frame();
}

TEST_F(BotTest, ASurvivedHitKnocksItAwaySpinningThenItMalfunctionsAndBlowsUpWithoutLoot)
{
    struct Case
    {
        int32_t kind;
        float heroineX;
        float knockbackX;
        float direction;
    };
    // A shot (kind 2) sends it away from the heroine; any other hit along its knockback.
    for (const Case& c : {Case{2, 5.0f, -1.0f, 1.0f}, Case{2, 30.0f, 1.0f, -1.0f}, Case{0, 5.0f, -1.0f, -1.0f},
                          Case{0, 30.0f, 0.0f, -1.0f}, Case{1, 30.0f, 0.5f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.heroineX << " " << c.knockbackX);
        placeHeroine(c.heroineX, kFloorY);
        // With the bot at 15, a shot with the heroine at 5 sends it right (+1) and with her at 30
        // left (-1); for other kinds a knockback of -1 or 0 gives -1 and 0.5 gives +1.
        Bot* bot = botAt(15.0f);
        // Five hit points let the one-point hit be survived.
        bot->hp = 5;
        bot->lootTable = 2;
        frame(2);
        EXPECT_EQ(bot->receiveHit(hitOfKind(1, c.kind, c.knockbackX)), Collidable::kHitAccepted);
        EXPECT_EQ(bot->hp, Bot::kHitPointsAfterHit);
        EXPECT_EQ(bot->getState(), Bot::kStateKnocked);
        frame();
        EXPECT_FLOAT_EQ(bot->getVelocityX(), c.direction * Bot::kKnockSpeed * (1.0f - 0.05f))
            << "the first tick's friction";
        EXPECT_EQ(bot->friction, Bot::kSlideFriction);
        ASSERT_LT(framesUntilState(bot, Bot::kStateMalfunction, 100), 100);
        frame();
        EXPECT_EQ(soundCount("impact_hollow_kick"), 1u);
        EXPECT_EQ(bot->getVelocityX(), 0.0f);
        // The malfunction lasts 100 ticks; the frame that entered it already counts, so 99 more
        // are needed.
        EXPECT_EQ(framesUntilState(bot, Bot::kStateSelfDestruct, 200), 100 - 1) << "its entry's frame counted one";
        frame();
        EXPECT_FALSE(alive(bot));
        const std::vector<Projectile*> shots = objectsOf<Projectile>();
        ASSERT_EQ(shots.size(), 8u);
        for (size_t i = 0; i < shots.size(); ++i)
        {
            // The eight shots are spread 45 degrees apart, starting to the right, each at speed
            // 0.09375.
            const float angle = float(i) * 45.0f * 0.017453292f;
            EXPECT_NEAR(shots[i]->getVelocityX(), std::cos(angle) * 0.09375f, 1e-5f);
            EXPECT_NEAR(shots[i]->getVelocityY(), std::sin(angle) * 0.09375f, 1e-5f);
            EXPECT_EQ(shots[i]->getOwnAttack().damage, 1);
            EXPECT_EQ(shots[i]->getOwnAttack().attackKind, 2);
        }
        EXPECT_EQ(objectsOf<EffectPlayer>().size(), 1u);
        EXPECT_EQ(soundCount("explode_small_flange"), 1u);
        // Only one strike sound plays in all, since the self-destruct adds none.
        EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 1u) << "no kill sound";
        // The room is cleared so the next case starts with nothing left over.
        clearRoom();
    }
}

TEST_F(BotTest, AHitWhileItMalfunctionsOrOneThatEmptiesItsHitPointsIsAKillWithLoot)
{
    placeHeroine(5.0f, kFloorY);
    const char cfg[] = "bot_damage = 3\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    Bot* broken = botAt(15.0f);
    broken->hp = 5;
    // A malfunctioning bot is killed by any hit, and that kill rolls loot and is credited to the
    // player.
    broken->setState(Bot::kStateMalfunction, true);
    frame();
    // Though this hit ends in a kill the call reports kHitAccepted, while the fresh bot below
    // reports kHitKilled.
    EXPECT_EQ(broken->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    EXPECT_EQ(broken->getState(), Collidable::kStateKilled);
    EXPECT_EQ(broken->lootRolled, 1);
    EXPECT_EQ(broken->killedByPlayer, 1);
    frame();
    EXPECT_FALSE(alive(broken));
    const std::vector<Projectile*> shots = objectsOf<Projectile>();
    ASSERT_EQ(shots.size(), 8u);
    EXPECT_EQ(shots[0]->getOwnAttack().damage, 3) << "the damage tunable goes to the shots";

    Bot* fresh = botAt(25.0f);
    // A hit that empties a fresh bot's hit points is a kill that also bursts: eight more shots
    // make 16.
    EXPECT_EQ(fresh->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    EXPECT_EQ(fresh->lootRolled, 1);
    frame();
    EXPECT_FALSE(alive(fresh));
    EXPECT_EQ(objectsOf<Projectile>().size(), 16u);
}

TEST_F(BotTest, ASecondHitWhileSlidingOnlyTurnsItsKnockDirectionAndHitsWhileItExplodesNeverHurtIt)
{
    placeHeroine(5.0f, kFloorY);
    Bot* bot = botAt(15.0f);
    bot->hp = 5;
    frame(2);
    // A kind-2 shot with the heroine at 5 sends it sliding right.
    bot->receiveHit(hitOfKind(1, 2));
    frame();
    const float sliding = bot->getVelocityX();
    EXPECT_GT(sliding, 0.0f);
    // The second hit only sets knockDirection to -1; the state stays knocked and the current slide
    // stays rightward.
    bot->receiveHit(hitOfKind(1, 0, -1.0f));
    EXPECT_EQ(bot->knockDirection, -1.0f);
    EXPECT_EQ(bot->getState(), Bot::kStateKnocked);
    EXPECT_GT(bot->getVelocityX(), 0.0f);

    Bot* exploding = botAt(30.0f);
    exploding->hp = 5;
    // Once it is self-destructing a hit is accepted but changes nothing.
    exploding->setState(Bot::kStateSelfDestruct, true);
    EXPECT_EQ(exploding->receiveHit(hitOfKind(1, 0)), Collidable::kHitAccepted);
    EXPECT_EQ(exploding->getState(), Bot::kStateSelfDestruct);
}

TEST_F(BotTest, DuringACutsceneItStandsStillAndItsTimersWait)
{
    placeHeroine(40.0f, kFloorY);
    Bot* bot = botAt(10.0f);
    frame(3);
    ASSERT_TRUE(bot->attackArmed);
    // The armed timer is read before the cutscene and must be unchanged after 21 cutscene frames.
    const uint16_t timer = bot->stateTimer;
    world->setCutsceneActive(true);
    frame();
    const float x = bot->getPosition().x;
    frame(20);
    EXPECT_EQ(bot->getVelocityX(), 0.0f);
    EXPECT_EQ(bot->getPosition().x, x);
    EXPECT_EQ(bot->stateTimer, timer);
    world->setCutsceneActive(false);
    frame();
    // After the cutscene the timer resumes at one tick per frame.
    EXPECT_EQ(bot->stateTimer, timer - 1);
}

TEST_F(BotTest, AttackPlaysOnceOrTwiceAndUnknownAnimStatesBuildNothing)
{
    Bot* bot = botAt(10.0f);
    AnimSequencer& anim = bot->getAnimSequencer();
    // Each of these ids builds exactly one segment.
    for (int32_t id : {0, 4, 5, 6, 7})
    {
        anim.setState(id, 0);
        EXPECT_EQ(anim.getSegmentCount(), 1u) << id;
    }
    // These ids leave the sequencer with no segment.
    for (int32_t id : {1, 2, 3, 8})
    {
        anim.setState(id, 0);
        EXPECT_EQ(anim.getSegmentCount(), 0u) << id;
    }
}
