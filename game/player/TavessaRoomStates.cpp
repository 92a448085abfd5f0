// The room entry and exit states.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/TavessaShared.h"
#include "game/world/CellIndex.h"
#include "game/world/LevelRecords.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

using namespace heroine;

namespace
{

// The door flag whose door first plays the walk-in conversation, and the progress
// bit that remembers it was played.
constexpr uint8_t kWalkInDoorFlag = 59;
constexpr uint32_t kWalkInPlayedBit = 0x2;
constexpr const char* kWalkInConversation = "OndrelWalkIn";

// Per-frame horizontal step toward the door's middle in updateExitDoorState; a start one tile off
// centre reaches it in 16 frames (1 / 0.0625).
constexpr float kDoorWalkStep = 0.0625f;
// Ticks an exit state runs before warpToExit; the test is "greater than", so the warp comes on
// tick 31.
constexpr uint32_t kExitTicks = 30;
// The longer exit time when she leaves crawling: the warp comes on tick 56.
constexpr uint32_t kCrawlExitTicks = 55;
// From this tick until the warp, the vertical exits hold her still.
constexpr uint32_t kVerticalStopTick = 26;
// How near her y must be to exitHeight for an airborne pose to be treated as reaching the exit
// floor: 0.2 either way.
constexpr float kExitHeightTolerance = 0.2f;
// Enter-run lengths: walking ends after tick 15, crawling after 45, swimming after 10, rising
// after 20, dropping after 5.
constexpr uint32_t kEnterRunTicks = 15;
constexpr uint32_t kEnterCrawlTicks = 45;
constexpr uint32_t kEnterSwimTicks = 10;
constexpr uint32_t kEnterUpTicks = 20;
constexpr uint32_t kEnterDownTicks = 5;
// Subtracted from her y when an entry run ends in a crawl.
constexpr float kCrawlDrop = 0.0625f;
// Depth given to her once the door entry pose finishes.
constexpr float kDoorDepth = 6000.0f;
// Cells that stop a body walking into them: the solid set without slopes, which she
// walks up, and one-way floors, which she passes sideways.
constexpr uint32_t kWallMask = kTileMask_Solid & ~(kTileMask_Slope | kTileMask_OneWay);

// Leaving climbing, the rope carries her out (climbing out at the given end).
bool leaveByRope(Tavessa& t, uint8_t& climbOut)
{
    // The arrive-on-rope flag decides it; without it the caller goes on with its own exit logic.
    if (!Global::getArriveOnRope())
        return false;
    climbOut = 1;
    t.setState(kTavessaState_Rope, false);
    return true;
}

bool isHealthIdle(int32_t anim)
{
    // Each health variant of the idle counts, so the door pose starts whichever one idle() picked.
    return isAnyOf(anim, {kTavessaAnim_Idle, kTavessaAnim_IdleHurt, kTavessaAnim_IdleFull});
}

// The bottom of her body box (her position while she has none): her position stands
// above her feet.
float feetHeight(Tavessa& t)
{
    Rect body;
    t.getCollisionBox(body, Collidable::kBoxBody);
    // A box without area means she has no body yet, so her position stands in for the feet.
    return body.hasArea() ? body.bottom : t.getPosition().y;
}

// A wall cell half a tile past the front of her body, at the height of her body; the
// front is the side she moves to: rightward for a direction above 0.
bool isWallAhead(Tavessa& t, float direction)
{
    const Tilemap* map = t.getPlane() ? t.getPlane()->getTilemap() : nullptr;
    // A zero direction has no front, so nothing counts as ahead.
    if (!map || direction == 0.0f)
        return false;
    Rect body;
    t.getCollisionBox(body, Collidable::kBoxBody);
    if (!body.hasArea())
        return false;
    // Half a tile beyond the leading edge: with body.right = 10.2 moving right, the tested x is
    // 10.7.
    const float front = direction > 0.0f ? body.right + 0.5f : body.left - 0.5f;
    const int32_t column = cellFloor(front);
    // One pixel below the top, so a top lying exactly on a cell edge does not test the cell above
    // it.
    const int32_t last = cellFloor(body.top - Tavessa::kPixel);
    // Rows run upward from half a tile above the feet to the top row, so the cell at foot level is
    // not tested.
    for (int32_t row = cellFloor(body.bottom + 0.5f); row <= last; ++row)
        if (isTileInMask(map->getTile(column, row), kWallMask))
            return true;
    return false;
}

} // namespace

void Tavessa::warpToExit()
{
    // Motion stops, the warp is requested and the tint is cleared in one step; each exit state
    // calls this once its tick limit passes.
    setVelocityXY(0.0f, 0.0f);
    requestExitWarp();
    setTint(0);
}

bool Tavessa::isLedgeAhead()
{
    const Tilemap* map = getPlane() ? getPlane()->getTilemap() : nullptr;
    if (!map)
        return false;
    // The ground she would step on: the cell below her feet, half a tile ahead.
    const float feet = feetHeight(*this);
    // The column half a tile ahead in the direction she faces.
    const int32_t column = cellFloor(getPosition().x + alongFacing(0.5f));
    // With slopes enabled, a slope cell at foot level ahead is ground she can walk up, so it is no
    // ledge.
    if (slopesEnabled && isTileInMask(map->getTile(column, cellFloor(feet + 0.5f)), kTileMask_Slope))
        return false;
    const uint8_t floor = map->getTile(column, cellFloor(feet - 0.5f));
    // Only these tile codes count as no footing; any other tile below the step is ground.
    return isAnyOf(floor, {kTile_Empty, kTile_Damage, kTile_Water, kTile_Updraft});
}

Tavessa::BlockEnd Tavessa::updateEnterStandState()
{
    // All motion is zeroed each frame, so nothing moves her while the door pose plays.
    setKnockback(0.0f, 0.0f);
    setCarryVelocity({0.0f, 0.0f});
    setVelocityXY(0.0f, 0.0f);
    AnimSequencer& sequencer = getAnimSequencer();
    // The idle she was given may show as its health variant: any of them is the
    // pose before the door.
    if (isHealthIdle(sequencer.getState()))
    {
        setTint(0);
        // The exit pose waits until the screen fade is over.
        if (!Transition::isFading())
            sequencer.requestState(kTavessaAnim_Exit, 0);
    }
    if (sequencer.getState() == kTavessaAnim_Exit)
    {
        restoreTint();
        if (sequencer.isFinished())
        {
            // When the pose ends, the hurt bit and collision category come back, she is set behind
            // at the door depth and goes idle, and pit damage held during the entry is applied.
            hurtCategory |= 1;
            collisionCategory = 2;
            setDepth(kDoorDepth);
            setState(kTavessaState_Idle, false);
            applyPendingPitDamage();
        }
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterRunState()
{
    updateCharge();
    const bool charged = isInChargedRun();
    if (charged)
        updateChargedRunEffects();
    // Flag A is set by updateExitRunState when she left the last room crawling.
    const bool crawling = Global::getHeroineFlagA() != 0;
    const uint32_t ticks = getStateTicks();
    // Any one condition ends the entry: the tick limit for walking, crawling or swimming, a ledge,
    // or a wall in the way.
    const bool done = (ticks > kEnterRunTicks && !crawling) || (ticks > kEnterCrawlTicks && crawling) ||
                      (inWater && ticks > kEnterSwimTicks) || isLedgeAhead() ||
                      isWallAhead(*this, getFacing());
    if (done)
    {
        restoreCollision();
        if (inWater)
            setState(kTavessaState_Swim, true);
        else if (charged)
            setState(kTavessaState_Run, true);
        else if (crawling)
        {
            const Position at = getPosition();
            // With kCrawlDrop 0.0625, a y of 4.0 becomes 3.9375 before Crawl begins.
            setPosition({at.x, at.y - kCrawlDrop});
            setState(kTavessaState_Crawl, true);
        }
        else
            setState(kTavessaState_Idle, true);
        // Cleared so the crawl does not carry into a later room change.
        Global::setHeroineFlagA(0);
        applyPendingPitDamage();
        return BlockEnd::Normal;
    }
    // Until the entry ends, collisions, touch, gravity and camera confinement stay off each frame;
    // restoreCollision above brings collisions back.
    collisionCategory = 0;
    touchMask = 0;
    gravityOn = 0;
    confinedToCamera = 0;
    // Crawl speed when the crawl pose shows, dash speed in a charged run, otherwise run speed.
    float speed = tunables.RunSpeed;
    if (getAnimSequencer().getState() == kTavessaAnim_Crawl)
        speed = tunables.CrawlSpeed;
    else if (charged)
        speed = tunables.DashSpeed;
    setVelocityX(alongFacing(speed));
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterUpState()
{
    restoreCollision();
    // The upward push is set again every frame until tick 21, then she swims or falls.
    setVelocityY(tunables.AnalogJumpBoostVelocity);
    applyPendingPitDamage();
    if (getStateTicks() > kEnterUpTicks)
        setState(inWater ? kTavessaState_Swim : kTavessaState_Fall, true);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterDownState()
{
    restoreCollision();
    applyPendingPitDamage();
    // On tick 6 she swims or falls, unless the down-thrust test below changes the state again in
    // the same frame.
    if (getStateTicks() > kEnterDownTicks)
        setState(inWater ? kTavessaState_Swim : kTavessaState_Fall, true);
    // A down thrust begun in the room above goes on.
    if (Global::getDuckWhipFlag())
    {
        // Checked every frame from the first; the flag comes from exitDown and is cleared, so it
        // fires once.
        setState(kTavessaState_DownThrust, false);
        Global::setDuckWhipFlag(0);
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitDoorState()
{
    World* world = getWorld();
    // The door pose and the walk-in conversation run only while she stands on a tile; the walk to
    // the door's middle below runs either way.
    if (getGroundTile() != 0)
    {
        AnimSequencer& sequencer = getAnimSequencer();
        sequencer.requestState(kTavessaAnim_Enter, 0);
        setKnockback(0.0f, 0.0f);
        setCarryVelocity({0.0f, 0.0f});
        setVelocityXY(0.0f, 0.0f);
        // Collisions, touch and gravity are switched off again each frame while she stands in the
        // door.
        collisionCategory = 0;
        touchMask = 0;
        gravityOn = 0;
        if (sequencer.getState() == kTavessaAnim_Enter && sequencer.isFinished())
        {
            SaveSlot& save = slot();
            const uint32_t progress = save.u32(SaveSlot::ProgressFlags);
            ConversationManager* talk = world ? world->conversationManager : nullptr;
            // Flag 0 warps; flag 59 with the progress bit clear runs the walk-in conversation; any
            // other flag, or 59 already played, is cleared so that a later frame reaches the warp
            // branch.
            if (doorFlag == 0)
            {
                // A boss door still opening holds her in the door pose.
                if (doorHold == 0)
                    warpToExit();
            }
            else if (doorFlag == kWalkInDoorFlag && (progress & kWalkInPlayedBit) == 0)
            {
                // With no conversation manager the walk-in is skipped and a later frame warps.
                if (!talk)
                    doorFlag = 0;
                else if (talk->isFinished())
                {
                    doorFlag = 0;
                    // Marking the bit keeps this door from playing the walk-in again in this save.
                    save.setU32(SaveSlot::ProgressFlags, progress | kWalkInPlayedBit);
                    talk->clear(true);
                }
                else if (talk->isIdle())
                    talk->startConversation(kWalkInConversation, false, false, false);
            }
            else
                doorFlag = 0;
        }
    }
    // She walks to the middle of the door; a door without its rectangle has no middle.
    const SceneRect* rect = world ? world->findSceneRect(exitRectIndex) : nullptr;
    if (rect)
    {
        const float centre = (rect->left + rect->right) * 0.5f;
        const Position at = getPosition();
        // The step is clamped at the centre: x 10.0, centre 10.1 moves to 10.0625, then 10.1, then
        // stays.
        const float x = at.x < centre ? std::min(at.x + kDoorWalkStep, centre) : std::max(at.x - kDoorWalkStep, centre);
        if (x != at.x)
            setPosition({x, at.y});
    }
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitRunState()
{
    updateCharge();
    collisionCategory = 0;
    touchMask = 0;
    confinedToCamera = 0;
    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t anim = sequencer.getState();
    const bool knockedDown = isAnyOf(anim, {kTavessaAnim_Knockdown, kTavessaAnim_Recover});
    // On the ground she holds her height with no gravity; airborne and knocked-down poses keep
    // falling until they reach exitHeight below.
    if (!knockedDown && !isAnyOf(anim, {kTavessaAnim_Fall, kTavessaAnim_Jump, kTavessaAnim_JumpTuck,
                                        kTavessaAnim_JumpTuckHold, kTavessaAnim_CannonJump, kTavessaAnim_HatStart,
                                        kTavessaAnim_HatGlide, kTavessaAnim_HatRemove, kTavessaAnim_JumpWhip}))
    {
        setVelocityY(0.0f);
        gravityOn = 0;
    }
    const bool crawling = anim == kTavessaAnim_Crawl;
    // On tick 31, or tick 56 when crawling, she warps; flag A tells the next room's entry run to
    // crawl.
    if (getStateTicks() > (crawling ? kCrawlExitTicks : kExitTicks))
    {
        Global::setBackdashFlag(0);
        setRotation(0.0f);
        warpToExit();
        if (crawling)
            Global::setHeroineFlagA(1);
        return BlockEnd::Normal;
    }
    // Off screen she waits motionless for the warp.
    if (!isOnScreen())
    {
        setVelocityXY(0.0f, 0.0f);
        gravityOn = 0;
        return BlockEnd::Normal;
    }
    // exitHeight comes from exitRun's scene rectangle, and is 0 when it found none.
    const bool atExitHeight = std::fabs(getPosition().y - exitHeight) <= kExitHeightTolerance;
    if (isAnyOf(anim, {kTavessaAnim_Fall, kTavessaAnim_Jump, kTavessaAnim_JumpTuck, kTavessaAnim_JumpTuckHold,
                       kTavessaAnim_CannonJump, kTavessaAnim_HatStart, kTavessaAnim_HatGlide, kTavessaAnim_HatRemove,
                       kTavessaAnim_JumpWhip, kTavessaAnim_PistolShotJump}))
    {
        if (atExitHeight)
        {
            setVelocityY(0.0f);
            gravityOn = 0;
            // An airborne pose that reaches the exit height lands into the run.
            sequencer.requestState(kTavessaAnim_Run, 0);
        }
    }
    else if (knockedDown)
    {
        if (atExitHeight)
        {
            setVelocityY(0.0f);
            gravityOn = 0;
        }
    }
    else if (anim == kTavessaAnim_Launched)
        setRotation(getRotation() - kLaunchSpin);

    if (crawling)
        setVelocityX(alongFacing(tunables.CrawlSpeed));
    else if (knockedDown || isAnyOf(anim, {kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold,
                                           kTavessaAnim_BackdashEnd}))
        setVelocityX(-alongFacing(runSpeed)); // she keeps moving backwards
    else
        setVelocityX(alongFacing(runSpeed));
    // Her collisions are off while she leaves: a wall ahead stops her short of it, where
    // she waits for the screen to go.
    if (isWallAhead(*this, getVelocityX()))
        setVelocityX(0.0f);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitDownState()
{
    if (leaveByRope(*this, climbOutDown))
        return BlockEnd::Normal;
    const float vx = getVelocityX();
    // Horizontal drift is halted against a block tile half a tile to the side at her own height.
    if (vx != 0.0f)
    {
        const Tilemap* map = getPlane() ? getPlane()->getTilemap() : nullptr;
        const Position& at = getPosition();
        if (map && map->getTile(cellFloor(at.x + (vx > 0.0f ? 0.5f : -0.5f)), cellFloor(at.y)) == kTile_Block)
            setVelocityX(0.0f);
    }
    collisionCategory = 0;
    touchMask = 0;
    confinedToCamera = 0;
    const uint32_t ticks = getStateTicks();
    // Warps on tick 31; from tick 26, or once off screen, she is held still.
    if (ticks > kExitTicks)
        warpToExit();
    else if (ticks >= kVerticalStopTick || !isOnScreen())
        setVelocityXY(0.0f, 0.0f);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitUpState()
{
    if (leaveByRope(*this, climbOutUp))
        return BlockEnd::Normal;
    collisionCategory = 0;
    touchMask = 0;
    gravityOn = 0;
    confinedToCamera = 0;
    const uint32_t ticks = getStateTicks();
    if (ticks > kExitTicks)
        warpToExit();
    else if (ticks < kVerticalStopTick && isOnScreen())
        setVelocityY(tunables.JumpVelocity);
    else
        setVelocityXY(0.0f, 0.0f);
    return BlockEnd::Normal;
}
