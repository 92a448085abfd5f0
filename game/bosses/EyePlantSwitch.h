// An eye-shaped wall switch of the eye plant's arena. It starts shrivelled and
// invisible; the boss makes it appear, and struck while open it turns its Global
// switch on and closes. It stays closed until that switch goes off again (the raised
// platform turns it off once back down), then, remembering the strike, shrivels away
// until the boss brings it back. It never loses hit points.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class EyePlantSwitch : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_EyePlantSwitch;
    static constexpr const char* kAnimFile = "EyePlant.anim";
    static constexpr float kLowHeight = 18.0f;
    static constexpr float kHighHeight = 23.0f;
    static constexpr int16_t kHitPoints = 5000;

    enum State : int32_t
    {
        kStateClosed = 0,
        kStateShrivelled = 1,
        kStateAppearing = 2,
        kStateOpen = 3,
    };

    EyePlantSwitch(Plane* plane, float x, float y, int32_t switchId);
    // Turns its Global switch off.
    ~EyePlantSwitch() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override { (void)hit; }
    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    void setSwitchId(int32_t id) { switchId = id; }
    int32_t getSwitchId() const { return switchId; }
    void shrivel() { setState(kStateShrivelled, false); }
    // Only a shrivelled, invisible switch comes back: at height 18, or with
    // randomHeight at 23 four times in ten. False, doing nothing, otherwise.
    bool reappear(bool randomHeight);

    bool wasHit = false;

private:
    void tick();

    Zentrel::Process::Node tickNode;
    int32_t switchId;
};
