// The NPC's per-frame step: frozen frames, the replay of past routines, turning toward
// the heroine, leaving the busy states, the animation queue, the camera shake, and the
// state handlers that carry out the movements and waits the routine steps start.
#include "game/npc/NPC.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/MagicCloud.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// An entity type whose end of a busy state leaves the cutscene running.
constexpr int kNPCTickNameDisplayType = 9;
// With flag 149 set, ending a busy state leaves the Transition colour and duration as they are.
// NPC 180's fade-in also reads this flag.
constexpr int kFlagNoFadeReset = 149;
constexpr int kFlagNpc180Done = 123;
constexpr float kNPCTickMusicFade = 1.0f / 30.0f;
// kWanderSpeed is the wandering velocity set each frame. kArrived is the closeness, per axis, that
// counts as arrival for leaps and moved children.
constexpr float kWanderSpeed = 0.0625f;
constexpr float kArrived = 0.2f;
constexpr float kPanSpeed = 0.2f;
constexpr float kSlowPanSpeed = 0.05f;
constexpr float kSmallestPanStep = 0.125f;
// Half of the 25-by-15 view. Panning keeps the camera centre this far inside the camera's bounds,
// and levels narrower than the full size cannot pan on that axis.
constexpr float kPanHalfWidth = 12.5f;
constexpr float kPanHalfHeight = 7.5f;

// Zero counts as positive, so a stopped NPC faces right when passed through this.
float sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Tile codes that give no footing. isBlockedAhead treats them as an edge to turn back from.
bool passesUnderfoot(uint8_t code)
{
    return code == kTile_Empty || code == kTile_Damage || code == kTile_Water || code == kTile_Updraft;
}

} // namespace

// Goes idle only when the routine is at a held conversation step. Otherwise it runs on, so the
// routine continues with its next step.
void NPC::backToTalking()
{
    setNpcState(isAtConversationStep() && conversationHeld ? kStateIdle : kStateRunning);
}

// Frozen while a fade-out runs, except in the fade-out and custom-action states, for NPC 5, or in
// the ending level. It is also frozen while the heroine shows an item get. NPC 92, with a
// countdown running, returns to idle when its custom clip ends and restarts the countdown at 10.
bool NPC::isFrozen()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    const bool fading = Transition::isFadingOut() && npcState != kStateFadeOut &&
                        npcState != kStateCustomAction && npcId != 5 && !inEndingLevel;
    if (!fading && !(heroine && heroine->getState() == kTavessaState_ItemGet)) return false;
    if (npcId == 92 && Global::getFrameCountdown() != 0)
    {
        AnimSequencer& sequencer = getAnimSequencer();
        if (sequencer.getState() == kAnimFirstCustom && sequencer.isFinished())
        {
            sequencer.requestState(kAnimIdle, 0);
            Global::setFrameCountdown(10);
        }
    }
    return true;
}

void NPC::tick()
{
    World& world = *getWorld();
    // The prompt shows only while this is the frame's talk target, which the World
    // settles after every tick: a tick that ends early (frozen, turning, an action
    // queued) leaves no prompt of an earlier frame standing beside the target's.
    if (live(prompt)) prompt->setAlpha(0.0f);
    if (isFrozen()) return;
    if (customUpdateEnabled) customUpdate();
    // A shown give message stops the frame after the custom update but before any routine work.
    if (Global::isGiveMessageShown()) return;

    if (npcId == 76)
    {
        const ConversationManager* talk = world.conversationManager;
        if (!quakeActive && talk && talk->getLineIndex() == 6 &&
            std::strcmp(talk->getConversationKey(), "graveIslandKorvy") == 0)
            quakeActive = true;
        if (quakeActive && world.getFrameCounter() % 5 == 0)
            if (CameraShake* shake = world.getCameraShake()) shake->dy += 0.2f;
    }

    // Runs on the first frame that is neither frozen nor stopped by a give message, and never
    // again.
    if (!pastRoutinesReplayed)
    {
        replayPastRoutines();
        pastRoutinesReplayed = true;
    }

    if (skipTalkPosition) blockHeroine();

    // Queued actions run from the last entry down, each one driving customUpdate until the queue
    // is empty. The rest of the frame waits meanwhile. NPC 6 skips this queue.
    if (queuedActionCount != 0 && npcId != 6)
    {
        if (!queuedActionStarted)
        {
            // Marked first: an instant action pops its entry at once.
            queuedActionStarted = true;
            customAction(uint8_t(queuedActions[queuedActionCount - 1]));
        }
        customUpdate();
        return;
    }

    // A turn clip that is still playing ends the frame here.
    bool returned = false;
    turnTowardHeroine(returned);
    if (returned) return;

    // Cleared each frame. Code run by the state handler may set it again before the Running state
    // reads it.
    inCustomAction = false;
    leaveBusyState();

    AnimSequencer& sequencer = getAnimSequencer();
    // The front entry starts once the current clip finishes. The rest shift forward, with -1
    // filling the end, so a -1 front means the queue is empty.
    if (animQueue[0] >= 0 && sequencer.isFinished())
    {
        sequencer.requestState(animQueue[0], 0);
        std::copy(animQueue.begin() + 1, animQueue.end(), animQueue.begin());
        animQueue.back() = -1;
    }

    // Every third frame adds strength/100 to the shake. For example, strength 50 gives 0.5. Axes 1
    // shakes only dy, 2 shakes only dx, and any other value shakes both. The axes reset when the
    // count runs out.
    if (shakeFrames != 0)
    {
        --shakeFrames;
        if (world.getFrameCounter() % 3 == 0)
            if (CameraShake* shake = world.getCameraShake())
            {
                const float s = shakeStrength / 100.0f;
                if (shakeAxes != 2) shake->dy += s;
                if (shakeAxes != 1) shake->dx += s;
            }
        if (shakeFrames == 0) shakeAxes = 0;
    }

    // The timer that the Wait states and wandering read.
    if (stepTimer != 0) --stepTimer;

    if (breakBlocksPending)
    {
        breakBlocksInRadius(getPosition().x, getPosition().y, breakRadius);
        breakBlocksPending = false;
    }

    runStateHandler();
    // A refused, removed NPC skips the common end.
    if (isKilled() && npcState == kStateRefused) return;

    // The common end.
    if (live(prompt))
    {
        placePrompt();
        prompt->setAlpha(0.0f);
    }
    // Answers and NPC 76's clouds are handled only on frames that reach this point.
    handleAnswers();
    if (npcId == 76) updateClouds();
}

// Acts when the NPC should face the heroine but doesn't, is in TurnToTalk, or is mid-turn. While
// the turn clip plays, returned is set so tick stops. When the clip ends, TurnToTalk takes the
// side from turnRight. Otherwise, when the facing sign and the heroine's side agree, the facing is
// flipped and the clip set again.
void NPC::turnTowardHeroine(bool& returned)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine) return;
    const float heroineX = heroine->getPosition().x;
    const float x = getPosition().x;
    if (!((facesHeroine && !isFacingToward(heroineX)) || npcState == kStateTurnToTalk || turning)) return;
    const auto completeTurnToTalk = [this]
    {
        setFacing(turnRight ? 1.0f : -1.0f);
        turning = false;
        backToTalking();
    };
    // A walking NPC never starts a turn. Its facing follows its velocity instead.
    if (!turning && npcState != kStateWalk)
    {
        if (hasClip("Turn") && !noTurnAnim)
        {
            turning = true;
            getAnimSequencer().requestState(kAnimTurn, 0);
        }
        else if (npcState == kStateTurnToTalk)
            // Without a turn clip to wait for, the turn is complete at once.
            completeTurnToTalk();
        else
            faceTowardPlayer();
    }
    if (!turning) return;
    AnimSequencer& sequencer = getAnimSequencer();
    if (!sequencer.isFinished())
    {
        returned = true;
        return;
    }
    sequencer.requestState(kAnimIdle, 0);
    if (npcState == kStateTurnToTalk)
    {
        completeTurnToTalk();
        return;
    }
    if ((getFacing() < 0.0f && heroineX <= x) || (getFacing() > 0.0f && heroineX >= x))
    {
        setFacing(-getFacing());
        sequencer.setState(kAnimTurn, 0);
        returned = true;
        return;
    }
    faceTowardPlayer();
    turning = false;
}

// Acts only on the frame the state changes from a busy to a non-busy one. It closes the cutscene,
// resets the fade, restores the heroine's collision and puts back the music. previousNpcState then
// follows every change.
void NPC::leaveBusyState()
{
    if (previousNpcState == npcState) return;
    World& world = *getWorld();
    if (isBusyState(previousNpcState) && !isBusyState(npcState))
    {
        if (world.cutsceneCount != 0 && !noCutscene && getEntityType() != kNPCTickNameDisplayType)
            world.setCutsceneActive(false);
        if (!SaveData::getCurrentSlot().getStoryFlag(kFlagNoFadeReset))
        {
            Transition::setColour(0);
            Transition::setDuration(0.5f);
        }
        if (Tavessa* heroine = world.getPlayer()) heroine->restoreCollision();
        // The saved track returns unless this is NPC 2 or keepStepMusic is set. A negative
        // savedMusic only clears the flag. The music is stopped only when no restore was due.
        if (musicChanged && npcId != 2 && !keepStepMusic)
        {
            if (savedMusic >= 0) Snd::PlayMusic(savedMusic, kNPCTickMusicFade);
            musicChanged = false;
        }
        else if (stopMusicAfter)
            Snd::stopMusic();
    }
    previousNpcState = npcState;
}

// Pushes the heroine back to where the two boxes touch, but only while she moves toward the NPC.
// reach is the sum of half-widths. With widths 1 and 0.5, a heroine moving right from 0.5 left of
// the NPC is set 0.75 left of it.
void NPC::blockHeroine()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine) return;
    Rect own;
    Rect hers;
    getCollisionBox(own, 0);
    heroine->getCollisionBox(hers, 0);
    const float reach = (own.right - own.left) / 2.0f + (hers.right - hers.left) / 2.0f;
    const float x = getPosition().x;
    const Position at = heroine->getPosition();
    if (std::fabs(x - at.x) > reach) return;
    if (x > at.x && heroine->getVelocityX() > 0.0f)
        heroine->setPosition({x - reach, at.y});
    else if (x < at.x && heroine->getVelocityX() < 0.0f)
        heroine->setPosition({x + reach, at.y});
}

void NPC::replayPastRoutines()
{
    for (NPC_Routine* routine : pastRoutines())
        applyPastRoutine(routine);
}

// Walks the routine from its current step. Step 3 queues an action, except 35, 8 and 12, and steps
// 16/17 move a local position that only step 19's block breaking uses. Steps 33/34 fix the facing
// right or left and stop the turn toward the heroine, except for NPC 15. The NPC itself never
// moves here.
void NPC::applyPastRoutine(NPC_Routine* routine)
{
    Position at = getPosition();
    for (const NPC_Step* step = routine->currentStep; step; step = step->next)
    {
        switch (step->id)
        {
        case 3:
            // The stack holds 32 entries; what would not fit is dropped.
            if (step->param != 35 && step->param != 8 && step->param != 12 &&
                queuedActionCount < kQueuedActionCapacity)
                queuedActions[queuedActionCount++] = step->param;
            break;
        case 16:
        case 17:
            at = {float(step->a), float(step->b)};
            break;
        case 19:
            breakBlocksInRadius(at.x, at.y, step->a);
            break;
        case 33:
        case 34:
            if (npcId != 15)
            {
                facesHeroine = false;
                setFacing(step->id == 33 ? 1.0f : -1.0f);
            }
            break;
        default:
            break;
        }
    }
}

// Looks at the column half a tile ahead in the facing direction. With slopes on, a slope in the
// row above the centre never blocks. Otherwise, a tile under that column with no footing is an
// edge. With no map, nothing is blocked.
bool NPC::isBlockedAhead()
{
    const Tilemap* map = getWorld()->getMainPlane() ? getWorld()->getMainPlane()->getTilemap() : nullptr;
    if (!map) return false;
    const Position& p = getPosition();
    const int32_t column = int32_t(std::floor(p.x + (getFacing() > 0.0f ? 0.5f : -0.5f)));
    if (slopesEnabled && isTileInMask(map->getTile(column, int32_t(std::floor(p.y + 0.5f))), kTileMask_Slope))
        return false;
    return passesUnderfoot(map->getTile(column, int32_t(std::floor(p.y - 0.5f))));
}

void NPC::runStateHandler()
{
    World& world = *getWorld();
    switch (npcState)
    {
    // A spawn the record refuses sets Refused directly, without setNpcState's handling. Its
    // respawns are zeroed and the entity removed.
    case kStateConstructed:
    {
        AutoStart* record = getSpawnRecord();
        if (record && !allowSpawn(record->p0))
        {
            previousNpcState = npcState;
            npcState = kStateRefused;
            record->respawns = 0;
            record->onEntityRemoved();
            remove();
        }
        else
            load();
        break;
    }
    case kStateIdle:
        // An outside action that fires takes the whole idle frame: no routine choice, talk offer
        // or wandering.
        if (TriggerOutsideAction()) break;
        noCutscene = false;
        selectRoutineForIdle();
        offerTalk();
        if (wandering) wander();
        break;
    // When TriggerAction has nothing to run, the routine is dropped and the NPC idles. A held
    // conversation step also idles, and unless noCutscene is set, the conversation is cleared.
    case kStateRunning:
    {
        if (TriggerOutsideAction()) break;
        const bool ran = TriggerAction();
        if (!ran) currentRoutine = nullptr;
        if (!ran ||
            (npcState == kStateRunning && !inCustomAction && conversationHeld && isAtConversationStep()))
        {
            setNpcState(kStateIdle);
            if (!noCutscene && world.conversationManager)
                world.conversationManager->clear(hideLetterboxOnEnd);
        }
        break;
    }
    case kStateConversation:
        updateConversationState();
        break;
    case kStateCustomAction:
    case kStateCustomActionFree:
        customUpdate();
        break;
    case kStateWait:
        if (stepTimer == 0) backToTalking();
        break;
    // Both waits also mark the NPC to despawn, one after its timer and the other once it stands on
    // ground.
    case kStateWaitDespawnable:
        if (stepTimer == 0)
        {
            despawns = 1;
            backToTalking();
        }
        break;
    case kStateWaitGround:
        if (isOnGround())
        {
            despawns = 1;
            backToTalking();
        }
        break;
    case kStateWalk:
        walkToTarget();
        break;
    case kStateHeroineWalk:
        walkHeroine();
        break;
    case kStateLeap:
        leapToTarget();
        break;
    // NPC 180 is held in idle while flag 149 is set and flag 123 is not. A fully visible screen
    // ends the fade-in and puts the Transition back to colour 0 over 0.5.
    case kStateFadeIn:
        if (npcId == 180 && SaveData::getCurrentSlot().getStoryFlag(kFlagNoFadeReset) &&
            !SaveData::getCurrentSlot().getStoryFlag(kFlagNpc180Done))
            getAnimSequencer().setState(kAnimIdle, 0);
        if (Transition::isFullyVisible())
        {
            if (npcId == 76) quakeActive = false;
            world.scriptedFade = 0;
            backToTalking();
            Transition::setColour(0);
            Transition::setDuration(0.5f);
        }
        break;
    case kStateFadeOut:
        if (Transition::isFadedOut()) backToTalking();
        break;
    // After its last hit, the NPC leaves the hit list and takes collision category 0x20 with mask
    // 3.
    case kStateWaitHits:
        if (hitsLeft == 0)
        {
            removeFromHitList();
            setCollisionCategory(0x20);
            setCollisionMask(3);
            backToTalking();
        }
        break;
    case kStateMoveChildren:
        moveChildren();
        break;
    case kStateHeroineAnims:
        heroineAnimChain();
        break;
    case kStateFly:
        flyToTarget();
        break;
    case kStatePlaneUp:
        fadePlane(true);
        break;
    case kStatePlaneDown:
        fadePlane(false);
        break;
    case kStateCameraPan:
        panCamera();
        break;
    default:
        break;
    }
}

// Start steps run once per change of routine. For example, with A current and applied and B
// selected, applied stays A, current becomes B, and B's start steps run. On the next frame applied
// becomes B, so nothing runs again. The start animation is requested only when the routine
// actually changed.
void NPC::selectRoutineForIdle()
{
    NPC_Routine* selected = selectRoutine();
    if (!appliedRoutine || appliedRoutine != selected) appliedRoutine = currentRoutine;
    NPC_Routine* previous = currentRoutine;
    currentRoutine = selected;
    if (appliedRoutine != currentRoutine)
    {
        noLetterbox = false;
        applyStartSteps(currentRoutine);
    }
    if (currentRoutine && currentRoutine != previous && currentRoutine->startAnimState >= 0)
        getAnimSequencer().requestState(currentRoutine->startAnimState, 0);
}

// Wanders within wanderRange centred on wanderOriginX, widened by wanderJitter on each side. For
// example, range 8 and jitter 1 about 10 gives 5 to 15. Pauses of 30-120 frames may start only on
// this NPC's frame of every 25, and only more than 1 from both ends. A pause may end in a turn.
void NPC::wander()
{
    const float reach = wanderRange / 2.0f + wanderJitter;
    const float left = wanderOriginX - reach;
    const float right = wanderOriginX + reach;
    const float x = getPosition().x;
    AnimSequencer& sequencer = getAnimSequencer();
    if (!wanderTurning)
    {
        if (wanderPause == 0)
        {
            setVelocityX(getFacing() > 0.0f ? kWanderSpeed : -kWanderSpeed);
            sequencer.requestState(kAnimWalk, 0);
            if (getWorld()->getFrameCounter() % 25 == getId() % 25 &&
                Zentrel::randomIntRange(0, 100) % 10 == 0 && x - left > 1.0f && right - x > 1.0f)
                wanderPause = uint8_t(Zentrel::randomIntRange(30, 120));
        }
        else
        {
            setVelocityX(0.0f);
            --wanderPause;
            sequencer.requestState(kAnimIdle, 0);
            if (wanderPause == 0 && Zentrel::randomIntRange(0, 100) % 10 == 0) wanderTurning = true;
        }
        // Reaching an end or an edge starts a turn after a random 30-150 frame wait.
        if (!wanderTurning &&
            ((getFacing() > 0.0f && x >= right) || (getFacing() < 0.0f && x <= left) || isBlockedAhead()))
        {
            wanderTurning = true;
            stepTimer = uint16_t(Zentrel::randomIntRange(30, 150));
            // She stops where the end or the edge is met.
            setVelocityX(0.0f);
            sequencer.requestState(kAnimIdle, 0);
        }
        return;
    }
    if (stepTimer != 0)
    {
        --stepTimer;
        return;
    }
    setVelocityX(0.0f);
    // Without a turn clip, the facing flips at once. Otherwise it flips only after the clip has
    // played.
    if (!hasClip("Turn") || noTurnAnim)
    {
        setFacing(-getFacing());
        wanderTurning = false;
        return;
    }
    if (sequencer.getState() != kAnimTurn)
        sequencer.requestState(kAnimTurn, 0);
    else if (sequencer.isFinished())
    {
        setFacing(-getFacing());
        wanderTurning = false;
        sequencer.requestState(kAnimIdle, 0);
    }
}

// The speed is moveSpeed/16, so 2 gives 0.125 per frame. Arrival needs the velocity already
// pointing past the target, so the first frame only sets it. Arrival recentres wandering on the
// stop point.
void NPC::walkToTarget()
{
    const float v = moveSpeed / 16.0f;
    const float x = getPosition().x;
    const float target = float(targetX);
    const float vx = getVelocityX();
    if ((getFacing() > 0.0f && x >= target && vx > 0.0f) || (getFacing() < 0.0f && x <= target && vx < 0.0f))
    {
        setVelocityX(0.0f);
        getAnimSequencer().requestState(kAnimIdle, 0);
        setNpcState(kStateRunning);
        wanderOriginX = getPosition().x;
        return;
    }
    setVelocityX(target > x ? v : -v);
    if (getVelocityX() != 0.0f) setFacing(sign(getVelocityX()));
}

// Both axes within kArrived count as arrival. Horizontally it moves at a fixed 0.15625 until
// close. Once close, a positive velocity decays by 0.9 per frame and any other is zeroed.
void NPC::leapToTarget()
{
    const Position& p = getPosition();
    const float dx = float(targetX) - p.x;
    const float dy = float(targetY) - p.y;
    if (std::fabs(dx) < kArrived && std::fabs(dy) < kArrived)
    {
        setVelocityXY(0.0f, 0.0f);
        getAnimSequencer().requestState(kAnimIdle, 0);
        setNpcState(kStateRunning);
        wanderOriginX = p.x;
        return;
    }
    if (std::fabs(dx) > kArrived)
        setVelocityX(dx > 0.0f ? 0.15625f : -0.15625f);
    else
        setVelocityX(getVelocityX() > 0.0f ? getVelocityX() * 0.9f : 0.0f);
    setFacing(getVelocityX() > 0.0f ? 1.0f : -1.0f);
    // After launch, the velocity follows gravity/8 until a ground tile stops the fall.
    if (leapLaunched)
    {
        if (getGroundTile() != 0)
            setVelocityY(0.0f);
        else
            setVelocityY(getVelocityY() - getGravity() / 8.0f);
        return;
    }
    // The leap starts within 7 units. A higher target gets (|dy|+0.5)/16 upward, at least 0.1875,
    // so dy 5 gives 0.34375. Otherwise the NPC is lifted by 0.5 with a small hop and an extra
    // forward push.
    if (std::fabs(dx) < 7.0f)
    {
        if (targetY > p.y)
            setVelocityY(std::max((std::fabs(p.y - float(targetY)) + 0.5f) / 16.0f, 0.1875f));
        else
        {
            setPosition({p.x, p.y + 0.5f});
            setVelocityY(0.21875f);
            setVelocityX(getVelocityX() + (getFacing() > 0.0f ? 0.09375f : -0.09375f));
        }
        getAnimSequencer().requestState(kAnimLeap, 0);
        leapLaunched = true;
    }
}

// Velocity is the remaining offset times moveSpeed/16, so it slows near the target. Within one
// such step on both axes it snaps there. It also stops once both components fall under 0.01. NPC
// 60 always keeps at least 0.05 upward.
void NPC::flyToTarget()
{
    const float s = moveSpeed / 16.0f;
    const Position p = getPosition();
    const Position target{float(targetX), float(targetY)};
    const auto arrive = [this]
    {
        setVelocityXY(0.0f, 0.0f);
        setNpcState(kStateRunning);
        wanderOriginX = getPosition().x;
    };
    if (std::fabs(target.x - p.x) < s && std::fabs(target.y - p.y) < s)
    {
        setPosition(target);
        arrive();
        return;
    }
    float vx = (target.x - p.x) * s;
    float vy = (target.y - p.y) * s;
    if (npcId == 60) vy = std::max(vy, 0.05f);
    setVelocityXY(vx, vy);
    if ((vx == 0.0f && vy == 0.0f) || (std::fabs(vx) < 0.01f && std::fabs(vy) < 0.01f)) arrive();
}

// Eases each live child with the moving tag toward movingChildTarget. k is max(distance/4, 0.25),
// so at distance 8 a child moves 1/8 of the offset. The first child to arrive ends the state, and
// later children skip that frame.
void NPC::moveChildren()
{
    for (uint32_t i = 0; i < childCapacity && i < children.size(); ++i)
    {
        Child& child = children[i];
        if (!live(child.object) || child.tag != movingChildTag) continue;
        auto* drawable = dynamic_cast<Drawable*>(child.object);
        if (!drawable) continue;
        const Position p = drawable->getPosition();
        const float dx = movingChildTarget.x - p.x;
        const float dy = movingChildTarget.y - p.y;
        const float k = std::max(std::sqrt(dx * dx + dy * dy) / 4.0f, 0.25f);
        const Position moved{p.x + dx * k / 16.0f, p.y + dy * k / 16.0f};
        drawable->setPosition(moved);
        if (std::fabs(movingChildTarget.x - moved.x) < kArrived &&
            std::fabs(movingChildTarget.y - moved.y) < kArrived)
        {
            backToTalking();
            return;
        }
    }
}

// A missing plane ends the step, as does fadeFrame reporting the limit reached.
void NPC::fadePlane(bool up)
{
    Plane* plane = getWorld()->getPlane(planeFadeIndex);
    if (!plane || NpcScript::fadeFrame(plane->alpha, planeFadeLimit, planeFadeStep, up)) backToTalking();
}

// Moves the camera toward the target by speed per frame, or 0.05 in "ENDING_03", with each
// component at least kSmallestPanStep. It ends when within one step, when blocked on both axes, or
// when the level is too small. A blocked or overshooting axis holds still while the other moves.
void NPC::panCamera()
{
    World& world = *getWorld();
    GameCamera* camera = world.getCamera();
    if (!camera)
    {
        backToTalking();
        return;
    }
    const Position c{camera->getTransform().tx, camera->getTransform().ty};
    const Position t{float(targetX), float(targetY)};
    const float speed = world.getLevelName() == "ENDING_03" ? kSlowPanSpeed : kPanSpeed;
    const float dx = t.x - c.x;
    const float dy = t.y - c.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    Position s{0.0f, 0.0f};
    if (distance > 0.0f) s = {dx / distance * speed, dy / distance * speed};
    // Without rect 0 the level has no extent to pan over.
    const LevelRect* rect = world.findRect(0);
    const float extentX = rect ? rect->right - rect->left : 0.0f;
    const float extentY = rect ? rect->top - rect->bottom : 0.0f;
    const bool canPanX = extentX >= 25.0f;
    const bool canPanY = extentY >= 15.0f;
    const bool yBlocked =
        c.y + s.y <= camera->getMinY() + kPanHalfHeight || c.y + s.y >= camera->getMaxY() - kPanHalfHeight;
    const bool xBlocked =
        c.x + s.x <= camera->getMinX() + kPanHalfWidth || c.x + s.x >= camera->getMaxX() - kPanHalfWidth;
    if (std::fabs(s.x) < kSmallestPanStep) s.x = s.x >= 0.0f ? kSmallestPanStep : -kSmallestPanStep;
    if (std::fabs(s.y) < kSmallestPanStep) s.y = s.y >= 0.0f ? kSmallestPanStep : -kSmallestPanStep;
    if (distance < speed || (xBlocked && yBlocked) || (!canPanX && (!canPanY || yBlocked)) ||
        (!canPanY && xBlocked) || (yBlocked && std::fabs(c.x - t.x) < kSmallestPanStep) ||
        (xBlocked && std::fabs(c.y - t.y) < kSmallestPanStep))
    {
        backToTalking();
        return;
    }
    if (yBlocked || s.y > std::fabs(c.y - t.y))
        camera->setPosition({c.x + s.x, c.y});
    else if (xBlocked || s.x > std::fabs(c.x - t.x))
        camera->setPosition({c.x, c.y + s.y});
    else
        camera->setPosition({c.x + s.x, c.y + s.y});
}

// Waits for the heroine's clip. Each step 83 plays the animation a, and a nonzero b keeps the
// chain for the next step. Any other step ends the chain. The step always advances after playing.
void NPC::heroineAnimChain()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine || !heroine->getAnimSequencer().isFinished()) return;
    NPC_Step* step = currentRoutine ? currentRoutine->currentStep : nullptr;
    if (!step || step->id != 83)
    {
        backToTalking();
        return;
    }
    playHeroineAnim(*heroine, step->a);
    if (step->b != 0)
        setNpcState(kStateHeroineAnims);
    else
        backToTalking();
    currentRoutine->currentStep = step->next;
}

// NPC 76's clouds. A pending swap dissolves the cloud in slot 0 and creates one, tagged 2, in slot
// 1 two units above, once only. Fading or stage 7 kills both. Any that remain follow the NPC at
// (-1, +2.5).
void NPC::updateClouds()
{
    World& world = *getWorld();
    if (cloudSwapPending && !cloudSwapped)
    {
        if (auto* cloud = dynamic_cast<MagicCloud*>(live(children[0].object))) cloud->dissolveRequest = true;
        children[0] = {};
        children[1] = {
            2, new MagicCloud(getPlane(), getPosition().x, getPosition().y + 2.0f, nullptr, 0, 1, false)};
        cloudSwapped = true;
    }
    if (getAlpha() < 1.0f || npc76Stage == 7)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (live(children[size_t(i)].object)) children[size_t(i)].object->kill();
            children[size_t(i)] = {};
        }
    }
    (void)world;
    for (int i = 0; i < 2; ++i)
        if (auto* cloud = dynamic_cast<Drawable*>(live(children[size_t(i)].object)))
            cloud->setPosition({getPosition().x - 1.0f, getPosition().y + 2.5f});
}
