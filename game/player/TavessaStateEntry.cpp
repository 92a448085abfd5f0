// The heroine's state entry: what each behaviour state sets up when it begins (the
// allowed actions, the charged run, speeds, gravity, attacks, the animation, voices
// and entry effects). What she does in a state frame by frame is her tick's.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/entity/EntityServices.h"
#include "game/player/Player.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <array>

namespace
{

// Short names for the action bits the table below combines.
constexpr uint32_t kRun = kTavessaAction_Run;
constexpr uint32_t kAttack = kTavessaAction_Attack;
constexpr uint32_t kPistol = kTavessaAction_Pistol;
constexpr uint32_t kDownThrust = kTavessaAction_DownThrust;
constexpr uint32_t kJump = kTavessaAction_Jump;
constexpr uint32_t kDuck = kTavessaAction_Duck;
constexpr uint32_t kBackdash = kTavessaAction_Backdash;
constexpr uint32_t kHat = kTavessaAction_Hat;
constexpr uint32_t kClimb = kTavessaAction_Climb;
constexpr uint32_t kSteerTurn = kTavessaAction_SteerTurn;
constexpr uint32_t kSteer = kTavessaAction_Steer;
constexpr uint32_t kCrawl = kTavessaAction_Crawl;
constexpr uint32_t kFall = kTavessaAction_Fall;
constexpr uint32_t kHeavyKick = kTavessaAction_HeavyKick;
constexpr uint32_t kLamp = kTavessaAction_Lamp;

// The actions each behaviour state allows on entry, before the abilities she lacks
// are taken away.
constexpr std::array<uint32_t, kTavessaState_Count> kEntryActionMasks = [] {
    // Value-initialised, so a state the table leaves out allows no actions on entry.
    std::array<uint32_t, kTavessaState_Count> m{};
    m[kTavessaState_Idle] = kRun | kAttack | kPistol | kJump | kDuck | kBackdash | kClimb | kFall | kHeavyKick | kLamp;
    // The same set as Idle without Run.
    m[kTavessaState_NoOp10] = kAttack | kPistol | kJump | kDuck | kBackdash | kClimb | kFall | kHeavyKick | kLamp;
    // Run allows Crawl, which Idle does not, and leaves out Run itself.
    m[kTavessaState_Run] =
        kAttack | kPistol | kJump | kDuck | kBackdash | kClimb | kCrawl | kFall | kHeavyKick | kLamp;
    m[kTavessaState_Jump] = kAttack | kPistol | kDownThrust | kJump | kClimb | kSteerTurn | kFall;
    // Fall adds the hat and drops the Fall action that Jump allows.
    m[kTavessaState_Fall] = kAttack | kPistol | kDownThrust | kJump | kHat | kClimb | kSteerTurn;
    m[kTavessaState_Land] = kRun | kAttack | kPistol | kJump | kDuck | kBackdash | kClimb | kHeavyKick | kLamp;
    m[kTavessaState_Duck] = kAttack | kBackdash | kClimb | kCrawl | kHeavyKick;
    m[kTavessaState_Crawl] = kAttack | kBackdash | kClimb | kHeavyKick;
    // Swimming and the rope allow only the jump.
    m[kTavessaState_Swim] = kJump;
    m[kTavessaState_Whip] = kJump | kDuck | kBackdash | kClimb | kFall | kHeavyKick;
    m[kTavessaState_JumpWhip] = kJump | kSteer;
    m[kTavessaState_DuckWhip] = kBackdash | kFall | kHeavyKick;
    m[kTavessaState_Pistol] = kJump | kBackdash | kHeavyKick;
    m[kTavessaState_JumpPistol] = kJump | kSteer;
    m[kTavessaState_Backdash] = kHeavyKick;
    m[kTavessaState_Rope] = kJump;
    // A down thrust allows only turning while steering.
    m[kTavessaState_DownThrust] = kSteerTurn;
    return m;
}();

// Fills a HitInfo from the lifetime, damage, flags and knockback given; the remaining fields are
// the same for each record built here.
constexpr HitInfo attackRecord(int32_t lifetime, int32_t damage, uint32_t flags, float knockX, float knockY,
                               uint8_t flagA, uint8_t flagB)
{
    return HitInfo{lifetime, damage, 0, 0x2E, flags, 0, {0.0f, 0.0f}, {knockX, knockY}, flagA, flagB, -1};
}

// The whip by its power level 0..3.
constexpr std::array<HitInfo, 4> kWhipAttacks = {
    attackRecord(15, 5, 0, 1.0f, 0.0f, 1, 0),
    attackRecord(15, 6, 0, 1.0f, 0.0f, 1, 0),
    attackRecord(15, 7, 0, 1.0f, 0.0f, 1, 0),
    attackRecord(15, 8, 0, 1.0f, 0.0f, 1, 0),
};
// The down thrust does 4 damage, or 10 once upgradeA is set; both knock along y by -3.
constexpr HitInfo kDownThrustAttack = attackRecord(60, 4, 0, 0.0f, -3.0f, 0, 1);
constexpr HitInfo kDownThrustUpgradedAttack = attackRecord(60, 10, 0, 0.0f, -3.0f, 0, 1);
// The heavy kick does 10 damage, knocks back by (2, 0.25) and carries the knockback-on-death flag.
constexpr HitInfo kHeavyKickAttack = attackRecord(60, 10, HitInfo::kFlagKnockbackOnDeath, 2.0f, 0.25f, 0, 0);

// Taken off her y when she drops from Duck into Fall.
constexpr float kDuckToFallDrop = 0.1875f;
constexpr int32_t kCannonTreasure = 5;
constexpr uint32_t kCannonEquipment = 0x40;
// Written to waterEntryY when a down thrust begins.
constexpr float kNoWaterEntry = -999.0f;

// A linear scan; an empty list matches nothing.
bool isOneOf(int32_t value, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        if (v == value)
            return true;
    return false;
}

bool isWhipState(int32_t state)
{
    return isOneOf(state, {kTavessaState_Whip, kTavessaState_JumpWhip, kTavessaState_DuckWhip});
}

// The current save slot's equipment toggle bits.
uint32_t equipment()
{
    return SaveData::getCurrentSlot().getToggleFlags();
}

} // namespace

uint32_t Tavessa::getEntryActionMask(int32_t state)
{
    // A state outside the table allows no actions.
    if (state < 0 || state >= kTavessaState_Count)
        return 0;
    return kEntryActionMasks[static_cast<size_t>(state)];
}

namespace
{

// The entry steps, one function per step or state.
struct StateEntry
{
    // The heroine whose state is being entered.
    Tavessa& t;
    // The state she left, captured from previousState when InitState begins.
    const int32_t previous;

    World* world() const { return t.getWorld(); }
    AnimSequencer& anim() const { return t.getAnimSequencer(); }
    int32_t animState() const { return anim().getState(); }
    void request(int32_t animState) const { anim().requestState(animState, 0); }
    void set(int32_t animState) const { anim().setState(animState, 0); }
    // True when the state she left is in the list.
    bool cameFrom(std::initializer_list<int32_t> states) const { return isOneOf(previous, states); }

    // False when no voice handle is held or no sound system exists.
    bool voicePlaying() const { return t.voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&t.voice); }

    // The object when it still lives; a deleted one is forgotten.
    Object* liveLink(Object*& link) const
    {
        World* w = world();
        // A link to an object the world no longer holds, or with no world at all, is nulled so
        // later calls see no object.
        if (link && (!w || !w->isObjectAlive(link)))
            link = nullptr;
        return link;
    }

    // The objects the item-get pose showed are killed when they still live.
    void killItemGetObjects() const
    {
        // Every slot ends null, whether or not its object still lived.
        for (Object*& shown : t.itemGetObjects)
        {
            if (Object* alive = liveLink(shown))
                alive->kill();
            shown = nullptr;
        }
    }

    // A random voice of count variants in place of her current clip.
    void voice(const char* baseName, int32_t count) const
    {
        // The current clip is stopped first, so only one voice plays through t.voice.
        t.stopVoice();
        Snd::playRandomSound(&t.voice, baseName, count, 20, 1, 1.0f, 0.0f, -1.0f);
    }

    // The cannon is owned and switched on.
    static bool cannonReady() { return SaveData::ownsTreasure(kCannonTreasure) && (equipment() & kCannonEquipment) != 0; }

    // The follow camera eases to its next positions unless it already does or the
    // screen is fading.
    void blendCamera() const
    {
        World* w = world();
        GameCamera* camera = w ? w->getCamera() : nullptr;
        // Only a camera not already blending starts a 9-frame blend.
        if (camera && camera->getBlendFrames() == 0 && !Transition::isFading())
            camera->setBlendFrames(9);
    }

    // The charge ends: the state, the overlay and the run speed.
    void cancelCharge() const
    {
        Global::setChargeState(0);
        // The charge overlay is hidden by its alpha, and the run speed goes back through
        // resetRunSpeed.
        t.chargeSequencer.getVisible().setAlpha(0.0f);
        t.resetRunSpeed();
    }

    // Step 1: the first heroine of a session starts at full health.
    void healOnFirstSpawn() const
    {
        // The flag is cleared once used, so only the first entry after it is set heals.
        if (!t.healedOnSpawn)
            return;
        Global::setHealth(static_cast<uint8_t>(Player::getMaxHealth()), false);
        t.healedOnSpawn = 0;
    }

    // Step 6: the charged run carries into the moving states and room changes only.
    void settleCharge() const
    {
        if (Global::getChargeState() == 0)
            return;
        const int32_t s = t.state;
        // In the moving states a charge at level 1 goes to 2; a turn since the last entry cancels
        // it and clears the turn.
        if (isOneOf(s, {kTavessaState_Run, kTavessaState_Jump, kTavessaState_Fall, kTavessaState_Land,
                        kTavessaState_DownThrust}))
        {
            if (Global::getChargeState() == 1)
                Global::setChargeState(2);
            const bool turned = t.turned != 0;
            t.turned = 0;
            if (turned)
                cancelCharge();
            return;
        }
        // The room entry and exit states leave the charge as it was, so a charged run can cross
        // rooms; any other state cancels it, e.g. Duck with charge 1 goes to 0.
        if (isOneOf(s, {kTavessaState_EnterRun, kTavessaState_EnterUp, kTavessaState_EnterDown, kTavessaState_ExitRun,
                        kTavessaState_ExitDown, kTavessaState_ExitUp}))
            return;
        cancelCharge();
    }

    // Step 7: the run speed and the rope grab.
    void settleRunSpeed() const
    {
        switch (t.state)
        {
        // Hurt and Rope share the rope-grab branch: the run speed resets, the climb probe is on,
        // the camera blends and the chain sound plays.
        case kTavessaState_Hurt:
        case kTavessaState_Rope:
            t.resetRunSpeed();
            t.ropeGraceB = 0;
            t.climbProbe = 1;
            blendCamera();
            Snd::playOnce("chain_grab", 20);
            break;
        case kTavessaState_Run:
        case kTavessaState_Jump:
        case kTavessaState_Swim:
            t.climbProbe = 0;
            break;
        // Fall keeps both the run speed and the climb probe as they were.
        case kTavessaState_Fall:
            break;
        default:
            t.resetRunSpeed();
            t.climbProbe = 0;
            break;
        }
    }

    // Steps 8 to 10.
    void settleLatches() const
    {
        const int32_t s = t.state;
        if (isOneOf(s, {kTavessaState_Jump, kTavessaState_Fall, kTavessaState_DownThrust}))
            t.ridingOffset = 0.0f;
        if (isWhipState(s))
        {
            // The latch is cleared when a swing starts from outside the whip states or re-enters
            // the same one; moving between whip states keeps it.
            if (!isWhipState(previous) || previous == s)
                t.attackLatch = 0;
            // The trail restarts only with a whip level set and no quicksand.
            if (t.whipLevel != 0 && t.quicksandLevel == 0)
                t.trailTicks = 0;
        }
        if (s == kTavessaState_Pistol || s == kTavessaState_JumpPistol)
            t.shootLatch = 0;
        // Leaving the lamp stops its charge sound if it is still playing and plays the end sound.
        if (previous == kTavessaState_Lamp)
        {
            if (t.lampSound != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&t.lampSound))
                Snd::audio().stopVoice(&t.lampSound);
            Snd::playOnce("player_lamp_end", 20);
        }
    }

    void clearRiding() const
    {
        t.ridingObject = nullptr;
        t.climbingObject = 0;
    }

    // The whip record of her power level; a new swing unless she comes from one of
    // the others.
    void setWhipAttack(std::initializer_list<int32_t> sameSwing) const
    {
        // A power level past the table's end uses level 0; levels 0 to 3 give 5 to 8 damage.
        const size_t level = t.whipPowerLevel < kWhipAttacks.size() ? t.whipPowerLevel : 0;
        // The second argument is true for a fresh attack, false when she comes from one of the
        // listed whip states.
        t.setAttack(kWhipAttacks[level], !cameFrom(sameSwing));
    }

    // She faces the way the stick runs, when it does.
    void faceStick() const
    {
        const float run = t.getStickRunVelocity();
        // A stick at rest keeps her facing.
        if (run != 0.0f)
            t.setFacing(run > 0.0f ? 1.0f : -1.0f);
    }

    // ---- The states ----

    void idle() const
    {
        t.setCarryOff(false);
        // The fidget timer is drawn from randomIntRange(240, 480).
        t.idleFidgetTicks = static_cast<uint16_t>(Zentrel::randomIntRange(240, 480));
        t.hatCooldown = 0;
        t.ropeGraceB = 0;
        // With useNClips the plain idle is requested; otherwise Idle below full health and
        // IdleFull at full, each only when that pose is not already showing.
        if (t.useNClips)
            request(kTavessaAnim_Idle);
        else if (animState() != kTavessaAnim_Idle && t.hp < Player::getMaxHealth())
            request(kTavessaAnim_Idle);
        else if (animState() != kTavessaAnim_IdleFull && t.hp == Player::getMaxHealth())
            request(kTavessaAnim_IdleFull);
        t.fallCountdown = 0;
        t.conveyorOn = 1;
        t.bounced = 0;
        t.boostScale = 0.0f;
        // Cleared here, so dead() stops the music unless it is set again before her death.
        t.keepMusicOnDeath = 0;
        clearRiding();
        killItemGetObjects();
    }

    void hurt() const
    {
        t.setRotation(0.0f);
        Global::setBackdashFlag(0);
        t.conveyorOn = 0;
        // Returns before the launch, gravity, voice and pose changes below.
        if (previous == kTavessaState_HazardRespawn)
        {
            // A hit while the hazard respawn runs costs nothing and starts it again.
            t.hp = static_cast<int16_t>(t.hp + 1);
            t.setState(kTavessaState_HazardRespawn, true);
            return;
        }
        t.launchVelocity = {0.0f, 0.0f};
        // In water gravity and velocity are left as they were.
        if (!t.inWater)
        {
            t.disableGravity();
            t.setVelocityXY(0.0f, 0.0f);
        }
        voice("vo_t_hurt", 12);
        // Airborne she takes the air hit; from a ducking state the low hit; otherwise the standing
        // hit.
        if (!t.isOnGround())
            request(kTavessaAnim_HitAir);
        else if (cameFrom({kTavessaState_Duck, kTavessaState_DuckWhip, kTavessaState_Crawl}))
            request(kTavessaAnim_DuckHit);
        else
            request(kTavessaAnim_Hit);
        if (previous == kTavessaState_Rope)
            t.previousState = kTavessaState_Fall;
        // A hit during a room entry or ice slide gives back what those states turned off: the hurt
        // bit, collisions, touch, gravity and camera confinement.
        if (cameFrom({kTavessaState_EnterRun, kTavessaState_EnterStand, kTavessaState_EnterUp, kTavessaState_EnterDown,
                      kTavessaState_IceSlide}))
        {
            t.hurtCategory |= 1;
            t.collisionCategory = 2;
            t.touchMask = 93;
            t.touchEnabled = 1;
            t.enableGravity();
            t.confinedToCamera = 1;
        }
    }

    void dead() const
    {
        request(kTavessaAnim_Die);
        t.setVelocityXY(0.0f, 0.0f);
        // With keepMusicOnDeath set, the music plays on and she stays in the hit list.
        if (!t.keepMusicOnDeath)
        {
            Snd::stopMusic();
            t.removeFromHitList();
        }
    }

    void jumpToTwirl() const
    {
        set(kTavessaAnim_Jump);
        t.setVelocityXY(0.0f, 0.0f);
        // She rises at the jump velocity under normal gravity before the twirl.
        t.setVelocityY(t.tunables.JumpVelocity);
        t.setGravity(t.tunables.Gravity);
    }

    void twirl() const
    {
        // The twirl hangs in place with no gravity.
        t.setGravity(0.0f);
        t.setVelocityXY(0.0f, 0.0f);
        request(kTavessaAnim_Twirl);
        t.setDepth(8000.0f);
        t.fallCountdown = 0;
        t.bounced = 0;
        t.boostScale = 0.0f;
    }

    void run() const
    {
        // Run entry counters: 4 entry ticks, and the charge ramp restarts at 0 with 101 ticks.
        t.runEntryTicks = 4;
        request(kTavessaAnim_Run);
        t.chargeRampValue = 0.0f;
        t.chargeRampTicks = 101;
        // The landing effects need charge state 3 and a state coming from Fall.
        if (Global::getChargeState() != 3 || previous != kTavessaState_Fall)
            return;
        // Landing into a charged run: a jolt, a cloud of dust, a step.
        World* w = world();
        if (w && w->getCameraShake())
            w->getCameraShake()->dy += 0.1875f;
        const Zentrel::Render::Vec2 at = t.getPosition();
        const float facing = t.getFacing();
        // Four puffs drift backwards at 0.1875 against her facing, each rising or sinking by
        // 0.046875 by the parity of a random draw.
        for (int i = 0; i < 4; ++i)
        {
            Drawable* puff =
                EntityServices::get().makeEffectPlayer(t.getPlane(), at.x, at.y, "RunPuff.anim", 1, 5.0f, true, 0.25f,
                                                       false);
            // The draw happens before the null check, so it is made even when no puff was made.
            const float rise = Zentrel::randomIntRange(0, 10) % 2 == 0 ? 0.046875f : -0.046875f;
            if (!puff)
                continue;
            puff->setFacing(facing);
            puff->setScale(1.5f);
            puff->setVelocityXY(facing * -0.1875f, rise);
        }
        // The footstep event is sent as if her foot struck.
        t.onAnimEvent(Tavessa::kEventFootstep, 0);
        Snd::playOnce("woosh_turbo", 20);
    }

    // Jump steps 5 and 6, which Fall shares.
    void keepAirSpeedAndRefillCannon() const
    {
        // The run speed carries only from Run, Jump or Fall; other states reset it.
        if (!cameFrom({kTavessaState_Run, kTavessaState_Jump, kTavessaState_Fall}))
            t.resetRunSpeed();
        // Cannon jumps refill only when she arrives from a state outside the airborne list: Run
        // into Jump refills, Jump into Fall does not.
        if (!cameFrom({kTavessaState_Jump, kTavessaState_Fall, kTavessaState_JumpWhip, kTavessaState_DownThrust,
                       kTavessaState_JumpPistol, kTavessaState_Drink, kTavessaState_Restore}) &&
            cannonReady())
            t.airJumpsLeft = t.airJumpsMax;
    }

    void jump() const
    {
        // Set before the branches, so cannon jumps set it too.
        t.fallCountdown = 1;
        if (previous == kTavessaState_Rope)
        {
            // Leaving a rope by jumping starts a 10-tick rope grace.
            t.ropeGraceTicks = 10;
            t.ropeGraceA = 1;
            t.ropeGraceB = 1;
        }
        // Already in the air with the cannon ready, the jump becomes a cannon jump instead of a
        // normal one.
        if (cameFrom({kTavessaState_Jump, kTavessaState_Fall, kTavessaState_JumpWhip, kTavessaState_JumpPistol}) &&
            cannonReady())
        {
            set(kTavessaAnim_CannonJump);
            const char* key = t.cannonUpgraded ? "Tavessa_Cannon_UpgradedVelY" : "Tavessa_Cannon_VelY";
            // The config value is scaled by 0.0625: a value of 48 gives a velocity of 3.0.
            t.setVelocityY(Global::getConfigFloat(key, 0.0f) * 0.0625f);
            // A jump taken with none left does not wrap the count.
            if (t.airJumpsLeft > 0)
                --t.airJumpsLeft;
            // The state she came from is airborne, so this never refills here; from JumpWhip or
            // JumpPistol it resets the run speed.
            keepAirSpeedAndRefillCannon();
            return;
        }
        const float jumpVelocity = t.tunables.JumpVelocity;
        // Ground whip and pistol poses go on in the air from their saved frame; coming from a down
        // thrust keeps that pose.
        if (animState() == kTavessaAnim_Whip || animState() == kTavessaAnim_DuckWhip)
        {
            // The whip goes on in the air at the frame it had reached.
            t.setVelocityY(jumpVelocity);
            anim().saveResumePoint();
            set(kTavessaAnim_JumpWhip);
        }
        else if (animState() == kTavessaAnim_PistolShot)
        {
            t.setVelocityY(jumpVelocity);
            anim().saveResumePoint();
            request(kTavessaAnim_PistolShotJump);
        }
        else if (previous == kTavessaState_DownThrust)
            request(kTavessaAnim_DownThrust);
        else
            request(kTavessaAnim_Jump);

        // This sets the final upward speed of every normal jump, after the pose branches: one and
        // a half times the jump velocity in quicksand, otherwise the velocity plus boostScale,
        // which is then spent.
        if (t.quicksandLevel != 0)
            t.setVelocityY(1.5f * jumpVelocity);
        else
        {
            t.setVelocityY(jumpVelocity + t.boostScale);
            t.boostScale = 0.0f;
        }

        // After a voice, the next 5 jumps are silent; otherwise a draw above 90 from
        // randomIntRange(0, 100) voices the jump if no clip plays.
        if (t.jumpVoiceCooldown > 0)
            --t.jumpVoiceCooldown;
        else if (Zentrel::randomIntRange(0, 100) > 90 && !voicePlaying())
        {
            t.jumpVoiceCooldown = 5;
            if (previous == kTavessaState_Rope)
                voice("vo_t_throw_heavy", 3);
            else
                voice("vo_t_jump", 6);
        }
        keepAirSpeedAndRefillCannon();
    }

    void fall() const
    {
        t.ropeGraceB = 0;
        // Dropping out of a duck starts her lower by kDuckToFallDrop.
        if (previous == kTavessaState_Duck)
        {
            Zentrel::Render::Vec2 at = t.getPosition();
            at.y -= kDuckToFallDrop;
            t.setPosition(at);
        }
        // In quicksand there is no fall: she goes idle with the Fall action added to that state's
        // mask.
        if (t.quicksandLevel != 0)
        {
            t.setState(kTavessaState_Idle, true);
            t.actionMask |= kTavessaAction_Fall;
            return;
        }
        // A cannon jump or down thrust pose keeps showing as she falls.
        if (animState() != kTavessaAnim_CannonJump && animState() != kTavessaAnim_DownThrust)
            request(kTavessaAnim_Fall);
        keepAirSpeedAndRefillCannon();
    }

    void land() const
    {
        // In quicksand the landing becomes idle at once.
        if (t.quicksandLevel != 0)
        {
            t.setState(kTavessaState_Idle, true);
            return;
        }
        t.ropeGraceB = 0;
        request(kTavessaAnim_Land);
        t.setVelocityXY(0.0f, 0.0f);
        // After a launch she is placed at the recorded landing point; launched() resets it, so (0,
        // 0) means none was recorded.
        if (previous == kTavessaState_Launched && (t.launchLanding.x != 0.0f || t.launchLanding.y != 0.0f))
            t.setPosition(t.launchLanding);
    }

    void swim() const
    {
        Snd::playOnce("player_splash_water", 20);
        // A still stick treads water with no stroke timer.
        if (t.getStickDirection() == 0.0f)
        {
            request(kTavessaAnim_SwimTread);
            t.swimStrokeTicks = 0;
            return;
        }
        // A stroke runs 10 ticks, paddling under water or swimming at the surface.
        t.swimStrokeTicks = 10;
        request(t.headUnderWater ? kTavessaAnim_SwimPaddle : kTavessaAnim_SwimSurface);
    }

    void whip() const
    {
        setWhipAttack({kTavessaState_JumpWhip, kTavessaState_DuckWhip});
        // From another whip pose the frame reached is saved so the new pose resumes there; from a
        // down thrust the air whip pose is used.
        if (animState() == kTavessaAnim_JumpWhip || animState() == kTavessaAnim_DuckWhip)
            anim().saveResumePoint();
        set(animState() == kTavessaAnim_DownThrust ? kTavessaAnim_JumpWhip : kTavessaAnim_Whip);
        faceStick();
        // A standing whip stops her sideways motion.
        t.setVelocityX(0.0f);
    }

    void jumpWhip() const
    {
        setWhipAttack({kTavessaState_Whip, kTavessaState_DuckWhip});
        // A ground whip carried into the air gives her the jump velocity and keeps its frame.
        if (animState() == kTavessaAnim_Whip || animState() == kTavessaAnim_DuckWhip)
        {
            t.setVelocityY(t.tunables.JumpVelocity);
            anim().saveResumePoint();
        }
        set(kTavessaAnim_JumpWhip);
        faceStick();
    }

    void duckWhip() const
    {
        setWhipAttack({kTavessaState_JumpWhip, kTavessaState_Whip});
        // A swing carried down into the duck keeps its frame.
        if (animState() == kTavessaAnim_JumpWhip || animState() == kTavessaAnim_Whip)
            anim().saveResumePoint();
        set(kTavessaAnim_DuckWhip);
        faceStick();
        t.setVelocityX(0.0f);
    }

    void pistol() const
    {
        // A shot carried down from the air keeps its frame.
        if (animState() == kTavessaAnim_PistolShotJump)
            anim().saveResumePoint();
        request(kTavessaAnim_PistolShot);
        // Each shot starts a 20-tick pistol cooldown.
        t.pistolCooldown = 20;
        t.setVelocityX(0.0f);
    }

    void jumpPistol() const
    {
        // A ground shot carried into the air gives her the jump velocity and keeps its frame.
        if (animState() == kTavessaAnim_PistolShot)
        {
            t.setVelocityY(t.tunables.JumpVelocity);
            anim().saveResumePoint();
        }
        request(kTavessaAnim_PistolShotJump);
        t.pistolCooldown = 20;
    }

    void backdash() const
    {
        // Against her facing: facing right with BackDashVelocity 2 gives -2.
        t.backdashVelocityX = t.alongFacing(-t.tunables.BackDashVelocity);
        request(kTavessaAnim_BackdashHold);
        Snd::playOnce("player_back_dash", 20);
    }

    void rope() const
    {
        request(kTavessaAnim_RopeIdle);
        t.setVelocityXY(0.0f, 0.0f);
        t.onRopeLatch = 1;
        t.ropeGraceTicks = 0;
        // Only a live ridden object that is a Collidable moves her; otherwise she stays where she
        // grabbed.
        Collidable* ridden = dynamic_cast<Collidable*>(liveLink(t.ridingObject));
        if (!ridden)
            return;
        Zentrel::Render::Vec2 centre;
        ridden->getBoxCentre(centre, Collidable::kBoxOther);
        // Her x goes to the centre of the object's kBoxOther box; her y is kept.
        t.setPosition({centre.x, t.getPosition().y});
    }

    void downThrust() const
    {
        // A fresh attack unless the thrust follows JumpWhip or DuckWhip.
        t.setAttack(t.upgradeA ? kDownThrustUpgradedAttack : kDownThrustAttack,
                    !cameFrom({kTavessaState_JumpWhip, kTavessaState_DuckWhip}));
        t.fallDistance = 0.0f;
        t.thrustStartY = t.getPosition().y;
        t.trailTicks = 0;
        t.waterEntryY = kNoWaterEntry;
        t.thrustBubbleTicks = 0;
        // A velocity at or above zero is replaced by three times the gravity; a negative one is
        // kept.
        if (t.getVelocityY() >= 0.0f)
            t.setVelocityY(3.0f * t.getGravity());
        // No sound when the thrust carries over from the room above or the pose already shows.
        if (previous != kTavessaState_EnterDown && animState() != kTavessaAnim_DownThrust)
            Snd::playOnce("player_downthrust", 20);
        request(kTavessaAnim_DownThrust);
    }

    void enterStand() const
    {
        request(kTavessaAnim_Idle);
        t.setVelocityXY(0.0f, 0.0f);
        // Flag A is cleared, so a crawl exit does not reach a later entry.
        Global::setHeroineFlagA(0);
    }

    void enterRun() const
    {
        // The backdash flag, set by launched(), makes the entry a launch instead of a run.
        if (Global::getBackdashFlag())
        {
            t.setState(kTavessaState_Launched, false);
            return;
        }
        // Charge state 3 carries into the new room as a charged run at dash speed.
        if (Global::getChargeState() == 3)
        {
            t.startChargedRun(false);
            t.runSpeed = t.tunables.DashSpeed;
        }
        // Flag A from a crawling exit chooses the crawl pose.
        request(Global::getHeroineFlagA() ? kTavessaAnim_Crawl : kTavessaAnim_Run);
    }

    // EnterUp and EnterDown: on a rope when she left the last room climbing.
    void enterVertical(int32_t ropeAnim, int32_t airAnim) const
    {
        // The arrive-on-rope flag is consumed here, so only the first vertical entry after it
        // snaps to the ladder.
        if (Global::getArriveOnRope())
        {
            t.snapToLadder();
            request(ropeAnim);
            Global::setArriveOnRope(0);
        }
        else
            request(airAnim);
        Global::setHeroineFlagA(0);
    }

    void exitDoor() const
    {
        // Only on the ground does she take the door pose and depth 5849; keepDepth keeps her
        // current depth.
        if (t.getGroundTile() != 0)
        {
            if (!t.keepDepth)
                t.setDepth(5849.0f);
            request(kTavessaAnim_Enter);
            t.setVelocityXY(0.0f, 0.0f);
        }
        t.removeFromHitList();
    }

    void exitRun() const
    {
        const int32_t a = animState();
        // Airborne, crawling, backdash, knockdown and launched poses carry into the exit; any
        // other pose becomes the run.
        if (!isOneOf(a, {kTavessaAnim_Crawl, kTavessaAnim_Fall, kTavessaAnim_Jump, kTavessaAnim_JumpTuck,
                         kTavessaAnim_JumpTuckHold, kTavessaAnim_CannonJump, kTavessaAnim_HatStart,
                         kTavessaAnim_HatGlide, kTavessaAnim_HatRemove, kTavessaAnim_JumpWhip,
                         kTavessaAnim_HeavyKick, kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold,
                         kTavessaAnim_BackdashEnd, kTavessaAnim_Knockdown, kTavessaAnim_Recover,
                         kTavessaAnim_PistolShotJump, kTavessaAnim_Launched}))
        {
            // The run clip is built again so that it now loops, at the frame shown.
            if (a == kTavessaAnim_Run)
                anim().setState(kTavessaAnim_Run, anim().getFrameInSegment());
            else
                request(kTavessaAnim_Run);
        }
        // Charge state 3 runs out at dash speed; otherwise the speed is raised to at least
        // RunSpeed, e.g. 0 becomes RunSpeed while a higher speed is kept.
        if (Global::getChargeState() == 3)
            t.runSpeed = t.tunables.DashSpeed;
        else if (t.runSpeed < t.tunables.RunSpeed)
            t.runSpeed = t.tunables.RunSpeed;
        // 0 remains the exit height when there is no world or no matching rectangle.
        t.exitHeight = 0.0f;
        t.removeFromHitList();
        World* w = world();
        if (!w)
            return;
        SceneRect* rects[4] = {};
        const Zentrel::Render::Vec2 at = t.getPosition();
        // At most 4 rectangles at her position are examined, in the order the world returns them.
        const size_t n = w->getSceneRectsAt(at.x, at.y, rects, 4);
        for (size_t i = 0; i < n; ++i)
        {
            // The first rectangle with data[0] of 0 and bit 2 set in data[3] gives the height, its
            // bottom edge.
            if (rects[i]->data[0] == 0 && (rects[i]->data[3] & 2) != 0)
            {
                t.exitHeight = rects[i]->bottom;
                break;
            }
        }
    }

    void exitDown() const
    {
        t.removeFromHitList();
        t.runSpeed = 0.0f;
        // A down thrust in progress sets the duck-whip flag, which updateEnterDownState turns back
        // into a down thrust in the next room.
        if (animState() == kTavessaAnim_DownThrust)
            Global::setDuckWhipFlag(1);
        else
            request(kTavessaAnim_Fall);
    }

    void exitUp() const
    {
        t.removeFromHitList();
        t.runSpeed = 0.0f;
        // Leaving by rope keeps the rope pose.
        if (!Global::getArriveOnRope())
            request(kTavessaAnim_Jump);
    }

    void pitFall() const
    {
        t.removeFromHitList();
        clearRiding();
        t.setPlatformContact(0);
        if (World* w = world())
            w->scriptedFade = 0;
        t.collisionCategory = 0;
        t.touchMask = 0;
        t.stopVoice();
        // The death voice is played through t.voice, so a later stopVoice can cut it.
        Snd::playOnce(t.lavaDeath ? "vo_t_drowning_01" : "vo_t_death_fall_01", 20, -1.0f, &t.voice);
        t.confinedToCamera = 0;
        t.setRotation(0.0f);
        t.pitTimers[0] = 0;
    }

    void hazard() const
    {
        clearRiding();
        t.setInvulnerable(0);
        t.setRotation(0.0f);
        // Invisible and motionless with a death burst; HazardDeath and HazardRespawn share this
        // entry.
        t.setAlpha(0.0f);
        t.setVelocityXY(0.0f, 0.0f);
        t.setGravity(0.0f);
        t.spawnDeathBurst(15);
        t.collisionCategory = 0;
        t.touchMask = 0;
        t.removeFromHitList();
        t.pitTimers[0] = 0;
        t.conveyorOn = 0;
    }

    void hidden() const
    {
        t.removeFromHitList();
        t.hazardOn = 0;
        t.launchVelocity = {0.0f, 0.0f};
        request(kTavessaAnim_JumpTuckHold);
        t.setVelocityXY(0.0f, 0.0f);
        t.setGravity(0.0f);
        // She is invisible and frozen with gravity off while hidden.
        t.setAlpha(0.0f);
        t.launchDelay = 0;
        blendCamera();
    }

    void launched() const
    {
        // A launch carries a whip attack, fresh unless she comes from JumpWhip or DuckWhip.
        setWhipAttack({kTavessaState_JumpWhip, kTavessaState_DuckWhip});
        t.addToHitList();
        t.hazardOn = 1;
        t.launchLanding = {0.0f, 0.0f};
        request(kTavessaAnim_Launched);
        // The backdash flag marks the launch; enterRun tests it.
        Global::setBackdashFlag(1);
        t.setAlpha(1.0f);
        t.setVelocity(t.launchVelocity);
        // A zero or leftward launch faces her left.
        t.setFacing(t.launchVelocity.x > 0.0f ? 1.0f : -1.0f);
    }

    void knockdown() const
    {
        voice("vo_t_pain_large", 6);
        request(kTavessaAnim_Knockdown);
        // She slides away from what struck her.
        if (t.knockdownSource.x < t.getPosition().x)
        {
            t.setFacing(-1.0f);
            t.setVelocityX(0.125f);
        }
        else
        {
            t.setFacing(1.0f);
            t.setVelocityX(-0.125f);
        }
        t.setVelocityY(0.28125f);
    }

    void recover() const
    {
        t.setVelocityY(0.25f);
        // She hops backwards relative to her facing at 0.09375.
        t.setVelocityX(t.getFacing() > 0.0f ? -0.09375f : 0.09375f);
        request(kTavessaAnim_Recover);
        voice("vo_t_lift_heavy", 2);
        Snd::playOnce("player_handspring", 20);
    }

    void heavyKick() const
    {
        // The kick's attack is always fresh.
        t.setAttack(kHeavyKickAttack, true);
        set(kTavessaAnim_HeavyKick);
        voice("vo_t_exert_attack_large", 5);
    }

    void lamp() const
    {
        t.setVelocityX(0.0f);
        // One of the two lamp poses, picked by the parity of a random draw.
        request(Zentrel::randomIntRange(0, 10) % 2 == 0 ? kTavessaAnim_LampSuck : kTavessaAnim_LampDance);
        // The handle is kept in lampSound so settleLatches can stop it when she leaves.
        Snd::playOnce("player_lamp_charge", 20, -1.0f, &t.lampSound);
    }

    void itemGet() const
    {
        t.setRotation(0.0f);
        t.removeFromHitList();
        t.jingleStarted = 0;
        // The jingle counter starts at 211 ticks, not yet started.
        t.jingleTicks = 211;
        t.setVelocityXY(0.0f, 0.0f);
        // On the ground she cheers; in the air she falls.
        request(t.isOnGround() ? kTavessaAnim_Cheer : kTavessaAnim_Fall);
    }

    void held() const
    {
        const int32_t a = animState();
        // Held on a rope she keeps the rope pose with gravity off.
        if (a == kTavessaAnim_RopeIdle || a == kTavessaAnim_RopeSlide || a == kTavessaAnim_RopeClimb)
        {
            t.setGravity(0.0f);
            t.setVelocityXY(0.0f, 0.0f);
            return;
        }
        request(t.isOnGround() ? kTavessaAnim_Idle : kTavessaAnim_Fall);
    }

    void iceSlide() const
    {
        // The slide starts with a decay of 20 and the sliding flag clear.
        t.iceSlideDecay = 20;
        t.sliding = 0;
        request(kTavessaAnim_Slide);
        t.resetRunSpeed();
        Snd::playOnce("player_iceslide", 20);
    }

    void ropeHold() const
    {
        request(kTavessaAnim_RopeIdle);
        t.setGravity(0.0f);
        t.setVelocityXY(0.0f, 0.0f);
    }

    // Restore, Drink and Eat: she stands still while the health fills.
    void refill(bool stopBlink) const
    {
        if (stopBlink)
            t.damageBlinkTicks = 0;
        t.removeFromHitList();
        t.setGravity(0.0f);
        t.setVelocityXY(0.0f, 0.0f);
        // The owning player, when there is one, freezes the world while she refills.
        if (Player* owner = t.getOwner())
            owner->freezeWorld();
        // The charge overlay is hidden during the refill.
        t.chargeSequencer.getVisible().setAlpha(0.0f);
    }

    void wallBonk() const
    {
        request(kTavessaAnim_WallHitStart);
        // The wall hit sets both shake parts to 1 rather than adding to them.
        if (World* w = world(); w && w->getCameraShake())
        {
            w->getCameraShake()->dx = 1.0f;
            w->getCameraShake()->dy = 1.0f;
        }
        t.bonkPhase = 0;
        // The bonk starts at phase 0 with a 10-tick delay.
        t.bonkDelay = 10;
        voice("vo_t_exert_mm", 3);
    }

    void enterState() const
    {
        switch (t.state)
        {
        case kTavessaState_Idle: idle(); break;
        case kTavessaState_Hurt: hurt(); break;
        case kTavessaState_Dead: dead(); break;
        case kTavessaState_JumpToTwirl: jumpToTwirl(); break;
        case kTavessaState_Twirl: twirl(); break;
        case kTavessaState_Run: run(); break;
        case kTavessaState_Jump: jump(); break;
        case kTavessaState_Fall: fall(); break;
        case kTavessaState_Land: land(); break;
        case kTavessaState_Duck:
            request(kTavessaAnim_DuckIdle);
            t.setVelocityX(0.0f);
            break;
        case kTavessaState_Crawl: request(kTavessaAnim_Crawl); break;
        case kTavessaState_Swim: swim(); break;
        case kTavessaState_Whip: whip(); break;
        case kTavessaState_JumpWhip: jumpWhip(); break;
        case kTavessaState_DuckWhip: duckWhip(); break;
        case kTavessaState_Pistol: pistol(); break;
        case kTavessaState_JumpPistol: jumpPistol(); break;
        case kTavessaState_Backdash: backdash(); break;
        case kTavessaState_Rope: rope(); break;
        case kTavessaState_DownThrust: downThrust(); break;
        case kTavessaState_EnterStand: enterStand(); break;
        case kTavessaState_EnterRun: enterRun(); break;
        case kTavessaState_EnterUp: enterVertical(kTavessaAnim_RopeClimb, kTavessaAnim_Jump); break;
        case kTavessaState_EnterDown: enterVertical(kTavessaAnim_RopeSlide, kTavessaAnim_Fall); break;
        case kTavessaState_ExitDoor: exitDoor(); break;
        case kTavessaState_ExitRun: exitRun(); break;
        case kTavessaState_ExitDown: exitDown(); break;
        case kTavessaState_ExitUp: exitUp(); break;
        case kTavessaState_PitFall: pitFall(); break;
        case kTavessaState_HazardDeath:
        case kTavessaState_HazardRespawn: hazard(); break;
        case kTavessaState_Stagger:
            request(kTavessaAnim_RunStopShort);
            t.setVelocityXY(0.0f, 0.0f);
            break;
        case kTavessaState_Hidden: hidden(); break;
        case kTavessaState_Launched: launched(); break;
        case kTavessaState_Knockdown: knockdown(); break;
        case kTavessaState_Recover: recover(); break;
        case kTavessaState_HeavyKick: heavyKick(); break;
        case kTavessaState_Lamp: lamp(); break;
        case kTavessaState_ItemGet: itemGet(); break;
        case kTavessaState_Held: held(); break;
        case kTavessaState_IceSlide: iceSlide(); break;
        case kTavessaState_RopeHold: ropeHold(); break;
        case kTavessaState_Restore:
        {
            refill(true);
            // The restore voice gets a handle of its own that is not kept, so stopVoice on her
            // voice does not cut it.
            Snd::VoiceHandle ignored = 0;
            Snd::playRandomSound(&ignored, "vo_a_total_restoration", 2, 20, 1, 1.0f, 0.0f, -1.0f);
            break;
        }
        case kTavessaState_Drink:
            refill(true);
            request(kTavessaAnim_Drink);
            break;
        case kTavessaState_Eat:
            refill(false);
            request(kTavessaAnim_Eat);
            break;
        case kTavessaState_WallBonk: wallBonk(); break;
        // States with no case keep only the shared setup above.
        default: break; // the script states and the states without entry actions
        }
    }
};

} // namespace

void Tavessa::InitState()
{
    // previousState is captured before anything runs, so every entry step sees the state she left.
    const StateEntry entry{*this, previousState};
    // Runs before the base InitState and the defaults below.
    entry.healOnFirstSpawn();
    Collidable::InitState();
    setGravity(tunables.Gravity);
    setMaxFallSpeed(tunables.MaxFallVelocity);
    updraftScale = 0.25f;
    // The table's mask for the new state, which syncAbilities trims next.
    actionMask = getEntryActionMask(state);
    syncAbilities();
    // A positive carried whip tick count becomes the new state's tick count, then is cleared so it
    // is used once.
    if (carriedWhipTicks > 0)
    {
        stateTicks = static_cast<uint32_t>(carriedWhipTicks);
        carriedWhipTicks = 0;
    }
    // Order matters: settleCharge may reset the run speed, settleRunSpeed resets it again for most
    // states, and enterState comes last so that per-state speeds such as exitRun's dash speed are
    // what remain.
    entry.settleCharge();
    entry.settleRunSpeed();
    entry.settleLatches();
    entry.enterState();
}

