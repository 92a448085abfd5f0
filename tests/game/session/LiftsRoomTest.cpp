// The works' lifts room, played in the real room loop with the island's own files: a
// strike on the first elevator switch carries the heroine up to the ledge, the plain
// switch shows the pane of glass over the pit, the rope travels on its switch and the
// source sends its platforms over the ledge.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/platforms/Elevator.h"
#include "game/platforms/ElevatorSwitch.h"
#include "game/platforms/RopePlatform.h"
#include "game/platforms/ScrollingPlatform.h"
#include "game/platforms/ScrollingPlatformParent.h"
#include "game/platforms/Switch.h"
#include "game/platforms/VanishingPlatform.h"
#include "tests/game/session/WorksRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr const char* kLiftsRoom = "LHI_LIFTS";
// The floor's top and the ledge's (a platform on a path stands 1/16 lower), and the
// rope's and the glass's switches.
constexpr float kLiftsFloorTop = 2.0f;
// The ledge stands 9 tiles over the floor, the height the first elevator must carry her.
constexpr float kLedgeTop = 11.0f;
// Switch numbers as the room's switches carry them in switchId, read from the world's switches.
constexpr uint8_t kRopeSwitch = 5;
constexpr uint8_t kGlassSwitch = 6;

class LiftsRoomTest : public session_test::WorksRoomTest
{
protected:
    void SetUp() override
    {
        WorksRoomTest::SetUp();
        setUpRoom(kLiftsRoom);
    }

    // Each call takes a new attack id from Collidable::nextAttackId, so no two strikes share one.
    static HitInfo strike() { return {10, 1, 0, 0x21, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, Collidable::nextAttackId()}; }
};

} // namespace

TEST_F(LiftsRoomTest, TheFirstSwitchCarriesHerUpTheGlassShowsTheRopeTravelsAndPlatformsDrift)
{
    enum Phase
    {
        // Until both elevators and all three elevator switches exist, past frame 2 and with the
        // room fully shown.
        kFind,
        kBoard,  // until she stands on the first elevator
        kRide,   // until it stops at the ledge
        kGlass,  // until the pane shows
        kRope,   // until the rope has travelled
        kDone,
    };
    Phase phase = kFind;
    int phaseFrame = 0;
    Elevator* first = nullptr;
    float startTop = 0.0f;
    float arrivedTop = 0.0f;
    float heroineAtTop = 0.0f;
    float heroineOnFloor = 0.0f;
    bool switchesDark = false;
    bool glassShown = false;
    float ropeFrom = 0.0f;
    float ropeTo = 0.0f;
    size_t drifting = 0;
    script = [&](World& world, int frame) {
        if (frame == 1)
            waitForTheRecordsVolumes();
        Tavessa& heroine = heroineOf(world);
        const std::vector<Elevator*> elevators = all<Elevator>(world);
        const std::vector<ElevatorSwitch*> switches = all<ElevatorSwitch>(world);
        // Keeps the largest count seen on any frame, so platforms that later leave still count.
        drifting = std::max(drifting, all<ScrollingPlatform>(world).size());
        // The top of an elevator's body box, the height she stands on when riding it.
        const auto top = [](Elevator& e) {
            Rect b;
            e.getCollisionBox(b, Collidable::kBoxBody);
            return b.top;
        };
        switch (phase)
        {
        case kFind:
            if (elevators.size() == 2 && switches.size() == 3 && frame > 2 && Transition::isFullyVisible())
            {
                // The elevator whose id is 1 is the one ridden; the other is not used.
                first = elevators[0]->getElevatorId() == 1 ? elevators[0] : elevators[1];
                startTop = top(*first);
                // She is dropped one tile over the floor at the elevator's x, so she lands on it.
                heroine.setPosition({first->getPosition().x, kLiftsFloorTop + 1.0f});
                heroine.havePreviousBox = 0;
                phase = kBoard, phaseFrame = frame;
            }
            break;
        case kBoard:
            // Thirty frames for her to land; her height then is the start of the carry.
            if (frame > phaseFrame + 30)
            {
                heroineOnFloor = heroine.getPosition().y;
                for (ElevatorSwitch* s : switches)
                    if (s->getSwitchNumber() == 1)
                        s->receiveHit(strike());
                phase = kRide, phaseFrame = frame;
            }
            break;
        case kRide:
            // Ten frames into the ride, switchesDark holds only when the global elevator flag is
            // busy and every elevator switch is in its used state.
            if (frame == phaseFrame + 10)
            {
                switchesDark = Global::isElevatorBusy();
                for (ElevatorSwitch* s : switches)
                    switchesDark = switchesDark && s->getState() == ElevatorSwitch::kStateUsed;
            }
            // The stop is only trusted after those 10 frames; 400 frames end the ride anyway, so a
            // stalled elevator fails the height checks instead of hanging the run.
            if ((first->isStopped() && frame > phaseFrame + 10) || frame > phaseFrame + 400)
            {
                arrivedTop = top(*first);
                heroineAtTop = heroine.getPosition().y;
                for (Switch* s : all<Switch>(world))
                    if (s->switchId == kGlassSwitch)
                        s->receiveHit(strike());
                phase = kGlass, phaseFrame = frame;
            }
            break;
        case kGlass:
            // The pane counts as shown once a vanishing platform is counting down and the platform
            // manager lists it.
            for (VanishingPlatform* glass : all<VanishingPlatform>(world))
                glassShown = glassShown || (glass->getState() == VanishingPlatform::kStateCounting &&
                                            world.getPlatformManager().isListed(glass));
            if (glassShown || frame > phaseFrame + 60)
            {
                const std::vector<RopePlatform*> ropes = all<RopePlatform>(world);
                // With no rope both readings are 0, and 0 > 0 + 2 fails the rope check.
                ropeFrom = ropes.empty() ? 0.0f : ropes[0]->getPosition().x;
                // The rope's switch is set directly through Global, not struck.
                Global::setSwitch(kRopeSwitch, true);
                phase = kRope, phaseFrame = frame;
            }
            break;
        case kRope:
            if (frame > phaseFrame + 60)
            {
                const std::vector<RopePlatform*> ropes = all<RopePlatform>(world);
                ropeTo = ropes.empty() ? 0.0f : ropes[0]->getPosition().x;
                phase = kDone;
                world.creditsRequested = 1;
            }
            break;
        case kDone:
            break;
        }
    };
    play(kLiftsRoom);

    ASSERT_EQ(phase, kDone);
    // The 0.07 tolerance covers a platform on a path standing 1/16 (0.0625) lower.
    EXPECT_NEAR(startTop, kLiftsFloorTop, 0.07f) << "the elevator stands level with the floor";
    EXPECT_TRUE(switchesDark) << "every switch is dark while it travels";
    EXPECT_NEAR(arrivedTop, kLedgeTop, 0.07f) << "it stops level with the ledge";
    // Her rise must match the elevator's: 11 - 2 = 9 tiles, within 0.1.
    EXPECT_NEAR(heroineAtTop - heroineOnFloor, kLedgeTop - kLiftsFloorTop, 0.1f) << "carrying her";
    // After the ride the save slot holds floor 1 for elevator 1.
    EXPECT_EQ(SaveData::getCurrentSlot().getElevatorFloor(1), 1);
    EXPECT_TRUE(glassShown);
    EXPECT_GT(ropeTo, ropeFrom + 2.0f) << "the rope travels while its switch is on";
    EXPECT_GE(drifting, 1u);
}
