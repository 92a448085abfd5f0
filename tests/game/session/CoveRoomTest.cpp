// The cove sample room, played in the real room loop with the island's own files and
// tunables: the reaper dashes across the door and, killed, comes back from its record;
// the log climbs to its shaft's ceiling and stomps down; the turbaned octo drops a
// bomb; the mermaid surfaces and fires a bubble; the water dragon rears up and bites.
#include "engine/Core/Volume.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/OctoBomb.h"
#include "game/enemies/Mermaid.h"
#include "game/enemies/Octo.h"
#include "game/enemies/OctoTurban.h"
#include "game/enemies/Reaper.h"
#include "game/enemies/Swaglog.h"
#include "game/enemies/WaterDragon.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

constexpr const char* kCoveRoom = "LHI_COVE";

// Fixture over FoeRoomTest that loads the cove's foes with the shared enemy files and adds the log
// and dragon to the records that spawn.
class CoveRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        // The lambda appends the enemy art files to the room's shared file list.
        useFoeRoom(sample_data::coveFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // The log and the dragon are not of the types the room loop counts as enemies.
    bool spawns(const AutoStart& record) const override
    {
        // Any record of either extra type spawns in addition to those the base accepts.
        return FoeRoomTest::spawns(record) || record.entityType == Swaglog::kEntityType ||
               record.entityType == WaterDragon::kEntityType;
    }

    // On the frame the records spawn: every foe but the kept one goes (so that none
    // wakes or strikes in another's test) and she stands at x on the floor, the camera
    // catching up with her at once.
    template <typename Kept>
    static void onlyWith(World& world, float x)
    {
        // Any enemy that does not cast to Kept is removed, so only foes of that type remain.
        for (Enemy* enemy : all<Enemy>(world))
            if (!dynamic_cast<Kept*>(enemy))
                enemy->remove();
        world.getPlayer()->setPosition({x, 2.0f});
        // The camera can be absent; when present it is told to catch up with her at once.
        if (GameCamera* camera = world.getCamera())
            camera->startCatchUp(1.0f);
    }
};

} // namespace

TEST_F(CoveRoomTest, TheReaperDashesAcrossTheDoorAndKilledComesBackFromItsRecord)
{
    // first is the reaper present at spawn, second is whichever reaper takes its place after the
    // kill, and most is the largest count seen at once.
    Reaper* first = nullptr;
    Reaper* second = nullptr;
    bool secondAppeared = false;
    float secondHomeX = 0.0f;
    float leftmost = 100.0f;
    size_t most = 0;
    bool killed = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
        {
            // Every other foe is removed and she stands at x 30 before the reaper is picked.
            onlyWith<Reaper>(world, 30.0f);
            ASSERT_EQ(all<Reaper>(world).size(), 1u);
            first = all<Reaper>(world)[0];
        }
        const auto reapers = all<Reaper>(world);
        most = std::max(most, reapers.size());
        // The leftmost x is tracked only while the first reaper dashes or fades, and only before
        // it dies.
        if (!killed && (first->getState() == Reaper::kStateDash || first->getState() == Reaper::kStateDisappear))
            leftmost = std::min(leftmost, first->getPosition().x);
        // A blow is tried on each frame of its fade until receiveHit reports kHitKilled.
        if (!killed && first->getState() == Reaper::kStateDisappear)
            killed = first->receiveHit(blow(5)) == Collidable::kHitKilled;
        // The replacement is taken only once it is the sole reaper and a different object from the
        // first.
        if (killed && !second && reapers.size() == 1 && reapers[0] != first)
            second = reapers[0];
        if (second)
        {
            // This reflects the current frame only; play ends on the frame the second reaper is
            // appearing.
            secondAppeared = second->getState() == Reaper::kStateAppear;
            secondHomeX = second->home.x;
        }
        if (secondAppeared || since == 1200)
            world.creditsRequested = 1;
    };
    play(kCoveRoom);
    EXPECT_LT(leftmost, 1.5f) << "past its marker, across the door";
    EXPECT_TRUE(killed);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(most, 1u) << "never two at once";
    EXPECT_TRUE(secondAppeared) << "back after its hidden wait";
    // The new reaper's home comes from its record, at x 11.
    EXPECT_EQ(secondHomeX, 11.0f);
}

TEST_F(CoveRoomTest, TheLogClimbsToItsShaftsCeilingAndStompsDown)
{
    float highest = 0.0f;
    std::set<int32_t> states;
    float landed = -1.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
            onlyWith<Swaglog>(world, 8.0f);
        for (Swaglog* log : all<Swaglog>(world))
        {
            // The log's highest y is kept over every frame to check that it reaches the ceiling.
            highest = std::max(highest, log->getPosition().y);
            states.insert(log->getState());
            // Its y on entering the wait state is taken as the landing height, and play then ends.
            if (log->getState() == Swaglog::kStateWait)
                landed = log->getPosition().y;
        }
        if (landed >= 0.0f || since == 400)
            world.creditsRequested = 1;
    };
    play(kCoveRoom);
    EXPECT_TRUE(states.count(Swaglog::kStateSlideDown));
    EXPECT_FLOAT_EQ(highest, 5.0f) << "its top at the ceiling 8 tiles up";
    EXPECT_FLOAT_EQ(landed, 2.0f) << "stomped down onto the floor";
}

TEST_F(CoveRoomTest, TheTurbanedOctoDropsABomb)
{
    size_t bombs = 0;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
            onlyWith<OctoTurban>(world, 3.0f);
        // The largest number of bombs alive at once is kept, so a bomb that has already burst
        // still counts.
        bombs = std::max(bombs, all<OctoBomb>(world).size());
        if (bombs > 0 || since == 450)
            world.creditsRequested = 1;
    };
    play(kCoveRoom);
    EXPECT_GE(bombs, 1u) << "within its longest wait";
}

TEST_F(CoveRoomTest, TheMermaidSurfacesAndFiresABubbleAtHer)
{
    std::set<int32_t> states;
    bool bubble = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
            onlyWith<Mermaid>(world, 35.0f);
        for (Mermaid* mermaid : all<Mermaid>(world))
            states.insert(mermaid->getState());
        for (EnemySummon* summon : all<EnemySummon>(world))
            bubble = bubble || summon->getOwnAttack().attackerType == Mermaid::kEntityType;
        if (bubble || since == 600)
            world.creditsRequested = 1;
    };
    play(kCoveRoom);
    EXPECT_TRUE(states.count(Mermaid::kStateEmerge));
    EXPECT_TRUE(states.count(Mermaid::kStateSurfaced));
    EXPECT_TRUE(bubble);
}

TEST_F(CoveRoomTest, TheWaterDragonRearsUpAndBites)
{
    bool bit = false;
    float alpha = 0.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        if (since == 0)
            onlyWith<WaterDragon>(world, 42.0f);
        for (WaterDragon* dragon : all<WaterDragon>(world))
        {
            // Alpha is the dragon's highest seen; a bite counts once biteDone has been set.
            alpha = std::max(alpha, dragon->getAlpha());
            bit = bit || dragon->biteDone;
        }
        if (bit || since == 300)
            world.creditsRequested = 1;
    };
    play(kCoveRoom);
    EXPECT_TRUE(bit);
    EXPECT_GT(alpha, 0.9f) << "risen into sight";
}
