// The base of every enemy, soldier, boss and hazard that hurts the heroine: a creature
// with the shared contact attack, hit points and damage from tunables, hit and kill
// sounds, the two kill-count achievements, freezing while a conversation or cutscene
// runs, the hidden start and fade-in of wave-group members and endless spawns, the
// far-away removal of endless spawns, remembered deaths, and the terrain probes and
// fades the enemy classes call from their state machines.
//
// An enemy class derives from it and follows one shape: construct Enemy, then the
// class's own tick node (so each frame runs the chain's nodes, Enemy::tick, then the
// class's tick), set the entity type and name, load the anim with the class's state
// factory and event handler, force the initial state, set the class options, read the
// tunables "<prefix>_mass", "_friction", "_hp", "_damage", "_lootTable" (see
// loadClassTunables), then the class fields. State entry runs in InitState.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Creature.h"
#include "game/world/HitInfo.h"
#include "game/world/TileCodes.h"

#include <cstdint>

class EffectPlayer;
struct SceneRect;

class Enemy : public Creature
{
public:
    // contactDamage when no damage tunable is set.
    static constexpr uint16_t kNoContactDamage = 0xFFFF;
    static constexpr float kDefaultFadeStep = 0.01f;
    // Endless spawns this far from the heroine (tiles) or more are removed.
    static constexpr float kEndlessRemoveDistance = 30.0f;
    static constexpr int32_t kDepthBase = 5900;
    // The kill counters' caps.
    static constexpr uint8_t kSpecialWeaponryCap = 250;
    static constexpr uint8_t kReadyForAnythingCap = 50;
    // The target mask of the heroine's own shots.
    static constexpr uint32_t kHeroineShotTargetMask = 0x2E;
    // distanceToWallAhead never searches farther.
    static constexpr float kMaxWallSearch = 10.0f;
    // Tile-code masks of the probes: bit (code mod 32).
    static constexpr uint32_t kWallMask = kTileMask_Solid;
    static constexpr uint32_t kSlopeWallMask = 0x60C201E;
    static constexpr uint32_t kSlopeMask = 0xF3DB00;
    static constexpr uint32_t kNoFloorMask = 0x9000000;
    static constexpr uint32_t kWallSearchMask = kTileMask_FloorProbe;
    // The no-floor damage tile, which counts as no floor by its code.
    static constexpr uint8_t kNoFloorCode = 37;

    // The spawn record may be null (an enemy made at run time).
    Enemy(Plane* plane, Position position, AutoStart* spawnRecord);
    // Ends the wave-group bookkeeping, removes the poof, remembers a death by the
    // heroine. (An endless spawn's record tells its spawner when it loses its entity.)
    ~Enemy() override;

    // ---- Overrides ----
    void remove() override;
    // Nothing moves while the scene holds the enemy.
    void updatePhysics() override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    // The death without a hit (a pit, lava, slayAllOfType): state 2, harmless.
    void die() override;
    void onDeathTile() override;

    // ---- Operations added by Enemy ----
    // "strike_enemy_01" or "strike_enemy_02" at the enemy; the base ignores killed.
    virtual void playHitSound(bool killed);
    // No conversation, no cutscene, and not a waiting wave-group member.
    virtual bool canBeActive();
    // The start of a class's tick: while the enemy may not act, its body stops (it
    // keeps its velocity when asked) and this is false; otherwise the state timer
    // counts down a tick and this is true.
    bool startActiveTick(bool keepVelocity = false);
    // A draw from [min, max) for a timer, kept within the state timer's range (a
    // negative or huge tunable gives 0 or the longest timer, never a wrapped one).
    static uint16_t drawTicks(int32_t min, int32_t max);
    // No blocking cell on the ray from the enemy's body-box corner ahead to the
    // absolute point (x, y).
    virtual bool canMoveBy(float x, float y);

    // ---- Helpers for the classes ----
    // Turns toward the heroine's x (away when asked).
    void facePlayer(bool away);
    bool isFacingPlayer() const;
    // Hit points from the tunable (default 1).
    void loadHp(const char* key);
    // contactDamage from the tunable (default -1); unless keepAttack or unset, the
    // contact attack carries that damage.
    void loadDamage(const char* key, bool keepAttack);
    void loadXp(const char* key);
    // Reads "<prefix>_mass", "_friction", "_hp", "_damage" and "_lootTable" with the
    // shared defaults, in that order.
    void loadClassTunables(const char* prefix, bool keepAttack);
    // A poof effect at (x, y), owned by this enemy; an earlier one is removed first.
    void spawnPoof(float x, float y, bool big);
    // Moves the enemy to the centre of its body box; without a body box in the frame
    // it stays where it is.
    void moveToBodyCentre();
    // Alpha up by step (capped at 1); true at full alpha.
    bool fadeIn(float step);
    // Alpha down by step (floored at 0); true at 0 once the poof has finished.
    bool fadeOut(float step);
    virtual float scaleSpeed(float value) { return value; }

    // Terrain probes on the main layer's map, ahead in the facing.
    bool isLedgeAhead();
    // Nothing to stand on in the column of x at the feet (a slope there goes on for
    // slope walkers).
    bool isLedgeAt(float x);
    bool isWallAhead(float distance);
    float distanceToWallAhead(float maxDistance);
    // The cell half a tile behind the body box, at the feet (0.4 higher for slope
    // walkers, whose mask then counts one-way ledges too), is a wall.
    bool isWallBehind();
    bool isBlockedAhead(float distance);
    bool isBlockedAheadLow(float distance);

    // The tile code under a point of the main layer's map; a point whose cell is NaN
    // or out of range reads as outside the map (0).
    uint8_t tileAt(float x, float y) const;
    static bool codeInMask(uint8_t code, uint32_t mask) { return ((mask >> (code % 32u)) & 1u) != 0; }

    // The heroine of the enemy's world, or null.
    Creature* getHeroine() const;
    // The straight-line distance from (x, y) to the heroine's position + (0, lift);
    // FLT_MAX without a heroine.
    float distanceToHeroine(float x, float y, float lift) const;
    EffectPlayer* getPoofEffect() const;

    // Aliases some classes use.
    bool isWallAheadTall(float distance) { return isBlockedAhead(distance); }
    bool isWallAheadMid(float distance) { return isBlockedAheadLow(distance); }

    // ---- Fields ----
    uint8_t spawnedByEndless = 0;
    uint8_t spawnedByMonsterRect = 0;
    // The contact attack is rebuilt every tick with the velocity as its knockback.
    uint8_t contactFollowsVelocity = 0;
    // The endless spawner rectangle that made the record.
    SceneRect* endlessSource = nullptr;

private:
    Zentrel::Process::Node m_enemyTick;

public:
    uint8_t floatsWhenKilled = 0;
    uint16_t stateTimer = 0;
    uint8_t hurtFlag = 0;
    int32_t xp = 0;
    uint8_t waveGroupMember = 0;
    uint8_t countedInWaveGroup = 0;
    float fadeStep = kDefaultFadeStep;
    uint16_t contactDamage = kNoContactDamage;
    // The battle-area rectangle of a wave-group member; data[3] is its live count.
    SceneRect* waveGroup = nullptr;
    uint8_t gatedByScene = 1;
    uint8_t hitWithoutFlagA = 0;
    uint8_t hitWithoutFlagB = 0;

    // Aliases some classes use.
    uint8_t& freezeOnDie() { return floatsWhenKilled; }
    uint8_t& movingContactAttack() { return contactFollowsVelocity; }

protected:
    // Steps 3 to 5 of a class constructor: the entity type and its name, the anim
    // with the class's state factory and event handler (identity remap), and the
    // initial behaviour state, forced.
    void setUpClass(int16_t type, const char* animFile, AnimSequencer::StateFactory factory,
                    AnimSequencer::EventHandler onEvent, int32_t initialState);
    // A sound at the enemy's position, played once (range scale 1, the sound's own
    // pitch variance); into voice when given, after stopping what it still plays.
    void playSoundHere(const char* name, int32_t priority = 10, uint32_t* voice = nullptr);

private:
    // The per-frame node, after the chain's nodes and before the class's.
    void tick();
    // Flags A/B bookkeeping of a hit.
    void noteHitFlags(const HitInfo& hit);
    // A hit while the heroine's charged run lasts gives her small magic.
    void giveChargedRunMagic(const HitInfo& hit);
    // Probe helpers.
    float aheadSign() const { return getFacing() > 0.0f ? 1.0f : -1.0f; }
    float bodyHalfWidth();
    bool isBlockedAt(float distance, int heights);

    // Owned: the poof made by spawnPoof, touched only while the world finds it alive.
    EffectPlayer* m_poof = nullptr;
};
