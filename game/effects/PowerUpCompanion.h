// What the heroine's power-up companions (the bubble shield and the pike balls) share:
// a body of the room that plays the clip "Idle" forever, attacks with its own record,
// never despawns, carries no gravity and is drawn in front, plus the heroine queries
// both of them follow.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Tavessa;

class PowerUpCompanion : public DungeonCollidable
{
public:
    // The heroine's behaviour states the companions treat apart.
    static constexpr int32_t kHeroineStateHidden = 38;
    static constexpr int32_t kHeroineStateCarried = 39;
    static constexpr float kDepth = 6200.0f;

    // Anim state 0 is "Idle" looping forever; other states build nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

protected:
    PowerUpCompanion(Plane* plane, Position position, AutoStart* record, Zentrel::Delegate<> tick);
    ~PowerUpCompanion() override;

    // Type, animation, categories and attack; then it joins the hit list and asks for
    // anim state 0.
    void setUp(int16_t type, const char* animFile, uint32_t hurt, uint16_t touch, const HitInfo& attackRecord);
    // The heroine of the world, or null.
    Tavessa* heroine() const;
    // She is invisible and not in the state that hides her on purpose.
    static bool isHeroineInvisible(const Tavessa& heroine);

    Zentrel::Process::Node m_tickNode;
    const char* clipName = "Idle";
};
