// A switch of the elevator puzzle. Struck, it sends some of the room's elevators (1 to
// 3) one or two floors up or down, as the puzzle sheet "ElevatorPuzzle.text" says in
// its column: rows "Elevator<N>" (1 up, 2 down, anything else still) and
// "Elevator<N>Skip" (not 0: two floors). It is lit while it can be used and dark while
// the elevators travel; it clears the requests it raised after a moment.
//
// Record: p0 the switch number, its column "Switch<p0>" of the sheet.
// Behaviour state 0 is ready (lit), 1 used (dark).
#pragma once

#include "engine/Core/Process.h"
#include "engine/Core/Lifetime.h"
#include "engine/text/TextSheet.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class ElevatorSwitch : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ElevatorSwitch;
    static constexpr const char* kAnimFile = "Switch.anim";
    static constexpr const char* kSheetFile = "ElevatorPuzzle.text";
    static constexpr const char* kHitSound = "impact_punchy";
    static constexpr int32_t kElevators = 3;
    // Frames the raised requests last, and before a used switch may light again.
    static constexpr uint32_t kRequestTime = 20;
    static constexpr uint32_t kHold = 30;

    enum State : int32_t
    {
        kStateReady = 0,
        kStateUsed = 1,
    };
    // The sheet's cell values of the elevator rows.
    enum Request : int32_t
    {
        kRequestUp = 1,
        kRequestDown = 2,
    };

    ElevatorSwitch(Plane* plane, float x, float y, AutoStart* record);
    ~ElevatorSwitch() override;

    // Refused, with no impact effect shown, as a switch refuses a strike, and while an
    // elevator travels.
    int32_t registerHit(HitInfo hit) override;
    // A switch never loses hit points.
    void takeDamage(HitInfo& hit) override { (void)hit; }
    // A strike of the ready switch raises its requests and uses it.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override { (void)hit; }
    void InitState() override;

    // Raises the request bits its column of the sheet names.
    void sendRequests();
    // The sheet's cell as a decimal number; 0 for a missing row or column or a cell
    // that is not one.
    int32_t cell(const char* row) const;

    // State 0 "IdleOn", state 1 "IdleOff", looping; nothing for others.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint32_t getHold() const { return hold; }
    uint32_t getRequestTime() const { return requestTime; }
    uint32_t getSwitchNumber() const { return switchNumber; }

    static void registerCreator();

private:
    void tick();

    uint32_t hold = 0;
    uint32_t requestTime = 0;
    uint32_t switchNumber = 0;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> sheet;
    Zentrel::Process::Node m_switchTick;
};
