/*
 * A spark that falls, plays a landing clip, then splits so that two sparks crawl along solid cells
 * in opposite directions. Four diagonal probes and a table with one row per direction decide when
 * it turns. sparkTick runs each tick in this order: a clinging style turns to face its surface and
 * dies when nothing solid is near; then the current mode acts, the ban on turning back can be
 * lifted, and the lifetime counts down to a fade and a kill. The owner is told when the spark is
 * destroyed, if it is still alive.
 */
#include "game/effects/CrawlingSpark.h"

#include "engine/Core/Random.h"
#include "game/effects/OneShotSound.h"
#include "game/effects/SparkEmitter.h"
#include "game/sound/Snd.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The constructor sets the lifetime to this value plus Zentrel::randomInt(kRandomLifetime); for
// example, a draw of 40 gives 220 ticks.
constexpr uint16_t kBaseLifetime = 180;
constexpr int32_t kRandomLifetime = 120;

constexpr HitInfo kSparkHit{120, 1, 2, 0x1, 0, kEntityType_OctoBomb, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// Positive y is up, as kModeUp shows. The falling, landing and any other modes get zero velocity.
Drawable::Position baseVelocity(int32_t mode)
{
    switch (mode)
    {
    case CrawlingSpark::kModeLeft:
        return {-CrawlingSpark::kCrawlSpeed, 0.0f};
    case CrawlingSpark::kModeRight:
        return {CrawlingSpark::kCrawlSpeed, 0.0f};
    case CrawlingSpark::kModeUp:
        return {0.0f, CrawlingSpark::kCrawlSpeed};
    case CrawlingSpark::kModeDown:
        return {0.0f, -CrawlingSpark::kCrawlSpeed};
    default:
        return {};
    }
}

// One crawl direction's row of the turn table. The corner pairs meet the surface
// ahead of or behind the object; a turn points it along the new surface.
struct TurnRow
{
    uint32_t pairA;       // the corners that turn it to turnA
    int32_t turnA;
    uint32_t pairB;       // the corners that turn it to turnB
    int32_t turnB;
    int32_t reverse;      // the mode it may not turn back into
    float slideX, slideY; // where the slide after a turn goes
    bool vertical;        // the touch test of the slide: vertical (else sideways)
    uint32_t switchBitsA; // corner values that switch to turnB at once
    uint32_t switchBitsB; // ... and to turnA
};

// Rows are indexed by mode − kModeLeft, so left, right, up and down must be consecutive in the
// table's order, and this may only be called while crawling.
const TurnRow& turnRow(int32_t mode)
{
    using S = CrawlingSpark;
    static const TurnRow rows[4] = {
        // -x
        {S::kTopLeft | S::kTopRight, S::kModeUp, S::kBottomLeft | S::kBottomRight, S::kModeDown, S::kModeRight,
         S::kGrid, 0.0f, true, 7, 13},
        // +x
        {S::kTopLeft | S::kTopRight, S::kModeUp, S::kBottomLeft | S::kBottomRight, S::kModeDown, S::kModeLeft,
         -S::kGrid, 0.0f, true, 11, 14},
        // +y
        {S::kTopLeft | S::kBottomLeft, S::kModeLeft, S::kTopRight | S::kBottomRight, S::kModeRight, S::kModeDown,
         0.0f, -S::kGrid, false, 7, 11},
        // -y
        {S::kTopLeft | S::kBottomLeft, S::kModeLeft, S::kTopRight | S::kBottomRight, S::kModeRight, S::kModeUp, 0.0f,
         S::kGrid, false, 13, 14},
    };
    return rows[mode - S::kModeLeft];
}

// True only when exactly one bit is set and it lies in the pair. Example: kTopLeft alone against
// kTopLeft|kTopRight is true, both corners together are false, and no corners are false.
bool isSingleOf(uint32_t bits, uint32_t pair)
{
    return (bits & pair) == bits && bits != 0 && (bits & (bits - 1)) == 0;
}

// floor rounds towards minus infinity, not towards zero, so negative coordinates snap to the cell
// below.
float snapToGrid(float v)
{
    return std::floor(v / CrawlingSpark::kGrid) * CrawlingSpark::kGrid;
}

} // namespace

CrawlingSpark::CrawlingSpark(Plane* plane, float x, float y, int32_t mode, DungeonCollidable* ownedBy,
                             const Style& style)
    : DungeonCollidable(plane, {x, y}, nullptr), lifetime(kBaseLifetime), crawlMode(mode), forbiddenMode(mode),
      pinnedPosition{x, y}, m_style(style), owner(ownedBy),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CrawlingSpark::sparkTick>(this))
{
    setEntityType(kEntityType_OctoBomb);
    loadAnim(style.animFile, {}, AnimSequencer::StateFactory::bind<&CrawlingSpark::stateFactory>(this), {});
    setPosition({x, y});
    // A falling spark starts on state 0. Any other mode starts on the looping crawl state 2 with
    // its trail straight away.
    if (mode == kModeFalling)
        getAnimSequencer().requestState(0, 0);
    else
    {
        getAnimSequencer().requestState(2, 0);
        startTrail();
    }
    lifetime = uint16_t(kBaseLifetime + Zentrel::randomInt(kRandomLifetime));
    setDepth(6000.0f);
    oneWayOff = 1;
    setAttack(kSparkHit, true);
    addToHitList();
    hurtCategory |= 0x8;
    collisionCategory = 0x8;
    touchMask = 0x3;
}

CrawlingSpark::~CrawlingSpark()
{
    // The owner pointer is only used after checking that the owner is still alive.
    if (owner)
        if (World& world = *getWorld(); world.isObjectAlive(owner))
            owner->onLinkDestroyed(this);
}

void CrawlingSpark::startTrail()
{
    // The emitter is given this spark and is not stored here.
    SparkEmitter* trail = new SparkEmitter(getPlane(), this, 0.0f, 0.0f, m_style.emitterColour, 0.0f, 2, true);
    if (m_style.clings)
        trail->setNoWorldTint(1);
}

void CrawlingSpark::stateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state < 0 || state > 2)
        stateFactoryFatal(m_style.className, uint32_t(state));
    // Only the crawl state 2 loops forever (−1); the fall and landing clips play once.
    sequencer->addSegment(AnimSegment(getAnim(), m_style.clips[state], 0.25f, state == 2 ? -1 : 1), 0);
}

bool CrawlingSpark::moveAndCollide()
{
    // While landing, the spark is held at its last pinned position with no velocity, so the
    // landing clip plays in place whatever gravity does.
    if (crawlMode == kModeLanding)
    {
        setVelocity({});
        setPosition(pinnedPosition);
        return true;
    }
    const bool hit = DungeonCollidable::moveAndCollide();
    pinnedPosition = getPosition();
    return hit;
}

bool CrawlingSpark::isSolid(float x, float y) const
{
    // Coordinates are truncated towards zero, not floored, before the solid test.
    return getWorld()->isSolidNo26At(int32_t(std::trunc(x)), int32_t(std::trunc(y)));
}

uint32_t CrawlingSpark::cornerBits() const
{
    const Position& p = getPosition();
    uint32_t bits = 0;
    // Each bit is one diagonal probe kProbe away from the centre.
    if (isSolid(p.x - kProbe, p.y + kProbe))
        bits |= kTopLeft;
    if (isSolid(p.x + kProbe, p.y + kProbe))
        bits |= kTopRight;
    if (isSolid(p.x - kProbe, p.y - kProbe))
        bits |= kBottomLeft;
    if (isSolid(p.x + kProbe, p.y - kProbe))
        bits |= kBottomRight;
    return bits;
}

bool CrawlingSpark::touches(float growX, float growY)
{
    Rect box;
    getCollisionBox(box, kBoxBody);
    // min and max allow for the box edges being stored in either order.
    const float left = std::min(box.left, box.right) - growX;
    const float right = std::max(box.left, box.right) + growX;
    const float top = std::max(box.top, box.bottom) + growY;
    const float bottom = std::min(box.top, box.bottom) - growY;
    return isSolid(left, top) || isSolid(right, top) || isSolid(left, bottom) || isSolid(right, bottom);
}

bool CrawlingSpark::touchesSideways()
{
    return touches(0.125f, 0.0f);
}

bool CrawlingSpark::touchesVertically()
{
    return touches(0.0f, 0.125f);
}

void CrawlingSpark::turnToSurface()
{
    const Position& p = getPosition();
    const bool above = isSolid(p.x, p.y + kProbe);
    const bool below = isSolid(p.x, p.y - kProbe);
    // Facing: π under a ceiling and 0 on a floor. A wall alone to the right gives −π/2, and a wall
    // alone to the left gives π/2.
    float rotation = above ? kPi : 0.0f;
    if (isSolid(p.x + kProbe, p.y))
        rotation = above ? kPi : below ? 0.0f : -kHalfPi;
    else if (isSolid(p.x - kProbe, p.y))
        rotation = above ? kPi : below ? 0.0f : kHalfPi;
    setRotation(rotation);
}

void CrawlingSpark::sparkTick()
{
    // The corners are read once, before this tick moves the spark, and both crawl and the ban
    // reset below use this value.
    const uint32_t corners = cornerBits();
    if (m_style.clings)
    {
        turnToSurface();
        const Position& p = getPosition();
        const bool near = corners != 0 || isSolid(p.x + kProbe, p.y) || isSolid(p.x - kProbe, p.y) ||
                          isSolid(p.x, p.y + kProbe) || isSolid(p.x, p.y - kProbe);
        // The kill comes from having nothing solid on any of the eight probes, and the rest of the
        // tick still runs.
        if (!near)
            kill();
    }

    switch (crawlMode)
    {
    case kModeFalling:
        if (groundTile != 0)
        {
            if (m_style.landSound)
            {
                const Position& p = getPosition();
                Snd::playSoundAt(&oneShotVoice, p.x, p.y, m_style.landSound, 10, 1, 1.0f, -1.0f);
            }
            crawlMode = kModeLanding;
            getAnimSequencer().requestState(1, 0);
        }
        break;
    case kModeLanding:
        if (getAnimSequencer().isFinishedAndSettled())
            splitOnLanding();
        break;
    case kModeLeft:
    case kModeRight:
    case kModeUp:
    case kModeDown:
        disableGravity();
        setVelocity(baseVelocity(crawlMode));
        crawl(corners);
        break;
    default:
        break;
    }

    // Any of these four corner values lifts the ban on turning back into the reverse mode.
    if (forbiddenMode != 0 && (corners == 3 || corners == 5 || corners == 10 || corners == 12))
        forbiddenMode = 0;

    // Halfway through the last kFadeTicks ticks the alpha is 0.5, and the spark is killed on the
    // tick the count reaches zero.
    if (lifetime != 0)
    {
        --lifetime;
        if (lifetime == 0)
            kill();
        else if (lifetime < kFadeTicks)
            setAlpha(float(lifetime) / float(kFadeTicks));
    }
}

void CrawlingSpark::splitOnLanding()
{
    // This one crawls towards -x, its copy towards +x.
    crawlMode = kModeLeft;
    getAnimSequencer().requestState(2, 0);
    const Position p = getPosition();
    CrawlingSpark* copy = makeCopy(p.x, p.y);
    if (m_style.clings)
        copy->setNoWorldTint(1);
    startTrail();
    disableGravity();
}

void CrawlingSpark::crawl(uint32_t corners)
{
    const TurnRow& row = turnRow(crawlMode);
    // When the target mode is banned, or the surface is still touched, the spark keeps its
    // direction at kSlowSpeed instead of turning; the crawl velocity is rescaled from kCrawlSpeed
    // to kSlowSpeed.
    const auto slowOrTurn = [&](int32_t target) {
        const bool touching = row.vertical ? touchesVertically() : touchesSideways();
        if (forbiddenMode == target || touching)
        {
            const Position v = baseVelocity(crawlMode);
            setVelocity({v.x / kCrawlSpeed * kSlowSpeed, v.y / kCrawlSpeed * kSlowSpeed});
        }
        else
            turnTo(target, row.reverse, {row.slideX, row.slideY}, row.vertical);
    };
    // One corner of a pair triggers a turn after a slide. An exact switch value changes mode at
    // once with no slide or snap, banning the row's reverse mode.
    if (isSingleOf(corners, row.pairA))
        slowOrTurn(row.turnA);
    else if (isSingleOf(corners, row.pairB))
        slowOrTurn(row.turnB);
    else if (corners == row.switchBitsA && forbiddenMode != row.turnB)
    {
        forbiddenMode = row.reverse;
        crawlMode = row.turnB;
    }
    else if (corners == row.switchBitsB && forbiddenMode != row.turnA)
    {
        forbiddenMode = row.reverse;
        crawlMode = row.turnA;
    }
}

void CrawlingSpark::turnTo(int32_t mode, int32_t forbidden, Position slide, bool vertical)
{
    forbiddenMode = forbidden;
    crawlMode = mode;
    setVelocity(baseVelocity(mode));
    const Position snapped{snapToGrid(getPosition().x), snapToGrid(getPosition().y)};
    setPosition(snapped);
    // Back towards the surface it left until it touches it, then one step off it.
    // Over open space the slide gives up and keeps the snapped position.
    for (int32_t step = 1; step <= kMaxSlideSteps; ++step)
    {
        // Trace: if the snapped spot does not touch, it moves to snapped+slide. If that spot
        // touches at step 2, it returns to snapped. If the touch comes at step 3, it returns to
        // snapped+slide, the last spot that did not touch.
        if (vertical ? touchesVertically() : touchesSideways())
        {
            if (step > 1)
                setPosition({getPosition().x - slide.x, getPosition().y - slide.y});
            return;
        }
        setPosition({snapped.x + slide.x * float(step), snapped.y + slide.y * float(step)});
    }
    setPosition(snapped);
}
