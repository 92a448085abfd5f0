// The item, hold and launch states.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/TavessaShared.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace heroine;

namespace
{

constexpr int32_t kItemJingleTrack = 26;
constexpr float kJingleFade = 1.0f / 15.0f;
constexpr float kMusicReturnFade = 1.0f / 30.0f;
// A pendingConversation containing this key shows the held puzzle pieces instead of starting a
// conversation.
constexpr const char* kPuzzleConversation = "SpecialCase";
// The level whose music waits for story flag 23 after an item.
constexpr const char* kQuietLevel = "ST_02";
constexpr int kQuietLevelMusicFlag = 23;
// The invulnerability ticks that Restore grants; Drink grants none.
constexpr uint16_t kRestoreInvulnerableTicks = 120;
// The speed of a launch along either axis.
constexpr float kLaunchSpeed = 0.4375f;
constexpr float kLaunchUpdraftScale = 0.25f;

// Both ID ranges are inclusive. Collecting a map plays the extra voice line once the item sequence
// ends.
bool isMapTreasure(int32_t id)
{
    return (id >= kTreasure_IWMap && id <= kTreasure_IGMap) || (id >= kTreasure_Lab1Map && id <= kTreasure_Lab5Map);
}

// The names of the three held puzzle pieces, joined into one line.
void buildPuzzleText(char* out, size_t size)
{
    static const char* const kPieceKeys[6] = {"EmptyPuzzle", "LionPuzzle",  "BirdPuzzle",
                                              "FishPuzzle",  "GatorPuzzle", "HippoPuzzle"};
    const char* names[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const int piece = slot().getHeldPuzzlePiece(i + 1);
        // A piece value outside 1 to 5 shows the EmptyPuzzle name.
        names[i] = Text::getString(kPieceKeys[piece >= 1 && piece <= 5 ? piece : 0]);
    }
    // snprintf truncates the line to fit out and always terminates it.
    std::snprintf(out, size, "%s %s %s ", names[0], names[1], names[2]);
}

} // namespace

// Runs each frame of an item pickup. The animation goes Fall, then Land, then Cheer, and only
// during Cheer does the rest of this method run.
Tavessa::BlockEnd Tavessa::updateItemGetState()
{
    World* world = getWorld();
    if (world)
        world->stopAmbientSounds();
    AnimSequencer& sequencer = getAnimSequencer();
    const int32_t anim = sequencer.getState();
    if (anim == kTavessaAnim_Fall)
    {
        if (isOnGround() || getVelocityY() == 0.0f)
            sequencer.requestState(kTavessaAnim_Land, 0);
        return BlockEnd::Normal;
    }
    if (anim == kTavessaAnim_Land)
    {
        if (sequencer.isFinished())
            sequencer.requestState(kTavessaAnim_Cheer, 0);
        return BlockEnd::Normal;
    }
    if (anim != kTavessaAnim_Cheer)
        return BlockEnd::Normal;

    ConversationManager* talk = world ? world->conversationManager : nullptr;
    // The conversation or puzzle text is started only while the manager is idle, so it is not
    // restarted once it is running.
    if (talk && talk->isIdle())
    {
        if (std::strstr(pendingConversation, kPuzzleConversation))
        {
            char text[512];
            buildPuzzleText(text, sizeof text);
            talk->showText(text, false, false);
        }
        else
            talk->startConversation(pendingConversation, false, false, false);
    }

    // Happens once per pickup: the current track is saved and every sound stops for the jingle.
    if (!jingleStarted)
    {
        savedMusic = Snd::getMusicIndex();
        Snd::stopAllSounds();
        Snd::PlayMusic(kItemJingleTrack, kJingleFade);
        jingleStarted = 1;
    }
    if (jingleTicks != 0)
    {
        // The shared countdown holds while the jingle plays.
        const uint8_t countdown = Global::getFrameCountdown();
        // The values 0 and UINT8_MAX are left as they are.
        if (countdown != 0 && countdown != UINT8_MAX)
            Global::setFrameCountdown(static_cast<uint8_t>(countdown + 1));
        --jingleTicks;
    }
    else if (Snd::isMusicPlaying())
        Snd::PlayMusic(-1, kJingleFade);

    const bool talkDone = !talk || talk->isFinished() || talk->isIdle();
    // The pickup ends only when the animation has finished, the conversation is done and the music
    // has stopped.
    if (!sequencer.isFinished() || !talkDone || Snd::isMusicPlaying())
        return BlockEnd::Normal;

    stopVoice();
    if (isMapTreasure(m_TreasureToDisplay))
        playVoice("vo_t_oh_yeah", 3);
    // Kills each shown item object that is still alive, and clears every pointer whether or not it
    // was alive.
    for (Object*& shown : itemGetObjects)
    {
        if (shown && world && world->isObjectAlive(shown))
            shown->kill();
        shown = nullptr;
    }
    addToHitList();
    setState(kTavessaState_Idle, false);
    // On the quiet level, the saved music stays off until story flag 23 is set.
    const bool quiet = world && world->getLevelName() == kQuietLevel && !slot().getStoryFlag(kQuietLevelMusicFlag);
    if (savedMusic >= 0 && !quiet)
        Snd::PlayMusic(savedMusic, kMusicReturnFade);
    // A running frame countdown clears the conversation without the true flag and is then zeroed.
    if (Global::getFrameCountdown() != 0)
    {
        if (talk)
            talk->clear(false);
        Global::setFrameCountdown(0);
    }
    else if (talk)
        talk->clear(true);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHeldState()
{
    AnimSequencer& sequencer = getAnimSequencer();
    // Landing during the fall animation switches it to idle.
    if (sequencer.getState() == kTavessaAnim_Fall && isOnGround())
        sequencer.requestState(kTavessaAnim_Idle, 0);
    // Returns to Idle only after heldTicks reach zero and she is on the ground.
    if (heldTicks != 0)
        --heldTicks;
    else if (isOnGround())
        setState(kTavessaState_Idle, false);
    return BlockEnd::Normal;
}

// Restore and Drink: she hangs still while the Player refills her health.
Tavessa::BlockEnd Tavessa::updateRestoreState()
{
    // While the owner has heroineOnly set, she is held still and stays in this state frame after
    // frame.
    if (owner && owner->heroineOnly)
    {
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        return BlockEnd::Normal;
    }
    // Otherwise the state lasts one frame: it restores world gravity and goes to Idle.
    if (state == kTavessaState_Restore)
        setInvulnerable(kRestoreInvulnerableTicks);
    addToHitList();
    if (World* world = getWorld())
        setGravity(world->getGravity());
    enableGravity();
    setState(kTavessaState_Idle, false);
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDrinkState()
{
    // Drink finishes the same way as Restore, minus the invulnerability.
    return updateRestoreState();
}

Tavessa::BlockEnd Tavessa::updateEatState()
{
    const AnimSequencer& sequencer = getAnimSequencer();
    // She is held still with no gravity until the Eat animation has finished.
    if (sequencer.getState() != kTavessaAnim_Eat || !sequencer.isFinished())
    {
        setGravity(0.0f);
        setVelocityXY(0.0f, 0.0f);
        return BlockEnd::Normal;
    }
    addToHitList();
    if (World* world = getWorld())
        setGravity(world->getGravity());
    setState(kTavessaState_Idle, false);
    return BlockEnd::Normal;
}

// Invisible and weightless, she picks a launch direction from the dominant stick axis. For
// example, a stick of (0.3, -0.8) gives (0, -0.4375). Returning SkipTransitions keeps the common
// rules away.
Tavessa::BlockEnd Tavessa::updateHiddenState()
{
    setAlpha(0.0f);
    setGravity(0.0f);
    const float across = std::fabs(stickX);
    const float along = std::fabs(stickY);
    // No direction for a stick at rest or held exactly diagonally.
    if (across > along)
    {
        const float sign = stickX > 0.0f ? 1.0f : -1.0f;
        launchVelocity = {sign * kLaunchSpeed, 0.0f};
        setFacing(sign);
    }
    else if (along > across)
        launchVelocity = {0.0f, stickY > 0.0f ? kLaunchSpeed : -kLaunchSpeed};
    else
        launchVelocity = {0.0f, 0.0f};
    queuedState = -1;
    return BlockEnd::SkipTransitions;
}

Tavessa::BlockEnd Tavessa::updateLaunchedState()
{
    // Spins by kLaunchSpin each frame.
    setRotation(getRotation() - kLaunchSpin);
    setGravity(0.0f);
    const bool vertical = launchVelocity.y != 0.0f;
    // A horizontal launch holds vertical velocity at zero so it travels straight.
    if (!vertical)
        setVelocityY(0.0f);
    const bool grounded = isOnGround();
    // The launch ends on a blocked head or front, on touching the ground, or when a vertical
    // launch's velocity has stopped.
    if (!isHeadBlocked() && !isFrontBlocked() && !grounded && !(vertical && getVelocityY() == 0.0f))
        return BlockEnd::Normal;

    launchVelocity = {0.0f, 0.0f};
    setGravity(tunables.Gravity);
    updraftScale = kLaunchUpdraftScale;
    setMaxFallSpeed(tunables.MaxFallVelocity);
    addToHitList();
    setRotation(0.0f);
    Global::setBackdashFlag(0);
    // Ending in the air leads to Fall.
    if (!grounded)
    {
        setState(kTavessaState_Fall, false);
        return BlockEnd::Normal;
    }
    Rect body;
    getCollisionBox(body, 0);
    // Ending on the ground records her x and the bottom of her collision box as the landing point
    // for Land.
    launchLanding = {getPosition().x, body.bottom};
    setState(kTavessaState_Land, false);
    return BlockEnd::Normal;
}
