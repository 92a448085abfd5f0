// Her animation states: the segments and frame events each one queues, the story
// clip variants and the remap that plays the lead-in poses.
#include "game/player/Player.h"
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/conversation/ConversationManager.h"
#include "game/world/World.h"

namespace
{

// Playback speeds that are passed both to segments and to framesToTicks, so a frame event uses the
// same rate as the clip it belongs to.
constexpr float kSixth = 0.16666667f;
constexpr float kThird = 0.33333334f;
// Speed of the main whip frames at whip level 3 only; every other level uses 0.4.
constexpr float kFastWhip = 0.42863268f;
// Loop counts handed to AnimSegment: kOnce for one pass, kLoop for the states that repeat; Cheer
// passes a plain 30.
constexpr int32_t kOnce = 1;
constexpr int32_t kLoop = -1;

// Frame events carry no argument.
void addEvent(AnimSequencer* sequencer, int32_t frame, float speed, uint32_t id)
{
    // The frame index becomes ticks at the given speed, so callers must pass the speed of the
    // segment the event belongs to or it fires on a different frame.
    sequencer->addFrameEvent(Drawable::framesToTicks(frame, speed), id, 0);
}

} // namespace

// A variant counts only when its flag is set and its name is non-null, so passing nullptr turns
// that variant off. With both flags set and both names given, gFirst false returns nClip and
// gFirst true returns gClip. With neither variant usable, the plain name is returned.
const char* Tavessa::pickClip(const char* plain, const char* nClip, const char* gClip, bool gFirst) const
{
    const bool n = useNClips && nClip;
    const bool g = useGClips && gClip;
    if (gFirst && g)
        return gClip;
    if (n)
        return nClip;
    if (g)
        return gClip;
    return plain;
}

void Tavessa::addClip(AnimSequencer* sequencer, const char* clip, float speed, int32_t loops)
{
    // Queues the whole clip as one segment.
    sequencer->addSegment(AnimSegment(getAnim(), clip, speed, loops), 0);
}

void Tavessa::addFrames(AnimSequencer* sequencer, const char* clip, int32_t first, int32_t last, float speed,
                        int32_t loops)
{
    // The range end is passed as last + 1, so both first and last are played: (2, 7) queues six
    // frames, and first == last queues one held frame, as JumpTuckHold and BackdashHold do.
    sequencer->addSegment(AnimSegment::frameRange(getAnim(), clip, first, last + 1, speed, loops), 0);
}

void Tavessa::addFromFrame(AnimSequencer* sequencer, const char* clip, int32_t first, float speed, int32_t loops)
{
    // Plays from the given frame through to the clip's end.
    sequencer->addSegment(AnimSegment::fromFrame(getAnim(), clip, first, speed, loops), 0);
}

// Each listed frame gets its own footstep event, all timed at the one speed.
void Tavessa::addFootsteps(AnimSequencer* sequencer, std::initializer_list<int32_t> frames, float speed)
{
    for (int32_t frame : frames)
        addEvent(sequencer, frame, speed, kEventFootstep);
}

// Chooses the run in priority order: the boost run, the boots run, the normal run outside any
// scene, and then the endless scene run.
void Tavessa::addRunSegments(AnimSequencer* sequencer)
{
    const uint8_t charge = Global::getChargeState();
    // Charge state 1 is tested before the dash test, so it wins even when she is at dash speed.
    if (charge == 1)
    {
        addClip(sequencer, "Run_Boost", 0.5f, 3);
        addEvent(sequencer, 0, 0.5f, kEventChargeRun);
        return;
    }
    // An exact float comparison: only a velocity equal to DashSpeed itself matches, as when the
    // charged run has set runSpeed to DashSpeed.
    if (getVelocityX() == tunables.DashSpeed || charge == 3)
    {
        addClip(sequencer, "Boots_Run", 0.5f, kOnce);
        addFootsteps(sequencer, {2, 6}, 0.5f);
        return;
    }
    const World& world = *getWorld();
    const bool talking = world.conversationManager && world.conversationManager->isRunning();
    if (world.cutsceneCount == 0 && !talking)
    {
        // Only the exit run loops; the ordinary run plays once and is queued again by the state
        // machine.
        const int32_t loops = state == kTavessaState_ExitRun ? kLoop : kOnce;
        const char* clip = pickClip("Run", "N_Run", "G_Run", false);
        addClip(sequencer, clip, 0.5f, loops);
        // The second footstep is at frame 7 for N_Run and 11 for the other clips. string_view
        // compares the text, not the pointer.
        addFootsteps(sequencer, {3, clip == std::string_view("N_Run") ? 7 : 11}, 0.5f);
        return;
    }
    // In a scene she runs on endlessly; in the final lab she is caught.
    const char* clip = "Run";
    // The G flag beats the N flag. Only when G clips are off is N_Run used, even in the final lab:
    // useGClips false, useNClips true and onFinalLab true gives N_Run. With neither flag set, the
    // final lab gives G_Caught.
    if (useGClips)
        clip = onFinalLab ? "G_Caught" : "G_Run";
    else if (useNClips)
        clip = "N_Run";
    else if (onFinalLab)
        clip = "G_Caught";
    if (clip == std::string_view("G_Caught"))
    {
        // The caught clip runs at half the run speed, with its own footstep frames 0 and 4.
        addClip(sequencer, clip, 0.25f, kLoop);
        addFootsteps(sequencer, {0, 4}, 0.25f);
        return;
    }
    addClip(sequencer, clip, 0.5f, kLoop);
    addFootsteps(sequencer, {3, 11}, 0.5f);
}

void Tavessa::addWhipSegments(AnimSequencer* sequencer, const char* plain, const char* gClip)
{
    const uint16_t level = getWhipLevel();
    // No N variant is ever passed, so a whip plays either the plain clip or the G clip.
    const char* clip = pickClip(plain, nullptr, gClip, false);
    // Frames 0–1 always play at full speed, and then frames 2–7 play at the level-dependent speed.
    addFrames(sequencer, clip, 0, 1, 1.0f, kOnce);
    addFrames(sequencer, clip, 2, 7, level == 3 ? kFastWhip : 0.4f, kOnce);
}

void Tavessa::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    // Without an animation nothing is queued, so the sequencer is left with no segments.
    if (!getAnim())
        return;
    switch (animState)
    {
    case kTavessaAnim_Idle:
        addClip(sequencer, pickClip("Standing_Idle", "N_Standing_Idle", "G_Standing_Idle", false), kSixth, kLoop);
        break;
    case kTavessaAnim_Die:
        // Die has no G variant; with only G clips on, the plain Die plays.
        addClip(sequencer, pickClip("Die", "N_Die", nullptr, false), 0.25f, kOnce);
        break;
    case kTavessaAnim_Walk:
        addClip(sequencer, "Walk", kThird, kLoop);
        addFootsteps(sequencer, {2, 10}, kThird);
        break;
    case kTavessaAnim_Run:
        addRunSegments(sequencer);
        break;
    case kTavessaAnim_WalkStop:
        addClip(sequencer, "Walk_Stop", 0.25f, kOnce);
        break;
    case kTavessaAnim_RunStop:
        addClip(sequencer, pickClip("Run_Stop", "N_Run_Stop", "G_Run_Stop", false), 0.5f, kOnce);
        break;
    case kTavessaAnim_WallHitStart:
        addFrames(sequencer, "Boots_Wall", 0, 1, 0.125f, kOnce);
        break;
    case kTavessaAnim_WallHitHold:
        addFrames(sequencer, "Boots_Wall", 2, 4, 0.25f, kLoop);
        break;
    case kTavessaAnim_WallHitEnd:
        addFromFrame(sequencer, "Boots_Wall", 5, 0.5f, kOnce);
        break;
    case kTavessaAnim_Jump:
        addClip(sequencer, pickClip("Jump", "N_Jump", "G_Jump", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_JumpTuck:
        // The tuck plays frames 0–1 once. The hold then freezes on frame 1, and Fall replays
        // frames 1–3 before looping the fall clip.
        addFrames(sequencer, pickClip("Jump_Tuck", "N_Jump_Tuck", "G_Jump_Tuck", false), 0, 1, 0.25f, kOnce);
        break;
    case kTavessaAnim_JumpTuckHold:
        addFrames(sequencer, pickClip("Jump_Tuck", "N_Jump_Tuck", "G_Jump_Tuck", false), 1, 1, 0.25f, kOnce);
        break;
    case kTavessaAnim_Fall:
        addFrames(sequencer, pickClip("Jump_Tuck", "N_Jump_Tuck", "G_Jump_Tuck", false), 1, 3, 0.5f, kOnce);
        addClip(sequencer, pickClip("Fall", "N_Fall", "G_Fall", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_Land:
        addClip(sequencer, pickClip("Land", "N_Land", "G_Land", false), 0.25f, kOnce);
        break;
    case kTavessaAnim_CannonJump:
        // The cannon jump skips the first two frames. It fires its event at the first shown frame
        // and ends looping frames 9–12.
        addFromFrame(sequencer, "Cannon_Normal", 2, 0.25f, kOnce);
        addEvent(sequencer, 0, 0.25f, kEventCannonBall);
        addFrames(sequencer, "Cannon_Normal", 9, 12, 0.25f, kLoop);
        break;
    case kTavessaAnim_HatStart:
        addClip(sequencer, "Hat_Init", 0.25f, kOnce);
        addEvent(sequencer, 0, 0.25f, kEventHatSound);
        addEvent(sequencer, 0, 0.25f, kEventHatLift);
        break;
    case kTavessaAnim_HatGlide:
        addClip(sequencer, "Hat_Glide", 0.25f, kLoop);
        break;
    case kTavessaAnim_HatRemove:
        addClip(sequencer, "Hat_Remove", 0.25f, kOnce);
        break;
    case kTavessaAnim_Duck:
        addClip(sequencer, pickClip("Duck", nullptr, "G_Duck", false), 0.5f, kOnce);
        // The sound is played right away when the state is built, not as a frame event. The handle
        // is discarded.
        if (Snd::exists())
        {
            Snd::VoiceHandle handle = 0;
            Snd::playSound(&handle, "player_give_item_to_npc", 20, 1, 1.0f, 0.0f, -1.0f);
        }
        break;
    case kTavessaAnim_DuckIdle:
        addClip(sequencer, pickClip("Duck_Idle", nullptr, "G_Duck_Idle", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_Crawl:
        addClip(sequencer, pickClip("Crawl", nullptr, "G_Crawl", false), 0.25f, kLoop);
        addEvent(sequencer, 2, 0.25f, kEventCrawl);
        addEvent(sequencer, 7, 0.25f, kEventCrawl);
        break;
    case kTavessaAnim_Standup:
        addClip(sequencer, pickClip("Standup", nullptr, "G_Getup", false), 0.5f, kOnce);
        break;
    case kTavessaAnim_RopeIdle:
        addClip(sequencer, pickClip("Rope_Idle", nullptr, "G_Rope_Idle", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_RopeSlide:
        addClip(sequencer, pickClip("Rope_Down", nullptr, "G_Rope_Down", false), 0.5f, kLoop);
        addEvent(sequencer, 0, 0.5f, kEventRopeSlide);
        break;
    case kTavessaAnim_RopeClimb:
        addClip(sequencer, pickClip("Rope_ClimbNormal", nullptr, "G_Rope_ClimbNormal", false), 0.0f, kLoop);
        break;
    case kTavessaAnim_DownThrust:
        addClip(sequencer, "DownThrust", 0.5f, kLoop);
        break;
    case kTavessaAnim_SwimTread:
        addClip(sequencer, "Swim_TreadWater", kSixth, kLoop);
        break;
    case kTavessaAnim_SwimStroke:
        // A stroke reuses the tread-water clip at twice the tread speed, played once with its
        // stroke event.
        addClip(sequencer, "Swim_TreadWater", kThird, kOnce);
        addEvent(sequencer, 0, kThird, kEventSwimStroke);
        break;
    case kTavessaAnim_SwimPaddle:
        addClip(sequencer, "Swim_Paddle", kSixth, kLoop);
        addEvent(sequencer, 0, kSixth, kEventSwimStroke);
        break;
    case kTavessaAnim_SwimSurface:
        addClip(sequencer, "Swim_Surface", kSixth, kLoop);
        addEvent(sequencer, 0, kSixth, kEventSurface);
        break;
    case kTavessaAnim_Whip:
    case kTavessaAnim_JumpWhip:
    case kTavessaAnim_DuckWhip:
    {
        // Above level 3 a whip queues nothing at all.
        if (getWhipLevel() > 3)
            break;
        static const char* const kPlain[] = {"Standing_Whip", "Jump_Whip", "Duck_Whip"};
        static const char* const kG[] = {"G_Standing_Whip", "G_Jump_Whip", "G_Duck_Whip"};
        // This relies on Whip, JumpWhip and DuckWhip being consecutive in that order. Any other
        // order would index past the three-entry tables.
        const int32_t i = animState - kTavessaAnim_Whip;
        addWhipSegments(sequencer, kPlain[i], kG[i]);
        break;
    }
    case kTavessaAnim_PistolShot:
        addClip(sequencer, "Pistol_Blast", 0.5f, kOnce);
        addEvent(sequencer, 0, 0.5f, kEventPistolShot);
        break;
    case kTavessaAnim_PistolShotJump:
        addClip(sequencer, "Pistol_Blast_Jump", 0.5f, kOnce);
        addEvent(sequencer, 0, 0.5f, kEventPistolShot);
        break;
    case kTavessaAnim_Hit:
    {
        const char* clip = pickClip("Standing_GetHit", nullptr, "G_Standing_GetHit", false);
        // The standing hit skips frames 6–8; HitAir plays 0–6, and HitLoop plays 0–7.
        addFrames(sequencer, clip, 0, 5, kThird, kOnce);
        addFrames(sequencer, clip, 9, 11, kThird, kOnce);
        break;
    }
    case kTavessaAnim_HitAir:
        addFrames(sequencer, pickClip("Standing_GetHit", nullptr, "G_Standing_GetHit", false), 0, 6, kThird, kOnce);
        break;
    case kTavessaAnim_DuckHit:
        addClip(sequencer, pickClip("Duck_GetHit2", nullptr, "G_Duck_GetHit", false), kThird, kOnce);
        break;
    case kTavessaAnim_HitLoop:
        addFrames(sequencer, pickClip("Standing_GetHit", nullptr, "G_Standing_GetHit", false), 0, 7, kThird, kLoop);
        break;
    case kTavessaAnim_BackdashStart:
        addFrames(sequencer, pickClip("Backdash", nullptr, "G_Backdash", false), 0, 5, 0.4f, kOnce);
        break;
    case kTavessaAnim_BackdashHold:
        addFrames(sequencer, pickClip("Backdash", nullptr, "G_Backdash", false), 5, 5, 0.4f, kLoop);
        break;
    case kTavessaAnim_BackdashEnd:
        addFrames(sequencer, pickClip("Backdash", nullptr, "G_Backdash", false), 6, 10, 0.4f, kOnce);
        break;
    case kTavessaAnim_IdleHurt:
        // The N variant of the hurt idle is the normal N idle clip.
        addClip(sequencer, pickClip("Hurt", "N_Standing_Idle", "G_Hurt", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_Twirl:
        addClip(sequencer, "Twirl_Loop", 0.25f, kLoop);
        break;
    case kTavessaAnim_Exit:
        addClip(sequencer, pickClip("Exit", nullptr, "G_Exit", false), 0.5f, kOnce);
        addFootsteps(sequencer, {7, 17}, 0.5f);
        break;
    case kTavessaAnim_Enter:
        // The enter clip is one of the two places where G wins over N when both are on.
        addClip(sequencer, pickClip("Enter", "N_Enter", "G_Enter", true), 0.5f, kOnce);
        addFootsteps(sequencer, {7, 12, 23, 31}, 0.5f);
        break;
    case kTavessaAnim_RunStopShort:
        addClip(sequencer, "Run_Stop", 0.5f, kOnce);
        addFootsteps(sequencer, {1}, 0.5f);
        break;
    case kTavessaAnim_Knockdown:
    {
        const char* clip = pickClip("Knockdown", nullptr, "G_Knockdown", false);
        addFrames(sequencer, clip, 0, 2, 0.25f, kOnce);
        // She falls over on frames 0–2 and then loops 3–4 until KnockdownGetup plays from frame 5.
        addFrames(sequencer, clip, 3, 4, 0.25f, kLoop);
        break;
    }
    case kTavessaAnim_KnockdownGetup:
        addFromFrame(sequencer, pickClip("Knockdown", nullptr, "G_Knockdown", false), 5, kThird, kOnce);
        // The voice event fires 18 frames in at the getup speed.
        addEvent(sequencer, 18, kThird, kEventGetupVoice);
        break;
    case kTavessaAnim_Recover:
        addClip(sequencer, "Recover", 0.25f, kOnce);
        break;
    case kTavessaAnim_Revive:
        // Three clips are chained: she dies, wakes and gets up in one state.
        addClip(sequencer, "Die", 0.25f, kOnce);
        addClip(sequencer, "Wakeup", 0.25f, kOnce);
        addClip(sequencer, "Getup", 0.25f, kOnce);
        break;
    case kTavessaAnim_Angry:
        addClip(sequencer, pickClip("Exp_Angry", nullptr, "G_Exp_Angry", false), 0.25f, kLoop);
        break;
    case kTavessaAnim_HeavyKick:
        addClip(sequencer, "Heavy_Kick", 0.25f, kOnce);
        break;
    case kTavessaAnim_LampDance:
        addClip(sequencer, danceWithoutLamp ? "Dance" : "LampDance", 0.25f, kLoop);
        break;
    case kTavessaAnim_LampSuck:
        if (danceWithoutLamp)
        {
            addClip(sequencer, "Dance", 0.25f, kLoop);
            break;
        }
        addFrames(sequencer, "LampSuck", 0, 3, 0.25f, kOnce);
        addFrames(sequencer, "LampSuck", 5, 11, 0.25f, kLoop);
        break;
    case kTavessaAnim_Cheer:
    {
        const char* clip = pickClip("Exp_Cheer", nullptr, "G_Exp_Cheer", false);
        addClip(sequencer, clip, 0.25f, kOnce);
        // The item display event fires at frame 6. After the full clip, frames 7 onward repeat 30
        // times at twice the speed.
        addEvent(sequencer, 6, 0.25f, kEventItemDisplay);
        addFromFrame(sequencer, clip, 7, 0.5f, 30);
        break;
    }
    case kTavessaAnim_RunLoop:
    {
        // Unlike the run in addRunSegments, this loop prefers the G clip over the N clip.
        const char* clip = pickClip("Run", "N_Run", "G_Run", true);
        addClip(sequencer, clip, 0.5f, kLoop);
        addFootsteps(sequencer, {3, clip == std::string_view("N_Run") ? 7 : 11}, 0.5f);
        break;
    }
    case kTavessaAnim_Launched:
        addClip(sequencer, "Launched", 0.25f, kLoop);
        break;
    case kTavessaAnim_Slide:
        addClip(sequencer, "Slide", 0.25f, kLoop);
        break;
    case kTavessaAnim_TimeOutVest:
        // All three time-out states share one G clip.
        addClip(sequencer, pickClip("TimeOut_Vest", nullptr, "G_TimeOut_Top", false), 0.25f, kOnce);
        break;
    case kTavessaAnim_TimeOutPants:
        addClip(sequencer, pickClip("TimeOut_Pants", nullptr, "G_TimeOut_Top", false), 0.25f, kOnce);
        break;
    case kTavessaAnim_TimeOutTop:
        addClip(sequencer, pickClip("TimeOut_Top", nullptr, "G_TimeOut_Top", false), 0.25f, kOnce);
        break;
    case kTavessaAnim_IdleLong:
        // With either variant on, no segment is queued.
        if (!useNClips && !useGClips)
            addClip(sequencer, "Standing_IdleLong", kSixth, kOnce);
        break;
    case kTavessaAnim_IdleFull:
    {
        const char* clip = pickClip("Standing_IdleFull", "N_Standing_Idle", "G_Standing_Idle", false);
        // The speed follows the clip that was chosen: the plain full-health idle runs at 0.25, and
        // a variant idle runs at the normal idle speed.
        addClip(sequencer, clip, clip == std::string_view("Standing_IdleFull") ? 0.25f : kSixth, kLoop);
        break;
    }
    case kTavessaAnim_BathtubIdle:
        addClip(sequencer, "bathtub_idle", 0.25f, kLoop);
        break;
    case kTavessaAnim_BathtubStartleStart:
        addClip(sequencer, "bathtub_startleStart", 0.25f, kOnce);
        addEvent(sequencer, 2, 0.25f, kEventBathDrip);
        break;
    case kTavessaAnim_BathtubStartleLoop:
        addClip(sequencer, "bathtub_startleLoop", 0.25f, kLoop);
        break;
    case kTavessaAnim_BathtubTrapping:
        addClip(sequencer, "bathtub_trapping", 0.25f, kOnce);
        addEvent(sequencer, 5, 0.25f, kEventBathSplash);
        addEvent(sequencer, 12, 0.25f, kEventTubTrap);
        addEvent(sequencer, 17, 0.25f, kEventTubTrap);
        addEvent(sequencer, 20, 0.25f, kEventBathSplash);
        addEvent(sequencer, 35, 0.25f, kEventTubTrap);
        break;
    case kTavessaAnim_BathtubTrapped:
        addClip(sequencer, "bathtub_trapped", 0.25f, kLoop);
        break;
    case kTavessaAnim_PajamaSleep:
        addClip(sequencer, "Pajama_Sleep", kSixth, kLoop);
        break;
    case kTavessaAnim_PajamaStartleLoop:
        addClip(sequencer, "Pajama_StartleLoop", kSixth, kLoop);
        break;
    case kTavessaAnim_PajamaStartleStart:
        addClip(sequencer, "Pajama_StartleStart", kSixth, kOnce);
        break;
    case kTavessaAnim_PajamaWakeLoop:
        addClip(sequencer, "Pajama_WakeLoop", kSixth, kLoop);
        break;
    case kTavessaAnim_PajamaWakeStart:
        addClip(sequencer, "Pajama_WakeStart", kSixth, kOnce);
        break;
    case kTavessaAnim_Flare:
        addClip(sequencer, "PirateFlare", 0.25f, kOnce);
        addEvent(sequencer, 20, 0.25f, kEventFlare);
        break;
    case kTavessaAnim_Drink:
        addClip(sequencer, pickClip("Drink", nullptr, "G_Drink", false), 0.25f, kOnce);
        break;
    case kTavessaAnim_Eat:
        addClip(sequencer, "Eat", 0.25f, kOnce);
        break;
    case kTavessaAnim_DepressedIdle:
        addClip(sequencer, "depressed_idle", 0.25f, kLoop);
        break;
    default:
        // None (55) and states outside the table queue nothing.
        break;
    }
}

int32_t Tavessa::healthIdle() const
{
    // The hurt test comes first, then an exact match with max health. With IdleHurt 3 and max 10,
    // hp 2 gives IdleHurt, hp 10 gives IdleFull and hp 5 gives Idle.
    if (hp < static_cast<int32_t>(tunables.IdleHurt))
        return kTavessaAnim_IdleHurt;
    if (hp == Player::getMaxHealth())
        return kTavessaAnim_IdleFull;
    return kTavessaAnim_Idle;
}

// Turns a requested animation state into the one to play now, given the current one. Lead-in poses
// are inserted, and a pose that must finish is kept by returning current until the sequencer
// reports it finished.
int32_t Tavessa::remapState(int32_t current, int32_t requested)
{
    // Read once, before branching, from the sequencer still playing current.
    const bool finished = getAnimSequencer().isFinished();
    switch (requested)
    {
    case kTavessaAnim_Idle:
        switch (current)
        {
        case kTavessaAnim_Walk:
            return kTavessaAnim_WalkStop;
        case kTavessaAnim_Run:
            // Run stops through the RunStop pose only with N clips off and runEntryTicks at zero;
            // otherwise she goes straight to the health-based idle.
            return !useNClips && runEntryTicks == 0 ? kTavessaAnim_RunStop : healthIdle();
        case kTavessaAnim_WalkStop:
        case kTavessaAnim_RunStop:
        case kTavessaAnim_Standup:
            // Stop and standup poses are held until they finish; healthIdle is chosen only then.
            return finished ? healthIdle() : current;
        case kTavessaAnim_Duck:
        case kTavessaAnim_DuckIdle:
        case kTavessaAnim_Crawl:
            // Leaving a duck always passes through Standup, which becomes the idle on a later call
            // once it has finished.
            return kTavessaAnim_Standup;
        default:
            return healthIdle();
        }
    case kTavessaAnim_Fall:
        switch (current)
        {
        case kTavessaAnim_Jump:
            // A jump ends Jump → JumpTuck → Fall, with the tuck held until it finishes.
            return kTavessaAnim_JumpTuck;
        case kTavessaAnim_JumpTuck:
        case kTavessaAnim_HatRemove:
            return finished ? kTavessaAnim_Fall : current;
        case kTavessaAnim_HatStart:
            // A hat that was only starting is still removed before the fall, but only after its
            // start finishes.
            return finished ? kTavessaAnim_HatRemove : current;
        case kTavessaAnim_HatGlide:
            return kTavessaAnim_HatRemove;
        default:
            return kTavessaAnim_Fall;
        }
    case kTavessaAnim_HatGlide:
        if (current == kTavessaAnim_HatStart)
            return finished ? kTavessaAnim_HatGlide : current;
        // Any glide request from elsewhere starts with HatStart.
        return kTavessaAnim_HatStart;
    case kTavessaAnim_DuckIdle:
        switch (current)
        {
        case kTavessaAnim_Duck:
            return finished ? kTavessaAnim_DuckIdle : current;
        case kTavessaAnim_Crawl:
        case kTavessaAnim_DuckWhip:
        case kTavessaAnim_DuckHit:
            return kTavessaAnim_DuckIdle;
        default:
            // Ducking leads in with Duck, except from crawl, duck whip or duck hit, which are
            // already low.
            return kTavessaAnim_Duck;
        }
    case kTavessaAnim_Crawl:
        if (current == kTavessaAnim_Run)
            return kTavessaAnim_Duck;
        if (current == kTavessaAnim_Duck)
            return finished ? kTavessaAnim_Crawl : current;
        return kTavessaAnim_Crawl;
    case kTavessaAnim_BackdashHold:
        if (current != kTavessaAnim_BackdashStart)
            return kTavessaAnim_BackdashStart;
        return finished ? kTavessaAnim_BackdashHold : current;
    default:
        // Every other request plays as asked.
        return requested;
    }
}
