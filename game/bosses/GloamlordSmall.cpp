/*
 * Runs the boss fight from its talk-in to its defeat. onBattleStart walks the intro through
 * battleStep. After that, a process node calls tick each frame, and tick hands the current state
 * to one routine that moves a step counter on when timers or one-shot anims end. InitState zeroes
 * step and stepTimer and places and turns the body on every state change. nextAttack steps through
 * a five-entry pattern of teleports, two side fans, pillars and portals, redrawn after each full
 * pass. On defeat, the heroine's magic count chooses between a vanishing end and a theft of her
 * items that hands the fight to GloamlordBig.
 */
#include "game/bosses/GloamlordSmall.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/conversation/ConversationManager.h"
#include "game/npc/GenericNpc.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/LevelRecords.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr float kGloamlordSmallAnimSpeed = 0.25f;
// The portals show clips 0 to 3 of the hub anim (two looks, each in two frames).
constexpr uint32_t kPortalClips = 4;
constexpr float kPortalDrawParam = 4.0f;
constexpr int32_t kPortalDepth = 6190;
constexpr int32_t kItemStealDepth = 6200;
constexpr float kGridAbove = 8.0f;
constexpr float kLowestRowAbove = 1.0f;
constexpr float kBeamBelow = 2.0f;
constexpr float kGloamlordSmallNpcBeside = 2.0f;
constexpr float kBelowArena = 10.0f;
constexpr float kPillarHeight = 8.0f;
constexpr float kPillarTopSwayX = 5.0f;
constexpr float kPillarTopSwayY = 0.5f;
constexpr float kPillarBaseSwayX = -4.0f;
constexpr float kLaughPitch = 1.2f;
constexpr float kLaughPitchStep = 0.05f;
constexpr float kLaughPitchLowest = 0.7f;
constexpr float kGloamlordSmallMusicFade = 1.0f / 30.0f;
constexpr int32_t kHeroineIntroAnim = 51;
constexpr int32_t kHeroineDying = 2;
constexpr int32_t kShootFrameTick = 24;
constexpr int32_t kLaughFrameTick = 8;
constexpr int32_t kHeroineFalling = 12;
constexpr int32_t kHeroineRobbed = 38;
constexpr int32_t kHeroineDrained = 35;
constexpr float kWalkAway = 6.0f;
constexpr int32_t kLaughBeforeVanish = 100;
constexpr int32_t kEndVoiceAfter = 10;
constexpr int32_t kTalkBeforeTheft = 60;
constexpr float kOrbitStep = 4.0f;
constexpr float kTheftTurn = 432.0f;
constexpr float kTheftFirst = -20.0f;
constexpr float kItemsApart = 72.0f;
constexpr float kOrbitAbove = 4.0f;
constexpr float kStealShrink = 0.04f;
constexpr float kStealRadius = 4.0f;
constexpr float kAbsorbShrink = 0.02f;
constexpr float kAbsorbRadius = 0.5f;
constexpr float kFadeRadius = 1.5f;
constexpr float kWidestOrbit = 100.0f;
constexpr float kSecondFormAbove = 4.0f;
constexpr int32_t kGrowWait = 4;
constexpr float kCameraShake = 2.0f;
constexpr float kGloamlordSmallExplosionHalfWidth = 4.0f;
constexpr float kExplosionHeight = 8.0f;
constexpr float kVanishFlashBelow = 0.1f;
constexpr float kGloamlordSmallDegrees = 3.14159265f / 180.0f;

// The two fans after the teleport taunts, in a drawn order.
void drawFanPair(int32_t& first, int32_t& second)
{
    // One draw fixes both slots, so the pair is always one fan of each side, only the order
    // varies.
    const bool rightFirst = Zentrel::randomIntRange(0, 100) <= 50;
    first = rightFirst ? GloamlordSmall::kStateFanRight : GloamlordSmall::kStateFanLeft;
    second = rightFirst ? GloamlordSmall::kStateFanLeft : GloamlordSmall::kStateFanRight;
}

// Raises naming the file when its anim has fewer clips than the fight shows of it.
void requireClips(const Zentrel::Render::Anim& anim, const char* file, uint32_t needed)
{
    // Counts are checked instead of names because the portals and stolen items pick clips by
    // index.
    if (anim.getClipCount() < needed)
        throw Zentrel::Exception(std::string(file) + ": " + std::to_string(anim.getClipCount()) +
                                 " clips, the fight needs " + std::to_string(needed));
}

// Raises naming the file when its anim lacks a clip that the fight looks up by name.
template <size_t N>
void requireNamedClips(const char* file, const char* const (&names)[N])
{
    // Loads the file only to check it; the anim is not kept.
    const auto anim = Zentrel::Render::Anim::load(file);
    for (const char* name : names)
        if (anim->findClip(name) < 0)
            throw Zentrel::Exception(std::string(file) + ": no clip \"" + name + "\", the fight needs it");
}

} // namespace

const HitInfo GloamlordSmall::kContactAttack{120, 4, 1, 1, 0, kEntityType_Gloamlord, {0.0f, 0.0f}, {0.125f, 0.0f},
                                             0, 0, -1};

GloamlordSmall::GloamlordSmall(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, 0),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordSmall::tick>(this)),
      hubAnim(Zentrel::Render::Anim::load(kHubAnimFile)),
      itemStealAnim(Zentrel::Render::Anim::load(kItemStealAnimFile))
{
    // Every file the fight reads is checked before any of its parts is made.
    requireClips(*hubAnim, kHubAnimFile, kPortalClips);
    // Stolen-item visible i shows clip i, so the anim needs at least kItemStealVisibles clips.
    requireClips(*itemStealAnim, kItemStealAnimFile, uint32_t(kItemStealVisibles));
    requireClips(*Zentrel::Render::Anim::load(GloamlordPillar::kAnimFile), GloamlordPillar::kAnimFile,
                 GloamlordPillar::kStoneClips);
    requireNamedClips(GloamlordBeam::kAnimFile, GloamlordBeam::kClips);
    requireNamedClips(GloamlordBullet::kAnimFile, {GloamlordBullet::kFlightClip});

    Zentrel::Render::VisibleList* list = plane->getVisibleList();
    // Items wait kBelowArena under marker 1, out of sight, until the theft moves them.
    const Position parked{marker(1).x, marker(1).y - kBelowArena};
    for (int32_t i = 0; i < kItemStealVisibles; ++i)
    {
        itemSteal[size_t(i)].setup(list, nullptr, 0, parked.x, parked.y);
        itemSteal[size_t(i)].setClip(itemStealAnim.get(), uint32_t(i));
        itemSteal[size_t(i)].setDepth(kItemStealDepth);
    }

    setUpClass(kEntityType, kAnimFile, AnimSequencer::StateFactory::bind<&GloamlordSmall::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&GloamlordSmall::onAnimEvent>(this), kStageWaiting);
    setCollisionCategory(4);
    setCollisionMask(0x102);
    hp = kHitPoints;
    getAnimSequencer().setState(kAnimIdle, 0);

    // The script NPC is placed 2 right of marker 2, held still without gravity and facing left.
    const Position npcAt{marker(2).x + kGloamlordSmallNpcBeside, marker(2).y};
    scriptNpc = new GenericNpc(plane, npcAt, nullptr, kScriptNpcId);
    scriptNpc->setGravity(0.0f);
    scriptNpc->setVelocityXY(0.0f, 0.0f);
    scriptNpc->setFacing(-1.0f);

    setGravity(0.0f);
    setFacing(-1.0f);
    removeFromHitList();

    // The first pattern is drawn here; nextAttack redraws it each time the index passes 4.
    drawPattern();

    const float left = marker(0).x;
    const float top = marker(0).y + kGridAbove;
    // Columns are spaced evenly from marker 0 to marker 2 inclusive. Were those at x 0 and 24 with
    // five columns, columnStep would be 6. Rows run from 8 above marker 0 down to 1 above marker
    // 2.
    const float columnStep = (marker(2).x - left) / float(kColumns - 1);
    const float rowStep = (top - (marker(2).y + kLowestRowAbove)) / float(kRows - 1);
    for (int32_t c = 0; c < kColumns; ++c)
        for (int32_t r = 0; r < kRows; ++r)
        {
            PortalCell& portal = cell(c, r);
            portal.x = left + float(c) * columnStep;
            portal.y = top - float(r) * rowStep;
            portal.sprite.setup(list, nullptr, 0, portal.x, portal.y);
            // Every portal starts invisible on clip 0. choosePortals sets its look and
            // openNextPortal shows it.
            portal.sprite.setClip(hubAnim.get(), 0);
            portal.sprite.setAlpha(0.0f);
            portal.sprite.setDrawParam(kPortalDrawParam);
            portal.sprite.setDepth(kPortalDepth);
        }

    step = stepTimer = repeatCount = 0;
    lastStand = 1;
    // Starts at kTheftFirst (-20), so the first item is due on the first theft tick.
    orbitAngle = -20.0f;
    pillarA = new GloamlordPillar(plane, marker(3), kPillarHeight, kPillarTopSwayX, kPillarTopSwayY, kPillarBaseSwayX,
                                  {0.0f, 0.0f}, {-1.0f, 0.0f}, nullptr);
    pillarB = new GloamlordPillar(plane, marker(4), kPillarHeight, kPillarTopSwayX, kPillarTopSwayY, kPillarBaseSwayX,
                                  {0.0f, 0.0f}, {1.0f, 0.0f}, nullptr);
    pillarSide = -1;
    laughPitch = 1.0f;
    triggerDistance = kTriggerRange;
    setAttack(kContactAttack, true);
    // Armed at every fight start; both defeat endings call completeArmed on it.
    Achievements::arm("NothingButAShade");
}

GloamlordSmall::~GloamlordSmall()
{
    // Clears any lightning flash the theft left set.
    Global::setLightningFlash(0);
}

void GloamlordSmall::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GloamlordSmall(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// moveTo and the fan and portal states use marker 0 for the left stand, 1 for the middle and 2 for
// the right. Markers 3 and 4 root the pillars.
Drawable::Position GloamlordSmall::marker(int32_t index) const
{
    return getWorld()->getLevelMarker(index);
}

GloamlordPillar* GloamlordSmall::getPillar(int32_t side) const
{
    GloamlordPillar* pillar = side == 0 ? pillarA : pillarB;
    // Side 0 is pillarA and any other side is pillarB; a removed pillar reads as null.
    return getWorld()->isObjectAlive(pillar);
}

GenericNpc* GloamlordSmall::getScriptNpc() const
{
    return getWorld()->isObjectAlive(scriptNpc);
}

GloamlordBeam* GloamlordSmall::beamOf(const PortalCell& portal) const
{
    return getWorld()->isObjectAlive(portal.beam);
}

void GloamlordSmall::drawPattern()
{
    pattern[0] = kStateTeleports;
    drawFanPair(pattern[1], pattern[2]);
    pattern[3] = kStatePillarsRise;
    pattern[4] = Zentrel::randomIntRange(0, 100) <= 50 ? kStatePortalsRight : kStatePortalsLeft;
}

void GloamlordSmall::nextAttack()
{
    // Past index 4 the pattern wraps and is redrawn, so the fan order and portal side change each
    // cycle while teleports and pillars keep their slots.
    if (++patternIndex > 4)
    {
        patternIndex = 0;
        drawPattern();
    }
    // Where the teleports ended overrides the fan order. At stand 0 the right fan (stand 2) comes
    // first, and at stand 2 the left fan comes first, so the first fan is on the far side. At the
    // middle stand the drawn order is kept.
    if (patternIndex == 1 && lastStand == 0)
    {
        pattern[1] = kStateFanRight;
        pattern[2] = kStateFanLeft;
    }
    else if (patternIndex == 1 && lastStand == 2)
    {
        pattern[1] = kStateFanLeft;
        pattern[2] = kStateFanRight;
    }
    setState(pattern[size_t(patternIndex)], false);
}

void GloamlordSmall::clearPortals()
{
    // Only active portals are reset; the beam pointer is dropped without ending the beam.
    for (PortalCell& portal : cells)
        if (portal.active)
        {
            portal.order = -1;
            portal.active = 0;
            portal.beam = nullptr;
            portal.sprite.setAlpha(0.0f);
        }
}

Drawable::Position GloamlordSmall::getBodyCenter()
{
    return GloamlordBullet::launchPoint(*this);
}

void GloamlordSmall::takeDamage(HitInfo& hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // While the heroine is in her kHeroineDying state, hits are ignored, with no sound and no
    // damage.
    if (heroine && heroine->getState() == kHeroineDying)
        return;
    playSound("enemy_take_damage");
    Boss::takeDamage(hit);
}

void GloamlordSmall::playSound(const char* name, float pitch, float volume)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, name, 10, 1, volume, 0.0f, pitch);
}

void GloamlordSmall::anim(int32_t animState)
{
    getAnimSequencer().setState(animState, 0);
}

void GloamlordSmall::thenAnim(int32_t animState, int32_t nextStep)
{
    // Does nothing until the current one-shot anim ends, then starts the next one and moves step
    // on, so calling it each tick waits the anim out.
    if (!animDone())
        return;
    anim(animState);
    step = nextStep;
}

bool GloamlordSmall::animDone()
{
    return getAnimSequencer().isFinished();
}

void GloamlordSmall::moveTo(int32_t stand)
{
    setPosition(marker(stand));
}

void GloamlordSmall::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case kAnimIdle: sequencer->addSegment(AnimSegment(a, "Idle", kGloamlordSmallAnimSpeed, -1), 0); break;
    case kAnimTeleportIn:
        sequencer->addSegment(AnimSegment(a, "TeleportIn", kGloamlordSmallAnimSpeed, 1), 0);
        playSound("enemy_move_magic");
        break;
    case kAnimTeleportOut:
        sequencer->addSegment(AnimSegment(a, "TeleportOut", kGloamlordSmallAnimSpeed, 1), 0);
        playSound("enemy_move_magic_teleport");
        break;
    case kAnimIdleToTaunt: sequencer->addSegment(AnimSegment(a, "IdleToTaunt", kGloamlordSmallAnimSpeed, 1), 0); break;
    case kAnimTaunt: sequencer->addSegment(AnimSegment(a, "Taunt", kGloamlordSmallAnimSpeed, -1), 0); break;
    case kAnimTauntToIdle:
        sequencer->addSegment(AnimSegment(a, "TauntToIdle", kGloamlordSmallAnimSpeed, 1), 0);
        playSound("footstep_wood_02", 0.75f, 0.5f);
        break;
    case kAnimLaugh:
        sequencer->addSegment(AnimSegment(a, "Laugh", kGloamlordSmallAnimSpeed, -1), 0);
        // Laugh loops and raises event 2 on frame 8 of each loop. Each event plays at laughPitch
        // and lowers it 0.05, so from 1.2 the pitch reaches its 0.7 floor after ten laughs.
        sequencer->addFrameEvent(kLaughFrameTick, 2, 0);
        laughPitch = kLaughPitch;
        break;
    case kAnimShootSide:
    case kAnimShootDown:
        sequencer->addSegment(AnimSegment(a, "Shoot", kGloamlordSmallAnimSpeed, 1), 0);
        // Both shoot states share the Shoot clip. The event id tells onAnimEvent which fan to
        // fire: 0 gives a centre of 0 for the side fans and 1 gives 270 for the downward shot
        // while riding.
        sequencer->addFrameEvent(kShootFrameTick, animState == kAnimShootSide ? 0 : 1, 0);
        break;
    default: break;
    }
}

void GloamlordSmall::fireFan(float centre)
{
    playSound("enemy_attack_magic_bubbly");
    // Four bullets at spread 15 around the given centre, left unchanged after creation.
    GloamlordBullet::fireFan(getPlane(), getBodyCenter(), getFacing(), centre, 15.0f, 4, [](GloamlordBullet&) {});
}

void GloamlordSmall::onAnimEvent(uint32_t id, uint32_t)
{
    switch (id)
    {
    case 0: fireFan(0.0f); break;
    case 1: fireFan(270.0f); break;
    case 2:
        playSound("mumi_die", laughPitch);
        laughPitch = std::max(laughPitch - kLaughPitchStep, kLaughPitchLowest);
        break;
    default: break;
    }
}

void GloamlordSmall::onBattleStart()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    ConversationManager* talk = world.conversationManager;
    // Each call runs one case. The music stops, then the grounded heroine plays her intro anim,
    // then the talk starts, and once it ends the fight begins at battleStep 4.
    switch (battleStep)
    {
    case 0:
        Snd::stopMusic();
        battleStep = 1;
        break;
    case 1:
        // Waits for the heroine to land before turning her to face right.
        if (heroine && !heroine->isOnGround())
            break;
        if (heroine)
        {
            heroine->setFacing(1.0f);
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineIntroAnim, nullptr);
            heroine->startCommand();
        }
        battleStep = 2;
        break;
    case 2:
        if (talk)
            talk->startConversation("gloamlordBattle", true, false, false);
        battleStep = 3;
        break;
    case 3:
        // Without a conversation manager the talk is over at once.
        if (talk && !talk->isFinished())
            break;
        if (heroine)
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
        if (talk)
            talk->clear(true);
        advanceStage();
        Snd::PlayMusic(kBattleMusic, kGloamlordSmallMusicFade);
        if (heroine)
        {
            heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, 0, nullptr);
            heroine->startCommand();
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
        }
        world.pauseAmbientSounds();
        // The boss joins the hit list only here, after the talk, so it cannot be hurt during the
        // intro.
        addToHitList();
        battleStep = 4;
        break;
    default: break;
    }
}

void GloamlordSmall::InitState()
{
    // Every state change restarts step and stepTimer; states that count rounds reset repeatCount
    // themselves.
    step = 0;
    stepTimer = 0;
    switch (state)
    {
    case kStateIdle: anim(kAnimIdle); break;
    case kStateOpening: anim(kAnimIdleToTaunt); break;
    case kStateTeleports: repeatCount = 0; break;
    case kStatePillarsRise:
        moveTo(1);
        anim(kAnimTeleportIn);
        facePlayer(false);
        break;
    case kStatePillarRide:
        // pillarSide 0 rides pillarA facing right, and 1 rides pillarB facing left. pillarRide
        // snaps the body to that pillar's top each tick.
        pillarSide = Zentrel::randomIntRange(0, 2);
        setFacing(pillarSide == 0 ? 1.0f : -1.0f);
        anim(kAnimTeleportIn);
        repeatCount = 0;
        break;
    case kStateFanLeft:
    case kStateFanRight:
        moveTo(state == kStateFanLeft ? 0 : 2);
        setFacing(state == kStateFanLeft ? 1.0f : -1.0f);
        anim(kAnimTeleportIn);
        break;
    case kStatePortalsLeft:
    case kStatePortalsRight:
        moveTo(state == kStatePortalsLeft ? 0 : 2);
        setFacing(state == kStatePortalsLeft ? 1.0f : -1.0f);
        anim(kAnimTeleportIn);
        // The portal counter and any leftover portals are cleared before choosePortals picks new
        // ones.
        portalCounter = 0;
        clearPortals();
        break;
    default: break;
    }
}

void GloamlordSmall::tick()
{
    switch (state)
    {
    // Idle goes straight to the opening taunt on its first tick.
    case kStateIdle: setState(kStateOpening, false); break;
    case kStateOpening:
        if (step == 0 && animDone())
        {
            anim(kAnimTeleportOut);
            step = 1;
        }
        else if (step == 1 && animDone())
            nextAttack();
        break;
    case kStateTeleports: teleports(); break;
    case kStatePillarsRise: pillarsRise(); break;
    case kStatePillarRide: pillarRide(); break;
    case kStateFanLeft:
    case kStateFanRight: sideFan(); break;
    case kStatePortalsLeft:
    case kStatePortalsRight: portals(); break;
    default: break;
    }
}

void GloamlordSmall::teleports()
{
    switch (step)
    {
    case 0:
    {
        // The next stand is the last plus a drawn offset, taken modulo 3. From stand 1, an offset
        // of 2 gives stand 0. Side stands face inward, and the middle faces the heroine.
        lastStand = (Zentrel::randomIntRange(1, 3) + lastStand) % 3;
        moveTo(lastStand);
        if (lastStand == 1)
            facePlayer(false);
        else
            setFacing(lastStand == 0 ? 1.0f : -1.0f);
        anim(kAnimTeleportIn);
        step = 1;
        break;
    }
    case 1:
        thenAnim(kAnimTauntToIdle, 2);
        break;
    case 2:
        if (animDone())
        {
            anim(kAnimIdle);
            stepTimer = 0;
            step = 3;
        }
        break;
    case 3:
        // Holds the idle for more than kTauntHold ticks before taunting again.
        if (++stepTimer > kTauntHold)
        {
            anim(kAnimIdleToTaunt);
            step = 4;
        }
        break;
    case 4:
        thenAnim(kAnimTeleportOut, 5);
        break;
    case 5:
        if (animDone())
        {
            // The teleport round runs kRepeats times in all before the next attack.
            if (++repeatCount < kRepeats)
                step = 0;
            else
                nextAttack();
        }
        break;
    default: break;
    }
}

void GloamlordSmall::pillarsRise()
{
    GloamlordPillar* a = getPillar(0);
    GloamlordPillar* b = getPillar(1);
    switch (step)
    {
    case 0:
        thenAnim(kAnimTauntToIdle, 1);
        break;
    case 1:
        if (animDone())
        {
            // Both pillars are told to rise only after the taunt ends; a gone pillar is skipped.
            for (GloamlordPillar* pillar : {a, b})
                if (pillar)
                    pillar->rise(false, false);
            anim(kAnimIdle);
            step = 2;
        }
        break;
    case 2:
        // A pillar that is gone counts as standing.
        if ((!a || a->getState() == GloamlordPillar::kStateStand) &&
            (!b || b->getState() == GloamlordPillar::kStateStand))
        {
            anim(kAnimIdleToTaunt);
            step = 3;
        }
        break;
    case 3:
        thenAnim(kAnimTeleportOut, 4);
        break;
    case 4:
        if (animDone())
            setState(kStatePillarRide, false);
        break;
    default: break;
    }
}

void GloamlordSmall::pillarRide()
{
    // Each step waits for the current anim, then starts kNext[step]: taunt-to-idle, the downward
    // shot, idle-to-taunt and teleport out. Step 0 waits for the TeleportIn from InitState, and
    // step 4 for the teleport out.
    static constexpr int32_t kNext[] = {kAnimTauntToIdle, kAnimShootDown, kAnimIdleToTaunt, kAnimTeleportOut};
    if (step < 4)
    {
        if (animDone())
        {
            anim(kNext[step]);
            ++step;
        }
    }
    else if (step == 4 && animDone())
    {
        if (++repeatCount < kRepeats)
        {
            // Flips to the other pillar, so rides alternate sides.
            pillarSide ^= 1;
            anim(kAnimTeleportIn);
            step = 0;
        }
        else
        {
            // After kRepeats rides both pillars collapse and the fight moves on; the return skips
            // the placement below.
            for (int32_t side = 0; side < 2; ++side)
                if (GloamlordPillar* pillar = getPillar(side))
                    pillar->collapse();
            nextAttack();
            return;
        }
    }
    // Any pillarSide other than 1 means pillarA. If that pillar is gone, the body keeps its last
    // position but still turns.
    const int32_t side = pillarSide == 1 ? 1 : 0;
    if (GloamlordPillar* pillar = getPillar(side))
        setPosition(pillar->getTop());
    setFacing(side == 0 ? 1.0f : -1.0f);
}

void GloamlordSmall::sideFan()
{
    static constexpr int32_t kNext[] = {kAnimTauntToIdle, kAnimShootSide, kAnimIdleToTaunt, kAnimTeleportOut};
    // Same chain as a ride but at a fixed stand with the side shot; once the teleport out ends,
    // the next attack starts.
    if (!animDone())
        return;
    if (step < 4)
        anim(kNext[step++]);
    else
        nextAttack();
}

void GloamlordSmall::portals()
{
    // Every third frame each active portal flips the low bit of its clip, toggling 0 with 1 or 2
    // with 3.
    if (Global::getFrameCount() % 3 == 0)
        for (PortalCell& portal : cells)
            if (portal.active)
                portal.sprite.setClip(hubAnim.get(), uint32_t(portal.sprite.getClip() ^ 1));
    switch (step)
    {
    case 0:
        thenAnim(kAnimTauntToIdle, 1);
        break;
    case 1:
        thenAnim(kAnimIdle, 2);
        break;
    case 2: choosePortals(); break;
    case 3:
        // Step 3 shows one portal each time stepTimer runs out, kPortalGap ticks apart. Step 4
        // then starts beams in the order the portals were shown.
        if (stepTimer == 0)
            openNextPortal();
        else
            --stepTimer;
        break;
    case 4:
        if (stepTimer == 0)
            startNextBeam();
        else
            --stepTimer;
        break;
    case 5:
        if (stepTimer != 0)
        {
            --stepTimer;
            break;
        }
        playSound("enemy_attack_magic_hugest");
        // After kBeamWait ticks, every live beam turns harmful at once for kHarmfulTicks ticks.
        for (PortalCell& portal : cells)
            if (GloamlordBeam* beam = portal.active ? beamOf(portal) : nullptr)
                beam->setState(GloamlordBeam::kStateHarmful, false);
        stepTimer = kHarmfulTicks;
        step = 6;
        break;
    case 6:
        if (stepTimer != 0)
        {
            --stepTimer;
            break;
        }
        // Ends every beam and hides its portal. Step 7 then waits until no beam is left in the hit
        // list before the taunt.
        for (PortalCell& portal : cells)
            if (portal.active)
            {
                portal.active = 0;
                if (GloamlordBeam* beam = beamOf(portal))
                    beam->setState(GloamlordBeam::kStateEnd, false);
                portal.beam = nullptr;
                portal.order = -1;
                portal.sprite.setAlpha(0.0f);
            }
        step = 7;
        break;
    case 7:
        if (getWorld()->countInHitListOfType(GloamlordBeam::kEntityType) == 0)
        {
            anim(kAnimIdleToTaunt);
            step = 8;
        }
        break;
    case 8:
        thenAnim(kAnimTeleportOut, 9);
        break;
    case 9: nextAttack(); break;
    default: break;
    }
}

void GloamlordSmall::choosePortals()
{
    // From the left stand, columns 1 to kColumns-1 are used; from the right, 0 to kColumns-2. This
    // leaves the column at the boss's own stand empty.
    const int32_t firstColumn = state == kStatePortalsLeft ? 1 : 0;
    int32_t horizontals = 0;
    for (int32_t c = firstColumn; c < firstColumn + kColumns - 1; ++c)
    {
        // One random row per column becomes active.
        PortalCell& portal = cell(c, Zentrel::randomIntRange(0, kRows));
        portal.active = 1;
        portal.horizontal = 0;
        // A draw of 0 makes a portal horizontal, at most two per attack.
        if (horizontals < 2 && Zentrel::randomIntRange(0, 2) == 0)
        {
            portal.horizontal = 1;
            ++horizontals;
        }
        // Horizontal portals take clip 0 and vertical ones clip 2; the toggle in portals then
        // animates each within its pair.
        portal.sprite.setClip(hubAnim.get(), portal.horizontal ? 0 : 2);
    }
    stepTimer = 0;
    step = 3;
}

void GloamlordSmall::openNextPortal()
{
    // Scans from a random cell, wrapping over columns and rows, for the first active portal still
    // unnumbered, so the showing order is shuffled.
    const int32_t c0 = Zentrel::randomIntRange(0, kColumns);
    const int32_t r0 = Zentrel::randomIntRange(0, kRows);
    for (int32_t k = 0; k < kColumns; ++k)
        for (int32_t j = 0; j < kRows; ++j)
        {
            PortalCell& portal = cell((c0 + k) % kColumns, (r0 + j) % kRows);
            if (!portal.active || portal.order != -1)
                continue;
            // Shown portals are numbered 0, 1, 2 and on. When none remain, the counter resets so
            // startNextBeam can count through the same numbers.
            portal.order = portalCounter++;
            portal.sprite.setAlpha(1.0f);
            playSound("enemy_gatling_target_acquire");
            stepTimer = kPortalGap;
            return;
        }
    portalCounter = 0;
    stepTimer = 0;
    step = 4;
}

void GloamlordSmall::startNextBeam()
{
    const auto next = std::find_if(cells.begin(), cells.end(),
                                   [this](const PortalCell& portal) { return portal.order == portalCounter; });
    // With no portal left carrying this number, every beam has started, and the wait before they
    // turn harmful begins.
    if (next == cells.end())
    {
        portalCounter = 0;
        stepTimer = kBeamWait;
        step = 5;
        return;
    }
    World& world = *getWorld();
    const SceneRect* entry =
        world.entryDoor >= 0 && world.entryDoor <= 255 ? world.findSceneRect(uint8_t(world.entryDoor)) : nullptr;
    // Without the rect of the door she came in by, the beams start two below the
    // grid's lowest row (left of its leftmost column).
    const float bottom = entry ? entry->bottom : marker(2).y + kLowestRowAbove;
    const float left = entry ? entry->left : marker(0).x;
    const Position start = next->horizontal ? Position{left - kBeamBelow, next->y} : Position{next->x, bottom - kBeamBelow};
    // The beam is kept in its cell so steps 5 and 6 can switch it; beamOf rechecks that it is
    // alive.
    next->beam = new GloamlordBeam(getPlane(), start, next->horizontal != 0);
    playSound("enemy_appears_shadow_portal", 1.5f);
    ++portalCounter;
    stepTimer = kPortalGap;
}

void GloamlordSmall::onKilled(HitInfo hit)
{
    Boss::onKilled(hit);
    // Pillars still showing collapse; hidden ones are left alone.
    for (int32_t side = 0; side < 2; ++side)
        if (GloamlordPillar* pillar = getPillar(side); pillar && pillar->getState() != GloamlordPillar::kStateHidden)
            pillar->collapse();
    World& world = *getWorld();
    // All bullets, beams and projectiles are removed before the cutscene starts below.
    world.removeAllOfType(kEntityType_GloamlordBullet, false);
    world.removeAllOfType(kEntityType_GloamlordBeam, false);
    world.removeAllOfType(kEntityType_Projectile, false);
    clearPortals();
    removeFromHitList();
    world.setCutsceneActive(true);
    setVelocityXY(0.0f, 0.0f);
    Snd::stopMusic();
}

void GloamlordSmall::onDefeated()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // With no heroine, or with fewer than kTransformMagic magic, the end is the vanish; enough
    // magic leads to the transformation.
    const bool vanish = !heroine || heroine->getMagicCount() < kTransformMagic;
    // Steps 0 to 2 are shared. From 3 on, either the transformation runs, or the vanish waits out
    // defeatTimer and then runs the death sequence, ending the stage once that returns true.
    if (defeatStep < 3)
    {
        defeatCommonSteps(vanish);
        return;
    }
    if (!vanish)
    {
        transformSteps();
        return;
    }
    if (defeatTimer > 0)
    {
        --defeatTimer;
        return;
    }
    if (!runVanishSequence())
        return;
    quickExit = true;
    shortenExit();
    advanceStage();
}

void GloamlordSmall::defeatCommonSteps(bool vanish)
{
    Tavessa* heroine = getWorld()->getPlayer();
    switch (defeatStep)
    {
    case 0:
        // An airborne heroine is set falling, and both pillars are killed outright.
        if (heroine && !heroine->isOnGround())
        {
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineFalling, nullptr);
            heroine->startCommand();
        }
        for (int32_t side = 0; side < 2; ++side)
            if (GloamlordPillar* pillar = getPillar(side))
                pillar->kill();
        defeatStep = 1;
        break;
    case 1:
    {
        if (heroine && !heroine->isOnGround())
            break;
        const Position stand = marker(1);
        if (heroine)
        {
            // Her current command is cleared before the scripted walk.
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
            heroine->startCommand();
        }
        setPosition(stand);
        setFacing(1.0f);
        if (heroine)
        {
            // She runs to 6 right of the middle stand, then turns to face the boss, which now
            // stands there facing right.
            heroine->queueCommand(Collidable::kCommandRun, stand.x + kWalkAway, 0.0f, 0, nullptr);
            heroine->queueCommand(Collidable::kCommandFaceToward, stand.x, 0.0f, 0, nullptr);
            heroine->startCommand();
        }
        if (vanish)
        {
            anim(kAnimLaugh);
            // The story flag is set only on the vanish path.
            SaveData::getCurrentSlot().setStoryFlag(int32_t(kVanishFlag), true);
        }
        else
            anim(kAnimIdle);
        defeatStep = 2;
        break;
    }
    case 2:
        if (heroine && !heroine->isCommandQueueEmpty())
            break;
        // The vanish first laughs for kLaughBeforeVanish (100) ticks; the transformation starts at
        // once.
        defeatTimer = vanish ? kLaughBeforeVanish : 0;
        defeatStep = 3;
        break;
    default: break;
    }
}

bool GloamlordSmall::runVanishSequence()
{
    switch (deathStep)
    {
    case kStepWhiteHeld:
        // Holds the white until screenClearVoice stops, then for kEndVoiceAfter (10) more ticks.
        if (Snd::audio().isVoicePlaying(&screenClearVoice))
            return false;
        if (deathTimer > 0)
            --deathTimer;
        else
            deathStep = kStepDone;
        return false;
    // Returns true on every call from here; onDefeated ends the stage on the first.
    case kStepDone:
        Achievements::unlock("VanishedIntoTheEternalAbyss");
        Achievements::completeArmed("NothingButAShade");
        return true;
    default:
        // Earlier steps are left to stepDeathSequence, and the timer is armed the moment it
        // reaches the held white.
        stepDeathSequence(kVanishFlashBelow, Ending::WhiteOut);
        if (deathStep == kStepWhiteHeld)
            deathTimer = kEndVoiceAfter;
        return false;
    }
}

void GloamlordSmall::spawnDeathExplosion()
{
    const Position& at = getPosition();
    // The rect spans 4 to either side of the body and from its position up to 8 above.
    spawnExplosions(getPlane(),
                    Rect{at.x - kGloamlordSmallExplosionHalfWidth, at.x + kGloamlordSmallExplosionHalfWidth, at.y + kExplosionHeight, at.y},
                    getFacing());
}

void GloamlordSmall::orbitItems(Position centre, float shrink, float least)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // The orbit is mirrored in x when the boss stands right of the heroine.
    const float side = heroine && getPosition().x > heroine->getPosition().x ? -1.0f : 1.0f;
    for (int32_t i = 0; i < stolenCount; ++i)
    {
        float& radius = orbitRadii[size_t(i)];
        // Item i trails the shared angle by 72 degrees per index.
        const float a = (orbitAngle - kItemsApart * float(i)) * kGloamlordSmallDegrees;
        itemSteal[size_t(i)].setPosition(centre.x + side * radius * std::cos(a), centre.y + radius * std::sin(a));
        // Each call shrinks every radius by shrink, never below least and never above 100.
        radius = std::clamp(radius - shrink, least, kWidestOrbit);
    }
}

void GloamlordSmall::parkItems()
{
    // Items go back under the arena at full alpha, ready for a later theft.
    const Position parked{marker(1).x, marker(1).y - kBelowArena};
    for (Zentrel::Render::AnimVisible& item : itemSteal)
    {
        item.setPosition(parked.x, parked.y);
        item.setAlpha(1.0f);
    }
}

void GloamlordSmall::transformSteps()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    ConversationManager* talk = world.conversationManager;
    const Position centre{getPosition().x, getPosition().y + kOrbitAbove};
    switch (defeatStep)
    {
    case 3:
        // Both endings grant the same two achievements; here they come before the talk.
        Achievements::unlock("VanishedIntoTheEternalAbyss");
        Achievements::completeArmed("NothingButAShade");
        if (talk)
            talk->startConversation("gloamlordTransform", true, false, false);
        defeatTimer = 0;
        defeatStep = 4;
        break;
    case 4:
        if (!talk || talk->isFinished())
            defeatStep = 5;
        break;
    case 5:
        // Waits more than kTalkBeforeTheft (60) ticks after the talk, then she plays her robbed
        // anim and the boss laughs.
        if (++defeatTimer <= kTalkBeforeTheft)
            break;
        if (heroine)
        {
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineRobbed, nullptr);
            heroine->startCommand();
        }
        anim(kAnimLaugh);
        defeatTimer = 0;
        defeatStep = 6;
        break;
    case 6:
    {
        orbitAngle += kOrbitStep;
        // Item n is due once orbitAngle passes 432n - 20, and the angle is then snapped there. At
        // 4 degrees a tick the first is taken at once (-16 passes -20), and each next one 108
        // ticks later. Since 432n - 72n is 360n, every new item starts at -20 degrees, the same
        // point of the circle.
        const float due = kTheftTurn * float(stolenCount) + kTheftFirst;
        if (stolenCount < kItemStealVisibles && orbitAngle > due)
        {
            if (InventoryManager* inventory = currentInventory())
                inventory->setTreasureOwned(stolenCount + 1, false, true);
            // Taking the last item also zeroes her air jumps and their maximum.
            if (stolenCount + 1 == kItemStealVisibles && heroine)
                heroine->airJumpsLeft = heroine->airJumpsMax = 0;
            orbitAngle = due;
            // The lightning flash is on only for ticks when an item is taken.
            Global::setLightningFlash(1);
            const Position from = heroine ? heroine->getPosition() : centre;
            // A new item's radius is the heroine's distance from the orbit centre, so it starts
            // out at her distance and shrinks inward.
            orbitRadii[size_t(stolenCount)] = std::hypot(from.x - centre.x, from.y - centre.y);
            ++stolenCount;
        }
        else
            Global::setLightningFlash(0);
        orbitItems(centre, kStealShrink, kStealRadius);
        // Moves on once every item is taken and down to 4; the clamp then holds each radius at
        // exactly 4.
        if (stolenCount == kItemStealVisibles &&
            std::all_of(orbitRadii.begin(), orbitRadii.end(), [](float r) { return r <= kStealRadius; }))
        {
            if (heroine)
                heroine->getAnimSequencer().setState(kHeroineDrained, 0);
            defeatTimer = 0;
            defeatStep = 7;
        }
        break;
    }
    case 7:
        orbitAngle += kOrbitStep;
        orbitItems(centre, kAbsorbShrink, kAbsorbRadius);
        for (int32_t i = 0; i < kItemStealVisibles; ++i)
            if (orbitRadii[size_t(i)] < kFadeRadius)
                itemSteal[size_t(i)].setAlpha(std::clamp(orbitRadii[size_t(i)] - kAbsorbRadius, 0.0f, 1.0f));
        // Every radius enters this step at exactly 4 and shrinks at the same rate, so item 0
        // reaching 0.5 means all have.
        if (orbitRadii[0] <= kAbsorbRadius)
        {
            anim(kAnimIdle);
            parkItems();
            if (talk)
                talk->startConversation("gloamlordGrow", true, false, false);
            defeatTimer = 0;
            defeatStep = 8;
        }
        break;
    case 8:
        if (talk && !talk->isFinished())
            break;
        // After the talk, the held flash, black ambient light and a camera shake of 2 on both axes
        // mark the growth.
        Global::setFlashHeld(1);
        Global::setLightningFlash(1);
        world.setAmbientColor(0x000000);
        if (CameraShake* shake = world.getCameraShake())
        {
            shake->dx = kCameraShake;
            shake->dy = kCameraShake;
        }
        defeatTimer = 0;
        defeatStep = 9;
        break;
    case 9:
        // After more than kGrowWait (4) ticks the cutscene ends, and the second form is made 4
        // above the body and given the script NPC, or null if that is gone.
        if (++defeatTimer <= kGrowWait)
            break;
        world.setCutsceneActive(false);
        // The world owns the second form from here.
        new GloamlordBig(getPlane(), getPosition().x, getPosition().y + kSecondFormAbove, nullptr,
                                      getScriptNpc());
        // The body hides and removes itself after handing over. defeatStep 10 has no case, so
        // later calls do nothing.
        hideBody();
        removeSelf();
        defeatStep = 10;
        break;
    default: break;
    }
}
