// The barracks sample room, played in the real room loop with the island's own files
// and tunables: the blue soldier marches, the grenadier lobs grenades and the
// rifleman fires at the heroine; the heroine's blows bring all three down in the
// soldiers' death.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/Projectile.h"
#include "game/enemies/BlackSoldier.h"
#include "game/enemies/BlueSoldier.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/GrenadeSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr const char* kBarracksRoom = "LHI_BARRACKS";

// Fixture for the barracks tests: SetUp loads the barracks foe records with the shared enemy
// files, and soldierCount totals the three soldier kinds.
class BarracksRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        useFoeRoom(sample_data::barracksFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    size_t soldierCount(World& world)
    {
        // The sum of the blue, grenade and black soldiers alive, read before the blows and again
        // after the death has had time to play.
        return all<BlueSoldier>(world).size() + all<GrenadeSoldier>(world).size() + all<BlackSoldier>(world).size();
    }
};

} // namespace

// Counts each soldier kind on the spawn frame, then records the states of each kind and the
// attacker type of every projectile. The run ends once two shot kinds have flown and the blue
// soldier has jumped, or at frame 600.
TEST_F(BarracksRoomTest, TheSoldiersMarchLobGrenadesAndFireAtTheHeroine)
{
    size_t blue = 0, grenadiers = 0, riflemen = 0;
    std::set<int32_t> blueStates, grenadeStates, blackStates;
    std::set<int32_t> shotKinds;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
        {
            blue = all<BlueSoldier>(world).size();
            grenadiers = all<GrenadeSoldier>(world).size();
            riflemen = all<BlackSoldier>(world).size();
            // The rifleman waits only while it is on screen: she stands by the
            // grenadier, and the camera catches up with her at once.
            world.getPlayer()->setPosition({18.0f, 2.0f});
            // getCamera may return null; without a camera the catch-up step is skipped.
            if (GameCamera* camera = world.getCamera())
                camera->startCatchUp(1.0f);
        }
        for (BlueSoldier* s : all<BlueSoldier>(world))
            blueStates.insert(s->getState());
        for (GrenadeSoldier* s : all<GrenadeSoldier>(world))
            grenadeStates.insert(s->getState());
        for (BlackSoldier* s : all<BlackSoldier>(world))
            blackStates.insert(s->getState());
        // Keyed by attackerType, so grenades and bullets each show as one kind however many fly.
        for (Projectile* p : all<Projectile>(world))
            shotKinds.insert(p->getOwnAttack().attackerType);
        if (frame == 600 || (shotKinds.size() == 2 && blueStates.count(BlueSoldier::kStateJump)))
            world.creditsRequested = 1;
    };
    play(kBarracksRoom);
    // Below 600 means the early-stop condition was met rather than the frame cap.
    EXPECT_LT(worldFrame, 600);
    EXPECT_EQ(blue, 1u);
    EXPECT_EQ(grenadiers, 1u);
    EXPECT_EQ(riflemen, 1u);
    EXPECT_TRUE(blueStates.count(BlueSoldier::kStateMarch));
    EXPECT_TRUE(blueStates.count(BlueSoldier::kStateJump)) << "it hopped off the platform";
    EXPECT_TRUE(grenadeStates.count(GrenadeSoldier::kStateThrow));
    EXPECT_TRUE(blackStates.count(BlackSoldier::kStateShoot));
    EXPECT_TRUE(shotKinds.count(GrenadeSoldier::kEntityType)) << "a grenade flew";
    EXPECT_TRUE(shotKinds.count(BlackSoldier::kEntityType)) << "a bullet flew";
}

// Thirty ticks after spawn, the same blow is sent to every blue, grenade and black soldier; 150
// ticks later the survivors are counted and the run ends.
TEST_F(BarracksRoomTest, TheHeroinesBlowsBringEverySoldierDown)
{
    constexpr int kHitAt = 30;
    // left starts at 99 so a run that never reaches the count fails.
    size_t before = 0, left = 99;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == kHitAt)
        {
            before = soldierCount(world);
            HitInfo blow{60, 100, 0, 0x2, 0, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, 0, 0, -1};
            // Walks all Collidables and picks out the three soldier kinds by dynamic_cast, so
            // other collidables in the room take no hit.
            for (Collidable* soldier : all<Collidable>(world))
                if (dynamic_cast<BlueSoldier*>(soldier) || dynamic_cast<GrenadeSoldier*>(soldier) ||
                    dynamic_cast<BlackSoldier*>(soldier))
                {
                    // Each soldier gets a fresh attack id, so no two receive the same attack.
                    blow.attackId = Collidable::nextAttackId();
                    soldier->receiveHit(blow);
                }
        }
        if (since == kHitAt + 150)
        {
            left = soldierCount(world);
            world.creditsRequested = 1;
        }
    };
    play(kBarracksRoom);
    EXPECT_EQ(before, 3u);
    EXPECT_EQ(left, 0u) << "each played the soldiers' death and went";
}
