// What the blocks the heroine breaks or uncovers share: a square of cells they stamp
// into the room's collision map, the block memory of the save slot (a block inside a
// scene rectangle of kind 32 is written under its room's data file name and record
// index once broken, and is gone whenever the room is loaded again from that slot),
// the hand-painted decal that stands in for a block's sprite in the decal layer (24),
// the gate that lets a block into the hit list only while the heroine's impacts run,
// their break bursts and the voice a class keeps for its break sound.
#pragma once

#include "game/sound/Snd.h"
#include "game/world/Collidable.h"

#include <cstddef>
#include <cstdint>

class RememberedBlock : public Collidable
{
public:
    static constexpr uint16_t kMemoryAreaKind = 32;
    static constexpr int kDecalPlane = 24;
    // The most block-memory areas asked for at one point.
    static constexpr size_t kMaxAreas = 16;
    static constexpr size_t kNameSize = 32;
    // The longest decal name buffer of a class.
    static constexpr size_t kMaxDecalNameSize = 34;
    static constexpr int32_t kNoDecal = -1;
    static constexpr uint16_t kStandingCategory = 0x40;
    static constexpr uint16_t kStandingTouchMask = 0x0A;
    static constexpr int32_t kSoundPriority = 5;
    static constexpr float kClipSpeed = 0.25f;
    static constexpr uint8_t kPlainChips = 2;
    static constexpr uint8_t kDecalChips = 3;

    const Position& getBreakDirection() const { return breakDirection; }
    bool isRemembered() const { return remembered; }
    bool isDestroyed() const { return destroyed; }
    uint16_t getRecordIndex() const { return recordIndex; }
    const char* getDataFileName() const { return dataFileName; }
    const char* getDecalName() const { return decalName; }
    int32_t getDecalSlot() const { return decalSlot; }
    bool hasDecal() const { return decalSlot >= 0; }
    int32_t getSize() const { return size; }

    // The decal file name of a block centred at (x, y) tiles in the level, "<level>_<x px>_<y px>.image",
    // written into out; false, and out empty, when it does not fit in size characters with its end.
    static bool formatDecalName(char* out, size_t size, const char* level, float x, float y);

protected:
    // On the layer at the position, covering size x size cells from the position's
    // cell; no decal, not remembered, not destroyed.
    RememberedBlock(Plane* plane, Position position, AutoStart* spawnRecord, int32_t size);
    // The decal leaves its layer; a remembered block that was destroyed and is not in
    // the save slot yet is written there (a full list keeps nothing).
    ~RememberedBlock() override;

    // The block memory: every kind-32 scene rectangle holding (x, y + 0.25) is
    // visited in order. When the current save slot holds the block's key, its cells
    // are emptied, the block is queued for deletion and true is returned: the caller
    // builds nothing more. Otherwise each one remembers the block and, with
    // decalNameSize not 0, looks for its decal centred at (decalX, decalY) (the last
    // slot is kept).
    bool recall(float x, float y, float decalX, float decalY, size_t decalNameSize);
    // Places the decal file of a block centred at (x, y) in the decal layer at
    // (placeX, placeY) when the file exists: nothing without the layer, with a free
    // slot or when the name does not fit.
    void lookForDecal(float x, float y, float placeX, float placeY, float value, size_t nameSize);
    void removeDecal();
    // Hides or shows the decal's image, keeping it in its slot.
    void showDecal(bool shown);
    // The decal layer, or null when the world has none.
    Plane* getDecalPlane() const;

    // Writes the code into the size x size cells from the position's cell.
    void fillCells(uint8_t code);

    // Hit points 1, hurt category |= hurtBits, touch test on, category 0x40 and touch
    // mask 0x0A, in the hit list, no damage numbers.
    void standOpen(uint32_t hurtBits);
    // Opens to hits when the touch test is off and open holds; else, when it is on,
    // closes: touch test off, hurt category, category and touch mask 0, out of the hit
    // list. While open holds the block so is in the hit list every second tick.
    void gateHits(bool open, uint32_t hurtBits);
    // After its once-played break clip: the block is removed and hidden; true then.
    bool removeWhenBroken();

    // Stops the class's last break sound and plays the sound at the block once,
    // keeping its voice.
    void playClassSound(Snd::VoiceHandle& classVoice, const char* sound) const;
    // A burst of chips of the texture kind on the layer; a null layer makes none.
    void burst(Plane* plane, float x, float y, float spread, uint8_t count, uint8_t kind) const;

    // Where a breaking block throws its chips: a burst on its own layer and, while it
    // holds a decal, one of decal chips in the decal layer.
    struct Bursts
    {
        float x, y, spread;
        uint8_t count, kind;
        float decalX, decalY, decalSpread;
        uint8_t decalCount;
    };
    // The start of a break: the cells empty, the bursts, the decal gone.
    void breakApart(const Bursts& bursts);
    // The standing clip "Idle" looping, or played once for the break.
    void addIdleSegment(AnimSequencer* sequencer, bool once);
    // The states of a block's clip: 0 standing, 1 breaking apart with the bursts;
    // another is a fatal error naming the class.
    void buildBlockState(AnimSequencer* sequencer, int32_t state, const char* className, const Bursts& bursts);
    // Asks for the break clip, steered by the hit's knockback, which the hit then
    // loses; the block is destroyed.
    void beginBreak(HitInfo& hit);

    Position breakDirection{0.0f, 0.0f};
    int32_t size;
    char dataFileName[kNameSize] = {};
    bool remembered = false;
    // Broken by a hit (a hidden block: shown); a remembered block is written to the
    // save slot when it goes.
    bool destroyed = false;
    uint16_t recordIndex = 0;
    char decalName[kMaxDecalNameSize] = {};
    int32_t decalSlot = kNoDecal;
};
