/*
 * Lifetime, per-frame step, layer and depth handling of a shown object. Construction links it into
 * the world's drawable list, binds tick to the world process and places the anim visible. The
 * destructor and the two endings (remove and despawn) settle the spawn record and free the owned
 * multi-part animation. Position, tint and facing are written through to the visible when set, and
 * depth is kept both as a float draw parameter and as an integer sort key derived from it. Anim
 * collision tables are shared through the world's cache, keyed by the hash of the file name.
 */
#include "game/world/Drawable.h"

#include "engine/Core/Hash.h"
#include "engine/Core/IntrusiveLinks.h"
#include "game/world/AnimCollision.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "game/world/MultiAnim.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// The integer sort key of a float key, held inside the range of the visible's key.
int32_t wholeKey(float key)
{
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    // NaN fails every comparison and maps to 0. Keys at or beyond the limit clamp to the int32
    // ends, and other keys truncate toward zero: 5953.7 gives 5953.
    if (!(key > -kLimit))
        return key != key ? 0 : -2147483647 - 1;
    if (!(key < kLimit))
        return 2147483647;
    return static_cast<int32_t>(key);
}

} // namespace

Drawable::Drawable(Plane* plane, Position position, AutoStart* record, uint8_t multiAnimFlagValue, float radius)
    : Object(plane), multiAnimFlag(multiAnimFlagValue), spawnRecord(record),
      m_tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Drawable::tick>(this)),
      m_sequencer(plane->getVisibleList(), getWorld()->getProcess(), radius)
{
    World& world = *getWorld();
    Zentrel::listAppend(world.m_drawableFirst, world.m_drawableLast, this, &Drawable::m_drawableNext,
                        &Drawable::m_drawablePrev);
    m_spawnPosition = position;
    m_position = position;
    visible().setPosition(position.x, position.y);

    const int32_t key = kDefaultSortKey + getId() % 10;
    visible().setDepth(key);
    visible().setDrawParam(World::sortKeyToDepth(static_cast<float>(key)));

    if (record)
    {
        despawns = record->despawns;
        // Record flags above 3 are ignored, and the object starts unflipped.
        m_sequencer.setFlipFlags(record->flags < 4 ? record->flags : 0);
    }
    // An unlit world is tinted once here; a lit one is tinted every frame in updateTint.
    if (!world.lit)
        restoreTint();
}

void Drawable::setEntityType(int16_t type)
{
    entityType = type;
    const char* typeName = World::EntityNameFromIndex(type, false);
    // The copy is cut to leave room for the terminator.
    const size_t length = std::min(std::strlen(typeName), sizeof name - 1);
    std::memcpy(name, typeName, length);
    name[length] = '\0';
}

Drawable::~Drawable()
{
    if (spawnRecord)
        spawnRecord->clearEntity();
    releaseMultiAnim();
    World& world = *getWorld();
    // Removal from the water list and the crushing-ceiling list is unconditional.
    world.removeFromWaterList(this);
    world.removeCrushingCeiling(this);
    Zentrel::listRemove(world.m_drawableFirst, world.m_drawableLast, this, &Drawable::m_drawableNext,
                        &Drawable::m_drawablePrev);
    m_drawableNext = m_drawablePrev = nullptr;
}

void Drawable::setPosition(const Position& position)
{
    m_position = position;
    visible().setPosition(position.x, position.y);
}

void Drawable::setTint(uint32_t colour)
{
    tint = colour;
    visible().setColour(colour);
}

void Drawable::flashOn()
{
    visible().setFlagBit3();
}

void Drawable::flashOff()
{
    visible().clearFlagBit3();
}

void Drawable::setFacing(float sign)
{
    if (sign == 0.0f)
        return;
    m_sequencer.setFlipFlags(sign < 0.0f ? 1u : 0u);
}

void Drawable::releaseMultiAnim()
{
    delete multiAnim;
    multiAnim = nullptr;
}

void Drawable::setMultiAnim(MultiAnim* owned)
{
    // Without this check, installing the puppet already owned would delete it.
    if (owned == multiAnim)
        return;
    releaseMultiAnim();
    multiAnim = owned;
}

void Drawable::remove()
{
    // Unlike despawn, the record hears onEntityRemoved, the ending for good.
    if (spawnRecord)
        spawnRecord->onEntityRemoved();
    releaseMultiAnim();
    spawnRecord = nullptr;
    kill();
}

void Drawable::despawn()
{
    if (spawnRecord)
        spawnRecord->clearEntity();
    releaseMultiAnim();
    spawnRecord = nullptr;
    // onDespawn runs after the record is detached and the puppet deleted, before the kill.
    onDespawn();
    kill();
}

void Drawable::dropSpawnRecord()
{
    if (spawnRecord)
        spawnRecord->onEntityRemoved();
    spawnRecord = nullptr;
}

void Drawable::tick()
{
    // Fixed order: the state decides the velocity before physics moves the object, and the tint is
    // taken at the new position.
    updateState();
    updatePhysics();
    updateTint();
}

void Drawable::updatePhysics()
{
    savePrevious();
    integrate();
}

void Drawable::integrate()
{
    Position p = getPosition();
    p.x += velocity.x;
    p.y += velocity.y;
    setPosition(p);
    // Going through setDepthZ keeps the integer sort key matched to the new z.
    setDepthZ(visible().getDrawParam() + depthVelocity);
    if (spin != 0.0f)
        m_sequencer.setRotation(m_sequencer.getRotation() + spin);
}

void Drawable::updateTint()
{
    if (noWorldTint)
        return;
    World& world = *getWorld();
    // A changed ambient colour also ends any flash before re-tinting.
    if (world.isAmbientColorChanged())
    {
        flashOff();
        setTint(world.getAmbientColor());
    }
    if (world.lit)
    {
        const float r = visible().getRadius();
        const Position& p = getPosition();
        // The light is sampled over a square of the visible's radius around the position, in left,
        // right, top, bottom order with y up. When lit, it overrides the ambient tint set just
        // above.
        setTint(world.getLightColorAt(Rect{p.x - r, p.x + r, p.y + r, p.y - r}));
    }
}

void Drawable::restoreTint()
{
    setTint(noWorldTint ? 0xFFFFFFu : getWorld()->getAmbientColor());
}

void Drawable::setNoWorldTint(uint8_t flag)
{
    noWorldTint = flag;
    if (!getWorld()->lit)
        restoreTint();
}

void Drawable::loadAnim(const char* animFile, AnimSequencer::Remap remap, AnimSequencer::StateFactory stateFactory,
                        AnimSequencer::EventHandler onEvent)
{
    anim = Zentrel::Render::Anim::load(animFile);
    m_sequencer.setDelegates(remap, stateFactory, onEvent);
    m_sequencer.setAnimCollision(getAnimCollision(animFile));
}

void Drawable::loadMultiAnim(const char* nodeFile, const char* animFile, Position position, float sortKey,
                             float depthStep, std::span<const int32_t> depthSteps)
{
    anim = Zentrel::Render::Anim::load(animFile);
    // Held by unique_ptr until setMultiAnim takes ownership.
    auto puppet = std::make_unique<MultiAnim>(getPlane(), nodeFile, animFile, sortKey, depthStep, depthSteps);
    puppet->setPosition(position);
    // The world's cache keeps the table until the world goes, after every puppet.
    const AnimCollision* boxes = getAnimCollision(animFile);
    puppet->setBoxLookup([boxes](uint32_t frame, uint32_t kind) { return boxes->getBox(frame, kind); });
    setMultiAnim(puppet.release());
    multiAnimFlag = 1;
}

std::string Drawable::collisionFileName(const char* animFile)
{
    std::string name(animFile ? animFile : "");
    // Names too short to hold an extension get one.
    if (name.size() < 4)
        return name + ".kxab";
    // Exactly four characters are replaced, so "boss.anim" becomes "boss.kxab".
    name.replace(name.size() - 4, 4, "kxab");
    return name;
}

AnimCollision* Drawable::getAnimCollision(const char* animFile)
{
    const std::string name = collisionFileName(animFile);
    const uint32_t hash = Zentrel::hashStringNoCase(name.c_str());
    World& world = *getWorld();
    // The lookup is by hash alone, so two names with the same hash share a table.
    if (AnimCollision* cached = world.findAnimCollision(hash))
        return cached;
    // The world's cache owns it from here.
    return new AnimCollision(&world, name.c_str(), hash, anim.get(), static_cast<uint16_t>(entityType));
}

bool Drawable::moveToPlane(Plane* target)
{
    if (!target)
        return false;
    Plane* current = getPlane();
    const auto convert = [&](float x, float y) {
        Position main;
        current->toMainPlane(main, x, y);
        Position out;
        target->fromMainPlane(out, main.x, main.y);
        return out;
    };
    const Position p = getPosition();
    const Position moved = convert(p.x, p.y);
    Position recordPoint;
    // The spawn record's point is converted before setPlane, while convert still uses the current
    // layer.
    if (spawnRecord)
        recordPoint = convert(spawnRecord->x, spawnRecord->y);
    const float relative = current->getDepth() - visible().getDrawParam();
    // Rotation and scale are read before the move and set again after it; applyFrame then redraws
    // the frame with them.
    const float rotation = m_sequencer.getRotation();
    const float scale = m_sequencer.getScale();

    setPlane(target);
    visible().setList(target->getVisibleList());
    setPosition(moved);
    if (spawnRecord)
    {
        spawnRecord->x = recordPoint.x;
        spawnRecord->y = recordPoint.y;
    }
    setDepthZ(target->getDepth() + relative);
    m_sequencer.setRotation(rotation);
    m_sequencer.setScale(scale);
    m_sequencer.applyFrame();
    return true;
}

void Drawable::setDepth(float sortKey)
{
    // setDepth goes from sort key to z, and setDepthZ from z to sort key. Both keep the integer
    // key and the draw parameter in step and pass the value on to any puppet.
    visible().setDepth(wholeKey(sortKey));
    visible().setDrawParam(World::sortKeyToDepth(sortKey));
    if (multiAnim)
        multiAnim->setDepthKey(sortKey);
}

void Drawable::setDepthZ(float z)
{
    visible().setDrawParam(z);
    visible().setDepth(wholeKey(World::depthToSortKey(z)));
    if (multiAnim)
        multiAnim->setDepth(z);
}

float Drawable::getDepth() const
{
    return World::depthToSortKey(visible().getDrawParam());
}

bool Drawable::isOnScreen()
{
    GameCamera* camera = getWorld()->getCamera();
    if (!camera)
        return false;
    // The matrices only: the follow step runs once per frame from the player part.
    camera->Zentrel::Render::Camera2::update();
    const Position& p = getPosition();
    // A view that only crosses the circle counts as on screen.
    return camera->testCircle({p.x, p.y}, visible().getRadius()) != Zentrel::Render::Camera2::kOutside;
}

void Drawable::snapToTile(float& x, float& y)
{
    // 2.4 gives 2 and 2.6 gives 3. Truncating toward zero makes -2.6 give -2.
    x = std::trunc(x + 0.5f);
    y = std::trunc(y + 0.5f);
}

void Drawable::snapXToTile(float& x, float& y)
{
    (void)y;
    x = std::trunc(x + 0.5f);
}

void Drawable::snapToFloor(float& x, float& y, bool raise)
{
    (void)x;
    // Example: y 3.4 with raise gives 3.0625.
    y = std::trunc(y + 0.5f) + (raise ? 0.0625f : 0.0f);
}

void oneStateAnimFactory(Drawable& owner, AnimSequencer* sequencer, int32_t state)
{
    constexpr float kIdleSpeed = 0.25f;
    constexpr uint16_t kMirrorBit = 4;
    // Only state 0 builds a segment.
    if (state != 0)
        return;
    sequencer->addSegment(AnimSegment(owner.getAnim(), "Idle", kIdleSpeed, -1), 0);
    const AutoStart* record = owner.getSpawnRecord();
    // The mask 4 tests bit 2 of the record index.
    if (record && (record->index & kMirrorBit) != 0)
        sequencer->setFlipFlags(1);
}
