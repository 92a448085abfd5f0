// The dragon's fire and its arena's blocks: the ring of flames, the two beams' hits,
// the fire after a rise out of the heroine's sight, cracking, smashing, the breaks at
// its death and the debris under the particle budget.
#include "game/bosses/DagronBlockParticles.h"
#include "game/player/TavessaIds.h"
#include "tests/game/bosses/DagronFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Each test starts with the flame thrower a rise has made, the dragon back to waiting with a still
// body and a held turn, and the heroine in the hit list with 8 health, so that a hit shows as a
// drop below 8.
class DagronPartsTest : public dagron_test::DagronTest
{
protected:
    DagronPartsTest()
    {
        // The flame thrower pointer is read once the rise has run a frame; the tests use it after
        // the dragon has left that state.
        enter(Dagron::kStateRise);
        fire = dragon->flamethrower;
        // Back to waiting above the arena, out of the blocks' way.
        enter(Boss::kStageWaiting);
        // The body holds still: the jaw and the tail tip stay where a test puts them.
        dragon->flapping = false;
        dragon->turnMode = Dagron::kTurnHeld;
        // Mask, hit list and health together make her hittable; a test that changes one of them
        // sets it back before the next hit it expects.
        heroine->setCollisionMask(0x4);
        heroine->addToHitList();
        heroine->setHealth(8);
    }

    // The heroine with her hurt box's centre on the jaw.
    void heroineOnTheJaw()
    {
        const Drawable::Position jaw = dragon->getJawPosition();
        moveHeroine(jaw.x, jaw.y - 1.0f);
    }

    // A block fallen onto its marker.
    void standBlock(size_t i)
    {
        block(i)->setState(DagronBlock::kStateFalling, true);
        // At most 60 frames for the fall; the extra frame after the landing gives the block one
        // frame spent standing before the test looks at it.
        framesUntil(60, [&] { return block(i)->getState() == DagronBlock::kStateStanding; });
        frame();
    }

    // Moves the dragon so that its tail tip is at the point.
    void tailTipTo(Drawable::Position at)
    {
        // The skeleton is posed first so that the tail tip's element position belongs to the
        // current pose and not to the last frame's.
        dragon->poseSkeleton();
        const Drawable::Position tip = dragon->getElement(Dagron::kTailTip).position;
        const Drawable::Position p = dragon->getPosition();
        // The whole body is shifted by the gap between the target and the tip: with the dragon at
        // (20, 15), the tip at (22, 10) and the target at (15, 3), the dragon moves to (13, 8).
        dragon->setPosition({p.x + at.x - tip.x, p.y + at.y - tip.y});
        // Posed again so the tip's element, and the box it carries, sit on the target before the
        // next frame tests the hit.
        dragon->poseSkeleton();
    }

    // The heroine on the block's top, her platform contact saying so, or away from it.
    void standOn(size_t i, bool on)
    {
        const Drawable::Position p = block(i)->getPosition();
        // Both her position and her platform contact are set each way, since the crack is meant to
        // follow her standing on the block and the tests drive both by hand.
        if (on)
        {
            moveHeroine(p.x, p.y + 1.375f);
            heroine->setPlatformContact(DungeonCollidable::kContactOnTop);
        }
        else
        {
            // Away means 12 tiles to the right at the same height, with the contact cleared.
            moveHeroine(p.x + 12.0f, p.y + 1.375f);
            heroine->setPlatformContact(0);
        }
    }

    // The blocks waiting to fall.
    std::vector<size_t> waitingBlocks() const
    {
        // Indices come out in ascending order, so the result can be compared with the sorted lists
        // built by spacedDrop.
        std::vector<size_t> out;
        for (size_t i = 0; i < Dagron::kBlockCount; ++i)
            if (block(i)->getState() == DagronBlock::kStateWaiting)
                out.push_back(i);
        return out;
    }

    // r, r + 2 and r + 4 (mod 5) for some r.
    static bool spacedDrop(const std::vector<size_t>& dropped)
    {
        // Every other block around the ring of five: r = 3 gives {3, 0, 2}, sorted {0, 2, 3}; r =
        // 0 gives {0, 2, 4}. The input must already be sorted ascending.
        for (size_t r = 0; r < 5; ++r)
        {
            std::vector<size_t> expected{r, (r + 2) % 5, (r + 4) % 5};
            std::sort(expected.begin(), expected.end());
            if (expected == dropped)
                return true;
        }
        return false;
    }

    // A hit of the heroine's on the switch, with a new id.
    static int32_t strike(DagronTrigger* target)
    {
        // The last field takes a fresh id from Collidable::nextAttackId on every call, so each
        // strike is a separate hit rather than a repeat of the one before.
        HitInfo hit{10, 1, 0, DashTrigger::kHurtCategory, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                    Collidable::nextAttackId()};
        return target->receiveHit(hit);
    }

    DagronFlamethrower* fire = nullptr;
};

} // namespace

TEST_F(DagronPartsTest, The81stFlameTakesTheFirstFlamesSlot)
{
    ASSERT_NE(fire, nullptr);
    // Eighty spawns fill the ring and bring its index back round to 0.
    for (int i = 0; i < 80; ++i)
        fire->spawnFlame();
    EXPECT_EQ(fire->ringIndex, 0u);
    // One update moves every live flame, so slot 0 has a distance above 0 before it is reused.
    fire->updateFlames();
    ASSERT_TRUE(fire->getFlame(0).alive);
    ASSERT_GT(fire->getFlame(0).distance, 0.0f);
    // The 81st spawn restarts slot 0 at distance 0 with a clip timer of 5 and moves the index to
    // 1, leaving slot 1 untouched.
    fire->spawnFlame();
    EXPECT_EQ(fire->ringIndex, 1u);
    EXPECT_EQ(fire->getFlame(0).distance, 0.0f) << "slot 0 starts again";
    EXPECT_EQ(fire->getFlame(0).clipTimer, 5);
    EXPECT_GT(fire->getFlame(1).distance, 0.0f) << "slot 1 burns on";
}

TEST_F(DagronPartsTest, AFlameAgesThroughItsElevenClipsAndDies)
{
    fire->spawnFlame();
    // Counts the updates until the flame dies, capped at 200 so a flame that never dies still ends
    // the loop.
    int frames = 0;
    int32_t lastClip = 0;
    while (fire->getFlame(0).alive && frames < 200)
    {
        fire->updateFlames();
        lastClip = std::max(lastClip, fire->getFlame(0).visible.getClip());
        ++frames;
    }
    EXPECT_FALSE(fire->getFlame(0).alive);
    EXPECT_EQ(lastClip, DagronFlamethrower::kLastClip);
    // Clips 0 to 2 last 6 ticks (the first starts at 5), 3 to 10 seven.
    EXPECT_EQ(frames, 1 + 6 + 6 + 8 * 7);
    // The update that kills the flame leaves its alpha as it was; only the next update hides it.
    EXPECT_EQ(fire->getFlame(0).visible.getAlpha(), 0.8f);
    fire->updateFlames();
    EXPECT_EQ(fire->getFlame(0).visible.getAlpha(), 0.0f) << "a dead flame is hidden";
}

TEST_F(DagronPartsTest, TheBeamsHurtHerOnlyWhileFiringAndWhileSheCanBeHit)
{
    struct Case
    {
        bool firing;
        bool inHitList;
        bool hit;
    };
    // Only the first case, firing with her in the hit list, is to hit; idle or out of the hit
    // list, the attack counter must stay put.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "firing " << c.firing << ", in the hit list " << c.inHitList);
        fire->setState(c.firing ? DagronFlamethrower::kStateFire : DagronFlamethrower::kStateIdle, true);
        frame();
        if (c.inHitList)
            heroine->addToHitList();
        else
            heroine->removeFromHitList();
        // Clears any invulnerability before each case so that only the firing state and the hit
        // list decide the outcome.
        heroine->setInvulnerable(0);
        heroineOnTheJaw();
        // The attack counter moves once for each hit a beam delivers; comparing it with the value
        // before the frame tells whether she was hit.
        const int32_t before = Collidable::getAttackCounter();
        const int health = heroine->getHp();
        frame();
        EXPECT_EQ(Collidable::getAttackCounter() != before, c.hit);
        if (c.hit)
        {
            EXPECT_LT(heroine->getHp(), health);
        }
    }
}

TEST_F(DagronPartsTest, EachBeamHitTakesANewAttackId)
{
    // Both beams of a frame cross her; she stays hittable between them.
    fire->setState(DagronFlamethrower::kStateFire, true);
    frame();
    heroineOnTheJaw();
    const Drawable::Position jaw = dragon->getJawPosition();
    std::vector<int32_t> ids;
    // One beam at each side angle, -5 and 5; her mask, hit list and touch are restored before
    // each, since the first hit may change them.
    for (const float side : {-5.0f, 5.0f})
    {
        heroine->touchEnabled = 1;
        heroine->setCollisionMask(0x4);
        heroine->addToHitList();
        const Drawable::Position d = dragon->getFireDirection(side - fire->sweep);
        // The beam is laid by hand from the jaw 12 tiles along the direction, so testBeam runs on
        // a known segment through her.
        fire->beamStart = jaw;
        fire->beamEnd = {jaw.x + d.x * 12.0f, jaw.y + d.y * 12.0f};
        const int32_t before = Collidable::getAttackCounter();
        fire->testBeam();
        EXPECT_EQ(Collidable::getAttackCounter(), before + 1);
        ids.push_back(fire->getOwnAttack().attackId);
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(DagronPartsTest, ABeamThroughTheOriginMissesAHeroineWithoutAHurtBox)
{
    fire->setState(DagronFlamethrower::kStateFire, true);
    frame();
    // She stands at (30, 20), far from the segment from (-1, -1) to (1, 1); with her anim
    // collision removed she has no hurt box, and the counter must not move.
    moveHeroine(30.0f, 20.0f);
    heroine->getAnimSequencer().setAnimCollision(nullptr);
    fire->beamStart = {-1.0f, -1.0f};
    fire->beamEnd = {1.0f, 1.0f};
    const int32_t before = Collidable::getAttackCounter();
    fire->testBeam();
    EXPECT_EQ(Collidable::getAttackCounter(), before);
}

TEST_F(DagronPartsTest, AfterARiseOutOfHerSightTheFireStillBurns)
{
    // The room's own update, which removes far objects that may come back: the rise
    // takes the jaw 40 tiles above the arena.
    dragon->flapping = true;
    // The body is freed again, since the fixture held it still and the rise has to move it.
    dragon->turnMode = Dagron::kTurnFree;
    dragon->setPosition({20.0f, 15.0f});
    dragon->setState(Dagron::kStateRise, true);
    moveHeroine(20.0f, dagron_test::kFloorY);
    float highest = 0.0f;
    bool fired = false;
    int liveFlames = 0;
    // Stops at the first frame the flame thrower is seen firing, or after 400 frames.
    for (int i = 0; i < 400 && !fired; ++i)
    {
        // The room's own update and deletion of killed objects run in place of the fixture's
        // frame, so a removed flame thrower would fail the next assertion.
        world->update();
        world->deleteKilledObjects();
        Global::incrementFrameCount();
        ASSERT_TRUE(alive(fire)) << "frame " << i;
        ASSERT_EQ(dragon->flamethrower, fire);
        highest = std::max(highest, fire->getPosition().y);
        if (fire->getState() == DagronFlamethrower::kStateFire)
        {
            fired = true;
            // Live flames are counted on that first firing frame only.
            for (size_t f = 0; f < DagronFlamethrower::kFlameCount; ++f)
                liveFlames += fire->getFlame(f).alive ? 1 : 0;
        }
    }
    // Its highest point must be more than 30 tiles above where she stands on the floor.
    EXPECT_GT(highest - heroine->getPosition().y, 30.0f) << "beyond the room's reach";
    EXPECT_TRUE(fired) << "no block stands: the swoop breathes fire";
    EXPECT_GE(liveFlames, 1);
    EXPECT_TRUE(dragon->fireAttack);
}

TEST_F(DagronPartsTest, ABlockCracksOnlyWhileSheStandsOnIt)
{
    standBlock(2);
    ASSERT_EQ(block(2)->getState(), DagronBlock::kStateStanding);
    // Ten frames without her leave the block uncracked with its counter full.
    frame(10);
    EXPECT_FALSE(block(2)->cracking);
    EXPECT_EQ(block(2)->crackCounter, DagronBlock::kCrackTicks);

    standOn(2, true);
    frame(50);
    EXPECT_TRUE(block(2)->cracking);
    const int32_t counter = block(2)->crackCounter;
    // Fifty frames on the block take exactly 50 off the counter, one per frame.
    EXPECT_EQ(counter, DagronBlock::kCrackTicks - 50);
    EXPECT_EQ(block(2)->crackFrame, 4);
    EXPECT_EQ(block(2)->getAnimSequencer().getFrameInSegment(), block(2)->crackFrame);

    standOn(2, false);
    // Sixty frames off it leave the counter where it stood and the block standing.
    frame(60);
    EXPECT_EQ(block(2)->crackCounter, counter) << "stepping off pauses the crack";
    EXPECT_EQ(block(2)->getState(), DagronBlock::kStateStanding);

    standOn(2, true);
    const int frames = framesUntil(400, [&] { return block(2)->getState() != DagronBlock::kStateStanding; });
    // The block breaks on the frame after its counter has run out, hence the remaining count plus
    // one.
    EXPECT_EQ(frames, counter + 1);
    EXPECT_EQ(block(2)->getState(), DagronBlock::kStateBroken);
    // The sound is checked a frame after the break.
    frame();
    EXPECT_EQ(soundCount("break_stones"), 1u) << "crumbled, not smashed";
    EXPECT_EQ(soundCount("stone_crush"), 0u);
    // A broken block is no longer a platform.
    EXPECT_EQ(block(2)->getPlatformMode(), DungeonPlatform::kModeNone);
}

// Without a sound manager a block lands, crumbles and is smashed without a sound, and
// without an error.
TEST_F(DagronPartsTest, ABlockPlaysNothingWithoutASoundManager)
{
    withoutSoundManager(
        [&]
        {
            // Each state's entry is run directly after it is set, inside the helper, with no sound
            // manager present.
            for (const int32_t state : {DagronBlock::kStateFalling, DagronBlock::kStateStanding,
                                        DagronBlock::kStateBroken})
            {
                block(2)->setState(state, true);
                EXPECT_NO_THROW(block(2)->InitState()) << state;
            }
        });
    EXPECT_EQ(block(2)->getState(), DagronBlock::kStateBroken);
}

TEST_F(DagronPartsTest, TheTailTipSmashesACrackingBlockIntoDebris)
{
    standBlock(1);
    standOn(1, true);
    // Twenty frames under her start the crack before the tail tip is brought in.
    frame(20);
    ASSERT_TRUE(block(1)->cracking);
    tailTipTo(block(1)->getPosition());
    frame();
    EXPECT_EQ(block(1)->getState(), DagronBlock::kStateBroken);
    const auto debris = objectsOf<DagronBlockParticles>();
    ASSERT_EQ(debris.size(), 1u);
    // One burst object holds all the debris chips at once.
    EXPECT_EQ(debris[0]->getLiveCount(), DagronBlock::kDebrisCount);
    frame();
    EXPECT_EQ(soundCount("stone_crush"), 1u);
    EXPECT_EQ(soundCount("break_stones"), 0u);
}

TEST_F(DagronPartsTest, NoDebrisIsMadeWhile100ParticlesLive)
{
    standBlock(3);
    // The particle count is pushed up to the budget by hand, so the smash finds no room.
    for (int i = 0; i < ParticleEffectBase::kParticleBudget; ++i)
        Global::incrementParticleCount();
    tailTipTo(block(3)->getPosition());
    frame();
    ASSERT_EQ(block(3)->getState(), DagronBlock::kStateBroken);
    EXPECT_EQ(Global::getParticleCount(), ParticleEffectBase::kParticleBudget) << "no chip was counted";
    EXPECT_TRUE(objectsOf<DagronBlockParticles>().empty()) << "the empty burst removed itself on its first tick";

    // With room in the budget the same smash throws its chips.
    Global::decrementParticleCount();
    standBlock(3);
    tailTipTo(block(3)->getPosition());
    frame();
    ASSERT_EQ(block(3)->getState(), DagronBlock::kStateBroken);
    EXPECT_EQ(Global::getParticleCount(), ParticleEffectBase::kParticleBudget);
    ASSERT_EQ(objectsOf<DagronBlockParticles>().size(), 1u);
}

TEST_F(DagronPartsTest, ItsDeathBreaksEveryStandingBlockWithTheSmash)
{
    // Blocks 0 and 4 stand and 4 is cracking under her; block 2 is left in its starting broken
    // state.
    standBlock(0);
    standBlock(4);
    standOn(4, true);
    frame(5);
    ASSERT_TRUE(block(4)->cracking);
    dragon->setState(Dagron::kStateDead, true);
    frame(3);
    EXPECT_EQ(block(0)->getState(), DagronBlock::kStateBroken);
    EXPECT_EQ(block(4)->getState(), DagronBlock::kStateBroken);
    EXPECT_EQ(block(2)->getState(), DagronBlock::kStateBroken) << "a broken block stays broken";
    // One crush sound for each of the two standing blocks, none for the block that was already
    // broken.
    EXPECT_EQ(soundCount("stone_crush"), 2u);
    EXPECT_EQ(soundCount("break_stones"), 0u);
    // Its death also takes the dragon out of the hit list.
    EXPECT_FALSE(dragon->isInHitList());
}

TEST_F(DagronPartsTest, DroppedBlocksWaitFallFromSixteenTilesAndLandOnTheirMarkers)
{
    dragon->dropBlocks();
    // Three blocks must wait, spaced every other one around the five.
    const std::vector<size_t> dropped = waitingBlocks();
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_TRUE(spacedDrop(dropped));

    const int frames = framesUntil(200, [&] {
        return std::all_of(dropped.begin(), dropped.end(),
                           [&](size_t i) { return block(i)->getState() == DagronBlock::kStateStanding; });
    });
    EXPECT_LE(frames, 60 + 34 + 2);
    frame();
    for (const size_t i : dropped)
    {
        // Each dropped block rests kStandDrop below its own marker's height and becomes a one-way
        // platform on top.
        EXPECT_EQ(block(i)->getPosition().y, world->levelMarkers[i].y - DagronBlock::kStandDrop);
        EXPECT_EQ(block(i)->getPlatformMode(), DungeonPlatform::kModeOneWayTop);
    }
    EXPECT_EQ(dragon->countStandingBlocks(), 3);
    // One landing sound per dropped block.
    EXPECT_EQ(soundCount("env_metalball_bounce"), 3u);
}

TEST_F(DagronPartsTest, ADashIntoALitSwitchDropsThreeBlocksAndTurnsBothOffAnUnlitOneIgnoresIt)
{
    frame();
    DagronTrigger* left = dragon->leftSwitch;
    DagronTrigger* right = dragon->rightSwitch;
    // At the start every block is broken, so both switches are lit.
    ASSERT_EQ(left->getState(), DagronTrigger::kStateOn) << "every block is broken";
    ASSERT_EQ(right->getState(), DagronTrigger::kStateOn);
    EXPECT_EQ(left->getPosition().x, world->levelMarkers[5].x);
    EXPECT_EQ(right->getPosition().x, world->levelMarkers[6].x);

    // The first strike comes while she is in no particular state; no block is set waiting.
    strike(right);
    EXPECT_TRUE(waitingBlocks().empty()) << "only her dash sets it off";

    // In the wall bonk state, with the listener moved onto the switch, the same strike drops three
    // blocks, turns both switches off and plays the move sound once.
    heroine->state = kTavessaState_WallBonk;
    listener.x = right->getPosition().x;
    listener.y = right->getPosition().y;
    strike(right);
    const std::vector<size_t> dropped = waitingBlocks();
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_TRUE(spacedDrop(dropped));
    EXPECT_EQ(left->getState(), DagronTrigger::kStateOff);
    EXPECT_EQ(right->getState(), DagronTrigger::kStateOff);
    EXPECT_EQ(soundCount("cage_platform_move"), 1u);

    frame();
    // A strike on the other switch while it is off changes neither the waiting blocks nor the
    // sound count.
    strike(left);
    EXPECT_EQ(waitingBlocks(), dropped) << "a switch that is off ignores the dash";
    EXPECT_EQ(soundCount("cage_platform_move"), 1u);

    // Once the dropped blocks are broken again both light up.
    frame(5);
    EXPECT_EQ(left->getState(), DagronTrigger::kStateOff) << "blocks still wait or fall";
    // Forcing every block broken is enough for both switches to light on the next frame.
    for (size_t i = 0; i < Dagron::kBlockCount; ++i)
        block(i)->state = DagronBlock::kStateBroken;
    frame();
    EXPECT_EQ(left->getState(), DagronTrigger::kStateOn);
    EXPECT_EQ(right->getState(), DagronTrigger::kStateOn);

    // Without its dragon a switch does nothing.
    right->owner = nullptr;
    frame();
    strike(right);
    EXPECT_TRUE(waitingBlocks().empty());
    EXPECT_EQ(right->getState(), DagronTrigger::kStateOn);
    right->owner = dragon;
}
