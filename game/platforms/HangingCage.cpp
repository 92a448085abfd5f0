/*
 * Builds the tile floor, chain and rail of a cage that rests at one of two points seven tiles
 * apart. The constructor fixes both rest points from the record's position. Each SetTiles() call
 * stamps three floor cells under the current side, empties the other side's three and empties both
 * clearance columns. The first call (leftClearance still -1) also checks the placement beforehand
 * and hangs the chain and rail afterwards. clearFloor() undoes the floor, and holdsHeroine() tests
 * whether the heroine stands in the cage.
 */
#include "game/platforms/HangingCage.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/platforms/CageTrack.h"
#include "game/player/Tavessa.h"
#include "game/world/ChainPieces.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kHangingCageRadius = 3.0f;
// The chain's first cell lies this many rows above the floor row; the cage must
// leave this many rows under the camera's top bound.
constexpr int32_t kChainStartRow = 4;
constexpr int32_t kTopMargin = 5;
constexpr float kRailX = 0.5625f;
constexpr float kRailY = 3.8125f;
constexpr float kRailStep = 0.0625f;
} // namespace

HangingCage::HangingCage(Plane* plane, Position position, AutoStart* record, uint8_t side, int16_t type,
                         const char* className)
    : Drawable(plane, position, record, 0, kHangingCageRadius), homeSide(side), m_className(className)
{
    // Both branches leave the points kSpan apart on one row. Home side 0 snaps the position and
    // puts the left point half a tile left of it. Home side 1 snaps a point seven tiles to the
    // right and puts the right point half a tile right of that.
    float x = position.x;
    float y = position.y;
    if (homeSide == 0)
    {
        snapToTile(x, y);
        leftPoint = {x - 0.5f, y};
        rightPoint = {leftPoint.x + kSpan, leftPoint.y};
    }
    else
    {
        x += kSpan;
        snapToTile(x, y);
        rightPoint = {x + 0.5f, y};
        leftPoint = {rightPoint.x - kSpan, rightPoint.y};
    }
    setEntityType(type);
}

void HangingCage::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        animStateFactoryFatal(m_className, uint32_t(state));
    sequencer->addSegment(AnimSegment(getAnim(), "cage", 0.25f, -1), 0);
}

int32_t HangingCage::column() const
{
    return static_cast<int32_t>(leftPoint.x);
}

int32_t HangingCage::floorRow() const
{
    // Truncating leftPoint.y - 0.5 gives the row: a left point at y 10.5 gives row 10.
    return static_cast<int32_t>(leftPoint.y - 0.5f);
}

Tilemap* HangingCage::tilemap() const
{
    Plane* main = getWorld()->getMainPlane();
    return main ? main->getTilemap() : nullptr;
}

bool HangingCage::holdsHeroine() const
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return false;
    // Her feet are her body box's bottom (her position where her frame has no body).
    Rect body;
    heroine->getCollisionBox(body, Collidable::kBoxBody);
    const float feet = body.isZero() ? heroine->getPosition().y : body.bottom;
    return std::fabs(heroine->getPosition().x - getPosition().x) < kInsideX &&
           std::fabs(feet - getPosition().y) < kInsideY;
}

void HangingCage::SetTiles()
{
    const int32_t c = column();
    const int32_t r = floorRow();
    Tilemap* map = tilemap();
    // Only the current side gets kFloorCode and the other side's three cells become 0, so calling
    // again after currentSide changes moves the floor across.
    const uint8_t leftCode = currentSide == 0 ? kFloorCode : 0;
    const uint8_t rightCode = currentSide == 0 ? 0 : kFloorCode;
    if (map)
        for (int32_t i = -1; i <= 1; ++i)
        {
            map->setTile(c + i, r, leftCode);
            map->setTile(c + kSpanCells + i, r, rightCode);
        }
    // leftClearance starts at -1, and checkPlacement either sets it to at least kMinClearance or
    // stops with a fatal error. So -1 marks a cage whose first SetTiles has not run.
    const bool first = leftClearance == -1;
    if (first)
        checkPlacement();
    // This runs after the check so it empties exactly the measured rows. With ladderClears, the
    // left column's ladder cells, which measuring counted as clear, become 0 here. The right
    // column also uses leftClearance, which checkPlacement has made equal to rightClearance.
    clearColumns();
    if (first)
    {
        hangChain();
        hangRail();
    }
}

int32_t HangingCage::measureClearance(int32_t col, bool ladders) const
{
    const Tilemap* map = tilemap();
    if (!map)
        return 0;
    int32_t count = 0;
    // Counting starts at floorRow + 4 and moves to higher rows until the first blocking cell or
    // the map's height. With empty rows r+4 to r+6 and a solid cell at r+7, the count is 3. A
    // missing tilemap gives 0, which fails the minimum check below.
    for (int32_t row = floorRow() + kChainStartRow; row < map->getHeight(); ++row)
    {
        const uint8_t code = map->getTile(col, row);
        if (code != 0 && !(ladders && code == kTile_Ladder))
            break;
        ++count;
    }
    return count;
}

void HangingCage::checkPlacement()
{
    const int32_t c = column();
    const int32_t r = floorRow();
    // A room without a camera has no top bound to keep clear of.
    if (const GameCamera* camera = getWorld()->getCamera())
        if (!(float(r + kTopMargin) < camera->getMaxY()))
            Zentrel::fatalf("Cage Platform at %d, %d is too close to the top edge of the room rect.", c, r);
    // Ladders count as clear only on the left column, and only when ladderClears is set. On the
    // right column they always stop the count.
    leftClearance = measureClearance(c, ladderClears);
    if (leftClearance < kMinClearance)
        Zentrel::fatalf("Cage Platform at %d, %d must have at least 2 tiles of clearance, it currently has only %d. "
                        "(left-side)",
                        c, r, leftClearance);
    rightClearance = measureClearance(c + kSpanCells, false);
    if (rightClearance < kMinClearance)
        Zentrel::fatalf("Cage Platform at %d, %d must have at least 2 tiles of clearance, it currently has only %d. "
                        "(right-side)",
                        c, r, rightClearance);
    // clearColumns empties both columns for leftClearance rows, so the two sides must agree.
    if (leftClearance != rightClearance)
        Zentrel::fatalf("Cage Platform at %d, %d must have the same clearance on boths sides. It currently has %d on "
                        "the left and %d on the right.",
                        c, r, leftClearance, rightClearance);
}

void HangingCage::hangChain()
{
    // The chain is hung over whichever side is current at the first SetTiles, and it is not hung
    // again when currentSide later changes.
    const int32_t k = column() + (currentSide == 0 ? 0 : kSpanCells);
    const int32_t clearance = currentSide == 0 ? leftClearance : rightClearance;
    const int32_t n = static_cast<uint8_t>(clearance);
    int32_t row = floorRow() + kChainStartRow;
    Drawable* previous = nullptr;
    // Each callback places a piece covering the given number of rows, centred at row + cells / 2
    // in the middle of the column, then moves row on, so the pieces stack from floorRow + 4. A top
    // anchor is owned by the piece made before it (nullptr if there is none yet); every other kind
    // is owned by the cage.
    chain_pieces::lay(n, &Zentrel::randomInt, [&](int32_t cells, uint8_t kind) {
        Drawable* owner = kind == chain_pieces::kTopAnchor ? previous : this;
        const Position at{float(k) + 0.5f, float(row) + float(cells) * 0.5f};
        if (Drawable* piece = chain_pieces::make(getPlane(), at, kind, owner))
        {
            piece->despawns = 0;
            // previous moves only when make succeeds, so an anchor that follows a failed piece
            // takes the last piece actually made.
            previous = piece;
        }
        row += cells;
    });
}

void HangingCage::hangRail()
{
    // Floor row 10 and clearance 3 give y = 16.8125, and the six pieces step by 0.0625 down to
    // 17.125. All of them sit at the left column plus 0.5625, whichever side is current.
    const float n = float(static_cast<uint8_t>(currentSide == 0 ? leftClearance : rightClearance));
    const float y = float(floorRow()) + n + kRailY;
    for (int32_t i = 0; i < kRailPieces; ++i)
    {
        auto* piece = new CageTrack(getPlane(), {float(column()) + kRailX, y + float(i) * kRailStep}, uint8_t(i),
                                    nullptr);
        piece->despawns = 0;
    }
}

void HangingCage::clearFloor()
{
    if (leftClearance == -1)
        Zentrel::fatalf("Can not call %s::ClearTiles() before calling %s::SetTiles().\n", m_className, m_className);
    // Only the six floor cells are emptied; the clearance cells, chain and rail stay as they are.
    const int32_t c = column();
    const int32_t r = floorRow();
    if (Tilemap* map = tilemap())
        for (int32_t i = -1; i <= 1; ++i)
        {
            map->setTile(c + i, r, 0);
            map->setTile(c + kSpanCells + i, r, 0);
        }
}

void HangingCage::clearColumns()
{
    const int32_t c = column();
    const int32_t r = floorRow();
    if (Tilemap* map = tilemap())
        for (int32_t row = r + kChainStartRow; row < r + kChainStartRow + leftClearance; ++row)
        {
            map->setTile(c, row, 0);
            map->setTile(c + kSpanCells, row, 0);
        }
}
