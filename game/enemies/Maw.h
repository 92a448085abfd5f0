// A mouth fixed in the room that swallows the heroine when she touches it, chews her
// for a moment and spits her out: a free maw once she pushes a new direction, that way;
// a directed maw on its own, always its way (and with its "Alt_" clips).
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class Tavessa;

class Maw : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_Maw;
    static constexpr float kSpitLength = 0.4375f;
    static constexpr uint16_t kChewTicks = 10;
    static constexpr uint16_t kSpitTicks = 25;
    static constexpr uint16_t kAfterSpitTicks = 30;
    static constexpr uint32_t kTestPeriod = 3;
    // How long a maw that survives a hit stays in its hurt state.
    static constexpr uint16_t kHurtTicks = 20;
    static constexpr float kDepth = 5999.0f;

    enum : int32_t
    {
        kStateIdle = 0,
        kStateChewing = 9,
        kStateSpitting = 10,
    };
    enum : int32_t
    {
        kAnimIdle = 0,
        kAnimChew = 4,
        kAnimSpit = 5,
    };
    enum : uint32_t
    {
        kEventExert = 0,
        kEventChew = 1,
    };

    Maw(Plane* plane, Position position, AutoStart* record);
    ~Maw() override = default;

    // The fixed direction of a directed maw by p0 (1 up, 2 right, 3 down, 4 left),
    // (0, 0) for a free one.
    static Position spitOffsetOf(uint8_t p0);

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    void InitState() override;
    // A hit while she is inside throws her out first.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    static void registerCreator();

    Position spitOffset{0.0f, 0.0f};
    Position swallowDirection{0.0f, 0.0f};
    uint8_t spitReady = 0;

private:
    void tick();
    bool directed() const { return spitOffset.x != 0.0f || spitOffset.y != 0.0f; }
    Tavessa* heroine() const;
    void trySwallow();
    void chew();
    void releaseHeroine();

    Zentrel::Process::Node m_tick;
};
