// A drawable with collision boxes: it has hit points and a behaviour state machine,
// it attacks what its attack box reaches and is hit through its hurt box, it touches
// other collidables, moves against the room's tile map and runs a ring of scripted
// commands. Its per-frame node runs after its drawable and sequencer steps.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/render/Anim.h"
#include "game/app/Geometry.h"
#include "game/app/Tween.h"
#include "game/world/Drawable.h"
#include "game/world/HitInfo.h"
#include "game/world/Tilemap.h"

#include <array>
#include <cstdint>

// One command of a collidable's script ring.
struct ScriptCommand
{
    int32_t kind = 0; // 0: an empty slot
    float x = 0.0f;   // target x of walk, run and face-toward commands
    float y = 0.0f;   // y given to the object when a walk or run arrives
    int32_t argument = 0;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> anim;
    uint32_t data[5] = {};
};

class Collidable : public Drawable
{
public:
    static constexpr uint32_t kCommandCount = 12;
    static constexpr uint32_t kHitMemorySize = 16;
    // The largest attack id plus one: ids wrap to 0 after 2147483646.
    static constexpr int32_t kAttackIdModulus = 2147483647;
    // Half the size of the probe box a ray marches.
    static constexpr float kRayHalfSize = 0.03125f;

    enum Box : uint32_t
    {
        kBoxBody = 0,
        kBoxAttack = 1,
        kBoxHurt = 2,
        kBoxOther = 3,
    };

    // Behaviour states of the base classes; every other number is the class's own.
    enum BaseState : int32_t
    {
        kStateInitial = 0,
        kStateHurt = 1,
        kStateKilled = 2,
        kStateScriptWait = 3,
        kStateScriptWalk = 4,
        kStateScriptAnim = 5,
    };

    // Results of registerHit and receiveHit.
    enum HitResult : int32_t
    {
        kHitInvalid = 0,
        kHitInvulnerable = 2,
        kHitRemembered = 3,
        kHitAccepted = 5,
        kHitKilled = 6,
    };

    enum CommandKind : int32_t
    {
        kCommandEmpty = 0,
        kCommandWait = 1,
        kCommandWalk = 2,
        kCommandRun = 3,
        kCommandFaceRight = 4,
        kCommandFaceLeft = 5,
        kCommandTurnAround = 6,
        kCommandFaceToward = 7,
        kCommandNothing = 8,
        kCommandPlayToEnd = 9,
        kCommandSetState = 10,
        kCommandPlayAnimState = 11,
        kCommandRemove = 12,
        kCommandSetStateOrInitial = 13,
    };

    // Touch-mask bit 0: the tile move runs.
    static constexpr uint16_t kTouchTileMove = 1;

    // On the layer at the position, spawned by the record (null for one made at run
    // time); joins the world's collidable list and its update list. Its attack is the
    // default record with a fresh id; it is not in the hit list.
    Collidable(Plane* plane, Position position, AutoStart* spawnRecord);
    // Leaves the collidable list and the hit list.
    ~Collidable() override;

    // ---- Drawable steps ----
    // Runs InitState when a state was set since the last call.
    void updateState() override;
    // Velocity += acceleration, friction unless steered, position += velocity;
    // nothing moves while frozen. Clears frozen and steered.
    void integrate() override;
    // The damage blink, else the lights' colour of the body box when the world is lit.
    void updateTint() override;

    // ---- Motion, boxes and tests ----
    virtual void steerVelocity(Position target);
    // Moves the velocity toward the target by the friction's share of the difference.
    virtual void steerVelocityXY(float x, float y);
    virtual void steerVelocityX(float x);
    virtual void steerVelocityY(float y);
    virtual float getFriction();
    // The box of the current frame in world space; a missing box comes out as
    // (x, x, y, y), which has no area.
    virtual void getCollisionBox(Rect& out, uint32_t box);
    // The box of the current frame relative to the position.
    virtual void getLocalCollisionBox(Rect& out, uint32_t box);
    // Axis-aligned test of two boxes; false for itself and while frozen.
    virtual bool overlaps(Collidable* other, uint32_t myBox, uint32_t otherBox);
    // The same with both boxes turned by their objects' rotations.
    virtual bool overlapsRotated(Collidable* other, uint32_t myBox, uint32_t otherBox);
    // The attack shape against the victim's hurt box; false while frozen.
    virtual bool attackHits(CollisionQuad attack, Collidable* victim);
    // Pushes the body box out of the room's tiles; true when a tile was met.
    virtual bool moveAndCollide();
    // Tile codes met by the last move (0: none).
    virtual int32_t getGroundTile() const { return groundTile; }
    virtual int32_t getCeilingTile() const { return ceilingTile; }
    virtual int32_t getWallTile() const { return wallTile; }

    // ---- Attacks and hits ----
    // This object's attack as delivered to the victim: stamped with the attacker's
    // type and position, knockback x pointing away from the attacker.
    virtual HitInfo& getAttack(HitInfo& out, Collidable* victim);
    // 0 invalid, 3 remembered, 2 invulnerable, else stores the hit and gives 5.
    virtual int32_t registerHit(HitInfo hit);
    // Takes the hit's damage; what an override changes in the hit reaches the onHurt
    // or onKilled of the same delivery.
    virtual void takeDamage(HitInfo& hit);
    // Enters the hurt state unless the hit, the cooldown or the class forbids it.
    virtual void onHurt(HitInfo hit);
    // The death push, the object becomes harmless and untouchable, state 2.
    virtual void onKilled(HitInfo hit);
    // Called on the attacker after each delivery.
    virtual void onAttackLanded(HitInfo hit, int32_t result, Collidable* victim);
    virtual void onTouch(Collidable* other);
    virtual void onTouchRotated(Collidable* other);
    // The tile move, the attack delivery and the touch tests of one frame.
    virtual void updateCollision();
    // Marches a small box from (x, y) along the direction by steps until it meets a
    // tile or has gone maxDistance; true with the hit in out.
    virtual bool castRay(TileHit& out, float x, float y, float dirX, float dirY, float maxDistance, float step);
    // setState(state, false); the offset is not used.
    virtual bool requestState(int32_t state, int32_t offset);
    // Where the attacker's attack box meets this object's hurt box.
    virtual void getContactPoint(Position& out, Collidable* attacker);
    // State entry; the base enters the scripted states 3, 4 and 5.
    virtual void InitState();
    // The state takes effect (InitState runs) at the next updateState; setting the
    // current state again without force keeps its ticks.
    virtual bool setState(int32_t newState, bool force);
    // Instant death: harmless and untouchable, the sequencer asked for animation 1;
    // the behaviour state is kept.
    virtual void die();

    // ---- Non-virtual operations ----
    // The per-frame step on the collision node.
    void tick();
    // registerHit, then damage with the hurt (5) or the kill (6) reaction, both given
    // the hit as takeDamage left it.
    int32_t receiveHit(HitInfo hit);
    // Copies the record; with newId the attack gets the next id of the global
    // counter, else it keeps its id.
    void setAttack(HitInfo info, bool newId);
    const HitInfo& getOwnAttack() const { return attack; }
    void setInvulnerable(uint16_t ticks);
    void setKnockback(float x, float y);
    void setCollisionCategory(uint16_t category) { collisionCategory = category; }
    void setCollisionMask(uint16_t mask) { touchMask = mask; }
    void setFriction(float value) { friction = value; }
    void setMass(const float& value) { mass = value; }
    void setAcceleration(const Position& value) { acceleration = value; }
    void setAccelerationXY(float x, float y) { acceleration = {x, y}; }
    void setAccelerationY(float y) { acceleration.y = y; }
    Position& getAcceleration() { return acceleration; }
    int32_t getState() const { return state; }
    int32_t getPreviousState() const { return previousState; }
    uint32_t getStateTicks() const { return stateTicks; }
    int16_t getHp() const { return hp; }
    void setHp(int16_t value) { hp = value; }
    uint16_t getCollisionCategory() const { return collisionCategory; }
    // touchMask while touch tests are on, else only its tile-move bit.
    uint16_t getActiveTouchMask() const;

    // Hit list membership; a collidable is not a member after construction.
    void addToHitList();
    void removeFromHitList();
    bool isInHitList() const;
    Collidable* getCollidableNext() const { return collidableNext; }
    Collidable* getHitListNext() const { return hitListNext; }

    // -1 when x is left of the position, +1 when right, unchanged when equal; then
    // the other way round with reverse.
    void faceToward(float x, bool reverse);
    bool isFacingToward(float x) const;
    void turnAround();

    // Distances to the world's heroine (FLT_MAX without one).
    float distanceSqToPlayer() const;
    float distanceXToPlayer() const;
    float distanceYToPlayer() const;

    // Every skull or whip block within radius + 1 tiles of (x, y) on both axes is killed.
    void breakBlocksInRadius(float x, float y, int32_t radius);

    // Box centre, half size and offset from the position (all (0, 0) for the
    // all-zero box; the centre is the position for a missing box).
    void getBoxCentre(Position& out, uint32_t box);
    void getBoxHalfSize(Position& out, uint32_t box);
    void getBoxOffset(Position& out, uint32_t box);

    // ---- Script ring ----
    // Writes the command into the current slot or the next free one (overwriting the
    // current one when all are taken) and starts it when the ring was idle. The slot.
    uint32_t queueCommand(int32_t kind, float x, float y, int32_t argument, Zentrel::Render::Anim* anim,
                          uint32_t d0 = 0, uint32_t d1 = 0, uint32_t d2 = 0, uint32_t d3 = 0, uint32_t d4 = 0);
    // Starts the current command; true when it lasts beyond this call.
    bool startCommand();
    bool isCommandQueueEmpty() const;
    const ScriptCommand& getCurrentCommand() const { return commands[commandIndex % kCommandCount]; }

    // ---- Shape tests ----
    static bool rectsOverlap(const Rect& a, const Rect& b);
    // Separating-axis test over the edge normals of a only.
    static bool quadsOverlap(const CollisionQuad& a, const CollisionQuad& b);
    static bool rectOverlapsQuad(const Rect& r, const CollisionQuad& q);
    static bool quadOverlapsRect(const CollisionQuad& q, const Rect& r);
    // The axis-aligned quad of a rectangle, valid when it has area.
    static CollisionQuad quadOfRect(const Rect& r);
    // A local box turned by this body's rotation and moved to its position.
    CollisionQuad placedQuad(const Rect& local);
    // The first stage of overlaps: not frozen, not itself, and the two world boxes
    // overlap; mine gets this body's box.
    bool boxesOverlap(Collidable* other, uint32_t myBox, uint32_t otherBox, Rect& mine);
    // The first stage of overlapsRotated: the two turned local boxes overlap; mine
    // gets this body's quad.
    bool turnedBoxesOverlap(Collidable* other, uint32_t myBox, uint32_t otherBox, CollisionQuad& mine);

    // ---- The global attack counter ----
    // Advances the counter and gives its new value.
    static int32_t nextAttackId();
    static int32_t getAttackCounter();
    static void setAttackCounter(int32_t value);

    // ---- Fields ----
    std::array<ScriptCommand, kCommandCount> commands{};
    uint32_t commandIndex = 0;
    Position walkStart;
    float scriptWalkSpeed = 0.0625f;
    float scriptRunSpeed = 0.1875f;
    HitInfo attack;
    // Meets an attacker's target mask; 0: cannot be hit.
    uint32_t hurtCategory = 0;
    int32_t knockbackCooldown = 0;
    int32_t hurtCooldown = 0;
    std::array<HitInfo, kHitMemorySize> hitMemory{};
    uint8_t stateChanged = 1;
    uint8_t stateJustEntered = 0;

private:
    friend class World;
    Collidable* collidableNext = nullptr;
    Collidable* collidablePrev = nullptr;
    Collidable* hitListNext = nullptr;
    Collidable* hitListPrev = nullptr;
    Zentrel::Process::Node collisionNode;

    // One step of the running script command.
    void updateScript();
    // Ends the current command and starts the following ones until one lasts.
    void advanceCommands();
    // Step 2 of onKilled, shared with die.
    void becomeHarmless();
    // Delivers the attack to every victim of the hit list it reaches.
    void deliverAttack();
    // Runs the touch callbacks for every collidable the test finds.
    void runTouchTests(bool rotated);

public:
    Position acceleration;
    float friction = 0.5f;
    float mass = 1.0f;
    int32_t state = 0;
    int32_t previousState = -1;
    int32_t lastNonHurtState = -1;
    uint32_t stateTicks = 0;
    uint8_t blinkOnDamage = 1;
    int32_t groundTile = 0;
    int32_t ceilingTile = 0;
    // Bits other objects' touch masks test.
    uint16_t collisionCategory = 0;
    // Bit 0 runs the tile move; the others select the categories that touch.
    uint16_t touchMask = 0;
    uint8_t movedLastTick = 0;
    int32_t wallTile = 0;
    Position knockback;
    uint8_t knockbackActive = 0;
    uint8_t skipCollisionOnce = 0;
    uint8_t touchEnabled = 0;
    uint8_t rotatedTouchEnabled = 0;
    // Skips the next integrate, tile move and overlap tests.
    uint8_t frozen = 0;
    uint8_t steered = 0;
    int16_t hp = 0;
    int16_t damageBlinkTicks = 0;
    uint8_t havePreviousBox = 0;
    Position previousBoxCentre;
    Position previousBoxHalfSize;
    uint8_t invulnerableFlicker = 1;
    uint8_t showDamageNumbers = 1;
    uint8_t hurtStateEnabled = 1;
    // Attackers show no impact effect on this object.
    uint8_t noImpactEffect = 0;
    uint16_t invulnerableTicks = 0;
    Tween flickerTween;
};
