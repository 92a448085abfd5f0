// A small walking machine: it patrols the ground, turning at walls and ledges, and
// now and then stops to throw out crawling sparks, keeping a link to each of the at
// most three it has out. The first hit it survives knocks it spinning across the
// floor; it then malfunctions for a while and blows up by itself in a star of eight
// shots (no loot). A hit while it malfunctions destroys it as a normal kill.
#pragma once

#include "game/enemies/Enemy.h"

#include <array>

class BotSpark;

class Bot : public Enemy
{
public:
    static constexpr int16_t kEntityType = 55;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateKnocked = 1,
        kStateAttack = 9,
        kStateWalk = 10,
        kStateSpin = 11,
        kStateMalfunction = 12,
        kStateSelfDestruct = 13,
    };
    static constexpr int16_t kHitPointsAfterHit = 20;
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr float kKnockSpeed = 0.25f;
    static constexpr float kSlideFriction = 0.05f;
    // The slide ends below this speed.
    static constexpr float kSlideStopSpeed = 0.03125f;
    static constexpr uint16_t kMalfunctionTicks = 100;
    static constexpr int32_t kShotCount = 8;
    static constexpr size_t kSparkLinks = 3;

    Bot(Plane* plane, Position position, AutoStart* spawnRecord);
    // Tells each linked spark that its owner is gone.
    ~Bot() override;

    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void InitState() override;
    void onLinkDestroyed(Object* link) override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    size_t linkedSparkCount() const;

    static void registerCreator();

    float knockDirection = 1.0f;
    float normalFriction = 0.0f;
    std::array<BotSpark*, kSparkLinks> sparks{};
    bool attackArmed = false;

private:
    void tick();
    // The explosion of the killed and self-destroyed states: the sprite goes, an
    // effect, eight shots in a star and the blast sound.
    void explode();
    // Tells every linked spark that it has no owner any more and forgets it.
    void releaseSparks();

    Zentrel::Process::Node m_botTick;
};
