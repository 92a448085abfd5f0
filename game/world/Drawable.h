// An object of a room that shows itself on a layer: a position (the translation of
// its anim visible), a velocity, a facing, a draw depth and a tint. It plays its
// animation through an embedded sequencer, may own a multi-part animation, knows the
// placed-object record that spawned it and runs a fixed sequence of virtual steps
// every frame: state, physics (save the previous values, integrate) and tint.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/Process.h"
#include "engine/render/Anim.h"
#include "engine/render/AnimVisible.h"
#include "engine/render/Camera2.h"
#include "game/world/AnimSequencer.h"
#include "game/world/Object.h"

#include <cstdint>
#include <span>
#include <string>

class AnimCollision;
class AutoStart;
class MultiAnim;
class Plane;

class Drawable : public Object
{
public:
    using Position = Zentrel::Render::Vec2;
    static constexpr int32_t kDefaultSortKey = 5950;

    // On the layer at the position (tiles, y up), spawned by the record (null for an
    // object made at run time); radius is the visible's first bounding radius.
    Drawable(Plane* plane, Position position, AutoStart* spawnRecord, uint8_t multiAnimFlag, float radius);
    // Tells a record still attached that its entity is gone (it may spawn again),
    // deletes the multi-part animation and leaves the drawable list.
    ~Drawable() override;

    virtual const Position& getPosition() const { return m_position; }
    virtual void setPosition(const Position& position);
    virtual void setVelocityX(float x) { velocity.x = x; }
    // The tint and the visible's colour.
    virtual void setTint(uint32_t colour);
    // The visible's flash flag (bit 3): the frame is drawn in the flash state.
    virtual void flashOn();
    virtual void flashOff();
    // 0 changes nothing; a negative sign mirrors, a positive one does not; a vertical
    // mirror is cleared either way.
    virtual void setFacing(float sign);
    // Called by despawn.
    virtual void onDespawn() {}
    // The normal end: the record is told its entity is gone for good, the multi-part
    // animation is deleted and the object queued for deletion.
    virtual void remove();
    virtual void setLink(Object* object) { (void)object; }
    virtual void clearLink(Object* object) { (void)object; }
    // savePrevious, then integrate.
    virtual void updatePhysics();
    virtual void updateState() {}
    virtual void savePrevious() {}
    // Position += velocity, depth z += depth velocity, rotation += spin.
    virtual void integrate();
    // Follows the world's ambient colour when it changed and the lights when lit.
    virtual void updateTint();

    // Loads the anim, installs the delegates and gives the sequencer the anim's
    // collision table.
    void loadAnim(const char* animFile, AnimSequencer::Remap remap, AnimSequencer::StateFactory stateFactory,
                  AnimSequencer::EventHandler onEvent);
    // The world's collision table of the anim file: its name with the last four
    // characters replaced by "kxab" (".kxab" appended to names under four), found
    // by its case-insensitive hash or made and cached with this object's anim.
    AnimCollision* getAnimCollision(const char* animFile);
    static std::string collisionFileName(const char* animFile);
    // Loads the anim, makes this object's multi-part animation on its layer from the
    // node file (".bmanm") and the anim with the sort key, depth step and per-node
    // depth steps, places it at the position, sets multiAnimFlag and gives it the
    // anim's collision table. A puppet already owned is replaced.
    void loadMultiAnim(const char* nodeFile, const char* animFile, Position position, float sortKey,
                       float depthStep, std::span<const int32_t> depthSteps);

    // The per-frame step: updateState, updatePhysics, updateTint.
    void tick();
    // Far from the heroine: the record may spawn the object again.
    void despawn();
    // The record is told its entity is gone for good; the object lives on.
    void dropSpawnRecord();
    // Moves the object to another layer keeping its place on screen and its depth
    // relative to the layer; false and nothing done for null.
    bool moveToPlane(Plane* target);

    const Zentrel::Render::Vec2& getVelocity() const { return velocity; }
    float getVelocityX() const { return velocity.x; }
    float getVelocityY() const { return velocity.y; }
    void setVelocity(const Zentrel::Render::Vec2& v) { velocity = v; }
    void setVelocityXY(const float& x, const float& y) { velocity = {x, y}; }
    void setVelocityY(float y) { velocity.y = y; }
    void addVelocity(const Zentrel::Render::Vec2& v) { velocity.x += v.x, velocity.y += v.y; }
    void addVelocityX(float x) { velocity.x += x; }
    void addVelocityY(float y) { velocity.y += y; }
    const Position& getSpawnPosition() const { return m_spawnPosition; }
    void setDepthVelocity(float v) { depthVelocity = v; }
    void setSpin(float radians) { spin = radians; }
    float getSpin() const { return spin; }

    uint32_t getTint() const { return tint; }
    // White with noWorldTint, else the world's ambient colour.
    void restoreTint();
    // Stores the flag, then restores the tint unless the world is lit.
    void setNoWorldTint(uint8_t flag);
    float getAlpha() const { return visible().getAlpha(); }
    void setAlpha(float alpha) { visible().setAlpha(alpha); }
    float getRotation() const { return m_sequencer.getRotation(); }
    void setRotation(float radians) { m_sequencer.setRotation(radians); }
    float getScale() const { return m_sequencer.getScale(); }
    void setScale(float scale) { m_sequencer.setScale(scale); }
    // -1 when mirrored horizontally, else +1.
    float getFacing() const { return (m_sequencer.getFlipFlags() & 1u) ? -1.0f : 1.0f; }
    AnimSequencer& getAnimSequencer() { return m_sequencer; }
    const AnimSequencer& getAnimSequencer() const { return m_sequencer; }
    Zentrel::Render::AnimVisible& getVisible() { return m_sequencer.getVisible(); }
    Zentrel::Render::Anim* getAnim() const { return anim.get(); }
    MultiAnim* getMultiAnim() const { return multiAnim; }
    bool hasMultiAnim() const { return multiAnim != nullptr; }
    // Takes ownership (the multi-part loader's entry point).
    void setMultiAnim(MultiAnim* owned);
    AutoStart* getSpawnRecord() const { return spawnRecord; }
    Drawable* getDrawableNext() const { return m_drawableNext; }

    // The visible's sort key = the key truncated, its z the matching depth.
    void setDepth(float sortKey);
    void setDepthZ(float z);
    float getDepth() const;
    // Inside or straddling the edge of the world camera's view; false without one.
    bool isOnScreen();

    // Ticks that n frames last at a sequencer speed (0 for n = 0 or speed 0).
    static int32_t framesToTicks(int32_t n, float speed) { return animFramesToTicks(n, speed); }
    // Whole tiles by adding 0.5 and truncating toward zero.
    static void snapToTile(float& x, float& y);
    static void snapXToTile(float& x, float& y);
    // y only, raised by 1/16 tile with raise.
    static void snapToFloor(float& x, float& y, bool raise);
    // Moves onto the world's ground surface under or around the position, raised by
    // 1/8 tile.
    void snapToGround();

    // Stores the entity type and copies its kEntityType_ name into the object's name,
    // cut to fit the buffer and always terminated. Unknown types are fatal errors, as
    // is kEntityType_Invalid.
    void setEntityType(int16_t type);
    int16_t getEntityType() const { return entityType; }

    uint8_t inRandomBattle = 0;
    uint8_t despawns = 1;
    uint8_t noWorldTint = 0;
    uint8_t multiAnimFlag = 0;
    uint8_t ignoresThunderFlash = 0;
    int16_t entityType = -1;

protected:
    Zentrel::Render::AnimVisible& visible() { return m_sequencer.getVisible(); }
    const Zentrel::Render::AnimVisible& visible() const { return m_sequencer.getVisible(); }
    // Ends the record link the way the ending asks; the multi-part animation goes.
    void releaseMultiAnim();

    Zentrel::IntrusivePtr<Zentrel::Render::Anim> anim;
    AutoStart* spawnRecord;
    MultiAnim* multiAnim = nullptr;
    Zentrel::Render::Vec2 velocity;
    float depthVelocity = 0.0f;
    float spin = 0.0f;
    uint32_t tint = 0xFFFFFF;

private:
    friend class World;

    Position m_spawnPosition;
    Position m_position;
    Drawable* m_drawableNext = nullptr;
    Drawable* m_drawablePrev = nullptr;
    Drawable* m_waterNext = nullptr;
    Drawable* m_waterPrev = nullptr;
    Zentrel::Process::Node m_tickNode;
    AnimSequencer m_sequencer;
};

// The one-state factory small props share: state 0 is the clip "Idle" at 0.25 looping
// forever, mirrored in x when bit 2 of the owner's record index is set (an owner made
// without a record is not mirrored); other states build nothing.
void oneStateAnimFactory(Drawable& owner, AnimSequencer* sequencer, int32_t state);
