// One of the four pistols the final boss's second form drops in its carousel. In orbit
// (9) it circles its spawn point in its quarter of the circle, turned outward, at the
// angle and speed the boss writes every tick, and fires a fireball along its barrel when
// told to. Thrown (10) it homes in on the heroine, spinning, with a pink trail. A
// dismissed pistol fades out and removes itself. It hurts on contact and cannot be hit.
#pragma once

#include "engine/Core/Process.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/effects/Projectile.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class GloamlordPistol : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_GloamlordPistol;
    static constexpr const char* kAnimFile = "GloamlordPistol.anim";
    static constexpr float kDepthZ = 10.0f;
    static constexpr float kOrbitRadius = 1.5f;
    // The muzzle's distance from the pistol's centre along the barrel.
    static constexpr float kMuzzle = 1.2f;
    static constexpr float kShotScale = 0.5f;
    static constexpr float kShotDepth = 5.0f;
    // A thrown pistol aims this far above the heroine's feet.
    static constexpr float kAimAbove = 4.5f;
    static constexpr float kHoming = 0.0125f;
    static constexpr float kMaxSpeed = 0.375f;
    static constexpr float kFadeStep = 0.05f;
    static constexpr int32_t kTrailGap = 2;
    static constexpr uint32_t kTrailTint = 0x880040;
    static constexpr float kTrailDepth = 5850.0f;
    static constexpr float kTrailDrift = 0.25f;
    static constexpr float kTrailAlpha = 0.75f;
    static const HitInfo kContactAttack;
    // What a pistol fires: the fireball, slower.
    static const ProjectileParams kShot;

    enum State : int32_t
    {
        kStateOrbit = 9,
        kStateThrown = 10,
    };

    // In orbit around (x, y), in the hit list.
    GloamlordPistol(Plane* plane, float x, float y, int32_t index);
    ~GloamlordPistol() override;

    void getCollisionBox(Rect& out, uint32_t box) override { GloamlordBeam::attackBoxOnly(*this, out, box, false); }
    void getLocalCollisionBox(Rect& out, uint32_t box) override
    {
        GloamlordBeam::attackBoxOnly(*this, out, box, true);
    }
    // Nothing can hit a pistol: every hit is invalid.
    int32_t registerHit(HitInfo hit) override;
    void InitState() override;

    // The one state of the pistol's and the sword's anims: "Idle" at a quarter speed,
    // looping.
    static void animStateFactory(Drawable* owner, AnimSequencer* sequencer, int32_t state);

    // One shot along the barrel, leading the spin by a tick; a thrown pistol never fires.
    void fire();
    // Fades out and goes; out of the hit list at once.
    void dismiss();
    bool isDismissed() const { return dismissed != 0; }

    // The voice of the last shot of any pistol.
    static Snd::VoiceHandle shotVoice;

    // 0-3: its quarter of the circle.
    int32_t index = 0;
    float baseX = 0.0f;
    float baseY = 0.0f;
    // Degrees; written by the boss every tick of the carousel.
    float spinAngle = 0.0f;
    // Degrees a tick; written by the boss, and the pistol's own spin rate when thrown.
    float spinSpeed = 0.0f;
    uint8_t dismissed = 0;
    int32_t trailCountdown = 0;

private:
    void tick();
    void orbit();
    void home();

    Zentrel::Process::Node tickNode;
};
