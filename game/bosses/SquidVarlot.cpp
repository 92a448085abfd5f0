/*
 * Runs the squid boss as a per-tick state machine. The constructor builds a banner, two armour
 * halves and a hidden food prop. onBattleStart holds the fight until the heroine stands and the
 * intro talk ends, and tick counts down timers, then calls one handler per state. InitState sets
 * each state up once on entry, and its handler moves on when a timer or animation ends. The boss
 * alternates a back-step and a bouncing charge with leap series that land with shock waves, and it
 * eats to heal. At half hit points a scripted scene leaves it enraged and armoured.
 */
#include "game/bosses/SquidVarlot.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/Achievements.h"
#include "game/bosses/SquidVarlotProp.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint16_t kSquidVarlotCategory = 4;
constexpr uint16_t kSquidVarlotTouchMask = 0x103;
constexpr float kSquidTriggerDistance = 128.0f;
constexpr const char* kAnimFile = "SquidVarlot.anim";
constexpr const char* kIntroTalk = "SquidVarlotStart";
constexpr int32_t kSquidVarlotMusic = 43;
constexpr float kSquidVarlotMusicFade = 1.0f / 30.0f;
constexpr int32_t kBodyDamage = 2;
constexpr int32_t kLandingDamage = 3;
constexpr int32_t kWaveDamage = 2;
constexpr int32_t kBigWaveDamage = 3;
constexpr float kHalfPi = 1.5707963f;
constexpr float kWaveOffset = 2.0f;
constexpr float kWaveSpeed = 0.1875f;
// kArmourDrop parks both halves off marker 3's height while unused. kArmourStart is how far to
// either side of the body they reappear, and kArmourStep is how far each closes per tick, so
// closing takes 12 / 0.4 = 30 ticks.
constexpr float kArmourDrop = 10.0f;
constexpr float kArmourStart = 12.0f;
constexpr float kArmourStep = 0.4f;
constexpr float kHeroineAside = 6.0f;
constexpr float kBannerEnd = -45.0f;
constexpr float kBannerSpeed = -0.1875f;
// A meal needs hp below this share of maxHitPoints and at least kMealChoices idle endings since
// the last meal.
constexpr float kMealShare = 0.85f;
constexpr int32_t kMealChoices = 3;
constexpr int32_t kFoodFrames = 8;
// Puts a nonzero value in stateTimer when the intro talk starts, so the next tick does not start
// the talk again.
constexpr int32_t kTalkTicks = 1000;
// The heroine's animation she holds while the scene waits for her to land.
constexpr int32_t kHeroineLandingAnim = 12;

} // namespace

SquidVarlot::SquidVarlot(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, 0),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SquidVarlot::tick>(this))
{
    setUpClass(kEntityType, kAnimFile, AnimSequencer::StateFactory::bind<&SquidVarlot::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&SquidVarlot::onAnimEvent>(this), kStageWaiting);
    // It cannot be hit until onBattleStart puts it back on the hit list after the intro.
    removeFromHitList();
    setCollisionCategory(kSquidVarlotCategory);
    setCollisionMask(kSquidVarlotTouchMask);
    hp = kHitPoints;
    groundY = std::floor(y);

    // The armour halves wait parked at marker 3 until armourUp or the phase change brings them in
    // from either side.
    const Position centre = marker(3);
    const float depth = getDepth();
    banner = new SquidVarlotProp(plane, kBannerX, groundY + 8.0f, kAnimFile, 0.25f, "Banner");
    banner->setScale(0.7f);
    armourLeft = new SquidVarlotProp(plane, centre.x, centre.y - kArmourDrop, kAnimFile, 0.25f, "ArmorUp_L");
    armourRight = new SquidVarlotProp(plane, centre.x, centre.y - kArmourDrop, kAnimFile, 0.25f, "ArmorUp_R");
    armourLeft->setDepth(depth - 1.0f);
    armourRight->setDepth(depth - 1.0f);
    food = new SquidVarlotProp(plane, x, y, kAnimFile, 0.0f, "Food");
    food->setDepth(depth + 1.0f);
    // The food prop stays hidden except while kStateMeal runs; tick hides it again in every other
    // state.
    food->hide();

    maxHitPoints = kHitPoints;
    lootTable = -1;
    // Reaching this hp in a fight state starts the phase change. tick only checks it while not
    // enraged, so this happens once per fight.
    phaseThreshold = kHitPoints / 2;
    subStep = 0;
    shuffleAttackOrder();
    armourOffTimer = kArmourOffTicks;
    touchEnabled = 1;
    triggerDistance = kSquidTriggerDistance;
    defeatAchievement = "TenTickles";
    // The armed achievement is kept by name in armedAchievement; the defeat achievement is a
    // separate one.
    Achievements::arm("CalamariConnoisseur");
    armedAchievement = "CalamariConnoisseur";
}

SquidVarlot::~SquidVarlot() = default;

void SquidVarlot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SquidVarlot(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// Every contact attack uses the same hit record, and only the damage varies between body, landing
// and wave hits.
HitInfo SquidVarlot::attackOf(int32_t damage)
{
    return HitInfo{120, damage, 1, 1, 0, kEntityType, {0.0f, 0.0f}, {0.125f, 0.0f}, 0, 0, -1};
}

// Props can be removed by the world, so every use goes through this check and skips a prop that is
// no longer alive.
SquidVarlotProp* SquidVarlot::liveProp(SquidVarlotProp* prop) const
{
    return getWorld()->isObjectAlive(prop);
}

Drawable::Position SquidVarlot::marker(size_t index) const
{
    return getWorld()->levelMarkers[index];
}

// Attack-order values 0 and 2 pick those markers, and any other value picks marker 1.
Drawable::Position SquidVarlot::leapMarker(int32_t value) const
{
    return marker(value == 0 || value == 2 ? size_t(value) : 1u);
}

void SquidVarlot::playSound(const char* name, int32_t priority, float pan)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, name, priority, 1, 1.0f, pan, -1.0f);
}

void SquidVarlot::playArmourHit()
{
    Snd::VoiceHandle voice = 0;
    Snd::playRandomSound(&voice, "squid_armor_hit", 3, 10, 1, 1.0f, 0.0f, -1.0f);
}

void SquidVarlot::setHeroineCommand(int32_t kind, float x, float y, int32_t argument)
{
    if (Tavessa* heroine = getWorld()->getPlayer())
        heroine->queueCommand(kind, x, y, argument, nullptr);
}

// Swaps two random slots twice, starting from 0, 1, 2, so a leap series visits markers 0, 1 and 2
// once each in random order. When both picks are equal, that swap changes nothing.
void SquidVarlot::shuffleAttackOrder()
{
    attackOrder = {0, 1, 2};
    for (int i = 0; i < 2; ++i)
    {
        const int32_t a = Zentrel::randomIntRange(0, 10) % 3;
        const int32_t b = Zentrel::randomIntRange(0, 10) % 3;
        std::swap(attackOrder[size_t(a)], attackOrder[size_t(b)]);
    }
    attackIndex = 0;
}

void SquidVarlot::takeDamage(HitInfo& hit)
{
    World& world = *getWorld();
    const Tavessa* heroine = world.getPlayer();
    // Hits that land after the heroine has died are ignored.
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    if (!armoured)
    {
        playSound(Zentrel::randomIntRange(0, 100) <= 50 ? "strike_enemy_02" : "strike_enemy_01");
        Boss::takeDamage(hit);
        return;
    }
    // While armoured, a hit only blinks the boss and never reaches Boss::takeDamage, except for
    // the breaking blow.
    damageBlinkTicks = 10;
    // An attackKind and attackerType of zero mark the heroine's own blow; only that blow,
    // delivered as a down-thrust while the boss is no higher than marker 3, breaks the armour.
    const bool byHerself = hit.attackKind == 0 && hit.attackerType == 0;
    if (byHerself && heroine && heroine->getState() == kTavessaState_DownThrust &&
        getPosition().y <= marker(3).y)
    {
        setState(kStateArmourBreak, false);
        return;
    }
    playSound("impact_bounce_sharp");
    Rect box;
    getCollisionBox(box, kBoxBody);
    // An all-zero box means no body box this frame, so the number goes to the origin instead of
    // the top centre of the body.
    const bool empty = box.left == 0.0f && box.right == 0.0f && box.top == 0.0f && box.bottom == 0.0f;
    const float x = empty ? 0.0f : (box.left + box.right) / 2.0f;
    const float y = empty ? 0.0f : box.top;
    world.addFloatingNumber(x, y, 0.0f, 0.0625f, 0, 60, 0xFFFFFF, true);
}

void SquidVarlot::onKilled(HitInfo hit)
{
    // Shock waves still in flight are cleared before the base kill runs.
    getWorld()->removeAllOfType(kShockWaveType, false);
    Boss::onKilled(hit);
}

void SquidVarlot::onDefeated()
{
    getAnimSequencer().requestState(kAnimDie, 0);
    runDeathSequence();
}

void SquidVarlot::spawnDeathExplosion()
{
    spawnBodyExplosion();
}

void SquidVarlot::onBattleStart()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    // Step 0 waits until the heroine is standing, then turns her to face right; later calls skip
    // it.
    if (subStep == 0)
    {
        if (heroine && !heroine->isOnGround())
            return;
        if (heroine)
            heroine->setFacing(1.0f);
        subStep = 1;
    }
    ConversationManager* talk = world.conversationManager;
    // The talk starts once; without a conversation manager it is over at once.
    if (stateTimer == 0 && talk && !talk->isRunning() && !talk->isFinished())
    {
        stateTimer = kTalkTicks;
        talk->startConversation(kIntroTalk, true, false, false);
    }
    if (talk && !talk->isFinished())
        return;
    if (talk)
        talk->clear(true);
    // The fight begins here: the next stage, the boss music, and the boss back on the hit list.
    advanceStage();
    Snd::PlayMusic(kSquidVarlotMusic, kSquidVarlotMusicFade);
    stateTimer = 0;
    addToHitList();
}

void SquidVarlot::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    // Armoured clips are chosen when a state is requested. Changing the armoured flag only changes
    // the look at the next request.
    const bool armour = armoured != 0;
    const char* idle = armour ? "Armor_Idle" : "Idle";
    const char* attackClip = armour ? "Armor_Attack" : "Attack";
    const char* buildUp = armour ? "Armor_BuildUp" : "BuildUp";
    const char* jump = armour ? "Armor_Jump" : "Jump";
    switch (state)
    {
    case kAnimIdle: sequencer->addSegment(AnimSegment(a, idle, 0.25f, -1), 0); break;
    case kAnimAttack: sequencer->addSegment(AnimSegment(a, attackClip, 1.0f / 3.0f, -1), 0); break;
    case kAnimBuildUp: sequencer->addSegment(AnimSegment(a, buildUp, 0.5f, -1), 0); break;
    // The Jump clip is split by frame ranges: wind-up 0 to 3, a held frame, the fall 3 to 6, the
    // landed frame 6, and recovery 7 to 11.
    case kAnimJump: sequencer->addSegment(AnimSegment::frameRange(a, jump, 0, 3, 1.0f / 6.0f, 1), 0); break;
    case kAnimJumpHold: sequencer->addSegment(AnimSegment::frameRange(a, jump, 2, 3, 1.0f, -1), 0); break;
    case kAnimFall: sequencer->addSegment(AnimSegment::frameRange(a, jump, 3, 6, 1.0f / 6.0f, 5), 0); break;
    case kAnimLanded: sequencer->addSegment(AnimSegment::frameRange(a, jump, 6, 6, 1.0f, -1), 0); break;
    case kAnimRecover: sequencer->addSegment(AnimSegment::frameRange(a, jump, 7, 11, 0.1f, 1), 0); break;
    case kAnimArmourOn: sequencer->addSegment(AnimSegment::frameRange(a, "ArmorUp", 0, 5, 0.25f, -1), 0); break;
    case kAnimArmourClose: sequencer->addSegment(AnimSegment::fromFrame(a, "ArmorUp", 6, 0.5f, 1), 0); break;
    case kAnimArmourBreak: sequencer->addSegment(AnimSegment(a, "Armor_Break", 0.25f, 1), 0); break;
    case kAnimGobble: sequencer->addSegment(AnimSegment(a, "Gobble", 0.25f, 7), 0); break;
    case kAnimSparklers: sequencer->addSegment(AnimSegment(a, "Sparklers", 0.25f, -1), 0); break;
    case kAnimGrunt: sequencer->addSegment(AnimSegment(a, "Grunt", 0.25f, -1), 0); break;
    case kAnimDie: sequencer->addSegment(AnimSegment(a, "Die", 0.2f, 1), 0); break;
    default: break;
    }
}

void SquidVarlot::onAnimEvent(uint32_t id, uint32_t)
{
    // The meal's bites of the animation heal without a cap.
    if (id == kEventHeal)
        hp = int16_t(std::min<int32_t>(hp + kHeal, INT16_MAX));
}

void SquidVarlot::InitState()
{
    // The step counters, sceneTimer and the one-shot sound latch restart on every state entry; the
    // multi-step handlers rely on this.
    subStep = 0;
    sceneTimer = 0;
    soundLatch = 0;
    World& world = *getWorld();
    AnimSequencer& anim = getAnimSequencer();
    const Position at = getPosition();
    switch (getState())
    {
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        break;
    case kStateIdle:
        // Within a tile of the arena centre it faces the heroine; elsewhere it faces the centre.
        // Enraged idles are shorter, at 50 ticks against 75.
        if (std::fabs(at.x - kArenaCentreX) <= 1.0f)
            facePlayer(false);
        else
            faceToward(kArenaCentreX, false);
        anim.requestState(kAnimIdle, 0);
        setVelocityXY(0.0f, 0.0f);
        stateTimer = enraged ? 50 : 75;
        break;
    case kStateBackStep:
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        // The back-step starts moving away from its facing. Worked case, not enraged: -0.4 plus
        // 0.015 per tick changes sign after 27 ticks, and the charge begins.
        rollVelocity = getFacing() * -0.4f;
        anim.requestState(kAnimBuildUp, 0);
        break;
    case kStateCharge:
        playSound("woosh_turbo");
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimAttack, 0);
        rollVelocity = 0.0f;
        break;
    case kStateLeap:
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimJump, 0);
        // After all three order slots are used, a new order is drawn before the target is picked.
        if (attackIndex >= 3)
            shuffleAttackOrder();
        if (enraged && stompsLeft <= 0)
            stompsLeft = 3;
        jumpProgress = 0.0f;
        jumpStart = at;
        // The clamp keeps the index a valid slot even when drop has pushed attackIndex past 2.
        jumpTarget = leapMarker(attackOrder[size_t(std::clamp(attackIndex, 0, 2))]);
        break;
    case kStateHang:
        // It is hittable again at the top of each leap.
        addToHitList();
        setGravity(0.0f);
        stateTimer = enraged ? 10 : 18;
        break;
    case kStateDrop:
        setGravity(world.getGravity());
        // Launched downward with the world's gravity; drop waits for ground contact.
        setVelocityY(enraged ? -0.9375f : -0.625f);
        anim.requestState(kAnimFall, 0);
        playSound("whoosh_short_dark");
        break;
    case kStateLanded:
        shakeCamera(0.2f);
        anim.requestState(kAnimLanded, 0);
        // Shorter pauses are used between landings of a series than after the last one, and
        // enraged pauses are shorter again.
        if (!enraged)
            stateTimer = seriesLeft > 0 ? 10 : 30;
        else
            stateTimer = stompsLeft > 0 ? 5 : 15;
        break;
    case kStateRecover:
        anim.requestState(kAnimRecover, 0);
        break;
    case kStateMeal:
        anim.requestState(kAnimGobble, 0);
        stateTimer = 0;
        // The plate is shown at the body, facing the same way, from its first frame.
        if (SquidVarlotProp* plate = liveProp(food))
        {
            plate->setPosition(at);
            plate->show();
            plate->getAnimSequencer().setFrameInSegment(0);
            plate->setFacing(getFacing());
        }
        break;
    case kStatePhaseChange:
    {
        playSound("gesture_confused");
        removeFromHitList();
        world.setCutsceneActive(true);
        setVelocityXY(0.0f, 0.0f);
        setGravity(world.getGravity());
        stateTimer = 200;
        Snd::stopMusic();
        anim.requestState(kAnimDie, 0);
        world.removeAllOfType(kShockWaveType, false);
        Tavessa* heroine = world.getPlayer();
        // An airborne heroine is held in her landing animation; phaseChange step 0 waits for her
        // to touch down.
        if (heroine && !heroine->isOnGround())
        {
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineLandingAnim, nullptr);
        }
        break;
    }
    case kStateArmourUp:
        removeFromHitList();
        setVelocityXY(0.0f, 0.0f);
        // The halves start kArmourStart either side of the body, and armourUp slides them in.
        anim.setState(kAnimArmourOn, 0);
        if (SquidVarlotProp* left = liveProp(armourLeft))
            left->setPosition({at.x - kArmourStart, at.y});
        if (SquidVarlotProp* right = liveProp(armourRight))
            right->setPosition({at.x + kArmourStart, at.y});
        playSound("whoosh_bright_med");
        break;
    case kStateArmourBreak:
        removeFromHitList();
        setVelocityXY(0.0f, 0.0f);
        anim.setState(kAnimArmourBreak, 0);
        playSound("squidvarlot_armor_split");
        break;
    default:
        break;
    }
}

void SquidVarlot::tick()
{
    // stateTimer counts down before the handlers run, so a handler sees zero on the tick it
    // expires.
    if (stateTimer > 0)
        --stateTimer;
    // The armour-return countdown runs only while enraged and unarmoured.
    if (enraged && !armoured && armourOffTimer > 0)
        --armourOffTimer;
    // Body damage is restored each tick; drop and landed raise it to landing damage afterwards for
    // their states.
    setAttack(attackOf(kBodyDamage), true);
    switch (getState())
    {
    case kStateIdle: idle(); break;
    case kStateBackStep: backStep(); break;
    case kStateCharge: charge(); break;
    case kStateLeap: leap(); break;
    case kStateHang:
        if (stateTimer == 0)
            setState(kStateDrop, false);
        break;
    case kStateDrop: drop(); break;
    case kStateLanded: landed(); break;
    case kStateRecover:
        if (getAnimSequencer().hasFinished(kAnimRecover))
            setState(kStateIdle, false);
        break;
    case kStateMeal: meal(); break;
    case kStatePhaseChange: phaseChange(); break;
    case kStateArmourUp: armourUp(); break;
    case kStateArmourBreak: armourBreak(); break;
    default: break;
    }
    // Half the hit points gone in a fight state: the phase change. A kill and the
    // encounter's stages are left alone.
    const int32_t state = getState();
    const bool fighting = state == kStateIdle || state >= kStateCharge;
    if (!enraged && fighting && hp <= phaseThreshold)
        setState(kStatePhaseChange, false);
    if (getState() != kStateMeal)
        if (SquidVarlotProp* plate = liveProp(food))
            plate->hide();
}

void SquidVarlot::idle()
{
    // The idle pause ends here, and seriesLeft is refilled to 3 for the next charge or leap
    // series.
    if (stateTimer != 0)
        return;
    playSound("gesture_perkup");
    seriesLeft = 3;
    // After a charge it leaps, with fresh stomps and a fresh order; otherwise it back-steps. The
    // choice below can replace this with an armour-up or a meal.
    if (getPreviousState() == kStateCharge)
    {
        stompsLeft = 3;
        shuffleAttackOrder();
        setState(kStateLeap, false);
    }
    else
        setState(kStateBackStep, false);
    if (!armoured)
    {
        if (enraged && armourOffTimer == 0)
        {
            setState(kStateArmourUp, false);
            return;
        }
        if (eatCounter >= kMealChoices && float(hp) < kMealShare * float(maxHitPoints))
        {
            eatCounter = 0;
            setState(kStateMeal, false);
            return;
        }
    }
    // eatCounter counts idle endings up to kMealChoices, so at least three pass between meals.
    if (eatCounter < kMealChoices)
        ++eatCounter;
}

void SquidVarlot::backStep()
{
    const float facing = getFacing();
    rollVelocity += facing * (enraged ? 0.02f : 0.015f);
    setVelocityXY(rollVelocity, 0.0f);
    if (Global::getFrameCount() % 10 == 0)
        playSound(armoured ? "footstep_gravel_03" : "gesture_presenting", 10, -1.0f);
    if ((rollVelocity > 0.0f) == (facing > 0.0f))
        setState(kStateCharge, false);
}

void SquidVarlot::charge()
{
    // Top speed is 7/16 tiles per tick when enraged and 6/16 otherwise.
    const float top = (enraged ? 7.0f : 6.0f) * 0.0625f;
    if (isBlockedAhead())
    {
        if (armoured)
            playArmourHit();
        else
            playSound("boss_squidvarlot_bounce");
        shakeCamera(0.15f);
        // At no bounces left a wall only turns it; the count never wraps.
        if (seriesLeft > 0)
            --seriesLeft;
        turnAround();
        // After a bounce it moves away from the wall at full speed.
        rollVelocity = top * getFacing();
    }
    if (seriesLeft > 0)
        rollVelocity = std::clamp(rollVelocity + getFacing() * 0.05f, -top, top);
    else
    {
        // With no bounces left it brakes by 0.03 per tick. From 0.375 that takes 13 ticks, then it
        // goes idle.
        if (rollVelocity > 0.0f)
            rollVelocity = std::min(std::max(rollVelocity - 0.03f, 0.0f), top);
        else if (rollVelocity < 0.0f)
            rollVelocity = std::max(std::min(rollVelocity + 0.03f, 0.0f), -top);
        if (rollVelocity == 0.0f)
        {
            setVelocityXY(0.0f, 0.0f);
            setState(kStateIdle, true);
            return;
        }
    }
    setVelocityXY(rollVelocity, 0.0f);
}

void SquidVarlot::placeOnLeap()
{
    // x eases in with 1 - cos and y eases out with sin. At progress 0.5, x has covered about 29%
    // of its distance and y about 71%, so it rises first and then swings across.
    const float a = jumpProgress * kHalfPi;
    const float dx = jumpTarget.x - jumpStart.x;
    const float dy = jumpTarget.y - jumpStart.y;
    setPosition({jumpStart.x + dx * (1.0f - std::cos(a)), jumpStart.y + dy * std::sin(a)});
}

void SquidVarlot::leap()
{
    // Nothing moves until the wind-up animation ends.
    if (!getAnimSequencer().hasFinished(kAnimJump))
        return;
    if (!soundLatch)
    {
        playSound("impact_rubbery");
        soundLatch = 1;
    }
    const float dx = std::fabs(jumpTarget.x - jumpStart.x);
    // Long jumps advance more slowly. Worked case: dx 10 gives a step of 0.01, so the first
    // advance is 1/30 + 0.01, about 0.043, and it shrinks as progress nears 1.
    const float step = dx > 8.0f ? 0.01f : dx > 1.0f ? 0.02f : 0.03f;
    float advance = (1.0f - jumpProgress) / 30.0f + step;
    if (enraged)
        advance += stompsLeft < 3 ? 0.04f : 0.02f;
    jumpProgress = std::clamp(jumpProgress + advance, 0.0f, 1.0f);
    placeOnLeap();
    if (jumpProgress >= 1.0f)
        setState(kStateHang, false);
}

void SquidVarlot::drop()
{
    setAttack(attackOf(kLandingDamage), false);
    // A zero ground tile means it is still falling; the landing is handled once it touches ground.
    if (getGroundTile() == 0)
        return;
    if (armoured)
        playArmourHit();
    else
        playSound("knight_blade_stab");
    setState(kStateLanded, false);
    bool big = true;
    // Not enraged, every landing counts as one leap of the series, and only the last one sends big
    // waves.
    if (!enraged)
    {
        ++attackIndex;
        if (seriesLeft > 0)
            --seriesLeft;
        big = seriesLeft == 0;
    }
    else if (--stompsLeft > 0)
        big = false;
    else
    {
        ++attackIndex;
        if (seriesLeft > 0)
            --seriesLeft;
    }
    sendShockWaves(big);
}

void SquidVarlot::sendShockWaves(bool big)
{
    const HitInfo hit = attackOf(big ? kBigWaveDamage : kWaveDamage);
    const char* clip = big ? "ShockWaveBig" : "ShockWave";
    const Position at = getPosition();
    // One wave leaves on each side, kWaveOffset out from the body, moving outward. It is tagged
    // kShockWaveType so kills and the phase change can clear it.
    for (const float side : {1.0f, -1.0f})
    {
        auto* wave = new EnemySummon(nullptr, getPlane(), kAnimFile, at.x + side * kWaveOffset, at.y, hit, clip, true,
                                     nullptr, false, true, nullptr, nullptr, nullptr, true, 0.0f);
        wave->setEntityType(kShockWaveType);
        wave->setGravity(0.0f);
        wave->setVelocityX(side * kWaveSpeed);
        wave->setFacing(side > 0.0f ? getFacing() : -getFacing());
    }
}

void SquidVarlot::landed()
{
    setAttack(attackOf(kLandingDamage), false);
    if (stateTimer != 0)
        return;
    // Enraged, leaping continues while either series leaps or stomps remain.
    const bool more = enraged ? seriesLeft > 0 || stompsLeft > 0 : seriesLeft > 0;
    setState(more ? kStateLeap : kStateRecover, false);
}

void SquidVarlot::meal()
{
    // With stateTimer zero it eats a bite: first on entry, then again every 50 ticks while the
    // gobble lasts. The number shown is 0 when hp is already full.
    if (stateTimer == 0)
    {
        playSound("monster_gobble_food");
        const Position at = getPosition();
        getWorld()->addDamageNumber(at.x, at.y + 1.0f, hp >= maxHitPoints ? 0 : kHeal, false);
        hp = int16_t(std::min(int32_t(hp) + kHeal, maxHitPoints));
        stateTimer = 50;
    }
    SquidVarlotProp* plate = liveProp(food);
    // The plate moves one frame every 20 frames and stays on kFoodFrames.
    if (plate && Global::getFrameCount() % 20 == 0)
    {
        AnimSequencer& frames = plate->getAnimSequencer();
        frames.setFrameInSegment(std::min(frames.getFrameInSegment() + 1, kFoodFrames));
    }
    if (getAnimSequencer().hasFinished(kAnimGobble))
        setState(kStateIdle, false);
}

// Each half moves kArmourStep toward the body per tick and snaps onto it when within a step; a
// missing half counts as closed. Once both are on, both are parked back at marker 3 and it returns
// true, and the armoured clips take over.
bool SquidVarlot::closeArmour()
{
    const float x = getPosition().x;
    bool leftOn = true;
    bool rightOn = true;
    SquidVarlotProp* left = liveProp(armourLeft);
    SquidVarlotProp* right = liveProp(armourRight);
    if (left)
    {
        const Position p = left->getPosition();
        leftOn = p.x + kArmourStep >= x;
        left->setPosition({leftOn ? x : p.x + kArmourStep, p.y});
    }
    if (right)
    {
        const Position p = right->getPosition();
        rightOn = p.x - kArmourStep <= x;
        right->setPosition({rightOn ? x : p.x - kArmourStep, p.y});
    }
    if (!leftOn || !rightOn)
        return false;
    const Position centre = marker(3);
    for (SquidVarlotProp* half : {left, right})
        if (half)
            half->setPosition({centre.x, centre.y - kArmourDrop});
    return true;
}

void SquidVarlot::phaseChange()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    AnimSequencer& anim = getAnimSequencer();
    const Position centre = marker(3);
    const Position at = getPosition();
    switch (subStep)
    {
    case 0:
        // Step 0 waits for the heroine to land, drops her current command and sends her to stand
        // kHeroineAside past the centre, on the side away from the boss, facing the centre.
        if (heroine && !heroine->isOnGround())
            break;
        if (heroine)
        {
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
            heroine->startCommand();
            const float aside = centre.x > at.x ? centre.x + kHeroineAside : centre.x - kHeroineAside;
            heroine->queueCommand(Collidable::kCommandRun, aside, centre.y, 0, nullptr);
            heroine->queueCommand(Collidable::kCommandFaceToward, centre.x, centre.y, 0, nullptr);
            heroine->startCommand();
        }
        subStep = 1;
        break;
    case 1:
        // Step 1 waits for her to arrive and for the 200-tick entry timer to run out.
        if ((heroine && !heroine->isCommandQueueEmpty()) || stateTimer != 0)
            break;
        anim.requestState(kAnimJump, 0);
        jumpProgress = 0.0f;
        jumpStart = at;
        // The peak is midway to the centre and 6 above it. Steps 2 and 3 each take 20 ticks at
        // 0.05 per tick.
        jumpTarget = {(at.x + centre.x) / 2.0f, centre.y + 6.0f};
        Snd::stopMusic();
        playSound("impact_rubbery");
        subStep = 2;
        break;
    case 2:
        if (!anim.hasFinished(kAnimJump))
            break;
        jumpProgress = std::clamp(jumpProgress + 0.05f, 0.0f, 1.0f);
        placeOnLeap();
        if (jumpProgress >= 1.0f)
        {
            jumpProgress = 0.0f;
            jumpStart = getPosition();
            jumpTarget = centre;
            subStep = 3;
        }
        break;
    case 3:
    {
        jumpProgress = std::clamp(jumpProgress + 0.05f, 0.0f, 1.0f);
        const float dx = jumpTarget.x - jumpStart.x;
        const float dy = jumpTarget.y - jumpStart.y;
        // The descent moves x linearly and eases y with 1 - cos, so it drops slowly at first.
        setPosition({jumpStart.x + dx * jumpProgress, jumpStart.y + dy * (1.0f - std::cos(jumpProgress * kHalfPi))});
        if (jumpProgress >= 1.0f)
        {
            stateTimer = 10;
            anim.requestState(kAnimLanded, 0);
            playSound("boss_squidvarlot_bounce");
            Snd::PlayMusic(kSquidVarlotMusic, kSquidVarlotMusicFade);
            subStep = 4;
        }
        break;
    }
    case 4:
        if (stateTimer != 0)
            break;
        anim.requestState(kAnimSparklers, 0);
        subStep = 5;
        break;
    case 5:
        // The banner slides away until it passes kBannerEnd; only then do the armour halves
        // appear.
        if (SquidVarlotProp* flag = liveProp(banner); flag && flag->getPosition().x > kBannerEnd)
        {
            flag->setVelocityX(kBannerSpeed);
            break;
        }
        if (SquidVarlotProp* left = liveProp(armourLeft))
            left->setPosition({at.x - kArmourStart, at.y});
        if (SquidVarlotProp* right = liveProp(armourRight))
            right->setPosition({at.x + kArmourStart, at.y});
        playSound("whoosh_bright_med");
        subStep = 6;
        break;
    case 6:
        if (!closeArmour())
            break;
        anim.setState(kAnimArmourClose, 0);
        playSound("impact_metal_pole");
        subStep = 7;
        break;
    case 7:
        if (!anim.hasFinished(kAnimArmourClose))
            break;
        playSound("gesture_sword_shing");
        sceneTimer = 60;
        subStep = 8;
        break;
    case 8:
        // sceneTimer starts at 60 and runs out after 60 ticks of step 8.
        if (sceneTimer > 0 && --sceneTimer > 0)
            break;
        if (heroine)
        {
            heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, 0, nullptr);
            heroine->startCommand();
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
        }
        world.setCutsceneActive(false);
        addToHitList();
        // Enraged is set here, so the half-hp check in tick never starts the phase change again.
        enraged = 1;
        armoured = 1;
        Snd::PlayMusic(kSquidVarlotMusic, kSquidVarlotMusicFade);
        setState(kStateIdle, false);
        break;
    default:
        break;
    }
}

void SquidVarlot::armourUp()
{
    if (subStep == 0)
    {
        // Step 0 runs until both halves reach the body; step 1 waits for the closing clip.
        if (!closeArmour())
            return;
        getAnimSequencer().setState(kAnimArmourClose, 0);
        playSound("impact_metal_pole", 15);
        subStep = 1;
        return;
    }
    if (!getAnimSequencer().hasFinished(kAnimArmourClose))
        return;
    armoured = 1;
    addToHitList();
    setState(kStateIdle, false);
}

void SquidVarlot::armourBreak()
{
    AnimSequencer& anim = getAnimSequencer();
    // The glass sound plays once, past frame 20 of the break clip; the latch is cleared again by
    // InitState.
    if (!soundLatch && anim.getFrameInSegment() > 20)
    {
        playSound("SFX_GLASS_SMASH");
        soundLatch = 1;
    }
    if (!anim.hasFinished(kAnimArmourBreak))
        return;
    // The countdown restarts, so an enraged boss re-armours kArmourOffTicks unarmoured ticks after
    // this.
    armourOffTimer = kArmourOffTicks;
    armoured = 0;
    addToHitList();
    setState(kStateIdle, false);
}
