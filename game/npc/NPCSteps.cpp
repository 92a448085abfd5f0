// The step interpreter: the current step of the NPC's routine, or of its outside-action
// routine that other NPCs fill, takes effect at once; a step that lasts puts the NPC
// into a waiting state that the per-frame step ends.
#include "game/npc/NPC.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/MagicCloud.h"
#include "game/effects/Shards.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/GameCamera.h"
#include "game/world/HitInfo.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Entities of this type treat step 3 as an area-name display instead of a custom action.
constexpr int kNPCStepsNameDisplayType = 9;
constexpr uint32_t kNPCStepsWhite = 0xFFFFFF;
constexpr float kNPCStepsMusicFade = 1.0f / 30.0f;
// Bounce count and scale passed to every shard spawnShards makes.
constexpr int kShardBounces = 2;
constexpr float kShardScale = 0.35f;

// Tile codes counted as ground by isFreeSide; any other code is open space.
bool isGroundCode(uint8_t code)
{
    switch (code)
    {
    case 2:
    case 3:
    case 4:
    case 7:
    case 13:
    case 18:
    case 19:
    case 26:
        return true;
    default:
        return false;
    }
}

// A marker number outside 0 to 15 reads (0, 0).
Zentrel::Render::Vec2 markerPoint(const World& world, int32_t marker)
{
    if (marker < 0 || marker >= World::kLevelMarkerCount) return {0.0f, 0.0f};
    return world.levelMarkers[size_t(marker)];
}

// The outside steps; any other id is consumed without effect.
bool runsOutside(uint8_t id)
{
    // In TriggerOutsideAction, ids 3 and 23 go to customAction, 63 sets noTurnAnim, and the rest
    // go through runStep with outside set.
    switch (id)
    {
    case 3:
    case 8:
    case 11:
    case 12:
    case 16:
    case 17:
    case 19:
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 31:
    case 33:
    case 34:
    case 53:
    case 56:
    case 57:
    case 61:
    case 63:
    case 74:
        return true;
    default:
        return false;
    }
}

} // namespace

// Runs one step of the current routine and advances it; false means no step ran. At the routine's
// end a looping routine restarts from its first step, any other is rewound and marked done.
bool NPC::TriggerAction()
{
    NPC_Routine* routine = currentRoutine;
    if (!routine) return false;
    NPC_Step* step = routine->currentStep;
    if (!step)
    {
        if (routine->loops)
            routine->currentStep = routine->getFirstStep();
        else
        {
            routine->rewind();
            markRoutineDone();
        }
        noteRoutineRestart(routine);
        return false;
    }
    // Step 7 is always passed over, and step 35 is passed over when it is first met in a routine
    // other than the chained one; both recurse so the following step runs in this same call. A 35
    // met while its routine is already chained goes through runStep, which has no case for it, so
    // it takes a call with no effect.
    if (step->id == 7 || (step->id == 35 && chainedRoutine != routine))
    {
        if (step->id == 35) chainedRoutine = routine;
        routine->currentStep = step->next;
        return TriggerAction();
    }
    runStep(*step, false);
    // A step may have ended the routine's run (a removal, a routine change).
    if (currentRoutine != routine) return true;
    // The position is stored only when another step follows; after the last step the record keeps
    // the previous one.
    routine->currentStep = step->next;
    AutoStart* record = getSpawnRecord();
    if (routine->currentStep && record)
    {
        record->p2 = routine->index;
        record->p3 = routine->currentStep->index;
    }
    // customAction runs after the step has advanced, once runStep has set the custom-action state;
    // step 3 on a name-display entity showed an area name instead.
    const bool customBranch = (step->id == 3 && getEntityType() != kNPCStepsNameDisplayType) || step->id == 23;
    if (customBranch) customAction(step->param);
    return true;
}

// Runs one step that other NPCs queued with step 54, apart from the main routine; true means a
// step was consumed, even one without effect.
bool NPC::TriggerOutsideAction()
{
    NPC_Step* step = outsideRoutine ? outsideRoutine->currentStep : nullptr;
    if (!step) return false;
    noCutscene = true;
    if (runsOutside(step->id))
    {
        if (step->id == 3 || step->id == 23)
        {
            inCustomAction = true;
            // Parameter 21 picks the free custom-action state, matching step 3 in runStep.
            setNpcState(step->id == 3 && step->param == 21 ? kStateCustomActionFree : kStateCustomAction);
            customAction(step->param);
        }
        else if (step->id == 63)
            noTurnAnim = step->param == 0;
        else
            runStep(*step, true);
    }
    outsideRoutine->currentStep = step->next;
    return true;
}

// An entry is free only when it holds no object and its tag is 0; case 46 resets both. Null when
// all are taken.
NPC::Child* NPC::freeChild()
{
    for (Child& child : children)
        if (!child.object && child.tag == 0) return &child;
    return nullptr;
}

// Spawns step.param shards at (a, b), each with a random offset within half the collision box on
// each axis. The animation name is the step text plus ".anim", cut to 47 characters, e.g. "rock"
// gives "rock.anim". NPC 6 places them on the main plane.
void NPC::spawnShards(const NPC_Step& step)
{
    if (!step.getText()) return;
    Rect box;
    getLocalCollisionBox(box, 0);
    const float halfWidth = std::fabs(box.right - box.left) / 2.0f;
    const float halfHeight = std::fabs(box.top - box.bottom) / 2.0f;
    Plane* plane = npcId == 6 ? getWorld()->getMainPlane() : getPlane();
    if (!plane) return;
    char anim[48];
    std::snprintf(anim, sizeof anim, "%s.anim", step.getText());
    const Position at{float(step.a), float(step.b)};
    for (int i = 0; i < step.param; ++i)
    {
        const Position offset{Zentrel::randomSignedFloat(halfWidth), Zentrel::randomSignedFloat(halfHeight)};
        new Shards(plane, at, offset, at, anim, 1, 0, 0, this, kNPCStepsWhite, {kShardScale, kShardScale},
                   kShardBounces);
        // The budget is checked after each creation, so one shard is still made when the count is
        // already at the budget; a param of 0 or less makes none.
        if (Global::getShardCount() >= Shards::kBudget) break;
    }
}

// Applies one step by id; outside only changes step 3, which then always enters a custom action.
// Ids with no case have no effect, and the voice handle is local and discarded.
void NPC::runStep(const NPC_Step& step, bool outside)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    SaveSlot& slot = SaveData::getCurrentSlot();
    const char* text = step.getText();
    Snd::VoiceHandle voice = 0;
    switch (step.id)
    {
    case 0:
        slot.setStoryFlag(step.param, true);
        break;
    case 1:
        if (InventoryManager* items = currentInventory()) items->setTreasureOwned(step.param, true, true);
        if (heroine)
        {
            heroine->setTreasureToDisplay(step.param);
            heroine->showTreasureGet();
        }
        break;
    case 2:
        if (InventoryManager* items = currentInventory()) items->addLoot(step.param, true);
        break;
    case 3:
        if (getEntityType() == kNPCStepsNameDisplayType && !outside)
        {
            showAreaName(step.param);
            break;
        }
        inCustomAction = true;
        setNpcState(step.param == 21 ? kStateCustomActionFree : kStateCustomAction);
        break;
    case 4:
        // The treasure's message shows only when a is 0; the script event is recorded either way.
        if (InventoryManager* items = currentInventory()) items->setTreasureOwned(step.param, false, step.a == 0);
        slot.addScriptEvent(step.param);
        break;
    case 5:
        startConversationStep(const_cast<NPC_Step&>(step));
        break;
    case 6:
        if (text)
            if (Player* player = Global::getPlayer(); player && player->getHud())
                player->getHud()->showMessage(text, false);
        break;
    case 8:
        // A fresh animation empties the queue, since -1 marks a free slot that case 9 fills.
        animQueue.fill(-1);
        getAnimSequencer().requestState(step.param, 0);
        break;
    case 9:
        // Appends to the first free queue slot; with the queue full the animation is dropped.
        for (int32_t& entry : animQueue)
            if (entry < 0)
            {
                entry = step.param;
                break;
            }
        break;
    case 10:
        // Removes one of the item from the first backpack slot that holds it, emptying the slot at
        // a count of 1 or less.
        if (InventoryManager* items = currentInventory())
            for (int i = 0; i < NPC_Routine::kBackpackSlots; ++i)
            {
                if (items->getBackpackItem(i) != step.param) continue;
                const int32_t count = items->getBackpackCount(i);
                if (count <= 1)
                    items->putInBackpack(i, 0);
                else
                    items->setBackpackCount(i, count - 1);
                break;
            }
        break;
    case 11:
        stepTimer = step.param;
        // A timer of 0 is a step without any wait.
        if (stepTimer != 0) setNpcState(kStateWait);
        break;
    case 12:
        stepTimer = step.param;
        if (stepTimer != 0)
        {
            despawns = 0;
            setNpcState(kStateWaitDespawnable);
        }
        break;
    case 13:
        // A nonzero a fades through white; otherwise NPC 180 fades through black and any other NPC
        // keeps the current colour.
        if (step.a != 0)
            Transition::setColour(kNPCStepsWhite);
        else if (npcId == 180)
            Transition::setColour(0);
        world.scriptedFade = 1;
        setNpcState(kStateFadeOut);
        if (step.param == 0)
            // A fade of no length is over at once (a rate of 1/0 would give no level).
            Transition::set(0.0f, 0.0f);
        else
        {
            // Param is in tenths, e.g. 15 gives a 1.5 fade.
            Transition::setDuration(float(step.param) * 0.1f);
            Transition::fadeOut();
        }
        break;
    case 14:
        if (step.a != 0) Transition::setColour(kNPCStepsWhite);
        // NPC 25's depth is 5850 plus the last digit of its id, e.g. id 123 gives 5853.
        if (npcId == 25) setDepth(5850.0f + float(getId() % 10));
        setNpcState(kStateFadeIn);
        if (step.param == 0)
            Transition::set(1.0f, 1.0f);
        else
        {
            Transition::setDuration(float(step.param) * 0.1f);
            Transition::fadeIn();
        }
        break;
    case 15:
    {
        if (!text) break;
        // Param 0 plays the sound at this NPC; otherwise param2 picks the place: 0 for (a, b), 1
        // for the heroine, 2 for marker a, 3 for the NPC numbered word4. A missing heroine or NPC,
        // or any other mode, returns without playing.
        if (step.param == 0)
        {
            Snd::playSoundAtObject(&voice, *this, text, 5, 1, 1.0f, -1.0f);
            break;
        }
        Position at;
        switch (step.param2)
        {
        case 0:
            at = {float(step.a), float(step.b)};
            break;
        case 1:
            if (!heroine) return;
            at = heroine->getPosition();
            break;
        case 2:
            at = markerPoint(world, step.a);
            break;
        case 3:
        {
            const NPC* other = findNpc(world, step.word4);
            if (!other) return;
            at = other->getPosition();
            break;
        }
        default:
            return;
        }
        Snd::playSoundAt(&voice, at.x, at.y, text, 5, 1, 1.0f, -1.0f);
        break;
    }
    case 16:
    case 74:
    {
        Position point{float(step.a), float(step.b)};
        // Speed is in tenths and never below 1, e.g. param 5 gives 0.5, raised to 1.
        float speed = float(step.param) / 10.0f;
        if (step.id == 74)
        {
            // Step 74 reads its target from marker a, truncated to whole units, and its speed from
            // b; a missing marker or a negative a skips the walk.
            if (!markerPosition(uint32_t(uint16_t(step.a)), point) || step.a < 0) break;
            point = {std::trunc(point.x), std::trunc(point.y)};
            speed = float(step.b) / 10.0f;
        }
        targetX = int16_t(point.x);
        targetY = int16_t(point.y);
        // A target outside the camera's x range lets the NPC leave the camera bounds.
        if (const GameCamera* camera = world.getCamera())
            if (float(targetX) < camera->getMinX() || float(targetX) > camera->getMaxX())
                confinedToCamera = 0;
        moveSpeed = std::max(speed, 1.0f);
        getAnimSequencer().requestState(kAnimWalk, 0);
        setNpcState(kStateWalk);
        break;
    }
    case 17:
        targetX = step.a;
        targetY = step.b;
        leapLaunched = false;
        getAnimSequencer().requestState(kAnimWalk, 0);
        setNpcState(kStateLeap);
        break;
    case 18:
        shakeFrames = NpcScript::shakeFrames(step);
        shakeStrength = float(step.b);
        shakeAxes = step.param;
        break;
    case 19:
        breakBlocksPending = true;
        breakRadius = step.a;
        break;
    case 23:
        inCustomAction = true;
        setNpcState(kStateCustomAction);
        break;
    case 24:
        // The text "ISLAND_SELECT" requests the island exit; any other text is a teleport
        // destination with param as its second argument.
        if (!text) break;
        if (std::strcmp(text, "ISLAND_SELECT") == 0)
            world.islandExitRequest = 1;
        else if (heroine)
            heroine->teleportPlayer(0, step.param, text);
        break;
    case 25:
        setAlpha(0.0f);
        break;
    case 26:
        setAlpha(1.0f);
        break;
    case 27:
        setGravity(0.0f);
        break;
    case 28:
        setGravity(world.getGravity());
        break;
    case 29:
        // The NPC takes hits with 20 hp and waits until hitsLeft (param) is used up.
        hurtCategory |= 0x20;
        hitsLeft = step.param;
        setCollisionCategory(0x40);
        setHp(20);
        addToHitList();
        setNpcState(kStateWaitHits);
        break;
    case 31:
        // The ground wait starts only while airborne; an NPC already on the ground goes straight
        // on.
        if (!isOnGround())
        {
            despawns = 0;
            setNpcState(kStateWaitGround);
        }
        break;
    case 33:
    case 34:
        // Without a "Turn" clip, 33 faces left and 34 right at once; with the clip the turn state
        // plays it.
        if (!hasClip("Turn"))
        {
            setFacing(step.id == 33 ? -1.0f : 1.0f);
            break;
        }
        turnRight = step.id == 34;
        facesHeroine = false;
        setNpcState(kStateTurnToTalk);
        break;
    case 36:
    case 37:
        targetX = step.a;
        targetY = step.b;
        setNpcState(kStateHeroineWalk);
        // Step 37 is the fast walk and also clears heroine flag A; 36 is the slow one.
        fastHeroineWalk = step.id == 37;
        if (step.id == 37) Global::setHeroineFlagA(0);
        break;
    case 38:
        if (Plane* plane = world.getPlane(step.param)) plane->setBackgroundImage(text ? text : "");
        break;
    case 39:
    case 40:
        planeFadeIndex = step.param;
        // Limit and step keep only the low byte of a and b.
        planeFadeLimit = uint8_t(step.a & 0xFF);
        planeFadeStep = uint8_t(step.b & 0xFF);
        setNpcState(step.id == 39 ? kStatePlaneUp : kStatePlaneDown);
        break;
    case 42:
        // A ninth child finds no entry and is not made.
        if (Child* child = freeChild())
        {
            *child = {step.param,
                      new MagicCloud(getPlane(), float(step.a), float(step.b), nullptr, 0, 1, false)};
            ++childCount;
        }
        break;
    case 43:
        spawnShards(step);
        break;
    case 45:
        movingChildTag = step.param;
        movingChildTarget = {float(step.a), float(step.b)};
        setNpcState(kStateMoveChildren);
        // NPC 6 plays the pipe sound at its first child unless that sound is already playing.
        if (npcId == 6 && !(pipeVoice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&pipeVoice)))
            if (auto* first = dynamic_cast<Drawable*>(live(children[0].object)))
                Snd::playSoundAt(&pipeVoice, first->getPosition().x, first->getPosition().y,
                                 "magic_pipes_unlooped", 5, 1, 1.0f, -1.0f);
        break;
    case 46:
        for (Child& child : children)
            if (child.tag == step.param && (child.object || child.tag != 0))
            {
                if (live(child.object)) child.object->kill();
                child = {};
            }
        break;
    case 47:
        // The music in play is kept in savedMusic before the step's track replaces it.
        savedMusic = Snd::getMusicIndex();
        Snd::PlayMusic(findMusicIndex(text), kNPCStepsMusicFade);
        musicChanged = true;
        break;
    case 48:
        Global::setHasFacingOverride(1);
        Global::setFacingOverride(step.param);
        break;
    case 49:
        if (heroine)
        {
            if (step.param == 0)
                heroine->enableGravity();
            else
                heroine->disableGravity();
        }
        break;
    case 50:
        if (heroine)
        {
            heroine->setCollisionCategory(step.param == 0 ? 2 : 0);
            heroine->setCollisionMask(step.param == 0 ? 0x5D : 0);
        }
        break;
    case 51:
        if (heroine) heroine->setAlpha(step.param == 0 ? 1.0f : 0.0f);
        break;
    case 52:
        if (heroine) heroine->confinedToCamera = step.param == 0 ? 1 : 0;
        break;
    case 53:
        setCollisionCategory(0);
        setCollisionMask(0);
        setGravity(0.0f);
        targetX = step.a;
        targetY = step.b;
        // Param 0 places the NPC on the target at once; otherwise it flies there at param tenths
        // per unit.
        if (step.param == 0)
            setPosition({float(step.a), float(step.b)});
        else
        {
            moveSpeed = float(step.param) / 10.0f;
            setNpcState(kStateFly);
        }
        break;
    case 54:
        if (NPC* other = findNpc(world, step.word4))
        {
            // The copy takes param2 as its id, so one NPC can hand another any step, which runs
            // when that NPC calls TriggerOutsideAction.
            auto* given = new NPC_Step;
            given->id = step.param2;
            given->param = step.param;
            given->a = step.a;
            given->b = step.b;
            other->outsideRoutine->addStep(given);
        }
        break;
    case 55:
    {
        slot.addGems(step.param);
        char message[128];
        // Builds the collect message as collect text, amount, money text and "!", cut to 127
        // characters.
        std::snprintf(message, sizeof message, "%s %d %s!", Text::getString("MoneyCollect_Text"),
                      int(step.param), Text::getString("Monies_Text"));
        if (Player* player = Global::getPlayer(); player && player->getHud())
            player->getHud()->showMessage(message, true);
        Snd::playSound(&voice, "pickup_gem_large", 25, 1, 1.0f, 0.0f, -1.0f);
        break;
    }
    case 56:
        // Param 0 restores collision, anything else turns it off.
        setCollisionCategory(step.param == 0 ? 0x20 : 0);
        setCollisionMask(step.param == 0 ? 3 : 0);
        break;
    case 57:
        confinedToCamera = step.param == 0 ? 1 : 0;
        break;
    case 60:
        skipTalkPosition = step.param != 0;
        break;
    case 61:
        facesHeroine = step.param != 0;
        break;
    case 66:
        if (heroine) heroine->setFacing(step.param != 0 ? 1.0f : -1.0f);
        break;
    case 67:
        applySceneRectStep(step);
        break;
    case 73:
        if (heroine) heroine->setPosition({float(step.a), float(step.b)});
        break;
    case 75:
        Global::setSwitch(step.a, step.b != 0);
        break;
    case 76:
    case 77:
    {
        Position point;
        if (!markerPosition(step.param, point)) break;
        targetX = int16_t(point.x);
        targetY = int16_t(point.y);
        setNpcState(kStateHeroineWalk);
        // Here 76 is the fast walk and 77 the slow one, the reverse of 36 and 37.
        fastHeroineWalk = step.id == 76;
        break;
    }
    case 78:
        despawns = 0;
        // The NPC is kept from despawning and param is stored as the flag for its removal.
        flagOnRemoval = step.param;
        break;
    case 80:
    {
        Position point;
        if (heroine && markerPosition(step.param, point)) heroine->setPosition(point);
        break;
    }
    case 83:
        if (!heroine) break;
        playHeroineAnim(*heroine, step.a);
        // A nonzero b holds the NPC until the heroine's animations finish.
        if (step.b != 0) setNpcState(kStateHeroineAnims);
        break;
    case 85:
        if (heroine) heroineBackToIdle(*heroine);
        break;
    case 86:
        if (Child* child = freeChild())
        {
            // param2 of 0 places the prop at (a, b), so marker 0 cannot be chosen here; any other
            // value names a marker.
            const Position at =
                step.param2 == 0 ? Position{float(step.a), float(step.b)} : markerPoint(world, step.param2);
            auto* prop = new EnemySummon(nullptr, getPlane(), "ScriptProp.anim", at.x, at.y,
                                         defaultContactHit, text ? text : "Idle", true, nullptr, false, true,
                                         nullptr, nullptr, nullptr, false, 0.0f);
            *child = {step.param, prop};
            ++childCount;
        }
        break;
    case 87:
    {
        // The tag is set even when marker b is missing or negative, though no move starts then.
        movingChildTag = uint8_t(step.a & 0xFF);
        Position point;
        if (step.b >= 0 && markerPosition(uint32_t(step.b), point))
        {
            movingChildTarget = point;
            setNpcState(kStateMoveChildren);
        }
        break;
    }
    case 88:
    {
        Position point{float(step.a), float(step.b)};
        // A nonzero param2 replaces (a, b) with that marker; a missing marker skips the pan.
        if (step.param2 != 0)
        {
            if (!markerPosition(step.param2, point)) break;
        }
        targetX = int16_t(point.x);
        targetY = int16_t(point.y);
        setNpcState(kStateCameraPan);
        break;
    }
    case 89:
    case 90:
        // Step 89 stops the camera following and 90 resumes it.
        if (GameCamera* camera = world.getCamera()) camera->setFollowDisabled(step.id == 89);
        break;
    case 91:
        Snd::stopMusic();
        break;
    case 96:
        hideLetterboxOnEnd = step.param != 0;
        break;
    case 97:
        // Param 0 keeps the step's music; any other value clears the flag.
        keepStepMusic = step.param == 0;
        break;
    case 98:
        // Param 0 shows the letterbox, anything else hides it.
        if (step.param == 0)
            world.showLetterbox();
        else
            world.hideLetterbox();
        break;
    case 100:
        if (heroine)
            if (const NPC* other = findNpc(world, step.param))
                heroine->faceToward(other->getPosition().x, false);
        break;
    default:
        break;
    }
}

void NPC::playHeroineAnim(Tavessa& heroine, int32_t anim)
{
    // Clears the current command slot only when the queue holds a command, then queues the
    // animation command and starts it.
    if (!heroine.isCommandQueueEmpty()) heroine.commands[heroine.commandIndex % kCommandCount] = {};
    heroine.queueCommand(kCommandPlayAnimState, 0.0f, 0.0f, anim, nullptr);
    heroine.startCommand();
}

// Clears the current slot before queuing the idle-state command and again after starting it.
void NPC::heroineBackToIdle(Tavessa& heroine)
{
    heroine.commands[heroine.commandIndex % kCommandCount] = {};
    heroine.queueCommand(kCommandSetState, 0.0f, 0.0f, 0, nullptr);
    heroine.startCommand();
    heroine.commands[heroine.commandIndex % kCommandCount] = {};
}

void NPC::applySceneRectStep(const NPC_Step& step)
{
    SceneRect* rect = getWorld()->findSceneRect(step.param);
    if (!rect) return;
    // Missing text counts as empty, and "NONE" leaves the name empty.
    const char* text = step.getText() ? step.getText() : "";
    std::memset(rect->sceneName, 0, sizeof rect->sceneName);
    // Copies at most size minus 1, so the cleared array keeps its terminator.
    if (std::strcmp(text, "NONE") != 0) std::strncpy(rect->sceneName, text, sizeof rect->sceneName - 1);
    rect->data[0] = uint16_t(step.a);
    rect->data[1] = uint16_t(step.b);
    rect->data[2] = step.param2;
    rect->data[3] = step.word4;
}

// True when six points from 0 to 2.5 units toward direction each have a ground code in the row at
// y - 0.5 and none in the rows at y + 0.5 and y + 1.5. Without a main plane or tilemap the side
// counts as blocked.
bool NPC::isFreeSide(float direction) const
{
    const Plane* plane = getWorld()->getMainPlane();
    const Tilemap* map = plane ? plane->getTilemap() : nullptr;
    if (!map) return false;
    const Position& p = getPosition();
    for (const float o : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f})
    {
        const int32_t column = int32_t(std::floor(p.x + direction * o));
        if (!isGroundCode(map->getTile(column, int32_t(std::floor(p.y - 0.5f)))) ||
            isGroundCode(map->getTile(column, int32_t(std::floor(p.y + 0.5f)))) ||
            isGroundCode(map->getTile(column, int32_t(std::floor(p.y + 1.5f)))))
            return false;
    }
    return true;
}

void NPC::turnHeroineToPartner()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    if (!heroine || talkPartnerId == 0) return;
    if (const NPC* partner = findNpc(world, talkPartnerId))
        heroine->faceToward(partner->getPosition().x, false);
}

// Starts or defers a conversation step and puts the NPC in the conversation state;
// pendingConversation holds the step until startPendingConversation runs it.
void NPC::startConversationStep(NPC_Step& step)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    conversationHeld = true;
    talkPartnerId = step.word6;
    const float x = getPosition().x;
    if (heroine && !skipTalkPosition && !heroineStays)
    {
        Rect own;
        Rect hers;
        getCollisionBox(own, 0);
        heroine->getCollisionBox(hers, 0);
        // Overlap is the sum of both half-widths less 1/16; a heroine closer than this must step
        // aside.
        const float overlap = (own.right - own.left) / 2.0f + (hers.right - hers.left) / 2.0f - 0.0625f;
        if (std::fabs(heroine->getPosition().x - x) < overlap)
        {
            heroineMustMove = true;
            const bool right = isFreeSide(1.0f);
            const bool left = isFreeSide(-1.0f);
            float spot = x;
            if (right && left)
            {
                const float hx = heroine->getPosition().x;
                // With both sides free the nearer spot wins, e.g. NPC at 10 and heroine at 10.5:
                // 1.5 to 12 against 2 to 8.5, so 12. With neither side free the spot stays at the
                // NPC.
                spot = std::fabs(hx - (x + 2.0f)) < std::fabs(hx - (x - 1.5f)) ? x + 2.0f : x - 1.5f;
            }
            else if (right)
                spot = x + 2.0f;
            else if (left)
                spot = x - 1.5f;
            targetX = int16_t(spot);
        }
    }
    if (heroine && !heroineStays && !noHeroineTurn)
    {
        faceTowardPlayer();
        heroine->faceToward(x, false);
        turnHeroineToPartner();
    }
    // A walk or an active fade delays the start; only the fade sets startAfterFade, so the walk's
    // end must start it separately.
    if (heroineMustMove || Transition::isFading())
    {
        if (Transition::isFading()) startAfterFade = true;
        pendingConversation = &step;
    }
    else
    {
        pendingConversation = &step;
        startPendingConversation();
    }
    // NPC 24 always leaves the heroine facing right.
    if (npcId == 24 && heroine) heroine->setFacing(1.0f);
    setNpcState(kStateConversation);
}

void NPC::startPendingConversation(bool afterHeroineWalk)
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    // No pending step or no text starts the conversation with an empty key.
    const char* key = pendingConversation ? pendingConversation->getText() : nullptr;
    if (!key) key = "";
    if (isItemQuestConversation(key)) itemQuestConversation = true;
    if (world.conversationManager)
        world.conversationManager->startConversation(key, true, false, noLetterbox);
    // On the intro level, or without a heroine, only the conversation starts; nobody turns.
    if (world.getLevelName() == "INTRO_START" || !heroine) return;
    // After the heroine's walk any one flag turns the NPC, e.g. noHeroineTurn false alone is
    // enough; otherwise it turns only if it faces the heroine or wanders, and noHeroineTurn is
    // unset.
    const bool turns = afterHeroineWalk ? facesHeroine || wandering || !noHeroineTurn
                                        : (facesHeroine || wandering) && !noHeroineTurn;
    if (turns)
        setFacing(heroine->getPosition().x > getPosition().x ? 1.0f : -1.0f);
    if (!heroineStays) heroine->faceToward(getPosition().x, false);
    // The heroine leaves the hit list while the conversation runs.
    heroine->removeFromHitList();
    turnHeroineToPartner();
}
