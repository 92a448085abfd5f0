/*
 * Runs a stone ceiling through a cycle with three flags: falling, resting and rising. Every tick
 * it first re-writes its block tiles into the main plane's tilemap when it has moved half a tile,
 * or on every tick while resting. While falling it gains a share of gravity until it lands on
 * floorY; it then rests restDelay ticks, rises at riseSpeed until homeY, and falls again. With no
 * floor found, all three flags stay 0 and it never moves. Every tick ends with meetHeroine, which
 * pushes the heroine down out of its base or hurts her when she is squeezed. All instances play
 * through the single static sharedVoice, so one ceiling's sound cuts off another's.
 */
#include "game/props/TimedCrushingCeiling.h"

#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/CeilingFloor.h"
#include "game/sound/AudioPort.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Record values count tenths of a pixel and are divided by this to get tiles.
constexpr float kTimedCrushingCeilingPixelsPerTile = 16.0f;
// Her box is narrowed by this on each side when the ceiling meets her.
constexpr float kSideMargin = 0.1875f;
// Her top must reach this far above the ceiling's base before she counts as overlapping it.
constexpr float kTopMargin = 0.0625f;
// Step of the downward ground probe under her.
constexpr float kGroundStep = 0.1f;
// She counts as standing on the ceiling's floor when her y is within this of floorY.
constexpr float kGroundReach = 0.2f;
// Codes that are no ground under her: 0, 1, 32 and 33.
constexpr uint8_t kGroundBits = 0xDE;
} // namespace

// Static, so whichever ceiling plays last owns the voice.
Zentrel::Audio::VoiceHandle TimedCrushingCeiling::sharedVoice = 0;

// The ceiling registers itself in the world's ceiling list, which the destructor undoes.
// redVariant is set when the data file name contains "LAB_UW". The position is snapped to the cell
// centre in x and to the whole tile in y: a spawn at (12.7, 30.4) becomes (12.5, 30).
TimedCrushingCeiling::TimedCrushingCeiling(Plane* plane, Position position, AutoStart* record)
    : Drawable(plane, position, record, 0, 1.0f),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&TimedCrushingCeiling::tick>(this))
{
    World& world = *getWorld();
    world.addCrushingCeiling(this);
    setEntityType(kEntityType);
    redVariant = world.getDataFileName().find("LAB_UW") != std::string::npos ? 1 : 0;
    getAnimSequencer().setFlipFlags(0);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&TimedCrushingCeiling::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setDepth(kDepth);
    getVisible().setDrawParam(kDrawParam);
    despawns = 0;
    setPosition({std::floor(position.x) + 0.5f, std::floor(position.y)});
    if (record)
    {
        // p0 sets the fastest fall as a negative speed: p0 = 80 gives -(8 / 16) = -0.5. p1 = 12
        // gives a rise speed of 1.2 pixels, divided by 16 in tick. p2 = 4 gives a 60-tick rest.
        if (record->p0 != 0)
            fallLimit = -(float(record->p0) / 10.0f) / kTimedCrushingCeilingPixelsPerTile;
        if (record->p1 != 0)
            riseSpeed = float(record->p1) / 10.0f;
        restDelay = uint32_t(record->p2) * kRestTicksPerStep;
    }
    lastStampY = getPosition().y;
    Rect box;
    getAnimSequencer().getBox(0, box);
    // The floor is searched under the ceiling using half the width of box 0. The landing height is
    // one tile above the value returned.
    floorY = ceiling_floor::find(tilemap(), getPosition().x, getPosition().y, (box.right - box.left) / 2.0f);
    // With no floor under it the ceiling stays home.
    falling = floorY < ceiling_floor::kNone ? 1 : 0;
    floorY += 1.0f;
    homeY = getPosition().y;
    // homeY is recorded before this first stamp at the spawn height.
    stamp(getPosition().y);
}

TimedCrushingCeiling::~TimedCrushingCeiling()
{
    getWorld()->removeCrushingCeiling(this);
}

void TimedCrushingCeiling::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new TimedCrushingCeiling(spawn.plane, spawn.position, &spawn.record);
    });
}

void TimedCrushingCeiling::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), redVariant ? "Idle_Red" : "Idle", 0.25f, -1), 0);
}

// Null when the world has no main plane.
Tilemap* TimedCrushingCeiling::tilemap() const
{
    Plane* main = getWorld()->getMainPlane();
    return main ? main->getTilemap() : nullptr;
}

// Sets blocks in the two edge columns, from the row of y up to below the roof row, and sets the
// whole roof row across the width. The row under the base and the interior are left untouched.
// lastStampY is updated even when there is no tilemap.
void TimedCrushingCeiling::stamp(float y)
{
    Rect box;
    getAnimSequencer().getBox(0, box);
    const float hw = (box.right - box.left) / 2.0f;
    const float height = box.top - box.bottom;
    const float x = getPosition().x;
    const int32_t left = cellFloor(x - hw);
    const int32_t right = cellFloor(x + hw - 1.0f);
    const int32_t roof = cellFloor(y + height);
    if (Tilemap* map = tilemap())
    {
        for (int32_t row = cellFloor(y); row < roof; ++row)
        {
            map->setTile(left, row, kTile_Block);
            map->setTile(right, row, kTile_Block);
        }
        for (int32_t column = left; column <= right; ++column)
            map->setTile(column, roof, kTile_Block);
    }
    lastStampY = y;
}

// Uses the current x and box 0 with the height of the last stamp. It empties the side columns, and
// across the full width the bottom row, the row under the roof and the roof row. If x or the box
// changed since the stamp, cells of the old stamp stay.
void TimedCrushingCeiling::clearLastStamp()
{
    Tilemap* map = tilemap();
    if (!map)
        return;
    Rect box;
    getAnimSequencer().getBox(0, box);
    const float hw = (box.right - box.left) / 2.0f;
    const float height = box.top - box.bottom;
    const float x = getPosition().x;
    const int32_t left = cellFloor(x - hw);
    const int32_t right = cellFloor(x + hw - 1.0f);
    const int32_t bottom = cellFloor(lastStampY);
    const int32_t roof = cellFloor(lastStampY + height);
    for (int32_t row = bottom; row < roof; ++row)
    {
        map->setTile(left, row, kTile_Empty);
        map->setTile(right, row, kTile_Empty);
    }
    for (int32_t column = left; column <= right; ++column)
        for (const int32_t row : {bottom, roof - 1, roof})
            map->setTile(column, row, kTile_Empty);
}

void TimedCrushingCeiling::playInto(const char* name, int32_t priority)
{
    Snd::playSound(&sharedVoice, name, priority, 1, kVolume, 0.0f, -1.0f);
}

void TimedCrushingCeiling::startSound(const char* name, int32_t priority)
{
    if (Snd::exists() && Snd::audio().isVoicePlaying(&sharedVoice))
        Snd::audio().stopVoice(&sharedVoice);
    playInto(name, priority);
}

// If she is on ground near floorY, the gap is measured between the ceiling and floorY. Otherwise
// the probe walks down her column in 0.1 steps until it finds a ground code, and gives up below y
// 0. For example, a height of 1.5 against a gap of 31.2 - 30 = 1.2 counts as squeezed.
bool TimedCrushingCeiling::isHeroineSqueezed()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return false;
    Rect p;
    heroine->getCollisionBox(p, 0);
    const float h = p.top - p.bottom;
    const Position& at = heroine->getPosition();
    const float y = getPosition().y;
    if (heroine->getGroundTile() != 0 && std::fabs(at.y - floorY) < kGroundReach)
        return h >= std::fabs(y - floorY);
    const Tilemap* map = tilemap();
    if (!map)
        return false;
    const int32_t column = cellFloor(at.x);
    for (int i = 0; at.y - float(i) * kGroundStep >= 0.0f; ++i)
    {
        const float g = at.y - float(i) * kGroundStep;
        if ((map->getTile(column, cellFloor(g)) & kGroundBits) != 0)
            return h >= std::fabs(y - g);
    }
    return false;
}

// The overlap test uses the ceiling's body box and her box narrowed by kSideMargin on both sides
// and kTopMargin at the top. Her y must also not be above the ceiling's top.
void TimedCrushingCeiling::meetHeroine()
{
    Tavessa* heroine = getWorld()->getPlayer();
    Rect b;
    if (!heroine || !ceiling_floor::bodyBox(*this, b))
        return;
    Rect p;
    heroine->getCollisionBox(p, 0);
    const float h = p.top - p.bottom;
    const Position at = heroine->getPosition();
    if (!(b.bottom <= p.top - kTopMargin && p.left + kSideMargin <= b.right && p.bottom <= b.top &&
          b.left <= p.right - kSideMargin && at.y <= getPosition().y + (b.top - b.bottom)))
        return;
    const int32_t state = heroine->getState();
    const bool hurtAlready = state == kTavessaState_Dead || state == kTavessaState_HazardRespawn;
    // While falling, a squeeze kills her unless she is twirling or already dead or respawning.
    // When she is not squeezed but already hurt, she is left alone. In every other overlapping
    // case she is pushed below.
    if (falling)
    {
        if (isHeroineSqueezed())
        {
            if (state != kTavessaState_Twirl && !hurtAlready)
                heroine->touchDeadlyHazard();
            return;
        }
        if (hurtAlready)
            return;
    }
    else if (state == kTavessaState_HazardRespawn)
        return;
    // She gets the lower of the ceiling's velocity and gravity, and is placed her own height below
    // the ceiling's y.
    heroine->setVelocityY(std::min(getVelocityY(), getWorld()->getGravity()));
    heroine->startFalling();
    heroine->setPosition({at.x, getPosition().y - h});
}

void TimedCrushingCeiling::tick()
{
    const float y = getPosition().y;
    // For example, lastStampY 40 and y 39.4 differ by 0.6, so the tiles are re-stamped. While
    // resting, they are re-stamped on every tick.
    if (std::fabs(y - lastStampY) >= kRestampStep || resting)
    {
        clearLastStamp();
        stamp(y);
    }
    if (falling)
    {
        // fallLimit is negative. Gravity keeps being added while the velocity is above it, so the
        // last step can pass the limit once.
        if (getVelocityY() > fallLimit)
            addVelocityY(kGravityShare * getWorld()->getGravity());
        // Landing happens when y is less than 0.3 above floorY, or anywhere below it.
        if (y < floorY + kLandingReach)
        {
            startSound("impact_large_thud", 15);
            if (CameraShake* shaking = getWorld()->getCameraShake())
                shaking->dy += kLandingShake;
            setVelocityXY(0.0f, 0.0f);
            setPosition({getPosition().x, floorY});
            // Rest delays above 65535 ticks are clamped to fit the 16-bit countdown.
            countdown = uint16_t(std::min<uint32_t>(restDelay, 0xFFFF));
            falling = 0;
            rising = 0;
            resting = 1;
        }
    }
    else if (rising)
    {
        // The rise speed is set again every tick. The default 1.2 pixels gives 0.075 tiles per
        // tick.
        setVelocityY(riseSpeed / kTimedCrushingCeilingPixelsPerTile);
        if (y >= homeY)
        {
            startSound("crushing_ceiling_LOOP", 10);
            setVelocityY(0.0f);
            rising = 0;
            falling = 1;
        }
    }
    else if (resting)
    {
        // With a rest delay of 0, the ceiling starts rising on the next tick.
        if (countdown > 0)
            --countdown;
        else
        {
            startSound("env_heavystone_move_long", 10);
            rising = 1;
            resting = 0;
        }
    }
    // The loop sound is restarted whenever the shared voice is idle while falling, even if another
    // ceiling stopped it.
    if (falling && !(Snd::exists() && Snd::audio().isVoicePlaying(&sharedVoice)))
        playInto("crushing_ceiling_LOOP", 10);
    meetHeroine();
}
