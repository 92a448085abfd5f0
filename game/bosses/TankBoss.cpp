/*
 * Runs the tank boss fight as a state machine. fightNode calls tick() every frame; tick() counts
 * stateTimer down and dispatches to one handler per state, and InitState() prepares each state on
 * entry. Idle hands off to chooseAttack(). One branch runs wind-up, charge, crash and back-up,
 * then returns to idle. The other runs a volley: the Rev_Up clip's frame event calls fire(), a dud
 * closes the volley, and awaitDud() waits for that dud to come back. Its return either throws out
 * a driver, whose hits reach the tank through applyDriverDamage(), or kills the tank, after which
 * hideBody() places the final driver and smoke. onBattleStart() walks the heroine in and runs the
 * intro talk before the stage advances.
 */
#include "game/bosses/TankBoss.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Geometry.h"
#include "game/app/Transition.h"
#include "game/bosses/AmmoVarlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/SmokeEmitter.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

// Both the normal balls and the dud in fire() use this attack.
const HitInfo TankBoss::kCannonballAttack{60, 1, 2, 1, 0, 64, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

namespace
{

constexpr uint16_t kTankBossCategory = 4;
constexpr uint16_t kTankBossTouchMask = 0x103;
// A charge swaps to these values; wind-up and crash clear both to 0.
constexpr uint16_t kChargeTouchMask = 3;
constexpr uint16_t kChargeCategory = 0x103;
constexpr float kTankBossAnimSpeed = 0.25f;
constexpr float kWindUpRotation = 0.0785398f;
constexpr float kWindUpShiftX = -0.0625f;
constexpr float kWindUpShiftY = -0.3125f;
constexpr float kTipLimit = -0.15708f;
constexpr float kTipStep = 0.04f;
constexpr float kTipRise = 0.15625f;
constexpr float kCrashShake = 1.2f;
constexpr float kCrashShakeFade = 0.08f;
constexpr float kDudShake = 1.0f;
constexpr float kEmptyShakeFade = 0.2f;
constexpr float kWallReach = 1.8f;
constexpr float kBackUpEntrySpeed = 0.3125f;
constexpr float kHomeReach = 0.2f;
constexpr float kRollHomeReach = 0.125f;
constexpr float kTankBossPuffSpeed = 0.3125f;
constexpr float kTankBossPuffScale = 2.0f;
constexpr float kBallSpeed = -0.5f;
constexpr float kDudVelocityX = -0.175f;
constexpr float kDudVelocityY = -0.09375f;
constexpr int32_t kDudBounces = 5;
constexpr uint32_t kStruckCategory = 8;
constexpr float kIntroWalk = 10.0f;
constexpr float kOutroWalk = 12.0f;
constexpr int32_t kIntroPose = 51;
// Zero tolerance means the crash keeps turning back until the rotation reaches savedRotation
// itself.
constexpr float kTiltTolerance = 0.0f;

// Which anim state is playing.
bool playing(const AnimSequencer& anim, int32_t state)
{
    // This checks the state that is playing now, unlike hasFinished().
    return anim.getState() == state;
}

} // namespace

TankBoss::TankBoss(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, 0),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&TankBoss::tick>(this))
{
    setUpClass(kEntityType, "Tank.anim", AnimSequencer::StateFactory::bind<&TankBoss::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&TankBoss::onAnimEvent>(this), kStageWaiting);
    // A charge always starts from home, and backUp() and the volley roll-back both head for it.
    home = {x, y};
    setCollisionCategory(kTankBossCategory);
    setCollisionMask(kTankBossTouchMask);
    hp = kHitPoints;
    triggerDistance = kTriggerDistance;
    lockTopRow = false;
    quickExit = true;
    keepCutscene = true;
    contactFollowsVelocity = 1;
    noImpactEffect = 1;
    lootTable = -1;
    // This is the wait before the first idle decision; tick() counts it down.
    stateTimer = uint16_t(Zentrel::randomIntRange(5, 10));
    Achievements::arm(kArmedAchievement);
}

TankBoss::~TankBoss()
{
    // The kept voice is stopped so it does not outlive the tank.
    if (Zentrel::Audio::isVoicePlaying(&voice))
        Zentrel::Audio::stopVoice(&voice);
    // live() also forgets a dud that has already left the world.
    if (live(cannonball))
        cannonball->clearOwner();
    cannonball = nullptr;
    // Each outro character still alive is killed, and every pointer is cleared.
    for (EnemySummon** character : {&guardA, &guardB, &mayor, &tobbin, &turvik, &ondrel})
    {
        if (live(*character))
            (*character)->kill();
        *character = nullptr;
    }
    if (live(driver))
        driver->remove();
    driver = nullptr;
    // The transition is left black at 0.8 for whatever follows the tank.
    Transition::setDuration(0.8f);
    Transition::setColour(0x000000);
}

void TankBoss::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new TankBoss(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// The tank takes no hit points from attacks; its hit points fall only through applyDriverDamage().
void TankBoss::takeDamage(HitInfo&) {}

void TankBoss::onHurt(HitInfo) {}

void TankBoss::onSummonDestroyed(Drawable* summon)
{
    // Forgetting the dud lets awaitDud() see it as gone and return to idle.
    if (summon && summon == cannonball)
        cannonball = nullptr;
}

void TankBoss::applyDriverDamage(int32_t amount)
{
    // At 25 hit points, a hit of 10 leaves 15 and a hit of 30 leaves 1. The tank never reaches 0
    // this way, so the fight ends in awaitDud() instead.
    if (amount < getHp())
        setHp(int16_t(getHp() - amount));
    else
        setHp(1);
}

void TankBoss::spawnDriver(float x, float y)
{
    // This driver is not stored, unlike the one from hideBody(), and is attached with false.
    auto* out = new AmmoVarlot(getPlane(), x, y, nullptr);
    out->setFacing(getFacing());
    out->attachToTank(AmmoVarlot::DamageCallback::bind<&TankBoss::applyDriverDamage>(this), this, false);
    out->despawns = 0;
}

Drawable::Position TankBoss::cannonMouth()
{
    Position centre;
    getBoxCentre(centre, kBoxOther);
    return centre;
}

void TankBoss::playSound(const char* name, float volume, bool keep)
{
    Snd::VoiceHandle discard = 0;
    // Only kept sounds go into voice, where InitState() and the destructor can stop them; others
    // use a throwaway handle.
    Snd::playSound(keep ? &voice : &discard, name, 16, 1, volume, 0.0f, -1.0f);
}

void TankBoss::InitState()
{
    // Every state change cuts the kept sound.
    if (Zentrel::Audio::isVoicePlaying(&voice))
        Zentrel::Audio::stopVoice(&voice);
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // At 10 hit points or below, the idle wait shrinks from 5–10 ticks to 2–5.
        shotCount = 0;
        addToHitList();
        stateTimer = uint16_t(getHp() > kLowHitPoints ? Zentrel::randomIntRange(5, 10) : Zentrel::randomIntRange(2, 5));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateKilled:
        flashOff();
        break;
    case kStateWindUp:
    {
        // Collision is off during the wind-up. The rotation saved here is restored when the charge
        // starts and is the target the crash turns back to.
        setGravity(0.0f);
        setCollisionMask(0);
        setCollisionCategory(0);
        savedRotation = getRotation();
        anim.requestState(kAnimWindUp, 0);
        const Position& at = getPosition();
        setPosition({at.x + kWindUpShiftX, at.y + kWindUpShiftY});
        setRotation(kWindUpRotation);
        stateTimer = kWindUpTicks;
        break;
    }
    case kStateCharge:
        setGravity(0.0f);
        setRotation(savedRotation);
        setCollisionMask(kChargeTouchMask);
        setCollisionCategory(kChargeCategory);
        addToHitList();
        // Jumping to home undoes the wind-up shift; the negative charge speed moves the tank left.
        setPosition(home);
        setVelocityXY(kChargeSpeed, 0.0f);
        anim.requestState(kAnimCharge, 0);
        break;
    case kStateCrash:
        playSound("impact_machine_slam", 2.0f, true);
        playSound("break_rubble", 2.0f, false);
        // crashPosition is the baseline that the crash's settling step lowers the tank back to.
        tipped = 0;
        setGravity(0.0f);
        setCollisionMask(0);
        setCollisionCategory(0);
        shake = kCrashShake;
        tipPause = kTipPauseTicks;
        shakeCamera(kCrashShake);
        crashPosition = getPosition();
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateBackUp:
        setVelocityXY(kBackUpEntrySpeed, 0.0f);
        anim.requestState(kAnimBackUp, 0);
        break;
    case kStateVolley:
        chargeStreak = 0;
        anim.requestState(kAnimRevUp, 0);
        break;
    case kStateEmpty:
        driverReturned = 0;
        // The tank stays empty for 600 to 615 ticks unless driverReturned ends it early.
        stateTimer = uint16_t(Zentrel::randomIntRange(600, 615));
        anim.requestState(kAnimEmpty, 0);
        break;
    case kStateAwaitDud:
        anim.requestState(kAnimIdleRev, 0);
        break;
    default:
        break;
    }
}

void TankBoss::tick()
{
    // The timer stops at 0 instead of wrapping its uint16_t.
    if (stateTimer != 0)
        --stateTimer;
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            chooseAttack();
        break;
    case kStateWindUp:
        windUp();
        break;
    case kStateCharge:
        charge();
        break;
    case kStateCrash:
        crash();
        break;
    case kStateBackUp:
        backUp();
        break;
    case kStateVolley:
        volley();
        break;
    case kStateAwaitDud:
        awaitDud();
        break;
    case kStateEmpty:
        emptyTank();
        break;
    default:
        break;
    }
}

void TankBoss::chooseAttack()
{
    bool charges;
    // Above 10 hit points, a coin flip picks a charge unless 4 charges came in a row. At 10 or
    // below, a charge comes only after 4 volleys, so the pattern becomes four volleys and then one
    // charge.
    if (getHp() > kLowHitPoints)
        charges = chargeStreak < kStreakLimit && Zentrel::randomIntRange(0, 100) % 2 == 0;
    else
        charges = volleyStreak >= kStreakLimit;
    if (charges)
    {
        ++chargeStreak;
        volleyStreak = 0;
        setState(kStateWindUp, false);
    }
    else
    {
        ++volleyStreak;
        chargeStreak = 0;
        setState(kStateVolley, false);
    }
}

void TankBoss::puff(float x, float y, float spread)
{
    playSound("enemy_stomp", 0.2f, true);
    auto* effect = new EffectPlayer(getPlane(), x, y, "RunPuff.anim", 1, getFacing(), true, kTankBossAnimSpeed, false);
    effect->setScale(kTankBossPuffScale);
    // Each puff drifts at a fixed x speed, and up or down at random by the spread.
    const float sign = Zentrel::randomIntRange(0, 10) % 2 == 0 ? 1.0f : -1.0f;
    effect->setVelocityXY(kTankBossPuffSpeed, sign * spread);
}

void TankBoss::windUp()
{
    // The puffs below still run on the tick that switches to the charge.
    if (stateTimer == 0)
        setState(kStateCharge, false);
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const Position& at = getPosition();
    // Puffs come on every 10th, 9th and 7th tick at three spots. Tick 90 makes two puffs, and tick
    // 0 makes all three.
    if (stateTimer % 10 == 0)
        puff(at.x, at.y, 0.0125f);
    if (stateTimer % 9 == 0)
        puff(at.x + half.x - 6.0f, at.y, 0.00625f);
    if (stateTimer % 7 == 0)
        puff(home.x - half.x, home.y, 0.01875f);
}

void TankBoss::charge()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // The charge ends when a wall lies within half the body width plus 1.8 ahead; until then the
    // speed is set again each tick.
    if (isWallAhead(half.x + kWallReach))
    {
        setVelocityXY(0.0f, 0.0f);
        setState(kStateCrash, false);
    }
    else
        setVelocityXY(kChargeSpeed, 0.0f);
}

void TankBoss::crash()
{
    // First phase: each tick tips the tank by 0.04, moves it by kTipRise in y and fades the shake
    // by 0.08. From rotation 0, four steps reach -0.16, and the fifth tick sets tipped.
    if (!tipped)
    {
        if (getRotation() > kTipLimit)
        {
            shake -= kCrashShakeFade;
            shakeCamera(shake);
            setRotation(getRotation() - kTipStep);
            const Position& at = getPosition();
            setPosition({at.x, at.y + kTipRise});
        }
        else
            tipped = 1;
    }
    if (!tipped)
        return;
    // Second phase: after a 10-tick pause, the rotation steps back by 0.04 per tick and the tank
    // returns toward crashPosition, stopping at it. Each of these ticks resets stateTimer to 50.
    if (tipPause > 0)
        --tipPause;
    if (tipPause == 0 && getRotation() < savedRotation - kTiltTolerance)
    {
        stateTimer = kSettleTicks;
        setRotation(getRotation() + kTipStep);
        const Position& at = getPosition();
        if (at.y > crashPosition.y)
            setPosition({at.x, at.y - kTipRise});
        else
            setPosition(crashPosition);
        return;
    }
    // Fifty ticks after the rotation is back, it is snapped to savedRotation exactly and the tank
    // backs up.
    if (getRotation() >= savedRotation && stateTimer == 0)
    {
        setRotation(savedRotation);
        setState(kStateBackUp, false);
    }
}

void TankBoss::backUp()
{
    const float x = getPosition().x;
    // With home.x at 50, the tank stops once x passes 49 or comes within 0.2 of home.
    if (std::fabs(x - home.x) < kHomeReach || x > home.x - 1.0f)
    {
        setVelocityXY(0.0f, 0.0f);
        setState(kStateIdle, false);
    }
    else
        setVelocityXY(kBackUpSpeed, 0.0f);
}

void TankBoss::volley()
{
    AnimSequencer& anim = getAnimSequencer();
    // Rev_Up plays once and fires on frame 4. After it ends, three or more shots lead to the dud
    // wait; otherwise the tank rolls back to home, pauses, and revs up again. The rolling check
    // comes before the second Rev_Up check, so a rolling tank is not asked to roll again.
    if (anim.hasFinished(kAnimRevUp) && shotCount >= 3)
        setState(kStateAwaitDud, false);
    else if (playing(anim, kAnimRollBack))
    {
        const Position& at = getPosition();
        if (std::hypot(at.x - home.x, at.y - home.y) < kRollHomeReach)
        {
            setVelocityX(0.0f);
            anim.requestState(kAnimShotPause, 0);
        }
        else
            setVelocityX(kRollBackSpeed);
    }
    else if (anim.hasFinished(kAnimRevUp))
        anim.requestState(kAnimRollBack, 0);
    else if (anim.hasFinished(kAnimShotPause))
        anim.requestState(kAnimRevUp, 0);
}

void TankBoss::fire()
{
    // Only the first two shots can be normal, and each is a dud when the roll is a multiple of 4,
    // so the third shot is always a dud.
    const bool normal = shotCount < 2 && Zentrel::randomIntRange(0, 100) % 4 != 0;
    const Position mouth = cannonMouth();
    World& world = *getWorld();
    if (normal)
    {
        Snd::playSound(&voice, "explode_cannon_blast", 15, 1, 1.0f, 0.0f, -1.0f);
        new EffectPlayer(getPlane(), mouth.x, mouth.y, "PopcornExplosion.anim", 1, getFacing(), true, kTankBossAnimSpeed,
                         false);
        // A normal ball has no owner, is not tracked, and ends at a wall; the tank recoils by
        // kRecoil in x.
        auto* ball = new EnemySummon(nullptr, getPlane(), "CannonballBig.anim", mouth.x, mouth.y, kCannonballAttack,
                                     "Idle", true, "Impact", true, false, "SmallPoof.anim", "Idle",
                                     "boss_squidvarlot_bounce", true, 0.0f);
        ball->setVelocityXY(kBallSpeed, 0.0f);
        ball->setSounds(nullptr, "SFX_BOMBGUY_EXPLODE");
        ball->setGravity(world.getGravity());
        ball->setCollisionMask(3);
        ball->endAtWall = true;
        ++shotCount;
        const Position& at = getPosition();
        setPosition({at.x + kRecoil, at.y});
        return;
    }
    playSound("action_denied", 3.0f, true);
    new EffectPlayer(getPlane(), mouth.x, mouth.y, "SmallPoof.anim", 1, getFacing(), true, kTankBossAnimSpeed, false);
    // The old dud is detached before its pointer is replaced.
    if (live(cannonball))
        cannonball->clearOwner();
    cannonball = new EnemySummon(this, getPlane(), "CannonballBig.anim", mouth.x, mouth.y, kCannonballAttack, "Dud",
                                 true, "Impact", true, false, "SmallPoof.anim", "Idle", "boss_squidvarlot_bounce", true,
                                 0.0f);
    cannonball->setVelocityXY(kDudVelocityX, kDudVelocityY);
    cannonball->setSounds(nullptr, "cannon_blast");
    cannonball->setGravity(world.getGravity());
    cannonball->setCollisionMask(3);
    // Category 8, which is also added to the dud's hurtCategory, lets it be struck. It turns
    // weightless when hit and gets 5 bounces.
    cannonball->setCollisionCategory(kStruckCategory);
    cannonball->hurtCategory |= kStruckCategory;
    cannonball->weightlessWhenHit = true;
    cannonball->bounceCount = kDudBounces;
    // Setting 4 makes the next Rev_Up end send the tank to wait for the dud.
    shotCount = 4;
}

void TankBoss::awaitDud()
{
    // If the dud is gone without coming back, the tank returns to idle.
    if (!live(cannonball))
    {
        setState(kStateIdle, false);
        return;
    }
    if (!cannonball->overlaps(this, kBoxBody, kBoxBody))
        return;
    cannonball->endNow = true;
    shake = kDudShake;
    shakeCamera(kDudShake);
    flashOn();
    setTint(0xFFFFFF);
    hurtTimer = kHurtTicks;
    const Position mouth = cannonMouth();
    // Above 10 hit points a driver is thrown out and the tank empties. Otherwise the cannon mouth
    // is saved for hideBody()'s driver and the tank is killed.
    if (getHp() > kLowHitPoints)
    {
        spawnDriver(mouth.x, mouth.y);
        setState(kStateEmpty, false);
    }
    else
    {
        deathPosition = mouth;
        setState(kStateKilled, false);
    }
}

void TankBoss::emptyTank()
{
    // After setState() the rest of this tick still runs.
    if (stateTimer == 0 || driverReturned)
        setState(kStateIdle, false);
    // The flash holds for 15 ticks, then the shake fades by 0.2 per tick from 1.0, lasting about
    // five more ticks.
    if (hurtTimer > 0)
    {
        --hurtTimer;
        return;
    }
    shake -= kEmptyShakeFade;
    if (shake > 0.0f)
        shakeCamera(shake);
    flashOff();
}

void TankBoss::onAnimEvent(uint32_t id, uint32_t)
{
    // kEventFire is scheduled on frame 4 of Rev_Up in animStateFactory().
    if (id == kEventFire)
        fire();
    else if (id == kEventDriverOut)
    {
        const Position mouth = cannonMouth();
        spawnDriver(mouth.x, mouth.y);
    }
}

void TankBoss::onBattleStart()
{
    World& world = *getWorld();
    ConversationManager* talk = world.conversationManager;
    Tavessa* heroine = world.getPlayer();
    const Position& at = getPosition();
    // On the first call the heroine runs to 10 units left of the tank and turns to face it.
    if (!introStarted)
    {
        Snd::stopMusic();
        if (heroine)
        {
            heroine->queueCommand(Collidable::kCommandRun, at.x - kIntroWalk, at.y, 0, nullptr);
            heroine->queueCommand(Collidable::kCommandFaceToward, at.x, at.y, 0, nullptr);
            heroine->startCommand();
        }
        introStarted = 1;
    }
    // The talk starts once the timer is 0 and the heroine has finished walking. Setting the timer
    // to 10000 marks the talk as started, so this block does not repeat.
    if (stateTimer == 0 && (!heroine || heroine->isCommandQueueEmpty()))
    {
        if (talk)
            talk->startConversation("ammoIntroBoss", true, false, false);
        if (heroine)
        {
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kIntroPose, nullptr);
            heroine->startCommand();
        }
        stateTimer = kIntroTalkTicks;
    }
    // Without a conversation manager the talk is over at once.
    if (stateTimer == 0 || (talk && !talk->isFinished()))
        return;
    // This empties the heroine's current command slot, ending the intro pose.
    if (heroine)
        heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
    if (talk)
        talk->clear(true);
    advanceStage();
    Snd::PlayMusic(kBattleMusic, 1.0f / 30.0f);
    // Cleared so that a later call starts the intro again.
    introStarted = 0;
    if (heroine)
    {
        heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, 0, nullptr);
        heroine->startCommand();
        heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
    }
}

void TankBoss::spawnDeathExplosion()
{
    Rect box;
    getCollisionBox(box, kBoxBody);
    // Three explosions go at random points in the body box, widened by 1 unit.
    for (int i = 0; i < 3; ++i)
    {
        Vec2 at;
        randomPointInRect(at, box.left - 1.0f, box.right + 1.0f, box.top + 1.0f, box.bottom - 1.0f, true);
        auto* effect =
            new EffectPlayer(getPlane(), at.x, at.y, "bossExplosion.anim", 1, getFacing(), true, kTankBossAnimSpeed, false);
        effect->setNoWorldTint(1);
    }
}

void TankBoss::hideBody()
{
    getAnimSequencer().requestState(kAnimDeadIdle, 0);
    // This driver is kept in driver so the destructor can remove it, and it is attached with true.
    driver = new AmmoVarlot(getPlane(), deathPosition.x, deathPosition.y, nullptr);
    driver->setFacing(getFacing());
    driver->attachToTank(AmmoVarlot::DamageCallback::bind<&TankBoss::applyDriverDamage>(this), this, true);
    driver->despawns = 0;
    struct Smoke
    {
        float x, y, first;
    };
    // The eight emitters come in mirrored pairs: positive x offsets drift with a positive first
    // value, negative ones with a negative one.
    constexpr Smoke smokes[] = {{2.5f, 4.5f, 0.045f},   {-3.55f, 4.5f, -0.045f}, {2.4f, 4.4f, 0.035f},
                                {-3.58f, 4.4f, -0.035f}, {1.5f, 2.5f, 0.035f},    {-4.35f, 2.5f, -0.035f},
                                {0.5f, 1.5f, 0.025f},    {-4.3f, 2.3f, -0.025f}};
    for (const Smoke& s : smokes)
        new SmokeEmitter(getPlane(), this, s.x, s.y, {s.first, 0.04f}, 40, 7, 80, 0, 1.0f, 10);
    World& world = *getWorld();
    // The heroine's walk to 12 units left of the tank is queued while the cutscene flag is on.
    world.setCutsceneActive(true);
    if (Tavessa* heroine = world.getPlayer())
    {
        const Position& at = getPosition();
        heroine->queueCommand(Collidable::kCommandRun, at.x - kOutroWalk, at.y, 0, nullptr);
        heroine->queueCommand(Collidable::kCommandFaceToward, at.x, at.y, 0, nullptr);
        heroine->startCommand();
    }
    world.setCutsceneActive(false);
}

void TankBoss::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        // The last argument is -1 for the looping clips, and 1 or 2 for Rev_Up and the shot pause,
        // whose ends volley() waits on.
        sequencer->addSegment(AnimSegment(a, "Idle", 0.2f, -1), 0);
        break;
    case kAnimDeadIdle:
        sequencer->addSegment(AnimSegment(a, "Dead_Idle", 0.25f, -1), 0);
        break;
    case kAnimCharge:
    // The wind-up and the charge share the Walk clip at 0.5.
    case kAnimWindUp:
        sequencer->addSegment(AnimSegment(a, "Walk", 0.5f, -1), 0);
        break;
    case kAnimBackUp:
        sequencer->addSegment(AnimSegment(a, "Backup", 0.5f, -1), 0);
        break;
    case kAnimRevUp:
        sequencer->addSegment(AnimSegment(a, "Rev_Up", 0.25f, 1), 0);
        sequencer->addFrameEvent(framesToTicks(4, 0.25f), kEventFire, 0);
        break;
    case kAnimEmpty:
        sequencer->addSegment(AnimSegment(a, "Empty", 0.25f, -1), 0);
        break;
    case kAnimIdleRev:
        sequencer->addSegment(AnimSegment(a, "IdleRev", 1.0f / 3.0f, -1), 0);
        break;
    case kAnimRollBack:
        sequencer->addSegment(AnimSegment(a, "Walk", 0.2f, -1), 0);
        break;
    case kAnimShotPause:
        sequencer->addSegment(AnimSegment(a, "Idle", 1.0f / 6.0f, 2), 0);
        break;
    default:
        break;
    }
}
