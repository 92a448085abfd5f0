// The lasting custom actions of the generic NPC, one frame at a time: the ceremony of
// the heart container, fades and warps, waits on the shared countdown, escorts and
// processions, camera flights, explosions and the other set pieces of the story.
// Every object a behaviour spawned or found may be gone by the next frame: each is
// looked up in the World before use and forgotten when it is gone.
#include "game/npc/GenericNpc.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/effects/HamSmell.h"
#include "game/effects/SmokeEmitter.h"
#include "game/enemies/Ghost.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/BackgroundBoat.h"
#include "game/props/EndingTwinkle.h"
#include "game/sound/Snd.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

using Position = Drawable::Position;

constexpr float kGenericNpcScenesMusicFade = 1.0f / 30.0f;
constexpr int32_t kCursedBatType = 67;
// An addHeartContainer result at or above this value sets story flag kFlagAllHeartContainers.
constexpr int kHeartContainersForFlag = 8;
constexpr int kFlagAllHeartContainers = 147;
constexpr int kFlagMined = 77;
constexpr int kFlagFixed = 56;
constexpr int kFlagHamSlid = 40;

bool playing(const Snd::VoiceHandle& voice)
{
    // A zero handle or missing audio counts as not playing, so a wait on a voice that never
    // started ends at once.
    return voice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&voice);
}

// The unit vector from a to b; (0, 0) when they are the same point.
Position unitToward(const Position& a, const Position& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated test also catches a NaN length and returns (0, 0) for it.
    if (!(length > 0.0f)) return {0.0f, 0.0f};
    return {dx / length, dy / length};
}

// Gives the body the velocity toward the point at the speed.
void headFor(Drawable& body, const Position& point, float speed)
{
    const Position unit = unitToward(body.getPosition(), point);
    body.setVelocityXY(unit.x * speed, unit.y * speed);
}

// Moves the body by the step toward the point.
void stepToward(Drawable& body, const Position& point, float step)
{
    const Position at = body.getPosition();
    const Position unit = unitToward(at, point);
    body.setPosition({at.x + unit.x * step, at.y + unit.y * step});
}

bool within(const Position& a, const Position& b, float reach)
{
    // The test is per axis, a square rather than a circle: (0, 0) and (0.2, 0.2) are within a
    // reach of 0.2.
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

// Stops the body once it is within the reach of the point on both axes (true);
// until then gives it the velocity toward the point at the speed.
bool arrivedAt(Drawable& body, const Position& point, float reach, float speed)
{
    if (!within(body.getPosition(), point, reach))
    {
        headFor(body, point, speed);
        return false;
    }
    body.setVelocityXY(0.0f, 0.0f);
    return true;
}

void addShake(World& world, float dx, float dy)
{
    // Adds to any shake already under way this frame; nothing happens when the world has no camera
    // shake.
    if (CameraShake* shake = world.getCameraShake())
    {
        shake->dx += dx;
        shake->dy += dy;
    }
}

Position cameraPosition(GameCamera& camera)
{
    return {camera.getTransform().tx, camera.getTransform().ty};
}

// Moves the camera by the step toward the point.
void stepCamera(GameCamera& camera, const Position& point, float step)
{
    const Position at = cameraPosition(camera);
    const Position unit = unitToward(at, point);
    camera.setPosition({at.x + unit.x * step, at.y + unit.y * step});
}

void clearCurrentCommand(Tavessa& heroine)
{
    // commands is a ring indexed modulo kCommandCount; this zeroes the kind of the command at
    // commandIndex.
    heroine.commands[heroine.commandIndex % Collidable::kCommandCount].kind = 0;
}

} // namespace

void GenericNpc::customUpdate()
{
    struct Block
    {
        bool GenericNpc::*flag;
        bool (GenericNpc::*run)();
    };
    // The fixed order of the behaviours; a block that returns true ends the frame.
    static constexpr Block kBlocks[] = {
        {&GenericNpc::running144, &GenericNpc::screenClearEnds},
        {&GenericNpc::running140, &GenericNpc::heartCeremony},
        {&GenericNpc::running138, &GenericNpc::animChain},
        {&GenericNpc::running137, &GenericNpc::walkOff},
        {&GenericNpc::running130, &GenericNpc::fadeToCredits},
        {&GenericNpc::running133, &GenericNpc::miningWarp},
        {&GenericNpc::running132, &GenericNpc::guardEscort},
        {&GenericNpc::running33, &GenericNpc::spiritRises},
        {&GenericNpc::running3, &GenericNpc::revealJingle},
        {&GenericNpc::running118, &GenericNpc::countdownEnded},
        {&GenericNpc::running115, &GenericNpc::partnerDrawnIn},
        {&GenericNpc::running109, &GenericNpc::friendsFollow},
        {&GenericNpc::running108, &GenericNpc::whiteout},
        {&GenericNpc::running107, &GenericNpc::tankProcession},
        {&GenericNpc::running106, &GenericNpc::floatToMarker},
        {&GenericNpc::running105, &GenericNpc::carriedToMarker},
        {&GenericNpc::running102, &GenericNpc::mortarStrike},
        {&GenericNpc::running101, &GenericNpc::cannonShot},
        {&GenericNpc::running100, &GenericNpc::coinTradeReward},
        {&GenericNpc::running8, &GenericNpc::boatArrival},
        {&GenericNpc::running26, &GenericNpc::countdownSignal},
        {&GenericNpc::running18, &GenericNpc::gallopWarp},
        {&GenericNpc::running24, &GenericNpc::fixing},
        {&GenericNpc::running32, &GenericNpc::hamLure},
        {&GenericNpc::running7, &GenericNpc::itemPoseEnds},
        {&GenericNpc::running5, &GenericNpc::batAmbush},
        {&GenericNpc::running6, &GenericNpc::holdCountdown},
        {&GenericNpc::running21, &GenericNpc::ghostWaves},
    };
    // Every block whose flag is set runs in table order, and only a true return skips the blocks
    // after it. Of the behaviours shown, only countdownEnded and coinTradeReward return true,
    // right after ending their action.
    for (const Block& block : kBlocks)
        if (this->*block.flag && (this->*block.run)()) return;
}

void GenericNpc::effectAt(const char* animFile, float clipSpeed, float x, float y)
{
    new EffectPlayer(getPlane(), x, y, animFile, 1, getFacing(), true, clipSpeed, false);
}

Drawable* GenericNpc::liveDrawable(Object*& slot) const
{
    // Null both when the slot's object is gone and when it is not a Drawable.
    return dynamic_cast<Drawable*>(live(slot));
}

// ---- Ceremony, fades, waits and warps ----

bool GenericNpc::screenClearEnds()
{
    // Waits until effectVoice has stopped and the screen is fully visible. It then restores black,
    // half-second transitions for later fades and still returns false, so the later blocks run
    // this frame.
    if (playing(effectVoice) || !Transition::isFullyVisible()) return false;
    Transition::setColour(0x000000);
    Transition::setDuration(0.5f);
    endCustomAction();
    running144 = false;
    return false;
}

bool GenericNpc::heartCeremony()
{
    World& world = *getWorld();
    AnimSequencer& sequencer = getAnimSequencer();
    // While counter is non-zero, the animation is pinned at frame 53. Every third frame shakes the
    // camera and takes one off counter, so a counter of 50 holds for about 150 frames.
    if (sequencer.getFrameInSegment() == 53 && counter != 0)
    {
        if (Global::getFrameCount() % 3 == 0)
        {
            addShake(world, 0.0f, 1.0f);
            --counter;
        }
        sequencer.setFrameInSegment(53);
    }
    // The NPC flag gives the sword sound once at frame 64 and clears itself, then starts a
    // 10-frame countdown.
    if (sequencer.getFrameInSegment() == 64 && Global::getNpcFlag() != 0)
    {
        Snd::playOnce("enemy_attack_sword_shing", 15, -1.0f, &cueVoice);
        Global::setNpcFlag(0);
        Global::setFrameCountdown(10);
        sequencer.setFrameInSegment(64);
    }
    if (sequencer.getFrameInSegment() == 64 && Global::getFrameCountdown() != 0)
    {
        // The countdown is re-armed for 20 frames, counted in subCounter. The next frame spends
        // the heart squids, adds a container and jumps to frame 65, which stops this branch from
        // repeating.
        if (subCounter < 20)
        {
            Global::setFrameCountdown(10);
            sequencer.setFrameInSegment(64);
            ++subCounter;
        }
        else
        {
            SaveSlot& slot = SaveData::getCurrentSlot();
            slot.spendHeartSquids();
            if (Player::addHeartContainer() >= kHeartContainersForFlag)
                slot.setStoryFlag(kFlagAllHeartContainers, true);
            sequencer.setFrameInSegment(65);
        }
    }
    // subCounter is reset so that the next ceremony counts its 20 frames again.
    if (sequencer.isFinished() || (sequencer.getState() == kAnimIdle && !playing(cueVoice)))
    {
        sequencer.requestState(kAnimIdle, 0);
        subCounter = 0;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::animChain()
{
    AnimSequencer& sequencer = getAnimSequencer();
    // Chains the first custom clip into the next one; this behaviour never ends the custom action
    // itself.
    if (sequencer.getState() == kAnimFirstCustom && sequencer.isFinished())
        sequencer.setState(kAnimFirstCustom + 1, 0);
    return false;
}

bool GenericNpc::walkOff()
{
    if (phase == 0)
    {
        // Phase 0 requests animation state 9 once. Phase 1 walks left at 0.25 a frame until the
        // NPC is more than 2 units left of marker 0, then removes itself.
        getAnimSequencer().requestState(9, 0);
        phase = 1;
    }
    if (phase == 1)
    {
        setVelocityXY(-0.25f, 0.0f);
        if (getWorld()->levelMarkers[0].x - 2.0f > getPosition().x)
        {
            setVelocityXY(0.0f, 0.0f);
            removeSelf();
        }
    }
    return false;
}

bool GenericNpc::fadeToCredits()
{
    if (!Transition::isFadedOut()) return false;
    World& world = *getWorld();
    // Once the screen is dark, the fade level is set almost to zero, credits are requested and the
    // transition goes back to half a second.
    Transition::set(0.001f, 0.001f);
    world.creditsRequested = 1;
    world.scriptedFade = 0;
    Transition::setDuration(0.5f);
    endCustomAction();
    return false;
}

bool GenericNpc::miningWarp()
{
    World& world = *getWorld();
    // subCounter non-zero arms the mining sound once, on the first dark frame on which cueVoice is
    // idle.
    if (!playing(cueVoice) && Transition::isFadedOut() && subCounter != 0)
    {
        Snd::playOnce("mining_highspeed", 15, -1.0f, &cueVoice);
        subCounter = 0;
    }
    if (Transition::isFadedOut() && counter != 0)
    {
        Transition::set(0.0f, 0.0f);
        // counter is a marker here, not a countdown: it stays at 60 while the sound plays and
        // drops to 0 on the first silent frame, which lets the warp branch run.
        counter = playing(cueVoice) ? 60 : 0;
    }
    else if (Transition::isFadedOut() && counter == 0)
    {
        SaveData::getCurrentSlot().setStoryFlag(kFlagMined, true);
        Zentrel::Audio::stopAllVoices();
        Transition::set(0.001f, 0.001f);
        if (Tavessa* heroine = world.getPlayer()) heroine->teleportPlayer(0, 5, "ID_16");
        world.scriptedFade = 0;
    }
    return false;
}

bool GenericNpc::revealJingle()
{
    if (playing(cueVoice)) return false;
    // In IW_09 the current music keeps playing; anywhere else the stored actionMusic resumes and
    // is cleared.
    if (getWorld()->getLevelName() != "IW_09")
    {
        Snd::PlayMusic(actionMusic, kGenericNpcScenesMusicFade);
        actionMusic = 0;
    }
    // Zeroing the handle makes playing() treat this voice as idle from now on.
    cueVoice = 0;
    Global::setPuzzleState(0);
    endCustomAction();
    running3 = false;
    return false;
}

bool GenericNpc::countdownEnded()
{
    if (Global::getFrameCountdown() != 0) return false;
    endCustomAction();
    running118 = false;
    return true;
}

bool GenericNpc::coinTradeReward()
{
    // spawnJ holds the conversation manager that action 100 stored. When it is null, the reward is
    // given at once.
    auto* talk = static_cast<ConversationManager*>(spawnJ);
    if (talk && !talk->isFinished()) return false;
    if (talk) talk->clear(true);
    // Treasure 33 is marked owned, then shown through the heroine's item-get display.
    if (InventoryManager* items = currentInventory()) items->setTreasureOwned(33, true, true);
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        heroine->setTreasureToDisplay(33);
        heroine->showTreasureGet();
    }
    endCustomAction();
    running100 = false;
    return true;
}

bool GenericNpc::boatArrival()
{
    World& world = *getWorld();
    Drawable* boat = liveDrawable(spawnG);
    // The boat moves right 0.0625 a frame until it reaches workValue; for example, from x 10 to a
    // workValue of 12 takes 32 frames. A boat that is gone skips straight to the fade.
    if (boat && workValue > boat->getPosition().x)
        boat->setPosition({boat->getPosition().x + 0.0625f, boat->getPosition().y});
    else if (!boatFadeStarted)
    {
        boatFadeStarted = true;
        world.scriptedFade = 1;
        Transition::setDuration(0.5f);
        Transition::fadeOut();
    }
    else if (Transition::isFadedOut())
    {
        Transition::fadeIn();
        world.scriptedFade = 0;
        if (Tavessa* heroine = world.getPlayer()) heroine->setAlpha(1.0f);
        setAlpha(1.0f);
        keepStepMusic = true;
        // IG_01 keeps its music; every other level stops it afterwards.
        if (world.getLevelName() != "IG_01") stopMusicAfter = true;
        // Hands the boat back from script control; a boat that is gone yields null from the cast
        // and is skipped.
        if (auto* held = dynamic_cast<BackgroundBoat*>(boat)) held->scriptControlled = 0;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::countdownSignal()
{
    // Waits for some other step to set the countdown, then zeroes it and ends.
    if (Global::getFrameCountdown() == 0) return false;
    Global::setFrameCountdown(0);
    running26 = false;
    endCustomAction();
    return false;
}

bool GenericNpc::gallopWarp()
{
    World& world = *getWorld();
    // subCounter set to 10 marks the gallop sound as started, so the sound begins only once per
    // fade.
    if (subCounter == 0 && Transition::isFadedOut())
    {
        if (!playing(cueVoice)) Snd::playOnce("horse_gallop_LOOP", 15, -1.0f, &cueVoice);
        subCounter = 10;
    }
    if (Transition::isFadedOut() && counter != 0 && subCounter != 0)
        counter = playing(cueVoice) ? 60 : 0;
    else if (Transition::isFadedOut() && counter == 0 && subCounter != 0)
    {
        Transition::set(0.001f, 0.001f);
        Tavessa* heroine = world.getPlayer();
        const std::string& file = world.getDataFileName();
        // Only IS_04 and IS_12 have a destination; any other level ends the action without a warp.
        if (heroine && file == "IS_04.kxlb")
            heroine->teleportPlayer(0, 2, "IS_12");
        else if (heroine && file == "IS_12.kxlb")
            heroine->teleportPlayer(0, 1, "IS_04");
        world.scriptedFade = 0;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::itemPoseEnds()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // Waits while the heroine holds the item-get pose; with no heroine it ends at once.
    if (heroine && heroine->getState() == kTavessaState_ItemGet) return false;
    running7 = false;
    endCustomAction();
    return false;
}

bool GenericNpc::holdCountdown()
{
    // Re-arming to 10 each frame keeps the countdown from running out by itself. It ends only when
    // something sets it to 0, as countdownSignal, earlier in the table, does.
    if (Global::getFrameCountdown() != 0)
    {
        Global::setFrameCountdown(10);
        return false;
    }
    getWorld()->setCutsceneActive(true);
    running6 = false;
    endCustomAction();
    return false;
}

// ---- Escorts, processions and camera moves ----

bool GenericNpc::guardEscort()
{
    World& world = *getWorld();
    // Music is muted every frame; the found jingle plays once, on a local handle that is never
    // tracked.
    Snd::muteMusic(true);
    if (!foundJinglePlayed)
    {
        Snd::VoiceHandle jingle = 0;
        Snd::playOnce("m_found_item", 30, -1.0f, &jingle);
        foundJinglePlayed = true;
    }
    Tavessa* heroine = world.getPlayer();
    if (!heroine) return false;
    heroine->confinedToCamera = 0;
    const Position& gate = world.levelMarkers[1];
    const Position& goal = world.levelMarkers[2];
    Drawable* guards[] = {liveDrawable(spawnA), liveDrawable(spawnB)};
    const float heroineX = heroine->getPosition().x;
    // While the heroine is more than 1.75 left of the gate marker, each live guard walks left at
    // 0.1875.
    if (std::fabs(heroineX - gate.x) > 1.75f && gate.x > heroineX)
        for (Drawable* guard : guards)
            if (guard) guard->setVelocityX(-0.1875f);
    // A guard the world took away counts as arrived.
    bool arrived = true;
    for (Drawable* guard : {guards[1], guards[0]})
    {
        if (!guard) continue;
        // A guard within 0.2 of marker 2 on x stops, and stays stopped while it remains there.
        if (std::fabs(guard->getPosition().x - goal.x) <= 0.2f)
            guard->setVelocityX(0.0f);
        else
            arrived = false;
    }
    // Ends and warps only when the heroine's command queue is empty and every live guard has
    // arrived.
    if (heroine->isCommandQueueEmpty() && arrived)
    {
        running132 = false;
        endCustomAction();
        heroine->teleportPlayer(1, 1, "LAB_DE_P1");
    }
    return false;
}

bool GenericNpc::partnerDrawnIn()
{
    Creature* partner = live(creatureA);
    if (!partner) return false;
    Position from;
    Position to;
    // The partner's box 0 centre is drawn at 0.0625 a frame toward this NPC's box 3 centre. Within
    // 0.2 on both axes, the partner is removed and forgotten.
    partner->getBoxCentre(from, 0);
    getBoxCentre(to, 3);
    if (within(from, to, 0.2f))
    {
        partner->setVelocityXY(0.0f, 0.0f);
        partner->removeSelf();
        creatureA = nullptr;
        running115 = false;
        endCustomAction();
        return false;
    }
    const Position unit = unitToward(from, to);
    partner->setVelocityXY(unit.x * 0.0625f, unit.y * 0.0625f);
    return false;
}

bool GenericNpc::friendsFollow()
{
    World& world = *getWorld();
    const Tavessa* heroine = world.getPlayer();
    if (!heroine) return false;
    // Friend i aims for 1.5 × (i + 1) behind the heroine: with the heroine at x 20, the targets
    // are 18.5, 17 and 15.5.
    const float markerX = world.levelMarkers[0].x;
    Drawable* friends[] = {liveDrawable(spawnA), liveDrawable(spawnB), liveDrawable(spawnC)};
    const auto settle = [](Drawable* figure)
    {
        figure->setVelocityX(0.0f);
        if (auto* summon = dynamic_cast<EnemySummon*>(figure)) summon->setClip("Idle");
    };
    bool done = true;
    for (int i = 0; i < 3; ++i)
    {
        Drawable* figure = friends[i];
        if (!figure) continue;
        const float target = heroine->getPosition().x - 1.5f * float(i + 1);
        const bool far = std::fabs(figure->getPosition().x - target) > 0.2f;
        // A friend leaves once the one ahead is 1.5 away from marker 0, or gone.
        const Drawable* ahead = i == 0 ? nullptr : friends[i - 1];
        const bool free = i == 0 || !ahead || std::fabs(ahead->getPosition().x - markerX) > 1.5f;
        if (far && free)
        {
            done = false;
            figure->setVelocityX(0.125f);
            // Once the last friend is moving, the frame ends here; done would be false anyway.
            if (i == 2) return false;
        }
        else if (!far)
            settle(figure);
    }
    if (done) endCustomAction();
    return false;
}

bool GenericNpc::tankProcession()
{
    World& world = *getWorld();
    // Pointers to the member slots, so that a tank killed below is also forgotten in spawnA to
    // spawnC.
    Object** slots[] = {&spawnA, &spawnB, &spawnC};
    Drawable* tanks[3];
    for (int i = 0; i < 3; ++i)
        tanks[i] = liveDrawable(*slots[i]);
    // All three gone ends the procession.
    if (!tanks[0] && !tanks[1] && !tanks[2])
    {
        endCustomAction();
        return false;
    }
    // The stomp sound plays on every 20th frame.
    if (Global::getFrameCount() % 20 == 0) Snd::playOnce("enemy_stomp", 15, -1.0f, &effectVoice);
    const float endX = world.levelMarkers[8].x;
    const float startX = world.levelMarkers[9].x;
    for (int i = 0; i < 3; ++i)
    {
        Drawable* tank = tanks[i];
        if (!tank) continue;
        const Drawable* ahead = i == 0 ? nullptr : tanks[i - 1];
        // A tank waits while the tank ahead is still within 12 of marker 9, so the tanks leave
        // spaced apart.
        if (ahead && std::fabs(ahead->getPosition().x - startX) <= 12.0f) continue;
        // Each tank drives left at 0.1875 until it is within 0.2 of marker 8 on x, and is then
        // killed and forgotten.
        if (std::fabs(tank->getPosition().x - endX) > 0.2f)
            tank->setVelocityX(-0.1875f);
        else
        {
            tank->kill();
            *slots[i] = nullptr;
            tanks[i] = nullptr;
        }
    }
    return false;
}

bool GenericNpc::floatToMarker()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    if (!heroine) return false;
    GameCamera* camera = world.getCamera();
    const Position& marker = world.levelMarkers[6];
    // The heroine drifts at 0.0078125 a frame until she is within 0.1 of marker 6. She then gets
    // world gravity, collision category 2 and mask 1, animation state 64, and an exact snap to the
    // marker.
    if (arrivedAt(*heroine, marker, 0.1f, 0.0078125f))
    {
        if (camera) camera->setFollowDisabled(false);
        clearCurrentCommand(*heroine);
        heroine->setGravity(world.getGravity());
        heroine->setCollisionCategory(2);
        heroine->setCollisionMask(1);
        endCustomAction();
        running106 = false;
        heroine->getAnimSequencer().requestState(64, 0);
        heroine->setPosition(marker);
    }
    if (!camera) return false;
    // The camera keeps stepping 0.171875 a frame toward the heroine until it is within 0.1, then
    // follows her again.
    if (within(heroine->getPosition(), cameraPosition(*camera), 0.1f))
        camera->setFollowDisabled(false);
    else
        stepCamera(*camera, heroine->getPosition(), 0.171875f);
    return false;
}

bool GenericNpc::carriedToMarker()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    if (!heroine) return false;
    GameCamera* camera = world.getCamera();
    // Nothing else happens until the heroine is within 0.2 of marker 0; she is moved there at
    // 0.09375 a frame.
    if (!arrivedAt(*heroine, world.levelMarkers[0], 0.2f, 0.09375f)) return false;
    if (!twinklesSpawned)
    {
        if (camera) camera->setFollowDisabled(true);
        // Four twinkles are made once; only index 0 has its sound flag set.
        for (uint8_t index = 0; index < 4; ++index)
        {
            auto* twinkle = new EndingTwinkle(heroine->getPlane(), heroine->getPosition(), index, nullptr);
            twinkle->soundFlag = index == 0;
        }
        twinklesSpawned = true;
    }
    // A puzzle state of 4 or more ends the scene; until then the camera pans toward marker 5 at
    // 0.15625 a frame.
    if (Global::getPuzzleState() >= 4)
    {
        endCustomAction();
        running105 = false;
        Snd::VoiceHandle whoosh = 0;
        Snd::playOnce("whoosh_magic_wave", 15, -1.0f, &whoosh);
    }
    else if (camera)
        stepCamera(*camera, world.levelMarkers[5], 0.15625f);
    return false;
}

bool GenericNpc::batAmbush()
{
    World& world = *getWorld();
    ConversationManager* talk = world.conversationManager;
    Tavessa* heroine = world.getPlayer();
    // While any cursed bat remains, the scene is in its talk-and-fade part; the first frame with
    // none starts the walk part below.
    if (world.countDungeonCollidablesOfType(kCursedBatType) > 0)
    {
        if (ambushHold)
        {
            Global::setFrameCountdown(10);
            counter = 60;
            return false;
        }
        DungeonCollidable* bat = live(linked[0]);
        // The bat in linked[0] is stopped, turned and set to state 0 when it first lands, which
        // also starts the conversation.
        if (!batLanded && bat && bat->isOnGround())
        {
            bat->setVelocityXY(0.0f, 0.0f);
            bat->setFacing(-1.0f);
            bat->getAnimSequencer().requestState(0, 0);
            if (talk) talk->startConversation("tobbinLabGearwhelpOut", true, false, false);
            batLanded = true;
            ambushFadeDone = false;
        }
        if (talk && talk->isFinished())
        {
            // After the talk ends, there is one 0.2 fade-out; on the dark frame the talk is
            // cleared, a set-state command is run on the heroine and music 25 starts.
            if (!ambushFadeStarted)
            {
                world.scriptedFade = 1;
                Transition::setDuration(0.2f);
                Transition::fadeOut();
                ambushFadeStarted = true;
            }
            if (Transition::isFadedOut())
            {
                talk->clear(true);
                world.scriptedFade = 0;
                if (heroine)
                {
                    clearCurrentCommand(*heroine);
                    heroine->queueCommand(kCommandSetState, 0.0f, 0.0f, 0, nullptr);
                    heroine->startCommand();
                    clearCurrentCommand(*heroine);
                }
                Transition::fadeIn();
                Snd::PlayMusic(25, kGenericNpcScenesMusicFade);
                ambushFadeDone = true;
            }
        }
        // The talk was cleared as the screen went dark: the hold begins once the
        // screen is back in view, whatever the conversation's state, so that the walk
        // to marker 3 after the fight always has its wait.
        if (Transition::isFullyVisible() && ambushFadeDone) ambushHold = true;
        if (ambushHold)
        {
            Global::setFrameCountdown(10);
            counter = 60;
        }
        return false;
    }
    if (!running18)
    {
        running18 = true;
        linked[0] = nullptr;
        Global::setFrameCountdown(0);
        world.setCutsceneActive(true);
    }
    // Once the music has faded to silence, counter counts down one a frame, and the scene ends
    // when it reaches 0. While the heroine is still walking, the ++counter below cancels each
    // step, so the count only runs down after she stands at marker 3.
    if (Snd::fadeOutMusic() == 0.0f)
    {
        if (counter == 0)
        {
            running5 = false;
            Snd::stopMusic();
            endCustomAction();
        }
        else
            --counter;
    }
    if (!heroine) return false;
    const float markerX = world.levelMarkers[3].x;
    const float x = heroine->getPosition().x;
    // Within 0.2 of marker 3 she stops in state 0, facing -1.
    if (std::fabs(x - markerX) <= 0.2f)
    {
        heroine->getAnimSequencer().requestState(0, 0);
        heroine->setVelocityX(0.0f);
        heroine->setFacing(-1.0f);
        return false;
    }
    // She is steered only while on the ground, toward the marker at 0.1875 a frame in animation
    // state 3.
    if (heroine->isOnGround())
    {
        const float toward = x > markerX ? -1.0f : 1.0f;
        heroine->setFacing(toward);
        heroine->setVelocityX(toward * 0.1875f);
        heroine->getAnimSequencer().requestState(3, 0);
    }
    ++counter;
    return false;
}

// ---- Explosions and set pieces ----

bool GenericNpc::spiritRises()
{
    Drawable* spirit = liveDrawable(spawnA);
    const float y = spirit ? spirit->getPosition().y : 0.0f;
    // The spirit rises 0.078125 a frame to y 18, then keeps rising while losing 0.1 alpha a frame.
    // The scene ends once the spirit is gone, or is above 18 and fully faded.
    if (spirit && y < 18.0f)
        spirit->setVelocityXY(0.0f, 0.078125f);
    else if (spirit && y > 18.0f && spirit->getAlpha() > 0.0f)
    {
        spirit->setVelocityXY(0.0f, 0.078125f);
        spirit->setAlpha(std::max(spirit->getAlpha() - 0.1f, 0.0f));
    }
    else if (!spirit || y > 18.0f)
    {
        running33 = false;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::whiteout()
{
    World& world = *getWorld();
    Drawable* overlay = liveDrawable(spawnA);
    if (overlay && overlay->getAlpha() < 1.0f)
    {
        // The overlay gains 0.01 alpha a frame, so from 0 it takes 100 frames. The counter hold
        // starts only once it is opaque or gone.
        overlay->setAlpha(std::min(overlay->getAlpha() + 0.01f, 1.0f));
        world.setAmbientColor(tintColour);
        // Each frame takes 3 off every channel: white 0xFFFFFF reaches 0 after 85 frames, since 85
        // × 0x030303 is 0xFFFFFF.
        tintColour = tintColour < 0x030303u ? 0u : tintColour - 0x030303u;
    }
    else if (counter != 0)
        --counter;
    else
    {
        endCustomAction();
        running108 = false;
    }
    Creature* partner = live(creatureA);
    if (!partner || counter <= 4) return false;
    const uint32_t frame = Global::getFrameCount();
    // Explosions come only while counter is above 4. The period shrinks as counter falls: a
    // counter of 250 gives every 30th frame, 99 gives every 10th.
    const uint32_t period = (counter / 100u + 1u) * 10u;
    if (frame % period != 0) return false;
    Snd::playRandomSound(&effectVoice, "env_explosion_popcorn", 6, int32_t(2 + frame % 4), 1, 1.0f, 0.0f, -1.0f);
    Rect box;
    partner->getCollisionBox(box, 0);
    for (int i = 0; i < 3; ++i)
    {
        Vec2 at;
        // Three blasts at random points in a rectangle set 1 unit out from each edge of the
        // partner's collision box.
        randomPointInRect(at, box.left - 1.0f, box.right + 1.0f, box.top + 1.0f, box.bottom - 1.0f, true);
        auto* effect = new EffectPlayer(getPlane(), at.x, at.y, "bossExplosion.anim", 1, getFacing(), true, 0.25f,
                                        false);
        effect->setNoWorldTint(1);
        effect->setDepth(6003.0f);
    }
    return false;
}

bool GenericNpc::mortarStrike()
{
    World& world = *getWorld();
    Drawable* shell = liveDrawable(spawnA);
    // While the shell is at y 12.5 or more, it moves 0.625 a frame toward (17, 12) and turns by
    // 0.02, capped at 1.5.
    if (shell && shell->getPosition().y >= 12.5f)
    {
        stepToward(*shell, {17.0f, 12.0f}, 0.625f);
        shell->setRotation(std::min(shell->getRotation() + 0.02f, 1.5f));
        return false;
    }
    const Position here = getPosition();
    // Runs once, because blastDone is set just below: the burst fires when this NPC is at rest,
    // and the NPC is launched with spin.
    if (getVelocityX() == 0.0f && getVelocityY() == 0.0f && !blastDone)
    {
        if (playing(cueVoice)) Snd::audio().stopVoice(&cueVoice);
        Snd::VoiceHandle blast = 0;
        Snd::playOnce("explode_screen_clear", 31, -1.0f, &blast);
        for (const float dx : {0.0f, 1.0f, -1.0f, 3.0f, -3.0f})
            effectAt("bossExplosion.anim", 0.25f, here.x + dx, here.y);
        setVelocityXY(0.375f, 0.75f);
        setSpin(0.35f);
        getAnimSequencer().requestState(kAnimFirstCustom, 0);
        for (int i = 0; i < 5; ++i)
        {
            const float s = Zentrel::randomFloatRange(-5.0f, 5.0f);
            const float r = Zentrel::randomFloatRange(-3.0f, 3.0f);
            effectAt("PopcornExplosion.anim", 0.5f, 17.0f + r, 8.0f + s);
        }
    }
    if (shell)
    {
        shell->setVelocityXY(0.0f, 0.0f);
        shell->setAlpha(0.0f);
    }
    // Starts a white 1.75-second fade-out once.
    if (!blastDone)
    {
        blastDone = true;
        world.scriptedFade = 1;
        Transition::setDuration(1.75f);
        Transition::setColour(0xFFFFFF);
        Transition::fadeOut();
    }
    // During the fade-out, every third frame adds five blasts and a shake, and raises subCounter
    // to at most 20.
    if (Transition::isFadingOut())
    {
        if (Global::getFrameCount() % 3 != 0) return false;
        for (int i = 0; i < 5; ++i)
        {
            if (!playing(cueVoice)) Snd::playOnce("explode_brief", 2, -1.0f, &cueVoice);
            const float s = Zentrel::randomFloatRange(-2.0f, 5.0f);
            const float r = Zentrel::randomFloatRange(-3.0f, 3.0f);
            effectAt("bossExplosion.anim", 0.5f, 17.0f + r, 8.0f + s);
        }
        subCounter = uint8_t(std::min(subCounter + 1, 20));
        addShake(world, 0.1f, 0.1f);
        return false;
    }
    // The white holds as many frames as the fade-out raised subCounter.
    if (subCounter != 0)
    {
        --subCounter;
        return false;
    }
    if (counter != 0) --counter;
    // When the transition level is near zero, smoke, a fade-in, hiding this NPC and the hole
    // background follow, and counter is set to 120; otherwise the NPC falls under world gravity.
    if (Transition::getLevel() <= 0.01f)
    {
        if (Plane* smokePlane = world.getPlane(14)) addMarkerSmoke(smokePlane, false);
        Transition::fadeIn();
        world.scriptedFade = 0;
        setAlpha(0.0f);
        if (Plane* back = world.getPlane(18)) back->setBackgroundImage("II_10_PF_HOLE");
        counter = 120;
    }
    else
        addVelocityY(world.getGravity());
    // When counter reaches 0, transitions go back to black half-second fades, and the shell is
    // killed and forgotten.
    if (counter == 0)
    {
        Transition::setColour(0x000000);
        Transition::setDuration(0.5f);
        if (shell) shell->kill();
        spawnA = nullptr;
        running102 = false;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::cannonShot()
{
    World& world = *getWorld();
    const Position& muzzle = world.levelMarkers[1];
    // subCounter is the delay before firing: starting from 3, the shot fires on the third frame.
    if (subCounter != 0 && --subCounter == 0)
    {
        effectAt("PopcornExplosion.anim", 0.5f, muzzle.x, muzzle.y);
        spawnA = summon("ScriptProp.anim", "cannonMortar", muzzle.x, muzzle.y, 0.0f);
        auto* shell = static_cast<Drawable*>(spawnA);
        shell->setRotation(-0.401426f);
        // Two smoke emitters: one fixed at the muzzle and one that takes the shell as its
        // argument.
        new SmokeEmitter(getPlane(), muzzle, {0.0f, 0.04f}, 40, 7, 80, 0, 1.0f);
        new SmokeEmitter(getPlane(), shell, 0.0f, 0.0f, {0.04f, 0.04f}, 40, 7, 80, 0, 1.0f, 0);
        addShake(world, 0.5f, 0.5f);
        Snd::VoiceHandle boom = 0;
        Snd::playOnce("explosion_big_dynamite", 15, -1.0f, &boom);
    }
    if (subCounter != 0) return false;
    Drawable* shell = liveDrawable(spawnA);
    // The shell steps 0.5 a frame toward (121, 38). It stops after 60 frames, counted in counter,
    // or when it is within 0.2 of x 121.
    if (shell && std::fabs(shell->getPosition().x - 121.0f) >= 0.2f && counter < 60)
    {
        stepToward(*shell, {121.0f, 38.0f}, 0.5f);
        ++counter;
        return false;
    }
    endCustomAction();
    if (shell) shell->kill();
    spawnA = nullptr;
    running101 = false;
    return false;
}

bool GenericNpc::fixing()
{
    // The whole behaviour pauses while the give message is on screen.
    if (Global::isGiveMessageShown()) return false;
    World& world = *getWorld();
    AnimSequencer& sequencer = getAnimSequencer();
    // Until the fade starts, the fixing clip and sound are requested whenever the state is not the
    // first custom one.
    if (sequencer.getState() != kAnimFirstCustom && !fixFadeStarted)
    {
        sequencer.requestState(kAnimFirstCustom, 0);
        Snd::playOnce("vell_fixing", 15, -1.0f, &cueVoice);
        subCounter = 0;
    }
    const Position home = savedPoint;
    const Position left{home.x - 3.5f, home.y};
    const Position right{home.x + 3.5f, home.y};
    // The NPC hops each time counter falls to a multiple of 20: a counter of 60 hops at 40, 20 and
    // 0.
    if (counter != 0 && --counter % 20 == 0)
    {
        const Position at = getPosition();
        const auto at_ = [&at](const Position& p) { return at.x == p.x && at.y == p.y; };
        switch (Zentrel::randomIntRange(0, 100) % 3)
        {
        // Each case lands on a different point from the one the NPC stands on, when that is one of
        // home, left or right.
        case 0: setPosition(at_(left) ? home : left); break;
        case 1: setPosition(at_(right) ? left : right); break;
        default: setPosition(at_(home) ? left : home); break;
        }
        // Turns to face home.
        setFacing(home.x > getPosition().x ? 1.0f : -1.0f);
    }
    if (counter != 0) return false;
    // After the last hop there is one fade-out; on the dark frame the NPC returns home, the fixed
    // flag is set and NPC 32 goes idle.
    if (!fixFadeStarted)
    {
        fixFadeStarted = true;
        world.scriptedFade = 1;
        Transition::setDuration(0.5f);
        Transition::fadeOut();
    }
    else if (Transition::isFadedOut())
    {
        Transition::fadeIn();
        world.scriptedFade = 0;
        sequencer.requestState(kAnimIdle, 0);
        SaveData::getCurrentSlot().setStoryFlag(kFlagFixed, true);
        setPosition(home);
        if (NPC* owner = findNpc(world, 32)) owner->getAnimSequencer().requestState(kAnimIdle, 0);
        running24 = false;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::hamLure()
{
    World& world = *getWorld();
    const Position here = getPosition();
    if (Drawable* cloud = liveDrawable(spawnI))
    {
        const Position at = cloud->getPosition();
        const Position goal{here.x, here.y + 1.8f};
        if (std::fabs(at.x - here.x) > 0.2f && std::fabs(at.y - here.y + 1.8f) > 0.2f)
        {
            // The cloud covers 1.25% of the remaining distance each frame, and counter is held at
            // 25 while it drifts.
            cloud->setPosition({at.x + (goal.x - at.x) * 0.0125f, at.y + (goal.y - at.y) * 0.0125f});
            counter = 25;
        }
        else
        {
            // Once close, absorption is requested, and the cloud is killed after counter runs down
            // from 25.
            if (auto* smell = dynamic_cast<HamSmell*>(cloud)) smell->absorbRequest = true;
            if (counter != 0)
                --counter;
            else
            {
                cloud->kill();
                spawnI = nullptr;
            }
        }
        // The World takes one off every frame: the countdown holds while the cloud lives.
        const uint8_t countdown = Global::getFrameCountdown();
        // The cap at 255 keeps the uint8_t countdown from wrapping to 0.
        if (countdown < 255) Global::setFrameCountdown(uint8_t(countdown + 1));
        return false;
    }
    // After the cloud is gone, the slide waits for the countdown to run out.
    if (Global::getFrameCountdown() != 0) return false;
    // Marks the slide as done, sets the flag and both switches, stops the NPC and loads counter
    // with the frames to wait before ending.
    const auto arrive = [this](uint16_t frames)
    {
        SaveSlot& slot = SaveData::getCurrentSlot();
        slot.setStoryFlag(kFlagHamSlid, true);
        Global::setSwitch(placementWord, true);
        slot.setWaterfallSwitch(1, true);
        setVelocityXY(0.0f, 0.0f);
        slideDone = true;
        counter = frames;
    };
    if (!slideDone)
    {
        if (std::fabs(here.y - 3.0f) <= 0.2f)
            arrive(100);
        else
        {
            if (getVelocityY() == 0.0f)
            {
                Snd::VoiceHandle slide = 0;
                Snd::playSoundAt(&slide, here.x, here.y, "env_huge_object_slide", 5, 1, 1.0f, -1.0f);
            }
            // The speed is proportional to the distance left: from y 13 the velocity is (3 − 13) ×
            // 0.01875 = −0.1875.
            setVelocityXY(0.0f, (3.0f - here.y) * 0.01875f);
            if (Global::getFrameCount() % 3 == 0) addShake(world, 0.2f, 0.2f);
            if (getVelocityX() == 0.0f && getVelocityY() == 0.0f) arrive(60);
        }
    }
    else if (counter != 0)
        --counter;
    else
    {
        running32 = false;
        endCustomAction();
    }
    return false;
}

bool GenericNpc::ghostWaves()
{
    // A ghost the World deleted is forgotten here: Ghost does not tell its creator.
    bool anyLeft = false;
    // Checks the first five entries of linked, which are the ones ghostWaves fills.
    for (int i = 0; i < 5; ++i)
        anyLeft = live(linked[size_t(i)]) != nullptr || anyLeft;
    // Ends only after all five ghosts have spawned and none is left.
    if (subCounter >= 5 && !anyLeft)
    {
        running21 = false;
        endCustomAction();
        return false;
    }
    if (counter != 0)
        --counter;
    else if (subCounter < 5)
    {
        // Each ghost spawns at (15, 24) into the next slot; the next one waits a random 80 to 150
        // frames.
        linked[subCounter] = new Ghost(getPlane(), {15.0f, 24.0f}, nullptr, this);
        ++subCounter;
        counter = uint16_t(Zentrel::randomIntRange(80, 150));
    }
    return false;
}
