// What the two hanging cages share (the cage that travels along its rail and the
// decoy that drops): two rest points seven tiles apart on one row, the floor of three
// one-way cells stamped under the current side, and on the first stamp the placement
// checks, the chain over the current side and the six rail pieces over the left one.
#pragma once

#include "game/world/Drawable.h"

#include <cstdint>

class Tilemap;

class HangingCage : public Drawable
{
public:
    static constexpr float kRestDepth = 6050.0f;
    static constexpr float kSpan = 7.0f;
    static constexpr int32_t kSpanCells = 7;
    static constexpr uint8_t kFloorCode = 7;
    static constexpr int32_t kMinClearance = 2;
    // Within this of the cage's position (strict, x and y) she is inside it.
    static constexpr float kInsideX = 1.75f;
    static constexpr float kInsideY = 0.25f;
    static constexpr int32_t kRailPieces = 6;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Stamps the current side's floor and empties the other's; the first call checks
    // the placement (fatal when wrong), then hangs the chain and the rail.
    void SetTiles();

    uint8_t state = 0;
    uint8_t previousState = 255;
    uint8_t homeSide = 0;
    uint8_t currentSide = 0;
    int32_t leftClearance = -1;
    int32_t rightClearance = -1;
    Position leftPoint{0.0f, 0.0f};
    Position rightPoint{0.0f, 0.0f};

protected:
    // The rest points of the record's position on the home side; the position itself
    // is left to the class (it knows its current side).
    HangingCage(Plane* plane, Position position, AutoStart* record, uint8_t homeSide, int16_t type,
                const char* className);

    const Position& sidePoint(uint8_t side) const { return side == 0 ? leftPoint : rightPoint; }
    // The column of the left rest point, the row under the cage's feet.
    int32_t column() const;
    int32_t floorRow() const;
    // Empties the six floor cells; fatal before the first SetTiles.
    void clearFloor();
    // Writes 0 into the clearance cells of both columns.
    void clearColumns();
    // The heroine stands within the cage's reach.
    bool holdsHeroine() const;
    Tilemap* tilemap() const;

    // The decoy counts its left column's ladder cells as clear.
    bool ladderClears = false;

private:
    int32_t measureClearance(int32_t column, bool ladders) const;
    void checkPlacement();
    void hangChain();
    void hangRail();

    const char* m_className;
};
