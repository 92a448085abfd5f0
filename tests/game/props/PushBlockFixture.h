// A room for the pushable blocks, their spawner and the gears: the blocks' room with a
// floor whose top is at y 5, the heroine standing on it far to the right, and the
// anims of the garbage block (three clips of four frames, two tiles square), the
// spawner, the gears, the ice shards, the metal bits and the splash.
#pragma once

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/TavessaIds.h"
#include "game/props/GarbageBlock.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

namespace push_test
{

class PushBlockTest : public block_test::BlockTest
{
protected:
    static constexpr float kFloor = 5.0f;

    PushBlockTest()
    {
        const enemy_test::Boxes block{box(-16, 16, 32, 0), {}, box(-16, 16, 32, 0)};
        writeAnim("GarbageBlock.anim", {{"Idle", 4}, {"Soldier", 4}, {"IceBlock", 4}}, block);
        writeAnim("BlockSpawner.anim", {{"Idle", 2}}, {});
        const enemy_test::Boxes gear{box(-8, 8, 16, 0), {}, box(-8, 8, 16, 0)};
        writeAnim("GearPuzzle.anim", {{"Idle", 1}}, gear);
        writeAnim("GearPeg.anim", {{"Empty", 1}, {"Activated", 1}}, gear);
        writeAnim("IceBlockShards.anim", {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}},
                  {box(-2, 2, 2, -2), {}, {}});
        for (const char* bits : {"Grappler_Bits1.anim", "Grappler_Bits2.anim"})
            writeAnim(bits, {{"Idle", 1}}, {box(-2, 2, 2, -2), {}, {}});
        writeAnim("WaterSplash.anim", {{"Idle", 4}}, {});
        fillCells(*map, 0, 60, 0, int32_t(kFloor), kTile_Solid19);
        placeHeroine(50.0f, kFloor);
        Global::setChargeState(0);
    }

    // A placed block at (x, y): p0 gear, p1 push filter (2: both ways), p2 save bit,
    // p3 marker.
    GarbageBlock* block(float x, float y = kFloor, uint8_t gear = 0, uint8_t filter = 2, uint8_t saveBit = 0,
                        uint16_t markerIndex = 0)
    {
        AutoStart& r = record(kEntityType_GarbageBlock, x, y);
        r.p0 = gear, r.p1 = filter, r.p2 = saveBit, r.p3 = markerIndex;
        return new GarbageBlock(main, x, y, &r);
    }

    // The heroine's direct strike, she facing the side.
    int32_t strike(Collidable& target, float facing, int32_t attackerType = 0, int32_t kind = 0)
    {
        heroine->setFacing(facing);
        return target.receiveHit(hitOf(1, kind, 0, attackerType));
    }

    int32_t state() const { return heroine->getState(); }
    bool hazardMet() const
    {
        return state() == kTavessaState_HazardRespawn || state() == kTavessaState_Dead;
    }
};

} // namespace push_test
