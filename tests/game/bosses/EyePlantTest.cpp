// The eye plant's fight, in a 30-tile arena with a floor, two walls, the eight markers
// the boss reads and rect 0: the closed plant's hits, the end of the first phase, the
// drips, the freed eye's hops and flight, the switch manager and the beam's end.
#include "game/app/Transition.h"
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantLaser.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/Slime.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

// Top of the floor: rows 0 to 3 are solid, so the heroine and any slime stand at y 3.
constexpr float kPlantFloorY = 3.0f;
// The plant hangs at (15, 18), over the middle of the arena between the walls at x 2 and 28.
constexpr float kPlantX = 15.0f;
constexpr float kPlantY = 18.0f;

// Builds an EyePlant with nullptr for its last constructor argument and adds nothing else; the
// tests read and set the plant's fields directly.
class TestPlant : public EyePlant
{
public:
    TestPlant(Plane* plane, float x, float y) : EyePlant(plane, x, y, nullptr) {}
};

// Each test starts after one frame of a plant at (15, 18) in this arena, with its animation files,
// the slime's and the explosions' written first and the screen fade made and set full.
class EyePlantTest : public enemy_test::EnemyTest
{
protected:
    EyePlantTest()
    {
        // The end of the first phase whitens the screen, so a fade must exist; fadeFrame steps it
        // together with the world.
        Transition::create();
        Transition::set(1.0f, 1.0f);
        fillCells(*map, 0, 60, 0, 3, kTile_Block);
        fillCells(*map, 0, 2, 0, 30, kTile_Block);
        fillCells(*map, 28, 30, 0, 30, kTile_Block);
        // Markers 0 to 7 in index order; their extremes give the arena x 4..26 and y 3..20 that
        // the hop test uses.
        const Drawable::Position markers[8] = {{6, 3}, {24, 3}, {4, 10}, {26, 10}, {8, 20}, {22, 20}, {6, 8}, {24, 8}};
        for (size_t i = 0; i < 8; ++i)
            world->levelMarkers[i] = {markers[i].x, markers[i].y};
        // Rect 0 around the room, the same rect the beam's sparks depend on in the parts tests.
        auto room = std::make_unique<LevelRect>();
        room->id = 0;
        room->left = 1.0f;
        room->right = 29.0f;
        room->bottom = 2.0f;
        room->top = 29.0f;
        world->rects.push_back(std::move(room));
        writePlantAnim();
        std::vector<enemy_test::Clip> drips;
        // Drip0 to Drip16, one frame each.
        for (int i = 0; i < 17; ++i)
            drips.push_back({"Drip" + std::to_string(i), 1});
        writeAnim("EyePlant_Drip.anim", drips, {});
        writeAnim("EyePlantLaser.anim", {{"Start", 2}, {"Idle", 2}, {"End", 2}}, {});
        // Drips make slimes, so the slime's file has to be there before any drip lands.
        writeAnim("Slime.anim", {{"Idle", 2}, {"Walk", 2}, {"Boil", 2}, {"Fall", 2}, {"Land", 2}},
                  {box(-8, 8, 16, 0), box(-8, 8, 16, 0), box(-8, 8, 16, 0)});
        writeAnim("PopcornExplosion.anim", {{"Idle", 2}}, {});
        writeAnim("bossExplosion.anim", {{"Idle", 2}}, {});
        placeHeroine(20.0f, kPlantFloorY);
        // Built only after every file it reads has been written.
        plant = new TestPlant(main, kPlantX, kPlantY);
        frame();
    }

    // The body clips show the eye (box 3) except while closed; the freed eye always.
    void writePlantAnim()
    {
        struct PlantClip
        {
            const char* name;
            uint32_t frames;
            bool eye;
        };
        const PlantClip clips[] = {
            {"Body_Idle", 2, true},   {"Body_Close", 5, false},  {"Body_Open", 5, true},  {"Eye_Idle", 2, true},
            {"Eye_Turn", 2, true},    {"Eye_TurnBack", 2, true}, {"Eye_TurnIdle", 2, true}, {"Vines", 2, false},
            {"Eye_Pupil", 1, false},  {"EyeSwitch_Closed", 2, false}, {"EyeSwitch_Shrivel", 2, false},
            {"EyeSwitch_Appear", 2, false}, {"EyeSwitch_Idle", 2, false}, {"EyePlant_Platform", 1, false},
        };
        std::vector<datakit::AnimClip> animClips;
        std::vector<datakit::CollisionClip> collision;
        // Clips are laid end to end: each covers frames [first, first + frames), and first ends as
        // the file's total frame count.
        uint32_t first = 0;
        for (const PlantClip& clip : clips)
        {
            // Slots 0 and 2 get the same body box on every clip; slot 3 gets the eye's box only on
            // clips flagged eye.
            datakit::CollisionFrame boxes{};
            boxes[0] = box(-24, 24, 32, -16);
            boxes[2] = box(-24, 24, 32, -16);
            if (clip.eye)
                boxes[3] = box(-8, 8, 8, -8);
            animClips.push_back({clip.name, first, first + clip.frames});
            // One collision frame per animation frame, all of them the same.
            collision.push_back({clip.name, std::vector<datakit::CollisionFrame>(clip.frames, boxes), 0});
            first += clip.frames;
        }
        write("EyePlant.anim", entity_test::anim(first, animClips));
        write("EyePlant.kxab", datakit::writeAnimCollision(collision));
    }

    // The plant hanging at its spawn point in a fight state, its pupil following.
    void fightIn(int32_t state)
    {
        // The position is reset because earlier states may have moved the plant; the frame then
        // runs the new state's entry.
        plant->setPosition({kPlantX, kPlantY});
        plant->pupilActive = true;
        plant->setState(state, true);
        frame();
    }

    // A frame of the world and of the screen fade.
    void fadeFrame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            Transition::step(1.0f / 60.0f);
            frame();
        }
    }

    // A hit of the heroine's of the attack kind (the record's third word).
    static HitInfo hitOfKind(int32_t kind)
    {
        // Damage 1, with only the kind changed.
        HitInfo hit = heroineHit(1);
        hit.attackKind = kind;
        return hit;
    }

    // Slimes alive in the world, whether placed by a test or made by a drip.
    size_t liveSlimes() const { return objectsOf<Slime>().size(); }

    TestPlant* plant = nullptr;
};

} // namespace

TEST_F(EyePlantTest, AHitOnTheClosedPlantSplatsTakesNothingAndLosesTheBonusUnlessFromThePikeBall)
{
    struct Case
    {
        bool open;
        int32_t attacker;
        bool damaged;
        bool bonusLost;
    };
    const Case cases[] = {
        {false, 0, false, true},
        {false, EyePlant::kPikeBallType, false, false},
        {true, 0, true, true},
        {true, EyePlant::kPikeBallType, true, false},
    };
    // The fight state stays the same for every case; open or closed is decided by the body clip
    // set below.
    fightIn(EyePlant::kStateClose);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "open " << c.open << ", attacker " << c.attacker);
        plant->bonusAchievementLost = false;
        plant->hp = 20;
        // Body_Idle shows the eye box and counts as open; Body_Close, without it, counts as
        // closed.
        plant->getAnimSequencer().setState(c.open ? EyePlant::kAnimBodyIdle : EyePlant::kAnimBodyClose, 0);
        const size_t splats = soundCount("splat");
        // 5 damage: an open plant drops from 20 to 15, a closed one keeps 20 and splats instead. A
        // hit from the pike ball keeps the bonus; one from attacker 0 loses it.
        plant->receiveHit(heroineHit(5, c.attacker));
        EXPECT_EQ(plant->getHp(), c.damaged ? 15 : 20);
        EXPECT_EQ(soundCount("splat") - splats, c.damaged ? 0u : 1u);
        EXPECT_EQ(plant->bonusAchievementLost, c.bonusLost);
    }
}

TEST_F(EyePlantTest, TheFirstThirtyPointsFreeTheEyeWhichSinksOutOfReachFor200Ticks)
{
    fightIn(EyePlant::kStateLaser);
    // 12 does not empty the first phase's points; the 30 that follows does.
    plant->receiveHit(heroineHit(12));
    EXPECT_FALSE(plant->eyeFreed);
    plant->receiveHit(heroineHit(30));
    EXPECT_TRUE(plant->eyeFreed) << "the emptying hit does not kill";
    // Emptying sets the points to the eye's own, enters the body-destroyed state and takes the
    // plant out of the hit list instead of killing it.
    EXPECT_EQ(plant->getHp(), EyePlant::kEyeHitPoints);
    EXPECT_EQ(plant->getState(), EyePlant::kStateBodyDestroyed);
    EXPECT_FALSE(plant->isInHitList());
    // Kept so that after the sequence these parts can be checked as removed.
    EyePlantSwitch* left = plant->switch1;
    EyePlantPlatform* raft = plant->platform1;

    bool reachable = false;
    int frames = 0;
    // The fade is stepped each frame; the loop stops at the sink state or after 1000 frames.
    while (plant->getState() != EyePlant::kStateEyeSinks && frames < 1000)
    {
        fadeFrame();
        ++frames;
        // Records any frame on which the plant could have been struck, for the check after the
        // sink.
        reachable = reachable || plant->isInHitList();
    }
    ASSERT_EQ(plant->getState(), EyePlant::kStateEyeSinks);
    EXPECT_FALSE(alive(left)) << "the switches, vines and platforms are gone";
    EXPECT_FALSE(alive(raft));
    EXPECT_EQ(plant->vines, nullptr);
    EXPECT_GE(soundCount("explode_brief"), 3u);
    EXPECT_GT(frames, 250) << "the screen whitens over five seconds";
    // The sink is measured from here and has to go down by more than 2 tiles.
    const float sinkStart = plant->getPosition().y;
    int sinking = 0;
    while (plant->getState() == EyePlant::kStateEyeSinks && sinking < 1000)
    {
        fadeFrame();
        ++sinking;
        reachable = reachable || (plant->isInHitList() && plant->getState() == EyePlant::kStateEyeSinks);
    }
    EXPECT_FALSE(reachable) << "out of the hit list until it has sunk";
    // About 200 frames of sinking, then the hops begin and the eye is in the hit list again.
    EXPECT_NEAR(sinking, 200, 2);
    EXPECT_LT(plant->getPosition().y, sinkStart - 2.0f);
    EXPECT_EQ(plant->getState(), EyePlant::kStateEyeHops);
    EXPECT_TRUE(plant->isInHitList());
}

TEST_F(EyePlantTest, FourLiveSlimesSendTheOpenBodyToTheLaserAndARoundDripsAtMostTwo)
{
    // Four slimes on the floor at x 6, 10, 14 and 18.
    for (int i = 0; i < 4; ++i)
        new Slime(main, {6.0f + 4.0f * float(i), kPlantFloorY}, nullptr);
    frame();
    fightIn(EyePlant::kStateOpen);
    // With four slimes alive the open body leaves for the laser without dripping, and no slime is
    // added.
    framesUntil(200, [&] { return plant->getState() != EyePlant::kStateOpen; });
    EXPECT_EQ(plant->getState(), EyePlant::kStateLaser);
    EXPECT_EQ(liveSlimes(), 4u);

    for (Slime* slime : objectsOf<Slime>())
        slime->kill();
    frame();
    ASSERT_EQ(liveSlimes(), 0u);
    // The same start with no slime alive: this time the round drips before the laser.
    fightIn(EyePlant::kStateOpen);
    std::set<int32_t> states;
    const int frames = framesUntil(1000, [&] {
        states.insert(plant->getState());
        return plant->getState() == EyePlant::kStateLaser;
    });
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(states.count(EyePlant::kStateDrip));
    // Each of the two drips makes one slime and one gulp, and the drip sprite ends hidden.
    EXPECT_EQ(liveSlimes(), 2u) << "two drips, one slime each";
    EXPECT_EQ(plant->dripsThisRound, 2);
    EXPECT_EQ(soundCount("gesture_gulp"), 2u);
    EXPECT_EQ(plant->dripVisible.getAlpha(), 0.0f);
}

TEST_F(EyePlantTest, TheFirstHopSeriesStartsOnTheFloorAtM4OrM5AndLaterOnesFromTheEyesSide)
{
    struct Case
    {
        bool first;
        float x;
        Drawable::Position target; // (0, 0): either floor point
        bool right;
    };
    // The arena is x 4..26 and y 3..20, kept 1.25 tiles inside.
    const Case cases[] = {
        {true, 15.0f, {0.0f, 0.0f}, false},
        {false, 23.0f, {22.0f, 18.75f}, false},
        {false, 5.0f, {8.0f, 18.75f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        plant->firstHop = c.first;
        plant->eyeFreed = true;
        plant->setPosition({c.x, 10.0f});
        plant->setState(EyePlant::kStateEyeHops, true);
        frame();
        if (c.first)
        {
            // Floor height 3 plus the 1.25 margin gives 4.25; x 8 and 22 are markers 4 and 5.
            EXPECT_EQ(plant->hopTarget.y, 4.25f) << "at floor height";
            EXPECT_TRUE(plant->hopTarget.x == 8.0f || plant->hopTarget.x == 22.0f);
            // hopRight records whether the target lies right of the eye.
            EXPECT_EQ(plant->hopRight, plant->hopTarget.x > c.x);
            EXPECT_FALSE(plant->firstHop);
        }
        else
        {
            // Later series head for the top, marker 4 or 5 at 20 - 1.25 = 18.75: from x 23 the eye
            // picks 22 and hops left, from x 5 it picks 8 and hops right.
            EXPECT_EQ(plant->hopTarget.x, c.target.x);
            EXPECT_EQ(plant->hopTarget.y, c.target.y);
            EXPECT_EQ(plant->hopRight, c.right);
        }
    }
}

TEST_F(EyePlantTest, TheEyeFleesOnlyInItsHopsAndNotAgainWithin30Ticks)
{
    plant->eyeFreed = true;
    plant->firstHop = false;
    plant->setPosition({15.0f, 10.0f});
    plant->setState(EyePlant::kStateEyeHops, true);
    plant->getAnimSequencer().setState(EyePlant::kAnimEyeIdle, 0);
    frame();
    // A kind-0 hurt during the hops starts a flee: 16 ticks of shake, a 30-tick cooldown, flee
    // speed 0.375 and sub-step 1.
    plant->onHurt(hitOfKind(0));
    EXPECT_EQ(plant->shakeTicks, 16);
    EXPECT_EQ(plant->hurtCooldown, 30);
    EXPECT_EQ(plant->fleeSpeed, 0.375f);
    EXPECT_EQ(plant->subStep, 1);
    // She stands at x 20, right of the eye at 15, so it flees left to the arena's left limit, 4 +
    // 1.25 = 5.25.
    EXPECT_EQ(plant->hopTarget.x, 5.25f) << "away from her, to the left limit";
    EXPECT_FALSE(plant->hopRight);

    // 20 ticks into the 30-tick cooldown a kind-0 hurt starts nothing.
    frame(20);
    plant->shakeTicks = 0;
    plant->onHurt(hitOfKind(0));
    EXPECT_EQ(plant->shakeTicks, 0) << "within 30 ticks";
    // After 30 ticks in all the cooldown is over: a kind-2 hurt still does nothing, the kind-0 one
    // flees again.
    frame(10);
    plant->onHurt(hitOfKind(2));
    EXPECT_EQ(plant->shakeTicks, 0) << "only a hit of kind 0";
    plant->onHurt(hitOfKind(0));
    EXPECT_EQ(plant->shakeTicks, 16);

    // 40 ticks let the cooldown run out, so inside the loop only the state can stop the flee.
    frame(40);
    for (const int32_t other : {EyePlant::kStateEyeBounces, EyePlant::kStateEyeSinks})
    {
        plant->setState(other, true);
        frame();
        plant->shakeTicks = 0;
        plant->onHurt(hitOfKind(0));
        EXPECT_EQ(plant->shakeTicks, 0) << other;
    }
}

TEST_F(EyePlantTest, AHopOntoItsOwnPointKeepsTheLastDirection)
{
    plant->eyeFreed = true;
    plant->firstHop = false;
    plant->setPosition({15.0f, 10.0f});
    plant->setState(EyePlant::kStateEyeHops, true);
    plant->getAnimSequencer().setState(EyePlant::kAnimEyeIdle, 0);
    frame();
    frame(3);
    // The direction after three ticks of hopping, which has to be nonzero for the check to mean
    // anything.
    const Drawable::Position dir = plant->moveDir;
    ASSERT_NE(dir.x * dir.x + dir.y * dir.y, 0.0f);
    // A target on its own point gives a move of zero length; the direction has to stay as it was,
    // and the one jump sound shows the hop counted as arrived.
    plant->hopTarget = plant->getPosition();
    frame();
    EXPECT_EQ(plant->moveDir.x, dir.x);
    EXPECT_EQ(plant->moveDir.y, dir.y);
    EXPECT_EQ(soundCount("enemy_generic_jump"), 1u) << "it arrived";
}

TEST_F(EyePlantTest, SwitchesComeBackOnlyInTheFirstPhasesFightStatesAndLowOnlyAbove22Points)
{
    frame(20); // both shrivel out of sight
    ASSERT_EQ(plant->switch1->getAlpha(), 0.0f);
    // States 15 to 18 are the ones in which the switch comes back; in the others listed it has to
    // stay shrivelled.
    for (const int32_t s : {9, 10, 14, 19, 20, 21, 15, 16, 17, 18})
    {
        SCOPED_TRACE(s);
        plant->switch1->setState(EyePlantSwitch::kStateShrivelled, true);
        plant->switch1->setAlpha(0.0f);
        plant->respawnFirstSwitch = true;
        plant->switch1Cooldown = 0;
        // The state is written directly rather than through setState, so no state entry runs and
        // only updateSwitches acts.
        plant->state = s;
        plant->updateSwitches();
        // When the switch comes back the turn is used up (respawnFirstSwitch goes false); when it
        // does not, the turn waits.
        const bool comes = s >= 15 && s <= 18;
        EXPECT_EQ(plant->switch1->getState() == EyePlantSwitch::kStateAppearing, comes);
        EXPECT_EQ(plant->respawnFirstSwitch, !comes) << "the turn passes";
    }

    // Above 22.5 points always at 18 and on its own switch; at 22 or fewer anywhere,
    // each switch on the other's platform.
    plant->state = EyePlant::kStateLaser;
    int high = 0;
    // 30 and 23 are above 22.5, 22 is not.
    for (const int16_t hp : {30, 23, 22})
        for (int i = 0; i < 20; ++i)
        {
            plant->hp = hp;
            plant->switch1->setState(EyePlantSwitch::kStateShrivelled, true);
            plant->switch1->setAlpha(0.0f);
            plant->respawnFirstSwitch = true;
            plant->switch1Cooldown = 0;
            plant->updateSwitches();
            const float y = plant->switch1->getPosition().y;
            if (hp > 22)
            {
                // Above the threshold: low height and its own switch id 1 on every round.
                EXPECT_EQ(y, EyePlantSwitch::kLowHeight);
                EXPECT_EQ(plant->switch1->getSwitchId(), 1);
            }
            else
            {
                // At 22 or fewer the height varies and the two switches swap ids, switch 1
                // answering 2 and switch 2 answering 1.
                high += y == EyePlantSwitch::kHighHeight ? 1 : 0;
                EXPECT_EQ(plant->switch1->getSwitchId(), 2);
                EXPECT_EQ(plant->switch2->getSwitchId(), 1);
            }
        }
    // At least one of the 20 rounds at 22 came out high.
    EXPECT_GT(high, 0);

    // The cooldown: 100 ticks after the turn came.
    plant->hp = 30;
    plant->switch1->setState(EyePlantSwitch::kStateShrivelled, true);
    plant->switch1->setAlpha(0.0f);
    plant->respawnFirstSwitch = true;
    // With the cooldown full, 100 calls keep the switch shrivelled and the 101st brings it back.
    plant->switch1Cooldown = EyePlant::kSwitchCooldown;
    for (int i = 0; i < 100; ++i)
        plant->updateSwitches();
    EXPECT_EQ(plant->switch1->getState(), EyePlantSwitch::kStateShrivelled);
    plant->updateSwitches();
    EXPECT_EQ(plant->switch1->getState(), EyePlantSwitch::kStateAppearing);
}

TEST_F(EyePlantTest, AKillWhileTheBeamFiresStopsIt)
{
    fightIn(EyePlant::kStateLaser);
    // Forced to fire, then one frame so that it reports firing.
    plant->laser->setState(EyePlantLaser::kStateFiring, true);
    frame();
    ASSERT_TRUE(plant->laser->isFiring());
    plant->eyeFreed = true;
    plant->hp = 3;
    // With the eye freed, 5 damage on 3 points kills; the kill moves the beam to stopping instead
    // of leaving it firing.
    plant->receiveHit(heroineHit(5));
    EXPECT_EQ(plant->getState(), Collidable::kStateKilled);
    EXPECT_EQ(plant->laser->getState(), EyePlantLaser::kStateStopping);
    EXPECT_FALSE(plant->laser->isFiring());
}

TEST_F(EyePlantTest, TheLaserFollowsThePupilOrWithoutOneLeavesFromTheEyesCentre)
{
    fightIn(EyePlant::kStateLaser);
    plant->laser->setState(EyePlantLaser::kStateFiring, true);
    // The sub-step is set to 3 directly; three frames later the beam sits exactly on the pupil
    // summon.
    plant->subStep = 3;
    frame(3);
    EnemySummon* eye = plant->pupil;
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(plant->laser->getPosition().x, eye->getPosition().x);
    EXPECT_EQ(plant->laser->getPosition().y, eye->getPosition().y);

    // Killing the pupil summon clears the plant's pointer on the next frame.
    eye->kill();
    frame();
    EXPECT_EQ(plant->pupil, nullptr) << "the summon told its owner";
    frame();
    Rect box;
    // Without a pupil the beam starts from the centre of the plant's kBoxOther box, checked a
    // frame after the pointer cleared.
    plant->getCollisionBox(box, Collidable::kBoxOther);
    EXPECT_FLOAT_EQ(plant->laser->getPosition().x, box.getCenter().x);
    EXPECT_FLOAT_EQ(plant->laser->getPosition().y, box.getCenter().y);
}
