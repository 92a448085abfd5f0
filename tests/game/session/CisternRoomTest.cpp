// The cistern sample room, played in the real room loop with the island's own files
// and tunables: the wet gal travels to the vault's ceiling and back, the wet man
// blocks her strikes and charges along his platform, the mummy spins and stands dizzy,
// the small gearwhelp patrols its stretch, and blows bring them all down.
#include "game/enemies/GearwhelpSmall.h"
#include "game/enemies/Mumi.h"
#include "game/enemies/WanderingSkull.h"
#include "game/enemies/WetGal.h"
#include "game/enemies/WetMan.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <vector>

namespace
{

constexpr const char* kCisternRoom = "LHI_CISTERN";

class CisternRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        useFoeRoom(sample_data::cisternFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
        });
    }

    // Out of every enemy's way: on the floor under the wet man's platform, too low for
    // his taunt.
    static void standAside(World& world) { world.getPlayer()->setPosition({47.0f, 2.0f}); }
};

} // namespace

TEST_F(CisternRoomTest, TheWetGalTravelsToTheCeilingAndBack)
{
    size_t gals = 0;
    std::vector<bool> landings;
    float ceilingY = 0.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since == 0)
            gals = all<WetGal>(world).size();
        for (WetGal* gal : all<WetGal>(world))
        {
            // Near her while she walks, so that she stops and waits; away once she
            // waits (over the vault, not so far that she is put away), so that she
            // sinks and crosses to the surface opposite.
            if (gal->getState() == WetGal::kStateWalk)
                world.getPlayer()->setPosition({gal->getPosition().x + 1.0f, 2.0f});
            else
                world.getPlayer()->setPosition({10.0f, 12.0f});
            if (gal->getState() == WetGal::kStateLand &&
                (landings.empty() || landings.back() != gal->flipped))
                landings.push_back(gal->flipped);
            if (gal->flipped)
                ceilingY = std::max(ceilingY, gal->getPosition().y);
        }
        if (frame == 1500 || landings.size() >= 2)
            world.creditsRequested = 1;
    };
    play(kCisternRoom);
    EXPECT_EQ(gals, 1u);
    EXPECT_EQ(landings, (std::vector<bool>{true, false})) << "up to the ceiling, then back to the floor";
    EXPECT_NEAR(ceilingY, 6.0f, 0.25f) << "hanging from the vault's ceiling, 4 tiles over the floor";
}

TEST_F(CisternRoomTest, TheWetManBlocksHerStrikesAndChargesAlongHisPlatform)
{
    std::set<int32_t> states;
    float left = FLT_MAX, right = -FLT_MAX;
    int blows = 0;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // On his platform, level with him.
        if (since < 300)
            world.getPlayer()->setPosition({52.5f, 5.0f});
        for (WetMan* man : all<WetMan>(world))
        {
            states.insert(man->getState());
            left = std::min(left, man->getPosition().x);
            right = std::max(right, man->getPosition().x);
            if (since > 0 && since % 10 == 0 && blows < 10 && man->getState() == WetMan::kStateIdle)
            {
                man->receiveHit(blow(1));
                ++blows;
            }
        }
        if (frame == 900 || (states.count(WetMan::kStateCharge) && states.count(WetMan::kStateBlockLow)))
            world.creditsRequested = 1;
    };
    play(kCisternRoom);
    EXPECT_TRUE(states.count(WetMan::kStateBlockLow)) << "a strike without an attack box comes low";
    EXPECT_TRUE(states.count(WetMan::kStateTaunt));
    EXPECT_TRUE(states.count(WetMan::kStateCharge));
    EXPECT_GE(left, 52.0f) << "his platform holds him";
    EXPECT_LE(right, 60.0f);
}

TEST_F(CisternRoomTest, TheMummySpinsAndStandsDizzyAndTheGearwhelpPatrols)
{
    std::set<int32_t> mumiStates;
    std::set<float> whelpFacings;
    float whelpLeft = FLT_MAX, whelpRight = -FLT_MAX;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        standAside(world);
        for (Mumi* mumi : all<Mumi>(world))
        {
            mumiStates.insert(mumi->getState());
            if (since == 30)
            {
                mumi->receiveHit(blow(1));
                mumiStates.insert(mumi->getState());
            }
        }
        for (GearwhelpSmall* whelp : all<GearwhelpSmall>(world))
        {
            whelpFacings.insert(whelp->getFacing());
            whelpLeft = std::min(whelpLeft, whelp->getPosition().x);
            whelpRight = std::max(whelpRight, whelp->getPosition().x);
        }
        if (frame == 1500 || (mumiStates.count(HeadWalker::kStateDizzy) && whelpFacings.size() == 2 &&
                              mumiStates.count(HeadWalker::kStateWalk) && since > 400))
            world.creditsRequested = 1;
    };
    play(kCisternRoom);
    EXPECT_TRUE(mumiStates.count(HeadWalker::kStateSpin));
    EXPECT_TRUE(mumiStates.count(HeadWalker::kStateDizzy));
    EXPECT_EQ(whelpFacings.size(), 2u) << "it turned at an edge";
    EXPECT_GT(whelpRight - whelpLeft, 2.0f);
    EXPECT_GE(whelpLeft, 16.0f) << "it keeps to its raised stretch";
    EXPECT_LE(whelpRight, 25.0f);
}

TEST_F(CisternRoomTest, BlowsBringThemAllDown)
{
    const Downed downed = playBlowingThemDown<WetGal, WetMan, Mumi, WanderingSkull, GearwhelpSmall>(
        kCisternRoom, 900, standAside);
    EXPECT_EQ(downed.spawned, 5u);
    EXPECT_EQ(downed.left, 0u) << "each one dies its own way and is gone";
}
