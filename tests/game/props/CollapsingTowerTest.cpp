// The collapsing towers of the background and the fleeing crowd.
#include "engine/render/Camera2.h"
#include "game/props/BackgroundCrowd.h"
#include "game/props/BackgroundMiniTower.h"
#include "game/props/BackgroundTower.h"
#include "game/props/PropRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Writes the animation files the three props load, registers the prop creators and puts her at (0,
// 2). The destructor empties the creators for every type from BackgroundFan to AnimatedQuickSand,
// so later tests find none of them registered.
class TowerCrowdTest : public block_test::BlockTest
{
protected:
    TowerCrowdTest()
    {
        writeAnim("BackgroundTower.anim", {{"Tower1", 2}, {"Tower2", 2}}, {});
        writeAnim("BackgroundMiniTower.anim", {{"Tower1", 2}, {"Tower2", 2}}, {});
        // 6 figure names times 3 suffixes make 18 crowd clips of 2 frames each, the name varying
        // slowest.
        std::vector<enemy_test::Clip> figures;
        for (const char* name : {"Boy", "Girl", "JugWoman", "Merchant", "RoundWoman", "Stranger"})
            for (const char* suffix : {"", "2", "3"})
                figures.push_back({std::string(name) + suffix, 2});
        writeAnim("BackgroundCrowd.anim", figures, {});
        registerPropCreators();
        placeHeroine(0.0f, 2.0f);
    }
    ~TowerCrowdTest() override
    {
        for (int32_t type = kEntityType_BackgroundFan; type <= kEntityType_AnimatedQuickSand; ++type)
            registerEntityCreator(type, {});
    }

    template <typename T>
    T& spawn(int32_t type, float x, float y, uint8_t p0)
    {
        AutoStart& r = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        r.p0 = p0;
        // As the record loader sets them: never respawned, never put away for distance.
        r.respawns = 0;
        r.despawns = 0;
        // Spawning goes through the registered creator, so the dynamic_cast also checks that the
        // factory built the expected class for the type.
        r.spawn();
        T* made = dynamic_cast<T*>(r.entity);
        EXPECT_NE(made, nullptr);
        return *made;
    }
    // World updates: the frame count the scream keys on moves on.
    void worldFrame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            world->update();
            // Killed objects are deleted after every update, so alive() sees a removal on the
            // frame it happens.
            world->deleteKilledObjects();
        }
    }
    BackgroundTower& tower(float x, float y) { return spawn<BackgroundTower>(BackgroundTower::kEntityType, x, y, 0); }
    BackgroundMiniTower& miniTower(float x, float y)
    {
        // The mini tower is given 2 as its first parameter, the big one 0.
        return spawn<BackgroundMiniTower>(BackgroundMiniTower::kEntityType, x, y, 2);
    }
};

TEST_F(TowerCrowdTest, ATowerRumblesOnlyForHerWithin15Tiles)
{
    // The trigger radius is 15 tiles on either side: 14.9 to her right starts rumbling within one
    // frame, while 15.1 to her left is still standing, and not rotated, after 500 more frames.
    BackgroundTower& near = tower(14.9f, 2.0f);
    BackgroundTower& far = tower(-15.1f, 2.0f);
    frame();
    EXPECT_EQ(near.phase, CollapsingTower::kRumbling);
    frame(500);
    EXPECT_EQ(far.phase, CollapsingTower::kStanding);
    EXPECT_FLOAT_EQ(far.getRotation(), 0.0f);
}

TEST_F(TowerCrowdTest, TheCameraShakeFallsWithTheSquaredDistance)
{
    // shakeAt takes a squared distance. Both 225 (15 tiles) and 4 give 0.25. At 900 (30 tiles),
    // four times the squared distance, the shake is a quarter, 0.0625. A distance of zero gives no
    // shake at all.
    EXPECT_FLOAT_EQ(CollapsingTower::shakeAt(15.0f * 15.0f), 0.25f);
    EXPECT_FLOAT_EQ(CollapsingTower::shakeAt(4.0f), 0.25f);
    EXPECT_FLOAT_EQ(CollapsingTower::shakeAt(30.0f * 30.0f), 0.0625f);
    EXPECT_FLOAT_EQ(CollapsingTower::shakeAt(0.0f), 0.0f);
}

TEST_F(TowerCrowdTest, TheBigTowerSinksAndGoesTheSmallOneSinksLessAndStays)
{
    BackgroundTower& big = tower(10.0f, 20.0f);
    BackgroundMiniTower& mini = miniTower(-10.0f, 20.0f);
    AutoStart* bigRecord = big.getSpawnRecord();
    AutoStart* miniRecord = mini.getSpawnRecord();
    // Both towers are forced straight into collapse, so neither needs her nearby.
    big.phase = mini.phase = CollapsingTower::kCollapsing;
    for (int i = 0; i < 200; ++i)
    {
        frame();
        endSounds();
    }
    EXPECT_TRUE(alive(&big));
    frame();
    // The big tower is gone on the 201st collapse tick. Its spawn record has been moved down
    // 12.5625 tiles, so the record keeps the sunken height after the tower is removed.
    EXPECT_FALSE(alive(&big)) << "removed after 201 collapse ticks";
    EXPECT_NEAR(bigRecord->y, 20.0f - 12.5625f, 1e-3f);
    EXPECT_EQ(mini.phase, CollapsingTower::kCollapsed);
    // The mini tower stops at 3.140625 tiles down, a quarter of the big tower's sink, and stays in
    // place.
    EXPECT_NEAR(miniRecord->y, 20.0f - 3.140625f, 1e-3f);
    frame(300);
    EXPECT_TRUE(alive(&mini));
    EXPECT_NEAR(miniRecord->y, 20.0f - 3.140625f, 1e-3f) << "it sinks no further";
    // Each tower booms loudly exactly once.
    EXPECT_EQ(soundCount("explosion_big_boom"), 2u);
    // A deep boom every 11 to 20 ticks from each tower.
    const size_t booms = soundCount("explosion_deep");
    // At one boom every 11 to 20 ticks, two towers over about 200 ticks make roughly 20 to 36
    // booms, hence the bounds of 20 and 40.
    EXPECT_GE(booms, 20u);
    EXPECT_LE(booms, 40u);
}

TEST_F(TowerCrowdTest, TowersOfNeighbouringIdsLeanApart)
{
    BackgroundTower& a = tower(10.0f, 20.0f);
    // Each tower makes its smoke: one more object between them gives the next the other parity.
    spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 100.0f, 10.0f, 0);
    BackgroundTower& b = tower(12.0f, 20.0f);
    // Guards the premise: if the ids had the same parity, the lean checks below would prove
    // nothing.
    ASSERT_NE(b.getId() % 2, a.getId() % 2);
    a.phase = b.phase = CollapsingTower::kCollapsing;
    frame(10);
    EXPECT_FLOAT_EQ(a.getRotation(), -b.getRotation());
    // After 10 collapse frames each tower has leaned 10 steps, one step per frame, with opposite
    // signs.
    EXPECT_FLOAT_EQ(std::fabs(a.getRotation()), 10 * BackgroundTower::kConstants.leanStep);
    EXPECT_LT((a.getId() % 2 ? a : b).getRotation(), 0.0f) << "an odd id leans back";
}

TEST_F(TowerCrowdTest, ATremorRingsOutAlternatingAndDecaying)
{
    // At x = 100 the tower is far outside her 15 tiles, so only the set offset moves it.
    BackgroundTower& t = tower(100.0f, 20.0f);
    t.shakeOffset = {0.0f, 0.25f};
    // The offset is applied at once and then multiplied by -0.8 each frame: 0.25, -0.2, 0.16,
    // -0.128.
    for (const float expected : {0.25f, -0.2f, 0.16f, -0.128f})
    {
        frame();
        EXPECT_NEAR(t.getPosition().y - 20.0f, expected, 1e-6f);
    }
}

TEST_F(TowerCrowdTest, FiveMembersMakeFiveFiguresAndOneScreamerUnlessTheCounterWraps)
{
    struct Case
    {
        uint8_t first;
        std::vector<int32_t> states;
        int screamers;
    };
    // First parameters 20 to 24 give states 2 to 6 and one screamer among them. 253 to 257 wrap in
    // uint8_t after 255, giving 253, 254, 255, 0 and 1, with states 1, 2, 3, 0, 1 and no screamer.
    for (const Case& c : {Case{20, {2, 3, 4, 5, 6}, 1}, Case{253, {1, 2, 3, 0, 1}, 0}})
    {
        std::set<int32_t> seen;
        int screamers = 0;
        for (size_t i = 0; i < 5; ++i)
        {
            auto& member = spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 100.0f, 10.0f,
                                                  uint8_t(c.first + i));
            frame();
            EXPECT_EQ(member.getAnimSequencer().getState(), c.states[i]) << int(c.first) << " " << i;
            screamers += member.screamer;
            // Every member faces -1 and runs left at 0.0625 tiles a tick or faster.
            EXPECT_FLOAT_EQ(member.getFacing(), -1.0f);
            EXPECT_LT(member.getVelocityX(), -0.0625f + 1e-6f);
        }
        EXPECT_EQ(screamers, c.screamers);
    }
    // p = 24 is "Boy2", played at a third of a frame a tick.
    auto& boy2 = spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 100.0f, 10.0f, 24);
    frame();
    EXPECT_EQ(boy2.getAnimSequencer().getState(), 6);
    EXPECT_NEAR(boy2.getAnimSequencer().getTimeline().step, 1.0f / 3.0f, 1e-6f);
}

TEST_F(TowerCrowdTest, ASeenMemberLetsGoOfItsRecordAndGoesWhenFar)
{
    moveHeroine(0.0f, 2.0f);
    // The view spans x from -100 to 200, so the member 2 tiles from her is on screen and the one
    // at 200 is not.
    GameCamera camera(world.get(), heroine, -100.0f, 0.0f, 300.0f, 30.0f);
    world->setCamera(&camera);
    auto& unseen = spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 200.0f, 2.0f, 0);
    auto& seen = spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 2.0f, 2.0f, 1);
    for (int i = 0; i < 3; ++i)
    {
        world->update();
        world->deleteKilledObjects();
    }
    EXPECT_EQ(seen.getSpawnRecord(), nullptr);
    EXPECT_NE(unseen.getSpawnRecord(), nullptr) << "off screen it keeps its record";
    // Running left at up to 0.11 tiles a tick, it is past 32 tiles within 400 frames.
    int frames = 0;
    while (alive(&seen) && frames < 400)
    {
        world->update();
        world->deleteKilledObjects();
        ++frames;
    }
    EXPECT_FALSE(alive(&seen));
    EXPECT_GT(frames, 200);
    // The camera is a local, so the world must stop pointing at it before the test returns.
    world->setCamera(nullptr);
}

TEST_F(TowerCrowdTest, TheScreamIsHeldOnlyWhileSheCanHearIt)
{
    listener.x = 0.0f, listener.y = 2.0f;
    auto& screamer = spawn<BackgroundCrowd>(BackgroundCrowd::kEntityType, 25.0f, 2.0f, 2);
    ASSERT_EQ(screamer.screamer, 1);
    ASSERT_NE(screamer.screamVoice, 0u) << "started 25 tiles away";
    // Stopped, so only the listener's moves change its distance.
    screamer.setVelocityXY(0.0f, 0.0f);
    worldFrame(30);
    EXPECT_NE(screamer.screamVoice, 0u);
    // She goes out of hearing: the fourth silent update in a row drops the voice.
    listener.x = -40.0f;
    int updates = 0;
    while (screamer.screamVoice != 0 && updates < 30)
    {
        worldFrame();
        ++updates;
    }
    EXPECT_EQ(screamer.screamVoice, 0u);
    EXPECT_EQ(screamer.silentUpdates, 0);
    EXPECT_LE(updates, 12);
    EXPECT_GE(updates, 10);
    listener.x = 0.0f;
    worldFrame(3);
    EXPECT_NE(screamer.screamVoice, 0u) << "back within 30 tiles";
    // Coming back within range starts a second voice, rather than reviving the dropped one.
    EXPECT_EQ(voicesOf("crowd_scream_LOOP").size(), 2u);
}

} // namespace
