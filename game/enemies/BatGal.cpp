/*
 * Runs a ground foe that walks about, leaps or throws a ball on a chain at the heroine, vanishes
 * when struck from behind or by a non-zero attack kind, and reappears fluttering above the
 * heroine's floor to throw again. A process node calls tick each frame for the per-state logic,
 * and InitState sets each state up once on entry. The animation event kEventThrow calls throwBall,
 * which spawns the ball as an EnemySummon together with the first ChainObj. While a throw state
 * runs, throwTick calls ballAndChainStep, which adds links as the ball travels and bursts the ball
 * once it is deflected or the chain is full. The ball and the chain head are held as raw pointers
 * and checked through isObjectAlive before each use.
 */
#include "game/enemies/BatGal.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/effects/ChainObj.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/GenericParticles.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kBatGalAnimSpeed = 0.25f;
constexpr float kBatGalWalkAnimSpeed = 1.0f / 3.0f;
constexpr float kHitAnimSpeed = 0.2f;
constexpr float kChainSpeed = 0.5f;
constexpr int32_t kChainLoops = 100;
constexpr const char* kBatGalAnimFile = "BatGalNew.anim";
// The floor under the heroine: bit (code mod 32).
constexpr uint32_t kFloorMask = kTileMask_FloorProbe;
// Codes (their bits) that count as a wall for the air throw's turn.
constexpr uint32_t kThrowWallBits = 0xDE;
constexpr uint32_t kFlipMirrorX = 1;
constexpr uint32_t kFlipMirrorY = 2;
// She rises and falls against this share of gravity.
constexpr float kGravityShare = -0.125f;
constexpr float kShakeKick = 0.3f;
constexpr float kVanishFade = 0.02f;
constexpr float kShiverBase = 0.0625f;
constexpr float kShiverGrowth = 0.03f;
constexpr float kVanishDrift = 0.0125f;
// Each ice particle stream moves at kIceSpeed along one axis, with a small kIceSide drift on the
// other axis.
constexpr float kIceSpeed = 2.1875f;
constexpr float kIceSide = 0.03125f;

// Walk does not start a leap while the heroine is in any of these three airborne states.
bool isCaughtInAir(int32_t heroineState)
{
    return heroineState == kTavessaState_Jump || heroineState == kTavessaState_JumpWhip ||
           heroineState == kTavessaState_Fall;
}
} // namespace

BatGal::BatGal(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_batGalTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BatGal::tick>(this))
{
    setUpClass(kEntityType, kBatGalAnimFile, AnimSequencer::StateFactory::bind<&BatGal::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&BatGal::onAnimEvent>(this), kStateIdle);
    snapToGround();
    floatsWhenKilled = 1;
    setCollisionCategory(4);
    setCollisionMask(0x103);
    loadHp("batgal_hp");
    loadDamage("batgal_damage", true);
    setLootTableFromConfig("batgal_lootTable");
    // The record may be null; when one is given, its respawns field is cleared.
    if (record)
        record->respawns = 0;
    // The first leap cooldown comes from randomIntRange(8, 16). Each later entry into walk draws
    // from (16, 33).
    attackCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(8, 16));
    facePlayer(false);
}

BatGal::~BatGal()
{
    // Kills any live ball and detaches the chain, so neither outlives BatGal.
    dropBallAndChain();
}

void BatGal::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BatGal(spawn.plane, spawn.position, &spawn.record);
    });
}

EnemySummon* BatGal::getBall() const
{
    // Returns what isObjectAlive gives for the stored pointer; every caller here tests the result
    // before using it.
    return getWorld()->isObjectAlive(ball);
}

ChainObj* BatGal::getChainHead() const
{
    return getWorld()->isObjectAlive(chainHead);
}

void BatGal::cutChain()
{
    // Detaches the head only if it is still alive. Zeroing linkCount and the head stops addLink
    // until throwBall creates a new head.
    if (ChainObj* head = getChainHead())
        head->detach();
    chainHead = nullptr;
    linkCount = 0;
}

void BatGal::killBall()
{
    // The ball pointer is cleared even when the ball had already gone.
    if (EnemySummon* live = getBall())
    {
        live->clearOwner();
        live->kill();
    }
    ball = nullptr;
}

void BatGal::dropBallAndChain()
{
    killBall();
    cutChain();
}

void BatGal::onSummonDestroyed(Drawable* summon)
{
    // Only the end of the current ball matters; the end of an older summon leaves the current
    // throw alone.
    if (summon != ball)
        return;
    ball = nullptr;
    cutChain();
}

void BatGal::takeDamage(HitInfo& hit)
{
    // Damage is applied only while BatGal faces the heroine.
    if (isFacingPlayer())
        Collidable::takeDamage(hit);
}

void BatGal::onHurt(HitInfo hit)
{
    // In fall and air-throw, kFlagNoHurtState is added to the hit before the base sees it.
    if (getState() == kStateFall || getState() == kStateAirThrow)
        hit.flags |= HitInfo::kFlagNoHurtState;
    // Only a face-on hit of attack kind 0 goes through the base hurt handling; every other hit
    // sends her into the vanish.
    if (hit.attackKind == 0 && isFacingPlayer())
        Enemy::onHurt(hit);
    else
        setState(kStateVanish, false);
}

void BatGal::onKilled(HitInfo hit)
{
    Enemy::onKilled(hit);
}

// Steps from the heroine's y toward lower y in half-unit steps for up to kFloorSearch, truncating
// each point to a cell. It returns the first height whose cell code is in kFloorMask. Example: at
// y 5.3, cell 5 misses and d = 0.5 hits cell 4, which returns 4.8. With no hit it returns her own
// y; with no heroine it returns BatGal's y.
float BatGal::heroineFloorHeight() const
{
    const Creature* heroine = getHeroine();
    if (!heroine)
        return getPosition().y;
    const Position& p = heroine->getPosition();
    const float x = std::trunc(p.x);
    for (float d = 0.0f; d < kFloorSearch; d += 0.5f)
        if (codeInMask(tileAt(x, std::trunc(p.y - d)), kFloorMask))
            return p.y - d;
    return p.y;
}

// Clears the throw flags and the link count so the next throw starts with no ball thrown, stopped
// or done.
void BatGal::resetThrow()
{
    ballDone = 0;
    ballStopped = 0;
    burstCountdown = 0;
    linkCount = 0;
    ballThrown = 0;
}

void BatGal::iceBurst()
{
    const float x = getPosition().x;
    const float y = getPosition().y + 1.25f;
    const Position directions[] = {
        {kIceSpeed, kIceSide}, {-kIceSpeed, kIceSide}, {kIceSide, kIceSpeed}, {kIceSide, -kIceSpeed}};
    for (const Position& d : directions)
        new GenericParticles(getPlane(), x, y, 0.05f, 0.05f, d.x, d.y, 8, "FX_iceblock_particle01.texture", 1, 0.25f,
                             6200);
}

void BatGal::faceAwayFromWall()
{
    const float y = std::trunc(getPosition().y);
    // Probes the cell half a unit ahead and the cell one unit ahead at her height. A code with any
    // bit in kThrowWallBits turns her round, and the first probe that hits decides.
    const float ahead = getFacing() > 0.0f ? 1.0f : -1.0f;
    for (const float reach : {0.5f, 1.0f})
    {
        const float x = std::floor(getPosition().x + ahead * reach);
        if ((tileAt(x, y) & kThrowWallBits) != 0)
        {
            setFacing(-ahead);
            return;
        }
    }
}

void BatGal::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        ballStopped = 0;
        // Idle lasts for a random stateTimer drawn from randomIntRange(25, 50); tick leaves idle
        // when the timer reads zero.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(25, 50));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateWalk:
        attackCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(16, 33));
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateLeap:
        anim.requestState(kAnimJump, 0);
        // Leap starts at kLeapSpeedY. tick bends it with kGravityShare and turns it into the air
        // throw once the y velocity drops to zero or below.
        setVelocityXY(getFacing() >= 0.0f ? -kLeapSpeedX : kLeapSpeedX, kLeapSpeedY);
        break;
    case kStateThrowUp:
        playSoundHere("enemy_attack_blade");
        resetThrow();
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimAttackUp, 0);
        break;
    case kStateFall:
        setGravity(getWorld()->getGravity());
        anim.requestState(kAnimFall, 0);
        break;
    case kStateLand:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimLand, 0);
        break;
    case kStateAirThrow:
        playSoundHere("enemy_attack_blade", 15);
        resetThrow();
        // An air throw that follows a flutter bursts ice again, as the flutter entry already did.
        if (getPreviousState() == kStateFlutter)
            iceBurst();
        addToHitList();
        facePlayer(false);
        // She faces the heroine first; a wall ahead then turns her away, so the ball is not thrown
        // straight into it.
        faceAwayFromWall();
        anim.requestState(kAnimAttack, 0);
        setVelocityXY(0.0f, 0.0f);
        setGravity(0.0f);
        break;
    case kStateFlutter:
    {
        setVelocityXY(0.0f, 0.0f);
        // A fully faded BatGal, coming out of the vanish, becomes visible again.
        if (getAlpha() <= 0.0f)
            setAlpha(1.0f);
        // The start height is floor + kFlutterStart. She is moved down to it only when she is
        // above it and canMoveBy allows the move; otherwise she stays where she is.
        const float floor = heroineFloorHeight();
        const float start = floor + kFlutterStart;
        if (getPosition().y > start && canMoveBy(getPosition().x, start))
            setPosition({getPosition().x, start});
        flutterTimer = static_cast<uint16_t>(Zentrel::randomIntRange(75, 90));
        anim.requestState(kAnimFlutter, 0);
        playSoundHere("player_puffy_cloud_strike");
        iceBurst();
        facePlayer(false);
        // She faces the heroine and then flips. The x velocity takes the opposite sign to her new
        // facing, and she rises at kFlutterSpeedY only while she is below floor + kFlutterTop.
        setFacing(-getFacing());
        setVelocityXY(getFacing() > 0.0f ? -kFlutterSpeedX : kFlutterSpeedX,
                      floor + kFlutterTop > getPosition().y ? kFlutterSpeedY : 0.0f);
        setGravity(0.0f);
        // She leaves the hit list for the flutter; the air-throw entry adds her back.
        removeFromHitList();
        break;
    }
    case kStateVanish:
        dropBallAndChain();
        // Only one value of randomIntRange(0, 10) chooses the taunt pose; any other value chooses
        // idle.
        anim.requestState(Zentrel::randomIntRange(0, 10) == 9 ? kAnimTaunt : kAnimIdle, 0);
        playSoundHere("woosh_turbo");
        shiverAmplitude = 0.0f;
        removeFromHitList();
        setVelocityXY(0.0f, 0.0f);
        // The shiver in tick oscillates around this point, which drifts while she fades.
        vanishOrigin = getPosition();
        break;
    case kStateTaunt:
        anim.requestState(kAnimTaunt, 0);
        break;
    case kStateHurt:
        setVelocityX(0.0f);
        // A hurt entered while she faces away becomes a vanish, and the break skips dropping the
        // ball and playing the hit animation.
        if (!isFacingPlayer())
        {
            setState(kStateVanish, false);
            break;
        }
        dropBallAndChain();
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateKilled:
        playSoundHere("Die_Human_Girl");
        setVelocityXY(0.0f, 0.0f);
        setGravity(0.0f);
        removeFromHitList();
        dropBallAndChain();
        anim.requestState(kAnimDeath, 0);
        break;
    default:
        break;
    }
}

void BatGal::walk()
{
    if (attackCooldown > 0)
        --attackCooldown;
    if (turnTimer > 0)
        --turnTimer;
    // Walks at twice scaleSpeed(kWalkSpeed), with the sign taken from her facing.
    const float speed = 2.0f * scaleSpeed(kWalkSpeed);
    setVelocityX(getFacing() < 0.0f ? -speed : speed);
    // After turning toward the heroine she waits 50 ticks before turning again. A ledge or wall
    // reversal sets 150 ticks, so she walks away from the edge for a while before turning back.
    if (!isFacingPlayer() && turnTimer == 0)
    {
        facePlayer(false);
        turnTimer = 50;
    }
    if (isLedgeAhead() || isWallAhead(0.5f))
    {
        setFacing(-getFacing());
        turnTimer = 150;
    }
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine)
    {
        const Position& p = heroine->getPosition();
        const float dx = std::fabs(getPosition().x - p.x);
        const float dy = std::fabs(getPosition().y - p.y);
        // Leap has priority. Example: dx 3 and dy 2 pass, since 6.5 > 3 and 2 < 4.5, but dx 7
        // fails. Otherwise she throws up when within 2.5 horizontally and the heroine is more than
        // 1 above. Failing both, she may taunt on every twelfth frame.
        if (dy + 4.5f > dx && dy < 4.5f && attackCooldown == 0 && isFacingPlayer() &&
            !isCaughtInAir(heroine->getState()))
            setState(kStateLeap, false);
        else if (dx < 2.5f && p.y > getPosition().y + 1.0f && isFacingPlayer())
            setState(kStateThrowUp, false);
        else if (Global::getFrameCount() % 12 == 0 && Zentrel::randomIntRange(0, 100) == 97)
            setState(kStateTaunt, false);
    }
    // A negative y velocity means she has walked off an edge, so she switches to falling.
    if (getVelocityY() < 0.0f)
        setState(kStateFall, false);
}

// Called on each tick of both throw states. ballDone is set on the tick the follow-through
// finishes and acted on the next tick, when the ball is released, the chain cut and nextState
// entered.
void BatGal::throwTick(int32_t followThrough, int32_t nextState)
{
    if (ballDone)
    {
        // A ball that is still live is released rather than killed.
        if (EnemySummon* live = getBall())
            live->clearOwner();
        ball = nullptr;
        cutChain();
        ballStopped = 0;
        setState(nextState, false);
        return;
    }
    ballAndChainStep();
    // A ball that went before it burst (struck down, or ended by its own rules) ends
    // the throw as a burst would, instead of holding the throw pose for good.
    AnimSequencer& anim = getAnimSequencer();
    if (ballThrown && !getBall() && anim.getState() != followThrough)
        anim.requestState(followThrough, 0);
    if (anim.getState() == followThrough && anim.isFinished())
        ballDone = 1;
}

void BatGal::ballAndChainStep()
{
    // Chooses which follow-through animation the burst requests.
    const bool inThrowUp = getState() == kStateThrowUp;
    if (EnemySummon* live = getBall())
    {
        const Position v = live->getVelocity();
        // Any change from the launch velocity counts as an impact. Example: a wall that zeroes v.x
        // makes it differ. A full chain also stops the ball.
        if (v.x != ballLaunchVelocity.x || v.y != ballLaunchVelocity.y || linkCount >= maxLinks)
        {
            // The velocity is zeroed on every later tick too, so the stopped ball stays in place.
            live->setVelocityXY(0.0f, 0.0f);
            // One-time impact: freezes every link after the head, plays the rock sound, kicks the
            // camera shake and starts the kBurstTicks countdown.
            if (!ballStopped)
            {
                if (ChainObj* head = getChainHead())
                    for (ChainObj* link = head->getPartner(); link; link = link->getPartner())
                        link->setVelocityXY(0.0f, 0.0f);
                Snd::VoiceHandle voice = 0;
                Snd::playSoundAt(&voice, live->getPosition().x, live->getPosition().y, "explode_rocks", 10, 1, 1.0f,
                                 -1.0f);
                if (CameraShake* shake = getWorld()->getCameraShake())
                {
                    shake->dx += kShakeKick;
                    shake->dy += kShakeKick;
                }
                ballStopped = 1;
                burstCountdown = kBurstTicks;
            }
            if (burstCountdown > 0)
                --burstCountdown;
            // When the countdown runs out, the follow-through is requested, the ball killed and
            // the chain cut. throwTick then finishes the throw once that animation ends.
            if (ballStopped && burstCountdown == 0)
            {
                const int32_t followThrough = inThrowUp ? kAnimAttackUpEnd : kAnimAttackEnd;
                if (getAnimSequencer().getState() != followThrough)
                    getAnimSequencer().requestState(followThrough, 0);
                live->kill();
                cutChain();
            }
        }
    }
    // Runs on every tick; with no ball, no head or a full chain it returns at once.
    addLink();
}

void BatGal::addLink()
{
    EnemySummon* live = getBall();
    ChainObj* head = getChainHead();
    if (!live || !head || linkCount >= maxLinks)
        return;
    const Position& b = live->getPosition();
    // A new link is added only after the ball has moved kLinkSpacing from where the previous link
    // was added.
    if (std::hypot(b.x - lastLinkBallPosition.x, b.y - lastLinkBallPosition.y) < kLinkSpacing)
        return;
    ChainObj* last = head;
    // Follows the partner links to the end of the chain. The new link spawns at the centre of that
    // link's box 3 and copies its flip flags.
    while (ChainObj* next = last->getPartner())
        last = next;
    Rect box;
    last->getWorldBox(box, 3);
    const Vec2 at = box.getCenter();
    auto* link = new ChainObj(getPlane(), at.x, at.y, kBatGalAnimFile, "Chain", kChainLoops, -live->getFacing(), nullptr,
                              last, 0, 1, kChainSpeed, 0);
    link->getAnimSequencer().setFlipFlags(last->getAnimSequencer().getFlipFlags());
    last->setPartner(link);
    ++linkCount;
    lastLinkBallPosition = b;
}

void BatGal::throwBall()
{
    // Any earlier ball is killed first, so at most one ball is in flight.
    killBall();
    Position from;
    getBoxCentre(from, 3);
    const bool up = getState() == kStateThrowUp;
    auto* thrown = new EnemySummon(this, getPlane(), kBatGalAnimFile, from.x, from.y, kBallAttack, "Ball", true, nullptr,
                                   true, true, nullptr, nullptr, nullptr, true, 0.0f);
    ball = thrown;
    thrown->bounceFactor = 0.01f;
    thrown->setDamage(static_cast<int16_t>(contactDamage));
    // Facing right with an up throw mirrors only Y. Facing left mirrors X, and adds Y for an up
    // throw.
    const float side = getFacing() > 0.0f ? 1.0f : -1.0f;
    AnimSequencer& ballAnim = thrown->getAnimSequencer();
    if (side > 0.0f)
    {
        if (up)
            ballAnim.setFlipFlags(kFlipMirrorY);
    }
    else
        ballAnim.setFlipFlags(up ? (kFlipMirrorX | kFlipMirrorY) : kFlipMirrorX);
    // Example: facing left on an up throw gives (-kThrowSpeed, +kThrowSpeed); a forward air throw
    // goes downward.
    thrown->setVelocityXY(side * kThrowSpeed, up ? kThrowSpeed : -kThrowSpeed);
    thrown->setCollisionCategory(4);
    thrown->setCollisionMask(kTouchTileMove);
    thrown->despawns = 0;
    thrown->despawnOffscreen = false;
    thrown->oneWayOff = 1;
    thrown->hurtCategory = 2;
    // Stored so that ballAndChainStep can treat any later change in velocity as an impact.
    ballLaunchVelocity = thrown->getVelocity();

    // A head left over from an earlier throw is detached before the new one replaces it.
    if (ChainObj* old = getChainHead())
        old->detach();
    chainHead = new ChainObj(getPlane(), from.x, from.y, kBatGalAnimFile, "Chain", kChainLoops, thrown->getFacing(), nullptr,
                             thrown, 1, 1, kChainSpeed, 0);
    AnimSequencer& chainAnim = chainHead->getAnimSequencer();
    if (up)
        chainAnim.setFlipFlags(getFacing() < 0.0f ? (kFlipMirrorX | kFlipMirrorY) : kFlipMirrorY);
    else if (getFacing() < 0.0f)
        chainAnim.setFlipFlags(kFlipMirrorX);
    // Link spacing is measured from the launch point, and linkCount starts at 1 to count the head.
    lastLinkBallPosition = thrown->getPosition();
    linkCount = 1;
    ballThrown = 1;
}

void BatGal::tick()
{
    // Nothing runs on ticks where startActiveTick returns false.
    if (!startActiveTick())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    const Creature* heroine = getHeroine();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(Zentrel::randomIntRange(0, 10) == 9 ? kStateTaunt : kStateWalk, false);
        break;
    case kStateWalk:
        walk();
        break;
    case kStateLeap:
        // Each tick adds getGravity() times kGravityShare to the y velocity. Reaching ground lands
        // her, and a y velocity at or below zero starts the air throw.
        addVelocityY(getGravity() * kGravityShare);
        if (getGroundTile() != 0)
            setState(kStateLand, false);
        if (getVelocityY() <= 0.0f)
            setState(kStateAirThrow, false);
        break;
    case kStateThrowUp:
        throwTick(kAnimAttackUpEnd, kStateIdle);
        break;
    case kStateFall:
        // Fall uses the world gravity set at entry plus this share. Falling more than kFloorSearch
        // below the heroine switches to the flutter.
        if (getGroundTile() != 0)
            setState(kStateLand, true);
        else
            addVelocityY(getGravity() * kGravityShare);
        if (heroine && getPosition().y < heroine->getPosition().y - kFloorSearch)
            setState(kStateFlutter, false);
        break;
    case kStateLand:
    case kStateTaunt:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateAirThrow:
        throwTick(kAnimAttackEnd, kStateFall);
        break;
    case kStateFlutter:
        // Stops rising once she is above floor + kFlutterTop. flutterTimer, drawn from
        // randomIntRange(75, 90), then counts down to the air throw.
        if (getPosition().y > heroineFloorHeight() + kFlutterTop)
            setVelocityY(0.0f);
        if (flutterTimer == 0)
        {
            playSoundHere("player_puffy_cloud_strike");
            setState(kStateAirThrow, false);
        }
        else
            --flutterTimer;
        break;
    case kStateVanish:
    {
        setVelocityXY(0.0f, 0.0f);
        // Alternates each tick between origin + a and origin - a, where a grows by kShiverGrowth:
        // 0.0625, then 0.0925, then 0.1225. Meanwhile the origin drifts kVanishDrift per tick
        // against her facing.
        const float a = shiverAmplitude + kShiverBase;
        if (shiverSide)
        {
            setPosition({vanishOrigin.x + a, vanishOrigin.y});
            shiverSide = 0;
        }
        else
        {
            setPosition({vanishOrigin.x - a, vanishOrigin.y});
            shiverSide = 1;
        }
        shiverAmplitude += kShiverGrowth;
        vanishOrigin.x += getFacing() >= 0.0f ? -kVanishDrift : kVanishDrift;
        // When fadeOut returns true she is placed at the drifted origin and begins fluttering.
        if (fadeOut(kVanishFade))
        {
            setPosition(vanishOrigin);
            setState(kStateFlutter, false);
        }
        break;
    }
    case kStateHurt:
        // A hit that played out leads into the flutter rather than back to idle.
        if (anim.isFinished())
            setState(kStateFlutter, false);
        break;
    case kStateKilled:
        if (anim.isFinished())
            removeSelf();
        break;
    default:
        break;
    }
}

void BatGal::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kBatGalAnimSpeed, -1), 0);
        break;
    case kAnimDeath:
        sequencer->addSegment(AnimSegment(a, "Death", kBatGalAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(11, kBatGalAnimSpeed), kEventDeathBurst, 0);
        sequencer->addFrameEvent(framesToTicks(15, kBatGalAnimSpeed), kEventDeathSpooky, 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kBatGalWalkAnimSpeed, -1), 0);
        break;
    case kAnimJump:
        // Plays the opening frame range of Jump once, then loops from frame 6 on.
        sequencer->addSegment(AnimSegment::frameRange(a, "Jump", 0, 6, kBatGalAnimSpeed, 1), 0);
        sequencer->addSegment(AnimSegment::fromFrame(a, "Jump", 6, kBatGalAnimSpeed, -1), 0);
        break;
    case kAnimAttackUp:
    case kAnimAttack:
    {
        const char* clip = state == kAnimAttackUp ? "AttackUp" : "Attack";
        // The throw event is placed at frame 4, inside the opening range of the clip.
        sequencer->addSegment(AnimSegment::frameRange(a, clip, 0, 5, kBatGalAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(4, kBatGalAnimSpeed), kEventThrow, 0);
        // The throw pose loops until the burst or throwTick requests the follow-through.
        sequencer->addSegment(AnimSegment::frameRange(a, clip, 5, 5, kBatGalAnimSpeed, -1), 0);
        break;
    }
    case kAnimFall:
        // Falling loops the Jump frame range 6 to 7.
        sequencer->addSegment(AnimSegment::frameRange(a, "Jump", 6, 7, kBatGalAnimSpeed, -1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(a, "Land", kBatGalAnimSpeed, 1), 0);
        break;
    case kAnimFlutter:
        sequencer->addSegment(AnimSegment(a, "Flutter", kBatGalAnimSpeed, -1), 0);
        break;
    case kAnimGetHit:
        sequencer->addSegment(AnimSegment(a, "GetHit", kHitAnimSpeed, 1), 0);
        break;
    case kAnimTaunt:
        sequencer->addSegment(AnimSegment(a, "Taunt", kBatGalAnimSpeed, 1), 0);
        // Two perk-up sounds, at frames 8 and 11 of the taunt.
        sequencer->addFrameEvent(framesToTicks(8, kBatGalAnimSpeed), kEventPerkUp, 0);
        sequencer->addFrameEvent(framesToTicks(11, kBatGalAnimSpeed), kEventPerkUp, 0);
        break;
    case kAnimAttackEnd:
        // The follow-through plays from frame 5 once; its finish is what sets ballDone.
        sequencer->addSegment(AnimSegment::fromFrame(a, "Attack", 5, kBatGalAnimSpeed, 1), 0);
        break;
    case kAnimAttackUpEnd:
        sequencer->addSegment(AnimSegment::fromFrame(a, "AttackUp", 5, kBatGalAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void BatGal::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    switch (id)
    {
    case kEventThrow:
        // The ball leaves at the throw event of either attack animation, not when the throw state
        // is entered.
        throwBall();
        break;
    case kEventDeathBurst:
        playSoundHere("enemy_attack_hugeburst");
        break;
    case kEventDeathSpooky:
        playSoundHere("env_energy_spooky");
        break;
    case kEventPerkUp:
        playSoundHere("gesture_perkup");
        break;
    default:
        break;
    }
}
