// A placed mine: it beeps slowly, arms itself after 300 frames on screen (or at once
// when an attack reaches it), beeps fast for 60 more on-screen frames (none when a
// hit armed it) and then lays a row of nine explosions, one per tick and 2.5 tiles
// apart, towards +x from left of x = 26 and towards -x from anywhere else. It never
// comes back.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Collidable.h"

#include <cstdint>

class Mine : public Collidable
{
public:
    static constexpr const char* kAnimFile = "SoldierMine.anim";
    enum State : int32_t
    {
        kStateIdle = 0,
        kStateArmed = 9,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimArmed = 4,
    };
    static constexpr int32_t kIdleFuse = 300;
    static constexpr int32_t kArmedFuse = 60;
    static constexpr int32_t kBlasts = 9;
    static constexpr float kBlastSpacing = 2.5f;
    // Left of this x the row runs towards +x.
    static constexpr float kRowTurnX = 26.0f;
    static constexpr uint32_t kBlastTargets = 0x102;

    Mine(Plane* plane, Position position, AutoStart* record);
    // Placed mines (entity type 122) are built by the entity factory.
    static void registerCreator();
    ~Mine() override = default;

    // Any delivered hit arms it; it takes no damage.
    void arm();
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    int32_t getFuseTicks() const { return fuseTicks; }
    int32_t getBlastCount() const { return blastCount; }
    bool wasArmedByHit() const { return wasHit; }

private:
    void mineTick();
    // One on-screen frame off the fuse; true once it has run out.
    bool burnFuse();
    void layBlast();

    Zentrel::Process::Node m_tick;
    bool wasHit = false;
    int32_t fuseTicks = kIdleFuse;
    int32_t blastCount = 0;
};
