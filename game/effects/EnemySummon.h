// The short-lived actor that enemies, bosses, NPCs and props spawn: a puff that plays
// once, a thrown bone that bounces, a missile that bursts on the ground or on the
// heroine, a figure that walks with footsteps. It plays one clip, carries a copy of
// an attack, and ends by a fixed set of rules; at its end it may leave a follow-up
// summon and play an end sound, and its owner is told when it is deleted.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/ImpactSource.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class EnemySummon : public DungeonCollidable
{
public:
    enum AnimState : int32_t
    {
        kAnimClip = 4,
        kAnimClipAgain = 5,
    };
    enum Event : uint32_t
    {
        kEventFootstepLeft = 6,
        kEventFootstepRight = 7,
    };
    static constexpr float kDefaultSpeed = 0.25f;
    static constexpr float kCannonBallMaxSpeedY = 0.4375f;

    EnemySummon(DungeonCollidable* owner, Plane* plane, const char* animFile, float x, float y, HitInfo attack,
                const char* clip, bool looping, const char* endClip, bool bounces, bool ignoresPlayer,
                const char* bounceAnimFile, const char* bounceClip, const char* bounceSound, bool hittable,
                float animSpeed);
    // Tells the owner, gives back its impact-source count.
    ~EnemySummon() override;

    void clearOwner() { owner = nullptr; }
    // -1 keeps the damage.
    void setDamage(int32_t damage);
    // Restarts the clip under the new name.
    void setClip(const char* newClip);
    // The speed of the clips set from now on; 0 is the default.
    void setClipSpeed(float speed) { animSpeed = speed; }
    // A null clip switches the follow-up off; a null file keeps endAnimFile.
    void setChain(const char* newEndAnimFile, const char* newEndClip);
    // Each null argument keeps its sound.
    void setSounds(const char* newLoopSound, const char* newEndSound);

    HitInfo& getAttack(HitInfo& out, Collidable* victim) override;
    void takeDamage(const HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The follow-up, the end sound, then the deferred removal.
    void finish();

    DungeonCollidable* getOwner() const { return owner; }
    const char* getClip() const { return clip; }
    const char* getEndClip() const { return endClip; }
    const char* getEndAnimFile() const { return endAnimFile; }
    const char* getLoopSound() const { return loopSound; }
    const char* getEndSound() const { return endSound; }
    bool isLooping() const { return looping; }
    bool isBouncing() const { return bounces; }
    bool isIgnoringPlayer() const { return ignoresPlayer; }

    // The voice of the last end sound through the shared voice, and where it began.
    static Snd::VoiceHandle sharedEndVoiceHandle;
    static Position sharedEndVoicePosition;

    // Bounces left: negative unlimited, 0 the next bounce event ends it.
    int32_t bounceCount = -1;
    bool endAtWall = false;
    bool despawnOffscreen = true;
    // Off-screen ticks allowed before removal; never refilled.
    int32_t offscreenGrace = 0;
    bool endNow = false;
    bool weightlessWhenHit = false;
    bool endOnAttackLanded = false;
    bool sharedEndVoice = false;
    bool walkFootsteps = false;
    // 0: a full reflection.
    float bounceFactor = 0.0f;
    float endSoundPitch = 1.0f;

private:
    void summonTick();
    void spawnFollowUp();
    void playEndSound();
    bool touchesWall() const;
    bool standsOnGround() const;
    bool heroineBodyTouches();
    bool heroineHurtBoxTouches();
    void bounce();
    bool isImpactCounted() const;
    // A new one-shot, harmless-to-itself summon (follow-ups and bounce puffs).
    EnemySummon* spawnOneShot(const char* file, float x, float y, const char* shotClip);

    Zentrel::Process::Node m_tick;
    const char* animFile;
    const char* clip;
    const char* endClip;
    const char* endAnimFile;
    const char* endSound = nullptr;
    const char* loopSound = nullptr;
    const char* bounceAnimFile;
    const char* bounceClip;
    const char* bounceSound;
    bool bounces;
    bool ignoresPlayer;
    bool looping;
    Snd::VoiceHandle loopVoice = 0;
    Snd::VoiceHandle bounceVoice = 0;
    Position previousVelocity{};
    DungeonCollidable* owner;
    float animSpeed;
    ImpactSourceShare impactShare;
};
