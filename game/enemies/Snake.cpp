/*
 * Runs a snake through fall, land, crawl and death states, with one static count of live snakes
 * that the constructor and destructor keep for spawners to read. InitState requests each state's
 * clip and does its one-time work, and tick hands each state to its own step. tickFall fades the
 * tint in and lands on ground, tickCrawl walks or turns and drops back to falling, and tickDie
 * fades out, bursts once and waits for the dropped pickup before removal.
 */
#include "game/enemies/Snake.h"

#include "game/app/Global.h"
#include "game/effects/GenericParticles.h"
#include "game/world/World.h"

namespace
{
constexpr float kSnakeClipSpeed = 0.25f;
constexpr float kCrawlSpeed = 0.333333343f;
constexpr float kSnakeTileSpeed = 0.0625f;
constexpr uint16_t kSnakeTouchMask = 0x103;
constexpr uint16_t kSnakeCategory = 4;
// The burst of a dead snake.
constexpr float kSnakeBurstSpread = 0.5f;
constexpr float kBurstRise = 1.5625f;
constexpr uint8_t kBurstCount = 15;
constexpr float kBurstSize = 0.5f;
constexpr int32_t kBurstDepth = 6200;
} // namespace

int32_t Snake::s_liveCount = 0;

Snake::Snake(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_snakeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Snake::tick>(this))
{
    // Counted first, so liveCount includes the snake from the moment it exists; the destructor
    // undoes it.
    ++s_liveCount;
    setUpClass(kEntityType, "snake.anim", AnimSequencer::StateFactory::bind<&Snake::animStateFactory>(this), {},
               kStateFall);
    setCollisionCategory(kSnakeCategory);
    setCollisionMask(kSnakeTouchMask);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("snake_mass", 4.0f));
    setFriction(Global::getConfigFloat("snake_friction", 0.5f));
    // The default 0.5 gives 0.5 × 0.0625 = 0.03125 as the crawl speed.
    walkVel = Global::getConfigFloat("snake_walkVel", 0.5f) * kSnakeTileSpeed;
    loadHp("snake_hp");
    setLootTableFromConfig("snake_lootTable");
    passCode26 = 0;
    fadeDone = 0;
    setWaitForPickup(1);
    burst = 0;
}

Snake::~Snake()
{
    --s_liveCount;
}

void Snake::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled:
        removeFromHitList();
        anim.requestState(kAnimDeath, 0);
        break;
    case kStateFall:
        // Only the colour restarts and fadeDone is left as it is, so after the first fall has
        // ended, the fade code in tickFall changes no tint.
        fadeColour = 0;
        anim.requestState(kAnimFall, 0);
        break;
    case kStateLand:
        restoreTint();
        anim.requestState(kAnimLand, 0);
        playSoundHere("enemy_vo_small_cry");
        break;
    case kStateCrawl:
        anim.requestState(kAnimCrawl, 0);
        break;
    default:
        break;
    }
    Collidable::InitState();
}

void Snake::tick()
{
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateFall:
        tickFall();
        break;
    case kStateLand:
        if (getAnimSequencer().isFinished())
            setState(kStateCrawl, false);
        break;
    case kStateCrawl:
        tickCrawl();
        break;
    case kStateKilled:
        tickDie();
        break;
    default:
        break;
    }
}

void Snake::tickFall()
{
    if (fadeColour == kFullColour)
    {
        // kFadeStep adds 0x0F to each channel, so from 0 the colour reaches 0xFFFFFF after 17
        // steps, and on the next tick the fade ends at full colour.
        fadeDone = 1;
        setTint(kFullColour);
    }
    if (!fadeDone)
    {
        setTint(fadeColour);
        fadeColour += kFadeStep;
    }
    if (getGroundTile() != 0)
    {
        facePlayer(false);
        setState(kStateLand, false);
        // Landing ends any fade still running; entering kStateLand restores the tint.
        fadeDone = 1;
    }
}

void Snake::tickCrawl()
{
    if (isWallAheadTall(kWallReach))
        setFacing(-getFacing());
    else
        setVelocityX(getFacing() > 0.0f ? walkVel : -walkVel);
    // A negative y speed after the walk means it has left the ground, so it stops moving sideways
    // and falls.
    if (getVelocityY() < 0.0f)
    {
        setVelocityX(0.0f);
        setState(kStateFall, false);
    }
}

void Snake::tickDie()
{
    // burst makes the particles and the hit-list removal happen once, on the first tick that
    // fadeOut reports true.
    if (fadeOut(kDeathFadeStep) && !burst)
    {
        const Position& p = getPosition();
        new GenericParticles(getPlane(), p.x, p.y, kSnakeBurstSpread, kSnakeBurstSpread, 0.0f, kBurstRise, kBurstCount,
                             "FX_iceblock_particle01.texture", 1, kBurstSize, kBurstDepth);
        removeFromHitList();
        burst = 1;
    }
    if (isWaitingForPickup() && burst && !getDroppedPickup())
        removeSelf();
}

void Snake::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDeath:
        // Death replays the Walk clip once rather than a clip of its own.
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kSnakeClipSpeed, 1), 0);
        break;
    case kAnimCrawl:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kCrawlSpeed, -1), 0);
        break;
    case kAnimFall:
        sequencer->addSegment(AnimSegment(getAnim(), "Fall", kSnakeClipSpeed, -1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(getAnim(), "Land", kSnakeClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}
