// The works' cages room, played in the real room loop with the island's own files: the
// switch swings the cage, with her in it, across the pit; the room's other platforms,
// the maw, the decoy, its chain and the mine planks are all built.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/enemies/BladePlatform.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/FlipPlatform.h"
#include "game/enemies/Maw.h"
#include "game/platforms/CageDecoy.h"
#include "game/platforms/CagePlatform.h"
#include "game/platforms/Door.h"
#include "game/platforms/MinePlatform.h"
#include "game/platforms/Switch.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/ClimbRope.h"
#include "tests/game/session/WorksRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr const char* kCagesRoom = "LHI_CAGES";

class CagesRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        Global::clearSwitches();
        setUpRoom(kCagesRoom);
        registerEnemyCreators();
    }
    void TearDown() override
    {
        Global::clearSwitches();
        WorksRoomTest::TearDown();
    }

    template <typename T>
    static std::vector<T*> everyOf(World& world)
    {
        std::vector<T*> out;
        for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* t = dynamic_cast<T*>(d))
                out.push_back(t);
        return out;
    }
    static HitInfo strike()
    {
        return HitInfo{10, 1, 0, 0x21, 0, 0, {0.0f, 0.0f}, {0.25f, 0.0f}, 0, 0, Collidable::nextAttackId()};
    }
};

} // namespace

TEST_F(CagesRoomTest, TheSwitchSwingsTheCageWithHerInItAcrossThePit)
{
    enum Phase
    {
        kFind,
        kStrike,
        kRide,
        kDone,
    };
    Phase phase = kFind;
    bool everyKindBuilt = false;
    bool chainHung = false;
    bool carried = false;
    float acrossX = 0.0f;
    CagePlatform* cage = nullptr;
    Switch* lever = nullptr;
    int phaseFrame = 0;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        Tavessa& heroine = heroineOf(world);
        // Stopped, whatever phase it reached, within the frames the room needs.
        if (frame > 900)
            world.creditsRequested = 1;
        switch (phase)
        {
        case kFind:
        {
            const std::vector<CagePlatform*> cages = everyOf<CagePlatform>(world);
            const std::vector<Switch*> switches = everyOf<Switch>(world);
            if (cages.empty() || switches.empty() || frame < 3 || !Transition::isFullyVisible())
                return;
            cage = cages.front();
            everyKindBuilt = !everyOf<CageDecoy>(world).empty() && !everyOf<FlipPlatform>(world).empty() &&
                             !everyOf<BladePlatform>(world).empty() && everyOf<MinePlatform>(world).size() == 3 &&
                             !everyOf<Maw>(world).empty();
            chainHung = !everyOf<ClimbRope>(world).empty();
            heroine.setPosition({cage->getPosition().x + 0.5f, cage->getPosition().y + 0.25f});
            lever = switches.front();
            phase = kStrike, phaseFrame = frame;
            break;
        }
        case kStrike:
            // Once she stands in the cage.
            if (frame - phaseFrame < 20)
                return;
            lever->receiveHit(strike());
            phase = kRide;
            break;
        case kRide:
            carried = carried || heroine.getState() == kTavessaState_ScriptWait;
            if (cage->state == CagePlatform::kStateRest && cage->currentSide == 1 &&
                heroine.getState() != kTavessaState_ScriptWait)
            {
                acrossX = heroine.getPosition().x;
                phase = kDone;
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kCagesRoom);

    ASSERT_EQ(phase, kDone);
    EXPECT_TRUE(everyKindBuilt);
    EXPECT_TRUE(chainHung);
    EXPECT_TRUE(carried);
    // Across the pit, beyond its far edge's rest point.
    EXPECT_GT(acrossX, 17.0f);
}

TEST_F(CagesRoomTest, TheMawUnderTheLedgeSpitsHerUpOntoItBesideTheDoorBack)
{
    enum Phase
    {
        kFind,
        kWalkIn,
        kFlying,
        kDone,
    };
    Phase phase = kFind;
    Maw* maw = nullptr;
    bool swallowed = false;
    bool launched = false;
    Drawable::Position landed{0.0f, 0.0f};
    int landedFrame = 0;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        if (frame > 600)
            world.creditsRequested = 1;
        Tavessa& heroine = heroineOf(world);
        switch (phase)
        {
        case kFind:
        {
            const std::vector<Maw*> maws = everyOf<Maw>(world);
            if (maws.empty() || frame < 3 || !Transition::isFullyVisible())
                return;
            maw = maws.front();
            // On the floor a tile left of the maw, within its reach.
            heroine.setPosition({maw->getPosition().x - 1.0f, maw->getPosition().y + 1.0f});
            phase = kWalkIn;
            break;
        }
        case kWalkIn:
            if (heroine.getState() != kTavessaState_Hidden)
            {
                heroine.setPosition({maw->getPosition().x, heroine.getPosition().y});
                return;
            }
            swallowed = true;
            phase = kFlying;
            break;
        case kFlying:
        {
            // Right held from the spit on steers her fall onto the ledge beside the maw.
            input.pad = GameControls::PadRight;
            launched = launched || heroine.getState() == kTavessaState_Launched;
            const int32_t now = heroine.getState();
            if (launched && (now == kTavessaState_Land || now == kTavessaState_Idle || now == kTavessaState_Run))
            {
                input.pad = 0;
                landed = heroine.getPosition();
                landedFrame = frame;
                phase = kDone;
            }
            break;
        }
        case kDone:
            // She stays on the ledge.
            if (frame > landedFrame + 30)
            {
                EXPECT_NEAR(heroine.getPosition().y, landed.y, 0.01f);
                // The door back's doorway stands on the plank with her (on its top, a
                // tile under her position), and its rectangle holds where she stands.
                int doorways = 0;
                for (const Door* door : everyOf<Door>(world))
                    if (door->getPosition().x >= 24.0f && door->getPosition().x <= 27.5f)
                    {
                        ++doorways;
                        EXPECT_NEAR(door->getPosition().y, landed.y - 1.0f, 0.1f) << "the doorway is not on the ledge";
                    }
                EXPECT_EQ(doorways, 1);
                SceneRect* rects[4] = {};
                const size_t n = world.getSceneRectsAt(landed.x, landed.y, rects, 4);
                bool doorBack = false;
                for (size_t i = 0; i < n; ++i)
                    doorBack = doorBack || std::string(rects[i]->sceneName) == "LHI_WORKS";
                EXPECT_TRUE(doorBack) << "no door back where she landed";
                world.creditsRequested = 1;
            }
            break;
        }
    };
    play(kCagesRoom);

    ASSERT_TRUE(swallowed);
    ASSERT_TRUE(launched);
    ASSERT_EQ(phase, kDone);
    // On the one-way ledge (top at 9: she stands a tile over it), within the door back's
    // span (x 24 to 27.5).
    EXPECT_NEAR(landed.y, 10.0f, 0.1f);
    EXPECT_GE(landed.x, 24.0f);
    EXPECT_LE(landed.x, 27.5f);
}
