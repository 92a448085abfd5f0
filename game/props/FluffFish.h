// The small harmless fish of a room's water. It hovers on its spot with a slow bob and
// an occasional blink, darts away from whatever is nearest in the water (the swimming
// heroine, an enemy, another fish) and drifts back, follows the water when the room
// rescales it, can be eaten by a biting fish (it fades in a red cloud and comes back
// later), and flops about when its water is drained; a tired stranded fish struck by
// the heroine gives its loot. It trails bubbles.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class FluffFish : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_FluffFish;
    enum AnimState : int32_t
    {
        kHover = 0,
        kBlink = 1,
        kSwimBack = 2,
        kSwimFront = 3,
    };
    static constexpr int16_t kBiterType = 65;
    static constexpr uint16_t kRetargetPeriod = 300;
    static constexpr uint8_t kFacingCooldown = 10;
    static constexpr uint8_t kFadeLength = 60;
    static constexpr float kFadeInStep = 0.01f;
    static constexpr float kDepth = 5999.0f;
    static constexpr uint16_t kRescaleEventFlag = 2;
    static constexpr float kThreatRange = 5.0f;

    FluffFish(Plane* plane, Position position, AutoStart* record);
    // Leaves the water list.
    ~FluffFish() override;

    // Moves to the point when it is water; otherwise up to five tries halfway back
    // toward the last point in the water (kept under the surface).
    void moveTo(float x, float y);

    // Refuses a new state while a swim clip plays.
    int32_t remapAnimState(int32_t current, int32_t requested);
    // 0 the first frame of "Idle" forever, 1 "Idle" once, 2 "swim_back" and 3
    // "swim_front" once, all at animSpeed; others end the program.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The emitters while they live (an emitter may go apart from the fish).
    Drawable* getBubbles() const;
    Drawable* getFog() const;

    uint8_t alerted = 0;
    uint8_t facingCooldown = 0;
    Position target{};
    Position lastFleePosition{};
    float animSpeed = 0.25f;
    int32_t lootTable = -1;
    Position lastValidPosition{};
    uint8_t fadeOutTicks = 0;
    uint16_t hiddenTicks = 0;
    uint16_t retargetCooldown = kRetargetPeriod;

    static void registerCreator();

protected:
    void tick() override;

private:
    bool hasWater() const;
    // The bob under the goal this tick.
    float bob() const;
    void newBubbles();
    void stopEmitters();
    void rescaleToWater();
    // Returns true when it fled this tick.
    bool flee(Drawable& threat);
    void returnToGoal(float startX, bool fled);
    void swimAtRandom();
    // Stranded: true when it was picked up (and is gone).
    bool flop();

    Drawable* m_bubbles = nullptr;
    Drawable* m_fog = nullptr;
};
