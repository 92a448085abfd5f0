// The NPC's animation: the states its sequencer builds from the shared clips and the
// script's custom table, with the frame events some characters add, and the sounds
// and effects those events play.
#include "game/npc/NPC.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

namespace
{

// Each clip and its frame events are converted with the same speed value, so an event stays on its
// frame whichever of these speeds the clip plays at.
constexpr float kSlow = 0.15f;
constexpr float kQuarter = 0.25f;
constexpr float kHalf = 0.5f;
// Passed as the loop count for repeating clips; clips that play through once pass 1 instead.
constexpr int32_t kLooping = -1;
constexpr int kFlagNormalForm = 94;      // NPC 67 shows its normal form while clear
constexpr int kFlagPirateForm = 149;     // NPC 180 is a pirate while set ...
constexpr int kFlagPirateUnmasked = 123; // ... and this is clear
// The walk sounds of the henchmen NPCs 200 to 204.
constexpr const char* kHenchmanStep1 = "henchman_walk_01";
constexpr const char* kHenchmanStep2 = "henchman_walk_02";

// The ids whose frame events onAnimEvent answers with the built-in sounds and effects below; every
// other id hands its events to onCustomAnimEvent.
bool usesBuiltInEvents(uint16_t id)
{
    switch (id)
    {
    case 6:
    case 15:
    case 41:
    case 67:
    case 76:
    case 92:
    case 143:
    case 144:
    case 145:
    case 146:
    case 179:
    case 181:
    case 200:
    case 201:
    case 203:
    case 204:
    case 228:
    case 229:
    case 230:
        return true;
    default:
        return false;
    }
}

// An event id and the clip frames it fires on; the lambdas below turn each frame into ticks at the
// clip's speed and register it with the sequencer.
struct ClipEvents
{
    uint32_t event;
    std::initializer_list<int32_t> frames;
};

} // namespace

// False when no animation is loaded, so the builders add nothing rather than a segment for a
// missing clip.
bool NPC::hasClip(const char* clip) const
{
    return anim && anim->findClip(clip) >= 0;
}

// A clip the animation lacks is skipped silently, which leaves that state with no segment at all.
void NPC::addClip(AnimSequencer* sequencer, const char* clip, float speed, int32_t loops)
{
    if (hasClip(clip)) sequencer->addSegment(AnimSegment(anim.get(), clip, speed, loops), 0);
}

// The sequencer's remap delegate ignores the current state and lets the subclass decide from the
// requested one; the base remapAnimState returns it unchanged.
int32_t NPC::remapAnimStateHook(int32_t current, int32_t requested)
{
    (void)current;
    return remapAnimState(&getAnimSequencer(), requested);
}

void NPC::addCustomSegment(AnimSequencer* sequencer, int32_t state)
{
    // States 2 and 3 and those past the table have no clip: nothing is built.
    if (state < kAnimFirstCustom || size_t(state - kAnimFirstCustom) >= customAnims.size()) return;
    // Custom state s reads entry s - 7: state 9 uses customAnims[2].
    const NpcCustomAnim& entry = customAnims[size_t(state - kAnimFirstCustom)];
    if (!hasClip(entry.clip.c_str())) return;
    // The entry's value serves as the loop count, narrowed to int8_t; frame events are added only
    // after the clip was found.
    sequencer->addSegment(AnimSegment(anim.get(), entry.clip.c_str(), entry.speed, int8_t(entry.value)), 0);
    addCustomEvents(sequencer, entry);
}

// Events are chosen by npcId and clip name; ids without a case add nothing.
void NPC::addCustomEvents(AnimSequencer* sequencer, const NpcCustomAnim& entry)
{
    const auto add = [&](std::initializer_list<ClipEvents> table)
    {
        for (const ClipEvents& events : table)
            for (const int32_t frame : events.frames)
                sequencer->addFrameEvent(framesToTicks(frame, entry.speed), events.event, 0);
    };
    const std::string& clip = entry.clip;
    switch (npcId)
    {
    // Example: NPC 6's "CackleIdle" fires event 0 on frames 1, 6 and 12 and event 1 on 22 and 28,
    // which onAnimEvent plays as scratching_glass and then env_eye_statue_close.
    case 6:
        if (clip == "CackleIdle")
            add({{0, {1, 6, 12}}, {1, {22, 28}}});
        else if (clip == "Transform")
            add({{4, {1}}, {5, {6, 15}}, {6, {28}}});
        else if (clip == "Angry")
            add({{2, {4, 10, 16, 22, 28, 34}}, {3, {40}}});
        break;
    // NPC 181 fires event 18 on frame 2 of every custom clip whatever its name, replaying mumi_die
    // at a falling pitch.
    case 181:
        add({{18, {2}}});
        break;
    case 92:
        if (clip == "Slam") add({{19, {2}}, {20, {9, 10, 11, 12}}, {21, {35}}, {22, {38}}, {23, {53}}});
        break;
    case 228:
    case 229:
    case 230:
        add({{14, {3}}});
        break;
    // Besides the event, NPC 76 records the stage it is building: npc76Stage becomes the list
    // index plus one, so "A" gives 2 and "Teleport" gives 7; any other clip leaves it unchanged.
    case 76:
    {
        if (clip == "Teleport") add({{16, {0}}});
        static const char* const stages[] = {"Pulling", "A", "ATran", "B", "BTran", "C", "Teleport"};
        for (uint8_t i = 0; i < 7; ++i)
            if (clip == stages[i]) npc76Stage = uint8_t(i + 1);
        break;
    }
    default:
        break;
    }
}

// The subclass hook goes first and a true result ends the build; the two alternate forms below
// then return early, so any state they have no case for gets no segment.
void NPC::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (createCustomAnimState(sequencer, state)) return;
    // In this form only idle, turn and custom states get clips; walk, leap and die are left empty.
    if (npcId == 67 && !SaveData::storyFlag(kFlagNormalForm))
    {
        if (state == kAnimIdle)
            addClip(sequencer, "normalIdle", kSlow, kLooping);
        else if (state == kAnimTurn)
            addClip(sequencer, "normalTurn", kQuarter, 1);
        else if (state >= kAnimFirstCustom && size_t(state - kAnimFirstCustom) < customAnims.size())
        {
            const NpcCustomAnim& entry = customAnims[size_t(state - kAnimFirstCustom)];
            addCustomSegment(sequencer, state);
            // Event 7 at frame 1 of "tranLoop2" starts the powerup effect in onAnimEvent.
            if (entry.clip == "tranLoop2" && hasClip(entry.clip.c_str()))
                sequencer->addFrameEvent(framesToTicks(1, entry.speed), 7, 0);
        }
        return;
    }
    // While the pirate form holds, die and the custom states 7 and up get no segment.
    if (npcId == 180 && SaveData::storyFlag(kFlagPirateForm) && !SaveData::storyFlag(kFlagPirateUnmasked))
    {
        switch (state)
        {
        case kAnimIdle:
            addClip(sequencer, "Pirate_Idle", kSlow, kLooping);
            break;
        case kAnimWalk:
            addClip(sequencer, "Pirate_Walk", kSlow, kLooping);
            break;
        case kAnimLeap:
            addClip(sequencer, "Leap_Loop", kSlow, kLooping);
            break;
        case kAnimTurn:
            addClip(sequencer, "Turn", kQuarter, 1);
            break;
        default:
            break;
        }
        return;
    }
    // The speed is passed in so that it matches the clip just added.
    const auto events = [&](std::initializer_list<ClipEvents> table, float speed)
    {
        for (const ClipEvents& e : table)
            for (const int32_t frame : e.frames)
                sequencer->addFrameEvent(framesToTicks(frame, speed), e.event, 0);
    };
    switch (state)
    {
    case kAnimIdle:
    {
        // These ids idle at quarter speed; every other NPC idles at kSlow.
        const bool quick = npcId == 25 || npcId == 27 || npcId == 29 || npcId == 64;
        addClip(sequencer, "Idle", quick ? kQuarter : kSlow, kLooping);
        // Reaching here, NPC 67 is out of its normal form; event 8 at frame 0 removes any powerup
        // effect event 7 left running.
        if (npcId == 67) events({{8, {0}}}, kSlow);
        break;
    }
    case kAnimDie:
        addClip(sequencer, "Die", kSlow, 1);
        break;
    case kAnimWalk:
        // This test comes before the id cases, so an NPC without a "Walk" clip loops "Idle", NPC
        // 180 included, instead of "Run".
        if (!hasClip("Walk"))
            addClip(sequencer, "Idle", kSlow, kLooping);
        else if (npcId == 180)
            addClip(sequencer, "Run", kQuarter, kLooping);
        else if (npcId == 200 || npcId == 201 || npcId == 203 || npcId == 204)
        {
            addClip(sequencer, "Walk", kHalf, kLooping);
            // Event 12 on frame 3 and event 13 on frame 7 alternate the two henchman step sounds.
            events({{12, {3}}, {13, {7}}}, kHalf);
        }
        else if (npcId == 179)
        {
            addClip(sequencer, "Walk", kHalf, kLooping);
            events({{17, {0}}}, kHalf);
        }
        else if (npcId == 15 && SaveData::storyFlag(63))
        {
            addClip(sequencer, "Idle", kHalf, kLooping);
            events({{9, {1}}}, kHalf);
        }
        else if (npcId == 15 || npcId == 41)
        {
            addClip(sequencer, "Walk", kHalf, kLooping);
            events({{9, {3}}}, kHalf);
        }
        else if (npcId >= 143 && npcId <= 146)
        {
            addClip(sequencer, "Walk", kQuarter, kLooping);
            events({{10, {0}}, {11, {6}}}, kQuarter);
        }
        else
            addClip(sequencer, "Walk", kQuarter, kLooping);
        break;
    case kAnimLeap:
        if (hasClip("Jump"))
            addClip(sequencer, "Jump", kQuarter, kLooping);
        else if (npcId == 180)
            addClip(sequencer, "Leap_Loop", kSlow, kLooping);
        else
            addClip(sequencer, "Idle", kSlow, kLooping);
        break;
    case kAnimTurn:
        addClip(sequencer, "Turn", kQuarter, 1);
        break;
    // States 2, 3 and 7 and up fall to the custom table.
    default:
        addCustomSegment(sequencer, state);
        break;
    }
}

// The local voice handle is overwritten by each play and dropped on return; only pipeVoice keeps a
// sound tracked across events.
void NPC::onAnimEvent(uint32_t id, uint32_t argument)
{
    if (!usesBuiltInEvents(npcId))
    {
        onCustomAnimEvent(id, argument);
        return;
    }
    Snd::VoiceHandle voice = 0;
    const Position& at = getPosition();
    // here plays at the position read when the event fires; fromNpc hands the NPC itself to the
    // sound call; plain has no position.
    const auto here = [&](const char* name, int32_t priority)
    { Snd::playSoundAt(&voice, at.x, at.y, name, priority, 1, 1.0f, -1.0f); };
    const auto plain = [&](const char* name, int32_t priority) { Snd::playOnce(name, priority, -1.0f, &voice); };
    const auto fromNpc = [&](const char* name, int32_t priority)
    { Snd::playSoundAtObject(&voice, *this, name, priority, 1, 1.0f, -1.0f); };
    switch (id)
    {
    case 0:
        here("scratching_glass", 5);
        break;
    case 1:
        here("env_eye_statue_close", 5);
        break;
    case 2:
        here("player_breakjug_small", 5);
        break;
    case 3:
        here("SFX_LAUNCHER_POP", 5);
        break;
    case 4:
        plain("enemy_attack_magic_huge", 15);
        break;
    case 5:
        plain("maw_chew", 15);
        break;
    case 6:
        plain("thunder_01", 15);
        break;
    case 7:
        // A new effect is made only when none is alive, so repeated event 7 frames never stack
        // effects.
        if (!live(powerupEffect))
        {
            Position centre;
            getBoxCentre(centre, kBoxOther);
            powerupEffect = new EffectPlayer(getPlane(), centre.x, centre.y, "hollickPowerup.anim", -1,
                                             getFacing(), true, 0.25f, false);
        }
        break;
    case 8:
        if (live(powerupEffect)) powerupEffect->kill();
        // Cleared even when the effect had already gone, so a later event 7 starts afresh.
        powerupEffect = nullptr;
        break;
    case 9:
        fromNpc("enemy_flee_stubby_legs", 10);
        break;
    case 10:
        fromNpc("royal_footstep_01", 10);
        break;
    case 11:
        fromNpc("royal_footstep_02", 10);
        break;
    case 12:
        fromNpc(kHenchmanStep1, 10);
        break;
    case 13:
        fromNpc(kHenchmanStep2, 10);
        break;
    case 14:
        // Silent while the transition level is at or below 0.05.
        if (Transition::getLevel() > 0.05f)
        {
            static const char* const names[] = {"pickaxe_01", "pickaxe_02", "pickaxe_03"};
            static const int32_t priorities[] = {15, 13, 11};
            // Name and priority share the index: index 1 plays pickaxe_02 at priority 13.
            const int32_t pick = Zentrel::randomIntRange(0, 100) % 3;
            fromNpc(names[pick], priorities[pick]);
        }
        break;
    case 15:
        setAlpha(0.0f);
        break;
    case 16:
        plain("enemy_attack_magic_hugest", 15);
        break;
    case 17:
        // The scurry starts only when the last one has finished, so NPC 179's repeating walk
        // frames never overlap it.
        if (pipeVoice == 0 || !Snd::audio().isVoicePlaying(&pipeVoice))
        {
            pipeVoice = 0;
            Snd::playSoundAt(&pipeVoice, at.x, at.y, "enemy_move_small_scurry", 8, 1, 1.0f, -1.0f);
        }
        break;
    case 18:
        Snd::playSound(&voice, "mumi_die", 10, 1, 1.0f, 0.0f, diePitch);
        // The pitch drops 0.05 per play from 1.2 and stops at 0.7, so roughly the eleventh and
        // every later play use 0.7.
        diePitch = std::max(diePitch - 0.05f, 0.7f);
        break;
    case 19:
        plain("whoosh_very_short", 15);
        break;
    case 20:
        // The priority cycles from 2 to 5 with the frame count: frame 7 gives 2 + 3 = 5.
        plain("boss_squidvarlot_bounce", 2 + int32_t(Global::getFrameCount() % 4));
        break;
    case 21:
        plain("enemy_charge_up", 14);
        break;
    case 22:
        plain("player_flamethrower_release", 15);
        break;
    case 23:
        plain("explode_cannon_blast", 15);
        break;
    default:
        break;
    }
}
