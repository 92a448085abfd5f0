/*
 * Drives a block that follows the room's open event bit. The constructor reads the bit and sets
 * both collision and look at once. After that, the tick node runs tick each frame: it notices a
 * change of the bit and re-runs applySwitchState without touching the look, counts cellCountdown
 * down to writeCells, and eases solidity toward 0 or 1, which sets alpha, depth and grey tint.
 * Closing turns collision on and writeCells turns it off again, so the crushing attack is live
 * only between a close and the cell write.
 */
#include "game/platforms/SwitchBlock.h"

#include "game/world/AnimSequencer.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// One row per size variant: the clip the animation plays, and the footprint in tiles that widthOf,
// heightOf and writeCells use.
struct Size
{
    const char* clip;
    int32_t width;
    int32_t height;
};
// Variants 1 to 7.
constexpr Size kSizes[] = {
    {"block16x16", 1, 1}, {"block16x32", 1, 2}, {"block32x16", 2, 1}, {"block32x32", 2, 2},
    {"block32x48", 2, 3}, {"block48x32", 3, 2}, {"block48x48", 3, 3},
};

// Maps variant v to kSizes[v - 1], so variant 5 gives the 2 by 3 "block32x48" row. Variant 0 or
// anything above 7 yields null, which callers turn into a zero size, no clip and no cell writes.
const Size* sizeOf(uint8_t variant)
{
    return variant >= 1 && variant <= 7 ? &kSizes[variant - 1] : nullptr;
}

constexpr uint32_t kClosingHurtCategory = 0x08;
constexpr uint16_t kClosingCategory = 0x06;
// Once eased solidity is within this distance of its target it is set to the target, so the blend
// ends instead of approaching forever.
constexpr float kSnap = 0.01f;
// The crushing attack: always live, kind 1, against the heroine and the enemies.
constexpr HitInfo kCrush{0, SwitchBlock::kCrushDamage, 1, 0x03, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// Repeats one 8-bit level into all three colour bytes: 191 gives 0xBFBFBF (kOpenTint) and 255
// gives white. tick only passes levels from 191 to 255.
uint32_t greyOf(uint32_t level)
{
    return level << 16 | level << 8 | level;
}

} // namespace

// The tick node is bound in the initialiser list, so ticking starts with construction.
// applySwitchState(true) then sets collision and look from the current bit, and the countdown it
// sets makes the first cell write happen a few ticks after spawn.
SwitchBlock::SwitchBlock(Plane* plane, Position position, AutoStart* record, uint8_t variantOfRecord)
    : Collidable(plane, position, record), variant(variantOfRecord),
      m_blockTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SwitchBlock::tick>(this))
{
    setPosition(position);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SwitchBlock::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setAttack(kCrush, true);
    applySwitchState(true);
    showDamageNumbers = 0;
}

SwitchBlock::~SwitchBlock() = default;

void SwitchBlock::registerCreator()
{
    // The spawn's arg0 is narrowed to the size variant; a value outside 1 to 7 still builds a
    // block, but one with no size.
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SwitchBlock(spawn.plane, spawn.position, &spawn.record, uint8_t(spawn.arg0));
    });
}

int32_t SwitchBlock::widthOf(uint8_t v)
{
    const Size* size = sizeOf(v);
    return size ? size->width : 0;
}

int32_t SwitchBlock::heightOf(uint8_t v)
{
    const Size* size = sizeOf(v);
    return size ? size->height : 0;
}

void SwitchBlock::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState == 0)
    {
        // An unknown variant adds no segment, so state 0 stays empty.
        if (const Size* size = sizeOf(variant))
            sequencer->addSegment(AnimSegment(getAnim(), size->clip, 0.25f, -1), 0);
        return;
    }
    if (animState != 1)
        animStateFactoryFatal("SwitchBlock", uint32_t(animState));
}

void SwitchBlock::collisionOff()
{
    touchEnabled = 0;
    hurtCategory = 0;
    collisionCategory = 0;
    touchMask = 0;
    removeFromHitList();
}

void SwitchBlock::applySwitchState(bool immediate)
{
    // The bit is read fresh here, so after this call the stored open always agrees with the world;
    // tick relies on that to act on each change once.
    open = getWorld()->hasEventFlags(kOpenFlag) ? 1 : 0;
    touchEnabled = 0;
    if (open)
    {
        // Opening drops collision at once but empties the cells only a tick later. The immediate
        // branch is used only by the constructor; otherwise tick blends the look.
        cellCountdown = kOpenDelay;
        collisionOff();
        if (immediate)
        {
            solidity = 0.0f;
            setDepth(kOpenDepth);
            greyTint = kOpenTint;
            setAlpha(kOpenAlpha);
        }
    }
    else
    {
        cellCountdown = kCloseDelay;
        // Closing makes the block hittable with its crush attack until writeCells, at the end of
        // the countdown, turns collision off again.
        hurtCategory = kClosingHurtCategory;
        collisionCategory = kClosingCategory;
        touchMask = kClosingCategory;
        addToHitList();
        if (immediate)
        {
            solidity = 1.0f;
            setDepth(kClosedDepth);
            greyTint = 0xFFFFFF;
            setAlpha(1.0f);
        }
    }
}

void SwitchBlock::writeCells()
{
    collisionOff();
    Plane* mainPlane = getWorld()->getMainPlane();
    Tilemap* map = mainPlane ? mainPlane->getTilemap() : nullptr;
    const int32_t width = widthOf(variant);
    const int32_t height = heightOf(variant);
    // The record's position is the block's centre, and the spawn position is used when there is no
    // record. Example: a 2 by 3 block centred at (10.0, 20.5) gives left 9.0 and bottom 19.0625,
    // so cells x 9 to 10 and y 19 to 21 are written.
    const Position at = spawnRecord ? Position{spawnRecord->x, spawnRecord->y} : getSpawnPosition();
    const float left = at.x - float(width) / 2.0f;
    const float bottom = at.y - float(height) / 2.0f + 0.0625f;
    // A position from a damaged file writes nothing.
    if (!map || width == 0 || !(std::fabs(left) < 1.0e6f) || !(std::fabs(bottom) < 1.0e6f))
        return;
    const auto x0 = int32_t(left);
    const auto y0 = int32_t(bottom);
    // A flip during the delay re-runs applySwitchState and restarts the countdown, so the code
    // written matches the latest state.
    const uint8_t code = open ? kTile_Empty : kTile_Block;
    for (int32_t y = y0; y < y0 + height; ++y)
        for (int32_t x = x0; x < x0 + width; ++x)
            map->setTile(x, y, code);
}

void SwitchBlock::tick()
{
    // applySwitchState(false) leaves solidity alone, so the blend below starts from whatever the
    // block looks like now.
    if (getWorld()->hasEventFlags(kOpenFlag) != (open != 0))
        applySwitchState(false);
    // Zero means no write is pending. The write happens on the tick the countdown reaches zero,
    // for example 6 ticks after a close.
    if (cellCountdown != 0 && --cellCountdown == 0)
        writeCells();
    const float target = open ? 0.0f : 1.0f;
    if (solidity != target)
    {
        // Each tick covers a quarter of the remaining distance. Going from 1 toward 0 that is
        // 0.75, 0.5625, 0.42 and so on; 0.75^17 is below kSnap, so the value snaps to 0 on the
        // 17th tick.
        solidity = (3.0f * solidity + target) / 4.0f;
        if (std::fabs(solidity - target) < kSnap)
            solidity = target;
        // Alpha, depth and grey all follow solidity in a straight line: at 0 they are kOpenAlpha,
        // kOpenDepth and 0xBFBFBF; at 1 they are full alpha, depth 5850 (kClosedDepth) and white.
        setAlpha(kOpenAlpha + (1.0f - kOpenAlpha) * solidity);
        setDepth(kOpenDepth + 850.0f * solidity);
        greyTint = greyOf(uint32_t(191.0f + 64.0f * solidity));
    }
    // The stored tint is applied every tick, including after the blend has finished.
    setTint(greyTint);
}
