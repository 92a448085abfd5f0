// A heavy walking machine on the patrol base: it stamps along with loud footsteps,
// stabs while it idles, and when a hit finds it facing the heroine it fires a
// bouncing cannonball back over its shoulder. Every hit knocks a metal bit off it,
// it smokes more as its hit points fall, and it blows up in a shower of bits and
// small explosions when it dies. Its hit sound is a punchy impact of its own.
#pragma once

#include "game/enemies/PatrolEnemy.h"
#include "game/sound/Snd.h"

class Grappler : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 47;
    // The cannonball leaves against the facing and upward.
    static constexpr float kCannonSpeedX = 0.3125f;
    static constexpr float kCannonSpeedY = 0.15625f;
    static const HitInfo kCannonHit;
    // Hit points below which a new smoke trail starts, in the order tested.
    static constexpr int16_t kSmokeThresholds[] = {20, 16, 12, 8, 4};

    Grappler(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Grappler() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;
    void playHitSound(bool killed) override { (void)killed; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The cell ahead at the height above the feet is a wall.
    bool isWallAheadAt(float height);
    // The death blast: its sound, four small explosions, eight bits (two smoking).
    void explode();

    static void registerCreator();

    int16_t previousHp = 0;
    Snd::VoiceHandle actionVoice = 0;
    Snd::VoiceHandle bodyVoice = 0;

private:
    void tick();
    void playBodySound(const char* name, float pitch);
    // A metal bit from the centre of the body box; it bounces with "arrow_fire".
    DungeonCollidable* throwBit(Position velocity);
    // A smoke trail following the object from the offset.
    void smokeFrom(Drawable* follow, float x, float y);
    void smallExplosions();
    void fireCannonball();

    Zentrel::Process::Node m_grapplerTick;
};
