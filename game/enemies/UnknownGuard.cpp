/*
 * Runs a guard that patrols and, on catching the heroine, sends her to another level, unless she
 * is hidden or a story flag has made it friendly. A per-tick process updates the hidden flag from
 * her tint every few frames and then runs the current state. In patrol it watches for her and
 * opens conversations, in pursuit it chases until it loses her, in give-up it waits, and in return
 * it walks back to its placement. InitState sets up each state's clip and timers before
 * PatrolEnemy's own setup runs.
 */
#include "game/enemies/UnknownGuard.h"

#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kSlowSpeed = 0.2f;
constexpr float kUnknownGuardFastSpeed = 0.5f;
constexpr int32_t kSpottedLoopFrame = 4;
constexpr float kUnknownGuardHeightSlack = 0.0625f;
constexpr float kHiddenDepth = 6002.0f;
constexpr float kSeenDepthBase = 6000.0f;

// Half width and height of the body box, or zero for a box with no area, which puts every ray end
// at the position itself.
Drawable::Position halfExtents(Collidable& body)
{
    Rect box;
    body.getCollisionBox(box, Collidable::kBoxBody);
    if (!box.hasArea())
        return {0.0f, 0.0f};
    return {(box.right - box.left) / 2.0f, (box.top - box.bottom) / 2.0f};
}
} // namespace

UnknownGuard::UnknownGuard(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("unknownGuard", plane, position, record),
      m_unknownGuardTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&UnknownGuard::tick>(this))
{
    setUpClass(kEntityType, "UnknownGuard.anim", AnimSequencer::StateFactory::bind<&UnknownGuard::animStateFactory>(this),
               {}, kStateIdle);
    // Idle and walk tick ranges used by PatrolEnemy. hp is set, but takeDamage and onHurt ignore
    // every hit.
    idleMaxTicks = 70;
    hp = 50;
    idleMinTicks = 50;
    walkMaxTicks = 500;
    walkMinTicks = 200;
    setNoWorldTint(1);
    hidden = false;
    setDepth(kHiddenDepth);
    // A nonzero p0 in the record gives the sight range; zero or no record uses the default.
    sightRange = record && record->p0 != 0 ? static_cast<float>(record->p0) : kDefaultSightRange;
    slopesEnabled = 1;
    friendly = false;
    talking = false;
    walkSpeed *= 4.0f;
    // The story flag decides friendliness here, replacing the false set above.
    friendly = SaveData::getCurrentSlot().getStoryFlag(kFriendlyFlag);
    // Where it walks back to after a pursuit: its placement.
    returnX = position.x;
}

UnknownGuard::~UnknownGuard() = default;

void UnknownGuard::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new UnknownGuard(spawn.plane, spawn.position, &spawn.record);
    });
}

void UnknownGuard::takeDamage(HitInfo&) {}

void UnknownGuard::onHurt(HitInfo) {}

void UnknownGuard::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStatePursue:
        anim.requestState(kAnimRun, 0);
        turnDelay = kTurnDelay;
        facePlayer(false);
        lost = false;
        break;
    case kStateGiveUp:
        anim.requestState(kAnimStand, 0);
        stateTimer = kGiveUpTicks;
        break;
    case kStateReturn:
        anim.requestState(kAnimWalkSlow, 0);
        // Faces toward its placement x so the walk back heads home.
        setFacing(returnX > getPosition().x ? 1.0f : -1.0f);
        break;
    case kStateCaught:
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "knight_blade_stab", 10, 1, 1.0f, 0.0f, -1.0f);
        anim.requestState(kAnimSpotted, 0);
        // She is held for kHoldTicks while the catch plays; the teleport waits for kCatchTicks.
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->setHeld(true, kHoldTicks);
        stateTimer = kCatchTicks;
        break;
    }
    default:
        break;
    }
    // The base setup runs after these cases. An idle state is then turned into patrol with the
    // slow walk clip.
    PatrolEnemy::InitState();
    if (getState() == kStateIdle)
    {
        // It never idles.
        setState(kStatePatrol, false);
        anim.requestState(kAnimWalkSlow, 0);
    }
}

void UnknownGuard::checkHidden(const Tavessa& heroine)
{
    // Her hiding changes the guard itself: it leaves the hit list, swaps its collision bits and
    // records where she stood, which pursuit measures from.
    if (heroine.getTint() <= kHiddenTint)
    {
        setCollisionCategory(0x0040);
        setCollisionMask(0x0001);
        removeFromHitList();
        hidden = true;
        setDepth(kHiddenDepth);
        hidingPosition = heroine.getPosition();
    }
    else
    {
        setCollisionCategory(0x0004);
        setCollisionMask(0x0103);
        // A seen guard's depth is 6000 minus its id, so each guard draws at a depth of its own.
        setDepth(kSeenDepthBase - static_cast<float>(getId()));
        addToHitList();
        hidden = false;
    }
}

bool UnknownGuard::canSeePlayer()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return false;
    // Without a tile map there is no room to look through.
    const auto* map = getTilemapRef();
    if (!map || !map->get())
        return false;
    // Each ray runs from the guard's position plus its scaled half extents to her position plus
    // hers. With guard half extents (0.5, 1), the first ray starts at +(0.575, 1.15). Any ray for
    // which the raycast returns false counts as a sighting.
    const Position mine = halfExtents(*this);
    const Position hers = halfExtents(*heroine);
    const Position& g = getPosition();
    const Position& h = heroine->getPosition();
    struct Ray
    {
        float from;
        float to;
    };
    // Scales of the guard's and her half extents at the two ends.
    for (const Ray ray : {Ray{1.15f, 1.5f}, Ray{1.5f, 1.0f}, Ray{1.5f, 0.0f}})
    {
        const Position from{g.x + ray.from * mine.x, g.y + ray.from * mine.y};
        const Position to{h.x + ray.to * hers.x, h.y + ray.to * hers.y};
        if (!Tilemap::raycast(map->get(), {1.0f, 1.0f}, kSightPassMask, from, to, nullptr))
            return true;
    }
    return false;
}

void UnknownGuard::tick()
{
    if (!canBeActive())
        return;
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    // The hidden flag is refreshed only every kTintCheckPeriod frames, so it can lag her tint by
    // up to that many frames.
    if (Global::getFrameCount() % kTintCheckPeriod == 0)
        checkHidden(*heroine);
    switch (getState())
    {
    case kStatePatrol:
        patrol(*heroine);
        break;
    case kStatePursue:
        pursue();
        break;
    case kStateGiveUp:
        if (stateTimer == 0)
            setState(kStateReturn, false);
        break;
    case kStateReturn:
        walkBack(*heroine);
        break;
    case kStateCaught:
        // Asked again every tick until the room is left; a pending warp wins.
        if (stateTimer == 0)
            heroine->teleportPlayer(0, 0, kCaughtLevel);
        break;
    default:
        break;
    }
}

void UnknownGuard::patrol(Tavessa& heroine)
{
    const Position& g = getPosition();
    // Her y is raised by 1 before the test. She is in view when within sightRange across and
    // within the guard's half height less 1/16 vertically.
    const Position target{heroine.getPosition().x, heroine.getPosition().y + 1.0f};
    const float dx = std::fabs(g.x - target.x);
    const float dy = std::fabs(g.y - target.y);
    if (dx <= sightRange && dy <= halfExtents(*this).y - kUnknownGuardHeightSlack)
    {
        if (!friendly)
        {
            // An unfriendly guard also needs a clear ray, must be facing her, and she must not be
            // hidden.
            if (canSeePlayer() && isFacingPlayer() && !hidden)
                setState(kStateCaught, false);
        }
        else if (dx <= kTalkReach && dy <= kTalkReach && GameControls::isMenuConfirmPressed() && !hidden)
        {
            // A friendly guard only talks when she is within kTalkReach both ways, presses
            // confirm, is not hidden and the manager is idle.
            ConversationManager* talk = getWorld()->conversationManager;
            if (talk && talk->isIdle())
            {
                talk->startConversation(kFriendlyConversation, true, false, false);
                getAnimSequencer().requestState(kAnimIdle, 0);
                heroine.faceToward(g.x, false);
                faceToward(heroine.getPosition().x, false);
                talking = true;
            }
        }
    }
    if (!friendly && !hidden)
    {
        Rect mine;
        Rect hers;
        getCollisionBox(mine, kBoxBody);
        heroine.getCollisionBox(hers, kBoxBody);
        // Touching bodies catches her even when she is unseen or behind it, as long as she is not
        // hidden.
        if (rectsOverlap(mine, hers))
        {
            faceTowardPlayer();
            setState(kStateCaught, false);
        }
    }
    if (talking)
    {
        ConversationManager* talk = getWorld()->conversationManager;
        if (talk && talk->isFinished())
        {
            talk->clear(true);
            getAnimSequencer().requestState(kAnimWalkSlow, 0);
            talking = false;
        }
    }
}

void UnknownGuard::moveAhead(float speed)
{
    const float v = scaleSpeed(speed);
    setVelocityX(getFacing() > 0.0f ? v : -v);
    followSlope();
}

void UnknownGuard::pursue()
{
    if (hidden)
    {
        // Losing her takes two ticks. Passing her hiding x by kLoseDistance in the facing
        // direction sets lost, and the next tick that she is still hidden gives up.
        if (lost)
            setState(kStateGiveUp, false);
        else if ((getFacing() > 0.0f && getPosition().x > hidingPosition.x + kLoseDistance) ||
                 (getFacing() < 0.0f && getPosition().x < hidingPosition.x - kLoseDistance))
            lost = true;
    }
    else if (!isFacingPlayer())
    {
        // Turning back toward her waits out turnDelay, counting down one per tick while she is
        // behind.
        if (turnDelay == 0)
        {
            facePlayer(false);
            turnDelay = kTurnDelay;
        }
        else
            --turnDelay;
    }
    // It moves on every tick, including the one on which it gives up.
    moveAhead(walkSpeed * kPursuitSpeedFactor);
}

void UnknownGuard::walkBack(const Tavessa& heroine)
{
    const Position& g = getPosition();
    const Position& h = heroine.getPosition();
    // She is noticed within a kNoticeAcross by kNoticeUpDown box while it faces her. If it is also
    // within reach of home, the patrol setState below is the last call this tick.
    if (std::fabs(h.x - g.x) < kNoticeAcross && std::fabs(h.y - g.y) < kNoticeUpDown && isFacingPlayer())
        setState(kStatePursue, false);
    if (std::fabs(g.x - returnX) < kReturnReach)
    {
        setState(kStatePatrol, false);
        followSlope();
    }
    else
        moveAhead(walkSpeed);
}

void UnknownGuard::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
        break;
    case kAnimWalkSlow:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kSlowSpeed, -1), 0);
        break;
    case kAnimStand:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kUnknownGuardFastSpeed, -1), 0);
        break;
    case kAnimRun:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kUnknownGuardFastSpeed, -1), 0);
        break;
    case kAnimSpotted:
        sequencer->addSegment(AnimSegment(getAnim(), "Spotted", kUnknownGuardFastSpeed, 1), 0);
        // Spotted plays once, then loops from frame 4 onward.
        sequencer->addSegment(AnimSegment::fromFrame(getAnim(), "Spotted", kSpottedLoopFrame, kUnknownGuardFastSpeed, -1), 0);
        break;
    default:
        // Other states fall back to PatrolEnemy's clips.
        PatrolEnemy::animStateFactory(sequencer, state);
        break;
    }
}
