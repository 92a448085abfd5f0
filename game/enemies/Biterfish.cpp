/*
 * A water fish's placement, per-state setup and per-tick behaviour. The constructor moves it into
 * water, or removes it when no wet spot is near. InitState starts each state's animation, speed
 * and timers, and tick runs the state machine: swim, turn, notice, lunge, falling out of water,
 * bite, flinch after a hurt, and death. updateWater keeps `inWater` and the world's water list in
 * step as the fish crosses the surface. The tick reads `inWater` to send most states into the
 * out-of-water fall, and acts when `stateTimer` reaches zero.
 */
#include "game/enemies/Biterfish.h"

#include "engine/Core/Random.h"
#include "game/effects/BubbleEmitter.h"
#include "game/effects/EffectPlayer.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kBiterfishAnimSpeed = 0.25f;
// How far, in 1/16 tiles, a fish placed partly out of water looks for a wet spot.
constexpr int kPlacementSteps = 8;
// Eight steps of 1/16 tile, so the search reaches at most half a tile from the placed point.
constexpr float kPlacementStep = 1.0f / 16.0f;
} // namespace

Biterfish::Biterfish(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_fishTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Biterfish::tick>(this))
{
    World& world = *getWorld();
    // Joined before the wet check; the destructor takes it off the list again.
    world.addToWaterList(this);
    // Tries rings at growing distances, checking right, left, up and down in that order and
    // keeping the first wet one; for example, d = 3 tries offsets of 0.1875 tiles.
    if (!world.isBoxInWater(position.x, position.y, 0.5f))
    {
        bool placed = false;
        for (int d = 1; d <= kPlacementSteps && !placed; ++d)
        {
            const float s = static_cast<float>(d) * kPlacementStep;
            const Position candidates[4] = {{position.x + s, position.y},
                                            {position.x - s, position.y},
                                            {position.x, position.y + s},
                                            {position.x, position.y - s}};
            for (const Position& p : candidates)
                if (world.isBoxInWater(p.x, p.y, 0.5f))
                {
                    setPosition(p);
                    placed = true;
                    break;
                }
        }
        // No wet spot within half a tile: it asks for removal, and the rest of the setup still
        // runs.
        if (!placed)
            removeSelf();
    }
    setUpClass(kEntityType, "Biterfish.anim", AnimSequencer::StateFactory::bind<&Biterfish::animStateFactory>(this),
               {}, kStateSwim);
    setGravity(0.0f);
    hp = kHitPoints;
    setMass(4.0f);
    setFriction(0.5f);
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    // Picks whether the drift starts upward or downward.
    driftDirection = Zentrel::randomInt(2) == 0 ? 1.0f : -1.0f;
    new BubbleEmitter(getPlane(), this, 0.0f, 0.0f, 30, 5, {0.25f, 0.125f}, 10, 300, 0.25f, 0.5f);
    // Counted as in water at the start, so the first updateWater splashes only if the fish begins
    // dry.
    inWater = 1;
}

Biterfish::~Biterfish()
{
    getWorld()->removeFromWaterList(this);
}

void Biterfish::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Biterfish(spawn.plane, spawn.position, &spawn.record);
    });
}

bool Biterfish::takeBait()
{
    // A dying fish refuses the lure, so the caller learns that the bait was not taken.
    if (getState() == kStateKilled)
        return false;
    setState(kStateBite, false);
    return true;
}

void Biterfish::pointsAhead(Position& top, Position& bottom)
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // The points sit 1/8 tile inside the body's top and bottom edges; with a half height of 0.5
    // they lie 0.375 above and below the centre, one tile ahead along `swimSign`.
    const float h = half.y - 0.125f;
    const float x = getPosition().x + swimSign();
    top = {x, getPosition().y + h};
    bottom = {x, getPosition().y - h};
}

bool Biterfish::isWaterEndingAhead()
{
    Position top;
    Position bottom;
    pointsAhead(top, bottom);
    const World& world = *getWorld();
    // Either point being dry counts as the water ending.
    return !world.isWaterAt(top.x, top.y) || !world.isWaterAt(bottom.x, bottom.y);
}

bool Biterfish::isSolidAhead()
{
    Position top;
    Position bottom;
    pointsAhead(top, bottom);
    const World& world = *getWorld();
    return world.isSolidAt(top.x, top.y) || world.isSolidAt(bottom.x, bottom.y);
}

void Biterfish::resumeSwimming()
{
    setState(kStateSwim, false);
    // A swim of 120 to 600 ticks, with a drift of 0.003125 to 0.00625 per tick whose sign comes
    // from `driftDirection`.
    stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(120, 600));
    driftSpeed = Zentrel::randomFloatRange(0.3125f, 0.625f) * 0.01f * driftDirection;
}

void Biterfish::splash()
{
    World::Point surface;
    // The splash sits on the surface found from the fish, is scaled to its body's half width and
    // is drawn one depth step in front.
    getWorld()->findWaterSurface(surface, getPosition());
    auto* effect =
        new EffectPlayer(getPlane(), surface.x, surface.y, "WaterSplash.anim", 1, getFacing(), true, 0.25f, true);
    Position half;
    getBoxHalfSize(half, kBoxBody);
    effect->setScale(half.x);
    effect->setDepth(getDepth() + 1.0f);
    playSoundHere("player_splash_water");
}

void Biterfish::updateWater()
{
    World& world = *getWorld();
    // The test point is half a tile above the centre, so the fish counts as out once its upper
    // part leaves the water.
    const bool in = world.isWaterAt(getPosition().x, getPosition().y + 0.5f);
    // Splashes and list changes happen only on a change of side, never while it stays in or out.
    if (in != (inWater != 0))
    {
        splash();
        if (in && !world.isInWaterList(this))
            world.addToWaterList(this);
        else if (!in && world.isInWaterList(this))
            world.removeFromWaterList(this);
    }
    inWater = in ? 1 : 0;
}

void Biterfish::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        break;
    case kStateSwim:
        anim.requestState(kAnimSwim, 0);
        // Entering swim sets a new swim length of 120 to 600 ticks and a bite cooldown of 40 to
        // 200 ticks.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(120, 600));
        biteCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(40, 200));
        setVelocityX(scaleSpeed(kSwimSpeed * swimSign()));
        break;
    case kStateTurn:
        setVelocityX(0.0f);
        anim.requestState(kAnimTurn, 0);
        break;
    case kStateNotice:
    {
        anim.requestState(kAnimSwimFast, 0);
        facePlayer(false);
        // The facing is flipped after turning to the heroine.
        setFacing(-getFacing());
        setVelocityXY(0.0f, 0.0f);
        lungeStep = {0.0f, 0.0f};
        if (const Creature* heroine = getHeroine())
        {
            // `lungeStep` points from the target, one tile above the heroine, to the fish and has
            // length 1/16. For a fish at (10, 5) and a heroine at (7, 1): dx = 3, dy = 3, length ≈
            // 4.243, step ≈ (0.044, 0.044). `kLungeFactor` (−2.5) turns this into about (−0.11,
            // −0.11) per tick, toward her.
            const float dx = getPosition().x - heroine->getPosition().x;
            const float dy = getPosition().y - (heroine->getPosition().y + 1.0f);
            const float length = std::sqrt(dx * dx + dy * dy);
            // On the target point itself there is no direction: the lunge stays put.
            if (length > 0.0f)
                lungeStep = {dx / length * 0.0625f, dy / length * 0.0625f};
        }
        break;
    }
    case kStateOutOfWater:
        anim.requestState(kAnimSwimOut, 0);
        // A fish that falls out will drift downward when it next swims.
        driftDirection = -1.0f;
        break;
    case kStateBite:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimBite, 0);
        break;
    default:
        break;
    }
}

void Biterfish::tick()
{
    if (!startActiveTick(true))
        return;
    World& world = *getWorld();
    // Every state except the lunge is held at or below the water level; only a lunge can break the
    // surface.
    if (getState() != kStateLunge && getPosition().y >= world.waterLevel)
        setPosition({getPosition().x, world.waterLevel});
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled:
        if (anim.isFinished())
            removeSelf();
        break;
    case kStateSwim:
    {
        if (biteCooldown != 0)
            --biteCooldown;
        if (isSolidAhead())
            setState(kStateTurn, false);
        else
        {
            // No water 0.75 tiles below the centre: the drift turns upward and the swim restarts
            // with a new timer.
            if (!world.isWaterAt(getPosition().x, getPosition().y - 0.75f))
            {
                driftDirection = 1.0f;
                resumeSwimming();
            }
            // Set every tick, so anything that nudged its velocity is overwritten.
            setVelocityXY(kSwimSpeed * swimSign(), driftSpeed);
            if (stateTimer == 0)
                setState(kStateTurn, false);
        }
        const Creature* heroine = getHeroine();
        // Notices the heroine within 5 tiles across and 3 up or down, once the bite cooldown is
        // spent; a dry fish still switches to the fall below.
        if (heroine && std::fabs(getPosition().x - heroine->getPosition().x) < kNoticeRangeX &&
            std::fabs(getPosition().y - heroine->getPosition().y) < kNoticeRangeY && biteCooldown == 0)
        {
            setState(kStateNotice, false);
            stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(40, 50));
        }
        if (!inWater)
            setState(kStateOutOfWater, false);
        break;
    }
    case kStateTurn:
        if (anim.isFinished())
        {
            setFacing(-getFacing());
            resumeSwimming();
        }
        if (!inWater)
            setState(kStateOutOfWater, false);
        break;
    case kStateNotice:
        if (stateTimer == 0)
        {
            setState(kStateLunge, false);
            stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(40, 50));
        }
        break;
    case kStateLunge:
        // The lunge runs until its 40 to 50 tick timer ends or the water ends ahead, unless it
        // carries the fish out first.
        setVelocityXY(lungeStep.x * kLungeFactor, lungeStep.y * kLungeFactor);
        if (!inWater)
            setState(kStateOutOfWater, false);
        else if (stateTimer == 0 || isWaterEndingAhead())
            resumeSwimming();
        break;
    case kStateOutOfWater:
        // Out of water it keeps the lunge's horizontal speed and gains a quarter of the world's
        // gravity each tick.
        setVelocityXY(lungeStep.x * kLungeFactor, getVelocityY() + world.getGravity() * 0.25f);
        if (inWater)
        {
            setState(kStateSwim, false);
            // Back in, it swims with a slight sink in place of its random drift.
            driftSpeed = kSinkAfterFall;
        }
        else if (getGroundTile() != 0)
            setState(kStateKilled, false);
        break;
    case kStateBite:
        if (!inWater)
            setState(kStateOutOfWater, false);
        else if (anim.isFinished())
            setState(kStateTurn, false);
        break;
    case kStateHurt:
        // A hit that leaves it alive only makes it flinch: once the blink is over it
        // swims on, or falls when the hit left it out of the water.
        if (!inWater)
            setState(kStateOutOfWater, false);
        else if (!hurtFlag)
            resumeSwimming();
        break;
    default:
        break;
    }
}

void Biterfish::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDie:
        // Die plays once, while Swim loops; the out-of-water state reuses the swim loop.
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kBiterfishAnimSpeed, 1), 0);
        break;
    case kAnimSwim:
    case kAnimSwimOut:
        sequencer->addSegment(AnimSegment(getAnim(), "Swim", kBiterfishAnimSpeed, -1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kBiterfishAnimSpeed, 1), 0);
        break;
    case kAnimSwimFast:
        // Fast swimming plays at double the usual speed, and slow swimming at half.
        sequencer->addSegment(AnimSegment(getAnim(), "Swim", 0.5f, -1), 0);
        break;
    case kAnimSwimSlow:
        sequencer->addSegment(AnimSegment(getAnim(), "Swim", 0.125f, -1), 0);
        break;
    case kAnimBite:
        sequencer->addSegment(AnimSegment(getAnim(), "Bite", 2.0f / 3.0f, 12), 0);
        break;
    default:
        break;
    }
}
