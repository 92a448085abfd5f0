/*
 * Keeps a doubly linked list of platforms ordered by position y at insertion. Each frame it
 * resolves contacts between every listed platform and the heroine plus the carried entity types.
 * update clears the riders' contact bits, then walks the list from tail to head calling
 * resolveContact. resolveContact picks a test by platform mode; the test may move the rider and
 * returns contact bits, which applyContact turns into a carry velocity, a nudge, a vertical stop
 * and accumulated bits. A separate path table is sized by allocatePaths and filled node by node
 * with setPathNode.
 */
#include "game/world/PlatformManager.h"

#include "game/world/DungeonPlatform.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

using Point = Zentrel::Render::Vec2;

constexpr float kMargin = PlatformManager::kMargin;

// Box 0 of a body as the tests measure it: its edges with the margin, and without it
// the edges its box had before this frame's move (the centre stored then with the
// current half size).
struct Measure
{
    Point centre;
    Point half;
    float left, right, top, bottom;
    // The previous edges reuse the current half size and carry no margin, so the tests compare
    // where the box was against where the other box was, not how big it was.
    float prevLeft, prevRight, prevTop, prevBottom;
    // The bottom of the box without the margin: where the body stands.
    float feet() const { return centre.y - half.y; }
};

// Example: centre (10, 5), half (0.5, 1), previous centre (10, 5.5) give left 9.4375, right
// 10.5625, top 6.0625, bottom 3.9375 with the 0.0625 margin, and prevBottom 4.5.
Measure measure(DungeonCollidable& body)
{
    Measure m{};
    body.getBoxCentre(m.centre, Collidable::kBoxBody);
    body.getBoxHalfSize(m.half, Collidable::kBoxBody);
    m.left = m.centre.x - m.half.x - kMargin;
    m.right = m.centre.x + m.half.x + kMargin;
    m.top = m.centre.y + m.half.y + kMargin;
    m.bottom = m.centre.y - m.half.y - kMargin;
    const Point& previous = body.getPreviousBoxCentre();
    m.prevLeft = previous.x - m.half.x;
    m.prevRight = previous.x + m.half.x;
    m.prevTop = previous.y + m.half.y;
    m.prevBottom = previous.y - m.half.y;
    return m;
}

void moveBy(DungeonCollidable& body, float dx, float dy)
{
    // Moves the body through its position by a delta; the tests below use it for every push.
    Point p = body.getPosition();
    p.x += dx;
    p.y += dy;
    body.setPosition(p);
}

// The rider's feet (the bottom of its body box) go to y.
void standAt(DungeonCollidable& rider, const Measure& r, float y)
{
    // The delta is the target minus the current feet: feet at 4.0 and y 4.0625 raise the rider by
    // 0.0625.
    moveBy(rider, 0.0f, y - r.feet());
}

// A rising platform does not take a rider pressed against a ceiling.
bool underCeiling(DungeonPlatform& platform, const DungeonCollidable& rider)
{
    // Velocity y above zero is rising, since a box's top is its centre plus its half size. The
    // ceiling only matters while the platform goes up; a falling or still platform still takes the
    // rider.
    return PlatformManager::isCeilingCode(rider.getCeilingTile()) && platform.getVelocityY() > 0.0f;
}

} // namespace

PlatformManager::PlatformManager(World* owner) : world(owner) {}

PlatformManager::~PlatformManager()
{
    // Only the path table is released; the listed platforms are not owned, freed or unlinked here.
    freePaths();
}

// ---- The list ----

bool PlatformManager::isListed(const DungeonPlatform* platform) const
{
    // A lone platform has no neighbours, so the head and tail pointers are checked too. This
    // relies on every unlisted platform having both links null, which removePlatform restores.
    return platform->nextPlatform || platform->prevPlatform || platform == firstPlatform || platform == lastPlatform;
}

bool PlatformManager::addPlatform(DungeonPlatform* platform)
{
    if (isListed(platform))
        return false;
    // Links the platform in front of at, and makes it the head when at was first.
    const auto insertBefore = [this, platform](DungeonPlatform* at) {
        platform->nextPlatform = at;
        platform->prevPlatform = at->prevPlatform;
        if (at->prevPlatform)
            at->prevPlatform->nextPlatform = platform;
        else
            firstPlatform = platform;
        at->prevPlatform = platform;
    };
    // Links the platform behind at, and makes it the tail when at was last.
    const auto insertAfter = [this, platform](DungeonPlatform* at) {
        platform->prevPlatform = at;
        platform->nextPlatform = at->nextPlatform;
        if (at->nextPlatform)
            at->nextPlatform->prevPlatform = platform;
        else
            lastPlatform = platform;
        at->nextPlatform = platform;
    };
    if (!firstPlatform)
    {
        firstPlatform = lastPlatform = platform;
        return true;
    }
    const float y = platform->getPosition().y;
    const float headY = firstPlatform->getPosition().y;
    const float tailY = lastPlatform->getPosition().y;
    // A y equal to the head's goes in front of the head, one equal to or above the tail's goes
    // after the tail. Otherwise the walk starts from the nearer end in y. Example: head 0, tail
    // 10, y 7: 10 - 7 = 3 is not more than 7, so it walks from the tail.
    if (headY >= y)
        insertBefore(firstPlatform);
    else if (y >= tailY)
        insertAfter(lastPlatform);
    else if (tailY - y <= y - headY)
    {
        // From the tail: in front of platforms of equal y.
        DungeonPlatform* at = lastPlatform;
        // Here the head's y is strictly below y, so this walk always stops before running off the
        // head.
        while (at->getPosition().y >= y)
            at = at->prevPlatform;
        insertAfter(at);
    }
    else
    {
        // From the head: behind platforms of equal y.
        DungeonPlatform* at = firstPlatform;
        // Here the tail's y is strictly above y, so this walk always stops before running off the
        // tail.
        while (at->getPosition().y <= y)
            at = at->nextPlatform;
        insertBefore(at);
    }
    return true;
}

bool PlatformManager::removePlatform(DungeonPlatform* platform)
{
    if (!isListed(platform))
        return false;
    if (platform->prevPlatform)
        platform->prevPlatform->nextPlatform = platform->nextPlatform;
    else
        firstPlatform = platform->nextPlatform;
    if (platform->nextPlatform)
        platform->nextPlatform->prevPlatform = platform->prevPlatform;
    else
        lastPlatform = platform->prevPlatform;
    // Clearing both links lets isListed report false and lets the platform be added again later.
    platform->nextPlatform = platform->prevPlatform = nullptr;
    return true;
}

bool PlatformManager::isRiderType(int32_t type)
{
    return type == kEntityType_StoneHead || type == kEntityType_GarbageBlock || type == kEntityType_GearPuzzle;
}

// ---- The frame pass ----

void PlatformManager::update()
{
    DungeonCollidable* heroine = world->getHeroine();
    if (heroine)
        heroine->setPlatformContact(0);
    // TileOnRects bodies have their bits cleared here but are never tested by the loop below.
    for (DungeonCollidable* body = world->getFirstDungeonCollidable(); body; body = body->getDungeonNext())
        if (isRiderType(body->getEntityType()) || body->getEntityType() == kEntityType_TileOnRects)
            body->setPlatformContact(0);

    // Each rider is tested against every platform in turn; a rider moved by one platform's test is
    // measured afresh by the next, and its contact bits accumulate across all of them.
    for (DungeonPlatform* platform = lastPlatform; platform; platform = platform->prevPlatform)
    {
        if (heroine && heroine->getState() != kHeroinePitFallState)
            resolveContact(platform, heroine);
        // A platform that is itself of a carried type never rides itself.
        for (DungeonCollidable* body = world->getFirstDungeonCollidable(); body; body = body->getDungeonNext())
            if (body != platform && isRiderType(body->getEntityType()))
                resolveContact(platform, body);
    }
}

void PlatformManager::resolveContact(DungeonPlatform* platform, DungeonCollidable* rider)
{
    if (rider->isCarryOff())
        return;
    const Point& carry = rider->getCarryVelocity();
    // A rider standing on a ground tile with zero carry velocity is skipped, unless the platform
    // asks to test grounded riders.
    if (rider->getGroundTile() != 0 && carry.x == 0.0f && carry.y == 0.0f && !platform->testsGroundedRiders())
        return;
    uint32_t result = 0;
    switch (platform->getPlatformMode())
    {
    case DungeonPlatform::kModeSolidBox:
        result = testSolidBox(platform, rider);
        break;
    case DungeonPlatform::kModeOneWayTop:
        // Dropping through skips only the two top-only modes; a solid box still collides with such
        // a rider.
        if (rider->isDroppingThrough())
            return;
        result = testOneWayTop(platform, rider);
        break;
    case DungeonPlatform::kModeTopLanding:
        if (rider->isDroppingThrough())
            return;
        result = testTopLanding(platform, rider);
        break;
    // An unknown mode gives no contact and changes nothing.
    default:
        return;
    }
    if (result != 0)
        applyContact(platform, rider, result);
}

void PlatformManager::applyContact(DungeonPlatform* platform, DungeonCollidable* rider, uint32_t result)
{
    if (result & DungeonCollidable::kContactOnTop)
    {
        // A platform carried by another passes that carry on.
        const Point& v = platform->getVelocity();
        const Point& c = platform->getCarryVelocity();
        // The carry is overwritten, not added, so with several tops under one rider the last
        // platform tested sets it.
        rider->setCarryVelocity({v.x + c.x, v.y + c.y});
    }
    // kContactLeft means the rider was pushed out past the platform's right side; this moves it
    // one more margin away. kContactRight mirrors it.
    if (result & DungeonCollidable::kContactLeft)
        moveBy(*rider, kMargin, 0.0f);
    if (result & DungeonCollidable::kContactRight)
        moveBy(*rider, -kMargin, 0.0f);
    if (result & (DungeonCollidable::kContactBelow | DungeonCollidable::kContactOnTop))
    {
        // A top stops downward velocity. A bottom stops upward velocity, and the rider also drops
        // one margin so it no longer touches.
        if (rider->getVelocityY() < 0.0f && (result & DungeonCollidable::kContactOnTop))
            rider->setVelocityY(0.0f);
        if (rider->getVelocityY() > 0.0f && (result & DungeonCollidable::kContactBelow))
        {
            rider->setVelocityY(0.0f);
            moveBy(*rider, 0.0f, -kMargin);
        }
    }
    const int32_t mode = platform->getPlatformMode();
    // Only the two top-only modes add kContactCarried; standing on a solid box sets kContactOnTop
    // alone.
    if ((mode == DungeonPlatform::kModeOneWayTop || mode == DungeonPlatform::kModeTopLanding) &&
        (result & DungeonCollidable::kContactOnTop))
        result |= DungeonCollidable::kContactCarried;
    rider->setPlatformContact(rider->getPlatformContact() | result);
}

uint32_t PlatformManager::testOneWayTop(DungeonPlatform* platform, DungeonCollidable* rider)
{
    if (underCeiling(*platform, *rider))
        return 0;
    const Measure p = measure(*platform);
    const Measure r = measure(*rider);
    // A rider that was below the platform's previous top comes up from below and
    // passes through.
    if (!(r.top >= p.bottom && p.top >= r.feet() && p.right >= r.left && r.right >= p.left && r.prevBottom >= p.prevTop))
        return 0;
    // The target is the top with margin, so next frame the rider's margin bottom equals the
    // platform's real top and the overlap test still passes while both stand still.
    standAt(*rider, r, p.top);
    return DungeonCollidable::kContactOnTop;
}

uint32_t PlatformManager::testTopLanding(DungeonPlatform* platform, DungeonCollidable* rider)
{
    if (underCeiling(*platform, *rider))
        return 0;
    const Measure r = measure(*rider);
    const float feet = r.feet();
    for (uint32_t i = 0; i < 4; ++i)
    {
        Rect box;
        // The boxes come without the margin, and the first box in index order that qualifies wins.
        platform->getCollisionBox(box, i);
        if (!box.hasArea())
            continue;
        if (!(r.top >= box.bottom && box.top >= feet && box.right >= r.left && r.right >= box.left))
            continue;
        // Feet that sank less than the landing depth, or less than the platform's
        // vertical speed, below the top are raised onto it, from whatever side.
        const float sunk = std::fabs(feet - box.top);
        // The overlap test already keeps the feet at or under the box top. Example: top 5.0, feet
        // 4.9 sank 0.1 and are raised. Feet at 4.5 sank 0.5 and are raised only when the platform
        // moves at 0.5 or more per tick.
        if (sunk < kLandingDepth || std::fabs(platform->getVelocityY()) >= sunk)
        {
            standAt(*rider, r, box.top);
            return DungeonCollidable::kContactOnTop;
        }
    }
    return 0;
}

uint32_t PlatformManager::testSolidBox(DungeonPlatform* platform, DungeonCollidable* rider)
{
    const Measure p = measure(*platform);
    const Measure r = measure(*rider);
    if (r.top < p.bottom || p.top < r.bottom || p.right < r.left || r.right < p.left)
        return 0;
    // Coming from above is checked first, so a rider that also crossed a side at a corner lands on
    // top.
    if (r.prevBottom >= p.prevTop)
    {
        standAt(*rider, r, p.top);
        return DungeonCollidable::kContactOnTop;
    }
    if (p.prevLeft >= r.prevRight)
    {
        // The new centre puts the rider's unmargined right edge on the platform's margin left.
        moveBy(*rider, p.left - r.half.x - r.centre.x, 0.0f);
        return DungeonCollidable::kContactRight;
    }
    if (r.prevLeft >= p.prevRight)
    {
        moveBy(*rider, p.right + r.half.x - r.centre.x, 0.0f);
        return DungeonCollidable::kContactLeft;
    }
    // They overlapped before the move already: out by the smallest penetration, the
    // earlier side of equal ones.
    const float dLeft = r.right - p.left;
    const float dRight = p.right - r.left;
    const float dTop = p.top - r.bottom;
    const float dBottom = r.top - p.bottom;
    float least = dLeft;
    uint32_t side = DungeonCollidable::kContactRight;
    if (dRight < least)
        least = dRight, side = DungeonCollidable::kContactLeft;
    if (dTop < least)
        least = dTop, side = DungeonCollidable::kContactOnTop;
    if (dBottom < least)
        least = dBottom, side = DungeonCollidable::kContactBelow;
    switch (side)
    {
    case DungeonCollidable::kContactRight:
        moveBy(*rider, -least, 0.0f);
        break;
    case DungeonCollidable::kContactLeft:
        moveBy(*rider, least, 0.0f);
        break;
    case DungeonCollidable::kContactOnTop:
        moveBy(*rider, 0.0f, least);
        break;
    default:
        moveBy(*rider, 0.0f, -least);
        break;
    }
    return side;
}

// ---- The path table ----

void PlatformManager::allocatePaths(std::span<const int32_t> nodeCounts)
{
    // Assigning discards every earlier path before the new ones are sized.
    paths.assign(nodeCounts.size(), PlatformPath());
    for (size_t i = 0; i < nodeCounts.size(); ++i)
    {
        const size_t count = static_cast<size_t>(std::max(nodeCounts[i], 0));
        paths[i].nodes.assign(count, Point{0.0f, 0.0f});
        paths[i].nodeIds.assign(count, PlatformPath::kAnchorUnset);
    }
}

bool PlatformManager::setPathNode(int32_t path, int32_t node, Point position, int32_t anchor)
{
    if (path < 0 || path >= getPathCount())
        return false;
    PlatformPath& entry = paths[static_cast<size_t>(path)];
    // The node index is compared unsigned only after the negative check, so the cast cannot wrap.
    if (node < 0 || static_cast<uint32_t>(node) >= entry.nodeCount())
        return false;
    entry.nodes[static_cast<size_t>(node)] = position;
    entry.nodeIds[static_cast<size_t>(node)] = anchor;
    return true;
}

const PlatformPath* PlatformManager::getPath(int32_t index) const
{
    if (index < 0 || index >= getPathCount())
        return nullptr;
    // The pointer stays valid until allocatePaths or freePaths replaces the vector.
    return &paths[static_cast<size_t>(index)];
}

void PlatformManager::freePaths()
{
    paths.clear();
}
