/*
 * A breakable skull block covering 2 x 2 or 4 x 4 cells. It fills its collision cells with block
 * tiles and, through RememberedBlock, begins breaking and is removed once broken. Hits register
 * only while the heroine is in her charged run. A kill is also accepted from a cannonball or a
 * generic NPC. A break made in the charged run, by anything other than a pike ball, sets
 * brokenByChargedRun, and the destructor turns that into a small magic for the heroine.
 */
#include "game/platforms/SkullBlock.h"

#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

SkullBlock::SkullBlock(Plane* plane, Position position, AutoStart* spawnRecord, bool isLarge)
    : RememberedBlock(plane, position, spawnRecord, isLarge ? 4 : 2), large(isLarge),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SkullBlock::tick>(this))
{
    // For size 2, half is 1, so recall gets the rectangle from (x,y) to (x+1,y+1).
    const float half = float(size) * 0.5f;
    // When recall reports true, the constructor skips all setup: no animation, no cells, no type.
    if (recall(position.x, position.y, position.x + half, position.y + half, kDecalNameSize))
        return;
    setEntityType(kEntityType);
    loadAnim(large ? kLargeAnimFile : kAnimFile, {},
             AnimSequencer::StateFactory::bind<&SkullBlock::animStateFactory>(this), {});
    fillCells(kTile_Block);
    standOpen(kHurtCategory);
    // A block with a decal is drawn invisible and does not blink when damaged.
    if (hasDecal())
    {
        setAlpha(0.0f);
        blinkOnDamage = 0;
    }
}

SkullBlock::~SkullBlock()
{
    // Only a break made in the charged run gives the reward.
    if (!brokenByChargedRun)
        return;
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        heroine->stopVoice();
        heroine->collectSmallMagic(false);
    }
}

void SkullBlock::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        // A nonzero arg0 makes the large 4 x 4 block.
        return new SkullBlock(spawn.plane, spawn.position, &spawn.record, spawn.arg0 != 0);
    });
}

bool SkullBlock::heroineInChargedRun() const
{
    const Tavessa* heroine = getWorld()->getPlayer();
    return heroine && heroine->isInChargedRun();
}

int32_t SkullBlock::registerHit(HitInfo hit)
{
    // Outside the charged run, or from a pike ball, the hit is refused as kHitInvalid.
    if (heroineInChargedRun() && hit.attackerType != kEntityType_PBallPowerUp)
        return Collidable::registerHit(hit);
    return kHitInvalid;
}

void SkullBlock::noteChargedRun()
{
    getWorld()->stopAmbientSounds();
    brokenByChargedRun = true;
}

void SkullBlock::onHurt(HitInfo hit)
{
    // Bullets, and any hurt outside the charged run, do not start the break here.
    if (hit.attackKind == kBulletAttack || !heroineInChargedRun())
        return;
    // A pike ball breaks the block but earns no reward.
    if (hit.attackerType != kEntityType_PBallPowerUp)
        noteChargedRun();
    beginBreak(hit);
    Collidable::onHurt(hit);
}

void SkullBlock::onKilled(HitInfo hit)
{
    // A bullet kills only when its flags equal kBulletFlags exactly.
    if (hit.attackKind == kBulletAttack && hit.flags != kBulletFlags)
        return;
    // A cannonball starts the break even outside the charged run, but the kill itself still needs
    // the charged run or a generic NPC.
    if (hit.attackerType == kEntityType_CannonBall)
        beginBreak(hit);
    const bool chargedRun = heroineInChargedRun();
    if (!chargedRun && hit.attackerType != kEntityType_GenericNpc)
        return;
    if (chargedRun && hit.attackerType != kEntityType_PBallPowerUp)
        noteChargedRun();
    // Requests state 1, the breaking animation, takes the block out of collision and touch, and
    // marks it dead.
    getAnimSequencer().requestState(1, 0);
    breakDirection = hit.knockback;
    destroyed = true;
    collisionCategory = 0;
    touchMask = kTouchTileMove;
    touchEnabled = 0;
    rotatedTouchEnabled = 0;
    hp = 0;
    setState(kStateKilled, false);
}

void SkullBlock::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const Position& p = getPosition();
    const float half = float(size) * 0.5f;
    // Chips come from the block's centre; their count is twice the size, so 4 for a small block
    // and 8 for a large one.
    buildBlockState(sequencer, state, "SkullBlock",
                    {p.x + half, p.y + half, half, uint8_t(size), kDecalChips, p.x + half, p.y + half, half,
                     uint8_t(size * 2)});
}

void SkullBlock::tick()
{
    // Once broken, removeWhenBroken takes the block away; killed blocks are skipped.
    if (!isKilled())
        removeWhenBroken();
}
