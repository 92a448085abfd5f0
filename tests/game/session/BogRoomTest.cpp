// The bog's sample room, played in the real room loop with the island's own files and
// tunables: the muck pile rises and slaps when she comes near (never while she stands at
// her arrival door), the muck gal drops and lashes, the muck man leaps with its drip
// stopped in flight, the warble flop chases the heroine and squeezes her until her
// presses free her, and blows bring them all down.
#include "game/effects/WaterDrip.h"
#include "game/enemies/MuckGal.h"
#include "game/enemies/MuckMan.h"
#include "game/enemies/MuckPile.h"
#include "game/enemies/WarbleFlop.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/FoeRoomFixture.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/Terrain.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr const char* kBogRoom = "LHI_BOG";

class BogRoomTest : public session_test::FoeRoomTest
{
protected:
    void SetUp() override
    {
        FoeRoomTest::SetUp();
        useFoeRoom(sample_data::bogFoes(), [](std::vector<sample_data::SampleFile>& shared) {
            sample_data::appendEnemyFiles(shared);
            sample_data::appendEffectFiles(shared);
            sample_data::appendAmbientFiles(shared);
        });
    }

    template <typename T>
    static T* first(World& world)
    {
        const std::vector<T*> found = all<T>(world);
        return found.empty() ? nullptr : found.front();
    }
};

} // namespace

TEST_F(BogRoomTest, EachMuckAttacksInItsPlaceTheFlopSqueezesHerUntilSheWrigglesFreeAndBlowsEndThemAll)
{
    enum Phase
    {
        kPile,
        kGal,
        kMan,
        kFlop,
        kBlows,
        kDone
    };
    Phase phase = kPile;
    size_t piles = 0, gals = 0, men = 0, flops = 0;
    std::set<int32_t> pileStates, galStates;
    bool manFlewWithoutDrip = false, manDripsAtRest = false;
    bool squeezed = false, hidden = false, freed = false, chased = false;
    int freedAt = -1;
    script = [&](World& world, int frame) {
        const int since = framesSinceSpawn(world, frame);
        if (since < 0)
            return;
        Tavessa& her = heroineOf(world);
        if (phase != kFlop)
            her.setHealth(8);
        MuckPile* pile = first<MuckPile>(world);
        MuckGal* gal = first<MuckGal>(world);
        MuckMan* man = first<MuckMan>(world);
        WarbleFlop* flop = first<WarbleFlop>(world);
        if (since == 0)
        {
            piles = all<MuckPile>(world).size();
            gals = all<MuckGal>(world).size();
            men = all<MuckMan>(world).size();
            flops = all<WarbleFlop>(world).size();
        }
        if (pile)
            pileStates.insert(pile->getState());
        if (gal)
            galStates.insert(gal->getState());
        if (man && man->getState() == MuckMan::kStateIdle && man->getDrip())
            manDripsAtRest = true;
        switch (phase)
        {
        case kPile:
            // Two tiles left of the pile, it rises and slaps to her side.
            if (since == 0 && pile)
                her.setPosition({pile->getPosition().x - 2.0f, 2.0f});
            if (pileStates.count(MuckPile::kStateAttackLeft))
            {
                phase = kGal;
                her.setPosition({18.5f, 1.0f});
            }
            break;
        case kGal:
            if (galStates.count(MuckGal::kStateAttack))
            {
                phase = kMan;
                her.setPosition({26.0f, 2.0f});
            }
            break;
        case kMan:
            if (man && (man->getState() == MuckMan::kStateJumpArc || man->getState() == MuckMan::kStateFall))
                manFlewWithoutDrip = man->getDrip() == nullptr;
            if (manFlewWithoutDrip && man && man->getState() == MuckMan::kStateDeploy)
            {
                phase = kFlop;
                her.setPosition({flop->getPosition().x - 4.0f, 3.0f});
            }
            break;
        case kFlop:
            chased = chased || flop->getState() == WarbleFlop::kStateChase;
            if (her.isStaggered())
            {
                squeezed = true;
                hidden = hidden || her.getAlpha() == 0.0f;
                // Once hidden, she wriggles: a press every other frame.
                if (hidden)
                    input.pad = frame % 2 ? static_cast<decltype(input.pad)>(GameControls::PadX) : 0;
            }
            else if (squeezed)
            {
                input.pad = 0;
                freed = true;
                freedAt = since;
                phase = kBlows;
                her.setPosition({12.0f, 2.0f});
            }
            break;
        case kBlows:
            her.setHealth(8);
            for (Enemy* enemy : all<Enemy>(world))
                if (enemy->isInHitList() && enemy->getHp() > 0)
                    enemy->receiveHit(blow(99));
            if (!pile && !gal && !man && !flop)
                phase = kDone;
            break;
        case kDone: break;
        }
        if (phase == kDone || frame == 2500)
            world.creditsRequested = 1;
    };
    play(kBogRoom);
    EXPECT_EQ(piles, 1u);
    EXPECT_EQ(gals, 1u);
    EXPECT_EQ(men, 1u);
    EXPECT_EQ(flops, 1u);
    EXPECT_TRUE(pileStates.count(MuckPile::kStateDeploy));
    EXPECT_TRUE(galStates.count(MuckGal::kStateDeploy));
    EXPECT_TRUE(manDripsAtRest);
    EXPECT_TRUE(manFlewWithoutDrip);
    EXPECT_TRUE(chased);
    EXPECT_TRUE(squeezed);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(freed) << "her presses free her";
    EXPECT_EQ(phase, kDone) << "blows bring them all down";
}

TEST_F(BogRoomTest, SheStandsUnhurtAtTheDoorSheArrivedByUntilSheMoves)
{
    // A player who has just come in may look around, or leave at once: nothing rises or
    // strikes while she stands still in her arrival door.
    EXPECT_EQ(hpLostStandingAtArrival(kBogRoom, 240), 0);
}
