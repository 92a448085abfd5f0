// A wall-sized eye that blocks a passage two tiles wide and four tall. Its pupil
// follows the heroine; a melee strike shuts it for a moment, and only a shot into the
// open eye destroys it: it shrinks, gives its cells back and goes.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class EnemySummon;

class EyeBlockade : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyeBlockade;
    static constexpr const char* kAnimFile = "EyeBlockade.anim";
    enum State : int32_t
    {
        kStateDestroyed = 2,
        kStateOpen = 9,
        kStateClosed = 10,
        kStateOpening = 11,
    };
    enum AnimState : int32_t
    {
        kAnimOpenOnce = 0,
        kAnimOpen = 4,
        kAnimClosed = 5,
        kAnimOpening = 6,
    };
    static constexpr uint16_t kClosedTicks = 25;
    static constexpr float kPupilReach = 0.8f;

    EyeBlockade(Plane* plane, float x, float y, AutoStart* record);
    // The pupil forgets its owner and stays, unseen.
    ~EyeBlockade() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    // Melee shuts it; a projectile or bullet into the open eye destroys it.
    void onHurt(HitInfo hit) override;
    void InitState() override;
    void onSummonDestroyed(Drawable* summon) override;

    // Block stamps over the 2 x 4 cells, or empty cells.
    void blockTiles();
    void unblockTiles();
    void updatePupil();

    EnemySummon* getPupil() const { return pupil; }
    uint16_t getClosedTimer() const { return closedTimer; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    static void registerCreator();

private:
    void tick();
    void fill(uint8_t code);

    Zentrel::Process::Node m_eyeTick;
    float baseY = 0.0f;
    uint16_t closedTimer = 0;
    EnemySummon* pupil = nullptr;
};
