/*
 * Exercises the disarm bot in a one-tile-wide room: each case builds the bot through botAt or
 * armedBot, drives it with heroineHit calls and fixture frames, and checks state, armour, hit
 * points, sounds and the objects it leaves behind. The fixture writes the bot's anims with a body
 * box and a weak-spot box, and heroineAt rewrites the heroine's anim so that her frames carry an
 * attack box only when striking, which decides whether a hit lands on the weak spot. The first hit
 * only arms the bot. Weak-spot strikes then wear the armour down until it breaks apart, while any
 * other hit lights a fuse that ends in a fan of shots.
 */
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/effects/SmokeEmitter.h"
#include "game/enemies/DisarmBot.h"
#include "tests/game/enemies/MachineFixture.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Every clip has four frames, so the step counts below (16 GetHit ticks, 48 for three armed loops)
// follow from this length.
const std::vector<enemy_test::Clip> kDisarmClips = {{"Death", 4}, {"Walk", 4},  {"Idle_Armed", 4}, {"Idle_Armed2", 4},
                                                    {"Turn", 4},  {"Idle", 4}, {"GetHit", 4}};

class DisarmBotTest : public machine_test::MachineTest
{
protected:
    static constexpr float kBotX = 20.0f;

    DisarmBotTest()
    {
        // A body one tile square on the floor, the weak spot in its middle
        // (x +-0.25, 0.25 to 0.75 tiles up).
        const enemy_test::Boxes boxes{box(-8, 8, 16, 0), box(-8, 8, 16, 0), box(-8, 8, 16, 0)};
        // Written again through writeWithSpot with the weak-spot box (-4, 4, 12, 4) pixels, the
        // area the comment above gives in tiles.
        writeAnim("DisarmBot.anim", kDisarmClips, boxes);
        writeWithSpot("DisarmBot.anim", kDisarmClips, boxes, box(-4, 4, 12, 4));
        // The remaining anims are the ones the break and the fuse burst play; they only need to
        // load.
        writeAnim("DisarmBotExplosion.anim", {{"Idle", 2}}, {box(-2, 2, 2, -2), box(-2, 2, 2, -2), {}});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("Grappler_Bits1.anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
        writeAnim("Grappler_Bits2.anim", {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
    }

    // The heroine at x on the floor; when striking, every frame of hers carries an
    // attack box from her x to 1.5 tiles ahead, 0.5 to 1.5 tiles up.
    void heroineAt(float x, bool striking)
    {
        std::vector<enemy_test::Clip> clips;
        for (const std::string& name : sample_data::heroineClipNames())
            clips.push_back({name, 1});
        writeAnim("Tavessa.anim", clips,
                  {box(-8, 8, 32, 0), striking ? box(0, 24, 24, 8) : datakit::CollisionBox{}, box(-8, 8, 32, 0)});
        placeHeroine(x, kFloorY);
    }

    DisarmBot* botAt(float x)
    {
        // One frame after construction so that the bot is placed and has entered its first state
        // before a case touches it.
        auto* bot = new DisarmBot(main, {x, kFloorY}, nullptr);
        frame();
        return bot;
    }

    // Armed by a first hit, pose shown.
    DisarmBot* armedBot()
    {
        DisarmBot* bot = botAt(kBotX);
        // The first hit never damages; it only moves the bot into its armed state, and the extra
        // frame lets that pose's clip start.
        bot->receiveHit(heroineHit(1));
        frame();
        return bot;
    }

    int32_t animState(DisarmBot* bot) { return bot->getAnimSequencer().getState(); }

    // Counts from 1 and returns limit + 1 when the state is never reached, as framesUntil does.
    int framesUntilState(DisarmBot* bot, int32_t state, int limit = 400)
    {
        return framesUntil(limit, [&] { return bot->getState() == state; });
    }
};

} // namespace

// The config sets DisarmBot_hp to 2, yet hit points stay 30, while the loot table is taken from
// it; armour is rolled somewhere in 2 to 5.
TEST_F(DisarmBotTest, IsBuiltFromItsRecordAsAnUnbreakableMachineThatShowsNoNumbersOfItsOwn)
{
    const char cfg[] = "DisarmBot_lootTable = 3\nDisarmBot_hp = 2\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    AutoStart* record = nullptr;
    auto* bot = spawnFromRecord<DisarmBot>(record, 10.0f);
    ASSERT_NE(bot, nullptr);
    EXPECT_STREQ(bot->name, "kEntityType_DisarmBot");
    EXPECT_EQ(bot->getState(), DisarmBot::kStateIdle);
    EXPECT_EQ(bot->hp, 30) << "no hit point tunable";
    EXPECT_EQ(bot->lootTable, 3);
    EXPECT_EQ(bot->getCollisionCategory(), 6);
    EXPECT_EQ(bot->touchMask, 0x107);
    EXPECT_EQ(bot->showDamageNumbers, 0);
    EXPECT_EQ(bot->blinkOnDamage, 0);
    EXPECT_EQ(bot->floatsWhenKilled, 1);
    EXPECT_EQ(bot->slopesEnabled, 1);
    EXPECT_EQ(bot->getOwnAttack().damage, 1);
    EXPECT_EQ(record->respawns, 0);
    EXPECT_GE(bot->armour, 2);
    EXPECT_LE(bot->armour, 5);
}

// Each of the three calm states is tried on a fresh bot, heroine and player, all removed at the
// end of the pass so that the next pass starts clean.
TEST_F(DisarmBotTest, AHitWhileIdleWalkingOrTurningOnlyArmsIt)
{
    for (const int32_t state : {DisarmBot::kStateIdle, DisarmBot::kStateWalk, DisarmBot::kStateTurn})
    {
        SCOPED_TRACE(state);
        heroineAt(kBotX - 4.0f, true);
        DisarmBot* bot = botAt(kBotX);
        bot->setFacing(1.0f);
        bot->setState(state, true);
        frame();
        const size_t chimes = soundCount("ui_techy_confirm");
        EXPECT_EQ(bot->receiveHit(heroineHit(7)), Collidable::kHitAccepted);
        EXPECT_EQ(bot->hp, 30);
        EXPECT_EQ(bot->getState(), DisarmBot::kStateArmed);
        // She stands four tiles to its left, so the arming hit turns it from facing right to
        // facing her.
        EXPECT_EQ(bot->getFacing(), -1.0f);
        EXPECT_EQ(bot->damageBlinkTicks, DisarmBot::kBlinkTicks);
        EXPECT_FLOAT_EQ(bot->chimePitch, 0.1f);
        EXPECT_EQ(soundCount("ui_techy_confirm"), chimes + 1);
        // Arming plays only the confirm chime, never a strike sound.
        EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
        // The armed pose is chosen by frame parity at the hit: an even count gives kAnimArmed, an
        // odd one kAnimArmed2, so the parity is read before the next frame is stepped.
        const bool even = Global::getFrameCount() % 2 == 0;
        frame();
        EXPECT_EQ(animState(bot), even ? DisarmBot::kAnimArmed : DisarmBot::kAnimArmed2);
        delete bot;
        delete heroine;
        world->setPlayer(nullptr);
    }
}

TEST_F(DisarmBotTest, EachWeakSpotStrikeTakesOffArmourWithARisingChimeUntilTheLastBreaksIt)
{
    heroineAt(kBotX - 1.0f, true);
    DisarmBot* bot = armedBot();
    // Three armour points give three damaging strikes; the fourth strike breaks it.
    bot->armour = 3;
    bot->lootTable = 2;
    for (int strike = 1; strike <= 3; ++strike)
    {
        SCOPED_TRACE(strike);
        EXPECT_TRUE(bot->weakSpotStruck());
        const size_t numbers = world->getFloatingNumberCount();
        bot->receiveHit(heroineHit(1));
        EXPECT_EQ(bot->getState(), Collidable::kStateHurt);
        EXPECT_EQ(bot->armour, 3 - strike);
        EXPECT_EQ(bot->hp, 30 - strike);
        EXPECT_EQ(world->getFloatingNumberCount(), numbers + 1);
        // Each strike shows one white floating number of -1, whatever the armour left.
        EXPECT_EQ(world->getFloatingNumbers().back().value, -1);
        EXPECT_EQ(world->getFloatingNumbers().back().colour, 0xFFFFFFu);
        frame();
        EXPECT_EQ(animState(bot), DisarmBot::kAnimGetHit);
        // Four GetHit frames from the entry's frame: the pose comes back, the chime kept.
        ASSERT_EQ(framesUntilState(bot, DisarmBot::kStateArmed, 40), 16);
        frame();
    }
    // Pitch rose by 0.1 per strike: 0.1 after arming, then 0.2, 0.3, 0.4.
    EXPECT_FLOAT_EQ(bot->chimePitch, 0.4f);
    bot->receiveHit(heroineHit(1));
    EXPECT_EQ(bot->getState(), DisarmBot::kStateBroken);
    EXPECT_EQ(bot->hp, 27) << "the breaking strike takes no damage";
    const std::vector<sound_test::FakeAudio::Voice> chimes = voicesOf("ui_techy_confirm");
    ASSERT_EQ(chimes.size(), 5u);
    // Voice 0 is the arming chime and is not checked; voices 1 to 3 are the strikes at 1.1, 1.2,
    // 1.3, and voice 4, the breaking strike, plays at 1.4.
    for (size_t i = 1; i < chimes.size(); ++i)
        EXPECT_NEAR(chimes[i].params.pitch, 1.0f + 0.1f * float(i), 1e-5f) << i;
    frame();
    EXPECT_FALSE(alive(bot));
    // Breaking leaves 15 bones, three smoke emitters and two effect players, and fires no shots.
    EXPECT_EQ(objectsOf<Bone>().size(), 15u);
    EXPECT_EQ(objectsOf<SmokeEmitter>().size(), 3u);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 2u);
    EXPECT_EQ(soundCount("explode_brief"), 1u);
    EXPECT_EQ(objectsOf<Projectile>().size(), 0u);
}

TEST_F(DisarmBotTest, ItsHitPointsFallButNeverEndIt)
{
    heroineAt(kBotX - 1.0f, true);
    DisarmBot* bot = armedBot();
    bot->armour = 2;
    bot->hp = 1;
    // Hit points go from 1 to -4 and the hit reports a kill, yet the bot only goes hurt, rolls no
    // loot and is back in its armed pose within 30 frames.
    EXPECT_EQ(bot->receiveHit(heroineHit(5)), Collidable::kHitKilled);
    EXPECT_EQ(bot->hp, -4);
    EXPECT_EQ(bot->getState(), Collidable::kStateHurt);
    EXPECT_EQ(bot->lootRolled, 0);
    frame(30);
    EXPECT_TRUE(alive(bot));
    EXPECT_EQ(bot->getState(), DisarmBot::kStateArmed);
}

TEST_F(DisarmBotTest, AHitBesideTheWeakSpotOrWithoutAStrikeLightsTheFuseAndItBurstsIntoAFanOfShots)
{
    struct Case
    {
        float heroineX;
        bool striking;
    };
    // One case strikes from three tiles away, where her attack box ends 1.5 tiles short of the
    // weak spot; the other stands a quarter tile away with no attack box at all.
    for (const Case& c : {Case{kBotX - 3.0f, true}, Case{kBotX - 0.25f, false}})
    {
        SCOPED_TRACE(c.striking);
        heroineAt(c.heroineX, c.striking);
        DisarmBot* bot = armedBot();
        // Up in the air, so that no shot of the fan meets the floor at once.
        bot->setGravity(0.0f);
        bot->setPosition({kBotX, 12.0f});
        EXPECT_FALSE(bot->weakSpotStruck());
        bot->receiveHit(heroineHit(1));
        EXPECT_EQ(bot->getState(), DisarmBot::kStateFuse);
        EXPECT_EQ(bot->hp, 30);
        EXPECT_EQ(soundCount("action_denied"), 1u);
        frame();
        // Once the fuse is lit the bot leaves the hit list, so the second hit below cannot move it
        // out of the fuse state.
        EXPECT_FALSE(bot->isInHitList());
        EXPECT_EQ(animState(bot), DisarmBot::kAnimFuse);
        const int32_t before = bot->receiveHit(heroineHit(1));
        EXPECT_EQ(bot->getState(), DisarmBot::kStateFuse) << before;
        // 20 ticks of delay from the entry's frame, then five loops of four frames at
        // half a frame per tick.
        frame(18);
        EXPECT_EQ(objectsOf<EffectPlayer>().size(), 0u);
        // The one frame and the eighteen already stepped since the hit are taken off the 1 + 40
        // the case counts from the hit, leaving 22 more frames until the bot is gone.
        EXPECT_EQ(framesUntil(100, [&] { return !alive(bot); }), 1 + 40 - (1 + 18));
        const std::vector<Projectile*> shots = objectsOf<Projectile>();
        ASSERT_EQ(shots.size(), 7u);
        EXPECT_GT(objectsOf<EffectPlayer>().size(), 0u);
        EXPECT_GT(soundCount("explode_brief"), 0u);
        // Seven shots fan from straight left through straight up to straight right; each velocity
        // is its direction scaled to length 0.28125.
        const float directions[7][2] = {{-1.0f, 0.0f}, {-0.65f, 0.35f}, {-0.35f, 0.65f}, {0.0f, 1.0f},
                                        {0.35f, 0.65f}, {0.63f, 0.35f}, {1.0f, 0.0f}};
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const float length = std::hypot(directions[i][0], directions[i][1]);
            EXPECT_NEAR(shots[i]->getVelocityX(), directions[i][0] / length * 0.28125f, 1e-5f) << i;
            EXPECT_NEAR(shots[i]->getVelocityY(), directions[i][1] / length * 0.28125f, 1e-5f) << i;
            EXPECT_EQ(shots[i]->getOwnAttack().damage, 5);
            EXPECT_EQ(shots[i]->getOwnAttack().targetMask, 0x2Fu);
        }
        // Emptied between cases so that the shot and effect counts of the second case start from
        // zero.
        clearRoom();
    }
}

TEST_F(DisarmBotTest, TheFuseFlashesRedEveryFifthFrameAndWaitsThroughACutscene)
{
    heroineAt(kBotX - 3.0f, true);
    DisarmBot* bot = armedBot();
    bot->receiveHit(heroineHit(1));
    // Twenty-one frames after lighting, the fuse timer has reached zero.
    frame(21);
    ASSERT_EQ(bot->stateTimer, 0);
    world->setCutsceneActive(true);
    // While a cutscene runs the fuse neither bursts nor flashes.
    frame(60);
    EXPECT_TRUE(alive(bot));
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), 0u) << "the last ones have ended; no new ones";
    world->setCutsceneActive(false);
    // Steps until the frame count is a multiple of five, so that the next frame is the one the red
    // flash is expected on.
    while (Global::getFrameCount() % 5 != 0)
        frame();
    const size_t effects = objectsOf<EffectPlayer>().size();
    frame();
    // The flash tints the bot red and adds one effect player; two frames later the tint is white
    // again.
    EXPECT_EQ(bot->getTint(), 0xFF0000u);
    EXPECT_EQ(objectsOf<EffectPlayer>().size(), effects + 1);
    frame();
    frame();
    EXPECT_EQ(bot->getTint(), 0xFFFFFFu);
}

TEST_F(DisarmBotTest, StrikesDuringTheHurtClipOrTheDeathPoseDoNothing)
{
    heroineAt(kBotX - 1.0f, true);
    DisarmBot* bot = armedBot();
    bot->armour = 3;
    bot->receiveHit(heroineHit(1));
    frame();
    ASSERT_EQ(animState(bot), DisarmBot::kAnimGetHit);
    // A strike while the GetHit clip plays leaves armour at 2 and hit points at 29, as after the
    // first strike.
    bot->receiveHit(heroineHit(1));
    EXPECT_EQ(bot->armour, 2);
    EXPECT_EQ(bot->hp, 29);

    DisarmBot* dead = botAt(kBotX + 10.0f);
    dead->die();
    frame();
    ASSERT_EQ(animState(dead), DisarmBot::kAnimDeath);
    // A hit on a bot in its death pose leaves it killed, and it is not removed after 100 frames.
    dead->receiveHit(heroineHit(1));
    EXPECT_EQ(dead->getState(), Collidable::kStateKilled);
    frame(100);
    EXPECT_TRUE(alive(dead)) << "it stays in its death pose";
}

TEST_F(DisarmBotTest, ItWalksTurnsAtAWallAndAnArmedPoseWithoutAStrikeResetsTheChime)
{
    heroineAt(2.0f, true);
    // A wall at x 26, six tiles ahead of the bot walking right.
    wallAt(26);
    DisarmBot* bot = botAt(kBotX);
    bot->setFacing(1.0f);
    bot->setState(DisarmBot::kStateWalk, true);
    frame(2);
    EXPECT_FLOAT_EQ(bot->getVelocityX(), DisarmBot::kWalkSpeed);
    ASSERT_LT(framesUntilState(bot, DisarmBot::kStateTurn, 60), 60);
    EXPECT_LT(bot->getPosition().x, 26.0f);
    // Sixteen ticks for the four Turn frames plus one for the entry frame.
    EXPECT_EQ(framesUntilState(bot, DisarmBot::kStateIdle, 60), 16 + 1) << "the four Turn frames from its entry";
    EXPECT_EQ(bot->getFacing(), -1.0f);

    // She is far away at x 2, so this hit arms it without a weak-spot strike.
    bot->receiveHit(heroineHit(1));
    frame();
    EXPECT_FLOAT_EQ(bot->chimePitch, 0.1f);
    // Three loops of the four-frame pose, the entry's frame counted above.
    EXPECT_EQ(framesUntilState(bot, DisarmBot::kStateWalk, 100), 48);
    // When the armed pose ends without a strike, the bot walks again and the chime pitch goes back
    // to zero.
    EXPECT_EQ(bot->chimePitch, 0.0f);
}
