// The grove sample room, played in the real room loop with the island's own files and
// tunables: the mantis throws its claw and catches it, the scorp gal paces, blocks and
// lunges, the spider drops and fires, the orc, struck, flies and dives, and blows bring
// them all down.
#include "game/effects/EnemySummon.h"
#include "game/effects/Projectile.h"
#include "game/enemies/Mantis.h"
#include "game/enemies/Orc.h"
#include "game/enemies/ScorpGal.h"
#include "game/enemies/Spider.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/ProjectileArt.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr const char* kGroveRoom = "LHI_GROVE";

class GroveRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        useFoeRoom(sample_data::groveFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendEffectFiles(shared);
        });
    }

    static void standAt(World& world, float x)
    {
        world.getPlayer()->setPosition({x, 2.0f});
        world.getPlayer()->setVelocityXY(0.0f, 0.0f);
    }
};

} // namespace

TEST_F(GroveRoomTest, TheMantisThrowsItsClawFromItsRiseAndCatchesIt)
{
    bool thrown = false;
    std::set<int32_t> states;
    float clawLeft = 99.0f;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // By the door, below its rise.
        standAt(world, 4.0f);
        for (Mantis* mantis : all<Mantis>(world))
        {
            states.insert(mantis->getState());
            if (EnemySummon* claw = mantis->getClaw())
            {
                thrown = true;
                clawLeft = std::min(clawLeft, claw->getPosition().x);
            }
        }
        if (frame == 900 || states.count(Mantis::kStateCatch))
            world.creditsRequested = 1;
    };
    play(kGroveRoom);
    EXPECT_TRUE(thrown);
    EXPECT_LT(clawLeft, 4.0f) << "out past her";
    EXPECT_TRUE(states.count(Mantis::kStateWarn));
    EXPECT_TRUE(states.count(Mantis::kStateCatch));
}

TEST_F(GroveRoomTest, TheScorpGalPacesBlocksAndLunges)
{
    std::set<int32_t> states;
    float left = 99.0f, right = 0.0f;
    int blows = 0;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // On the floor past the right end of her raised stretch, level with her.
        standAt(world, 32.0f);
        for (ScorpGal* gal : all<ScorpGal>(world))
        {
            states.insert(gal->getState());
            left = std::min(left, gal->getPosition().x);
            right = std::max(right, gal->getPosition().x);
            // Now and then while she walks, so that she still paces between them.
            if (since % 40 == 20 && blows < 10 && gal->getState() == ScorpGal::kStateWalk)
            {
                gal->receiveHit(blow(1));
                ++blows;
            }
        }
        if (frame == 1500 || (states.count(ScorpGal::kStateAttack) && states.count(ScorpGal::kStateTurn) &&
                              states.count(ScorpGal::kStateBlock) && since > 400))
            world.creditsRequested = 1;
    };
    play(kGroveRoom);
    EXPECT_TRUE(states.count(ScorpGal::kStateWalk));
    EXPECT_TRUE(states.count(ScorpGal::kStateTurn));
    EXPECT_TRUE(states.count(ScorpGal::kStateBlock));
    EXPECT_TRUE(states.count(ScorpGal::kStateAttack));
    EXPECT_GE(left, 19.5f) << "she keeps to her stretch between the blocks";
    EXPECT_LE(right, 27.5f);
}

TEST_F(GroveRoomTest, TheSpiderDropsFromItsRoofAndFiresAtHerByTheDoor)
{
    std::set<int32_t> states;
    bool shot = false;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // By the door, where the spider's roof is in view.
        standAt(world, 4.0f);
        Global::setHealth(8, false);
        for (Spider* spider : all<Spider>(world))
            states.insert(spider->getState());
        for (Projectile* p : all<Projectile>(world))
            shot = shot || p->getOwnAttack().attackerType == Spider::kEntityType;
        if (frame == 1200 || states.count(Spider::kStateRetract))
            world.creditsRequested = 1;
    };
    play(kGroveRoom);
    EXPECT_TRUE(states.count(Spider::kStateDrop));
    EXPECT_TRUE(states.count(Spider::kStateFire));
    EXPECT_TRUE(shot);
}

TEST_F(GroveRoomTest, TheOrcStruckFliesOverHerAndDives)
{
    std::set<int32_t> states;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        // On its ground, away from it.
        standAt(world, 38.0f);
        Global::setHealth(8, false);
        for (Orc* orc : all<Orc>(world))
        {
            states.insert(orc->getState());
            if (since == 30)
                orc->receiveHit(blow(1));
        }
        if (frame == 1200 || states.count(Orc::kStateLand))
            world.creditsRequested = 1;
    };
    play(kGroveRoom);
    for (int32_t state : {Orc::kStateTakeOff, Orc::kStateChase, Orc::kStateHover, Orc::kStateDive, Orc::kStateLand})
        EXPECT_TRUE(states.count(state)) << state;
}

// Her blows the scorp gal blocks until one gets through.
TEST_F(GroveRoomTest, BlowsBringThemAllDown)
{
    const Downed downed = playBlowingThemDown<Mantis, ScorpGal, Spider, Orc>(kGroveRoom, 1200,
                                                                            [](World& world) { standAt(world, 16.0f); });
    EXPECT_EQ(downed.spawned, 4u);
    EXPECT_EQ(downed.left, 0u) << "each one dies its own way and is gone";
}
