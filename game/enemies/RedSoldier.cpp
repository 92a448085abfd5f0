/*
 * Drives an ambushing patrol soldier through hidden, ambush, walk, hurt and killed states on top
 * of PatrolEnemy. The constructor parks it invisible, weightless, untouchable, deep and enlarged.
 * tick runs each frame from the process node bound in the initializer: while hidden it watches the
 * heroine's x distance, and while leaping it eases depth and scale back. InitState prepares each
 * state's entry and then hands on to PatrolEnemy::InitState.
 */
#include "game/enemies/RedSoldier.h"

#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

RedSoldier::RedSoldier(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("soldier_", plane, position, record),
      m_redTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&RedSoldier::tick>(this))
{
    setUpClass(kEntityType, "soldier_red.anim", AnimSequencer::StateFactory::bind<&RedSoldier::redStateFactory>(this),
               {}, kStateHidden);
    // Gravity off, and collision category and mask at 0, keep it from falling or touching anything
    // until the ambush turns both on.
    disableGravity();
    setCollisionCategory(0);
    setCollisionMask(0);
    loadHp("soldierRed_hp");
    setLootTableFromConfig("soldierRed_lootTable");
    setDepth(kHiddenDepth);
    setAlpha(0.0f);
    setScale(kHiddenScale);
    slopesEnabled = 1;
}

RedSoldier::~RedSoldier() = default;

void RedSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new RedSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void RedSoldier::InitState()
{
    switch (getState())
    {
    case kStateHurt:
        deathLaunch();
        // Halving the launch's vertical speed turns a hit into a short hop, while killed keeps the
        // full launch.
        setVelocityY(getVelocityY() * 0.5f);
        break;
    case kStateKilled:
        deathLaunch();
        playSoundHere("soldier_yell_explode");
        break;
    case kStateWalk:
        // Coming back from a turn keeps the facing the turn chose; any other entry into walking
        // faces the heroine.
        if (getPreviousState() != kStateTurn)
            facePlayer(false);
        break;
    case kStateHidden:
        moveToPlane(getWorld()->getPlane(kHidingPlane));
        disableGravity();
        setDepth(kHiddenDepth);
        getAnimSequencer().requestState(kAnimWalk, 0);
        break;
    case kStateAmbush:
    {
        new EffectPlayer(getWorld()->getMainPlane(), getPosition().x, kSplashY, "FullSplash.anim", 1, 1.0f, false,
                         1.0f / 6.0f, false);
        setAlpha(1.0f);
        enableGravity();
        setVelocityXY(0.0f, kLeapSpeed);
        getAnimSequencer().requestState(kAnimAmbush, 0);
        playSoundHere("player_splash_water");
        break;
    }
    default:
        break;
    }
    PatrolEnemy::InitState();
}

void RedSoldier::walkOnceLanded()
{
    if (getGroundTile() != 0)
        setState(kStateWalk, false);
}

void RedSoldier::tick()
{
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateHidden:
    {
        disableGravity();
        setVelocityXY(0.0f, 0.0f);
        const Creature* heroine = getHeroine();
        // Only x is compared, so height never matters: a soldier at x 10 springs when the heroine
        // is anywhere between 2.5 and 17.5.
        if (heroine && std::fabs(getPosition().x - heroine->getPosition().x) < kAmbushRange)
            setState(kStateAmbush, false);
        break;
    }
    case kStateAmbush:
        // Each tick depth drops by 3 until kDepthBase and scale by 0.005 until 1.0, so scale goes
        // from 1.1 to 1.0 in 20 ticks.
        setDepth(std::max(getDepth() - kDepthStep, float(kDepthBase)));
        setScale(std::max(getScale() - kScaleStep, 1.0f));
        // Category 0 doubles as a once-only flag: after it becomes 4 this block is skipped, so the
        // move to the play plane happens once, when the upward speed has run out.
        if (getCollisionCategory() == 0 && getVelocityY() <= 0.0f)
        {
            moveToPlane(getWorld()->getMainPlane());
            setCollisionCategory(4);
            setCollisionMask(0x103);
            setDepth(float(kDepthBase));
        }
        walkOnceLanded();
        break;
    case kStateHurt:
        walkOnceLanded();
        break;
    case kStateKilled:
        deathBurst();
        break;
    default:
        break;
    }
}

void RedSoldier::redStateFactory(AnimSequencer* sequencer, int32_t state)
{
    animStateFactory(sequencer, state);
    switch (state)
    {
    case kAnimDie:
    case kAnimGetHit:
        // The fallen pose is held for ever: the hurt animation never finishes.
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, -1), 0);
        hasGetHitClip() = true;
        break;
    case kAnimAmbush:
        sequencer->addSegment(AnimSegment(getAnim(), "Ambush", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
