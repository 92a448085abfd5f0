// What a body does in the special tiles it overlaps: water slows, lifts or drowns it,
// hazards kill it, conveyors push it, quicksand swallows it, updrafts lift it and ice
// makes its ground slippery.
#include "game/entity/EntityServices.h"
#include "game/sound/Snd.h"
#include "game/world/CellIndex.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// A pixel is a sixteenth of a cell; the hazard probes are pulled in by it.
constexpr float kDungeonTerrainPixel = 0.0625f;
// The horizontal speed a conveyor tile sets, leftward or rightward.
constexpr float kConveyorSpeed = 0.075f;
// Used when the body box has no width or no height.
constexpr float kDefaultConveyorHalfWidth = 0.4f;
constexpr const char* kSplashAnim = "WaterSplash.anim";
constexpr const char* kSplashSound = "player_splash_water";

} // namespace

// Runs each enabled terrain check before the base collision, so their velocity and state changes
// feed into it. skipCollisionOnce skips the whole update, base included, for one call and then
// clears itself.
void DungeonCollidable::updateCollision()
{
    if (skipCollisionOnce)
    {
        skipCollisionOnce = 0;
        return;
    }
    if (hazardOn)
        updateHazardTiles();
    if (waterOn)
        updateWater();
    if (conveyorOn)
        updateConveyor();
    if (quicksandOn)
        updateQuicksand();
    if (updraftOn)
        updateUpdraft();
    Collidable::updateCollision();
}

// Ice ground scales friction even in the air, because it is checked before isOnGround; any other
// body has no friction off the ground.
float DungeonCollidable::getFriction()
{
    if (groundTile > 0 && isTileInMask(static_cast<uint32_t>(groundTile), kTileMask_Ice))
        return Collidable::getFriction() * getWorld()->getIceFrictionScalar();
    if (!isOnGround())
        return 0.0f;
    return Collidable::getFriction();
}

// Shows a splash effect at the water surface found from the body's position, scaled by its half
// width and drawn one depth unit in front. The splash sound plays only when the sound system
// exists.
void DungeonCollidable::splash(int32_t soundPriority)
{
    Position surface;
    getWorld()->findWaterSurface(surface, getPosition());
    Position half;
    getBoxHalfSize(half, kBoxBody);
    if (Drawable* effect = EntityServices::get().makeEffectPlayer(getPlane(), surface.x, surface.y, kSplashAnim, 1,
                                                                  getFacing(), true, 0.25f, true))
    {
        effect->setScale(half.x);
        effect->setDepth(getDepth() + 1.0f);
    }
    if (Snd::exists())
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, kSplashSound, soundPriority, 1, 1.0f, -1.0f);
    }
}

// Probes for water at 12.5%, 70%, 75% and 100% of the body height above its position. The lowest
// probe handles entering and leaving water, once each; inWater needs both the lowest probe and the
// 70% one.
void DungeonCollidable::updateWater()
{
    World& world = *getWorld();
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // A box with no height counts as two cells tall.
    const float h = half.y != 0.0f ? 2.0f * half.y : 2.0f;
    const Position& p = getPosition();
    const float x = p.x;
    const bool a = world.isWaterAt(x, p.y + 0.125f * h);
    const bool b = world.isWaterAt(x, p.y + 0.7f * h);
    const bool c = world.isWaterAt(x, p.y + 0.75f * h);
    const float dY = p.y + h;
    const bool d = world.isWaterAt(x, dY);

    if (a)
    {
        // Entering water splashes and registers the body once; waterEntered stops repeats until
        // the body leaves.
        if (!waterEntered)
        {
            waterEntered = 1;
            splash();
            world.addToWaterList(this);
        }
        if (!buoyant)
        {
            velocity.x *= 0.75f;
            // A body that does not float keeps 75% of its speed and has half the world gravity
            // subtracted from its vertical speed.
            velocity.y = velocity.y * 0.75f - world.getGravity() * 0.5f;
        }
        spin *= 0.99f;
    }
    else if (waterEntered)
    {
        waterEntered = 0;
        world.removeFromWaterList(this);
    }
    if (!a || !b)
    {
        inWater = 0;
        waterCode = 0;
        return;
    }

    waterCode = world.getTileAt(x, p.y + 0.125f * h);
    Position v = velocity;
    const uint8_t headCode = world.getTileAt(x, dY);
    if (d)
    {
        headUnderWater = 1;
        // hp is zeroed before onKilled, so drowning fires only once.
        if (drowns && hp != 0)
        {
            hp = 0;
            onKilled(kEnvironmentHit);
        }
    }
    else if (headCode != kTile_Block && headCode != kTile_Solid19)
    {
        headUnderWater = 0;
    }
    // A buoyant body submerged to 75% gets a lift of 1.25 times its gravity, opposite in sign, and
    // then keeps 90% of its speed.
    if (c && buoyant)
        v.y += gravity * -1.25f;
    if (buoyant)
    {
        v.x *= 0.9f;
        v.y *= 0.9f;
    }
    inWater = 1;
    velocity = v;
}

// Kills the body if any of eight probes lies in a hazard tile: centre and both sides of the box
// bottom and top, plus both middle sides. Probes sit one pixel inside the sides and one pixel
// below each level, so the bottom ones test the tile under the feet.
void DungeonCollidable::updateHazardTiles()
{
    if (state == kStateKilled)
        return;
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const Position& p = getPosition();
    const float side = half.x - kDungeonTerrainPixel;
    const float top = p.y + 2.0f * half.y - kDungeonTerrainPixel;
    const float middle = p.y + half.y - kDungeonTerrainPixel;
    const float bottom = p.y - kDungeonTerrainPixel;
    const Position probes[] = {{p.x, bottom},        {p.x, top},           {p.x + side, top},    {p.x - side, top},
                               {p.x + side, middle}, {p.x - side, middle}, {p.x + side, bottom}, {p.x - side, bottom}};
    const World& world = *getWorld();
    for (const Position& probe : probes)
        if (world.getTileAt(probe.x, probe.y) == kTile_Hazard)
        {
            onKilled(kDeathTileHit);
            return;
        }
}

// Probes half a cell below the feet at both sides of the box. If the two sides touch conveyors
// running opposite ways, the right one wins because it is written last.
void DungeonCollidable::updateConveyor()
{
    onConveyor = 0;
    Rect local;
    getLocalCollisionBox(local, kBoxBody);
    const float w =
        local.left == local.right || local.top == local.bottom ? kDefaultConveyorHalfWidth : (local.right - local.left) * 0.5f;
    const Position& p = getPosition();
    const World& world = *getWorld();
    for (const float x : {p.x - w, p.x + w})
    {
        const uint8_t code = world.getTileAt(x, p.y - 0.5f);
        if (code == kTile_ConveyorLeft || code == kTile_ConveyorRight)
        {
            Drawable::setVelocityX(code == kTile_ConveyorLeft ? -kConveyorSpeed : kConveyorSpeed);
            onConveyor = 1;
        }
    }
}

// Sets the sink depth in quicksand. Quicksand one pixel above the feet gives a level from the
// feet's pixel row, 1 to 15, with 0 turned into 1; e.g. row 84 gives 85 % 16 = 5. Quicksand only a
// quarter cell up gives 1, and none gives 0. groundTile is left unchanged on leaving.
void DungeonCollidable::updateQuicksand()
{
    const Position& p = getPosition();
    const World& world = *getWorld();
    if (world.getTileAt(p.x, p.y + kDungeonTerrainPixel) == kTile_Quicksand)
    {
        const int32_t row = cellTrunc(16.0f * p.y);
        const int32_t level = static_cast<int32_t>((1u + static_cast<uint32_t>(row)) % 16u);
        quicksandLevel = static_cast<uint8_t>(level == 0 ? 1 : level);
        groundTile = kTile_Quicksand;
    }
    else if (world.getTileAt(p.x, p.y + 0.25f) == kTile_Quicksand)
    {
        quicksandLevel = 1;
        groundTile = kTile_Quicksand;
    }
    else
    {
        quicksandLevel = 0;
    }
}

// Sums updraft lift over the 3x3 cells around the box centre: full weight for the centre, half for
// edge neighbours and 0.3 for corners. E.g. the centre plus one side give 1.5 times half the
// negated gravity.
void DungeonCollidable::updateUpdraft()
{
    const World& world = *getWorld();
    // Bit value 4 of the world's event flags turns every updraft off.
    if (world.eventFlags & 4)
        return;
    const float f = gravity * -0.5f;
    Position centre;
    getBoxCentre(centre, kBoxBody);
    const int32_t cx = cellTrunc(centre.x);
    const int32_t cy = cellTrunc(centre.y);
    float sum = 0.0f;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            if (world.getTile(cx + dx, cy + dy) != kTile_Updraft)
                continue;
            sum += dx == 0 && dy == 0 ? f : (dx == 0 || dy == 0 ? 0.5f * f : 0.3f * f);
        }
    // Only a positive sum acts, which needs negative gravity; any falling speed is first cut to
    // 75%.
    if (sum > 0.0f)
    {
        if (velocity.y < 0.0f)
            velocity.y *= 0.75f;
        velocity.y += updraftScale * sum;
    }
}

// Adds one frame of a force tile's push, scaled by amount; any other code does nothing.
void DungeonCollidable::applyTileForce(uint8_t code, float amount)
{
    switch (code)
    {
    case kTile_Updraft:
        velocity.y += gravity * -0.5f * amount;
        break;
    case kTile_ForceDown:
        velocity.y += -0.005f * amount;
        break;
    case kTile_ForceLeft:
        velocity.x += -0.035f * amount;
        break;
    case kTile_ForceRight:
        velocity.x += 0.035f * amount;
        break;
    default:
        break;
    }
}
