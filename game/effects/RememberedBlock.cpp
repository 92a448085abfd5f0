/*
 * Shared helpers of blocks that stamp a square of cells into the collision map and may be
 * remembered as broken in the save slot. recall checks the memory areas, deleting a block already
 * broken there, and looks for the decal; gateHits or standOpen admit hits; beginBreak requests
 * anim state 1, whose build in buildBlockState empties the cells and throws the bursts. The
 * destructor writes a remembered, destroyed block into the slot.
 */
#include "game/effects/RememberedBlock.h"

#include "engine/Core/File.h"
#include "game/app/SaveSlot.h"
#include "game/effects/BreakParticles.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kImageSuffix = ".image";
constexpr float kPixelsPerTile = 16.0f;

// Whole pixels of a coordinate in tiles, truncated; a value no int holds gives 0
// (its name then names no file the data has).
int32_t pixelsOf(float tiles)
{
    // Truncated toward zero: 2.5 tiles gives 40 px, -0.3 tiles gives -4 (from -4.8).
    const float px = tiles * kPixelsPerTile;
    if (!std::isfinite(px) || std::fabs(px) >= 2.0e9f)
        return 0;
    return static_cast<int32_t>(px);
}

// The cell of a coordinate, truncated toward zero, held inside the range of an int.
int32_t cellOf(float v)
{
    // NaN and infinity fall to cell -1; the clamp to ±1e9 keeps the cast defined, and 3.7 gives 3
    // while -0.5 gives 0.
    if (!std::isfinite(v))
        return -1;
    return static_cast<int32_t>(std::fmax(std::fmin(v, 1.0e9f), -1.0e9f));
}

} // namespace

RememberedBlock::RememberedBlock(Plane* plane, Position position, AutoStart* spawnRecord, int32_t blockSize)
    : Collidable(plane, position, spawnRecord), size(blockSize)
{
    recordIndex = spawnRecord ? spawnRecord->index : 0;
}

RememberedBlock::~RememberedBlock()
{
    removeDecal();
    // Only a block both remembered and destroyed is written, and only when the slot lacks its key,
    // so the key is never added twice.
    if (!remembered || !destroyed)
        return;
    SaveSlot& slot = SaveData::getCurrentSlot();
    if (!slot.isBlockDestroyed(dataFileName, recordIndex))
        slot.addDestroyedBlock(dataFileName, recordIndex);
}

bool RememberedBlock::formatDecalName(char* out, size_t capacity, const char* level, float x, float y)
{
    if (capacity == 0)
        return false;
    // Level "cave" at (2.5, 1) gives "cave_40_16.image", 16 characters, so capacity must be at
    // least 17.
    const int written = std::snprintf(out, capacity, "%s_%d_%d%s", level, pixelsOf(x), pixelsOf(y), kImageSuffix);
    if (written < 0 || static_cast<size_t>(written) >= capacity)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool RememberedBlock::recall(float x, float y, float decalX, float decalY, size_t decalNameSize)
{
    World& world = *getWorld();
    SceneRect* areas[kMaxAreas];
    const size_t count = world.getSceneRectsAt(x, y, areas, kMaxAreas);
    for (size_t i = 0; i < count; ++i)
    {
        // Only scene rectangles whose first data word is the memory kind count.
        if (areas[i]->data[0] != kMemoryAreaKind)
            continue;
        if (SaveData::getCurrentSlot().isBlockDestroyed(world.getDataFileName().c_str(), recordIndex))
        {
            fillCells(kTile_Empty);
            kill();
            return true;
        }
        // Copies at most 31 characters; the zeroed last byte keeps the name terminated.
        std::strncpy(dataFileName, world.getDataFileName().c_str(), kNameSize - 1);
        remembered = true;
        if (decalNameSize != 0)
            lookForDecal(decalX, decalY, decalX, decalY, 1.0f, decalNameSize);
    }
    return false;
}

void RememberedBlock::lookForDecal(float x, float y, float placeX, float placeY, float value, size_t nameSize)
{
    // A second area over the block looks again: the image of the first one goes.
    removeDecal();
    Plane* plane = getDecalPlane();
    char name[kMaxDecalNameSize];
    // Sizes wider than the local buffer are refused before formatting.
    if (!plane || nameSize > kMaxDecalNameSize ||
        !formatDecalName(name, nameSize, getWorld()->getLevelName().c_str(), x, y))
        return;
    // The name is kept even when no file exists, so getDecalName reports it while hasDecal stays
    // false.
    std::memcpy(decalName, name, sizeof name);
    // Only some blocks have a decal picture in their room's data.
    if (!Zentrel::File::exists(name))
        return;
    // The layer adds the image suffix itself.
    const std::string image(name, std::strlen(name) - std::strlen(kImageSuffix));
    decalSlot = plane->addImage(image.c_str(), placeX, placeY, value);
}

void RememberedBlock::removeDecal()
{
    if (decalSlot < 0)
        return;
    if (Plane* plane = getDecalPlane())
        plane->removeImage(decalSlot);
    decalSlot = kNoDecal;
}

void RememberedBlock::showDecal(bool shown)
{
    if (Plane* plane = getDecalPlane(); plane && decalSlot >= 0)
        plane->setImageShown(decalSlot, shown);
}

Plane* RememberedBlock::getDecalPlane() const
{
    return getWorld()->getPlane(kDecalPlane);
}

void RememberedBlock::fillCells(uint8_t code)
{
    Plane* mainPlane = getWorld()->getMainPlane();
    Tilemap* map = mainPlane ? mainPlane->getTilemap() : nullptr;
    if (!map)
        return;
    const int32_t x0 = cellOf(getPosition().x);
    const int32_t y0 = cellOf(getPosition().y);
    // A block of size 2 at (5.5, 3.2) writes cells (5,3), (6,3), (5,4) and (6,4); a size of 0 or
    // less writes nothing.
    for (int32_t dy = 0; dy < size; ++dy)
        for (int32_t dx = 0; dx < size; ++dx)
            map->setTile(x0 + dx, y0 + dy, code);
}

void RememberedBlock::standOpen(uint32_t hurtBits)
{
    hp = 1;
    hurtCategory |= hurtBits;
    touchEnabled = 1;
    collisionCategory = kStandingCategory;
    touchMask = kStandingTouchMask;
    addToHitList();
    showDamageNumbers = 0;
}

void RememberedBlock::gateHits(bool open, uint32_t hurtBits)
{
    // With the touch test already on, any call closes the block, open or not; with it off and open
    // false, nothing changes.
    if (!touchEnabled && open)
    {
        hurtCategory |= hurtBits;
        touchEnabled = 1;
        collisionCategory = kStandingCategory;
        touchMask = kStandingTouchMask;
        addToHitList();
    }
    else if (touchEnabled)
    {
        touchEnabled = 0;
        hurtCategory = 0;
        collisionCategory = 0;
        touchMask = 0;
        removeFromHitList();
    }
}

bool RememberedBlock::removeWhenBroken()
{
    const AnimSequencer& anim = getAnimSequencer();
    if (anim.getState() != 1 || !anim.isFinished())
        return false;
    remove();
    setAlpha(0.0f);
    return true;
}

void RememberedBlock::playClassSound(Snd::VoiceHandle& classVoice, const char* sound) const
{
    if (!Snd::exists())
        return;
    if (Snd::audio().isVoicePlaying(&classVoice))
        Snd::audio().stopVoice(&classVoice);
    Snd::playSoundAtObject(&classVoice, *this, sound, kSoundPriority, 1, 1.0f, -1.0f);
}

void RememberedBlock::burst(Plane* plane, float x, float y, float spread, uint8_t count, uint8_t kind) const
{
    if (plane)
        new BreakParticles(plane, x, y, spread, breakDirection.x, breakDirection.y, count, kind, 1.0f);
}

void RememberedBlock::breakApart(const Bursts& b)
{
    fillCells(kTile_Empty);
    burst(getPlane(), b.x, b.y, b.spread, b.count, b.kind);
    // Decal chips (kind 3) are thrown only while a decal is placed, and the decal is taken out
    // first.
    if (!hasDecal())
        return;
    removeDecal();
    burst(getDecalPlane(), b.decalX, b.decalY, b.decalSpread, b.decalCount, kDecalChips);
}

void RememberedBlock::addIdleSegment(AnimSequencer* sequencer, bool once)
{
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", kClipSpeed, once ? 1 : -1), 0);
}

void RememberedBlock::buildBlockState(AnimSequencer* sequencer, int32_t state, const char* className,
                                      const Bursts& bursts)
{
    if (state != 0 && state != 1)
        animStateFactoryFatal(className, uint32_t(state));
    // State 1 plays Idle once and breaks the block when the state is built; state 0 loops it.
    addIdleSegment(sequencer, state == 1);
    if (state == 1)
        breakApart(bursts);
}

void RememberedBlock::beginBreak(HitInfo& hit)
{
    getAnimSequencer().requestState(1, 0);
    breakDirection = hit.knockback;
    // The knockback moves into breakDirection, which the bursts throw along; the caller's hit is
    // left with none, and destroyed lets the destructor write the save slot.
    hit.knockback = {0.0f, 0.0f};
    destroyed = true;
}
