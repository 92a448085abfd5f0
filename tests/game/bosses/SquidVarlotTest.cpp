// The squid's fight: its armour, its meals, its leaps with their shock waves and the
// switch to the second phase, in a room with a floor, the four markers of its arena and
// the anim its body and props play.
#include "game/bosses/SquidVarlot.h"
#include "game/bosses/SquidVarlotProp.h"
#include "game/effects/EnemySummon.h"
#include "game/player/TavessaIds.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The top of the floor, where the markers stand and the squid is placed.
constexpr float kFloorY = 3.0f;

// Exposes tick so tests can step the squid outside a full frame.
class TestSquid : public SquidVarlot
{
public:
    TestSquid(Plane* plane, float x, float y) : SquidVarlot(plane, x, y, nullptr) {}
    using SquidVarlot::tick;
};

class SquidTest : public enemy_test::EnemyTest
{
protected:
    SquidTest()
    {
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        // Walls at each side of the arena, from x 0 to 2 and from 28 to 30, rise to height 30.
        fillCells(*map, 0, 2, 0, 30, kTile_Block);
        fillCells(*map, 28, 30, 0, 30, kTile_Block);
        // Markers 1 and 3 share x 14.5; marker 3 is the centre the phase change brings the squid
        // to.
        const float markerX[4] = {6.0f, 14.5f, 23.0f, 14.5f};
        for (size_t i = 0; i < 4; ++i)
            world->levelMarkers[i] = {markerX[i], kFloorY};
        std::vector<enemy_test::Clip> clips;
        for (const char* name : {"Idle", "Attack", "BuildUp", "Gobble", "Sparklers", "Grunt", "Die", "Armor_Idle",
                                 "Armor_Attack", "Armor_BuildUp", "ShockWave", "ShockWaveBig", "Banner", "ArmorUp_L",
                                 "ArmorUp_R"})
            clips.push_back({name, 2});
        // The longer clips are Jump and Armor_Jump at 11 frames, ArmorUp at 8, Armor_Break at 24
        // and Food at 9; every other clip has 2.
        clips.push_back({"Jump", 11});
        clips.push_back({"Armor_Jump", 11});
        clips.push_back({"ArmorUp", 8});
        clips.push_back({"Armor_Break", 24});
        clips.push_back({"Food", 9});
        writeAnim("SquidVarlot.anim", clips, {box(-24, 24, 48, 0), box(-24, 24, 48, 0), box(-24, 24, 48, 0)});
        writeAnim("bossExplosion.anim", {{"Idle", 4}}, {});
        placeHeroine(8.0f, kFloorY);
        // The arena on screen: the waves live while they show.
        camera = std::make_unique<GameCamera>(world.get(), heroine, 2.0f, 0.0f, 2.0f + GameCamera::kViewWidth, 30.0f);
        camera->update();
        world->setCamera(camera.get());
        squid = new TestSquid(main, 20.0f, kFloorY);
        frame();
    }

    // The squid in a fight state after the frame that enters it.
    void enter(int32_t state)
    {
        squid->setState(state, false);
        frame();
    }

    // Counts the shock waves alive in the world by their collidable type.
    size_t waves() const { return world->countDungeonCollidablesOfType(SquidVarlot::kShockWaveType); }

    std::unique_ptr<GameCamera> camera;
    TestSquid* squid = nullptr;
};

// A 4-point hit with a new attack id.
HitInfo thrust()
{
    HitInfo hit{60, 4, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.25f, 0.5f}, 0, 0, -1};
    hit.attackId = Collidable::nextAttackId();
    return hit;
}

} // namespace

// From the cases: with the squid at its floor height or 0.5 below, a down thrust breaks the
// armour, while 0.5 above or a whip only bounces with a sharp sound. Either way, HP is kept and
// the blink runs 10 ticks.
TEST_F(SquidTest, ArmouredOnlyADownwardThrustAtOrBelowTheCentreBreaksTheArmour)
{
    struct Case
    {
        float aboveCentre;
        int32_t heroineState;
        bool breaks;
    };
    const Case cases[] = {
        {0.5f, kTavessaState_DownThrust, false},
        {0.0f, kTavessaState_DownThrust, true},
        {-0.5f, kTavessaState_DownThrust, true},
        {0.0f, kTavessaState_Whip, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.aboveCentre);
        // Armour, rage, state and height are reset each pass so that one case does not carry into
        // the next.
        squid->armoured = 1;
        squid->enraged = 1;
        squid->setState(SquidVarlot::kStateIdle, true);
        squid->setPosition({20.0f, kFloorY + c.aboveCentre});
        heroine->state = c.heroineState;
        const size_t bounces = soundCount("impact_bounce_sharp");
        const int16_t hp = squid->getHp();
        HitInfo hit = thrust();
        squid->takeDamage(hit);
        EXPECT_EQ(squid->getHp(), hp) << "armour takes no damage";
        EXPECT_EQ(squid->damageBlinkTicks, 10);
        EXPECT_EQ(squid->getState() == SquidVarlot::kStateArmourBreak, c.breaks);
        EXPECT_EQ(soundCount("impact_bounce_sharp") - bounces, c.breaks ? 0u : 1u);
    }
    // The break runs its clip, then the armour is off for 800 ticks.
    heroine->state = 0;
    squid->setPosition({20.0f, kFloorY});
    squid->setState(SquidVarlot::kStateArmourBreak, true);
    // The 24-frame break ends in idle within 400 frames, with the squid unarmoured, in the hit
    // list and one glass smash played.
    framesUntil(400, [&] { return squid->getState() == SquidVarlot::kStateIdle; });
    EXPECT_EQ(squid->armoured, 0);
    EXPECT_EQ(soundCount("SFX_GLASS_SMASH"), 1u);
    EXPECT_TRUE(squid->isInHitList());
}

// The trigger distance of 128 covers the arena. A thrust takes 4 HP, and while the heroine's state
// is dead a second thrust takes none.
TEST_F(SquidTest, UnarmouredHitsTakeDamageAndNothingHappensWhileSheIsDead)
{
    EXPECT_EQ(squid->triggerDistance, 128.0f) << "it starts wherever she is in its arena";
    HitInfo hit = thrust();
    squid->takeDamage(hit);
    EXPECT_EQ(squid->getHp(), SquidVarlot::kHitPoints - 4);
    heroine->state = kTavessaState_Dead;
    HitInfo again = thrust();
    squid->takeDamage(again);
    EXPECT_EQ(squid->getHp(), SquidVarlot::kHitPoints - 4);
}

// From the cases: at 679 HP every fourth choice is a meal, after three other attacks; at 680 and
// 800 none is.
TEST_F(SquidTest, AMealComesOnlyAfterThreeChoicesAndBelow85Percent)
{
    struct Case
    {
        int16_t hp;
        const char* choices; // 'M' a meal, '-' another attack
    };
    const Case cases[] = {{679, "---M---M"}, {680, "--------"}, {800, "--------"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hp);
        squid->eatCounter = 0;
        std::string seen;
        for (size_t i = 0; i < std::strlen(c.choices); ++i)
        {
            // HP is set again each round, since a meal heals.
            squid->setHp(c.hp);
            squid->setState(SquidVarlot::kStateIdle, true);
            frame();
            // A state timer of 1 followed by a tick makes the idle squid make its next choice.
            squid->stateTimer = 1;
            squid->tick();
            seen += squid->getState() == SquidVarlot::kStateMeal ? 'M' : '-';
        }
        EXPECT_EQ(seen, c.choices);
    }
}

// From 795, entering the meal bites once to 800 and a timed bite stays there. A heal event from
// the anim then adds 10 more, to 810.
TEST_F(SquidTest, TimedBitesStopAtTheMaximumFrameEventBitesPassIt)
{
    squid->setHp(795);
    enter(SquidVarlot::kStateMeal);
    EXPECT_EQ(squid->getHp(), 800) << "the first bite at state timer 0";
    squid->stateTimer = 1;
    squid->tick();
    EXPECT_EQ(squid->getHp(), 800);
    EXPECT_FALSE(squid->food->isHidden());
    squid->onAnimEvent(SquidVarlot::kEventHeal, 0);
    EXPECT_EQ(squid->getHp(), 810);
    enter(SquidVarlot::kStateIdle);
    EXPECT_TRUE(squid->food->isHidden()) << "the food goes with the meal";
}

// From the cases: with the timer at 800, ten ticks of recovery leave it at 790, one per tick, only
// when enraged and unarmoured; otherwise it stays at 800.
TEST_F(SquidTest, TheArmourOffCountdownRunsOnlyUnarmouredInTheSecondPhase)
{
    struct Case
    {
        uint8_t enraged;
        uint8_t armoured;
        int32_t after;
    };
    const Case cases[] = {{0, 0, 800}, {1, 1, 800}, {1, 0, 790}, {0, 1, 800}};
    for (const Case& c : cases)
    {
        squid->enraged = c.enraged;
        squid->armoured = c.armoured;
        squid->armourOffTimer = 800;
        squid->setHp(700);
        squid->setState(SquidVarlot::kStateRecover, true);
        for (int i = 0; i < 10; ++i)
            squid->tick();
        EXPECT_EQ(squid->armourOffTimer, c.after) << int(c.enraged) << int(c.armoured);
    }
    // Run out, the next idle choice puts the armour on again.
    squid->enraged = 1;
    squid->armoured = 0;
    squid->armourOffTimer = 0;
    squid->stateTimer = 1;
    squid->setState(SquidVarlot::kStateIdle, true);
    frame();
    squid->stateTimer = 1;
    squid->tick();
    EXPECT_EQ(squid->getState(), SquidVarlot::kStateArmourUp);
}

// Three landings from 4 tiles up each add two waves, and the last summon's clip records the size:
// small, small, then big. Twelve frames after each of the first two the squid leaps again, while
// after the third it stays landed until recovery.
TEST_F(SquidTest, AFirstPhaseSeriesLandsSmallSmallBigAndTheKillRemovesEveryWave)
{
    squid->seriesLeft = 3;
    squid->shuffleAttackOrder();
    std::string clips;
    for (int landing = 0; landing < 3; ++landing)
    {
        squid->setPosition({squid->getPosition().x, kFloorY + 4.0f});
        enter(SquidVarlot::kStateDrop);
        const size_t before = waves();
        framesUntil(120, [&] { return squid->getState() == SquidVarlot::kStateLanded; });
        ASSERT_EQ(squid->getState(), SquidVarlot::kStateLanded);
        EXPECT_EQ(waves() - before, 2u) << "a pair at every landing";
        const auto summons = objectsOf<EnemySummon>();
        ASSERT_FALSE(summons.empty());
        clips += std::strcmp(summons.back()->getClip(), "ShockWaveBig") == 0 ? 'B' : 's';
        frame(12);
        EXPECT_EQ(squid->getState(), landing < 2 ? SquidVarlot::kStateLeap : SquidVarlot::kStateLanded);
    }
    EXPECT_EQ(clips, "ssB");
    framesUntil(60, [&] { return squid->getState() == SquidVarlot::kStateRecover; });
    EXPECT_EQ(squid->getState(), SquidVarlot::kStateRecover);
    ASSERT_GT(waves(), 0u);
    // Killing the squid in recovery leaves it killed and removes every wave by the next frame.
    squid->setHp(0);
    squid->onKilled(thrust());
    EXPECT_EQ(squid->getState(), Collidable::kStateKilled);
    frame();
    EXPECT_EQ(waves(), 0u);
}

// For each listed state, HP falling from 401 to 400 during the state switches the squid to the
// phase change on the next tick.
TEST_F(SquidTest, HalfTheHitPointsInTheMiddleOfAnyStateSwitchToThePhaseChangeAtTheEndOfThatTick)
{
    for (const int32_t state : {SquidVarlot::kStateIdle, SquidVarlot::kStateCharge, SquidVarlot::kStateLeap,
                                SquidVarlot::kStateDrop, SquidVarlot::kStateMeal})
    {
        SCOPED_TRACE(state);
        squid->enraged = 0;
        squid->setHp(401);
        squid->setState(state, true);
        frame();
        squid->setHp(400);
        squid->tick();
        EXPECT_EQ(squid->getState(), SquidVarlot::kStatePhaseChange);
    }
    // A kill is left to the encounter.
    squid->setState(Collidable::kStateKilled, true);
    squid->tick();
    EXPECT_EQ(squid->getState(), Collidable::kStateKilled);
}

// The phase change leaves the hit list, opens a cutscene and sends her 6 tiles left of marker 3,
// to 8.5. The scene ends idle, enraged, armoured and back in the hit list at the centre, with the
// cutscene closed and the banner at x -45 or less.
TEST_F(SquidTest, ThePhaseChangeEndsArmouredInTheSecondPhase)
{
    // She stands on the floor, so the scene can walk her aside.
    heroine->groundTile = kTile_Block;
    // The count is taken before the phase change so that its rise by one and its return can both
    // be checked.
    const uint8_t cutscenes = world->cutsceneCount;
    enter(SquidVarlot::kStatePhaseChange);
    EXPECT_FALSE(squid->isInHitList());
    EXPECT_EQ(world->cutsceneCount, cutscenes + 1);
    float sentTo = 0.0f;
    const int done = framesUntil(3000, [&] {
        // Her walk aside, seen and then taken as done.
        if (squid->subStep == 1 && !heroine->isCommandQueueEmpty())
        {
            sentTo = heroine->getCurrentCommand().x;
            for (ScriptCommand& command : heroine->commands)
                command.kind = Collidable::kCommandEmpty;
        }
        return squid->getState() == SquidVarlot::kStateIdle;
    });
    EXPECT_EQ(sentTo, world->levelMarkers[3].x - 6.0f) << "aside, on her side of the centre";
    ASSERT_LE(done, 3000) << "stuck at sub-step " << squid->subStep;
    EXPECT_EQ(squid->enraged, 1);
    EXPECT_EQ(squid->armoured, 1);
    EXPECT_TRUE(squid->isInHitList());
    EXPECT_EQ(world->cutsceneCount, cutscenes) << "the scene's cutscene is over";
    EXPECT_NEAR(squid->getPosition().x, world->levelMarkers[3].x, 0.01f) << "on the centre";
    EXPECT_LE(squid->banner->getPosition().x, -45.0f) << "the banner swept across";
}
