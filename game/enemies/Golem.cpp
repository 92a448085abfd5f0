/*
 * Runs the golem as a state machine. It stands facing the heroine, and after 80 to 249 ticks on
 * screen chooseAttack picks a roll or a throw. A roll starts with its wind-up clip and then rolls
 * at kRollSpeed until a wall, ledge or the leash sends it into the unroll. A throw opens the
 * mouth, loops the mouth clip whose frame event spits rocks, then closes it. On death it plays a
 * dying clip with blasts, then crumbles into rock debris and removes itself. Up to four thrown
 * rocks are held in slots: addRock fills one, onLinkDestroyed clears it, and the destructor tells
 * the rocks still alive.
 */
#include "game/enemies/Golem.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/RockExplosion.h"
#include "game/enemies/Rock.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kGolemAnimSpeed = 0.25f;
// Speed for the dying and crumble clips and for each blast effect.
constexpr float kGolemFastSpeed = 0.5f;
// The mouth clip plays four times per throw.
constexpr int32_t kMouthLoops = 4;
constexpr int32_t kThrowFrame = 4;
// While dying, a blast goes off on every fifth global frame.
constexpr uint32_t kBlastEvery = 5;
} // namespace

Golem::Golem(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_golemTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Golem::tick>(this))
{
    setUpClass(kEntityType, "Golem.anim", AnimSequencer::StateFactory::bind<&Golem::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Golem::onAnimEvent>(this), kStateStand);
    hurtStateEnabled = 0;
    snapToGround();
    slopesEnabled = 1;
    floatsWhenKilled = 1;
    loadHp("Golem_hp");
    loadDamage("Golem_damage", true);
    setLootTableFromConfig("Golem_lootTable");
    if (record)
        record->respawns = 0;
    setCollisionCategory(6);
    setCollisionMask(0x107);
    // The leash is centred here and reaches kLeash either side.
    homeX = position.x;
}

Golem::~Golem()
{
    World& world = *getWorld();
    for (Rock*& rock : rocks)
    {
        // Each slot is nulled before its rock is told, and a rock the world no longer holds as
        // alive is not called.
        Rock* r = rock;
        rock = nullptr;
        if (r && world.isObjectAlive(r))
            r->onLinkDestroyed(this);
    }
}

void Golem::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Golem(spawn.plane, spawn.position, &spawn.record);
    });
}

void Golem::onLinkDestroyed(Object* link)
{
    // This compares against the link as an Object pointer and clears any slot that matches.
    for (Rock*& rock : rocks)
        if (rock && static_cast<Object*>(rock) == link)
            rock = nullptr;
}

int32_t Golem::registerHit(HitInfo hit)
{
    // Hits from the golem's own type are reported as remembered without reaching the base;
    // takeDamage drops them too.
    if (hit.attackerType == kEntityType)
        return kHitRemembered;
    return Enemy::registerHit(hit);
}

void Golem::takeDamage(HitInfo& hit)
{
    if (hit.attackerType == kEntityType)
        return;
    // Only the rolling clip itself is guarded. During the wind-up and unroll clips it is hurt as
    // usual.
    if (getAnimSequencer().getState() == kAnimRolling)
    {
        const Tavessa* heroine = getWorld()->getPlayer();
        if (!heroine || !heroine->isInChargedRun())
            return;
    }
    Enemy::takeDamage(hit);
}

bool Golem::addRock(Rock* rock)
{
    for (Rock*& slot : rocks)
        if (!slot)
        {
            slot = rock;
            return true;
        }
    return false;
}

size_t Golem::rockCount() const
{
    size_t n = 0;
    for (const Rock* rock : rocks)
        if (rock)
            ++n;
    return n;
}

void Golem::roll()
{
    playSoundHere("golem_ball");
    // The counters stop at 255 instead of wrapping.
    if (rollsInARow < UINT8_MAX)
        ++rollsInARow;
    throwsInARow = 0;
    getAnimSequencer().requestState(kAnimInitRoll, 0);
    const float x = getPosition().x;
    // At or past a leash edge it faces home. Inside the leash it turns only at a low block within
    // 0.5 or at a ledge.
    if (x <= homeX - kLeash)
        setFacing(1.0f);
    else if (x >= homeX + kLeash)
        setFacing(-1.0f);
    else if (isBlockedAheadLow(0.5f) || isLedgeAhead())
        setFacing(-getFacing());
}

void Golem::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateStand:
        anim.requestState(kAnimIdle, 0);
        // Stands 80 to 249 ticks.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(80, 250));
        break;
    case kStateKilled:
        removeFromHitList();
        anim.requestState(kAnimDying, 0);
        break;
    case kStateRoll:
        roll();
        break;
    case kStateUnroll:
        playSoundHere("golem_unball");
        anim.requestState(kAnimExitRoll, 0);
        break;
    case kStateThrow:
        if (throwsInARow < UINT8_MAX)
            ++throwsInARow;
        rollsInARow = 0;
        anim.requestState(kAnimOpenMouth, 0);
        break;
    case kStateCrumble:
        anim.requestState(kAnimCrumble, 0);
        break;
    default:
        break;
    }
}

void Golem::chooseAttack()
{
    // The frame parity picks the rule. On even frames it rolls until two rolls in a row, then
    // throws if no rock is out. On odd frames it throws while no rock is out and there are fewer
    // than two throws in a row, and otherwise rolls. With two rolls in a row, no rocks and an even
    // frame, it throws.
    const bool noRocks = rockCount() == 0;
    if (Global::getFrameCount() % 2 == 0)
    {
        if (rollsInARow < 2)
            setState(kStateRoll, false);
        else
            setState(noRocks ? kStateThrow : kStateRoll, false);
    }
    else if (throwsInARow < 2)
        setState(noRocks ? kStateThrow : kStateRoll, false);
    else
        setState(kStateRoll, false);
}

void Golem::dyingBlast()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // A half size of (1.5, 2) gives hx 2.5 and hy 3, so ox falls in −2..1 and oy in 0..5.
    const float hx = half.x + 1.0f;
    const float hy = half.y + 1.0f;
    // From trunc(-hx) to trunc(hx) - 1 across, from 0 to trunc(2 hy) - 1 up.
    const int32_t ox = Zentrel::randomIntRange(static_cast<int32_t>(-hx), static_cast<int32_t>(hx));
    const int32_t oy = Zentrel::randomIntRange(0, static_cast<int32_t>(2.0f * hy));
    const Position& at = getPosition();
    new EffectPlayer(getPlane(), at.x + static_cast<float>(ox), at.y + static_cast<float>(oy),
                     "PopcornExplosion.anim", 1, getFacing(), true, kGolemFastSpeed, false);
    playSoundHere("explode_brief", 2);
}

void Golem::tick()
{
    if (!startActiveTick(true))
        return;
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateStand:
        // Standing carries the default contact hit; rolling swaps in kRollingHit each tick.
        setAttack(defaultContactHit, true);
        facePlayer(false);
        if (stateTimer == 0 && isOnScreen())
            chooseAttack();
        break;
    case kStateRoll:
    {
        HitInfo hit = kRollingHit;
        // A configured contact damage replaces the rolling damage unless it is kNoContactDamage.
        if (contactDamage != kNoContactDamage)
            hit.damage = contactDamage;
        setAttack(hit, true);
        if (anim.getState() == kAnimInitRoll)
        {
            if (anim.isFinished())
            {
                playSoundHere("explode_rocks");
                anim.requestState(kAnimRolling, 0);
            }
        }
        else if (anim.getState() == kAnimRolling)
        {
            // On a slope the wall and ledge checks are skipped, and only the leash can turn it.
            const bool onSlope = followSlope();
            setVelocityX(getFacing() > 0.0f ? kRollSpeed : -kRollSpeed);
            const float x = getPosition().x;
            const bool turn = (!onSlope && isBlockedAheadLow(0.5f)) || (!onSlope && isLedgeAhead()) ||
                              (x < homeX - kLeash && getVelocityX() < 0.0f) ||
                              (x > homeX + kLeash && getVelocityX() > 0.0f);
            if (turn)
            {
                setFacing(-getFacing());
                setState(kStateUnroll, false);
            }
        }
        break;
    }
    case kStateUnroll:
        if (anim.isFinished())
            setState(kStateStand, false);
        break;
    case kStateThrow:
        if (anim.isFinished())
        {
            // The three mouth clips are chained as each finishes: open, then loop, then close,
            // then stand.
            if (anim.getState() == kAnimOpenMouth)
                anim.requestState(kAnimIdleMouth, 0);
            else if (anim.getState() == kAnimIdleMouth)
                anim.requestState(kAnimCloseMouth, 0);
            else if (anim.getState() == kAnimCloseMouth)
                setState(kStateStand, false);
        }
        break;
    case kStateKilled:
        if (anim.isFinished())
            setState(kStateCrumble, false);
        else if (Global::getFrameCount() % kBlastEvery == 0)
            dyingBlast();
        break;
    case kStateCrumble:
        if (anim.isFinished())
        {
            playSoundHere("stone_crush");
            Position centre;
            getBoxCentre(centre, kBoxBody);
            // The debris inherits half the golem's velocity.
            spawnRockExplosion(getPlane(), centre, {getVelocityX() * 0.5f, getVelocityY() * 0.5f});
            removeSelf();
        }
        break;
    default:
        break;
    }
    // This is recomputed every tick, and is on only while the rolling clip is current.
    noImpactEffect = anim.getState() == kAnimRolling ? 1 : 0;
}

void Golem::throwRock()
{
    playSoundHere("golem_projectile", 15);
    // Each rock already out adds 0.65. With two rocks out and a draw of 2.0, s is 3.3, so vx is
    // ±0.20625.
    const float s = Zentrel::randomFloatRange(1.5f, 3.5f) + 0.65f * static_cast<float>(rockCount());
    // The mouth is box 3 of the frame; a frame without one throws from the position.
    Position from = getPosition();
    Rect mouth;
    getLocalCollisionBox(mouth, kBoxOther);
    // An empty mouth box in either axis falls back to the golem's position.
    if (mouth.left != mouth.right && mouth.top != mouth.bottom)
        getBoxCentre(from, kBoxOther);
    auto* rock = new Rock(getPlane(), from, nullptr);
    const float vx = (getFacing() > 0.0f ? s : -s) * 0.0625f;
    rock->setVelocityXY(vx, Zentrel::randomFloatRange(3.0f, 5.0f) * 0.0625f);
    rock->setOwner(this);
    rock->setState(Rock::kStateThrown, false);
    // When all four slots are taken the rock is not tracked and does not count in rockCount.
    addRock(rock);
}

void Golem::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventThrow)
        throwRock();
}

void Golem::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(anim, "Idle", kGolemAnimSpeed, -1), 0);
        break;
    case kAnimDying:
        // Dying reuses Idle three times at fast speed, and crumbling reuses Open_Mouth at fast
        // speed.
        sequencer->addSegment(AnimSegment(anim, "Idle", kGolemFastSpeed, 3), 0);
        break;
    case kAnimRolling:
        sequencer->addSegment(AnimSegment(anim, "Walk", kGolemAnimSpeed, -1), 0);
        break;
    case kAnimExitRoll:
        sequencer->addSegment(AnimSegment(anim, "Exit_Roll", kGolemAnimSpeed, 1), 0);
        break;
    case kAnimOpenMouth:
        sequencer->addSegment(AnimSegment(anim, "Open_Mouth", kGolemAnimSpeed, 1), 0);
        break;
    case kAnimIdleMouth:
        sequencer->addSegment(AnimSegment(anim, "Idle_Mouth", kGolemAnimSpeed, kMouthLoops), 0);
        // The throw event fires at frame 4 of the mouth clip.
        sequencer->addFrameEvent(framesToTicks(kThrowFrame, kGolemAnimSpeed), kEventThrow, 0);
        break;
    case kAnimCloseMouth:
        sequencer->addSegment(AnimSegment(anim, "Close_Mouth", kGolemAnimSpeed, 1), 0);
        break;
    case kAnimInitRoll:
        sequencer->addSegment(AnimSegment(anim, "Init_Roll", kGolemAnimSpeed, 1), 0);
        break;
    case kAnimCrumble:
        sequencer->addSegment(AnimSegment(anim, "Open_Mouth", kGolemFastSpeed, 1), 0);
        break;
    default:
        break;
    }
}
