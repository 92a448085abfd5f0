/*
 * Runs a loose gear. Its tick counts down an untouchable period and then restores the hurt and
 * collision categories, wraps the sprite rotation and advances it by spinRate, decays spin and
 * rolling speed every fifth frame, and switches gravity off while the gear rests on a platform.
 * onHurt either bursts it into scrap for a smasher or adds spin and a small hop, and
 * updateConveyor overrides the horizontal speed from belt tiles below it. setUntouchable zeroes
 * the very fields that tick restores, so both must keep using kHurtCategory, kCategory and
 * kTouchMask.
 */
#include "game/props/GearPuzzle.h"

#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr float kGearPuzzleTwoPi = 6.2831855f;
// Decay runs on frames divisible by 5; a spin of 0.1 becomes 0.095 on the next such frame.
constexpr uint32_t kDecayEvery = 5;

} // namespace

GearPuzzle::GearPuzzle(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_gearTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GearPuzzle::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GearPuzzle::animStateFactory>(this), {});
    setState(0, true);
    setDepth(kSortKey);
    hurtCategory |= kHurtCategory;
    despawns = 0;
    setCollisionCategory(kCategory);
    setCollisionMask(kTouchMask);
    slopesEnabled = 1;
    addToHitList();
    conveyorFlags = 0;
    hp = 20;
    spinRate = 0.0f;
    noWorldTint = 0;
    setCarryOff(false);
    conveyorOn = 1;
}

GearPuzzle::~GearPuzzle() = default;

void GearPuzzle::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GearPuzzle(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void GearPuzzle::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

void GearPuzzle::InitState()
{
    if (getState() == 0)
    {
        setCarryOff(false);
        getAnimSequencer().requestState(0, 0);
    }
    else if (getState() == 1)
    {
        getAnimSequencer().requestState(0, 0);
        setCarryOff(true);
    }
}

void GearPuzzle::setUntouchable(uint8_t ticks)
{
    untouchableTicks = ticks;
    // Zeroing the category makes tick see it differ from kCategory and restore all three once the
    // count runs out; only the kHurtCategory bit of hurtCategory is restored.
    hurtCategory = 0;
    setCollisionCategory(0);
    setCollisionMask(0);
}

void GearPuzzle::onHurt(HitInfo hit)
{
    // Checked first, so a smasher shatters the gear whatever the attack kind or the heroine's
    // state; the scrap bursts from the centre of the body box.
    if (hit.attackerType == kEntityType_ZSmasher)
    {
        Rect box;
        getCollisionBox(box, kBoxBody);
        const Vec2 centre = box.getCenter();
        spawnScrapBurst(getPlane(), {centre.x, centre.y});
        kill();
        return;
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    // The down-thrust test looks at the heroine's state, so while she down-thrusts no attacker can
    // roll the gear.
    if (hit.attackKind != 0 || (heroine && heroine->getState() == kTavessaState_DownThrust))
        return;
    spinRate += kSpinKick;
    // A non-finite knockback counts as 0. For knockback.x 0.8 the gear gets x 0.2 and y 0.2.
    const float knockback = std::isfinite(hit.knockback.x) ? hit.knockback.x : 0.0f;
    setVelocityXY(knockback * 0.25f, 0.2f);
}

void GearPuzzle::updateConveyor()
{
    const uint8_t previous = conveyorFlags;
    conveyorFlags = 0;
    Rect box;
    getCollisionBox(box, kBoxBody);
    // With a body box the three sample columns are p.x, p.x - 0.9375 and p.x + 0.9375; without
    // one, all three collapse onto p.x.
    const float d = box.hasArea() ? 1.0f : 0.0f;
    const Position& p = getPosition();
    const Plane* main = getWorld()->getMainPlane();
    const Tilemap* map = main ? main->getTilemap() : nullptr;
    if (map)
        for (const float x : {p.x, p.x - d + 0.0625f, p.x + d - 0.0625f})
        {
            const uint8_t code = map->getTile(cellTrunc(x), cellTrunc(p.y - 1.5f));
            if (code == kTile_ConveyorLeft)
                conveyorFlags |= 1;
            else if (code == kTile_ConveyorRight)
                conveyorFlags |= 2;
        }
    // Flags 1 (left belt only) and 2 (right belt only) set a fixed speed, and 3 (both) stops the
    // gear. Flag 0 scales the speed only on the first tick off a belt: leaving at 0.15 gives
    // 0.1125.
    switch (conveyorFlags)
    {
    case 0:
        if (previous != 0)
            velocity.x *= kBeltLeave;
        break;
    case 1:
        velocity.x = -kBeltSpeed;
        break;
    case 2:
        velocity.x = kBeltSpeed;
        break;
    default:
        velocity.x = 0.0f;
        break;
    }
}

void GearPuzzle::tick()
{
    if (untouchableTicks > 0)
        --untouchableTicks;
    else if (getCollisionCategory() != kCategory)
    {
        hurtCategory |= kHurtCategory;
        setCollisionCategory(kCategory);
        setCollisionMask(kTouchMask);
    }
    AnimSequencer& sequencer = getAnimSequencer();
    float rotation = sequencer.getRotation();
    // A single correction: 6.5 becomes about 0.2168. It assumes the rotation moved by less than a
    // full turn since the last wrap.
    if (rotation > kGearPuzzleTwoPi)
        rotation -= kGearPuzzleTwoPi;
    else if (rotation < 0.0f)
        rotation += kGearPuzzleTwoPi;
    const bool decayFrame = Global::getFrameCount() % kDecayEvery == 0;
    if (spinRate != 0.0f)
    {
        rotation += spinRate;
        if (decayFrame)
            spinRate *= kDecay;
    }
    sequencer.setRotation(rotation);
    // This frame's spin is already applied; a gear standing on a ground tile stops spinning from
    // the next tick on.
    if (getGroundTile() != 0)
        spinRate = 0.0f;
    // While it is on a platform or carried by one, the gear has no gravity and its fall speed is
    // cleared, so it keeps no downward speed.
    if (getPlatformContact() == 0 && !isCarriedByPlatform())
        setGravity(getWorld()->getGravity());
    else
    {
        setGravity(0.0f);
        velocity.y = 0.0f;
    }
    if (velocity.x != 0.0f && decayFrame)
        velocity.x *= kDecay;
}
