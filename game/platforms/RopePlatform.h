// A hanging rope that travels along a level path while the heroine climbs it. Her
// climbing turns its switch on, and it follows its path only while that switch is on,
// so the same switch may drive other things of the room. Let go, it blinks for a while
// and then jumps back to the first node of its path, its switch off; it also goes back
// once the screen has faded over her fall or her hazard respawn. Rising, it crushes her
// against a block over her head.
//
// Record: p0 the path, p1 the ease distance, p2 the speed in pixels per tick, p3 the
// path mode, p4 its switch (0 none), group the blinking time in half seconds (0: 6 s).
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/PathFollower.h"

#include <cstdint>

class Tavessa;

class RopePlatform : public PathFollower
{
public:
    static constexpr int16_t kEntityType = kEntityType_RopePlatform;
    static constexpr const char* kAnimFile = "Platform_RopeHang.anim";
    static constexpr float kSortKey = 5999.0f;
    static constexpr uint16_t kTicksPerGroup = 30;
    static constexpr uint16_t kDefaultCountdown = 180;
    // In the last ticks of its countdown it blinks faster.
    static constexpr uint16_t kFastBlink = 60;
    // The screen is covered at this fade level or below.
    static constexpr float kCoveredFade = 0.1f;
    // Her feet may stand this far above box 0 and still be squeezed by it.
    static constexpr float kSqueezeReach = 0.2f;

    // The factory passes 217 as the last argument.
    RopePlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused);
    // Its switch goes off, and a heroine climbing it holds on to nothing.
    ~RopePlatform() override;

    // Squeezes the heroine against a block while rising; she stands where it is.
    void updateState() override;
    // Every state is the whole clip "Platform_RopeHang", looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Back on the first node of its path, still, its switch off, let go of.
    void returnToStart();

    bool isCountingDown() const { return countdownActive != 0; }
    uint16_t getCountdown() const { return countdown; }
    uint16_t getCountdownTicks() const { return countdownTicks; }

    static void registerCreator();

private:
    void tick();
    // Her reach of box 3: taken hold of, climbed, or let go.
    void followHeroine(Tavessa& heroine);
    void runCountdown(const Tavessa* heroine);
    bool switchOn() const;
    // Its switch, when it has one, on or off.
    void setRopeSwitch(bool on);
    // She holds on to this rope.
    bool ridden(const Tavessa& heroine) const;
    // No rope in her reach, and she rides nothing.
    static void letGo(Tavessa& heroine);

    uint8_t countdownActive = 0;
    uint16_t countdown = 0;
    uint16_t countdownTicks = kDefaultCountdown;
    Zentrel::Process::Node m_ropeTick;
};
