// The final boss's second form in a room of its own with the sample arena's files and
// its seven markers: its damage rules by phase and state, the head piece it shows and
// the heads' frames, the placed and the transformed start, its two explosion runs, and
// the damaged files it refuses by name.
#include "game/app/Achievements.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPistol.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/bosses/GloamlordSword.h"
#include "game/effects/MagicEmitter.h"
#include "game/npc/GenericNpc.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "tests/game/app/PadPresses.h"
#include "game/player/Player.h"
#include "game/world/AutoStart.h"
#include "game/world/MultiAnim.h"
#include "game/world/TileCodes.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/game/frontend/FrontEndFixtures.h"
#include "tests/support/ObjectKey.h"
#include "tests/support/sample/BuiltSample.h"
#include "tests/support/sample/HudFiles.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/datakit/MultiAnimWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/InventoryText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>
#include <string>

namespace
{

// Top of the floor: rows 0 to 2 are solid, and the markers and the heroine's spot are set from
// this height.
constexpr float kBigFloor = 2.0f;

// Shared set-up: a recording achievement store, a full screen fade, both sample arena groups'
// files without textures and waves, seven floor markers, a heroine at x 4 kept out of the hit
// list, and the title card's text and fonts. The boss itself is only made by boss() or
// freshBossIn().
class GloamlordBigTest : public enemy_test::EnemyTest
{
protected:
    GloamlordBigTest()
    {
        // Achievements go to the recording store, so tests read what was granted from
        // achievements.unlocked.
        Achievements::setStore(&achievements);
        Transition::set(1.0f, 1.0f);
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        // Files of both groups, skipping any name that contains .texture or .wave.
        for (const auto& group : {sample_data::gloamArena(), sample_data::gloamBigArena()})
            for (const sample_data::SampleFile& file : group.files)
                if (file.name.find(".texture") == std::string::npos && file.name.find(".wave") == std::string::npos)
                    write(file.name, sample_test::bytesOf(sample_test::kGlobalVolume, file));
        write("ControllerButtons.anim", entity_test::anim(2, {{"up", 0, 1}, {"down", 1, 2}}));
        writeAnim("bossExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("RunPuff.anim", {{"Idle", 4}}, {});
        writeAnim("Smoke.anim", {{"Idle", 4}}, {});
        // Marker x by index: 0 at 5, 1 at 15, 2 at 25, 3 at 10, 4 at 20, 5 at 3, 6 at 27, all at
        // floor height 2.
        const float xs[7] = {5.0f, 15.0f, 25.0f, 10.0f, 20.0f, 3.0f, 27.0f};
        for (size_t i = 0; i < 7; ++i)
            world->levelMarkers[i] = {xs[i], kBigFloor};
        placeHeroine(4.0f, kBigFloor + 1.0f);
        // She stays out of the hit list for the whole test unless a test puts her back.
        heroine->removeFromHitList();
        writeTitleCard();
    }
    // The store and the arming are global, so both are cleared before the next test.
    ~GloamlordBigTest() override
    {
        Achievements::disarm();
        Achievements::setStore(nullptr);
    }

    // Builds the boss on first use at (15, 6), four tiles above the floor, with the given record;
    // later calls return that one until m_boss is cleared, and the next call then builds another.
    // The one before is not removed here.
    GloamlordBig& boss(AutoStart* record = nullptr)
    {
        if (!m_boss)
            m_boss = new GloamlordBig(main, 15.0f, kBigFloor + 4.0f, record, nullptr);
        return *m_boss;
    }

    // A new boss (the one before forgotten, its sounds ended) put in the phase and the state
    // after its first frame.
    GloamlordBig& freshBossIn(int32_t phase, int32_t state)
    {
        m_boss = nullptr;
        // Voices are ended first so voice counts start from the new boss.
        endSounds();
        GloamlordBig& b = boss();
        // The first frame runs before phase and state are set, so whatever the boss does on its
        // first frame is over before the test's values go in.
        frame();
        b.phase = phase;
        b.setState(state, true);
        return b;
    }

    static HitInfo hit(int32_t damage, int32_t attackerType = 0, int32_t kind = 0)
    {
        // Damage is the second field, the attack kind the third, the attacker type the sixth; each
        // call takes a new id from Collidable::nextAttackId.
        HitInfo h{60, damage, kind, 0x2, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                  Collidable::nextAttackId()};
        return h;
    }

    bool unlocked(const char* id) const
    {
        // Whether the recording store received this id at least once.
        return std::find(achievements.unlocked.begin(), achievements.unlocked.end(), id) !=
               achievements.unlocked.end();
    }

    // One frame with the screen fade and the sound slots stepped as the application does.
    void appFrame()
    {
        // World first, then the fade, then the sound slots, in that order each time.
        frame();
        Transition::step(1.0f / 60.0f);
        Snd::update();
    }

    // The card rows of the second form and the card's fonts.
    void writeTitleCard()
    {
        datakit::TextSheetSource sheet;
        sheet.columns = {"English", "red", "green", "blue"};
        // Two rows for the card, name and description, each with its three colour columns.
        sheet.rows = {{"GloamlordBig_Name", {"Gloamlord", "1", "2", "3"}},
                      {"GloamlordBig_Desc", {"Unbound", "1", "2", "3"}}};
        // Written through the front end's resource helper into the test directory, where the
        // card's loader reads them.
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
    // The boss starts at 1000 points, so 10 damage leaves 990. Outside the pillar phase any blow
    // leaves at least 1; in the pillar phase an emptying blow moves on a phase with the points
    // back at 1000; in phase 2 no points are lost and only the shake is set; the ring burst
    // ignores the hit and plays no hurt voice.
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
        // Each case gets its own boss; the one before was removed at the end of the last round.
        m_boss = nullptr;
        endSounds();
        GloamlordBig& b = boss();
        b.phase = c.phase;
        b.setState(c.state, true);
        // Hurt voices are counted before the hit, so only this hit's voice is measured.
        const size_t before = voicesOf("enemy_vo_med_hurt_2").size();
        HitInfo h = hit(c.damage, c.attacker);
        b.takeDamage(h);
        EXPECT_EQ(b.hp, c.hpAfter);
        EXPECT_EQ(b.getState(), c.stateAfter);
        EXPECT_EQ(b.phase, c.phaseAfter);
        EXPECT_EQ(b.shakeTimer, c.shakeAfter);
        EXPECT_EQ(voicesOf("enemy_vo_med_hurt_2").size() - before, c.hurtSounds);
        // Removed and given a frame, so it is gone before the next case makes another.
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
    // Raises pillar 0 only; 200 frames take it out of the hidden state while pillar 1 stays
    // hidden.
    standing->rise(false, false);
    frame(200);
    ASSERT_NE(standing->getState(), GloamlordPillar::kStateHidden);
    ASSERT_EQ(b.getPillar(1)->getState(), GloamlordPillar::kStateHidden);
    b.setState(GloamlordBig::kStatePillarPhase, true);
    // 5000 empties the points in the pillar phase, so the phase changes and the standing pillar
    // collapses.
    HitInfo h = hit(5000);
    b.takeDamage(h);
    EXPECT_EQ(standing->getState(), GloamlordPillar::kStateCollapse);
    EXPECT_EQ(b.getPillar(1)->getState(), GloamlordPillar::kStateHidden) << "a hidden pillar is left alone";
    // The first phase change plays no confused voice; the second, from phase 1, plays exactly one.
    EXPECT_TRUE(voicesOf("gesture_confused").empty());
    b.setState(GloamlordBig::kStatePillarPhase, true);
    HitInfo again = hit(5000);
    b.takeDamage(again);
    EXPECT_EQ(voicesOf("gesture_confused").size(), 1u);
    // A shake in phase 2 lasts: a later brief one never shortens it.
    HitInfo full = hit(10);
    // Now in phase 2, so even a hit of 10 sets the shake to 100.
    b.takeDamage(full);
    ASSERT_EQ(b.shakeTimer, 100);
    HitInfo brief = hit(10, GloamlordBig::kBriefShakeAttacker);
    b.takeDamage(brief);
    EXPECT_EQ(b.shakeTimer, 100);
}

TEST_F(GloamlordBigTest, HerPlainHitsShowMinus999OnlyInPhaseOne)
{
    // For each phase a new boss takes three hits of 10: her plain one (attacker 0, kind 0), one of
    // kind 3, and one from attacker 40.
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
        // The walk starts at kNoFloatingNumber; nextFloatingNumber moves the cursor on and returns
        // false after the last number.
        int32_t cursor = World::kNoFloatingNumber;
        Zentrel::Render::Vec2 at;
        int32_t value = 0;
        uint32_t colour = 0;
        int32_t minus999 = 0;
        while (world->nextFloatingNumber(cursor, at, value, colour))
            minus999 += value == -999 ? 1 : 0;
        // Only the plain hit in phase 1 shows -999; in phase 0 none of the three does.
        EXPECT_EQ(minus999, phase == 1 ? 1 : 0) << "phase " << phase;
        EXPECT_GE(world->getFloatingNumberCount(), before);
        b.remove();
        frame();
    }
}

TEST_F(GloamlordBigTest, TheHeadPieceFollowsTheStateAndItsFlags)
{
    // Which head piece shows: one of the three separate heads, or Own, the body's own head nodes 1
    // and 2.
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
    // Read by rows: the idle head unless a step or the attack flag calls for the attack head
    // (cannon volley step 1, carousel step 1, the ring burst). The pillar phase shows the body's
    // own head only while getHitFlag is set; the dizzy head comes with the dizzy flag in the
    // Finishball phase and always in the Finishball hit. The scene, the kill and the waiting and
    // battle-start stages show the body's own head.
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
        // updateHeads is called directly without a frame, so only the fields set above decide what
        // shows.
        b.updateHeads();
        EXPECT_EQ(b.getIdleHead().getAlpha(), c.shown == Idle ? 1.0f : 0.0f);
        EXPECT_EQ(b.getAttackHead().getAlpha(), c.shown == Attack ? 1.0f : 0.0f);
        EXPECT_EQ(b.getDizzyHead().getAlpha(), c.shown == Dizzy ? 1.0f : 0.0f);
        EXPECT_EQ(body.getNode(1).sprite.getAlpha(), c.shown == Own ? 1.0f : 0.0f);
        EXPECT_EQ(body.getNode(2).sprite.getAlpha(), c.shown == Own ? 1.0f : 0.0f);
    }
    // Once defeated, the resume state shows neither a separate head nor the body's own.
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
    // Each head moves one frame every 5 calls. The dizzy head wraps after 8 frames (0 again at 40
    // calls), the idle head after 16 (0 at 80), the attack head after 4 (0 at 20; 35 calls give 7
    // steps, and 7 mod 4 is 3).
    const Seen seen[] = {{4, 0, 0, 0}, {5, 1, 1, 1}, {19, 3, 3, 3}, {20, 4, 4, 0}, {35, 7, 7, 3},
                         {40, 0, 8, 0}, {75, 7, 15, 3}, {80, 0, 0, 0}};
    int calls = 0;
    for (const Seen& s : seen)
    {
        // calls carries over between rows, so each row adds only the calls up to its own count.
        for (; calls < s.calls; ++calls)
            b.updateHeads();
        EXPECT_EQ(b.getDizzyFrame(), s.dizzy) << s.calls;
        EXPECT_EQ(b.getIdleFrame(), s.idle) << s.calls;
        EXPECT_EQ(b.getAttackFrame(), s.attack) << s.calls;
    }
}

TEST_F(GloamlordBigTest, APlacedBossBringsItsNpcAndStartsAtOnceAtFullSize)
{
    // A record for the second form at the boss's own spot makes it a placed boss.
    AutoStart& record = AutoStart::create(*world, kEntityType_GloamlordBig, 15.0f, kBigFloor + 4.0f,
                                          World::kMainPlane, false);
    GloamlordBig& b = boss(&record);
    EXPECT_TRUE(b.isPlaced());
    GenericNpc* npc = b.getScriptNpc();
    ASSERT_NE(npc, nullptr);
    // The held NPC stands 2 right of marker 2, at x 27, facing left.
    EXPECT_EQ(npc->getPosition().x, world->levelMarkers[2].x + 2.0f);
    EXPECT_EQ(npc->getFacing(), -1.0f);
    // Built at kStartScale, it is full size after its first frame and goes straight to the title
    // card.
    EXPECT_EQ(b.getMultiAnim()->getScale(), GloamlordBig::kStartScale);
    frame();
    EXPECT_EQ(b.getMultiAnim()->getScale(), 1.0f);
    EXPECT_EQ(b.getState(), GloamlordBig::kStageTitle) << "no growth: the title card at once";
    // Its script may take the NPC away: it is forgotten then.
    npc->remove();
    // One frame after the NPC is removed the boss has dropped its pointer.
    frame();
    EXPECT_EQ(b.getScriptNpc(), nullptr);
}

TEST_F(GloamlordBigTest, TheTransformedBossGrowsForAbout250TicksThenTints101BeforeItsTitle)
{
    // A held flash and the world's lightning are both let go: the flash by the end of the growth,
    // the lightning by the title card.
    Global::setFlashHeld(1);
    world->lightning = 1;
    GloamlordBig& b = boss();
    EXPECT_FALSE(b.isPlaced());
    EXPECT_EQ(b.getScriptNpc(), nullptr);
    int grown = 0;
    // Counts frames until introStep reaches 2; the tint stays black all the while.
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
    // 102 frames: 101 of tint and the one that enters the title card.
    const int tinted = framesUntil(200, [&] { return b.getState() == GloamlordBig::kStageTitle; });
    EXPECT_EQ(tinted, 102) << "101 ticks of tint, then the title card";
    EXPECT_EQ(world->lightning, 0);
    // The title card, then state 0, then the cannon volley, all within 2000 frames.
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
    // Three runs: armed, disarmed before the defeat, and with every voice refused so the
    // screen-clear sound never plays.
    for (const Case& c : {Case{"armed", false, true}, Case{"disarmed by a hit", true, true},
                          Case{"armed, no voice for the sound", false, false}})
    {
        SCOPED_TRACE(c.what);
        achievements.unlocked.clear();
        Transition::set(1.0f, 1.0f);
        // refuse makes the fake audio give out no voice.
        audio.refuse = !c.soundPlays;
        m_boss = nullptr;
        GloamlordBig& b = boss();
        frame();
        if (c.disarmed)
            Achievements::disarm();
        // Left at 1 health so the heal at the defeat is visible.
        heroine->setHealth(1);
        b.phase = 2;
        // Phase 2 and killed: the final defeat, not the mid-fight explosions.
        b.setState(Collidable::kStateKilled, true);
        int flash = 0;
        // Stops at the held white screen, or at the exit stage when there is no sound to wait for.
        while (++flash < 2000 && b.deathStep != BossDeathSequence::kStepWhiteHeld &&
               b.getState() != GloamlordBig::kStageExit)
            appFrame();
        ASSERT_LT(flash, 2000);
        EXPECT_GT(flash, 400) << "400 ticks of explosions before the screen whitens";
        EXPECT_EQ(heroine->hp, Player::getMaxHealth());
        EXPECT_TRUE(b.defeated);
        EXPECT_TRUE(unlocked("GuardianGenie")) << "granted at the flash";
        // The second achievement depends on the arming; the first is granted either way.
        EXPECT_EQ(unlocked("DuskbornChampion"), !c.disarmed);
        EXPECT_LT(Transition::getLevel(), 0.1f) << "the screen stays white";
        if (c.soundPlays)
        {
            // While the sound plays the boss stays in the defeated stage; ending the sounds lets
            // it move on.
            for (int i = 0; i < 10; ++i)
                appFrame();
            EXPECT_EQ(b.getState(), GloamlordBig::kStageDefeated) << "it waits for the screen-clear sound";
            endSounds();
        }
        const int exit = framesUntil(100, [&] { return b.getState() == GloamlordBig::kStageExit; });
        EXPECT_LT(exit, 100);
        // The flash grants GuardianGenie once, however many frames follow.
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
    // runDefeatSequence(false) is called directly: the fade never moves and the boss is not
    // defeated. It returns false 603 times, 1 + 401 + 201, before the call that returns true.
    while (!b.runDefeatSequence(false) && calls < 2000)
    {
        ++calls;
        // Sound slots are freed each call so the pops keep getting voices.
        Snd::update();
        EXPECT_EQ(Transition::getLevel(), 1.0f);
        EXPECT_FALSE(Transition::isFading());
    }
    EXPECT_EQ(calls, 1 + 401 + 201);
    EXPECT_FALSE(b.defeated);
    const std::vector<sound_test::FakeAudio::Voice> pops = voicesOf("explode_brief");
    ASSERT_GT(pops.size(), before + 40);
    // Its pops stay within half a step above 0.75.
    for (size_t i = before; i < pops.size(); ++i)
    {
        EXPECT_GE(pops[i].params.pitch, 0.75f) << i;
        EXPECT_LT(pops[i].params.pitch, 1.25f) << i;
    }
}

TEST_F(GloamlordBigTest, DamagedFilesAreRefusedByName)
{
    // Builds a boss from the files as they are and expects an exception whose text names the given
    // file.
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
    // A puppet file with the given number of nodes, one empty pose, and each name in kSequences as
    // a one-key loop, leaving out big_hit when asked.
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
    // With only slot 0 set, the box table is refused by its .kxab name.
    throwsNaming("GloamlordBig.kxab");
    // The first puppet has 21 nodes and every sequence, the second 22 nodes but no big_hit; both
    // are refused by the .bmanm name.
    write("GloamlordBig.bmanm", puppet(21, true));
    throwsNaming("GloamlordBig.bmanm");
    write("GloamlordBig.bmanm", puppet(22, false));
    throwsNaming("GloamlordBig.bmanm");
}

TEST_F(GloamlordBigTest, AFinishballWithoutItsStrikeBoxIsRefusedByNameBeforeAnythingIsMade)
{
    // The Finishball's box table with slot 0 only and nothing in slot 1.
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
    // After the failed build and one frame, no pillar is left in the world.
    frame();
    EXPECT_TRUE(objectsOf<GloamlordPillar>().empty());
}

TEST_F(GloamlordBigTest, ADamagedScriptOfThePlacedBossTakesAwayThePillarsMadeBeforeIt)
{
    // Three bytes, not a readable script file.
    write("500.kxnb", datakit::Bytes{1, 2, 3});
    AutoStart& record =
        AutoStart::create(*world, GloamlordBig::kEntityType, 15.0f, kBigFloor + 4.0f, World::kMainPlane, false);
    try
    {
        new GloamlordBig(main, 15.0f, kBigFloor + 4.0f, &record, nullptr);
        ADD_FAILURE() << "built with a damaged script";
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("500.kxnb"), std::string::npos) << e.what();
    }
    // The pillars made before the script was read, and its NPC, are gone after one frame.
    frame();
    EXPECT_TRUE(objectsOf<GloamlordPillar>().empty());
    EXPECT_TRUE(objectsOf<GenericNpc>().empty());
}

TEST_F(GloamlordBigTest, TheCannonVolleyFiresAndSendsThreeBallsASideInPhaseZeroAndFourInPhaseOne)
{
    for (const int32_t phase : {0, 1})
    {
        SCOPED_TRACE(phase);
        GloamlordBig& b = freshBossIn(phase, GloamlordBig::kStateCannonVolley);
        // Three cannon shots in phase 0, four in phase 1.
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
            // Balls are counted around each frame, and the boss's step before the frame says who
            // fired them.
            const int32_t before = world->countDungeonCollidablesOfType(GloamlordBall::kEntityType);
            frame();
            ++tick;
            const int32_t added = world->countDungeonCollidablesOfType(GloamlordBall::kEntityType) - before;
            if (added <= 0)
                continue;
            balls += added;
            // Step 4 sends balls from the left, step 6 from the right; any other step is the
            // cannon's.
            if (stepBefore == 4)
                fromLeft.push_back(tick);
            else if (stepBefore == 6)
                fromRight.push_back(tick);
            else
                cannonBalls += added;
        }
        EXPECT_EQ(b.getState(), GloamlordBig::kStateSwordRain);
        EXPECT_EQ(size_t(cannonBalls), shots);
        // One cannon sound per shot.
        EXPECT_EQ(voicesOf("explode_brief").size() - shotSounds, shots);
        ASSERT_EQ(fromLeft.size(), shots);
        ASSERT_EQ(fromRight.size(), shots);
        // Each side sends as many balls as the cannon fired: 9 in all in phase 0, 12 in phase 1.
        EXPECT_EQ(size_t(balls), 3 * shots);
        for (size_t i = 1; i < shots; ++i)
        {
            // Side balls come 30 ticks apart.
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
        // gapIndex is set directly before placeSwordRow, so the row's gap is known.
        b.gapIndex = gap;
        b.placeSwordRow();
        std::vector<int32_t> delays;
        for (int32_t i = 0; i < 8; ++i)
        {
            GloamlordSword* sword = b.getSword(i);
            ASSERT_NE(sword, nullptr);
            // Swords stand 3.2 apart from marker 0's x minus 2, those from the gap on pushed 2.8
            // further: with marker 0 at 5 and gap 3, sword 2 is at 9.4 and sword 3 at 15.4, a step
            // of 6.0.
            const float expected = m0.x - 2.0f + 3.2f * float(i) + (i >= gap ? 2.8f : 0.0f);
            EXPECT_NEAR(sword->getPosition().x, expected, 1e-4f) << i;
            // 12 above marker 0, at y 14.
            EXPECT_NEAR(sword->getPosition().y, m0.y + 12.0f, 1e-4f);
            delays.push_back(sword->timer);
        }
        // Gap 0 pushes the whole row, so sword 0 is at 5 - 2 + 2.8 = 5.8, marker 0 plus 0.8; gap 8
        // pushes none.
        if (gap == 0)
        {
            EXPECT_NEAR(b.getSword(0)->getPosition().x, m0.x + 0.8f, 1e-4f);
        }
        std::sort(delays.begin(), delays.end());
        // Fall delays 0 to 35 by 5, one each, in whatever order the row gives them.
        EXPECT_EQ(delays, (std::vector<int32_t>{0, 5, 10, 15, 20, 25, 30, 35}));
    }
}

TEST_F(GloamlordBigTest, SwordsSlideOnlyInPhaseOneUntilASlideEndsPast200Ticks)
{
    for (const int32_t phase : {0, 1})
    {
        SCOPED_TRACE(phase);
        GloamlordBig& b = freshBossIn(phase, GloamlordBig::kStateSwordRain);
        // Waits for the row to be placed, step 2.
        ASSERT_LE(framesUntil(200, [&] { return b.step >= 2; }), 200);
        std::vector<float> placed;
        for (int32_t i = 0; i < 8; ++i)
            placed.push_back(b.getSword(i)->getPosition().x);
        int32_t slides = 0;
        int32_t slidingTicks = 0;
        // Counts the ticks until step 4 and how many of them began in step 2.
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
            // Seven slides of 31 ticks: six end at 186, inside 200; the seventh ends at 217.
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
                // 6.0 is the normal 3.2 plus the gap's 2.8.
                if (std::fabs(d - 6.0f) < 1e-3f)
                    ++wide;
                else
                    EXPECT_NEAR(d, 3.2f, 1e-3f) << i;
            }
            // A gap at index 0 or 8 shows no wide step but moves an end sword: the first to marker
            // 0 plus 0.8, or leaves the last at marker 0 minus 2 plus 22.4.
            const bool gapAtAnEnd = std::fabs(xs.front() - (world->getLevelMarker(0).x + 0.8f)) < 1e-3f ||
                                    std::fabs(xs.back() - (world->getLevelMarker(0).x - 2.0f + 3.2f * 7.0f)) < 1e-3f;
            EXPECT_EQ(wide + (gapAtAnEnd ? 1 : 0), 1) << "the row keeps its one gap";
        }
        // The rain ends in the carousel and leaves no sword behind.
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
        GloamlordBig& b = freshBossIn(phase, GloamlordBig::kStatePistolCarousel);
        const float m1x = world->getLevelMarker(1).x;
        // The passes run in step 3.
        ASSERT_LE(framesUntil(400, [&] { return b.step == 3; }), 400);
        std::vector<int32_t> passes;
        int32_t passTicks = 0;
        int32_t drops = 0;
        while (b.step == 3 && passTicks < 1000)
        {
            // counter counts the pistols dropped so far; a pistol appearing in its slot during the
            // frame is a drop.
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
            // A pass ends when the counter moves on or the step leaves 3.
            if (b.step != 3 || b.counter != counterBefore)
            {
                passes.push_back(passTicks);
                passTicks = 0;
            }
        }
        // Each pass is 12 ticks shorter than the last: 48, 36, 24, 12.
        EXPECT_EQ(passes, (std::vector<int32_t>{48, 36, 24, 12}));
        EXPECT_EQ(drops, 4);
        std::array<zentrel_test::ObjectKey, 4> pistols{};
        for (int32_t i = 0; i < 4; ++i)
        {
            const GloamlordPistol* pistol = b.getPistol(i);
            ASSERT_NE(pistol, nullptr) << i;
            EXPECT_EQ(pistol->index, i);
            // Keys rather than pointers, so a pistol that has gone comes back from aliveIn as
            // null.
            pistols[size_t(i)] = zentrel_test::ObjectKey(*pistol);
        }
        std::array<int32_t, 4> thrownAt{-1, -1, -1, -1};
        std::array<int32_t, 4> dismissedAt{-1, -1, -1, -1};
        std::array<float, 4> frozenAngle{};
        std::vector<int32_t> cycleEnds;
        // Shots a cycle, by their sound: the sound slots are given back before each
        // frame, as the application's sound update does (without it the eight slots
        // fill with the passes' sounds and no shot is heard).
        std::vector<size_t> shotSounds;
        size_t soundsThisCycle = 0;
        int32_t firingTicks = 0;
        while (b.step == 4 && firingTicks < 2000)
        {
            // In step 4 the counter counts firing cycles.
            const int32_t cycle = b.counter;
            endSounds();
            const size_t soundsBefore = voicesOf("explode_small_flange").size();
            frame();
            ++firingTicks;
            soundsThisCycle += voicesOf("explode_small_flange").size() - soundsBefore;
            if (b.counter != cycle)
            {
                cycleEnds.push_back(firingTicks);
                shotSounds.push_back(soundsThisCycle);
                soundsThisCycle = 0;
            }
            for (size_t i = 0; i < 4; ++i)
            {
                GloamlordPistol* p = pistols[i].aliveIn<GloamlordPistol>(*world);
                if (!p)
                    continue;
                // Records the cycle on which each pistol was first thrown and the one on which it
                // was dismissed.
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
        // Every cycle is 60 ticks long.
        for (size_t i = 1; i < cycleEnds.size(); ++i)
            EXPECT_EQ(cycleEnds[i] - cycleEnds[i - 1], 60) << i;
        // Each of the four pistols fires three shots a cycle while the pistols fire:
        // eight cycles in phase 0, the first five in phase 1.
        const std::vector<size_t> expectedShots =
            phase == 0 ? std::vector<size_t>(8, 12) : std::vector<size_t>{12, 12, 12, 12, 12, 0, 0, 0, 0, 0};
        EXPECT_EQ(shotSounds, expectedShots);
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
        // One more frame enters the pillar phase with every pistol slot cleared.
        frame();
        EXPECT_EQ(b.getState(), GloamlordBig::kStatePillarPhase);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(b.pistols[size_t(i)], nullptr);
        // 21 frames more and no pistol object is left in the world.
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
    // In the first layout column 0's top is 16 - 2 = 14 above its base and the middle column's 10
    // + 1.5 = 11.5.
    const Layout layouts[] = {{{16.0f, 10.0f, 6.0f}, {-2.0f, 1.5f, -1.5f}, -1.0f},
                              {{16.0f, 6.0f, 10.0f}, {2.0f, 1.5f, -1.5f}, 1.0f},
                              {{16.0f, 10.0f, 6.0f}, {-2.0f, 1.5f, -1.5f}, -1.0f}};
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.heights[1]);
        // Each round starts the phase again, and the layouts alternate from one round to the next.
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
        // At step 1 the boss is at marker 1's height plus 10, y 12; by step 2 it has risen to 20.
        EXPECT_NEAR(b.getPosition().y, world->getLevelMarker(1).y + 10.0f, 1e-3f);
        ASSERT_LE(framesUntil(200, [&] { return b.step == 2; }), 200);
        EXPECT_NEAR(b.getPosition().y, world->getLevelMarker(1).y + 18.0f, 0.05f) << "risen 8 more";

        // Which column is told to shoot, and when.
        std::vector<std::pair<int32_t, int32_t>> triggers;
        int32_t ticks = 0;
        // counter names the column to shoot next; a change records the timer and the column just
        // told.
        while (b.step == 2 && ticks < 2000)
        {
            const int32_t column = b.counter;
            frame();
            ++ticks;
            if (b.counter != column && b.step == 2)
                triggers.push_back({b.timer, column});
        }
        // Step 2 lasts 1001 ticks; a column is told every 150 ticks, columns 1, 2, 0 in turn, five
        // times in all.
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
    // receiveHit takes the 10 points and sets the flinch flag.
    b.receiveHit(small);
    EXPECT_EQ(b.getHitFlag, 1);
    EXPECT_EQ(b.hp, GloamlordBig::kHitPoints - 10);
    frame();
    EXPECT_EQ(b.getHitFlag, 1);
    EXPECT_EQ(b.getIdleHead().getAlpha(), 0.0f) << "its own head shows while it flinches";
    // The flag clears by itself within 300 frames; one frame later the idle head is back and the
    // state is unchanged.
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
    // The scene also sets the dizzy flag.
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
    // Marker 2 is at x 25, so without the held NPC the freed one stands at 27.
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
        const zentrel_test::ObjectKey heldKey(*held);
        // The held NPC is moved to 22 on the floor; in the second case it is then removed.
        held->setPosition({22.0f, kBigFloor});
        if (c.npcGone)
            held->remove();
        frame();
        b.setState(GloamlordBig::kStateDarkMagicScene, true);
        frame();
        // Step 4 is put directly; the next frame snaps the chains.
        b.step = 4;
        const size_t snaps = voicesOf("chain_snap").size();
        frame();
        EXPECT_EQ(voicesOf("chain_snap").size(), snaps + 1);
        EXPECT_EQ(b.getScriptNpc(), nullptr) << "the boss forgets it";
        GenericNpc* freed = nullptr;
        // Walks every drawable for a live GenericNpc with id 501.
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* n = dynamic_cast<GenericNpc*>(d); n && world->isObjectAlive(n) && n->getNpcId() == 501)
                freed = n;
        ASSERT_NE(freed, nullptr);
        EXPECT_FALSE(heldKey.aliveIn(*world)) << "the held NPC is removed";
        EXPECT_NEAR(freed->getPosition().x, c.expectedX, 0.3f);
        EXPECT_EQ(freed->getFacing(), -1.0f);
        EXPECT_TRUE(freed->running137);
        EXPECT_TRUE(freed->customUpdateEnabled);
        EXPECT_EQ(freed->workValue, 100.0f);
        EXPECT_EQ(freed->getDepth(), 6000.0f);
        EXPECT_EQ(b.step, 5);
        // It walks off to the left at its own height and is gone past marker 0.
        const float y = freed->getPosition().y;
        const zentrel_test::ObjectKey freedKey(*freed);
        frame(10);
        ASSERT_TRUE(freedKey.aliveIn(*world));
        EXPECT_LT(freed->getPosition().x, c.expectedX - 1.0f);
        EXPECT_EQ(freed->getPosition().y, y);
        // It leaves the world within 200 frames.
        EXPECT_LT(framesUntil(200, [&] { return !freedKey.aliveIn(*world); }), 200);
        b.remove();
        frame();
    }
}

// A cloud comes on a tick her lamp pose shows a frame of its loop past the fourth; the
// gap's 30 counts then run out twice a tick, 15 ticks apart.
TEST_F(GloamlordBigTest, CloudsComeFifteenTicksApartWhileHerLampPoseIsPastItsFourthFrame)
{
    struct Case
    {
        const char* what;
        int32_t frameInLoop;
        bool clouds;
    };
    // Frame index 4 in the loop is its fifth frame, past the fourth; index 3 is the fourth.
    for (const Case& c : {Case{"past its fourth frame", 4, true}, Case{"on its fourth frame", 3, false}})
    {
        SCOPED_TRACE(c.what);
        GloamlordBig& b = freshBossIn(0, GloamlordBig::kStateDarkMagicScene);
        frame();
        // Her pose held on one frame of the lamp pose's loop (its first part plays 16 ticks).
        AnimSequencer& pose = heroine->getAnimSequencer();
        heroine->danceWithoutLamp = 0;
        pose.setState(kTavessaAnim_LampSuck, 0);
        // 17 updates take the pose past its 16-tick first part and into the loop.
        for (int i = 0; i < 17; ++i)
            pose.update();
        // The frame is set, shown for one update, then paused so it stays for the whole loop
        // below.
        pose.setFrameInSegment(c.frameInLoop);
        pose.update();
        pose.setPaused(true);
        ASSERT_EQ(pose.getFrameInSegment(), c.frameInLoop);
        // Jumps straight to step 6 with the cloud counter and the state timer at 0.
        b.step = 6;
        b.counter = 0;
        b.stateTimer = 0;
        // The tick of each cloud made.
        std::vector<int> made;
        // A change of the counter during a frame is one cloud.
        for (int tick = 0; tick < 200 && b.step == 6; ++tick)
        {
            const int32_t before = b.counter;
            frame();
            if (b.counter != before)
                made.push_back(tick);
        }
        // Unpaused before the checks, so the next case starts with a moving pose.
        pose.setPaused(false);
        if (!c.clouds)
        {
            // On the fourth frame no cloud comes and step 6 waits out all 200 ticks.
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(b.step, 6);
            continue;
        }
        ASSERT_EQ(made.size(), size_t(GloamlordBig::kCloudCount));
        for (size_t i = 1; i < made.size(); ++i)
            EXPECT_EQ(made[i] - made[i - 1], 15) << "cloud " << i;
        EXPECT_EQ(b.step, 7) << "the floating talk follows the tenth";
        EXPECT_EQ(heroine->danceWithoutLamp, 1);
    }
}

TEST_F(GloamlordBigTest, SparklesAreAttachedOnceWithTheirSettingsAndForgottenWhenTheyEnd)
{
    GloamlordBig& b = boss();
    frame();
    b.attachHeroineSparkles();
    MagicEmitter* sparkles = b.getSparkles();
    ASSERT_NE(sparkles, nullptr);
    const zentrel_test::ObjectKey sparklesKey(*sparkles);
    // A second call while the first emitter lives changes nothing.
    b.attachHeroineSparkles();
    EXPECT_EQ(b.getSparkles(), sparkles) << "only one set while it lasts";
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_HealingMagicEmitter), 1);
    // Placed at her x, with these settings.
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
    // Once the emitter ends by itself the boss's pointer is cleared, and a new call makes another.
    const int gone = framesUntil(2000, [&] { return !sparklesKey.aliveIn(*world); });
    EXPECT_LT(gone, 2000) << "the emitter ends by itself";
    EXPECT_EQ(b.getSparkles(), nullptr);
    b.attachHeroineSparkles();
    EXPECT_NE(b.getSparkles(), nullptr) << "a new set once the old one has gone";
}

namespace
{

// The final phase: a HUD for the reticle, the shoot button the test presses, the figure
// at its full size and the phase entered as the second pillar defeat enters it.
class GloamlordFinaleTest : public GloamlordBigTest
{
protected:
    // Sheets, HUD files and game texts are written before Text::load; the player and HUD belong to
    // the fixture, and the pad becomes the controls' input source.
    GloamlordFinaleTest()
    {
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        write(InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet());
        sample_test::writeHudFiles(dir.path());
        sample_test::writeGameTexts(dir.path());
        Text::load();
        finalePlayer = std::make_unique<Player>(nullptr);
        finaleHudOwned = std::make_unique<Hud>(finalePlayer.get());
        GameControls::setInputSource(&finalePad);
    }
    ~GloamlordFinaleTest() override
    {
        GameControls::setInputSource(nullptr);
        // The HUD is destroyed with the fixture's members after this body runs, so a boss still
        // alive is told to drop its pointer to it first.
        if (m_boss && world->isObjectAlive(m_boss))
            m_boss->hud = nullptr;
        Text::unload();
    }

    GloamlordBig& finalPhase(bool sceneDone)
    {
        GloamlordBig& b = boss();
        // The fixture's HUD carries the reticle; scale 1 skips the growth.
        b.hud = finaleHudOwned.get();
        b.getMultiAnim()->setScale(1.0f);
        frame();
        b.phase = 2;
        // false plays the first-entry scene, true skips it.
        b.finalSceneDone = sceneDone ? 1 : 0;
        b.setState(GloamlordBig::kStateFinishballPhase, true);
        return b;
    }

    // Frames (with the screen fade stepped) until the boss aims: step 2 of state 19.
    int untilAiming(GloamlordBig& b, int limit = 2000)
    {
        int n = 0;
        // do-while: at least one frame even when the boss already aims.
        do
        {
            appFrame();
            ++n;
        } while (!(b.getState() == GloamlordBig::kStateFinishballPhase && b.step == 2) && n < limit);
        return n;
    }

    // Her hits keep the flight still; she stands where the reticle puts the Finishball
    // on the point, and the reticle has caught up with her. (The ring, which has a test
    // of its own, is kept from bursting meanwhile.)
    void aimAt(GloamlordBig& b, Drawable::Position point)
    {
        // She stands one below the point.
        moveHeroine(point.x, point.y - 1.0f);
        for (int i = 0; i < 80; ++i)
        {
            // Held every frame: the shake keeps the flight still, and the full ring countdown
            // keeps the ring from bursting.
            b.shakeTimer = 100;
            b.ringCountdown = GloamlordBig::kRingCountdown;
            appFrame();
        }
    }

    // One frame with the shoot button pressed.
    void shoot()
    {
        // The shoot button for one frame, then released.
        finalePad.pad = GameControls::PadB;
        appFrame();
        finalePad.pad = 0;
    }

    // Shoots and lets the Finishball fall with the flight held still; the frames until
    // it has struck (step 5) or missed (step 4).
    int dropAndFall(GloamlordBig& b)
    {
        shoot();
        // n counts the shoot frame too.
        int n = 1;
        while (b.step == 3 && n < 500)
        {
            b.shakeTimer = 100;
            appFrame();
            ++n;
        }
        return n;
    }

    std::unique_ptr<Player> finalePlayer;
    std::unique_ptr<Hud> finaleHudOwned;
    app_test::PadPresses finalePad;
};

} // namespace

TEST_F(GloamlordFinaleTest, TheBodyFadesOutAndInByStagesAndNeverTouchesTheHeadPieces)
{
    GloamlordBig& b = boss();
    frame();
    MultiAnim& body = *b.getMultiAnim();
    // Nodes 1 and 2 (the own head) at 0.5, to show the fades leave them alone.
    body.getNode(1).sprite.setAlpha(0.5f);
    body.getNode(2).sprite.setAlpha(0.5f);
    const std::vector<size_t> middle = {3, 4, 5, 6, 8, 15};
    const auto isMiddle = [&](size_t n) { return std::find(middle.begin(), middle.end(), n) != middle.end(); };
    // Out: node 7, then the middle nodes, then the rest, 20 calls each.
    b.bodyFadeStage = 0;
    int calls = 0;
    while (!b.fadeOutBody() && calls < 200)
    {
        ++calls;
        for (size_t n = 0; n < GloamlordBig::kNodeCount; ++n)
        {
            if (n == 1 || n == 2)
                continue;
            const float alpha = body.getNode(uint32_t(n)).sprite.getAlpha();
            // For the first 20 calls only node 7 may change; for calls 21 to 40 only node 7 and
            // the middle nodes.
            if (calls <= 20 && n != 7)
            {
                EXPECT_EQ(alpha, 1.0f) << "call " << calls << " node " << n;
            }
            else if (calls > 20 && calls <= 40 && n != 7 && !isMiddle(n))
            {
                EXPECT_EQ(alpha, 1.0f) << "call " << calls << " node " << n;
            }
        }
    }
    // fadeOutBody returns true on its 60th call: three stages of 20.
    EXPECT_EQ(calls + 1, 60);
    for (size_t n = 0; n < GloamlordBig::kNodeCount; ++n)
        EXPECT_EQ(body.getNode(uint32_t(n)).sprite.getAlpha(), n == 1 || n == 2 ? 0.5f : 0.0f) << n;
    // In: the outer nodes, then the middle ones, node 7 last.
    b.bodyFadeStage = 0;
    calls = 0;
    while (!b.fadeInBody() && calls < 200)
    {
        ++calls;
        // After 40 calls the outer and middle stages are done: node 21 and middle node 15 are
        // back, node 7 is not.
        if (calls == 40)
        {
            EXPECT_EQ(body.getNode(21).sprite.getAlpha(), 1.0f);
            EXPECT_EQ(body.getNode(15).sprite.getAlpha(), 1.0f);
            EXPECT_EQ(body.getNode(7).sprite.getAlpha(), 0.0f) << "node 7 comes back last";
        }
    }
    // The fade in also ends on its 60th call.
    EXPECT_EQ(calls + 1, 60);
    for (size_t n = 0; n < GloamlordBig::kNodeCount; ++n)
        EXPECT_EQ(body.getNode(uint32_t(n)).sprite.getAlpha(), n == 1 || n == 2 ? 0.5f : 1.0f) << n;
}

TEST_F(GloamlordFinaleTest, TheReticleIsOnExactlyInStateNineteen)
{
    GloamlordBig& b = finalPhase(true);
    // The last entry returns to state 19 to see the reticle come back on.
    for (const int32_t state : {GloamlordBig::kStateFinishballPhase, GloamlordBig::kStateRingBurst,
                                GloamlordBig::kStateFinishballHit, GloamlordBig::kStateResume,
                                GloamlordBig::kStateFinishballPhase})
    {
        b.setState(state, true);
        frame();
        EXPECT_EQ(finaleHudOwned->reticleOn, state == GloamlordBig::kStateFinishballPhase ? 1 : 0) << state;
    }
}

TEST_F(GloamlordFinaleTest, TheFirstEntryFliesInFadesThePlaysItsSceneOnceThenTheReticleFadesIn)
{
    GloamlordBig& b = finalPhase(false);
    // Markers 1, 5 and 6 are at x 15, 3 and 27.
    const Drawable::Position m1 = world->getLevelMarker(1);
    const Drawable::Position m5 = world->getLevelMarker(5);
    const Drawable::Position m6 = world->getLevelMarker(6);
    const Drawable::Position herStart = heroine->getPosition();
    // One second of flight to (m1.x, m1.y + 4), then 60 ticks of body fade.
    frame(60);
    // Marker 1 plus 4 in y: (15, 6).
    EXPECT_NEAR(b.getPosition().x, m1.x, 0.2f);
    EXPECT_NEAR(b.getPosition().y, m1.y + 4.0f, 0.2f);
    // The fade's first step comes on the flight's last tick.
    const int faded = framesUntil(200, [&] { return b.finalSceneStep != 0; });
    EXPECT_EQ(faded, 59);
    EXPECT_EQ(world->scriptedFade, 1);
    // In the dark she is hidden at marker 5 while the speaker stands at marker 6.
    int dark = 0;
    while (b.finalSceneStep < 2 && dark < 300)
    {
        appFrame();
        ++dark;
    }
    ASSERT_EQ(b.finalSceneStep, 2);
    std::vector<GenericNpc*> speakers;
    for (GenericNpc* npc : objectsOf<GenericNpc>())
        if (npc->getNpcId() == GloamlordBig::kFinalSceneNpcId)
            speakers.push_back(npc);
    ASSERT_EQ(speakers.size(), 1u);
    EXPECT_EQ(speakers[0]->getPosition().x, m6.x);
    EXPECT_EQ(speakers[0]->getFacing(), -1.0f);
    // One more frame for her to be moved and hidden.
    appFrame();
    EXPECT_EQ(heroine->getPosition().x, m5.x);
    EXPECT_EQ(heroine->getAlpha(), 0.0f);
    EXPECT_EQ(heroine->trailActive, 0);
    // Without a talk the scene goes on at once, fades out, puts her back and ends.
    const int scene = [&] {
        int n = 0;
        while (b.finalSceneDone == 0 && n < 1000)
        {
            appFrame();
            ++n;
        }
        return n;
    }();
    ASSERT_LT(scene, 1000);
    EXPECT_EQ(world->scriptedFade, 0);
    EXPECT_NEAR(heroine->getPosition().x, herStart.x, 1e-4f);
    EXPECT_EQ(heroine->getAlpha(), 1.0f);
    EXPECT_EQ(heroine->trailActive, 1);
    EXPECT_TRUE(speakers[0]->running138) << "the speaker's custom action";
    EXPECT_TRUE(speakers[0]->customUpdateEnabled);
    // The reticle starts on her and fades in by 16 a tick.
    EXPECT_EQ(finaleHudOwned->reticleAlpha, 0);
    // The next frame starts step 1: the animation pauses and the slide-up sound plays once.
    appFrame();
    EXPECT_EQ(b.step, 1);
    EXPECT_TRUE(b.getAnimSequencer().isPaused());
    EXPECT_EQ(voicesOf("menu_text_box_slides_up_02").size(), 1u);
    // 16 frames to aim with the reticle at 255: 16 steps of 16 pass 255.
    EXPECT_EQ(untilAiming(b), 16);
    EXPECT_EQ(finaleHudOwned->reticleAlpha, 255);
    // A later entry (after a hit has brought the body back and the shot has hidden the
    // reticle) skips the flight and the scene: the body fades and she aims.
    b.bodyFadeStage = 0;
    // fadeInBody is called until it reports done, bringing the body back at once.
    while (!b.fadeInBody())
    {
    }
    finaleHudOwned->reticleAlpha = 0;
    const Drawable::Position before = b.getPosition();
    b.setState(GloamlordBig::kStateFinishballPhase, true);
    // 60 ticks of body fade, then the same 16 of reticle.
    EXPECT_EQ(untilAiming(b), 60 + 16);
    size_t still82 = 0;
    for (GenericNpc* npc : objectsOf<GenericNpc>())
        still82 += npc->getNpcId() == GloamlordBig::kFinalSceneNpcId ? 1 : 0;
    EXPECT_EQ(still82, 1u) << "the scene ran once";
    EXPECT_EQ(b.getPosition().x, before.x) << "no flight in";
    EXPECT_EQ(b.getPosition().y, before.y);
}

TEST_F(GloamlordFinaleTest, ASpeakerRemovedByItsScriptSkipsTheTalkAndTheSceneStillEnds)
{
    GloamlordBig& b = finalPhase(false);
    int n = 0;
    while (b.finalSceneStep < 2 && n < 1000)
    {
        appFrame();
        ++n;
    }
    ASSERT_EQ(b.finalSceneStep, 2);
    // In the dark the speaker is the boss's script NPC.
    GenericNpc* speaker = b.getScriptNpc();
    ASSERT_NE(speaker, nullptr);
    ASSERT_EQ(speaker->getNpcId(), GloamlordBig::kFinalSceneNpcId);
    speaker->remove();
    // One frame after its removal the boss has dropped it.
    appFrame();
    EXPECT_EQ(b.getScriptNpc(), nullptr);
    n = 0;
    while (b.finalSceneDone == 0 && n < 1000)
    {
        appFrame();
        ++n;
    }
    ASSERT_EQ(b.finalSceneDone, 1);
    EXPECT_EQ(world->scriptedFade, 0);
    EXPECT_EQ(heroine->getAlpha(), 1.0f);
    // It aims again within 100 frames.
    EXPECT_LT(untilAiming(b), 100);
}

TEST_F(GloamlordFinaleTest, HerHitFreezesTheFlightFor20TicksThenItSpeedsUpAgain)
{
    GloamlordBig& b = finalPhase(true);
    ASSERT_LT(untilAiming(b), 2000);
    // Five frames into the aim, then a hit: the shake starts at 100.
    frame(5);
    HitInfo h = hit(10);
    b.takeDamage(h);
    ASSERT_EQ(b.shakeTimer, 100);
    // With the tick that takes the hit (here the next one), 20 ticks without a move.
    const float a0 = b.orbitAngles[0];
    frame(19);
    EXPECT_EQ(b.orbitAngles[0], a0) << "still for 20 ticks";
    frame();
    // After the 20 still ticks it moves 1.0, then 79/80 on the next tick.
    EXPECT_NEAR(b.orbitAngles[0], a0 + 1.0f, 1e-4f) << "then at 80/80";
    frame();
    EXPECT_NEAR(b.orbitAngles[0], a0 + 1.0f + 79.0f / 80.0f, 1e-4f);
}

TEST_F(GloamlordFinaleTest, AMissLandsNoLowerThanMarkerZeroPlusThreeFadesAndAimsAgain)
{
    GloamlordBig& b = finalPhase(true);
    ASSERT_LT(untilAiming(b), 2000);
    // She stands on the floor far left of the flight: the reticle's point is below the
    // lowest landing.
    const Drawable::Position m0 = world->getLevelMarker(0);
    // m0.x - 8 is x -3.
    aimAt(b, {m0.x - 8.0f, kBigFloor + 1.0f});
    ASSERT_EQ(b.step, 2);
    endSounds();
    shoot();
    // The shot tweens the fall from marker 0 plus 28 (30) down to marker 0 plus 3 (5), hides the
    // reticle, plays the cannon and hides the Finishball sprite.
    EXPECT_EQ(b.step, 3);
    EXPECT_EQ(b.tweenTo.y, m0.y + 3.0f) << "no lower than marker 0 + 3";
    EXPECT_EQ(b.tweenFrom.y, m0.y + 28.0f);
    EXPECT_EQ(finaleHudOwned->reticleAlpha, 0);
    EXPECT_EQ(voicesOf("boss_tank_cannon").size(), 1u);
    EXPECT_EQ(b.getFinishballSprite().getAlpha(), 0.0f);
    // A second of the scream's wait, then 36 ticks of fall, shrinking from 4.0.
    int wait = 0;
    // Frames until the scream.
    while (voicesOf("foley_fall_scream").empty() && wait < 100)
    {
        b.shakeTimer = 100;
        appFrame();
        ++wait;
    }
    EXPECT_EQ(wait, 60);
    int fall = 0;
    float lastScale = 4.0f;
    // Each of the 36 frames of fall shrinks or holds the scale, from 4.0 down to 0.4.
    while (b.step == 3 && fall < 100)
    {
        b.shakeTimer = 100;
        appFrame();
        ++fall;
        EXPECT_LE(b.finishballScale, lastScale);
        lastScale = b.finishballScale;
    }
    EXPECT_EQ(fall, 36);
    EXPECT_EQ(b.step, 4) << "a miss";
    EXPECT_TRUE(voicesOf("boss_tank_crash").empty());
    EXPECT_FLOAT_EQ(b.finishballScale, 0.4f);
    // Depth 1500 after a miss.
    EXPECT_EQ(b.getFinishballSprite().getDepth(), 1500);
    // The miss sinks and fades by 0.1 a tick, then she aims again.
    const int fade = framesUntil(100, [&] { return b.step == 1; });
    // From the miss to aiming again takes 10 frames, with the scale at or below 0.35 and no hit
    // counted.
    EXPECT_EQ(fade, 10);
    EXPECT_LE(b.finishballScale, 0.35f);
    EXPECT_EQ(b.hits, 0);
    EXPECT_EQ(b.getState(), GloamlordBig::kStateFinishballPhase);
}

TEST_F(GloamlordFinaleTest, TheRingFiresOnlyAfterTheFirstHitEvery200AimingTicks)
{
    GloamlordBig& b = finalPhase(true);
    ASSERT_LT(untilAiming(b), 2000);
    // 600 frames of aiming without a ring: before the first hit the countdown stays at 200.
    frame(600);
    EXPECT_EQ(b.getState(), GloamlordBig::kStateFinishballPhase) << "no ring before the first hit";
    EXPECT_EQ(b.ringCountdown, 200);
    // hits is set directly to 1.
    b.hits = 1;
    endSounds();
    const int aiming = framesUntil(400, [&] { return b.getState() == GloamlordBig::kStateRingBurst; });
    // 201 frames from aiming to the burst; the countdown is back at 200 for the next one.
    EXPECT_EQ(aiming, 201);
    EXPECT_EQ(b.ringCountdown, 200);
    // The state's entry comes with the next tick, and the charge's first step.
    appFrame();
    ASSERT_FALSE(voicesOf("enemy_charge_laser").empty());
    EXPECT_FLOAT_EQ(voicesOf("enemy_charge_laser").back().params.pitch, 0.7f);
    // The charge: the green byte of the attack head's tint falls to 0 in 64 ticks.
    endSounds();
    // 0xFE00FF with green 255 - 4: after the first charge step green has dropped by 4, so 64 steps
    // take it from 255 to 0 (64 times 4 is 256).
    EXPECT_EQ(b.getAttackHead().getColour(), 0xFE00FFu + (255u - 4u) * 256u);
    const size_t bulletsBefore = objectsOf<GloamlordBullet>().size();
    const int charged = framesUntil(100, [&] { return b.step == 1; });
    EXPECT_EQ(charged, 64);
    EXPECT_EQ(voicesOf("enemy_attack_magic_bubbly").size(), 1u);
    std::vector<GloamlordBullet*> ring;
    for (GloamlordBullet* bullet : objectsOf<GloamlordBullet>())
        ring.push_back(bullet);
    // The burst adds 12 bullets, all with attacker type 238.
    ASSERT_EQ(ring.size() - bulletsBefore, 12u);
    const auto& head = b.getAttackHead().getTransform();
    for (GloamlordBullet* bullet : ring)
    {
        const float dx = bullet->getPosition().x - head.tx;
        const float dy = bullet->getPosition().y - head.ty;
        EXPECT_NEAR(std::hypot(dx, dy), 1.4f, 0.25f) << "launched 1.4 from the head";
        EXPECT_EQ(bullet->getParams().attack.attackerType, 238);
    }
    // Hits are ignored while it bursts; it cools down and aims again.
    HitInfo h = hit(10);
    b.takeDamage(h);
    // shakeTimer stays 0: the hit is ignored.
    EXPECT_EQ(b.shakeTimer, 0);
    const int cooled = framesUntil(100, [&] { return b.getState() == GloamlordBig::kStateFinishballPhase; });
    // 33 frames of cooldown back to state 19.
    EXPECT_EQ(cooled, 33);
}

TEST_F(GloamlordFinaleTest, FourFinishballHitsEndTheFightInTheFinalDefeat)
{
    GloamlordBig& b = finalPhase(true);
    for (int32_t hit = 1; hit <= 4; ++hit)
    {
        SCOPED_TRACE(hit);
        ASSERT_LT(untilAiming(b), 2000);
        // Held still, she stands where the Finishball lands on the head.
        b.shakeTimer = 100;
        appFrame();
        Rect head;
        // Box 2 is read as the head; the Finishball is aimed at its centre.
        b.getCollisionBox(head, 2);
        aimAt(b, {(head.left + head.right) / 2.0f, (head.top + head.bottom) / 2.0f});
        endSounds();
        const size_t crashes = voicesOf("boss_tank_crash").size();
        dropAndFall(b);
        // Step 5 is a hit, step 4 a miss.
        ASSERT_EQ(b.step, 5) << "a hit";
        EXPECT_EQ(voicesOf("boss_tank_crash").size(), crashes + 1);
        EXPECT_NEAR(b.impactPoint.x, (head.left + head.right) / 2.0f, 0.5f);
        // 15 ticks of shaking at the point, then the explosions and the hit state.
        const int shaking = framesUntil(30, [&] { return b.getState() == GloamlordBig::kStateFinishballHit; });
        // 15 shaking frames plus the one that enters the hit state.
        EXPECT_EQ(shaking, 16);
        appFrame();
        EXPECT_EQ(b.hits, hit);
        EXPECT_EQ(b.getFinishballSprite().getAlpha(), 0.0f);
        EXPECT_FALSE(b.getAnimSequencer().isPaused());
        const int back = framesUntil(400, [&] { return b.getState() != GloamlordBig::kStateFinishballHit; });
        ASSERT_LT(back, 400);
        // At least 60 frames, the body's fade back in.
        EXPECT_GE(back, 60) << "the body fades back in first";
        // Hits 1 to 3 return to state 19; the fourth kills.
        EXPECT_EQ(b.getState(), hit < 4 ? int32_t(GloamlordBig::kStateFinishballPhase) : int32_t(Collidable::kStateKilled));
    }
    // No ring bullet is left.
    EXPECT_EQ(objectsOf<GloamlordBullet>().size(), 0u);
    // The final defeat flag comes within 100 frames, and the boss waits in the defeated stage.
    const int defeat = framesUntil(100, [&] { return b.finalDefeat != 0; });
    EXPECT_LT(defeat, 100) << "the final defeat sequence runs";
    EXPECT_EQ(b.getState(), GloamlordBig::kStageDefeated);
}
