// The final boss's second form in a room of its own with the sample arena's files and
// its seven markers: its damage rules by phase and state, the head piece it shows and
// the heads' frames, the placed and the transformed start, its two explosion runs, and
// the damaged files it refuses by name.
#include "game/app/Achievements.h"
#include "game/app/Transition.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPistol.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/bosses/GloamlordSword.h"
#include "game/effects/MagicEmitter.h"
#include "game/npc/GenericNpc.h"
#include "game/player/Player.h"
#include "game/world/AutoStart.h"
#include "game/world/MultiAnim.h"
#include "game/world/TileCodes.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/datakit/MultiAnimWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <string>

namespace
{

constexpr float kBigFloor = 2.0f;

class GloamlordBigTest : public enemy_test::EnemyTest
{
protected:
    GloamlordBigTest()
    {
        Achievements::setStore(&achievements);
        Transition::set(1.0f, 1.0f);
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        for (const auto& group : {sample_data::gloamArena(), sample_data::gloamBigArena()})
            for (const sample_data::SampleFile& file : group.files)
                if (file.name.find(".texture") == std::string::npos && file.name.find(".wave") == std::string::npos)
                    write(file.name, file.make());
        write("ControllerButtons.anim", entity_test::anim(2, {{"up", 0, 1}, {"down", 1, 2}}));
        writeAnim("bossExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("RunPuff.anim", {{"Idle", 4}}, {});
        writeAnim("Smoke.anim", {{"Idle", 4}}, {});
        const float xs[7] = {5.0f, 15.0f, 25.0f, 10.0f, 20.0f, 3.0f, 27.0f};
        for (size_t i = 0; i < 7; ++i)
            world->levelMarkers[i] = {xs[i], kBigFloor};
        placeHeroine(4.0f, kBigFloor + 1.0f);
        heroine->removeFromHitList();
        writeTitleCard();
    }
    ~GloamlordBigTest() override
    {
        Achievements::disarm();
        Achievements::setStore(nullptr);
    }

    GloamlordBig& boss(AutoStart* record = nullptr)
    {
        if (!m_boss)
            m_boss = new GloamlordBig(main, 15.0f, kBigFloor + 4.0f, record, nullptr);
        return *m_boss;
    }

    static HitInfo hit(int32_t damage, int32_t attackerType = 0, int32_t kind = 0)
    {
        HitInfo h{60, damage, kind, 0x2, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                  Collidable::nextAttackId()};
        return h;
    }

    bool unlocked(const char* id) const
    {
        return std::find(achievements.unlocked.begin(), achievements.unlocked.end(), id) !=
               achievements.unlocked.end();
    }

    // One frame with the screen fade and the sound slots stepped as the application does.
    void appFrame()
    {
        frame();
        Transition::step(1.0f / 60.0f);
        Snd::update();
    }

    // The card rows of the second form and the card's fonts.
    void writeTitleCard()
    {
        datakit::TextSheetSource sheet;
        sheet.columns = {"English", "red", "green", "blue"};
        sheet.rows = {{"GloamlordBig_Name", {"Gloamlord", "1", "2", "3"}},
                      {"GloamlordBig_Desc", {"Unbound", "1", "2", "3"}}};
        const frontend_test::ResourceFiles files(dir.path());
        files.write("BossInfo.text", datakit::writeTextSheet(sheet));
        files.font("BossName.font", 20);
        files.font("BossDesc.font", 20);
    }

    app_test::RecordingAchievements achievements;
    GloamlordBig* m_boss = nullptr;
};

} // namespace

TEST_F(GloamlordBigTest, DamageByPhaseAndState)
{
    struct Case
    {
        const char* what;
        int32_t phase;
        int32_t state;
        int32_t damage;
        int32_t attacker;
        int32_t hpAfter;
        int32_t stateAfter;
        int32_t phaseAfter;
        int32_t shakeAfter;
        size_t hurtSounds;
    };
    const Case cases[] = {
        {"outside the pillar phase never below 1", 0, GloamlordBig::kStateCannonVolley, 5000, 0, 1,
         GloamlordBig::kStateCannonVolley, 0, 0, 1},
        {"a small hit costs its damage", 1, GloamlordBig::kStateSwordRain, 10, 0, 990, GloamlordBig::kStateSwordRain,
         1, 0, 1},
        {"first defeat in the pillar phase: the dark-magic scene", 0, GloamlordBig::kStatePillarPhase, 5000, 0, 1000,
         GloamlordBig::kStateDarkMagicScene, 1, 0, 1},
        {"second defeat in the pillar phase: the Finishball phase", 1, GloamlordBig::kStatePillarPhase, 5000, 0, 1000,
         GloamlordBig::kStateFinishballPhase, 2, 0, 1},
        {"phase 2 costs nothing and shakes 100", 2, GloamlordBig::kStateFinishballPhase, 5000, 0, 1000,
         GloamlordBig::kStateFinishballPhase, 2, 100, 1},
        {"phase 2, attacker 179 shakes 4", 2, GloamlordBig::kStateFinishballPhase, 5000, 179, 1000,
         GloamlordBig::kStateFinishballPhase, 2, 4, 1},
        {"ring burst ignores hits", 2, GloamlordBig::kStateRingBurst, 5000, 0, 1000, GloamlordBig::kStateRingBurst, 2,
         0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_boss = nullptr;
        endSounds();
        GloamlordBig& b = boss();
        b.phase = c.phase;
        b.setState(c.state, true);
        const size_t before = voicesOf("enemy_vo_med_hurt_2").size();
        HitInfo h = hit(c.damage, c.attacker);
        b.takeDamage(h);
        EXPECT_EQ(b.hp, c.hpAfter);
        EXPECT_EQ(b.getState(), c.stateAfter);
        EXPECT_EQ(b.phase, c.phaseAfter);
        EXPECT_EQ(b.shakeTimer, c.shakeAfter);
        EXPECT_EQ(voicesOf("enemy_vo_med_hurt_2").size() - before, c.hurtSounds);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, APhaseChangeCollapsesOnlyStandingPillarsAndASecondOneSoundsConfused)
{
    GloamlordBig& b = boss();
    frame();
    GloamlordPillar* standing = b.getPillar(0);
    ASSERT_NE(standing, nullptr);
    standing->rise(false, false);
    frame(200);
    ASSERT_NE(standing->getState(), GloamlordPillar::kStateHidden);
    ASSERT_EQ(b.getPillar(1)->getState(), GloamlordPillar::kStateHidden);
    b.setState(GloamlordBig::kStatePillarPhase, true);
    HitInfo h = hit(5000);
    b.takeDamage(h);
    EXPECT_EQ(standing->getState(), GloamlordPillar::kStateCollapse);
    EXPECT_EQ(b.getPillar(1)->getState(), GloamlordPillar::kStateHidden) << "a hidden pillar is left alone";
    EXPECT_TRUE(voicesOf("gesture_confused").empty());
    b.setState(GloamlordBig::kStatePillarPhase, true);
    HitInfo again = hit(5000);
    b.takeDamage(again);
    EXPECT_EQ(voicesOf("gesture_confused").size(), 1u);
    // A shake in phase 2 lasts: a later brief one never shortens it.
    HitInfo full = hit(10);
    b.takeDamage(full);
    ASSERT_EQ(b.shakeTimer, 100);
    HitInfo brief = hit(10, GloamlordBig::kBriefShakeAttacker);
    b.takeDamage(brief);
    EXPECT_EQ(b.shakeTimer, 100);
}

TEST_F(GloamlordBigTest, HerPlainHitsShowMinus999OnlyInPhaseOne)
{
    for (const int32_t phase : {0, 1})
    {
        m_boss = nullptr;
        GloamlordBig& b = boss();
        frame();
        b.phase = phase;
        const size_t before = world->getFloatingNumberCount();
        HitInfo plain = hit(10);
        b.takeDamage(plain);
        HitInfo otherKind = hit(10, 0, 3);
        b.takeDamage(otherKind);
        HitInfo foe = hit(10, 40);
        b.takeDamage(foe);
        int32_t cursor = World::kNoFloatingNumber;
        Zentrel::Render::Vec2 at;
        int32_t value = 0;
        uint32_t colour = 0;
        int32_t minus999 = 0;
        while (world->nextFloatingNumber(cursor, at, value, colour))
            minus999 += value == -999 ? 1 : 0;
        EXPECT_EQ(minus999, phase == 1 ? 1 : 0) << "phase " << phase;
        EXPECT_GE(world->getFloatingNumberCount(), before);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, TheHeadPieceFollowsTheStateAndItsFlags)
{
    enum Shown
    {
        Idle,
        Attack,
        Dizzy,
        Own
    };
    struct Case
    {
        int32_t state;
        int32_t step;
        uint8_t attackFlag;
        uint8_t dizzy;
        uint8_t getHit;
        Shown shown;
    };
    const Case cases[] = {
        {GloamlordBig::kStateResume, 0, 0, 0, 0, Idle},
        {GloamlordBig::kStateCannonVolley, 0, 0, 0, 0, Idle},
        {GloamlordBig::kStateCannonVolley, 1, 0, 0, 0, Attack},
        {GloamlordBig::kStateSwordRain, 2, 0, 0, 0, Idle},
        {GloamlordBig::kStateSwordRain, 0, 1, 0, 0, Attack},
        {GloamlordBig::kStatePistolCarousel, 1, 0, 0, 0, Attack},
        {GloamlordBig::kStatePillarPhase, 0, 0, 0, 0, Idle},
        {GloamlordBig::kStatePillarPhase, 0, 0, 0, 1, Own},
        {GloamlordBig::kStateDarkMagicScene, 0, 0, 0, 0, Own},
        {GloamlordBig::kStateFinishballPhase, 0, 0, 0, 0, Idle},
        {GloamlordBig::kStateFinishballPhase, 0, 0, 1, 0, Dizzy},
        {GloamlordBig::kStateRingBurst, 0, 0, 0, 0, Attack},
        {GloamlordBig::kStateFinishballHit, 0, 0, 0, 0, Dizzy},
        {Collidable::kStateKilled, 0, 0, 0, 0, Own},
        {GloamlordBig::kStageWaiting, 0, 0, 0, 0, Own},
        {GloamlordBig::kStageBattleStart, 0, 0, 0, 0, Own},
        {GloamlordBig::kStageTitle, 0, 0, 0, 0, Idle},
    };
    GloamlordBig& b = boss();
    frame();
    MultiAnim& body = *b.getMultiAnim();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " step " << c.step);
        b.setState(c.state, true);
        b.step = c.step;
        b.attackFlag = c.attackFlag;
        b.dizzy = c.dizzy;
        b.getHitFlag = c.getHit;
        b.updateHeads();
        EXPECT_EQ(b.getIdleHead().getAlpha(), c.shown == Idle ? 1.0f : 0.0f);
        EXPECT_EQ(b.getAttackHead().getAlpha(), c.shown == Attack ? 1.0f : 0.0f);
        EXPECT_EQ(b.getDizzyHead().getAlpha(), c.shown == Dizzy ? 1.0f : 0.0f);
        EXPECT_EQ(body.getNode(1).sprite.getAlpha(), c.shown == Own ? 1.0f : 0.0f);
        EXPECT_EQ(body.getNode(2).sprite.getAlpha(), c.shown == Own ? 1.0f : 0.0f);
    }
    b.defeated = 1;
    b.setState(GloamlordBig::kStateResume, true);
    b.updateHeads();
    EXPECT_EQ(b.getIdleHead().getAlpha(), 0.0f) << "after the screen clear nothing shows";
    EXPECT_EQ(body.getNode(1).sprite.getAlpha(), 0.0f);
}

TEST_F(GloamlordBigTest, EachHeadTakesAFrameEveryFiveTicksAndWrapsAfterItsLast)
{
    GloamlordBig& b = boss();
    b.setState(GloamlordBig::kStateResume, true);
    struct Seen
    {
        int calls;
        int32_t dizzy;
        int32_t idle;
        int32_t attack;
    };
    const Seen seen[] = {{4, 0, 0, 0}, {5, 1, 1, 1}, {19, 3, 3, 3}, {20, 4, 4, 0}, {35, 7, 7, 3},
                         {40, 0, 8, 0}, {75, 7, 15, 3}, {80, 0, 0, 0}};
    int calls = 0;
    for (const Seen& s : seen)
    {
        for (; calls < s.calls; ++calls)
            b.updateHeads();
        EXPECT_EQ(b.getDizzyFrame(), s.dizzy) << s.calls;
        EXPECT_EQ(b.getIdleFrame(), s.idle) << s.calls;
        EXPECT_EQ(b.getAttackFrame(), s.attack) << s.calls;
    }
}

TEST_F(GloamlordBigTest, APlacedBossBringsItsNpcAndStartsAtOnceAtFullSize)
{
    AutoStart& record = AutoStart::create(*world, kEntityType_GloamlordBig, 15.0f, kBigFloor + 4.0f,
                                          World::kMainPlane, false);
    GloamlordBig& b = boss(&record);
    EXPECT_TRUE(b.isPlaced());
    GenericNpc* npc = b.getScriptNpc();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->getPosition().x, world->levelMarkers[2].x + 2.0f);
    EXPECT_EQ(npc->getFacing(), -1.0f);
    EXPECT_EQ(b.getMultiAnim()->getScale(), GloamlordBig::kStartScale);
    frame();
    EXPECT_EQ(b.getMultiAnim()->getScale(), 1.0f);
    EXPECT_EQ(b.getState(), GloamlordBig::kStageTitle) << "no growth: the title card at once";
    // Its script may take the NPC away: it is forgotten then.
    npc->remove();
    frame();
    EXPECT_EQ(b.getScriptNpc(), nullptr);
}

TEST_F(GloamlordBigTest, TheTransformedBossGrowsForAbout250TicksThenTints101BeforeItsTitle)
{
    Global::setFlashHeld(1);
    world->lightning = 1;
    GloamlordBig& b = boss();
    EXPECT_FALSE(b.isPlaced());
    EXPECT_EQ(b.getScriptNpc(), nullptr);
    int grown = 0;
    for (int tick = 1; tick <= 400 && !grown; ++tick)
    {
        frame();
        EXPECT_EQ(b.getMultiAnim()->getTint(), 0x000000u);
        if (b.introStep == 2)
            grown = tick;
    }
    EXPECT_NEAR(grown, 250, 2);
    EXPECT_EQ(b.getMultiAnim()->getScale(), 1.0f);
    EXPECT_FALSE(Global::isFlashHeld());
    const int tinted = framesUntil(200, [&] { return b.getState() == GloamlordBig::kStageTitle; });
    EXPECT_EQ(tinted, 102) << "101 ticks of tint, then the title card";
    EXPECT_EQ(world->lightning, 0);
    const int fight = framesUntil(2000, [&] { return b.getState() == GloamlordBig::kStateCannonVolley; });
    EXPECT_LT(fight, 2000) << "after the title card, state 0 and on to the cannon";
}

TEST_F(GloamlordBigTest, TheFinalDefeatHealsAndGrantsBothAchievementsAtTheFlashEvenWithoutItsSound)
{
    struct Case
    {
        const char* what;
        bool disarmed;
        bool soundPlays;
    };
    for (const Case& c : {Case{"armed", false, true}, Case{"disarmed by a hit", true, true},
                          Case{"armed, no voice for the sound", false, false}})
    {
        SCOPED_TRACE(c.what);
        achievements.unlocked.clear();
        Transition::set(1.0f, 1.0f);
        audio.refuse = !c.soundPlays;
        m_boss = nullptr;
        GloamlordBig& b = boss();
        frame();
        if (c.disarmed)
            Achievements::disarm();
        heroine->setHealth(1);
        b.phase = 2;
        b.setState(Collidable::kStateKilled, true);
        int flash = 0;
        while (++flash < 2000 && b.deathStep != BossDeathSequence::kStepWhiteHeld &&
               b.getState() != GloamlordBig::kStageExit)
            appFrame();
        ASSERT_LT(flash, 2000);
        EXPECT_GT(flash, 400) << "400 ticks of explosions before the screen whitens";
        EXPECT_EQ(heroine->hp, Player::getMaxHealth());
        EXPECT_TRUE(b.defeated);
        EXPECT_TRUE(unlocked("GuardianGenie")) << "granted at the flash";
        EXPECT_EQ(unlocked("DuskbornChampion"), !c.disarmed);
        EXPECT_LT(Transition::getLevel(), 0.1f) << "the screen stays white";
        if (c.soundPlays)
        {
            for (int i = 0; i < 10; ++i)
                appFrame();
            EXPECT_EQ(b.getState(), GloamlordBig::kStageDefeated) << "it waits for the screen-clear sound";
            endSounds();
        }
        const int exit = framesUntil(100, [&] { return b.getState() == GloamlordBig::kStageExit; });
        EXPECT_LT(exit, 100);
        EXPECT_EQ(std::count(achievements.unlocked.begin(), achievements.unlocked.end(), "GuardianGenie"), 1);
        b.remove();
        frame();
        audio.refuse = false;
    }
}

TEST_F(GloamlordBigTest, TheMidFightExplosionsLast400And201TicksAndNeverFade)
{
    GloamlordBig& b = boss();
    frame();
    const size_t before = voicesOf("explode_brief").size();
    int calls = 0;
    while (!b.runDefeatSequence(false) && calls < 2000)
    {
        ++calls;
        Snd::update();
        EXPECT_EQ(Transition::getLevel(), 1.0f);
        EXPECT_FALSE(Transition::isFading());
    }
    EXPECT_EQ(calls, 1 + 401 + 201);
    EXPECT_FALSE(b.defeated);
    EXPECT_GT(voicesOf("explode_brief").size(), before + 40);
}

TEST_F(GloamlordBigTest, DamagedFilesAreRefusedByName)
{
    const auto throwsNaming = [&](const char* file) {
        try
        {
            new GloamlordBig(main, 15.0f, kBigFloor + 4.0f, nullptr, nullptr);
            ADD_FAILURE() << "built from a damaged " << file;
        }
        catch (const Zentrel::Exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    };
    const auto puppet = [](size_t nodes, bool withBigHit) {
        datakit::MultiAnimDesc desc;
        for (size_t n = 0; n < nodes; ++n)
            desc.nodes.push_back("n" + std::to_string(n));
        desc.frames = {std::vector<datakit::MultiAnimPose>(nodes)};
        for (const char* name : GloamlordBig::kSequences)
            if (withBigHit || std::string(name) != "big_hit")
                desc.sequences.push_back({name, {{4, 0}}, datakit::kMultiAnimLoop});
        return datakit::writeMultiAnim(desc);
    };
    // The box table first: the world keeps the first one it reads.
    writeAnim("GloamlordBig.anim", {{"Part", 7}}, {box(-8, 8, 8, -8), {}, {}});
    throwsNaming("GloamlordBig.kxab");
    write("GloamlordBig.bmanm", puppet(21, true));
    throwsNaming("GloamlordBig.bmanm");
    write("GloamlordBig.bmanm", puppet(22, false));
    throwsNaming("GloamlordBig.bmanm");
}

TEST_F(GloamlordBigTest, AFinishballWithoutItsStrikeBoxIsRefusedByName)
{
    writeAnim("GloamlordFinishball.anim", {{"Idle", 2}}, {box(-8, 8, 8, -8), {}, {}});
    try
    {
        new GloamlordBig(main, 15.0f, kBigFloor + 4.0f, nullptr, nullptr);
        ADD_FAILURE() << "built without the Finishball's box 1";
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("GloamlordFinishball.kxab"), std::string::npos) << e.what();
    }
}

TEST_F(GloamlordBigTest, TheCannonVolleyFiresAndSendsThreeBallsASideInPhaseZeroAndFourInPhaseOne)
{
    for (const int32_t phase : {0, 1})
    {
        SCOPED_TRACE(phase);
        m_boss = nullptr;
        endSounds();
        GloamlordBig& b = boss();
        frame();
        b.phase = phase;
        b.setState(GloamlordBig::kStateCannonVolley, true);
        const size_t shots = phase == 1 ? 4u : 3u;
        const size_t shotSounds = voicesOf("explode_brief").size();
        std::vector<int32_t> fromLeft;
        std::vector<int32_t> fromRight;
        int32_t balls = 0;
        int32_t cannonBalls = 0;
        int32_t tick = 0;
        while (b.getState() == GloamlordBig::kStateCannonVolley && tick < 3000)
        {
            const int32_t stepBefore = b.step;
            const int32_t before = world->countDungeonCollidablesOfType(GloamlordBall::kEntityType);
            frame();
            ++tick;
            const int32_t added = world->countDungeonCollidablesOfType(GloamlordBall::kEntityType) - before;
            if (added <= 0)
                continue;
            balls += added;
            if (stepBefore == 4)
                fromLeft.push_back(tick);
            else if (stepBefore == 6)
                fromRight.push_back(tick);
            else
                cannonBalls += added;
        }
        EXPECT_EQ(b.getState(), GloamlordBig::kStateSwordRain);
        EXPECT_EQ(size_t(cannonBalls), shots);
        EXPECT_EQ(voicesOf("explode_brief").size() - shotSounds, shots);
        ASSERT_EQ(fromLeft.size(), shots);
        ASSERT_EQ(fromRight.size(), shots);
        EXPECT_EQ(size_t(balls), 3 * shots);
        for (size_t i = 1; i < shots; ++i)
        {
            EXPECT_EQ(fromLeft[i] - fromLeft[i - 1], 30);
            EXPECT_EQ(fromRight[i] - fromRight[i - 1], 30);
        }
        // The sword rain begins only once the arena is clear of balls.
        EXPECT_EQ(world->countInHitListOfType(GloamlordBall::kEntityType), 0);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, TheSwordRowHasEightSwordsAndOneNarrowGapWhereverItFalls)
{
    GloamlordBig& b = boss();
    frame();
    const Drawable::Position m0 = world->getLevelMarker(0);
    for (const int32_t gap : {0, 3, 8})
    {
        SCOPED_TRACE(gap);
        b.gapIndex = gap;
        b.placeSwordRow();
        std::vector<int32_t> delays;
        for (int32_t i = 0; i < 8; ++i)
        {
            GloamlordSword* sword = b.getSword(i);
            ASSERT_NE(sword, nullptr);
            const float expected = m0.x - 2.0f + 3.2f * float(i) + (i >= gap ? 2.8f : 0.0f);
            EXPECT_NEAR(sword->getPosition().x, expected, 1e-4f) << i;
            EXPECT_NEAR(sword->getPosition().y, m0.y + 12.0f, 1e-4f);
            delays.push_back(sword->timer);
        }
        if (gap == 0)
        {
            EXPECT_NEAR(b.getSword(0)->getPosition().x, m0.x + 0.8f, 1e-4f);
        }
        std::sort(delays.begin(), delays.end());
        EXPECT_EQ(delays, (std::vector<int32_t>{0, 5, 10, 15, 20, 25, 30, 35}));
    }
}

TEST_F(GloamlordBigTest, SwordsSlideOnlyInPhaseOneUntilASlideEndsPast200Ticks)
{
    for (const int32_t phase : {0, 1})
    {
        SCOPED_TRACE(phase);
        m_boss = nullptr;
        endSounds();
        GloamlordBig& b = boss();
        frame();
        b.phase = phase;
        b.setState(GloamlordBig::kStateSwordRain, true);
        ASSERT_LE(framesUntil(200, [&] { return b.step >= 2; }), 200);
        std::vector<float> placed;
        for (int32_t i = 0; i < 8; ++i)
            placed.push_back(b.getSword(i)->getPosition().x);
        int32_t slides = 0;
        int32_t slidingTicks = 0;
        while (b.step != 4 && slidingTicks < 1000)
        {
            const int32_t stepBefore = b.step;
            frame();
            ++slidingTicks;
            if (stepBefore == 2)
                ++slides;
        }
        if (phase == 0)
        {
            EXPECT_EQ(slides, 0);
            EXPECT_EQ(slidingTicks, 0) << "straight on to the waiting step";
            // In phase 0 nothing moves the swords sideways.
            frame(100);
            for (int32_t i = 0; i < 8; ++i)
                if (GloamlordSword* sword = b.getSword(i))
                {
                    EXPECT_EQ(sword->getPosition().x, placed[size_t(i)]) << i;
                }
        }
        else
        {
            // Seven slides of 30 ticks, each chosen a tick after the last ended: the
            // seventh is the first to end past 200 ticks of sliding.
            EXPECT_EQ(slides, 7);
            EXPECT_EQ(slidingTicks, 7 * 31);
            EXPECT_EQ(b.attackFlag, 1);
            std::vector<float> xs;
            for (int32_t i = 0; i < 8; ++i)
                xs.push_back(b.getSword(i)->getPosition().x);
            ASSERT_TRUE(std::is_sorted(xs.begin(), xs.end()));
            int32_t wide = 0;
            for (size_t i = 1; i < xs.size(); ++i)
            {
                const float d = xs[i] - xs[i - 1];
                if (std::fabs(d - 6.0f) < 1e-3f)
                    ++wide;
                else
                    EXPECT_NEAR(d, 3.2f, 1e-3f) << i;
            }
            const bool gapAtAnEnd = std::fabs(xs.front() - (world->getLevelMarker(0).x + 0.8f)) < 1e-3f ||
                                    std::fabs(xs.back() - (world->getLevelMarker(0).x - 2.0f + 3.2f * 7.0f)) < 1e-3f;
            EXPECT_EQ(wide + (gapAtAnEnd ? 1 : 0), 1) << "the row keeps its one gap";
        }
        EXPECT_LE(framesUntil(1000, [&] { return b.getState() != GloamlordBig::kStateSwordRain; }), 1000);
        EXPECT_EQ(b.getState(), GloamlordBig::kStatePistolCarousel);
        EXPECT_EQ(world->countDungeonCollidablesOfType(GloamlordSword::kEntityType), 0);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, TheCarouselDropsAPistolAPassThenFiresThrowsAndDismissesThemByPhase)
{
    for (const int32_t phase : {0, 1})
    {
        SCOPED_TRACE(phase);
        m_boss = nullptr;
        endSounds();
        GloamlordBig& b = boss();
        frame();
        b.phase = phase;
        b.setState(GloamlordBig::kStatePistolCarousel, true);
        const float m1x = world->getLevelMarker(1).x;
        ASSERT_LE(framesUntil(400, [&] { return b.step == 3; }), 400);
        std::vector<int32_t> passes;
        int32_t passTicks = 0;
        int32_t drops = 0;
        while (b.step == 3 && passTicks < 1000)
        {
            const int32_t counterBefore = b.counter;
            const float xBefore = b.getPosition().x;
            const bool had = b.getPistol(counterBefore) != nullptr;
            frame();
            ++passTicks;
            if (!had && b.getPistol(counterBefore))
            {
                // Dropped on the first tick of the pass that finds the boss right of marker 1.
                ++drops;
                EXPECT_GT(b.getPosition().x, m1x);
                if (passTicks > 1)
                {
                    EXPECT_LE(xBefore, m1x);
                }
            }
            if (b.step != 3 || b.counter != counterBefore)
            {
                passes.push_back(passTicks);
                passTicks = 0;
            }
        }
        EXPECT_EQ(passes, (std::vector<int32_t>{48, 36, 24, 12}));
        EXPECT_EQ(drops, 4);
        std::array<GloamlordPistol*, 4> pistols{};
        for (int32_t i = 0; i < 4; ++i)
        {
            pistols[size_t(i)] = b.getPistol(i);
            ASSERT_NE(pistols[size_t(i)], nullptr) << i;
            EXPECT_EQ(pistols[size_t(i)]->index, i);
        }
        std::array<int32_t, 4> thrownAt{-1, -1, -1, -1};
        std::array<int32_t, 4> dismissedAt{-1, -1, -1, -1};
        std::array<float, 4> frozenAngle{};
        std::vector<int32_t> cycleEnds;
        int32_t firingTicks = 0;
        while (b.step == 4 && firingTicks < 2000)
        {
            const int32_t cycle = b.counter;
            frame();
            ++firingTicks;
            if (b.counter != cycle)
                cycleEnds.push_back(firingTicks);
            for (size_t i = 0; i < 4; ++i)
            {
                GloamlordPistol* p = pistols[i];
                if (!p || !world->isObjectAlive(p))
                    continue;
                if (thrownAt[i] < 0 && p->getState() == GloamlordPistol::kStateThrown)
                    thrownAt[i] = b.counter;
                if (dismissedAt[i] < 0 && p->isDismissed())
                {
                    dismissedAt[i] = b.counter;
                    // Forgotten at once, and turned by the boss no more.
                    EXPECT_EQ(b.pistols[i], nullptr);
                    frozenAngle[i] = p->spinAngle;
                }
                else if (dismissedAt[i] >= 0 && p->getState() == GloamlordPistol::kStateThrown)
                {
                    EXPECT_EQ(p->spinAngle, frozenAngle[i]) << i;
                }
            }
        }
        for (size_t i = 1; i < cycleEnds.size(); ++i)
            EXPECT_EQ(cycleEnds[i] - cycleEnds[i - 1], 60) << i;
        if (phase == 0)
        {
            EXPECT_EQ(cycleEnds.size(), 8u);
            EXPECT_EQ(thrownAt, (std::array<int32_t, 4>{-1, -1, -1, -1}));
            EXPECT_EQ(dismissedAt, (std::array<int32_t, 4>{8, 8, 8, 8}));
        }
        else
        {
            EXPECT_EQ(cycleEnds.size(), 10u);
            EXPECT_EQ(thrownAt, (std::array<int32_t, 4>{5, 6, 7, 8}));
            EXPECT_EQ(dismissedAt, (std::array<int32_t, 4>{7, 8, 9, 10}));
        }
        frame();
        EXPECT_EQ(b.getState(), GloamlordBig::kStatePillarPhase);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(b.pistols[size_t(i)], nullptr);
        frame(21);
        EXPECT_EQ(world->countDungeonCollidablesOfType(GloamlordPistol::kEntityType), 0)
            << "no pistol outlives the carousel";
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, PillarPhasesAlternateTheirLayoutsTriggerFivePuppetsAndEndAfter1001TicksAndTheCollapse)
{
    GloamlordBig& b = boss();
    frame();
    // Heights of the three columns from left to right: 16, 10, 6 first, then 16, 6, 10;
    // the top sways by its y amount from its phase's start (270: down, 90: up).
    struct Layout
    {
        float heights[3];
        float sways[3];
        float firstPuppetFacing;
    };
    const Layout layouts[] = {{{16.0f, 10.0f, 6.0f}, {-2.0f, 1.5f, -1.5f}, -1.0f},
                              {{16.0f, 6.0f, 10.0f}, {2.0f, 1.5f, -1.5f}, 1.0f},
                              {{16.0f, 10.0f, 6.0f}, {-2.0f, 1.5f, -1.5f}, -1.0f}};
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.heights[1]);
        b.setState(GloamlordBig::kStatePillarPhase, true);
        ASSERT_LE(framesUntil(200, [&] { return b.step == 1; }), 200);
        for (int32_t i = 0; i < 3; ++i)
        {
            GloamlordPillar* pillar = b.getPillar(i);
            ASSERT_NE(pillar, nullptr);
            EXPECT_EQ(pillar->getState(), GloamlordPillar::kStateRise) << i;
            EXPECT_NEAR(pillar->getTop().y - pillar->getBase().y, layout.heights[i] + layout.sways[i], 0.01f) << i;
            ASSERT_NE(pillar->getPuppet(), nullptr) << "each column carries a puppet";
        }
        EXPECT_EQ(b.getPillar(0)->getPuppet()->getFacing(), layout.firstPuppetFacing);
        EXPECT_EQ(b.getPillar(1)->getPuppet()->getFacing(), 1.0f);
        EXPECT_EQ(b.getPillar(2)->getPuppet()->getFacing(), -1.0f);
        EXPECT_NEAR(b.getPosition().y, world->getLevelMarker(1).y + 10.0f, 1e-3f);
        ASSERT_LE(framesUntil(200, [&] { return b.step == 2; }), 200);
        EXPECT_NEAR(b.getPosition().y, world->getLevelMarker(1).y + 18.0f, 0.05f) << "risen 8 more";

        // Which column is told to shoot, and when.
        std::vector<std::pair<int32_t, int32_t>> triggers;
        int32_t ticks = 0;
        while (b.step == 2 && ticks < 2000)
        {
            const int32_t column = b.counter;
            frame();
            ++ticks;
            if (b.counter != column && b.step == 2)
                triggers.push_back({b.timer, column});
        }
        EXPECT_EQ(ticks, 1001);
        EXPECT_EQ(triggers,
                  (std::vector<std::pair<int32_t, int32_t>>{{150, 1}, {300, 2}, {450, 0}, {600, 1}, {750, 2}}));
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(b.getPillar(i)->getState(), GloamlordPillar::kStateCollapse) << i;
        // It waits for the columns to leave their standing state, then the cycle starts again.
        const int wait = framesUntil(600, [&] { return b.getState() != GloamlordBig::kStatePillarPhase; });
        EXPECT_LT(wait, 600);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NE(b.getPillar(i)->getState(), GloamlordPillar::kStateStand) << i;
        EXPECT_TRUE(b.getState() == GloamlordBig::kStateResume || b.getState() == GloamlordBig::kStateCannonVolley);
        EXPECT_EQ(b.phase, 0) << "a pillar phase that ends by its time leaves the phase as it was";
    }
}

TEST_F(GloamlordBigTest, InThePillarPhaseAHurtFlinchesItUntilTheFlinchEndsAndOnlyAnEmptyingHitDefeatsIt)
{
    GloamlordBig& b = boss();
    frame();
    b.setState(GloamlordBig::kStatePillarPhase, true);
    frame();
    EXPECT_TRUE(b.isInHitList()) << "it can be struck while its pillars stand";
    HitInfo small = hit(10);
    b.receiveHit(small);
    EXPECT_EQ(b.getHitFlag, 1);
    EXPECT_EQ(b.hp, GloamlordBig::kHitPoints - 10);
    frame();
    EXPECT_EQ(b.getHitFlag, 1);
    EXPECT_EQ(b.getIdleHead().getAlpha(), 0.0f) << "its own head shows while it flinches";
    const int back = framesUntil(300, [&] { return b.getHitFlag == 0; });
    EXPECT_LT(back, 300) << "the flinch ends and the head returns";
    frame();
    EXPECT_EQ(b.getIdleHead().getAlpha(), 1.0f);
    EXPECT_EQ(b.getState(), GloamlordBig::kStatePillarPhase);
    // The scene after the first defeat keeps it out of the hit list.
    b.hp = 5;
    HitInfo last = hit(5);
    b.takeDamage(last);
    EXPECT_EQ(b.getState(), GloamlordBig::kStateDarkMagicScene);
    frame();
    EXPECT_FALSE(b.isInHitList());
    EXPECT_EQ(b.dizzy, 1);
}

TEST_F(GloamlordBigTest, TheChainsSnapIntoAWalkingNpc501WhereTheHeldNpcStoodOrBesideMarker2WithoutIt)
{
    struct Case
    {
        const char* what;
        bool npcGone;
        float expectedX;
    };
    const float m2x = world->levelMarkers[2].x;
    for (const Case& c : {Case{"the held NPC moved to 22", false, 22.0f}, Case{"the held NPC gone", true, m2x + 2.0f}})
    {
        SCOPED_TRACE(c.what);
        m_boss = nullptr;
        endSounds();
        AutoStart& record = AutoStart::create(*world, kEntityType_GloamlordBig, 15.0f, kBigFloor + 4.0f,
                                              World::kMainPlane, false);
        GloamlordBig& b = boss(&record);
        GenericNpc* held = b.getScriptNpc();
        ASSERT_NE(held, nullptr);
        held->setPosition({22.0f, kBigFloor});
        if (c.npcGone)
            held->remove();
        frame();
        b.setState(GloamlordBig::kStateDarkMagicScene, true);
        frame();
        b.step = 4;
        const size_t snaps = voicesOf("chain_snap").size();
        frame();
        EXPECT_EQ(voicesOf("chain_snap").size(), snaps + 1);
        EXPECT_EQ(b.getScriptNpc(), nullptr) << "the boss forgets it";
        GenericNpc* freed = nullptr;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* n = dynamic_cast<GenericNpc*>(d); n && world->isObjectAlive(n) && n->getNpcId() == 501)
                freed = n;
        ASSERT_NE(freed, nullptr);
        EXPECT_FALSE(world->isObjectAlive(held)) << "the held NPC is removed";
        EXPECT_NEAR(freed->getPosition().x, c.expectedX, 0.3f);
        EXPECT_EQ(freed->getFacing(), -1.0f);
        EXPECT_TRUE(freed->running137);
        EXPECT_TRUE(freed->customUpdateEnabled);
        EXPECT_EQ(freed->workValue, 100.0f);
        EXPECT_EQ(freed->getDepth(), 6000.0f);
        EXPECT_EQ(b.step, 5);
        // It walks off to the left at its own height and is gone past marker 0.
        const float y = freed->getPosition().y;
        frame(10);
        ASSERT_TRUE(world->isObjectAlive(freed));
        EXPECT_LT(freed->getPosition().x, c.expectedX - 1.0f);
        EXPECT_EQ(freed->getPosition().y, y);
        EXPECT_LT(framesUntil(200, [&] { return !world->isObjectAlive(freed); }), 200);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, SparklesAreAttachedOnceWithTheirSettingsAndForgottenWhenTheyEnd)
{
    GloamlordBig& b = boss();
    frame();
    b.attachHeroineSparkles();
    MagicEmitter* sparkles = b.getSparkles();
    ASSERT_NE(sparkles, nullptr);
    b.attachHeroineSparkles();
    EXPECT_EQ(b.getSparkles(), sparkles) << "only one set while it lasts";
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_HealingMagicEmitter), 1);
    EXPECT_EQ(sparkles->getPosition().x, heroine->getPosition().x);
    EXPECT_EQ(sparkles->interval, 2);
    EXPECT_EQ(sparkles->baseLife, 512);
    EXPECT_EQ(sparkles->randomLife, 0);
    EXPECT_EQ(sparkles->startAlpha, 120);
    EXPECT_EQ(sparkles->maxAlpha, 200);
    EXPECT_EQ(sparkles->pattern, MagicEmitter::kConverge);
    EXPECT_EQ(sparkles->spin, 0.0f);
    EXPECT_EQ(sparkles->duration, 150);
    EXPECT_EQ(sparkles->kind, 7);
    const int gone = framesUntil(2000, [&] { return !world->isObjectAlive(sparkles); });
    EXPECT_LT(gone, 2000) << "the emitter ends by itself";
    EXPECT_EQ(b.getSparkles(), nullptr);
    b.attachHeroineSparkles();
    EXPECT_NE(b.getSparkles(), nullptr) << "a new set once the old one has gone";
}
