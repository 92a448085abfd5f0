// A head fixed beside a block of the level that fires on a fixed rhythm: it waits
// 200 ticks, fires one shot, waits 200 ticks, fires three, and so on. It cannot be
// hurt, never moves and never dies. It keeps up to three of its shots linked while
// they are near its muzzle and lets each go once it has flown the release distance.
// The classes differ in the shot they fire and in how they sit in the tile map.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <array>
#include <cstdint>

class EnemySummon;

class WallShooter : public DungeonCollidable
{
public:
    enum State : int32_t
    {
        kStateWait = 9,
        kStateFire = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 4,
        kAnimFire = 5,
    };
    static constexpr uint32_t kEventFire = 6;
    static constexpr uint16_t kWaitTicks = 200;
    static constexpr uint32_t kLinkCount = 3;
    // How far behind the head (along its row) a block is looked for.
    static constexpr int32_t kMountSearchSteps = 40;

    // The record gives only the mirror flags; the head is looked for a block to
    // mount on and moved against it.
    WallShooter(Plane* plane, Position position, AutoStart* spawnRecord, int16_t type, float releaseDistance);
    // Clears the two cells above its row and lets its shots go.
    ~WallShooter() override;

    void InitState() override;
    // Frees the link that holds the shot.
    void onSummonDestroyed(Drawable* summon) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Moves the head against a block (tile code 18) behind it on its row, at most
    // four tiles away; mountPoint is where it sits.
    void snapToMount();

    EnemySummon* getLink(uint32_t i) const { return links[i]; }

    uint16_t fireTimer = kWaitTicks;
    Position mountPoint;
    // Set: the next volley is three shots, else one.
    bool volleyToggle = false;

protected:
    // One shot from the centre of box 3.
    virtual EnemySummon* fire(Position muzzle) = 0;

private:
    void tick();
    // Keeps the shot in the first free link; a fourth one stays unlinked.
    void link(EnemySummon* shot);

    Zentrel::Process::Node m_shooterTick;
    std::array<EnemySummon*, kLinkCount> links{};
    float releaseDistance;
};
