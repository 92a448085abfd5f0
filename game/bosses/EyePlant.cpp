/*
 * Runs the eye-plant boss from intro to the freed eye's last hop. The constructor builds the
 * switches, vines and pupil summons, platforms and laser, and records the arena box from level
 * markers. onBattleStart steps the intro by subStep. After that, tick drives one state routine per
 * frame. In the body phase it alternates aimed lasers, a closed pause and slime drips, and it
 * respawns the two switches in turn. When hit points run out, the body explodes under a white fade
 * and the freed eye sinks, hops, bounces and fires sideways. InitState zeroes subTimer and subStep
 * on every state entry, so each routine counts its steps from zero.
 */
#include "game/bosses/EyePlant.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/bosses/EyePlantLaser.h"
#include "game/bosses/EyePlantPlatform.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/enemies/Slime.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// Set only when the intro ends; until then the plant's category and mask are 0, so nothing
// collides with it.
constexpr uint16_t kEyePlantFightCategory = 4;
constexpr uint16_t kEyePlantFightTouchMask = 0x103;
constexpr int32_t kEyePlantMusic = 25;
constexpr float kEyePlantMusicFade = 1.0f / 30.0f;
constexpr float kEyePlantDescentStep = 0.0625f;
// The freed eye is given this downward velocity each tick for 200 ticks, then it starts hopping.
constexpr float kSinkSpeed = 0.0125f;
constexpr uint16_t kSinkTicks = 200;
// Base hop distance per tick. A hit adds a flee bonus of 0.375 that loses 0.005 a tick, so the
// first post-hit tick moves 0.75 and the bonus is gone after 75 ticks.
constexpr float kHopSpeed = 0.375f;
constexpr float kFleeDecay = 0.005f;
constexpr float kEyePlantRadiansPerDegree = 0.017453293f;
constexpr float kDegreesPerRadian = 57.2958f;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr float kSwitchLeftX = 3.0f;
constexpr float kSwitchRightX = 26.0f;
constexpr float kSwitchY = 18.0f;
constexpr HitInfo kSummonAttack{120, 1, 2, 1, 0, kEntityType_EyePlant, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// The arena box, from the markers of the last plant made.
float s_arenaLeft = 0.0f;
float s_arenaRight = 0.0f;
float s_arenaTop = 0.0f;
float s_arenaBottom = 0.0f;

// Plain Euclidean length, used to normalise hop and pupil moves.
float length(Drawable::Position v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

EyePlant::EyePlant(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, kWarpDoor),
      dripAnim(Zentrel::Render::Anim::load(kDripAnimFile)),
      dripVisible(plane->getVisibleList(), dripAnim.get(), 0, x, y),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EyePlant::tick>(this))
{
    setUpClass(kEntityType, kAnimFile, AnimSequencer::StateFactory::bind<&EyePlant::animStateFactory>(this), {},
               kStageWaiting);
    defeatAchievement = "GreenThumb";
    armedAchievement = "MasterGardener";
    // Armed at creation; the defeat and bonus achievements are only named here.
    Achievements::arm(armedAchievement);
    bonusAchievement = "WhatAnEyesore";

    // No collisions during the intro; onBattleStart's last step turns them on.
    setCollisionCategory(0);
    setCollisionMask(0);
    hp = kPlantHitPoints;
    dripVisible.setAlpha(0.0f);
    dripVisible.setDrawParam(getVisible().getDrawParam());
    knockbackCooldown = -1;
    contactFollowsVelocity = 0;
    despawns = 0;
    setGravity(0.0f);
    subTimer = subStep = 0;

    switch1 = new EyePlantSwitch(plane, kSwitchLeftX, kSwitchY, 1);
    switch2 = new EyePlantSwitch(plane, kSwitchRightX, kSwitchY, 2);
    // The left switch is mirrored so the two face each other.
    switch1->setFacing(-switch1->getFacing());
    switch1->despawns = 0;
    switch2->despawns = 0;

    // Vines and pupil are summons drawn from the plant's own anim file. They never collide, never
    // despawn and stay even when off screen.
    const auto makePiece = [&](const char* clip) {
        auto* piece = new EnemySummon(this, plane, kAnimFile, x, y, kSummonAttack, clip, true, nullptr, false, true,
                                      nullptr, nullptr, nullptr, true, 0.0f);
        piece->setCollisionCategory(0);
        piece->setCollisionMask(0);
        piece->despawns = 0;
        piece->despawnOffscreen = false;
        return piece;
    };
    vines = makePiece("Vines");
    pupil = makePiece("Eye_Pupil");
    pupil->setAlpha(0.0f);
    // One depth unit above the body, so the pupil draws over the eye.
    pupil->setDepth(getDepth() + 1.0f);

    platform1 = new EyePlantPlatform(plane, marker(6).x, marker(6).y, nullptr);
    platform1->platformIndex = 1;
    platform2 = new EyePlantPlatform(plane, marker(7).x, marker(7).y, nullptr);
    platform2->platformIndex = 2;

    laser = new EyePlantLaser(plane, x, y);
    laser->setState(EyePlantLaser::kStateHidden, false);

    // Chooses at random which switch comes back first in the first respawn cycle.
    respawnFirstSwitch = Zentrel::randomIntRange(0, 100) > 50;
    switch1Cooldown = switch2Cooldown = kSwitchCooldown;
    spawnPosition = {x, y};

    // Starts offset from its spawn point by kDescent; the intro steps it back to spawnPosition.y.
    setPosition({x, y + kDescent});
    // Markers 2 and 3 bound x, marker 4 is the top and marker 0 the floor. The static box is used
    // by clampToArena for any plant.
    s_arenaLeft = marker(2).x;
    s_arenaRight = marker(3).x;
    s_arenaTop = marker(4).y;
    s_arenaBottom = marker(0).y;
    Snd::stopMusic();
}

EyePlant::~EyePlant()
{
    // Pupil and vines are only detached from the plant here, while live switches are killed.
    // Platforms and the laser are not touched.
    if (EnemySummon* p = liveSummon(pupil))
        p->clearOwner();
    if (EnemySummon* v = liveSummon(vines))
        v->clearOwner();
    if (EyePlantSwitch* s = liveSwitch(switch1))
        s->kill();
    if (EyePlantSwitch* s = liveSwitch(switch2))
        s->kill();
}

void EyePlant::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new EyePlant(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// ---- Parts ----

EyePlantSwitch* EyePlant::liveSwitch(EyePlantSwitch* part) const
{
    // Each live* helper asks the world whether the part still exists. Callers treat a null result
    // as gone, so a stale pointer is never dereferenced.
    return getWorld()->isObjectAlive(part);
}

EyePlantPlatform* EyePlant::livePlatform(EyePlantPlatform* part) const
{
    return getWorld()->isObjectAlive(part);
}

EnemySummon* EyePlant::liveSummon(EnemySummon* part) const
{
    return getWorld()->isObjectAlive(part);
}

EyePlantLaser* EyePlant::liveLaser() const
{
    return getWorld()->isObjectAlive(laser);
}

void EyePlant::onSummonDestroyed(Drawable* summon)
{
    // Only the two tracked summons are cleared; any other drawable passed in is ignored.
    if (summon == vines)
        vines = nullptr;
    else if (summon == pupil)
        pupil = nullptr;
}

void EyePlant::setTint(uint32_t colour)
{
    // Tint and flashes are copied to the vines so body and vines read as one. The pupil is left
    // alone.
    Boss::setTint(colour);
    if (EnemySummon* v = liveSummon(vines))
        v->setTint(colour);
}

void EyePlant::flashOn()
{
    Boss::flashOn();
    if (EnemySummon* v = liveSummon(vines))
        v->flashOn();
}

void EyePlant::flashOff()
{
    Boss::flashOff();
    if (EnemySummon* v = liveSummon(vines))
        v->flashOff();
}

void EyePlant::stopLaser()
{
    // Only a firing beam is sent to its stopping state; otherwise the beam is left as it is.
    EyePlantLaser* beam = liveLaser();
    if (beam && beam->isFiring())
        beam->setState(EyePlantLaser::kStateStopping, false);
}

// ---- Helpers ----

Drawable::Position EyePlant::marker(size_t index) const
{
    return getWorld()->levelMarkers[index];
}

Drawable::Position EyePlant::clampToArena(Position p)
{
    // Keeps kArenaMargin inside every edge; y grows toward the top, so the top is a minimum bound.
    // For example, with left 0, an x of -5 becomes kArenaMargin.
    p.x = std::max(p.x, s_arenaLeft + kArenaMargin);
    p.y = std::max(p.y, s_arenaBottom + kArenaMargin);
    p.x = std::min(p.x, s_arenaRight - kArenaMargin);
    p.y = std::min(p.y, s_arenaTop - kArenaMargin);
    return p;
}

// Signed shortest turn in degrees from a to b. Negative inputs are wrapped up once per loop. For a
// 350, b 10: up is 20, down is -340, so it returns 20. For a 10, b 350 it returns -20. On a tie it
// returns the upward value.
float EyePlant::angleDifference(float a, float b)
{
    while (a < 0.0f)
        a += 360.0f;
    while (b < 0.0f)
        b += 360.0f;
    const float up = b >= a ? b - a : 360.0f - a + b;
    const float down = -(a >= b ? a - b : a + 360.0f - b);
    return std::fabs(down) < std::fabs(up) ? down : up;
}

Drawable::Position EyePlant::eyeCentre()
{
    Rect box;
    // The kBoxOther box is the eye. Its centre is where the pupil, drip and slimes are placed.
    getCollisionBox(box, kBoxOther);
    const Vec2 c = box.getCenter();
    return {c.x, c.y};
}

bool EyePlant::eyeShows()
{
    Rect box;
    getCollisionBox(box, kBoxOther);
    // A zero-height eye box means the eye is closed or hidden.
    return box.top != box.bottom;
}

void EyePlant::introShake(float amount)
{
    // Shakes only on every third frame, and never for a plant whose id is a multiple of 3.
    if (getId() % 3 != 0 && Global::getFrameCount() % 3 == 0)
        shakeCamera(amount);
}

void EyePlant::playSound(const char* name, int32_t priority, float pitch)
{
    Snd::playOnce(name, priority, pitch);
}

void EyePlant::showDrip(int32_t clip, float alpha)
{
    // Stored so drip() can advance from it. The clip is clamped to the anim's range; with no anim
    // or no clips, frame 0 is used.
    dripClip = clip;
    uint32_t first = 0;
    uint32_t end = 0;
    const uint32_t clips = dripAnim ? dripAnim->getClipCount() : 0;
    if (clips > 0)
        dripAnim->getClipFrames(uint32_t(std::clamp<int32_t>(clip, 0, int32_t(clips) - 1)), first, end);
    dripVisible.setAnim(dripAnim.get(), first);
    dripVisible.setAlpha(alpha);
}

void EyePlant::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    constexpr float kSpeed = 0.25f;
    switch (animState)
    {
    case kAnimBodyIdle: sequencer->addSegment(AnimSegment(a, "Body_Idle", kSpeed, -1), 0); break;
    // Plays Body_Close once, then continues from its frame 3 with the same -1 count the idle loops
    // use, so the body stays shut.
    case kAnimBodyClose:
        playSound("foley_stomp_med");
        sequencer->addSegment(AnimSegment(a, "Body_Close", kSpeed, 1), 0);
        sequencer->addSegment(AnimSegment::fromFrame(a, "Body_Close", 3, kSpeed, -1), 0);
        break;
    case kAnimBodyOpen:
        playSound("gesture_recordscratch");
        sequencer->addSegment(AnimSegment(a, "Body_Open", kSpeed, 1), 0);
        break;
    case kAnimEyeIdle: sequencer->addSegment(AnimSegment(a, "Eye_Idle", kSpeed, -1), 0); break;
    case kAnimEyeTurn: sequencer->addSegment(AnimSegment(a, "Eye_Turn", kSpeed, 1), 0); break;
    case kAnimEyeTurnBack: sequencer->addSegment(AnimSegment(a, "Eye_TurnBack", kSpeed, 1), 0); break;
    case kAnimEyeTurnIdle: sequencer->addSegment(AnimSegment(a, "Eye_TurnIdle", kSpeed, -1), 0); break;
    // Like kAnimBodyOpen, but adds frames 3 to 5 afterwards. The intro waits for that whole
    // sequence to finish before revealing the pupil.
    case kAnimBodyOpenHold:
        playSound("gesture_recordscratch");
        sequencer->addSegment(AnimSegment(a, "Body_Open", kSpeed, 1), 0);
        sequencer->addSegment(AnimSegment::frameRange(a, "Body_Open", 3, 5, kSpeed, 5), 0);
        break;
    default: break;
    }
}

// ---- The intro ----

void EyePlant::onBattleStart()
{
    // Called once per intro tick. Step 0 starts closing. Step 1 moves down 0.0625 a tick until
    // passing spawnPosition.y, then snaps there; for example, a start 1 unit above spawn takes 16
    // ticks. Step 2 waits for the open anim, then the fight begins.
    AnimSequencer& anim = getAnimSequencer();
    switch (subStep)
    {
    case 0:
        playSound("enemy_huge_rise_up_2");
        anim.requestState(kAnimBodyClose, 0);
        subStep = 1;
        break;
    case 1:
    {
        introShake(0.05f);
        anim.requestState(kAnimBodyClose, 0);
        const Position at = getPosition();
        float y = at.y - kEyePlantDescentStep;
        if (spawnPosition.y > y)
        {
            y = spawnPosition.y;
            anim.requestState(kAnimBodyOpenHold, 0);
            subStep = 2;
        }
        setPosition({at.x, y});
        break;
    }
    case 2:
        if (anim.hasFinished(kAnimBodyOpenHold))
        {
            pupilActive = true;
            anim.setState(kAnimBodyIdle, 0);
            subStep = 3;
        }
        else
            introShake(0.1f);
        updatePupil();
        break;
    default:
        // Each call past step 2 runs this block; advanceStage is expected to move the plant out of
        // the intro.
        advanceStage();
        Snd::PlayMusic(kEyePlantMusic, kEyePlantMusicFade);
        setCollisionCategory(kEyePlantFightCategory);
        setCollisionMask(kEyePlantFightTouchMask);
        stateTimer = 0;
        updatePupil();
        break;
    }
}

// ---- The fight ----

void EyePlant::tick()
{
    // Switches are refreshed before the state routines use them. Both timers count down to 0 and
    // stop there.
    updateSwitches();
    if (stateTimer != 0)
        --stateTimer;
    if (hurtCooldown != 0)
        --hurtCooldown;
    // Reset to centred each tick; routines that want the pupil looking out clear it again.
    pupilCentred = true;
    switch (state)
    {
    case kStateFightStart: setState(kStateLaser, false); break;
    case kStateClose:
        // Waits 11 ticks with the pupil off centre, then shuts the body and reopens it 61 ticks
        // later.
        if (subStep == 0)
        {
            pupilCentred = false;
            if (++subTimer > 10)
            {
                getAnimSequencer().requestState(kAnimBodyClose, 0);
                subTimer = 0;
                subStep = 1;
            }
        }
        else if (++subTimer > 60)
            setState(kStateOpen, false);
        // The drip sprite is hidden once the eye closes, so it does not hang in the air.
        if (dripVisible.getAlpha() != 0.0f && !eyeShows())
            showDrip(0, 0.0f);
        break;
    case kStateOpen:
        if (getAnimSequencer().hasFinished(kAnimBodyOpen))
        {
            // Drips only while fewer than kMaxSlimes slimes are in the hit list; otherwise it goes
            // back to the laser.
            if (getWorld()->countInHitListOfType(Slime::kEntityType) < kMaxSlimes)
            {
                dripsThisRound = 0;
                setState(kStateDrip, false);
            }
            else
                setState(kStateLaser, false);
        }
        break;
    case kStateLaser: laserAttack(); break;
    case kStateDrip: drip(); break;
    case kStateBodyDestroyed: destroyBody(); break;
    case kStateEyeSinks:
        if (stateTimer == 0)
        {
            setState(kStateEyeHops, false);
            // The eye becomes hittable again only as hopping begins.
            addToHitList();
        }
        setVelocityY(-kSinkSpeed);
        break;
    case kStateEyeHops: hop(); break;
    case kStateEyeBounces: bounce(); break;
    case kStateEyeLaser: eyeLaser(); break;
    default: break;
    }
    if (pupilActive)
        updatePupil();
    // While the body lives, the beam is re-aimed every tick from the pupil. The laser angle is
    // mirrored as -(aimAngle + 180).
    if (!eyeFreed)
    {
        EyePlantLaser* beam = liveLaser();
        if (beam && beam->isFiring())
        {
            // Without a pupil the beam leaves from the eye's centre.
            EnemySummon* eye = liveSummon(pupil);
            beam->aim(eye ? eye->getPosition() : eyeCentre(), -(aimAngle + 180.0f));
        }
    }
}

void EyePlant::InitState()
{
    subTimer = subStep = 0;
    AnimSequencer& anim = getAnimSequencer();
    World& world = *getWorld();
    switch (state)
    {
    case kStateFightStart:
    case kStateLaser: anim.requestState(kAnimBodyIdle, 0); break;
    case kStateClose:
        anim.requestState(kAnimBodyIdle, 0);
        stopLaser();
        break;
    case kStateOpen: anim.requestState(kAnimBodyOpen, 0); break;
    case kStateDrip:
        showDrip(0, 1.0f);
        anim.requestState(kAnimBodyIdle, 0);
        // Counts entries, including forced re-entries from drip(), to cap drips per round.
        ++dripsThisRound;
        break;
    case kStateBodyDestroyed:
        world.slayAllOfType(Slime::kEntityType);
        // Each timer becomes one explosion source in explodeBody, first firing 10 to 20 ticks from
        // now.
        for (uint16_t& timer : subclassTimers)
            timer = uint16_t(Zentrel::randomIntRange(10, 20));
        removeFromHitList();
        anim.requestState(kAnimBodyClose, 0);
        if (EyePlantSwitch* s = liveSwitch(switch1))
            s->shrivel();
        if (EyePlantSwitch* s = liveSwitch(switch2))
            s->shrivel();
        break;
    case kStateEyeSinks:
        Snd::PlayMusic(kEyePlantMusic, kEyePlantMusicFade);
        stateTimer = kSinkTicks;
        break;
    // enterHops may set subStep after the reset above, so a later hop series starts mid-cycle.
    case kStateEyeHops: enterHops(); break;
    case kStateEyeBounces:
    {
        setVelocityXY(0.0f, 0.0f);
        bounceAngle = 0.0f;
        // Faces toward the midpoint of markers 0 and 1. Frame parity decides whether the bounce
        // ends at a landing or at an apex.
        const float middle = (marker(0).x + marker(1).x) / 2.0f;
        setFacing(middle > getPosition().x ? 1.0f : -1.0f);
        bounceCount = 0;
        anim.requestState(kAnimEyeIdle, 0);
        exitAtApex = Global::getFrameCount() % 2 == 0;
        break;
    }
    case kStateEyeLaser: anim.requestState(kAnimEyeTurn, 0); break;
    default: Boss::InitState(); break;
    }
}

void EyePlant::laserAttack()
{
    if (subStep != 0)
        pupilCentred = false;
    float aim = aimAngle;
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        const Position centre = eyeCentre();
        const float dx = heroine->getPosition().x - centre.x;
        const float dy = heroine->getPosition().y - centre.y;
        // Converts to a standard angle: heroine directly right gives 0, directly above gives 90.
        // With no heroine, aim stays aimAngle, so turn is 0.
        aim = 90.0f - std::atan2(dx, dy) * kDegreesPerRadian;
    }
    // Shortest signed turn from the current aimAngle toward the heroine.
    const float turn = -angleDifference(aim, aimAngle);
    EyePlantLaser* beam = liveLaser();
    // Step 0 waits 31 ticks, then snaps to the target. Step 1 tracks at up to 2 degrees a tick for
    // 101 ticks, then charges. Step 2 holds 101 ticks. Step 3 fires at up to 0.2 degrees a tick
    // for 81 ticks. The last step waits 61 ticks, then closes.
    switch (subStep)
    {
    case 0:
        if (++subTimer > 30)
        {
            aimAngle = aim;
            subTimer = 0;
            subStep = 1;
        }
        break;
    case 1:
        aimAngle += 0.1f * std::clamp(turn, -20.0f, 20.0f);
        if (++subTimer > 100)
        {
            if (beam)
                beam->setState(EyePlantLaser::kStateCharging, false);
            subTimer = 0;
            subStep = 2;
        }
        break;
    case 2:
        if (++subTimer > 100)
        {
            subTimer = 0;
            subStep = 3;
        }
        break;
    case 3:
        aimAngle += 0.02f * std::clamp(turn, -10.0f, 10.0f);
        if (++subTimer > 80)
        {
            if (beam)
                beam->setState(EyePlantLaser::kStateStopping, false);
            subTimer = 0;
            subStep = 4;
        }
        break;
    default:
        if (++subTimer > 60)
            setState(kStateClose, false);
        break;
    }
}

void EyePlant::drip()
{
    int32_t clip = dripClip;
    // The clip advances every 6 ticks: the gulp plays at clip 4 and the slime drops at clip 14.
    // After clip 16 the drip hides and repeats or hands over to the laser, about 102 ticks per
    // drip from clip 0.
    if (++subTimer > 5)
    {
        subTimer = 0;
        ++clip;
        if (clip == 4)
            playSound("gesture_gulp");
        else if (clip == 14)
        {
            const Position centre = eyeCentre();
            auto* slime = new Slime(getPlane(), {centre.x, centre.y - 4.0f}, nullptr);
            slime->setState(Slime::kStateFall, false);
            slime->setFacing(Zentrel::randomIntRange(0, 100) > 50 ? 1.0f : -1.0f);
        }
        else if (clip > 16)
        {
            clip = 16;
            dripVisible.setAlpha(0.0f);
            if (getWorld()->countInHitListOfType(Slime::kEntityType) < kMaxSlimes &&
                dripsThisRound < kMaxDripsPerRound)
                setState(kStateDrip, true);
            else
                setState(kStateLaser, false);
        }
    }
    Rect box;
    getCollisionBox(box, kBoxOther);
    // With the eye hidden, the drip sprite is parked at the origin.
    const Position at = box.top == box.bottom ? Position{0.0f, 0.0f} : eyeCentre();
    dripVisible.setPosition(at.x, at.y);
    showDrip(clip, dripVisible.getAlpha());
}

// ---- The body's end ----

void EyePlant::explodeBody()
{
    // Each timer is an independent source. At zero it pops an explosion within 3 units of the body
    // centre, with pitch 0.75 to 1.75, and rearms for 10 to 20 ticks.
    for (uint16_t& timer : subclassTimers)
    {
        if (timer != 0)
            --timer;
        if (timer != 0)
            continue;
        playSound("explode_brief", 2, 0.75f + Zentrel::randomFloat(1.0f));
        Rect box;
        getCollisionBox(box, kBoxBody);
        const Vec2 c = box.getCenter();
        const float dx = float(Zentrel::randomIntRange(-3, 3));
        const float dy = float(Zentrel::randomIntRange(-3, 3));
        new EffectPlayer(getPlane(), c.x + dx, c.y + dy, "PopcornExplosion.anim", 1, getFacing(), true, 0.25f, false);
        timer = uint16_t(Zentrel::randomIntRange(10, 20));
    }
}

void EyePlant::destroyBody()
{
    // Step 0 starts a 5-second white fade. Step 1 shakes and explodes until Transition::getLevel
    // drops below 0.05. It then kills every remaining part, fades back in and shows the bare eye 2
    // units lower. The last step waits for a level below 0.5, then sinks.
    switch (subStep)
    {
    case 0:
        Transition::setColour(kWhite);
        Transition::setDuration(5.0f);
        Transition::fadeOut();
        subTimer = 0;
        subStep = 1;
        break;
    case 1:
    {
        if (CameraShake* shake = getWorld()->getCameraShake())
        {
            shake->dx += 1.0f;
            shake->dy += 0.25f;
        }
        explodeBody();
        if (Transition::getLevel() >= 0.05f)
            break;
        playSound("enemy_huge_death_cry");
        Transition::set(0.01f, 0.01f);
        if (EyePlantSwitch* s = liveSwitch(switch1))
            s->kill();
        if (EyePlantSwitch* s = liveSwitch(switch2))
            s->kill();
        if (EnemySummon* v = liveSummon(vines))
        {
            v->clearOwner();
            v->kill();
        }
        if (EyePlantPlatform* p = livePlatform(platform1))
            p->kill();
        if (EyePlantPlatform* p = livePlatform(platform2))
            p->kill();
        // The pointers are cleared so the switch and render helpers stop reaching for killed
        // parts.
        switch1 = switch2 = nullptr;
        vines = nullptr;
        platform1 = platform2 = nullptr;
        Transition::setColour(kWhite);
        Transition::setDuration(1.0f);
        Transition::fadeIn();
        getAnimSequencer().requestState(kAnimEyeIdle, 0);
        setPosition({getPosition().x, getPosition().y - 2.0f});
        subTimer = 0;
        subStep = 2;
        break;
    }
    default:
        if (Transition::getLevel() < 0.5f)
            setState(kStateEyeSinks, false);
        break;
    }
}

// ---- The freed eye ----

void EyePlant::enterHops()
{
    // The first series targets a random side at floor height. Later series pick the side the eye
    // is already past, or a random one when it is between markers 4 and 5. They then join the
    // cycle at step 2.
    shakeTicks = hurtCooldown = 0;
    fleeSpeed = 0.0f;
    contactFollowsVelocity = 1;
    AnimSequencer& anim = getAnimSequencer();
    if (anim.getState() == kAnimEyeTurn || anim.getState() == kAnimEyeTurnIdle)
        anim.requestState(kAnimEyeTurnBack, 0);
    setVelocityXY(0.0f, 0.0f);
    hopSeries = 0;
    const float x = getPosition().x;
    if (firstHop)
    {
        hopTarget = Zentrel::randomInt(100) <= 50 ? marker(5) : marker(4);
        hopTarget.y = marker(0).y;
        hopTarget = clampToArena(hopTarget);
        firstHop = false;
    }
    else
    {
        if (x > marker(5).x)
            hopTarget = marker(5);
        else if (marker(4).x > x)
            hopTarget = marker(4);
        else
            hopTarget = Zentrel::randomInt(100) <= 50 ? marker(5) : marker(4);
        hopTarget = clampToArena(hopTarget);
        subStep = 2;
    }
    hopRight = hopTarget.x > x;
}

void EyePlant::hop()
{
    addToHitList();
    AnimSequencer& anim = getAnimSequencer();
    // The eye only moves once any turn-back anim has returned to idle.
    if (anim.hasFinished(kAnimEyeTurnBack))
        anim.requestState(kAnimEyeIdle, 0);
    if (anim.getState() != kAnimEyeIdle)
        shakeTicks = 0;
    // After a hit it jitters around shakeBase by up to 0.25 units per axis for shakeTicks ticks,
    // without moving on.
    if (shakeTicks > 0)
    {
        --shakeTicks;
        const float i = float(Zentrel::randomIntRange(-40, 40));
        const float j = float(Zentrel::randomIntRange(-40, 40));
        setPosition({shakeBase.x + i / 10.0f * 0.0625f, shakeBase.y + j / 10.0f * 0.0625f});
        return;
    }
    if (anim.getState() != kAnimEyeIdle)
        return;
    Position p = getPosition();
    const float step = fleeSpeed + kHopSpeed;
    const Position d{hopTarget.x - p.x, hopTarget.y - p.y};
    const float distance = length(d);
    // On arrival, subStep cycles 1, 2, 0, and a return to 0 counts a finished series. Step 0
    // targets the floor point, or on the last series an edge 2 in from marker 0 or 1. Step 1
    // targets the side marker, or starts bouncing when the series count is reached. Step 2 targets
    // the floor point and reverses direction.
    if (step >= distance)
    {
        playSound("enemy_generic_jump");
        if (CameraShake* shake = getWorld()->getCameraShake())
        {
            shake->dx = 0.4f;
            shake->dy = 0.4f;
        }
        p = hopTarget;
        if (++subStep == 3)
        {
            ++hopSeries;
            subStep = 0;
        }
        switch (subStep)
        {
        case 0:
        {
            const bool last = hopSeries == kHopSeries;
            if (hopRight)
                hopTarget = last ? Position{marker(1).x - 2.0f, marker(1).y} : marker(5);
            else
                hopTarget = last ? Position{marker(0).x + 2.0f, marker(0).y} : marker(4);
            hopTarget.y = marker(0).y;
            hopTarget = clampToArena(hopTarget);
            break;
        }
        case 1:
            if (hopSeries == kHopSeries)
                setState(kStateEyeBounces, false);
            else
                hopTarget = clampToArena(hopRight ? marker(3) : marker(2));
            break;
        default:
            hopTarget = clampToArena(hopRight ? marker(5) : marker(4));
            hopRight = !hopRight;
            break;
        }
    }
    else
        p = {p.x + d.x / distance * step, p.y + d.y / distance * step};
    fleeSpeed = std::max(fleeSpeed - kFleeDecay, 0.0f);
    // While the flee bonus lasts the pupil is centred; otherwise it looks along moveDir.
    pupilCentred = fleeSpeed > 0.0f;
    // A hop onto the point it stands on has no direction: the last one is kept.
    if (distance > 0.0f)
        moveDir = {d.x / distance, d.y / distance};
    setPosition(p);
}

void EyePlant::bounce()
{
    // Adds 8 degrees a tick. Rising from 0 reaches 96 on the twelfth tick and is clamped to the
    // apex at 90. Falling reaches 186 on the twelfth tick, which counts a landing and restarts at
    // 0. The eye rises at most 1 unit over the floor plus kArenaMargin.
    const bool beforeTop = 90.0f > bounceAngle;
    const bool beforeLanding = 180.0f > bounceAngle;
    bounceAngle += 8.0f;
    if (beforeLanding && bounceAngle >= 180.0f)
    {
        playSound("enemy_generic_jump");
        ++bounceCount;
        bounceAngle = 0.0f;
        // The eye leaves after five landings, either at that landing or at the following apex, per
        // exitAtApex.
        if (bounceCount >= 5 && !exitAtApex)
            setState(kStateEyeLaser, false);
    }
    else if (beforeTop && bounceAngle >= 90.0f)
    {
        bounceAngle = 90.0f;
        if (bounceCount >= 5 && exitAtApex)
            setState(kStateEyeLaser, false);
    }
    setPosition({getPosition().x, marker(0).y + kArenaMargin + std::sin(bounceAngle * kEyePlantRadiansPerDegree)});
}

void EyePlant::eyeLaser()
{
    AnimSequencer& anim = getAnimSequencer();
    EyePlantLaser* beam = liveLaser();
    switch (subStep)
    {
    // After the turn anim, the beam charges level with the eye, 1.5 units ahead. It stops after 81
    // ticks. The eye turns back once the beam is off, then the hop state is forced to restart.
    case 0:
        if (anim.hasFinished(kAnimEyeTurn))
        {
            anim.requestState(kAnimEyeTurnIdle, 0);
            const float facing = getFacing();
            if (beam)
            {
                beam->setState(EyePlantLaser::kStateCharging, false);
                beam->aim({getPosition().x + facing * 1.5f, getPosition().y}, facing < 0.0f ? 0.0f : 180.0f);
            }
            subTimer = 0;
            subStep = 1;
        }
        break;
    case 1:
        if (++subTimer > 80)
        {
            if (beam)
                beam->setState(EyePlantLaser::kStateStopping, false);
            subTimer = 0;
            subStep = 2;
        }
        break;
    case 2:
        if (!beam || !beam->isFiring())
        {
            anim.requestState(kAnimEyeTurnBack, 0);
            subTimer = 0;
            subStep = 3;
        }
        break;
    default:
        if (anim.hasFinished(kAnimEyeTurnBack))
            setState(kStateEyeHops, true);
        break;
    }
}

// ---- The pupil and the switches ----

void EyePlant::updatePupil()
{
    EnemySummon* eye = liveSummon(pupil);
    if (!eye)
        return;
    // A hidden eye hides the pupil and resets it to centre, looking at 270 degrees.
    if (!eyeShows() || getAlpha() == 0.0f)
    {
        eye->setAlpha(0.0f);
        eye->setPosition(getPosition());
        pupilCentred = true;
        pupilDistance = 0.0f;
        aimAngle = 270.0f;
        return;
    }
    // The pupil vanishes while damageBlinkTicks is non-zero, so it blinks with the body.
    eye->setAlpha(damageBlinkTicks == 0 ? 1.0f : 0.0f);
    const float step = eyeFreed ? 0.1f : 0.05f;
    const Position centre = eyeCentre();
    if (!eyeFreed)
    {
        // In the body phase the pupil slides 0.05 a tick along aimAngle, up to 0.5 out, so it
        // takes 10 ticks to reach its limit.
        pupilDistance = std::clamp(pupilDistance + (pupilCentred ? -step : step), 0.0f, 0.5f);
        const float radians = aimAngle * kEyePlantRadiansPerDegree;
        eye->setPosition({centre.x + pupilDistance * std::cos(radians), centre.y + pupilDistance * std::sin(radians)});
        return;
    }
    // The freed eye moves its pupil 0.1 a tick toward half of moveDir, or back to centre, so the
    // full 0.5 takes 5 ticks.
    const Position goal = pupilCentred ? Position{0.0f, 0.0f} : Position{0.5f * moveDir.x, 0.5f * moveDir.y};
    const Position towards{goal.x - pupilOffset.x, goal.y - pupilOffset.y};
    const float distance = length(towards);
    if (distance <= step)
        pupilOffset = goal;
    else
        pupilOffset = {pupilOffset.x + towards.x / distance * step, pupilOffset.y + towards.y / distance * step};
    eye->setPosition({centre.x + pupilOffset.x, centre.y + pupilOffset.y});
}

void EyePlant::respawnSwitch(EyePlantSwitch* coming, uint8_t& cooldown, bool nextFirst)
{
    // Counts down once per call while the other switch waits shrivelled. At zero the coming switch
    // reappears and the order flips.
    if (cooldown != 0)
    {
        --cooldown;
        return;
    }
    respawnFirstSwitch = nextFirst;
    cooldown = kSwitchCooldown;
    if (hp <= kLowHitPoints)
    {
        // At low hit points the reappearing switch gets the true flag, and the two switch ids are
        // swapped.
        coming->reappear(true);
        switch1->setSwitchId(2);
        switch2->setSwitchId(1);
    }
    else
        coming->reappear(false);
}

void EyePlant::updateSwitches()
{
    // The first phase's fight states only (its switches are gone after them).
    if (state < kStateClose || state > kStateDrip)
        return;
    // Dead switches become null here, and the respawn logic waits until both exist.
    switch1 = liveSwitch(switch1);
    switch2 = liveSwitch(switch2);
    if (!switch1 || !switch2)
        return;
    const auto waiting = [](const EyePlantSwitch* s) {
        return s->getState() == EyePlantSwitch::kStateClosed || s->getState() == EyePlantSwitch::kStateShrivelled;
    };
    // Only the switch whose turn it is may return, and only once the other has shrivelled and this
    // one is closed or shrivelled.
    if (respawnFirstSwitch)
    {
        if (switch2->getState() == EyePlantSwitch::kStateShrivelled && waiting(switch1))
            respawnSwitch(switch1, switch1Cooldown, false);
    }
    else if (switch1->getState() == EyePlantSwitch::kStateShrivelled && waiting(switch2))
        respawnSwitch(switch2, switch2Cooldown, true);
}

// ---- Damage ----

void EyePlant::takeDamage(HitInfo& hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    // A closed eye in the body phase, or a body already exploding, only plays a splat and takes no
    // damage.
    if ((!eyeFreed && !eyeShows()) || state == kStateBodyDestroyed)
        playSound("splat");
    else
    {
        playSound("enemy_vo_callhelp");
        Collidable::takeDamage(hit);
    }
    // Checked on every hit, so the body phase ends as soon as hp reaches 0. The freed eye restarts
    // with kEyeHitPoints and cannot pass this test again.
    if (!eyeFreed && hp <= 0)
    {
        removeFromHitList();
        eyeFreed = true;
        hp = kEyeHitPoints;
        setState(kStateBodyDestroyed, true);
        stopLaser();
        showDrip(0, 0.0f);
    }
}

void EyePlant::onHurt(HitInfo hit)
{
    // Any hit not from kPikeBallType costs the bonus achievement, even a hit ignored below.
    if (hit.attackerType != kPikeBallType)
        bonusAchievementLost = true;
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    playHitSound(false);
    // Only a kind-0 hit on a hopping eye with no hurt cooldown makes it shake and flee.
    if (state != kStateEyeHops || hit.attackKind != 0 || hurtCooldown != 0)
        return;
    shakeTicks = 16;
    hurtCooldown = 30;
    shakeBase = getPosition();
    fleeSpeed = 0.375f;
    const bool heroineRight = heroine && heroine->getPosition().x > getPosition().x;
    // On the last series it flees to the edge away from the heroine with subStep 0, so the next
    // arrival starts the bounces. Otherwise it flees to the far side marker with subStep 1, and
    // the following arrival turns it back.
    if (hopSeries == kHopSeries)
    {
        if (heroineRight)
        {
            const Position m = clampToArena(marker(0));
            hopTarget = {m.x + 2.0f, m.y};
            hopRight = false;
        }
        else
        {
            const Position m = clampToArena(marker(1));
            hopTarget = {m.x - 2.0f, m.y};
            hopRight = true;
        }
        subStep = 0;
    }
    else
    {
        hopTarget = clampToArena(heroineRight ? marker(2) : marker(3));
        hopRight = !heroineRight;
        subStep = 1;
    }
}

void EyePlant::onKilled(HitInfo hit)
{
    Collidable::onKilled(hit);
    // Stops the laser as well, in case it is still firing.
    stopLaser();
}

void EyePlant::spawnDeathExplosion()
{
    spawnBodyExplosion();
}
