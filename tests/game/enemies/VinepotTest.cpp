/*
 * Tests the potted plant that wakes from hiding, turns to the heroine, spits level blobs while she
 * is near its height, and bursts into shards and slime when killed. The fixture lays a four-row
 * floor and writes a body animation plus a collision file whose fourth box is a mouth. It also
 * places the listener at the pot so its sounds are counted. A camera is needed for the plant to
 * wake, so cameraAt builds one and pins it to a chosen spot, and awakePot waits for the stance
 * before moving her where the test wants her.
 */
#include "game/app/Global.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/Shards.h"
#include "game/effects/SlimeParticles.h"
#include "game/enemies/Vinepot.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

constexpr float kPotX = 30.0f;
constexpr float kPotFloor = 4.0f;

class VinepotTest : public enemy_test::EnemyTest
{
protected:
    VinepotTest()
    {
        // Rows 0 to 4, so kPotFloor is the top of the floor.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        const datakit::CollisionBox body = box(-8, 8, 24, 0);
        // "Stance" outlasts its 60-tick countdown; "Spit" is 6 frames: a pass of 24 ticks, the blob at tick 20.
        writeAnim("Vinepot.anim",
                  {{"Stance", 13}, {"Die", 2}, {"Enter", 4}, {"HeadTurn", 2}, {"Spit", 6}, {"Create", 2}, {"Splat", 2}},
                  {body, body, body});
        // Box 3, the mouth, on every frame: 12 to 16 pixels up, ahead of the body.
        std::vector<datakit::CollisionClip> collision;
        // Value-initialised, so every box other than 0 to 3 is zero.
        datakit::CollisionFrame f{};
        f[0] = f[1] = f[2] = body;
        f[3] = box(8, 12, 16, 12);
        // This list of clips and frame counts must match the animation written above, since each
        // clip gets that many copies of the frame.
        for (const auto& [clip, frames] : std::vector<std::pair<std::string, uint32_t>>{
                 {"Stance", 13}, {"Die", 2}, {"Enter", 4}, {"HeadTurn", 2}, {"Spit", 6}, {"Create", 2}, {"Splat", 2}})
            collision.push_back({clip, std::vector<datakit::CollisionFrame>(frames, f), 0});
        write("Vinepot.kxab", datakit::writeAnimCollision(collision));
        writeAnim("Generic_Shards.anim", {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}}, {});
        listener.x = kPotX;
        listener.y = kPotFloor;
    }

    void cameraAt(float x, float y)
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        // Qualifying the call picks the base camera's setPosition, which pins the view at (x, y)
        // after construction.
        camera->Zentrel::Render::Camera2::setPosition({x, y});
    }

    Vinepot* pot() { return new Vinepot(main, {kPotX, kPotFloor}, nullptr); }

    // A plant out of its pot, in its stance, with the heroine at (x, y).
    Vinepot* awakePot(float x, float y)
    {
        // Three tiles to its side is close enough to wake it.
        placeHeroine(kPotX + 3.0f, kPotFloor);
        cameraAt(kPotX, 10.0f);
        Vinepot* p = pot();
        EXPECT_LE(framesUntil(200, [&] { return p->getState() == Vinepot::kStateStance; }), 200);
        moveHeroine(x, y);
        return p;
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(VinepotTest, WakesOnScreenOnlyForAHeroineNearerThanSixUpAndSixteenAcross)
{
    struct Case
    {
        float dx, dy;
        bool wakes;
    };
    // She is made once and only moved for each case.
    placeHeroine(0.0f, 0.0f);
    cameraAt(kPotX, 10.0f);
    // Six up, six down and sixteen across all fail, while 15.9 across with 5.9 up wakes it. Both
    // bounds are strict and hold on either side.
    for (const Case& c : {Case{0.0f, 6.0f, false}, Case{0.0f, -6.0f, false}, Case{16.0f, 0.0f, false},
                          Case{-15.9f, 5.9f, true}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        moveHeroine(kPotX + c.dx, kPotFloor + c.dy);
        Vinepot* p = pot();
        frame(5);
        EXPECT_EQ(p->getState() != Vinepot::kStateHidden, c.wakes);
        // Killed and cleared with one frame so the next case starts from a fresh pot.
        p->kill();
        frame();
    }
    // Off screen it stays hidden, however near she is.
    cameraAt(0.0f, 60.0f);
    moveHeroine(kPotX + 1.0f, kPotFloor);
    Vinepot* p = pot();
    frame(5);
    EXPECT_EQ(p->getState(), Vinepot::kStateHidden);
}

TEST_F(VinepotTest, SpitsALevelBlobEachPassWhileSheStaysWithinTwoTilesOfItsHeight)
{
    Vinepot* p = awakePot(kPotX - 8.0f, kPotFloor + 2.0f);
    ASSERT_LE(framesUntil(80, [&] { return p->getState() == Vinepot::kStateSpit; }), 80) << "|dy| 2 still spits";
    frame();
    EXPECT_LT(p->getFacing(), 0.0f) << "turned toward her";
    std::vector<int> blobTicks;
    int ticks = 0;
    // Starts at one because the spit state was already seen a frame ago.
    ticks = 1;
    while (p->getState() == Vinepot::kStateSpit && ticks < 200)
    {
        const size_t before = objectsOf<EnemySummon>().size();
        frame();
        ++ticks;
        // A tick is recorded on the frame the number of summons grows.
        if (objectsOf<EnemySummon>().size() > before)
            blobTicks.push_back(ticks);
    }
    EXPECT_NEAR(ticks, Vinepot::kSpitTicks, 2) << "at most 120 ticks";
    // Five passes of 24 ticks, each adding one blob.
    ASSERT_EQ(blobTicks.size(), 5u) << "one blob per 24-tick pass";
    for (size_t i = 1; i < blobTicks.size(); ++i)
        EXPECT_EQ(blobTicks[i] - blobTicks[i - 1], 24);
    EnemySummon* blob = objectsOf<EnemySummon>().front();
    EXPECT_EQ(blob->getEntityType(), kEntityType_ScarecrowVomit);
    EXPECT_EQ(blob->getGravity(), 0.0f) << "it flies level";
    EXPECT_LT(blob->getVelocityX(), 0.0f);
    EXPECT_STREQ(blob->getEndClip(), "Splat");
    EXPECT_STREQ(blob->getEndSound(), "attack_plant_spit_hits_wall");
    EXPECT_GE(soundCount("attack_plant_spit"), 1u);
}

TEST_F(VinepotTest, LeavingTheBandEndsTheSpitAtOnce)
{
    Vinepot* p = awakePot(kPotX - 8.0f, kPotFloor);
    ASSERT_LE(framesUntil(80, [&] { return p->getState() == Vinepot::kStateSpit; }), 80);
    frame(10);
    // Two and a half tiles up is outside the band, where two tiles was still inside.
    moveHeroine(kPotX - 8.0f, kPotFloor + 2.5f);
    frame();
    EXPECT_EQ(p->getState(), Vinepot::kStateStance) << "mid-clip";
    frame(60);
    EXPECT_NE(p->getState(), Vinepot::kStateSpit);
}

TEST_F(VinepotTest, KilledItBurstsIntoShardsUpToTheBudgetAndSlimeAndIsGone)
{
    struct Case
    {
        int32_t alreadyAlive;
        size_t made;
    };
    // With no shards alive it makes 10; with 10 already alive it makes just 1.
    for (const Case& c : {Case{0, 10}, Case{10, 1}})
    {
        SCOPED_TRACE(c.alreadyAlive);
        // Ten tiles up keeps her out of the spit band, so it stays in its stance.
        Vinepot* p = awakePot(kPotX - 8.0f, kPotFloor + 10.0f);
        for (int32_t i = 0; i < c.alreadyAlive; ++i)
            new Shards(main, {5.0f, 6.0f}, {0.0f, 0.0f}, {5.0f, 5.0f}, "Generic_Shards.anim", 0, 0, 0xFFFFFF,
                       {0.0f, 0.0f}, 0);
        const size_t bangs = soundCount("explode_brief");
        p->receiveHit(heroineHit(5));
        const size_t before = objectsOf<Shards>().size();
        // The hit itself adds no shards before a frame runs.
        ASSERT_EQ(before, size_t(c.alreadyAlive));
        ASSERT_LE(framesUntil(60, [&] { return !alive(p); }), 60);
        EXPECT_EQ(objectsOf<Shards>().size() - before, c.made);
        EXPECT_EQ(objectsOf<SlimeParticles>().size(), 1u);
        EXPECT_EQ(soundCount("explode_brief"), bangs + 1);
        // Everything it left, plus the heroine and the camera, is cleared so the next case starts
        // empty.
        for (Shards* s : objectsOf<Shards>())
            s->kill();
        for (SlimeParticles* s : objectsOf<SlimeParticles>())
            s->kill();
        frame();
        endSounds();
        heroine->kill();
        world->setCamera(nullptr);
        frame();
    }
}
