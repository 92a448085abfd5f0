/*
 * Checks the frog that sits on the world's enemy markers, using the range of indices given as
 * p0..p1 in its record. It hops between neighbours over a computed apex and turns back at either
 * end of the range. It clings when a marker lies beside a wall, and otherwise alternates hops and
 * spits, never three of one kind in a row. Its fish shot flies at the heroine. Killed, it falls
 * through the floor and cries only if still on screen. A missing marker or an unknown anim state
 * ends the program with an error message. The camera follows a plain anchor at (20, 8), so the
 * view stays put while the heroine moves.
 */
#include "game/enemies/FrogLips.h"
#include "game/effects/Projectile.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

class FrogLipsTest : public enemy_test::EnemyTest
{
  protected:
    FrogLipsTest()
    {
        writeFrogAnim();
        writeAnim("Fish.anim", {{"Idle", 2}}, {box(-4, 4, 4, -4), box(-4, 4, 4, -4), box(-4, 4, 4, -4)});
        // The view: 25 x 14 tiles around (20, 8).
        anchor = new Collidable(main, {20.0f, 8.0f}, nullptr);
        // The view is 25 by 14 tiles around the anchor at (20, 8), so x runs from 7.5 to 32.5. A
        // frog at 20 is on screen, and one at 50 is not.
        camera = std::make_unique<GameCamera>(world.get(), anchor, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
    }

    // Every frame has a body of one tile around its position and a mouth (box 3)
    // half a tile ahead of it.
    void writeFrogAnim()
    {
        // The clips share one frame range in order: Idle 0..4, Die 4..8, Hop 8..19, Idle_Wall
        // 19..23 and Barf 23..31, 31 frames in all.
        const std::vector<enemy_test::Clip> clips = {
            {"Idle", 4}, {"Die", 4}, {"Hop", 11}, {"Idle_Wall", 4}, {"Barf", 8}};
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        datakit::CollisionFrame frame{};
        frame[0] = box(-8, 8, 8, -8);
        frame[1] = box(-8, 8, 8, -8);
        frame[2] = box(-8, 8, 8, -8);
        // At 16 pixels to a tile, the mouth box centre (8, 0) lies half a tile ahead of the frog,
        // level with its position.
        frame[3] = box(6, 10, 2, -2);
        uint32_t first = 0;
        for (const enemy_test::Clip& clip : clips)
        {
            animClips.push_back({clip.name, first, first + clip.frames});
            // Every frame of every clip gets the same four boxes, so hit tests do not depend on
            // which clip plays.
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, frame), 0});
            first += clip.frames;
        }
        write("FrogLips.anim", entity_test::anim(first, animClips));
        write("FrogLips.kxab", datakit::writeAnimCollision(collision));
    }

    // Writes marker index directly in the world's table. The last death case overwrites a marker
    // with (0, 0), which the frog then reports as invalid.
    void mark(int32_t index, float x, float y) { world->enemyTargets[size_t(index)] = {x, y}; }

    // A frog placed at (x, y) with the marker range first..last.
    FrogLips* frogAt(float x, float y, uint8_t first, uint8_t last)
    {
        AutoStart& record = AutoStart::create(*world, FrogLips::kEntityType, x, y, World::kMainPlane, false);
        record.p0 = first;
        record.p1 = last;
        // The record is created only to carry the range. The frog is built on it directly rather
        // than spawned, so no creator is needed.
        return new FrogLips(main, {x, y}, &record);
    }

    std::vector<Projectile*> fish() const
    {
        std::vector<Projectile*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* p = dynamic_cast<Projectile*>(d); p && alive(p)) out.push_back(p);
        return out;
    }

    Collidable* anchor = nullptr;
    std::unique_ptr<GameCamera> camera;
};

// The trailer every missing-marker message ends with.
const std::string kTrailer = ", in scene Harbour\n\nn/a \\[devMenu to:n/a\\] Rev:471949";

} // namespace

TEST_F(FrogLipsTest, IsBuiltFromItsRecordOnItsMarkerWeightlessAndUnshakeable)
{
    // The configured hp and damage are read at construction. The damage goes to its contact hit
    // and its shots, not its own attack.
    const char cfg[] = "froglips_hp = 3\nfroglips_damage = 2\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    registerEnemyCreators();
    ASSERT_TRUE(hasEntityCreator(FrogLips::kEntityType));
    mark(0, 12.0f, 4.0f);
    mark(1, 16.0f, 4.0f);
    AutoStart& record =
        AutoStart::create(*world, FrogLips::kEntityType, 12.5f, 5.0f, World::kMainPlane, false);
    record.p0 = 0;
    record.p1 = 1;
    record.spawn();
    auto* frog = dynamic_cast<FrogLips*>(record.entity);
    ASSERT_NE(frog, nullptr);
    EXPECT_STREQ(frog->name, "kEntityType_FrogLips");
    EXPECT_EQ(record.respawns, 0);
    EXPECT_EQ(frog->getState(), FrogLips::kStateRest);
    // Marker 0 at (12, 4) is the nearest in range to the placement (12.5, 5), so the frog starts
    // exactly on it.
    EXPECT_EQ(frog->getPosition().x, 12.0f) << "moved onto its marker";
    EXPECT_EQ(frog->getPosition().y, 4.0f);
    EXPECT_EQ(frog->hp, 3);
    EXPECT_EQ(frog->contactDamage, 2);
    EXPECT_EQ(frog->getOwnAttack().damage, defaultContactHit.damage) << "the damage is for its shots";
    EXPECT_EQ(frog->hurtStateEnabled, 0);
    EXPECT_EQ(frog->knockbackCooldown, -1);
    EXPECT_EQ(frog->getCollisionCategory(), 4);
    EXPECT_EQ(frog->touchMask, 0x103);
    EXPECT_EQ(frog->floatsWhenKilled, 1);
    EXPECT_EQ(frog->oneWayOff, 1);
    EXPECT_EQ(frog->getGravity(), 0.0f);
    EXPECT_EQ(frog->mass, 0.0f);
    EXPECT_EQ(frog->friction, 0.0f);
    EXPECT_EQ(frog->frozen, 1);
    frame(3);
    // It is built frozen, and three frames later it is not.
    EXPECT_EQ(frog->frozen, 0);
    EXPECT_EQ(frog->getPosition().y, 4.0f) << "nothing moves it between hops";

    // A hit hurts but never puts it in the hurt state.
    EXPECT_EQ(frog->receiveHit(heroineHit(1)), Collidable::kHitAccepted);
    // hurtStateEnabled is 0, so the accepted hit leaves it resting.
    EXPECT_EQ(frog->getState(), FrogLips::kStateRest);
}

TEST_F(FrogLipsTest, SitsOnTheNearestMarkerOfItsRangeAndHopsBackAtTheEnds)
{
    for (int32_t i = 2; i <= 6; ++i)
        mark(i, 4.0f * float(i), 4.0f);
    struct Case
    {
        float x;
        int32_t on;
        bool ascending;
        int32_t firstHop;
    };
    // Markers i at x 4i. At x 14 markers 3 and 4 are equally near: the lower index wins.
    for (const Case& c :
         {Case{23.0f, 6, false, 5}, Case{14.0f, 3, true, 4}, Case{2.0f, 2, true, 3}, Case{18.0f, 4, true, 5}})
    {
        // The placements have the same y, so x picks the marker. x 23 is nearest 6, the top end,
        // so it descends to 5. x 2 is nearest 2, the bottom end, so it climbs to 3. x 18 ties 4
        // and 5 and takes 4, climbing to 5.
        SCOPED_TRACE(c.x);
        FrogLips* frog = frogAt(c.x, 6.0f, 2, 6);
        EXPECT_EQ(frog->m_iTargetCurr, c.on);
        EXPECT_EQ(frog->m_iTargetNext, c.on);
        EXPECT_EQ(frog->ascending, c.ascending);
        frog->Hop();
        EXPECT_EQ(frog->m_iTargetNext, c.firstHop);
        EXPECT_EQ(frog->getState(), FrogLips::kStateHop);
        delete frog;
    }

    // In the middle it keeps its direction.
    FrogLips* frog = frogAt(12.0f, 4.0f, 2, 6);
    for (const bool ascending : {true, false})
    {
        frog->ascending = ascending;
        frog->Hop();
        // With no frame run in between, both hops start from marker 3 at x 12, so the direction
        // alone picks 4 or 2.
        EXPECT_EQ(frog->m_iTargetNext, ascending ? 4 : 2);
    }
}

TEST_F(FrogLipsTest, HopsOverAnApexFourTilesUpAndLandsExactlyOnTheNextMarker)
{
    mark(0, 10.0f, 4.0f);
    mark(1, 18.0f, 4.0f);
    FrogLips* frog = frogAt(10.0f, 4.0f, 0, 1);
    frog->setFacing(-1.0f);
    frame();
    frog->Hop();
    // The entry sets up the curve and takes the first step in the same frame; the
    // first phase reaches the apex in 23 ticks, the second the marker in 23 more.
    EXPECT_EQ(framesUntil(40, [&] { return frog->hopPhase == 1; }), 23);
    EXPECT_EQ(soundCount("enemy_large_jump"), 1u);
    // The apex is halfway across, x 14, and four tiles above the markers, y 8. The speed divides
    // 0.5 by twice the distance from (10, 4) to the apex, sqrt(16 + 16) = sqrt(32).
    EXPECT_EQ(frog->apex.x, 14.0f);
    EXPECT_EQ(frog->apex.y, 8.0f);
    EXPECT_NEAR(frog->m_fJumpSpeed, 0.5f / (2.0f * std::sqrt(32.0f)), 1e-6f);
    EXPECT_GT(frog->getFacing(), 0.0f) << "it faces where it goes";
    EXPECT_FLOAT_EQ(frog->getPosition().x, 14.0f);
    EXPECT_FLOAT_EQ(frog->getPosition().y, 8.0f);
    EXPECT_EQ(framesUntil(40, [&] { return frog->m_iTargetCurr == 1; }), 23);
    // The landing is exact, not within a tolerance, and it plays the landing sound once.
    EXPECT_EQ(frog->getPosition().x, 18.0f);
    EXPECT_EQ(frog->getPosition().y, 4.0f);
    EXPECT_EQ(soundCount("player_give_item_to_npc"), 1u);
    frame();
    // The marker has no wall beside it, so it rests, waiting 59 to 119 ticks.
    EXPECT_EQ(frog->getState(), FrogLips::kStateRest) << "a floor marker";
    EXPECT_GE(frog->stateTimer, 59);
    EXPECT_LT(frog->stateTimer, 120);
}

TEST_F(FrogLipsTest, AMarkerIsAWallByTheTwoCellsBesideIt)
{
    FrogLips* frog = nullptr;
    mark(0, 2.0f, 2.0f);
    frog = frogAt(2.0f, 2.0f, 0, 0);
    // Each fillCells range ends before its second bound, so rows 5..7 fill rows 5 and 6: the
    // marker's row and the one above.
    fillCells(*map, 10, 11, 5, 7, kTile_Block);  // left of (10.7, 5)
    fillCells(*map, 20, 21, 5, 7, kTile_OneWay); // right of (19.7, 5)
    fillCells(*map, 30, 31, 5, 6, kTile_Block);  // only beside y, not y + 1
    fillCells(*map, 39, 40, 5, 7, kTile_Block);  // both sides of (39.8, 5)
    fillCells(*map, 40, 41, 5, 7, kTile_Block);
    fillCells(*map, 50, 51, 5, 7, kTile_Solid19); // a wall code outside the set
    struct Case
    {
        float x;
        int32_t surface;
    };
    for (const Case& c : {Case{10.7f, FrogLips::kSurfaceWallLeft}, Case{19.7f, FrogLips::kSurfaceWallRight},
                          Case{30.7f, FrogLips::kSurfaceFloor}, Case{39.9f, FrogLips::kSurfaceWallLeft},
                          Case{49.7f, FrogLips::kSurfaceFloor}, Case{15.0f, FrogLips::kSurfaceFloor}})
    {
        SCOPED_TRACE(c.x);
        // Only the cells beside y and y + 1 decide the surface. At 30.7 only row 5 is filled, so
        // it is a floor. Walls on both sides give a left wall. A tile code outside the wall set
        // and open space both give a floor.
        EXPECT_EQ(frog->classifyTarget({c.x, 5.0f}), c.surface);
    }
}

TEST_F(FrogLipsTest, OnAWallItClingsFacingAwayThenHopsWithoutACrouch)
{
    // A block column at x 30 from y 2 to 12, with marker 1 just left of it at (29.6, 6), makes
    // that marker a wall on the frog's right.
    fillCells(*map, 30, 31, 2, 12, kTile_Block);
    mark(0, 22.0f, 4.0f);
    mark(1, 29.6f, 6.0f);
    FrogLips* frog = frogAt(22.0f, 4.0f, 0, 1);
    frame();
    frog->Hop();
    ASSERT_LE(framesUntil(100, [&] { return frog->getState() == FrogLips::kStateCling; }), 100);
    EXPECT_EQ(frog->currentSurface, FrogLips::kSurfaceWallRight);
    frame();
    EXPECT_LT(frog->getFacing(), 0.0f) << "away from the wall on its right";
    EXPECT_EQ(frog->getAnimSequencer().getState(), FrogLips::kAnimIdleWall);
    EXPECT_GE(frog->stateTimer, 59);
    // Cutting the cling wait to 2 shows what follows it: one more clinging frame, then the hop
    // state at once, with no crouch between.
    frog->stateTimer = 2;
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i)
    {
        frame();
        states.push_back(frog->getState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{FrogLips::kStateCling, FrogLips::kStateHop, FrogLips::kStateHop,
                                            FrogLips::kStateHop}));
    // Marker 1 is the top of the range 0..1, so the hop from the wall turns back to 0.
    EXPECT_EQ(frog->m_iTargetNext, 0) << "back down the range";
    EXPECT_LT(frog->getFacing(), 0.0f);
}

TEST_F(FrogLipsTest, NeverHopsOrSpitsMoreThanTwiceInARow)
{
    placeHeroine(12.0f, 4.0f);
    mark(0, 18.0f, 4.0f);
    mark(1, 24.0f, 4.0f);
    FrogLips* frog = frogAt(18.0f, 4.0f, 0, 1);
    std::string choices;
    int32_t last = frog->getState();
    for (int i = 0; i < 8000 && choices.size() < 40; ++i)
    {
        // Shortens every rest to one tick so forty choices fit in the frame budget. A crouch marks
        // the start of a hop.
        if (frog->getState() == FrogLips::kStateRest && frog->stateTimer > 1) frog->stateTimer = 1;
        frame();
        const int32_t now = frog->getState();
        if (last == FrogLips::kStateSpit)
        {
            // Checked on the frame after each spitting frame: the heroine at x 12 is left of the
            // frog at 18.
            EXPECT_LT(frog->getFacing(), 0.0f) << "a spit faces the heroine, to its left";
        }
        if (now != last && now == FrogLips::kStateCrouch) choices += 'h';
        if (now != last && now == FrogLips::kStateSpit) choices += 's';
        last = now;
    }
    ASSERT_EQ(choices.size(), 40u);
    EXPECT_EQ(choices.find("hhh"), std::string::npos) << choices;
    EXPECT_EQ(choices.find("sss"), std::string::npos) << choices;
    EXPECT_NE(choices.find("hh"), std::string::npos) << choices;
    EXPECT_NE(choices.find("ss"), std::string::npos) << choices;
}

TEST_F(FrogLipsTest, SpitsAFishFromItsMouthStraightAtTheHeroine)
{
    const char cfg[] = "froglips_damage = 4\n";
    Global::loadConfigText(cfg, std::strlen(cfg));
    placeHeroine(12.0f, 4.0f);
    mark(0, 20.0f, 6.0f);
    FrogLips* frog = frogAt(20.0f, 6.0f, 0, 0);
    frog->setFacing(1.0f);
    frame();
    frog->setState(FrogLips::kStateSpit, false);
    // The entry frame, then the event at frame 6 of "Barf" (24 ticks).
    EXPECT_EQ(framesUntil(40, [&] { return !fish().empty(); }), 1 + 24);
    EXPECT_LT(frog->getFacing(), 0.0f);
    EXPECT_EQ(soundCount("attack_bubble"), 1u);
    ASSERT_EQ(fish().size(), 1u);
    Projectile* shot = fish()[0];
    EXPECT_FLOAT_EQ(shot->getLaunchVelocity().x, -0.125f);
    EXPECT_EQ(shot->getLaunchVelocity().y, 0.0f);
    EXPECT_LT(shot->getFacing(), 0.0f);
    // The fish's invulnerability is close to the 16-bit maximum, and its damage comes from the
    // configured 4.
    EXPECT_GE(shot->invulnerableTicks, 65534) << "made invulnerable for good";
    EXPECT_EQ(shot->getOwnAttack().damage, 4);
    EXPECT_EQ(shot->getOwnAttack().attackerType, FrogLips::kEntityType);
    EXPECT_EQ(shot->getParams().flags, 0xE0u);
    // From the mouth, mirrored to its left: half a tile ahead of its position.
    EXPECT_NEAR(shot->getPosition().x, 19.5f, 0.2f);
    EXPECT_NEAR(shot->getPosition().y, 6.0f, 0.01f);
    // After the spit the frog returns to rest 8 frames later.
    EXPECT_EQ(framesUntil(40, [&] { return frog->getState() == FrogLips::kStateRest; }), 8);
}

TEST_F(FrogLipsTest, KilledItPopsUpFallsThroughTheFloorAndCriesForHelpWhileOnScreen)
{
    // A floor of blocks up to y 4 lies under the frog. It still falls through, because its touch
    // mask is cleared on death.
    fillCells(*map, 0, 60, 0, 4, kTile_Block);
    mark(0, 20.0f, 4.0f);
    FrogLips* frog = frogAt(20.0f, 4.0f, 0, 0);
    frame();
    frog->hp = 1;
    EXPECT_EQ(frog->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(frog->getState(), Collidable::kStateKilled);
    EXPECT_EQ(frog->touchMask, 0);
    EXPECT_EQ(frog->confinedToCamera, 0);
    EXPECT_EQ(frog->getGravity(), world->getGravity());
    EXPECT_EQ(soundCount("player_downthrust_impact"), 1u);
    EXPECT_GT(frog->getPosition().y, 4.0f) << "popped up";
    // The cry on the eleventh tick of the death.
    frame(9);
    // The kill frame plus nine makes ten ticks with no cry, and the next frame is the eleventh.
    EXPECT_EQ(soundCount("enemy_vo_callhelp"), 0u);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_callhelp"), 1u);
    // The cry plays once even though the frog stays on screen until it is gone.
    EXPECT_LE(framesUntil(300, [&] { return !alive(frog); }), 300);
    EXPECT_EQ(soundCount("enemy_vo_callhelp"), 1u);
}

TEST_F(FrogLipsTest, KilledOffScreenItGoesBeforeItsCry)
{
    mark(0, 50.0f, 4.0f);
    // At x 50 the frog is outside the view's 7.5..32.5, so it is removed within two frames, before
    // the eleventh tick.
    FrogLips* frog = frogAt(50.0f, 4.0f, 0, 0);
    frame();
    frog->hp = 1;
    frog->receiveHit(heroineHit(1));
    frame(2);
    EXPECT_FALSE(alive(frog));
    EXPECT_EQ(soundCount("enemy_vo_callhelp"), 0u);
}

TEST_F(FrogLipsTest, AMissingMarkerOrAnUnknownAnimStateEndsTheProgram)
{
    mark(2, 8.0f, 4.0f);
    mark(3, 12.0f, 4.0f);
    // Only markers 2 and 3 exist, so a range reaching 4 stops at construction. Each check runs in
    // a child process that must exit with code 1 and print the message; the parentheses are
    // escaped for the regex.
    EXPECT_EXIT(frogAt(8.0f, 4.0f, 2, 4), testing::ExitedWithCode(1),
                "FrogLips::FrogLips\\(\\) - Invalid Target 4" + kTrailer);
    EXPECT_EXIT(frogAt(8.0f, 4.0f, 3, 2), testing::ExitedWithCode(1),
                "FrogLips::FrogLips\\(\\) - Invalid Target 3" + kTrailer);
    // A range of one marker hops outside it.
    FrogLips* single = frogAt(8.0f, 4.0f, 3, 3);
    EXPECT_EXIT(single->Hop(), testing::ExitedWithCode(1),
                "FrogLips::Hop\\(\\) - Invalid Target 4" + kTrailer);
    // An index past the table is a missing marker, not a read outside it.
    FrogLips* last = frogAt(8.0f, 4.0f, 2, 3);
    // The frog is at index 39, the top of its range and ascending. The next index is 40, which the
    // hop reports as missing.
    last->lastTarget = 39;
    last->m_iTargetCurr = 39;
    last->ascending = true;
    last->firstTarget = 39;
    EXPECT_EXIT(last->Hop(), testing::ExitedWithCode(1),
                "FrogLips::Hop\\(\\) - Invalid Target 40" + kTrailer);
    // A marker removed before the hop starts.
    FrogLips* frog = frogAt(8.0f, 4.0f, 2, 3);
    frame();
    frog->Hop();
    // Hop() set m_iTargetNext to 3. Overwriting that marker before the next frame makes the hop's
    // state entry fail on it.
    mark(3, 0.0f, 0.0f);
    EXPECT_EXIT(frame(), testing::ExitedWithCode(1),
                "FrogLips::InitState\\(\\) - Invalid Target m_iTargetNext:3" + kTrailer);
    // Unlike the others, this message carries no trailer.
    EXPECT_EXIT(frog->animStateFactory(&frog->getAnimSequencer(), 3), testing::ExitedWithCode(1),
                "FrogLips::animStateFactory\\(\\) - can't create state 3");
}
