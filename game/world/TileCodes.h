// The one-byte codes of a room's collision grid and the code sets the game tests
// them against. A set is a 32-bit mask: code c is in mask m when bit (c mod 32) is
// set, so codes 32 and above share the bits of codes 0 to 31 (37 with 5, 38 with 6,
// 43 with 11). Tests that need one particular code compare the code itself.
#pragma once

#include <cstdint>

enum TileCode : uint8_t
{
    kTile_Empty = 0,
    kTile_Pit = 1,
    kTile_Lava = 2,
    kTile_ConveyorLeft = 3,
    kTile_ConveyorRight = 4,
    kTile_Ladder = 5,
    kTile_Quicksand = 6,
    kTile_OneWay = 7,
    kTile_OneWaySlopeDownUpper = 8,
    kTile_OneWaySlopeDownLower = 9,
    kTile_OneWayFixed = 10,
    kTile_OneWaySlopeUpUpper = 11,
    kTile_OneWaySlopeUpLower = 12,
    kTile_Ice = 13,
    kTile_IceSlopeDownUpper = 14,
    kTile_IceSlopeDownLower = 15,
    kTile_IceSlopeUpUpper = 16,
    kTile_IceSlopeUpLower = 17,
    kTile_Block = 18,
    kTile_Solid19 = 19,
    kTile_SlopeDownUpper = 20,
    kTile_SlopeDownLower = 21,
    kTile_SlopeUpUpper = 22,
    kTile_SlopeUpLower = 23,
    kTile_Water = 24,
    kTile_Hazard = 25,
    kTile_PlayerBarrier = 26,
    kTile_Updraft = 27,
    // Object markers of the level file's grid (32-36) are replaced while the room is
    // built; no cell of a running room holds them.
    kTile_Damage = 37,
    kTile_Solid38 = 38,
    kTile_ForceDown = 40,
    kTile_ForceLeft = 41,
    kTile_ForceRight = 42,
    kTile_Rope = 43,
};

// Solid ground: standing, ground distance, the World's solid and open tests.
inline constexpr uint32_t kTileMask_Solid = 0x6FFFFDE;
// The solid set plus water, for bodies that cannot pass water.
inline constexpr uint32_t kTileMask_SolidOrWater = 0x7FFFFDE;
inline constexpr uint32_t kTileMask_SolidNo26 = 0x2FFFFDE;
// What a pushable block rests on: firm ground, belts, one-way floors, ice and blocks
// (a pit is no support).
inline constexpr uint32_t kTileMask_BlockSupport = 0x60C209C;
inline constexpr uint32_t kTileMask_Slope = 0xF3DB00;
// The floors a probe downward stops at: an enemy's wall search, a crushing ceiling's
// floor (codes 1, 2, 3, 4, 7, 13, 18, 19, 25, 26 and the codes 32 above them).
inline constexpr uint32_t kTileMask_FloorProbe = 0x60C209E;
// Cells that block only a body coming from above.
inline constexpr uint32_t kTileMask_OneWay = 0x1F80;
// One-way cells a body may drop through (10 is not among them).
inline constexpr uint32_t kTileMask_DropThrough = 0x1B80;
inline constexpr uint32_t kTileMask_Ice = 0x3E000;
// Cells the box sweep of tile movement ignores.
inline constexpr uint32_t kTileMask_MovePass = 0x8F3DB26;
// The same for a body that stands on lava as solid ground.
inline constexpr uint32_t kTileMask_MovePassLavaProof = 0x8F3DB22;

constexpr uint32_t tileBit(uint32_t code)
{
    return 1u << (code % 32);
}

constexpr bool isTileInMask(uint32_t code, uint32_t mask)
{
    return (mask & tileBit(code)) != 0;
}
