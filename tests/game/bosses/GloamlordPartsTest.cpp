// The final boss's parts on their own, drawn from the sample arena's files: the
// fireball's scaled boxes, trail and speed; the beam's line hits; the pillar's platform
// states, stones and puppet; the puppet's shots and dissolve with its emitters.
#include "game/bosses/GloamlordBeam.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordEmitter.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/effects/AfterImage.h"
#include "game/world/GameCamera.h"
#include "game/world/PlatformManager.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/ArenaRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace
{

// Height the tests treat as the floor: pillar bases, level marker 1 and the heroine's placements
// use it, and a stone counts as sunk once its y is at or below this plus kFloorLine.
constexpr float kGloamPartsFloor = 2.0f;

// Fixture for the boss parts: the constructor lays a block floor, writes the gloam arena's sample
// files and sets a level marker. The helpers build pillars, a hittable heroine and a camera, and
// measure one tick of hits.
class GloamlordPartsTest : public enemy_test::EnemyTest
{
protected:
    GloamlordPartsTest()
    {
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        // Without a graphics device the puffs draw as plain quads: no texture.
        for (const sample_data::SampleFile& file : sample_data::gloamArena().files)
            if (file.name.find(".texture") == std::string::npos)
                write(file.name, sample_test::bytesOf(sample_test::kGlobalVolume, file));
        // Marker 1 is put on the floor at x 20, the same x where the pillars in these tests stand.
        world->levelMarkers[1] = {20.0f, kGloamPartsFloor};
    }

    // Puts her at the point with 100 hit points, in the hit list, with collision mask 0x4 and
    // touch on. struckAfterATick sets the mask, touch and hit-list entry again before each tick it
    // measures.
    Tavessa& hittableHeroine(float x, float y)
    {
        placeHeroine(x, y);
        heroine->hp = 100;
        heroine->addToHitList();
        heroine->setCollisionMask(0x4);
        heroine->touchEnabled = 1;
        return *heroine;
    }

    // The camera's view centred on the heroine.
    void addGloamCamera()
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        // The qualified call runs Camera2's own setPosition rather than any GameCamera version, so
        // the view is moved straight to her position.
        camera->Zentrel::Render::Camera2::setPosition({heroine->getPosition().x, heroine->getPosition().y});
    }

    ~GloamlordPartsTest() override
    {
        // Members are destroyed after this body runs, and the base's world after them, so clearing
        // the pointer first keeps the world from holding the camera once it is freed.
        world->setCamera(nullptr);
    }

    // The base sits on the floor at the given x with the given height, and the other constructor
    // values are the same for every pillar here. The pillar is made with new and only a reference
    // is kept.
    GloamlordPillar& pillarAt(float x, float height)
    {
        return *new GloamlordPillar(main, {x, kGloamPartsFloor}, height, 5.0f, 0.5f, -4.0f, {0.0f, 0.0f},
                                    {0.0f, 0.0f}, nullptr);
    }

    // One tick with her hittable and unhurt: whether an attack landed on her.
    bool struckAfterATick(bool inHitList)
    {
        heroine->state = 0;
        heroine->touchEnabled = 1;
        heroine->setCollisionMask(0x4);
        heroine->invulnerableTicks = 0;
        // Clearing hit memory and invulnerability first means only a hit from this tick can be
        // found afterwards.
        heroine->hitMemory = {};
        if (inHitList)
            heroine->addToHitList();
        else
            heroine->removeFromHitList();
        frame();
        // A hit counts if any remembered hit still has lifetime left after the frame.
        return std::any_of(heroine->hitMemory.begin(), heroine->hitMemory.end(),
                           [](const HitInfo& h) { return h.lifetime > 0; });
    }

    // Null until addGloamCamera is called; the destructor clears the world's pointer to it.
    std::unique_ptr<GameCamera> camera;
};

// Turns the out-parameter getter into a return value. The box id picks which box, given in world
// coordinates, as the bullet test shows by adding its x of 10 to the local box.
Rect boxOf(Collidable& c, uint32_t box)
{
    Rect r;
    c.getCollisionBox(r, box);
    return r;
}

} // namespace

TEST_F(GloamlordPartsTest, AHalfScaleBulletHasHalfSizeBoxesAroundTheSamePoint)
{
    auto* bullet = new GloamlordBullet(main, {10.0f, 8.0f}, {1.0f, 0.0f}, GloamlordBullet::kFireball);
    const Rect full = boxOf(*bullet, Collidable::kBoxAttack);
    ASSERT_TRUE(full.hasArea());
    // Halving the scale turns, for example, a box 2 wide centred on x 10 into one 1 wide still
    // centred on 10, so the sums of opposite edges stay equal.
    bullet->collisionScale = 0.5f;
    const Rect half = boxOf(*bullet, Collidable::kBoxAttack);
    EXPECT_FLOAT_EQ(half.right - half.left, (full.right - full.left) / 2.0f);
    EXPECT_FLOAT_EQ(half.top - half.bottom, (full.top - full.bottom) / 2.0f);
    EXPECT_FLOAT_EQ(half.left + half.right, full.left + full.right) << "the same centre";
    EXPECT_FLOAT_EQ(half.top + half.bottom, full.top + full.bottom);
    Rect local;
    // The local box is already scaled, so shifting it by the bullet's x of 10 gives the world
    // box's left edge.
    bullet->getLocalCollisionBox(local, Collidable::kBoxAttack);
    EXPECT_FLOAT_EQ(local.left + 10.0f, half.left);
}

TEST_F(GloamlordPartsTest, ABulletLeavesATrailCopyOnItsFirstTickThenEverySeventhAtAnyDirectionLength)
{
    // (0.6, 0.8) is a unit direction, so length sets its magnitude. After one tick the speed is
    // 0.21875 for all three lengths, so the direction's length never sets the speed.
    for (const float length : {0.01f, 1.0f, 40.0f})
    {
        auto* bullet = new GloamlordBullet(main, {10.0f, 8.0f}, {0.6f * length, 0.8f * length},
                                           GloamlordBullet::kFireball);
        frame();
        const Drawable::Position v = bullet->getVelocity();
        EXPECT_NEAR(std::hypot(v.x, v.y), 0.21875f, 1e-5f) << length;
        // Killing and running a frame removes each bullet before the next is made.
        bullet->kill();
        frame();
    }
    // Trail copies left by the first loop are removed so the count below starts from zero.
    for (AfterImage* copy : objectsOf<AfterImage>())
        copy->kill();
    frame();
    auto* bullet = new GloamlordBullet(main, {10.0f, 8.0f}, {1.0f, 0.0f}, GloamlordBullet::kFireball);
    std::vector<int> madeAt;
    size_t copies = 0;
    for (int tick = 1; tick <= 15; ++tick)
    {
        frame();
        // A rise in the count marks a tick that made a copy: ticks 1, 8 and 15, seven apart.
        if (objectsOf<AfterImage>().size() > copies)
            madeAt.push_back(tick);
        copies = objectsOf<AfterImage>().size();
    }
    EXPECT_EQ(madeAt, (std::vector<int>{1, 8, 15}));
    AfterImage* copy = objectsOf<AfterImage>().front();
    // For this rightward bullet at 0.21875 per tick, the copy should move 0.0546875 along x.
    EXPECT_NEAR(copy->getVelocity().x, bullet->getVelocity().x / 4.0f, 1e-6f) << "it drifts after the bullet";
    EXPECT_FLOAT_EQ(copy->getDepth(), GloamlordBullet::kTrailDepth);
}

TEST_F(GloamlordPartsTest, ABeamHitsOnlyWhileHarmfulAHeroineInTheHitListWithAHurtBox)
{
    hittableHeroine(10.0f, kGloamPartsFloor);
    // A beam built with the flag false at x 10, starting below the floor. For its first five ticks
    // it passes through her body without hitting.
    auto* beam = new GloamlordBeam(main, {10.0f, -1.0f}, false);
    for (int tick = 0; tick < 5; ++tick)
    {
        EXPECT_FALSE(struckAfterATick(true)) << "warming up, across her body";
    }
    beam->setState(GloamlordBeam::kStateHarmful, true);
    EXPECT_TRUE(struckAfterATick(true));
    EXPECT_FALSE(struckAfterATick(false)) << "out of the hit list";
    // Three tiles to the side misses. Half a tile to the side and 20 up still hits, so the hit
    // line covers x 10.5 at a height of 22.
    moveHeroine(13.0f, kGloamPartsFloor + 5.0f);
    EXPECT_FALSE(struckAfterATick(true)) << "beside the beam";
    moveHeroine(10.5f, kGloamPartsFloor + 20.0f);
    EXPECT_TRUE(struckAfterATick(true)) << "at any height over it";
    beam->setState(GloamlordBeam::kStateEnd, true);
    // Worked count: three clip frames at a third of a frame per tick take nine ticks, and removal
    // takes one more, giving 10.
    const int gone = framesUntil(60, [&] { return !alive(beam); });
    EXPECT_EQ(gone, 10) << "three frames of its end clip at a third of a frame a tick, then removed";
}

TEST_F(GloamlordPartsTest, ABeamThroughTheOriginNeverHitsAHeroineWithoutAHurtBox)
{
    std::vector<enemy_test::Clip> clips;
    for (const std::string& name : sample_data::heroineClipNames())
        clips.push_back({name, 1});
    // Replaces the heroine's animation: every clip gets one frame, with the first box set and the
    // other two empty, which leaves her hurt box without area.
    writeAnim("Tavessa.anim", clips, {box(-8, 8, 32, 0), {}, {}});
    hittableHeroine(0.0f, 0.0f);
    ASSERT_FALSE(boxOf(*heroine, Collidable::kBoxHurt).hasArea());
    // The beams pass through her position at the origin, where an empty box may sit, and neither
    // may count that as a hit.
    auto* beam = new GloamlordBeam(main, {0.0f, -1.0f}, false);
    beam->setState(GloamlordBeam::kStateHarmful, true);
    EXPECT_FALSE(struckAfterATick(true));
    // A second beam, built with the flag set, also passing the origin.
    auto* across = new GloamlordBeam(main, {-1.0f, 0.0f}, true);
    across->setState(GloamlordBeam::kStateHarmful, true);
    EXPECT_FALSE(struckAfterATick(true));
}

TEST_F(GloamlordPartsTest, APillarIsAPlatformOnlyWhileItStandsAndItsStonesHideInTheFloor)
{
    GloamlordPillar& pillar = pillarAt(20.0f, 8.0f);
    frame();
    // One frame settles the new pillar in its hidden state.
    ASSERT_EQ(pillar.getState(), GloamlordPillar::kStateHidden);
    const auto shownStones = [&] {
        int shown = 0;
        for (int32_t i = 0; i < GloamlordPillar::kStones; ++i)
            shown += pillar.getStone(i).getAlpha() > 0.0f ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(shownStones(), 0) << "hidden stones lie at the base";
    // rise must change the state at once, because the loop below stops as soon as the state is
    // hidden and would otherwise never run.
    pillar.rise(false, false);
    // A state's entry takes effect at the next state update: each state is judged from
    // its second tick.
    std::set<int32_t> platformStates;
    std::set<int32_t> seen;
    int32_t lastState = -1;
    for (int tick = 0; tick < 400 && pillar.getState() != GloamlordPillar::kStateHidden; ++tick)
    {
        // Collapse is ordered midway. It must finish within the 400-tick cap, and the loop ends
        // when the pillar is hidden again.
        if (tick == 200)
            pillar.collapse();
        frame();
        const int32_t s = pillar.getState();
        // Only a state seen on two ticks running is recorded, as the note above explains.
        if (s == lastState)
        {
            seen.insert(s);
            if (pillar.getPlatformMode() == DungeonPlatform::kModeOneWayTop)
                platformStates.insert(s);
        }
        for (int32_t i = 0; i < GloamlordPillar::kStones; ++i)
        {
            // Every tick, each stone is fully shown above the floor line and invisible at or below
            // it, never in between.
            const bool inFloor = pillar.getStonePosition(i).y <= kGloamPartsFloor + GloamlordPillar::kFloorLine;
            ASSERT_EQ(pillar.getStone(i).getAlpha(), inFloor ? 0.0f : 1.0f) << "stone " << i << " at tick " << tick;
        }
        lastState = s;
    }
    EXPECT_EQ(seen, (std::set<int32_t>{GloamlordPillar::kStateRise, GloamlordPillar::kStateAssemble,
                                       GloamlordPillar::kStateStand, GloamlordPillar::kStateCollapse}));
    EXPECT_EQ(platformStates, (std::set<int32_t>{GloamlordPillar::kStateStand}));
    EXPECT_EQ(pillar.getState(), GloamlordPillar::kStateHidden) << "the stones fell back into the floor";
}

TEST_F(GloamlordPartsTest, AStandingPillarCarriesItsRiderWithItsSway)
{
    GloamlordPillar& pillar = pillarAt(20.0f, 8.0f);
    frame();
    pillar.rise(false, false);
    // Waits until the pillar stands, then runs one more frame so the stand state's entry has taken
    // effect.
    ASSERT_LT(framesUntil(300, [&] { return pillar.getState() == GloamlordPillar::kStateStand; }), 300);
    frame();
    for (int tick = 0; tick < 20; ++tick)
    {
        const Drawable::Position before = pillar.getTop();
        frame();
        const Drawable::Position after = pillar.getTop();
        // The reported velocity equals the top's displacement during that tick.
        EXPECT_NEAR(pillar.getVelocity().x, after.x - before.x, 1e-5f);
        EXPECT_NEAR(pillar.getVelocity().y, after.y - before.y, 1e-5f);
        Rect surface;
        pillar.getCollisionBox(surface, Collidable::kBoxBody);
        EXPECT_NEAR((surface.left + surface.right) / 2.0f, after.x, 1e-4f) << "the surface sways with the top";
        EXPECT_NEAR(surface.top, after.y, 1e-4f);
    }
    // A rider on the top is carried by the platform manager.
    placeHeroine(pillar.getTop().x, pillar.getTop().y + 0.01f);
    heroine->setCollisionMask(0x1);
    float drift = 0.0f;
    for (int tick = 0; tick < 30; ++tick)
    {
        frame();
        // The platform manager is updated by hand after each frame, so the carry is applied every
        // tick here.
        world->getPlatformManager().update();
        // The worst horizontal gap between her and the top over the 30 ticks, which must stay
        // under half a tile.
        drift = std::fmax(drift, std::fabs(heroine->getPosition().x - pillar.getTop().x));
    }
    EXPECT_LT(drift, 0.5f) << "she sways with the top";
}

TEST_F(GloamlordPartsTest, ATallPathUsesTwentyStonesAndARiseWithAPuppetTwiceMakesOne)
{
    // Height 30 gives a path longer than 20, which needs every one of the kStones stones.
    GloamlordPillar& tall = pillarAt(20.0f, 30.0f);
    EXPECT_GT(tall.getPathLength(), 20.0f);
    EXPECT_EQ(tall.countUsedStones(), GloamlordPillar::kStones);
    frame();
    // Two rises in a row: the test expects a single puppet, whose facing follows the second call's
    // arguments.
    tall.rise(true, true);
    tall.rise(true, false);
    // 200 frames give the pillar time to use all its stones and the puppet time to reach idle.
    frame(200);
    EXPECT_EQ(tall.getUsedStones(), GloamlordPillar::kStones);
    EXPECT_EQ(objectsOf<GloamlordPuppet>().size(), 1u);
    ASSERT_NE(tall.getPuppet(), nullptr);
    EXPECT_EQ(tall.getPuppet()->getFacing(), 1.0f) << "the second rise turned it";
    EXPECT_EQ(tall.getPuppet()->getState(), GloamlordPuppet::kStateIdle) << "it appeared as the pillar stood";
    EXPECT_NEAR(tall.getPuppet()->getPosition().x, tall.getTop().x, 0.5f) << "it rides the top";
}

TEST_F(GloamlordPartsTest, APuppetShootsOnlyOnScreenAndFartherThanFourTiles)
{
    hittableHeroine(20.0f, kGloamPartsFloor);
    addGloamCamera();
    frame();
    struct Case
    {
        const char* where;
        float x;
        float y;
        bool shoots;
    };
    // With the heroine at (20, 2), the first case is 6 across and 2 up, about 6.3 away. The second
    // is 3 across and 1 up, about 3.2 away, inside four tiles. The third is 30 across and off
    // screen.
    const Case cases[] = {
        {"on screen, 6 tiles away", 26.0f, 4.0f, true},
        {"within 4 tiles", 23.0f, 3.0f, false},
        {"off screen", 50.0f, 4.0f, false},
    };
    for (const Case& c : cases)
    {
        auto* puppet = new GloamlordPuppet(main, {c.x, c.y});
        puppet->setState(GloamlordPuppet::kStateIdle, true);
        frame();
        // The position is set again after the first frame, so range is measured from the case's
        // point.
        puppet->setPosition({c.x, c.y});
        const size_t before = objectsOf<GloamlordBullet>().size();
        puppet->tryAttack();
        EXPECT_EQ(puppet->getState() == GloamlordPuppet::kStateShoot, c.shoots) << c.where;
        // Forty frames let a started shot put out a bullet.
        frame(40);
        EXPECT_EQ(objectsOf<GloamlordBullet>().size() > before, c.shoots) << c.where;
        // Killing the puppet and running a frame removes it, and with it its emitters, which is
        // checked after the loop.
        puppet->kill();
        frame();
    }
    EXPECT_EQ(objectsOf<GloamlordEmitter>().size(), 0u) << "a puppet takes its emitters with it";
}

TEST_F(GloamlordPartsTest, AnyHitDissolvesThePuppetWithItsPuffsFlyingAwayUntilBothEmittersAreEmpty)
{
    // She stands 10 to the puppet's right along x, so dissolve puffs should move toward negative
    // x.
    hittableHeroine(30.0f, kGloamPartsFloor);
    auto* puppet = new GloamlordPuppet(main, {20.0f, 6.0f});
    puppet->setState(GloamlordPuppet::kStateAppear, true);
    // Forty frames take the appear state through to idle.
    frame(40);
    ASSERT_EQ(puppet->getState(), GloamlordPuppet::kStateIdle);
    HitInfo hit = heroineHit(0);
    puppet->takeDamage(hit);
    EXPECT_EQ(puppet->hp, 1000) << "its hit points are not touched";
    frame();
    EXPECT_EQ(puppet->getState(), GloamlordPuppet::kStateDissolve);
    for (int32_t e = 0; e < 2; ++e)
    {
        GloamlordEmitter* emitter = puppet->getEmitter(e);
        ASSERT_NE(emitter, nullptr);
        ASSERT_GT(emitter->getLiveCount(), 0u);
        float sum = 0.0f;
        // Sums x velocity over the live puffs; a negative total means they move away from her on
        // average.
        emitter->forEachParticle([&](EmitterParticle& r) { sum += r.vx; });
        EXPECT_LT(sum, 0.0f) << "away from the heroine at her right";
    }
    // Gone comes between 6 and 61 frames later, and only once both emitters have no live puffs
    // left.
    const int gone = framesUntil(120, [&] { return puppet->getState() == GloamlordPuppet::kStateGone; });
    EXPECT_LE(gone, 61);
    EXPECT_GT(gone, 5) << "it waits for the last puff";
    EXPECT_EQ(puppet->getEmitter(0)->getLiveCount(), 0u);
    EXPECT_EQ(puppet->getEmitter(1)->getLiveCount(), 0u);
}

TEST_F(GloamlordPartsTest, EmittersAddNoPuffAtTheGameWideLimitAndABurstOnAFullRingKeepsFifty)
{
    auto* emitter = new GloamlordEmitter(main, {20.0f, 6.0f}, 5900, 0);
    // stopped is cleared so the emitter would emit every tick were it not for the limit.
    emitter->stopped = 0;
    // With the game-wide count at its limit no puff is added. Once the count is back at zero,
    // puffs come again.
    setParticleCount(GloamlordEmitter::kGameWideLimit);
    frame(60);
    EXPECT_EQ(emitter->getLiveCount(), 0u);
    setParticleCount(0);
    frame(30);
    EXPECT_GT(emitter->getLiveCount(), 0u);
    // Bursts until the ring is full. One more burst must replace puffs rather than add any, so the
    // live and global counts stay at kCapacity.
    while (emitter->getLiveCount() < GloamlordEmitter::kCapacity)
        emitter->burst(1.0f);
    emitter->burst(1.0f);
    EXPECT_EQ(emitter->getLiveCount(), GloamlordEmitter::kCapacity);
    // Because the global count was reset to zero earlier, it now matches this emitter's live count
    // alone.
    EXPECT_EQ(Global::getParticleCount(), int32_t(GloamlordEmitter::kCapacity));
    EXPECT_EQ(drawnQuads(*emitter), GloamlordEmitter::kCapacity) << "the whole ring, drawn in its spans";
    emitter->kill();
    frame();
    // Killing the emitter hands its puffs back, and the global count returns to zero.
    EXPECT_EQ(Global::getParticleCount(), 0);
}
