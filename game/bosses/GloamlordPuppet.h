// A pink shadow copy of the final boss's first form that rides the top of a pillar:
// it fades in when its pillar stands, shoots three small red fireballs down when told
// to, and dissolves in a puff of its two emitters when struck or when its pillar falls.
// It is never killed; it waits hidden below the arena (9) until its pillar wants it.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"

#include <cstdint>

class GloamlordEmitter;

class GloamlordPuppet : public Enemy
{
public:
    static constexpr int16_t kEntityType = kEntityType_Gloamlord;
    static constexpr const char* kAnimFile = "GloamlordSmall.anim";
    static constexpr uint32_t kTint = 0xFF4080;
    static constexpr float kBoxScale = 0.65f;
    // It shoots only farther than this from the heroine.
    static constexpr float kNearest = 4.0f;
    static constexpr float kBelowArena = 10.0f;
    static const HitInfo kContactAttack;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateGone = 9,
        kStateAppear = 10,
        kStateShoot = 11,
        kStateDissolve = 12,
    };

    GloamlordPuppet(Plane* plane, Position position);
    // Takes its emitters with it.
    ~GloamlordPuppet() override;

    // Always its own pink, whatever is asked.
    void setTint(uint32_t colour) override;
    // The anim's boxes with every edge times 0.65.
    void getCollisionBox(Rect& out, uint32_t box) override;
    void getLocalCollisionBox(Rect& out, uint32_t box) override;
    // Any hit dissolves it; its hit points are never touched.
    void takeDamage(HitInfo& hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Idle, wholly on screen and farther than 4 tiles from the heroine: it shoots.
    void tryAttack();

    GloamlordEmitter* getEmitter(int32_t index) const;

private:
    void tick();
    // Both emitters' stopped flags.
    void setEmitting(bool on);
    bool emittersEmpty() const;

    Zentrel::Process::Node tickNode;
    GloamlordEmitter* emitterA = nullptr;
    GloamlordEmitter* emitterB = nullptr;
};
