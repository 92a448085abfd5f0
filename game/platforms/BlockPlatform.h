// A sliding sand block on a level path. While it rests it stamps solid tiles along its
// outline into the room's collision map, so that everything that moves through tiles
// treats it as a block; while it slides the tiles are emptied again and only its top
// carries riders, as a one-way platform. It plays a sliding sound each time it starts.
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/PathFollower.h"

#include <cstdint>

class BlockPlatform : public PathFollower
{
public:
    static constexpr int16_t kEntityType = kEntityType_BlockPlatform;
    static constexpr const char* kAnimFile = "BlockPlatform.anim";
    static constexpr const char* kSlideSound = "sand_block_slide";
    static constexpr float kSortKey = 5999.0f;
    // In this level the block is drawn at the depth of this sort key, in the order of
    // its own.
    static constexpr const char* kDeepLevel = "LAB_DE2_06";
    static constexpr float kDeepSortKey = 6601.0f;

    // The factory passes 0 as the last argument. The block starts at rest on the
    // nearest node of its path, its outline stamped.
    BlockPlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t unused);
    // The stamped cells stay in the map.
    ~BlockPlatform() override;

    // Writes the block tile along the sides and the top row of box 0 of the current
    // frame at the block's position, and keeps the cell bounds.
    void stampTiles();
    // Empties the cells the last stamp wrote.
    void clearTiles();
    // Every state is the whole clip "Idle", looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    int32_t getStampLeft() const { return stampLeft; }
    int32_t getStampRight() const { return stampRight; }
    int32_t getStampBottom() const { return stampBottom; }
    int32_t getStampTop() const { return stampTop; }

    static void registerCreator();

private:
    // Stamps at rest, empties while moving, steps along the path and sounds on starting.
    void tick();
    // Writes the code into the outline of the kept bounds.
    void fillOutline(uint8_t code);

    int32_t stampLeft = 0;
    int32_t stampRight = 0;
    int32_t stampBottom = 0;
    int32_t stampTop = 0;
    bool stamped = false;
    Zentrel::Process::Node m_blockTick;
};
