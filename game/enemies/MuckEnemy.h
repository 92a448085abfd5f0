// What the muck creatures share: they drip purple slime from an emitter of their own
// while they live, splash slime when hit instead of flinching (no hurt state), burst
// into slime when killed, freeze where they die, and rise from hiding and sink back at
// the same distances from the heroine.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/GroundAmbush.h"

#include <cstdint>

class WaterDrip;

class MuckEnemy : public Enemy
{
public:
    // The heroine nearer than this brings a hidden one out; farther than the other
    // sends it back.
    static constexpr float kRiseDistance = ground_ambush::kRiseDistance;
    static constexpr float kSinkDistance = ground_ambush::kSinkDistance;
    // SlimeParticles colour of the muck.
    static constexpr uint8_t kPurpleSlime = 1;
    // WaterDrip texture of its drops.
    static constexpr uint8_t kPurpleDrops = 2;
    static constexpr uint8_t kHurtSplashCount = 5;
    static constexpr float kHurtSplashScale = 0.6f;
    static constexpr float kDeathBurstScale = 0.3f;
    static constexpr float kSplashLift = 0.125f;

    MuckEnemy(Plane* plane, Position position, AutoStart* spawnRecord);
    // Stops the drip when it still lives.
    ~MuckEnemy() override;

    // The hurt splash: the collidable's own hurt handling (no hit sound, no hurt
    // state), then a few purple blobs thrown along the knockback.
    void onHurt(HitInfo hit) override;

    // The drip emitter while it lives, else null.
    WaterDrip* getDrip() const;

protected:
    // No hurt state, moves with the given touch mask, freezes where it dies.
    void setMuckTraits(uint16_t touchMask);
    // An emitter of purple drops at (x, y) that the world never puts away for being
    // far: it goes when its owner stops it.
    void startDrip(float x, float y, uint16_t spawnRate, uint8_t rangeByte);
    void stopDrip();
    // Purple blobs from the body box, thrown at (scale x knockback) + (0, lift).
    void splash(const HitInfo& hit, float scale, float lift, uint8_t count);
    // The start of every muck death: the collidable's kill handling, hidden, out of the
    // hit list, the drip stopped, and a burst of count blobs.
    void burstOnDeath(const HitInfo& hit, float lift, uint8_t count);

private:
    // Owned but world-held: touched only while the world finds it alive.
    WaterDrip* m_drip = nullptr;
};
