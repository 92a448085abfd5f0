// Her input history, the transitions every state shares and the stick helpers.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/TavessaShared.h"
#include "game/world/CellIndex.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace heroine;

namespace
{

using Position = Zentrel::Render::Vec2;

// The cells that stop her head and her front while she follows a slope (slope
// cells themselves are left out), and the front cells at any time.
constexpr uint32_t kTileMask_SlopeBlock = kTileMask_FloorProbe;
// The charge state of a charge that has just been given up.
constexpr uint8_t kChargeStateCancelled = 2;
// The history leaves alone a fade that is still mostly visible.
constexpr float kFadeInputLevel = 0.4f;

// Jump, Fall and the two airborne attacks count as being in the air for jump(). From these states
// a new jump needs a spare air jump and the cannon. Any other state except PitFall, the two
// climb-outs and a fresh rope arrival can take a ground jump.
bool isAirborneAttackState(int32_t state)
{
    return isAnyOf(state, {kTavessaState_Jump, kTavessaState_Fall, kTavessaState_JumpWhip, kTavessaState_JumpPistol});
}

// The rules of the common transitions, each entering its state when it applies.
// Every rule answers whether it changed her state (a forced entry counts): that
// ends the list.
struct CommonTransitions
{
    // The Tavessa that every rule reads and writes. applyCommonTransitions builds the struct fresh
    // on each call, so it carries nothing between frames.
    Tavessa& t;

    // actionMask is a bit set of the actions the current state allows. A rule whose bit is clear
    // never fires.
    bool allows(uint32_t action) const { return (t.actionMask & action) != 0; }
    // Reads the newest history record. 1 means pressed this frame and higher values mean held
    // longer. 0 means released this frame and negative values mean released for longer.
    int16_t word(Tavessa::InputWord w) const { return t.input(w); }
    // Heavy kick, backdash, pistol and down thrust all require that neither the N nor the G clip
    // set is in use.
    bool plainClips() const { return !t.useNClips && !t.useGClips; }
    World& world() const { return *t.getWorld(); }

    // The change is measured before setState, because afterwards t.state already equals state. A
    // forced re-entry of the same state still counts, so a second whip during Whip ends the list.
    bool enter(int32_t state, bool force) const
    {
        const bool changes = force || state != t.state;
        t.setState(state, force);
        return changes;
    }

    // With no sound system, the voice counts as silent, so the cooldown logic below still runs.
    bool voiceSilent() const { return !Snd::exists() || !Snd::audio().isVoicePlaying(&t.voice); }

    // Plays the swing sound, one of two chosen at random.
    void playAttackSounds() const
    {
        Snd::VoiceHandle handle = 0;
        if (Snd::exists())
            Snd::playSound(&handle,
                           Zentrel::randomIntRange(0, 2) == 0 ? "tavessa_main_attack_02" : "tavessa_main_attack_03",
                           20, 1, 1.0f, 0.0f, -1.0f);
        // A spoken line needs a zero cooldown, a roll above 75 and no voice already playing. The
        // cooldown counts whips, not frames: after a line it is set to 5, and each later whip
        // takes one off, so the next five whips stay silent. A failed roll leaves it at zero.
        if (t.attackVoiceCooldown == 0 && Zentrel::randomIntRange(0, 100) > 75 && voiceSilent())
        {
            if (Snd::exists())
                Snd::playRandomSound(&t.voice, "vo_t_attack", 4, 20, 1, 1.0f, 0.0f, -1.0f);
            t.attackVoiceCooldown = 5;
        }
        else if (t.attackVoiceCooldown != 0)
            --t.attackVoiceCooldown;
    }

    // Same scheme as the attack voice, but with a roll above 90 and a cooldown of 15 shots. It
    // cuts off any voice already playing.
    void playPistolVoice() const
    {
        if (t.pistolVoiceCooldown == 0 && Zentrel::randomIntRange(0, 100) > 90)
        {
            if (Snd::exists())
            {
                t.stopVoice();
                Snd::playRandomSound(&t.voice, "vo_t_attack_eat_this", 2, 20, 1, 1.0f, 0.0f, -1.0f);
            }
            t.pistolVoiceCooldown = 15;
        }
        else if (t.pistolVoiceCooldown != 0)
            --t.pistolVoiceCooldown;
    }

    // Needs Shoot and Up both held (any count of 1 or more) and room to stand. Entry is not
    // forced, so while already in HeavyKick the rule returns false and lets the later rules run.
    bool heavyKick() const
    {
        if (!allows(kTavessaAction_HeavyKick) || !t.heavyKickUnlocked || word(Tavessa::kInputShoot) < 1 ||
            word(Tavessa::kInputUp) < 1 || !plainClips() || !t.canStandUp())
            return false;
        return enter(kTavessaState_HeavyKick, false);
    }

    bool whip() const
    {
        const uint8_t charge = Global::getChargeState();
        // Fires on a fresh press (word exactly 1) or on a set attackLatch. It is blocked while the
        // charge state is 1 or a charged run.
        if (!allows(kTavessaAction_Attack) || (word(Tavessa::kInputAttack) != 1 && !t.attackLatch) || charge == 1 ||
            charge == Tavessa::kChargeStateChargedRun || t.useNClips)
            return false;
        playAttackSounds();
        if (isAnyOf(t.state, {kTavessaState_Jump, kTavessaState_Fall, kTavessaState_JumpWhip}))
        {
            // Still in the air, the air states re-enter JumpWhip. Having landed, she moves to a
            // ground Whip.
            if (!t.isOnGround())
                return enter(kTavessaState_JumpWhip, true);
            if (t.state == kTavessaState_JumpWhip)
                t.carriedWhipTicks = static_cast<int32_t>(t.getStateTicks());
            return enter(kTavessaState_Whip, true);
        }
        if (isAnyOf(t.state, {kTavessaState_Duck, kTavessaState_Crawl, kTavessaState_DuckWhip}))
            return enter(kTavessaState_DuckWhip, true);
        return enter(kTavessaState_Whip, true);
    }

    bool jump() const
    {
        // Only a fresh press (exactly 1) starts a jump, so holding the button never repeats it.
        // The jump is refused with her head under water or during inputCooldown.
        if (!allows(kTavessaAction_Jump) || t.headUnderWater || t.inputCooldown != 0 || word(Tavessa::kInputJump) != 1)
            return false;
        const bool airJump = isAirborneAttackState(t.state) && t.airJumpsLeft >= 1 && isEquipped(kEquipCannon);
        const bool groundJump = !isAirborneAttackState(t.state) && t.state != kTavessaState_PitFall &&
                                !t.climbOutUp && !t.climbOutDown && !t.arrivedOnRope;
        if (!airJump && !groundJump)
            return false;
        const Position& p = t.getPosition();
        // A hazard tile half a unit below her position blocks the jump, except during a charged
        // run.
        if (world().getTileAt(p.x, p.y - 0.5f) == kTile_Hazard && !t.isInChargedRun())
            return false;
        return enter(kTavessaState_Jump, true);
    }

    bool run() const
    {
        // Runs whenever the stick gives a nonzero run velocity. Facing is set from the sign of
        // stickX even when she is already running, in which case enter() returns false and the
        // list goes on.
        if (!allows(kTavessaAction_Run) || t.getStickRunVelocity() == 0.0f)
            return false;
        const bool changes = enter(kTavessaState_Run, false);
        t.setFacing(t.stickX > 0.0f ? 1.0f : -1.0f);
        t.steered = 1;
        return changes;
    }

    bool climb() const
    {
        if (!allows(kTavessaAction_Climb))
            return false;
        // A climbed object is used only while it lives.
        Collidable* object = nullptr;
        // The ridden object is used only while it is marked climbing and still alive. The
        // dynamic_cast leaves object null for anything that is not a Collidable.
        if (t.climbingObject && t.ridingObject && world().isObjectAlive(t.ridingObject))
            object = dynamic_cast<Collidable*>(t.ridingObject);
        const bool ladder = t.findClimbable(true, 0.0f) == 1;
        // She needs a ladder or an object, ropeGraceA at zero, and Down or Up2 held.
        if ((!ladder && !object) || t.ropeGraceA != 0 ||
            (word(Tavessa::kInputDown) < 1 && word(Tavessa::kInputUp2) < 1))
            return false;
        Position at = t.getPosition();
        // Her x snaps to the object's box centre, or otherwise to the climb column found by
        // findClimbable. The camera is then asked to snap to the jump in position.
        if (object)
        {
            Position centre;
            object->getBoxCentre(centre, 3);
            at.x = centre.x;
        }
        else
            at.x = t.climbColumnX;
        t.setPosition(at);
        t.requestCameraSnap();
        return enter(kTavessaState_Rope, false);
    }

    bool backdash() const
    {
        // Only a fresh Scimitar press with the backdash cooldown at zero starts it.
        if (!allows(kTavessaAction_Backdash) || !t.backdashUnlocked || t.backdashCooldown != 0 ||
            word(Tavessa::kInputScimitar) != 1 || !plainClips())
            return false;
        // From a crouched state she must have room to stand first.
        if (isAnyOf(t.state, {kTavessaState_Crawl, kTavessaState_Duck, kTavessaState_DuckWhip}) && !t.canStandUp())
            return false;
        return enter(kTavessaState_Backdash, false);
    }

    // True also when a skipped shot took the press.
    bool pistol() const
    {
        // Takes a fresh ShootNoUp press or a set shootLatch, and needs the pistol cooldown at zero
        // and the pistol equipped.
        if (!allows(kTavessaAction_Pistol) || (word(Tavessa::kInputShootNoUp) != 1 && !t.shootLatch) ||
            t.pistolCooldown != 0 || !isEquipped(kEquipPistol) || !plainClips())
            return false;
        if (t.skipNextShot)
        {
            t.skipNextShot = 0;
            return true;
        }
        // On the ground she enters Pistol, and in the air JumpPistol. The voice roll happens only
        // once a shot is actually taken.
        const bool changes = enter(t.isOnGround() ? kTavessaState_Pistol : kTavessaState_JumpPistol, false);
        playPistolVoice();
        return changes;
    }

    bool fall() const
    {
        if (!allows(kTavessaAction_Fall) || t.isOnGround())
            return false;
        const float vy = t.getVelocityY();
        // From Jump she falls once vertical velocity is at or below zero, which is the apex. Until
        // then the rule returns false without trying the others' conditions here.
        if (t.state == kTavessaState_Jump)
            return vy <= 0.0f && enter(kTavessaState_Fall, false);
        // Following a slope, she is never switched to Fall by this rule.
        if (t.slopeTicks != 0)
            return false;
        // The threshold is the Gravity tunable times 2, or times 10 in a charged run. A vertical
        // speed below it, or a tile reported by isTile27At at her position, enters Fall.
        const float limit = t.tunables.Gravity * (t.isInChargedRun() ? 10.0f : 2.0f);
        const Position& p = t.getPosition();
        if (vy < limit || world().isTile27At(p.x, p.y))
            return enter(kTavessaState_Fall, false);
        return false;
    }

    bool duck() const
    {
        if (!allows(kTavessaAction_Duck) || word(Tavessa::kInputDown) < 1 || t.useNClips)
            return false;
        // In the air she may duck only where she can drop through or has platform contact.
        if (!t.isOnGround() && !t.canDropThrough() && t.getPlatformContact() == 0)
            return false;
        // Ducking during an unfinished Whip carries its ticks into DuckWhip so the swing goes on
        // crouched.
        if (t.state == kTavessaState_Whip && !t.getAnimSequencer().isFinished())
        {
            t.carriedWhipTicks = static_cast<int32_t>(t.getStateTicks());
            return enter(kTavessaState_DuckWhip, false);
        }
        return enter(kTavessaState_Duck, false);
    }

    bool downThrust() const
    {
        // Unlike backdash, this tests the Scimitar2 word as held (1 or more). It is refused after
        // a bounce, straight after Fall, while fallCountdown runs, or without the scimitar.
        if (!allows(kTavessaAction_DownThrust) || word(Tavessa::kInputScimitar2) < 1 || t.bounced ||
            t.getPreviousState() == kTavessaState_Fall || t.fallCountdown != 0 || !isEquipped(kEquipScimitar) ||
            !plainClips())
            return false;
        return enter(kTavessaState_DownThrust, false);
    }

    bool crawl() const
    {
        if (!allows(kTavessaAction_Crawl))
            return false;
        // Running into a crawl gap while the wall tile is not passable stops her and drops her
        // into Duck.
        if (t.state == kTavessaState_Run && t.isCrawlGapAhead() &&
            !World::isPassableTileType(static_cast<uint8_t>(t.wallTile)))
        {
            t.setVelocityX(0.0f);
            return enter(kTavessaState_Duck, false);
        }
        // Crouched with the stick past the walk threshold, she starts crawling.
        if (t.state == kTavessaState_Duck && std::fabs(t.stickX) > t.tunables.StickWalk)
            return enter(kTavessaState_Crawl, false);
        return false;
    }

    // The order is the priority. The || chain stops at the first rule that reports a change, and
    // the result is discarded because applyCommonTransitions compares states itself.
    void decide() const
    {
        (void)(heavyKick() || whip() || jump() || run() || climb() || backdash() || pistol() || fall() || duck() ||
               downThrust() || crawl());
    }
};

} // namespace

// Called once per frame with the raw controls. It writes one record of the history ring that
// input() and inputBack() read.
void Tavessa::setInput(Position move, bool jump, bool attack, bool hat, bool scimitar, bool shoot, bool lamp)
{
    // Every word set to -1 reads as released, so no press or hold survives the wipe.
    const auto clearHistory = [this] {
        for (auto& record : inputHistory)
            std::fill(std::begin(record), std::end(record), int16_t(-1));
        inputIndex = 0;
        stickX = 0.0f;
        stickY = 0.0f;
    };
    // During EnterRun and ExitRun, only Attack is tracked, into record 0, which is where
    // inputIndex points after the wipe.
    if (state == kTavessaState_EnterRun || state == kTavessaState_ExitRun)
    {
        clearHistory();
        updateInputWord(attack, &inputHistory[0][kInputAttack]);
        return;
    }
    const World* world = getWorld();
    const bool talking = world && world->conversationManager && world->conversationManager->isRunning();
    const bool cutscene = world && world->cutsceneCount != 0;
    // Input is dropped during a conversation, a cutscene or a room transition, or while a fade is
    // below kFadeInputLevel.
    const bool fadingOut = Transition::isFading() && Transition::getLevel() < kFadeInputLevel;
    if (talking || cutscene || isInRoomTransition() || fadingOut)
    {
        clearHistory();
        return;
    }

    stickX = move.x;
    stickY = move.y;
    // Normalises inputIndex into the ring even if it is negative. For example, -1 maps to
    // kInputHistoryFrames - 1.
    const int32_t current = ((inputIndex % kInputHistoryFrames) + kInputHistoryFrames) % kInputHistoryFrames;
    // Unfrozen, the index advances and the previous record is copied forward so each word keeps
    // counting from its last value. Frozen, the same record is rewritten in place.
    if (freezeFrames == 0)
    {
        inputIndex = (current + 1) % kInputHistoryFrames;
        std::copy(std::begin(inputHistory[current]), std::end(inputHistory[current]), inputHistory[inputIndex]);
    }
    else
        inputIndex = current;

    int16_t* words = inputHistory[inputIndex];
    // Down and Up use different thresholds, with Up offset by a further 0.2.
    const bool down = stickY < tunables.StickDuck;
    const bool up = stickY > -tunables.StickDuck - 0.2f;
    const bool kickSplitsShoot = (actionMask & kTavessaAction_HeavyKick) != 0 && heavyKickUnlocked;
    updateInputWord(down, &words[kInputDown]);
    updateInputWord(up, &words[kInputUp2]);
    updateInputWord(jump, &words[kInputJump]);
    updateInputWord(attack, &words[kInputAttack]);
    updateInputWord(hat, &words[kInputHat]);
    updateInputWord(scimitar, &words[kInputScimitar]);
    // The same button feeds two words. backdash tests Scimitar for a fresh press, and downThrust
    // tests Scimitar2 for a hold.
    updateInputWord(scimitar, &words[kInputScimitar2]);
    updateInputWord(shoot, &words[kInputShoot]);
    updateInputWord(up, &words[kInputUp]);
    // When the heavy kick is available, Shoot with Up held is kept out of ShootNoUp, so the pistol
    // does not fire alongside the kick.
    updateInputWord(kickSplitsShoot ? shoot && !up : shoot, &words[kInputShootNoUp]);
    updateInputWord(lamp, &words[kInputLamp]);
}

// A press sets a word at 0 or below to 1, then counts up on each unfrozen frame. A release sets a
// word at 1 or above to 0, then counts down. For example, three held frames then release give 1,
// 2, 3, 0, -1, -2.
void Tavessa::updateInputWord(bool down, int16_t* word)
{
    int32_t value = *word;
    if (down)
    {
        // Frozen frames still register a fresh press as 1, but neither count up a hold nor decay a
        // release.
        if (value <= 0)
            value = 1;
        else if (freezeFrames == 0)
            ++value;
    }
    else if (freezeFrames == 0)
        value = value >= 1 ? 0 : value - 1;
    *word = static_cast<int16_t>(std::clamp(value, -32767, 32767));
}

int16_t Tavessa::input(InputWord word) const
{
    return inputBack(word, 0);
}

int16_t Tavessa::inputBack(InputWord word, int32_t framesBack) const
{
    // A word outside the enum reads as -1, which is the same as released.
    if (word < 0 || word >= kInputWordCount)
        return -1;
    // Counts back around the ring. A framesBack of kInputHistoryFrames or more wraps onto newer
    // records.
    const int32_t record = ((inputIndex - framesBack) % kInputHistoryFrames + kInputHistoryFrames) % kInputHistoryFrames;
    return inputHistory[record][word];
}

bool Tavessa::applyCommonTransitions()
{
    const int32_t remembered = state;
    // The backdash cooldown ticks down once per call, not inside the backdash rule.
    if (backdashCooldown != 0)
        --backdashCooldown;

    if (isInChargedRun())
    {
        // The charge effect loops by restarting at sequencer state 1 each time it finishes.
        if (chargeSequencer.isFinished())
            chargeSequencer.setState(1, 0);
        // Turning during a charged run cancels the charge, hides its effect and drops run speed
        // back to the tunable.
        if (turned)
        {
            turned = 0;
            Global::setChargeState(kChargeStateCancelled);
            chargeSequencer.getVisible().setAlpha(0.0f);
            resetRunSpeed();
        }
        quicksandOn = 0;
        quicksandLevel = 0;
    }
    else
        quicksandOn = 1;

    // The lamp is tried before the rule list with a plain setState. The list still runs
    // afterwards, so a later rule may replace Lamp in the same frame.
    if ((actionMask & kTavessaAction_Lamp) && input(kInputLamp) >= 1 && !useNClips && !useGClips &&
        quicksandLevel == 0 && (isOnGround() || canDropThrough()))
        setState(kTavessaState_Lamp, false);

    CommonTransitions{*this}.decide();

    // Steering runs after the rules, so it applies the stick to whichever state they left.
    if (actionMask & kTavessaAction_SteerTurn)
        steerAndFace(true);
    else if (actionMask & kTavessaAction_Steer)
        steerAndFace(false);

    // If no rule changed the state, a queued state is entered forced. If a rule did change it, the
    // queue is dropped. Either way the queue is cleared, and the call returns true whenever the
    // state moved.
    if (state == remembered)
    {
        if (queuedState == -1)
            return false;
        setState(queuedState, true);
    }
    queuedState = -1;
    return true;
}

void Tavessa::steerAndFace(bool turn)
{
    // After a bounce, the stick neither moves nor turns her.
    if (bounced)
        return;
    const float v = getStickRunVelocity();
    // Down thrust steers at half speed, and Whip keeps whatever horizontal velocity it already
    // has.
    if (state == kTavessaState_DownThrust)
        setVelocityX(v * 0.5f);
    else if (state != kTavessaState_Whip)
        setVelocityX(v);
    // A neutral stick or an impassable wall tile resets run speed, which also clears the charge
    // ramp.
    if (v == 0.0f || !World::isPassableTileType(static_cast<uint8_t>(wallTile)))
        resetRunSpeed();
    if (turn)
    {
        // Facing follows the velocity sign. At zero velocity she keeps her current facing.
        const float vx = getVelocityX();
        if (vx > 0.0f)
            setFacing(1.0f);
        else if (vx < 0.0f)
            setFacing(-1.0f);
    }
}

float Tavessa::getStickDirection() const
{
    const float magnitude = std::fabs(stickX);
    // Returns the sign of stickX once its size reaches StickWalk or exceeds StickRun, and 0
    // otherwise.
    if (magnitude > tunables.StickRun || magnitude >= tunables.StickWalk)
        return stickX > 0.0f ? 1.0f : (stickX < 0.0f ? -1.0f : 0.0f);
    return 0.0f;
}

float Tavessa::getStickRunVelocity() const
{
    const float v = getStickDirection() * runSpeed;
    // For example, a runSpeed of 0.3 with the stick pushed left gives -0.3, or -0.15 in water.
    return inWater ? v * 0.5f : v;
}

void Tavessa::resetRunSpeed()
{
    runSpeed = tunables.RunSpeed;
    chargeRampValue = 0.0f;
    // Setting chargeRampTicks to 101 together with a zero ramp value restarts the charge ramp.
    chargeRampTicks = 101;
}

bool Tavessa::canStandUp()
{
    // With no anim, no tilemap or no Standing_Idle clip, she is assumed able to stand.
    Zentrel::Render::Anim* anim = getAnim();
    Tilemap* map = getPlane()->getTilemap();
    if (!anim || !map || anim->findClip("Standing_Idle") < 0)
        return true;
    uint32_t first = 0;
    uint32_t end = 0;
    anim->getClipFrames(static_cast<uint32_t>(anim->getClipIndex("Standing_Idle")), first, end);
    Rect box;
    // Uses the box of the first Standing_Idle frame, offset by her position, as the body she would
    // have upright. An empty box counts as no obstacle.
    getAnimSequencer().getBoxAtFrame(first, 0, box);
    if (!box.hasArea())
        return true;
    const Position& p = getPosition();
    const Position centre{p.x + (box.left + box.right) * 0.5f, p.y + (box.top + box.bottom) * 0.5f};
    const Position half{std::fabs(box.right - box.left) * 0.5f, std::fabs(box.top - box.bottom) * 0.5f};
    TileHit hit;
    // She can stand only if that box hits no tile in the given masks.
    return !Tilemap::collideBox(map, {1.0f, 1.0f}, 0x8F3DB22u, 0x480u, centre, half, centre, half, hit);
}

bool Tavessa::isCrawlGapAhead()
{
    Position centre;
    Position half;
    getBoxCentre(centre, 0);
    getBoxHalfSize(half, 0);
    // The probe column lies half a unit beyond the front edge of box 0.
    const float edge = getFacing() > 0.0f ? centre.x + half.x + 0.5f : centre.x - half.x - 0.5f;
    const World& world = *getWorld();
    // A crushing ceiling at that column never counts as a crawl gap.
    if (world.isUnderCrushingCeiling(edge))
        return false;
    const int32_t x = cellFloor(edge);
    const int32_t base = cellTrunc(getPosition().y);
    // If cellTrunc returns INT32_MIN, there is no usable row to scan.
    if (base == INT32_MIN)
        return false;
    // Scans three rows around her cell for a passable cell with Block tiles directly above and
    // below it, which is a one-cell tunnel.
    for (int32_t y = base - 1; y <= base + 1; ++y)
        if (world.getTile(x, y - 1) == kTile_Block && world.getTile(x, y + 1) == kTile_Block &&
            World::isPassableTileType(world.getTile(x, y)))
            return true;
    return false;
}

bool Tavessa::isHeadBlocked()
{
    Position half;
    getBoxHalfSize(half, 0);
    const Position& p = getPosition();
    // Probes the cell just above the top of her box, reaching 0.5 beyond it, or 0.65 while
    // launched.
    const float clearance = state == kTavessaState_Launched ? 0.65f : 0.5f;
    const uint8_t code = getWorld()->getTile(cellFloor(p.x), cellFloor(p.y + half.y + clearance));
    // On a slope, slope cells are ignored so she is not stopped by the slope itself.
    return isTileInMask(code, slopeTicks != 0 ? kTileMask_SlopeBlock : kTileMask_Solid);
}

bool Tavessa::isFrontBlocked()
{
    Position half;
    getBoxHalfSize(half, 0);
    const Position& p = getPosition();
    // The probe column is half her width plus 0.5 ahead, or plus 0.1 while launched.
    const float reach = half.x + (state == kTavessaState_Launched ? 0.1f : 0.5f);
    const int32_t x = cellFloor(getFacing() > 0.0f ? p.x + reach : p.x - reach);
    const World& world = *getWorld();
    const float top = p.y + half.y;
    // Steps up her side in sixteenths of a unit. For example, a half height of 0.75 gives 24
    // probes. On a slope the first 0.4 is skipped so the ground under her feet does not count.
    for (float y = p.y - half.y + (slopeTicks != 0 ? 0.4f : 0.0f); y < top; y += 0.0625f)
        if (isTileInMask(world.getTile(x, cellFloor(y)), kTileMask_SlopeBlock))
            return true;
    return false;
}

// True from a state change until both change flags clear.
bool Tavessa::isStateChangePending() const
{
    return stateChanged != 0 || stateJustEntered != 0;
}
