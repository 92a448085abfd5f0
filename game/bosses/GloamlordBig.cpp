/*
 * The final boss's large form. It is a figure of kNodeCount nodes plus three separate head
 * sprites, two Finishball sprites, and child entities: pillars, balls, swords, pistols, bullets
 * and NPCs. tick dispatches on the state. The attack loop runs Resume, cannon volley, sword rain,
 * pistol carousel, pillar phase, then Resume again. hp can only run out in the pillar phase. The
 * first time it does, the dark-magic scene plays; the second time, the Finishball phase begins,
 * where the player drops a ball on the flying head until kFinishballHits hits. Movement shares one
 * tween (startTween/followTween), and each state's step, counter and timer are reset in InitState.
 * Every tick the heads and the hurt box are placed at figure node 0.
 */
#include "game/bosses/GloamlordBig.h"

#include "engine/Audio/Audio.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/GameControls.h"
#include "game/app/Transition.h"
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPistol.h"
#include "game/bosses/GloamlordSword.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/MagicCloud.h"
#include "game/effects/MagicEmitter.h"
#include "game/effects/EffectPlayer.h"
#include "game/npc/GenericNpc.h"
#include "game/player/Hud.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AnimCollision.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/MultiAnim.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <string>

// One layer per node, passed to loadMultiAnim together with the base depth 5000 and step 120. The
// constructor raises an error if the node file has fewer nodes than this.
const std::array<int32_t, GloamlordBig::kNodeCount> GloamlordBig::kNodeLayers = {
    12, 10, 11, 13, 14, 15, 16, 17, 13, 7, 6, 7, 4, 3, 4, 13, 4, 3, 4, 1, 0, 1};
// These draw parameters are written back onto every node at the end of each tick.
const std::array<float, GloamlordBig::kNodeCount> GloamlordBig::kNodeDrawParams = {
    14, 10, 10, 18, 18, 18, 18, 22, 18, 10, 10, 10, 10, 10, 10, 18, 10, 10, 10, 10, 10, 10};
// Every name here is checked against the node file at construction, so a missing sequence raises
// an error there and not in mid-fight.
const std::array<const char*, GloamlordBig::kSequenceCount> GloamlordBig::kSequences = {
    "idle", "idle_alt", "cannon_fire", "scimitars", "scimitars_idle", "idle_to_zip", "zip", "get_hit", "move_down",
    "big_hit"};

namespace
{

constexpr float kGloamlordBigBaseDepth = 5000.0f;
constexpr float kGloamlordBigLayerStep = 120.0f;
constexpr uint16_t kGloamlordBigCategory = 4;
constexpr uint16_t kGloamlordBigTouchMask = 0x0102;
// The hurt box is box 2 of frame 2 of the collision file. The constructor checks that it exists,
// and getCollisionBox reads it.
constexpr uint32_t kHurtBox = 2;
constexpr uint32_t kHurtFrame = 2;
constexpr uint32_t kFinishballBox = 1;
constexpr int32_t kFinishballDepth = 8000;
constexpr float kFinishballDrawParam = 4.0f;
constexpr float kCullRadius = 100.0f;
constexpr int32_t kHeadDepth = 5010;
constexpr float kHeadDrawParam = 10.0f;
constexpr float kGloamlordBigNpcBeside = 2.0f;
// Music fades in over 30 ticks of sixtieths.
constexpr float kGloamlordBigMusicFade = 1.0f / 30.0f;
constexpr float kMuzzleX = -8.3125f;
constexpr float kMuzzleY = 5.9375f;
constexpr int32_t kFullShake = 100;
constexpr int32_t kBriefShake = 4;
constexpr int32_t kGloamlordBigBlinkTicks = 10;
constexpr float kShakeStep = 3.0f / 16.0f;
constexpr float kWobbleStep = 16.0f;
constexpr float kWobbleDegrees = 10.0f;
constexpr float kGloamlordBigDegrees = 3.14159265f / 180.0f;
constexpr int32_t kPlainHitNumber = -999;
constexpr float kDescent = 10.0f;
constexpr uint32_t kDescentEasing = 18;
constexpr float kGloamlordBigTick = 1.0f / 60.0f;
constexpr float kFlashBelow = 0.1f;
// Its explosions pop within half a step above the sequence's lowest pitch.
constexpr float kDefeatPitchRange = 0.5f;
constexpr float kGloamlordBigExplosionHalfWidth = 16.0f;
constexpr float kExplosionHalfHeight = 8.0f;
constexpr int32_t kHeroineStanding = 0;
constexpr int32_t kPriority = 10;
constexpr uint32_t kEaseLinear = 0;
constexpr uint32_t kEaseQuadInOut = 3;
constexpr uint32_t kEaseSineIn = 16;
constexpr uint32_t kEaseSineInOut = 18;
// A tween's elapsed time sums sixtieths of a second: this much short of its length is
// its end.
constexpr float kTweenEnd = 1.0e-4f;
// The cannon is fired from 10 right of and 2 above marker 1.
constexpr float kVolleyRight = 10.0f;
constexpr float kVolleyUp = 2.0f;
constexpr float kStepAway = 30.0f;
constexpr float kStepDown = 8.0f;
constexpr float kHoverUp = 10.0f;
constexpr float kGloamlordBigShotPitch = 0.6f;
constexpr float kShotPitchSpread = 0.2f;
constexpr float kRainPitch = 0.7f;
constexpr float kSwordRowStart = -2.0f;
constexpr float kSwordRowUp = 12.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr int32_t kSwordDelayStep = 5;
constexpr int32_t kShuffleSwaps = 8;
constexpr float kPassHalfWidth = 30.0f;
constexpr float kPassSeconds = 0.8f;
constexpr float kPassShorter = 0.2f;
constexpr float kPistolDrop = 9.0f;
constexpr float kFirstSpin = 3.0f;
// Each dropped pistol makes the shared spin 1.15 degrees a tick faster than the one before: 3,
// 4.15, 5.3, 6.45.
constexpr float kSpinGain = 1.15f;
constexpr int32_t kFireDelay = 2;
// Pistol steps 10 to 12 fire the second pair, just as steps 0 to 2 fire the first.
constexpr int32_t kSecondVolley = 10;
// In phase 1, firing stops from cycle 5, and the pistols are thrown instead.
constexpr int32_t kThrowFromCycle = 5;
constexpr int32_t kLastCycle = 10;
constexpr float kPillarRise = 8.0f;
constexpr uint32_t kEaseQuartInOut = 9;
constexpr int32_t kHeroineFall = 12;
constexpr int32_t kHeroineTwirl = 43;
constexpr int32_t kHeroineLampSuck = 54;
constexpr int32_t kCloudFromFrame = 3;
constexpr float kCloudVolume = 0.5f;
constexpr int32_t kCloudPriority = 5;
constexpr float kFreedNpcWalk = 100.0f;
constexpr float kFreedNpcDepth = 6000.0f;
constexpr uint8_t kWalkOffAction = 137;
constexpr float kFlightUp = 4.0f;
constexpr int32_t kHalfTurnChance = 51;
constexpr float kChargePitch = 0.7f;
constexpr float kBigHitBlend = 0.15f;
constexpr float kBigHitSpeed = 0.7f;

// Where a pillar stands at the start. Its base x comes from marker markerX plus offsetX, and its
// base y from marker markerY. The other fields go straight to the pillar.
struct PillarShape
{
    int32_t markerX;
    float offsetX;
    int32_t markerY;
    float height;
    float topSwayX;
    float topSwayY;
    float baseSwayX;
};

// For example, the second pillar stands 2 right of marker 3, on marker 3's level, with height 6.
constexpr std::array<PillarShape, 3> kPillars = {{
    {1, 0.0f, 3, 16.0f, 2.5f, 2.0f, -2.0f},
    {3, 2.0f, 3, 6.0f, 1.0f, 1.5f, -1.0f},
    {4, -2.0f, 4, 10.0f, 1.0f, 1.5f, -1.0f},
}};

// Only a rect with all four edges at zero counts as empty; a box of zero size anywhere else does
// not.
bool isEmpty(const Rect& r)
{
    return r.left == 0.0f && r.right == 0.0f && r.top == 0.0f && r.bottom == 0.0f;
}

// A box file's table, from the world's cache or read now; raises naming the file when
// the frame lacks the box.
AnimCollision* boxesWith(World& world, const char* file, const Zentrel::Render::Anim* anim, uint32_t frame,
                         uint32_t box)
{
    // Tables are cached under a case-insensitive hash of the file name. The frame check runs on
    // cached and newly read tables alike.
    const uint32_t hash = Zentrel::hashStringNoCase(file);
    AnimCollision* table = world.findAnimCollision(hash);
    if (!table)
        table = new AnimCollision(&world, file, hash, anim, uint16_t(GloamlordBig::kEntityType));
    // The frame is checked against the frame count before the box is read, so an out-of-range
    // frame raises an error instead of being read.
    if (frame >= table->getFrameCount() || isEmpty(table->getBox(frame, box)))
        throw Zentrel::Exception(std::string(file) + ": frame " + std::to_string(frame) + " has no box " +
                                 std::to_string(box));
    return table;
}

// Every view starts transparent. The heads are shown by updateHeads, and the Finishball sprites by
// the fall.
void setUpView(Zentrel::Render::AnimVisible& view, Zentrel::Render::VisibleList* list, Zentrel::Render::Anim* anim,
               int32_t depth, float drawParam, float x, float y)
{
    view.setup(list, anim, 0, x, y);
    view.setAlpha(0.0f);
    view.setDepth(depth);
    view.setDrawParam(drawParam);
}

// One frame more every few ticks, wrapping after the last.
void stepFrame(int32_t& tick, int32_t& frame, int32_t frames)
{
    // With kHeadFrameTicks at N, the frame moves on every N-th call. For example, with 4 frames,
    // frame 3 moves to 0.
    if (++tick < GloamlordBig::kHeadFrameTicks)
        return;
    tick = 0;
    frame = (frame + 1) % frames;
}

} // namespace

// The box keeps its centre and its size is scaled. For example, {0, 4, 2, 6} scaled by 0.5 has its
// centre at (2, 4) and becomes {1, 3, 3, 5}. An all-zero rect comes back unchanged.
Rect scaleRectAboutCentre(const Rect& rect, float scale)
{
    if (isEmpty(rect))
        return rect;
    const float cx = (rect.left + rect.right) / 2.0f;
    const float cy = (rect.top + rect.bottom) / 2.0f;
    return {cx + (rect.left - cx) * scale, cx + (rect.right - cx) * scale, cy + (rect.top - cy) * scale,
            cy + (rect.bottom - cy) * scale};
}

GloamlordBig::GloamlordBig(Plane* plane, float x, float y, AutoStart* record, GenericNpc* scriptNpc)
    : MultiAnimBoss(plane, x, y, record, 0, 0, 0, 0),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordBig::tick>(this)),
      finishballAnim(Zentrel::Render::Anim::load(kFinishballAnimFile)),
      dizzyHeadAnim(Zentrel::Render::Anim::load(kDizzyHeadFile)),
      idleHeadAnim(Zentrel::Render::Anim::load(kIdleHeadFile)),
      attackHeadAnim(Zentrel::Render::Anim::load(kAttackHeadFile))
{
    // The tween is initialised before anything can call followTween.
    tween.init();
    setEntityType(kEntityType);
    collisionCategory = kGloamlordBigCategory;
    touchMask = kGloamlordBigTouchMask;
    hp = kHitPoints;
    setGravity(0.0f);
    removeFromHitList();
    rushMode = 1;

    loadMultiAnim(kNodeFile, kAnimFile, {x, y}, kGloamlordBigBaseDepth, kGloamlordBigLayerStep, kNodeLayers);
    MultiAnim& body = *getMultiAnim();
    if (body.getNodeCount() < kNodeCount)
        throw Zentrel::Exception(std::string(kNodeFile) + ": " + std::to_string(body.getNodeCount()) +
                                 " nodes, the figure needs " + std::to_string(kNodeCount));
    for (const char* sequence : kSequences)
        if (!body.hasSequence(sequence))
            throw Zentrel::Exception(std::string(kNodeFile) + ": no sequence \"" + sequence + "\"");
    World& world = *getWorld();
    // The returned table is not kept; the call only proves that the hurt box exists, for
    // getCollisionBox to read later.
    boxesWith(world, kCollisionFile, getAnim(), kHurtFrame, kHurtBox);
    // The Finishball's own box table is kept for the landing test in fallFinishball.
    finishballCollision = boxesWith(world, kFinishballCollisionFile, finishballAnim.get(), 0, kFinishballBox);
    body.setDefaultBlend(0.25f);
    body.setDefaultSpeed(1.0f);
    // The figure starts at kStartScale and grows to full size during the intro in onBattleStart.
    body.setScale(bodyScale = kStartScale);
    body.playLooping("idle", true);
    body.setLit(false);
    setNoWorldTint(false);

    setState(kStageBattleStart, true);
    hits = shakeTimer = 0;
    // The countdown until the first ring burst starts full.
    ringCountdown = kRingCountdown;
    phase = 0;
    // Starting at 1 means the first pillar phase flips it to layout 0.
    pillarLayout = 1;

    npc = scriptNpc;
    // Spawns from the level factory come with a record and count as placed. A boss made by script
    // gets nullptr and uses the NPC it was handed.
    placed = record != nullptr;
    // Its own files are checked above, before anything is made; a damaged file met
    // while its parts are made (theirs, the pictures, the script) takes those parts away.
    try
    {
        // If making the parts fails, whatever was already made is removed and the error is passed
        // on.
        makeParts(plane, x, y);
    }
    catch (...)
    {
        removeParts();
        throw;
    }

    // Nodes 1 and 2 are the figure's own head pieces. They stay hidden while updateHeads shows one
    // of the separate heads.
    body.getNode(1).sprite.setAlpha(0.0f);
    body.getNode(2).sprite.setAlpha(0.0f);
    getHitFlag = liftStarted = finalDefeat = defeated = 0;
    // Armed here and completed in runDefeatSequence at the final flash.
    Achievements::arm("DuskbornChampion");
}

void GloamlordBig::makeParts(Plane* plane, float x, float y)
{
    // Each pillar is built from its kPillars row. Its sway and offset vectors start at zero.
    for (size_t i = 0; i < kPillars.size(); ++i)
    {
        const PillarShape& p = kPillars[i];
        const Position base{marker(p.markerX).x + p.offsetX, marker(p.markerY).y};
        pillars[i] = new GloamlordPillar(plane, base, p.height, p.topSwayX, p.topSwayY, p.baseSwayX, {0.0f, 0.0f},
                                         {0.0f, 0.0f}, nullptr);
    }

    Player* player = Global::getPlayer();
    // Without a player there is no hud, and every later use of hud is guarded.
    hud = player ? player->getHud() : nullptr;
    if (hud)
        hud->loadReticleImages();
    Zentrel::Render::VisibleList* list = plane->getVisibleList();
    setUpView(finishballSprite, list, finishballAnim.get(), kFinishballDepth, kFinishballDrawParam, x, y);
    finishballSprite.setRadius(kCullRadius);
    setUpView(finishballGlow, list, finishballAnim.get(), kFinishballDepth, 0.0f, x, y);
    finishballGlow.setRadius(kCullRadius);
    setUpView(dizzyHead, list, dizzyHeadAnim.get(), kHeadDepth, kHeadDrawParam, x, y);
    setUpView(idleHead, list, idleHeadAnim.get(), kHeadDepth, kHeadDrawParam, x, y);
    setUpView(attackHead, list, attackHeadAnim.get(), kHeadDepth, kHeadDrawParam, x, y);

    // Only a level-placed boss stops the music and makes its own script NPC, beside marker 2,
    // facing left and held in place.
    if (placed)
    {
        Snd::stopMusic();
        npc = new GenericNpc(plane, {marker(2).x + kGloamlordBigNpcBeside, marker(2).y}, nullptr, kScriptNpcId);
        npc->setGravity(0.0f);
        npc->setVelocityXY(0.0f, 0.0f);
        npc->setFacing(-1.0f);
    }
}

// Called on a failed construction. Only an NPC this boss made itself is removed.
void GloamlordBig::removeParts()
{
    for (GloamlordPillar*& pillar : pillars)
    {
        if (pillar)
            pillar->remove();
        pillar = nullptr;
    }
    // The script's figure is its own only when the level placed it.
    if (placed && npc)
    {
        npc->remove();
        npc = nullptr;
    }
}

GloamlordBig::~GloamlordBig()
{
    // Releases the screen flash, which onBattleStart also clears at the end of the growth.
    Global::setFlashHeld(0);
    // The clouds' loop would otherwise play on after the scene.
    if (cloudVoice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&cloudVoice))
        Snd::audio().stopVoice(&cloudVoice);
}

void GloamlordBig::registerCreator()
{
    // Factory spawns always pass their record, so they take the placed path.
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GloamlordBig(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record, nullptr);
    });
}

Drawable::Position GloamlordBig::marker(int32_t index) const
{
    return getWorld()->getLevelMarker(index);
}

GenericNpc* GloamlordBig::getScriptNpc()
{
    // isObjectAlive gives back the pointer or null, so a removed NPC is forgotten here.
    npc = getWorld()->isObjectAlive(npc);
    return npc;
}

// Unlike getSword and getPistol, this one leaves a dead pillar's slot unchanged.
GloamlordPillar* GloamlordBig::getPillar(int32_t index) const
{
    if (index < 0 || index >= int32_t(pillars.size()))
        return nullptr;
    GloamlordPillar* pillar = pillars[size_t(index)];
    return getWorld()->isObjectAlive(pillar);
}

void GloamlordBig::playSound(const char* name, int32_t priority, float pan, float pitch)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, name, priority, 1, 1.0f, pan, pitch);
}

GloamlordSword* GloamlordBig::getSword(int32_t index)
{
    if (index < 0 || index >= int32_t(swords.size()))
        return nullptr;
    GloamlordSword*& sword = swords[size_t(index)];
    // A dead sword's slot is cleared, so later calls find null straight away.
    if (sword && !getWorld()->isObjectAlive(sword))
        sword = nullptr;
    return sword;
}

GloamlordPistol* GloamlordBig::getPistol(int32_t index)
{
    if (index < 0 || index >= int32_t(pistols.size()))
        return nullptr;
    GloamlordPistol*& pistol = pistols[size_t(index)];
    if (pistol && !getWorld()->isObjectAlive(pistol))
        pistol = nullptr;
    return pistol;
}

// The tween always starts from where the boss stands now. Callers that want a different start
// overwrite tweenFrom afterwards.
void GloamlordBig::startTween(Position to, float seconds, uint32_t easing)
{
    tween.init();
    tween.setEasing(easing, true);
    tween.setDuration(seconds, true);
    tweenFrom = getPosition();
    tweenTo = to;
}

// The tween advances one sixtieth of a second per call, so a one-second tween reports done on its
// 60th call. When moved is given, the point is returned there and the boss stays put; swordRain
// uses this to slide a sword.
bool GloamlordBig::followTween(Position* moved)
{
    tween.update(kGloamlordBigTick);
    const Position at = tween.lerpPoint(tweenFrom, tweenTo);
    if (moved)
        *moved = at;
    else
        setPosition(at);
    return tween.elapsed >= tween.duration - kTweenEnd;
}

// Only the hurt box exists. It is frame 2's local box moved to headPoint, so it follows the
// figure's node 0 and not the boss's position.
void GloamlordBig::getCollisionBox(Rect& out, uint32_t box)
{
    out = Rect{};
    if (box != kHurtBox)
        return;
    const AnimCollision* table = getAnimCollision(kAnimFile);
    const Rect local = table->getBox(kHurtFrame, kHurtBox);
    out = {local.left + headPoint.x, local.right + headPoint.x, local.top + headPoint.y, local.bottom + headPoint.y};
}

// The local box is the world box minus the boss position.
void GloamlordBig::getLocalCollisionBox(Rect& out, uint32_t box)
{
    getCollisionBox(out, box);
    if (box != kHurtBox)
        return;
    const Position at = getPosition();
    out = {out.left - at.x, out.right - at.x, out.top - at.y, out.bottom - at.y};
}

// The muzzle sits at a fixed offset from node 0 of the figure.
Drawable::Position GloamlordBig::getMuzzlePoint() const
{
    const MultiAnim& body = *getMultiAnim();
    const Position& at = body.getPosition();
    const Position& head = body.getNodeOffset(0);
    return {at.x + head.x + kMuzzleX, at.y + head.y + kMuzzleY};
}

// The translation is kept and the 2x2 part becomes a uniform scale. The stored scale also sizes
// the impact smoke and the shrinking of a missed ball.
void GloamlordBig::setFinishballScale(float scale)
{
    finishballScale = scale;
    for (Zentrel::Render::AnimVisible* view : {&finishballSprite, &finishballGlow})
    {
        const auto& t = view->getTransform();
        view->setTransform(scale, 0.0f, 0.0f, scale, t.tx, t.ty);
    }
}

// In phase 2 a blow never reaches hp. It only plays the hurt sound, dazes the head and starts a
// shake, and during the ring burst even that is skipped.
void GloamlordBig::takeDamage(HitInfo& hit)
{
    if (phase == 2)
    {
        if (getState() == kStateRingBurst)
            return;
        playSound("enemy_vo_med_hurt_2", 10);
        if (shakeTimer == 0)
            wobbleAngle = Zentrel::randomIntRange(0, 2) == 0 ? 0.0f : 180.0f;
        // A blow from kBriefShakeAttacker raises the timer to at least 4 without cutting a longer
        // shake short. Any other blow sets it to the full 100.
        shakeTimer = hit.attackerType == kBriefShakeAttacker ? std::max(shakeTimer, kBriefShake) : kFullShake;
        dizzy = 1;
        blinkCounter = kGloamlordBigBlinkTicks;
        return;
    }
    playSound("enemy_vo_med_hurt_2", 10);
    // In phase 1 a plain blow shows a damage number at the top centre of the body box. Without a
    // body box it shows at the boss position.
    if (phase == 1 && hit.attackKind == 0 && hit.attackerType == 0)
    {
        Rect body;
        MultiAnimBoss::getCollisionBox(body, kBoxBody);
        const bool none = isEmpty(body);
        const Position at = getPosition();
        getWorld()->addDamageNumber(none ? at.x : (body.left + body.right) / 2.0f, none ? at.y : body.top,
                                    kPlainHitNumber, (hit.flags & HitInfo::kFlagBoosted) != 0);
    }
    MultiAnimBoss::takeDamage(hit);
    if (hp > 0)
        return;
    // Outside the pillar phase, hp stops at 1, so the boss can only fall while its pillars are up.
    if (getState() != kStatePillarPhase)
    {
        hp = 1;
        return;
    }
    // hp is refilled for the next round, and any pillar not hidden is collapsed.
    hp = kHitPoints;
    for (int32_t i = 0; i < int32_t(pillars.size()); ++i)
        if (GloamlordPillar* pillar = getPillar(i); pillar && pillar->getState() != GloamlordPillar::kStateHidden)
            pillar->collapse();
    if (phase == 0)
    {
        setState(kStateDarkMagicScene, false);
        phase = 1;
    }
    else
    {
        playSound("gesture_confused", 10);
        setState(kStateFinishballPhase, false);
        phase = 2;
    }
}

// A flinch only happens in the pillar phase. getHitFlag hides the heads until pillarPhase sees the
// clip held at its end.
void GloamlordBig::onHurt(HitInfo)
{
    if (getState() != kStatePillarPhase)
        return;
    getMultiAnim()->playSequence("get_hit", 0.05f, -1.0f, -1, true);
    getHitFlag = 1;
}

void GloamlordBig::InitState()
{
    // Every entry leaves the hit list first. Only the attacking states add the boss back, so it
    // cannot be hit during the scenes, the ring burst or the hit reaction.
    removeFromHitList();
    attackFlag = 0;
    counter = step = timer = 0;
    // A boss being removed has let go of its figure.
    if (!getMultiAnim())
        return;
    MultiAnim& body = *getMultiAnim();
    const Position m1 = marker(1);
    switch (getState())
    {
    case kStateResume:
        addToHitList();
        body.playLooping("idle", true);
        break;
    case kStateCannonVolley:
        addToHitList();
        // Moves over one second to the cannon's firing spot.
        startTween({m1.x + kVolleyRight, m1.y + kVolleyUp}, 1.0f, kEaseSineInOut);
        body.playLooping("idle", false);
        playSound("enemy_generic_jump", kPriority);
        break;
    case kStateSwordRain:
        addToHitList();
        // The volley's earlier swords are forgotten before a new row is made.
        swords.fill(nullptr);
        startTween({m1.x, m1.y + kHoverUp}, 1.0f, kEaseSineInOut);
        body.playLooping("idle", false);
        break;
    case kStatePistolCarousel:
        addToHitList();
        startTween({m1.x, m1.y + kHoverUp}, 1.0f, kEaseSineInOut);
        body.playLooping("idle", false);
        pistols.fill(nullptr);
        pistolFireDelay = pistolStep = 0;
        pistolSpinSpeed = 0.0f;
        break;
    case kStatePillarPhase:
        addToHitList();
        startTween({m1.x, m1.y + kHoverUp}, 1.0f, kEaseSineInOut);
        body.playLooping("idle", false);
        getHitFlag = 0;
        break;
    case kStateDarkMagicScene:
        // Bullets still flying are cleared before the scene starts.
        getWorld()->removeAllOfType(kEntityType_GloamlordBullet, false);
        startTween({m1.x, m1.y + kHoverUp}, 1.0f, kEaseSineInOut);
        dizzy = 1;
        liftStarted = 0;
        body.playLooping("move_down", false);
        break;
    case kStateFinishballPhase:
        addToHitList();
        bodyFadeStage = 0;
        shakeTimer = 0;
        // Only the first entry flies up and draws the random flight. Later entries keep the orbit
        // angles and pattern from before.
        if (!finalSceneDone)
        {
            startTween({m1.x, m1.y + kFlightUp}, 1.0f, kEaseSineInOut);
            orbitAngles[0] = 0.0f;
            for (size_t i = 1; i < orbitAngles.size(); ++i)
                orbitAngles[i] = Zentrel::randomIntRange(0, 100) < kHalfTurnChance ? 180.0f : 0.0f;
            orbitPattern = Zentrel::randomIntRange(0, 4);
        }
        body.playLooping("move_down", false);
        break;
    case kStateRingBurst:
        attackHead.clearFlagBit3();
        // The charge sound plays once, on entry. The tint is then handled by ringBurst.
        playSound("enemy_charge_laser", kPriority, 0.0f, kChargePitch);
        dizzy = 0;
        break;
    case kStateFinishballHit:
        // hits is counted on entry to the hit state, so finishballHit compares it after the
        // increment.
        ++hits;
        blinkCounter = kGloamlordBigBlinkTicks;
        dizzy = 1;
        bodyFadeStage = 0;
        getAnimSequencer().setPaused(false);
        body.playSequence("big_hit", kBigHitBlend, kBigHitSpeed, 0, true);
        break;
    default: break;
    }
}

// Steps: 0 moves to the firing spot; 1 waits for the firing pose and fires; 2 repeats until all
// shots are fired, then steps aside; 3 finishes the move; 4 sends balls from the left; 5 waits for
// them to go; 6 sends balls from the right; 7 waits again, then starts the sword rain.
void GloamlordBig::cannonVolley()
{
    MultiAnim& body = *getMultiAnim();
    // The volley has one shot more in phase 1.
    const int32_t shots = phase == 1 ? kShots + 1 : kShots;
    switch (step)
    {
    case 0:
        if (followTween())
        {
            body.play("cannon_fire", 0, false);
            timer = 0;
            step = 1;
        }
        break;
    case 1:
        // The shot leaves once the cross-fade into the firing pose is over.
        if (body.isBlending() || body.getKey() != 0 || body.getTime() != 0.0f)
            break;
        playSound("explode_brief", kPriority, 0.0f, kGloamlordBigShotPitch + Zentrel::randomFloatRange(0.0f, kShotPitchSpread));
        {
            const Position muzzle = getMuzzlePoint();
            (new GloamlordBall(getPlane(), muzzle.x, muzzle.y, counter, nullptr))->launch();
        }
        step = 2;
        break;
    case 2:
        if (!body.isHeldAtEnd())
            break;
        if (++counter < shots)
        {
            body.play("cannon_fire", 0, true);
            step = 1;
            break;
        }
        {
            const Position at = getPosition();
            startTween({at.x + kStepAway, at.y + kStepDown}, 1.0f, kEaseSineInOut);
        }
        body.playLooping("idle", false);
        step = 3;
        break;
    case 3:
        if (followTween())
        {
            counter = timer = 0;
            step = 4;
        }
        break;
    case 4: sendBall(true, shots); break;
    case 5:
    case 7:
        // Cannon balls leave the hit list when launched, so only rolling balls count here. The
        // wait ends once every rolling ball is dead or off the list.
        if (getWorld()->countInHitListOfType(GloamlordBall::kEntityType) != 0)
            break;
        if (step == 7)
        {
            setState(kStateSwordRain, false);
            break;
        }
        counter = timer = 0;
        step = 6;
        break;
    case 6: sendBall(false, shots); break;
    default: break;
    }
}

// Each call either waits out the gap or sends one ball. Its number, from counter, starts its arc a
// quarter turn after the previous ball's.
void GloamlordBig::sendBall(bool fromLeft, int32_t shots)
{
    // The first ball comes at once, the next each 30 ticks after the one before.
    if (timer > 0 && --timer > 0)
        return;
    const Position edge = fromLeft ? marker(0) : marker(2);
    // Balls start exactly at the margin outside the edge they come from. The edge they must cross
    // to die is the far one.
    const float x = fromLeft ? edge.x - GloamlordBall::kLeaveMargin : edge.x + GloamlordBall::kLeaveMargin;
    auto* ball = new GloamlordBall(getPlane(), x, edge.y, counter, nullptr);
    if (fromLeft)
        ball->rollRight();
    else
        ball->rollLeft();
    if (++counter < shots)
    {
        timer = kBallGap;
        return;
    }
    counter = timer = 0;
    // Step 5 waits after the left-hand balls and step 7 after the right-hand ones.
    step = fromLeft ? 5 : 7;
}

// Steps: 0 moves to the hover spot and raises the blades; 1 waits kSwordsAfter ticks, then places
// a row with a random gap; in phase 1, steps 2 and 3 slide swords into the gap; step 4 turns on
// the attack head and waits until no sword is left.
void GloamlordBig::swordRain()
{
    MultiAnim& body = *getMultiAnim();
    switch (step)
    {
    case 0:
        if (followTween())
        {
            body.playLooping("scimitars", false);
            playSound("mumi_die", kPriority, 0.0f, kRainPitch);
            timer = 0;
            step = 1;
        }
        break;
    case 1:
        if (++timer < kSwordsAfter)
            break;
        // The row has kSwordCount+1 slots, and gapIndex is the empty one.
        gapIndex = Zentrel::randomIntRange(0, int32_t(kSwordCount) + 1);
        placeSwordRow();
        body.playLooping("scimitars_idle", false);
        timer = 0;
        if (phase == 1)
        {
            counter = 0;
            step = 2;
        }
        else
            step = 4;
        break;
    case 2: chooseSlide(); break;
    case 3:
    {
        // timer keeps counting across slides. A slide that ends after more than kSlideTicks ticks
        // have passed ends the sliding.
        ++timer;
        Position at;
        const bool done = followTween(&at);
        if (GloamlordSword* sword = getSword(slideTarget))
            sword->setPosition({at.x, sword->getPosition().y});
        if (!done)
            break;
        if (timer > kSlideTicks)
        {
            attackFlag = 1;
            timer = 0;
            step = 4;
        }
        else
            step = 2;
        break;
    }
    case 4:
        // Without slides, the attack head shows after kSlideTicks+1 ticks.
        if (attackFlag == 0 && ++timer >= kSlideTicks + 1)
            attackFlag = 1;
        if (getWorld()->countDungeonCollidablesOfType(GloamlordSword::kEntityType) == 0)
            setState(kStatePistolCarousel, false);
        break;
    default: break;
    }
}

void GloamlordBig::placeSwordRow()
{
    // Delays of 0, 5, 10 and so on are handed out after eight random swaps. A swap may pick the
    // same slot twice.
    std::array<int32_t, kSwordCount> delays{};
    for (size_t i = 0; i < delays.size(); ++i)
        delays[i] = int32_t(i) * kSwordDelayStep;
    for (int32_t i = 0; i < kShuffleSwaps; ++i)
        std::swap(delays[size_t(Zentrel::randomIntRange(0, int32_t(kSwordCount)))],
                  delays[size_t(Zentrel::randomIntRange(0, int32_t(kSwordCount)))]);
    const Position m0 = marker(0);
    float x = m0.x + kSwordRowStart;
    size_t next = 0;
    // Slots run left to right, and the gap slot is kSwordGap wide where the others are
    // kSwordSpacing. The swords are stored in the order they are placed, so the sword left of the
    // gap has index gapIndex-1 and the one right of it has gapIndex.
    for (int32_t i = 0; i <= int32_t(kSwordCount); ++i)
    {
        if (i == gapIndex)
        {
            x += kSwordGap;
            continue;
        }
        auto* sword = new GloamlordSword(getPlane(), x, m0.y + kSwordRowUp, nullptr);
        sword->timer = delays[next];
        swords[next++] = sword;
        x += kSwordSpacing;
    }
}

void GloamlordBig::chooseSlide()
{
    // A gap at slot 0 has no sword to its left, so it must move right. A gap in the last slot has
    // none to its right, so it must move left. Anywhere else a random draw decides.
    const bool gapRight =
        gapIndex == 0 || (gapIndex != int32_t(kSwordCount) && Zentrel::randomIntRange(0, 100) > 50);
    float shift = 0.0f;
    if (gapRight)
    {
        // Moving the gap right means its right-hand neighbour slides left into it, and the reverse
        // for a move to the left.
        slideTarget = gapIndex++;
        shift = -kSwordGap;
    }
    else
    {
        slideTarget = --gapIndex;
        shift = kSwordGap;
    }
    tween.init();
    tween.setEasing(kEaseQuadInOut, true);
    tween.setDuration(kSlideSeconds, true);
    // A sword gone early still takes its slide's time; nothing moves.
    GloamlordSword* sword = getSword(slideTarget);
    tweenFrom = sword ? sword->getPosition() : Position{0.0f, 0.0f};
    tweenTo = {tweenFrom.x + shift, tweenFrom.y};
    playSound("whoosh_muted_short", kPriority);
    step = 3;
}

// Steps: 0 moves to the hover spot; 1 turns into the zip and darts aside; 2 starts the passes; 3
// flies the passes and drops one pistol on each; 4 fires; 5 hands over to the pillar phase.
// spinPistols runs on every tick of the carousel.
void GloamlordBig::pistolCarousel()
{
    MultiAnim& body = *getMultiAnim();
    const Position m1 = marker(1);
    switch (step)
    {
    case 0:
        if (followTween())
        {
            body.play("idle_to_zip", 0, false);
            step = 1;
        }
        break;
    case 1:
        if (!body.isHeldAtEnd())
            break;
        body.playLooping("zip", false);
        {
            const Position at = getPosition();
            startTween({at.x + kStepAway, at.y}, 0.5f, kEaseSineIn);
        }
        step = 2;
        break;
    case 2:
        if (!followTween())
            break;
        startTween({m1.x + kPassHalfWidth, m1.y + kHoverUp}, kPassSeconds, kEaseLinear);
        // tweenFrom is overwritten after startTween, so each pass starts 30 left of marker 1
        // whatever the boss's position.
        tweenFrom = {m1.x - kPassHalfWidth, m1.y + kHoverUp};
        counter = 0;
        playSound("whoosh_sharp_short", kPriority);
        step = 3;
        break;
    case 3:
    {
        const bool done = followTween();
        // Crossing marker 1's x drops one pistol; attackFlag keeps it to one per pass.
        if (!done && attackFlag == 0 && getPosition().x > m1.x)
        {
            playSound("enemy_lobs_out_4", kPriority);
            // A pass numbered beyond the pistol slots drops no pistol, but still speeds up the
            // spin.
            if (counter < int32_t(pistols.size()))
                pistols[size_t(counter)] = new GloamlordPistol(getPlane(), m1.x, m1.y + kPistolDrop, counter);
            pistolSpinSpeed = pistolSpinSpeed == 0.0f ? kFirstSpin : pistolSpinSpeed + kSpinGain;
            attackFlag = 1;
        }
        if (!done)
            break;
        if (++counter < kPistolPasses)
        {
            // Only the duration is renewed, so the boss jumps back to the left start. Each pass is
            // 0.2 s shorter: 0.8, 0.6, 0.4.
            tween.init();
            tween.setEasing(kEaseLinear, true);
            tween.setDuration(kPassSeconds - kPassShorter * float(counter), true);
            playSound("whoosh_sharp_short", kPriority);
            timer = 0;
            attackFlag = 0;
        }
        else
        {
            counter = 0;
            step = 4;
        }
        break;
    }
    case 4: firePistols(); break;
    case 5: setState(kStatePillarPhase, false); break;
    default: break;
    }
    spinPistols();
}

// The step advances once every three ticks: a firing step, then two ticks of delay. Steps 0–2 fire
// pistols 0 and 2, steps 10–12 fire 1 and 3, and a cycle lasts kCycleSteps steps.
void GloamlordBig::firePistols()
{
    bool cycleEnded = false;
    if (pistolFireDelay > 0)
        --pistolFireDelay;
    else
    {
        if (!(phase == 1 && counter >= kThrowFromCycle))
        {
            const int32_t pair = pistolStep <= 2 ? 0 : (pistolStep >= kSecondVolley && pistolStep <= 12 ? 1 : -1);
            if (pair >= 0)
                for (const int32_t i : {pair, pair + 2})
                    if (GloamlordPistol* pistol = getPistol(i))
                        pistol->fire();
        }
        if (++pistolStep >= kCycleSteps)
        {
            pistolStep = 0;
            ++counter;
            cycleEnded = true;
        }
        pistolFireDelay = kFireDelay;
    }
    // Outside phase 1, all pistols are dismissed after kFiringCycles cycles.
    if (phase != 1)
    {
        if (counter >= kFiringCycles)
        {
            for (int32_t i = 0; i < int32_t(pistols.size()); ++i)
                dismissPistol(i);
            step = 5;
        }
        return;
    }
    if (!cycleEnded)
        return;
    // Thrown at the ends of cycles 5-8, each dismissed two cycles after its throw.
    const int32_t thrown = counter - kThrowFromCycle;
    const int32_t dismissed = thrown - 2;
    if (thrown >= 0 && thrown < int32_t(pistols.size()))
        throwPistol(thrown);
    if (dismissed >= 0 && dismissed < int32_t(pistols.size()))
        dismissPistol(dismissed);
    if (counter >= kLastCycle)
        step = 5;
}

void GloamlordBig::throwPistol(int32_t index)
{
    if (GloamlordPistol* pistol = getPistol(index))
        pistol->setState(GloamlordPistol::kStateThrown, false);
}

void GloamlordBig::dismissPistol(int32_t index)
{
    if (GloamlordPistol* pistol = getPistol(index))
        pistol->dismiss();
    // Forgotten at once: a dismissed pistol removes itself a little later.
    pistols[size_t(index)] = nullptr;
}

// All pistols share one angle and speed, so they turn as one wheel. A single subtraction is enough
// because the speed stays well below a turn.
void GloamlordBig::spinPistols()
{
    pistolSpinAngle += pistolSpinSpeed;
    if (pistolSpinAngle >= 360.0f)
        pistolSpinAngle -= 360.0f;
    for (int32_t i = 0; i < int32_t(pistols.size()); ++i)
        if (GloamlordPistol* pistol = getPistol(i))
        {
            pistol->spinAngle = pistolSpinAngle;
            pistol->spinSpeed = pistolSpinSpeed;
        }
}

// Steps: 0 rises 8 units over 1.5 s and reshapes and raises the pillars; 1 waits for the rise; 2
// triggers the puppets in turn for kPillarTicks ticks; 3 waits until no pillar stands, then
// resumes. If hp runs out in this phase, takeDamage leaves it early.
void GloamlordBig::pillarPhase()
{
    MultiAnim& body = *getMultiAnim();
    // Back from the flinch that a hurt starts.
    if (body.isHeldAtEnd())
    {
        body.playLooping("idle_alt", false);
        getHitFlag = 0;
    }
    switch (step)
    {
    case 0:
    {
        if (!followTween())
            break;
        body.playLooping("idle_alt", false);
        const Position at = getPosition();
        startTween({at.x, at.y + kPillarRise}, 1.5f, kEaseQuartInOut);
        // The layouts alternate. Layout 0 gives pillar 1 height 10 and pillar 2 height 6 and turns
        // pillar 0 to 270; layout 1 reverses them.
        pillarLayout = pillarLayout ? 0 : 1;
        const Position m1 = marker(1);
        const Position m3 = marker(3);
        const Position m4 = marker(4);
        const bool first = pillarLayout == 0;
        if (GloamlordPillar* pillar = getPillar(0))
            pillar->setShape({m1.x, m3.y}, 16.0f, 1.3f, 2.0f, -3.0f, {0.0f, 0.0f}, {0.0f, 0.0f},
                             first ? 270.0f : 90.0f);
        if (GloamlordPillar* pillar = getPillar(1))
            pillar->setShape({m3.x + 2.0f, m3.y}, first ? 10.0f : 6.0f, 1.0f, 1.5f, -3.0f, {-6.0f, 0.0f},
                             {0.0f, 0.0f}, 90.0f);
        if (GloamlordPillar* pillar = getPillar(2))
            pillar->setShape({m4.x - 2.0f, m4.y}, first ? 6.0f : 10.0f, 1.0f, 1.5f, -3.0f, {6.0f, 0.0f},
                             {0.0f, 0.0f}, 270.0f);
        // Pillar 0 faces left only in layout 0. Pillar 2 always faces left, and pillar 1 never
        // does.
        const bool facesLeft[3] = {first, false, true};
        for (int32_t i = 0; i < int32_t(pillars.size()); ++i)
            if (GloamlordPillar* pillar = getPillar(i))
                pillar->rise(true, facesLeft[i]);
        step = 1;
        break;
    }
    case 1:
        if (followTween())
        {
            // Puppets are triggered in the order 1, 2, 0, 1, ..., one every kPuppetEvery ticks,
            // and only before kLastPuppetBefore.
            counter = 1;
            timer = 0;
            step = 2;
        }
        break;
    case 2:
        if (++timer <= kPillarTicks)
        {
            if (timer % kPuppetEvery == 0 && timer < kLastPuppetBefore)
            {
                if (GloamlordPillar* pillar = getPillar(counter))
                    pillar->triggerPuppet();
                counter = (counter + 1) % int32_t(pillars.size());
            }
            break;
        }
        for (int32_t i = 0; i < int32_t(pillars.size()); ++i)
            if (GloamlordPillar* pillar = getPillar(i))
                pillar->collapse();
        counter = timer = 0;
        step = 3;
        break;
    case 3:
        for (int32_t i = 0; i < int32_t(pillars.size()); ++i)
            if (GloamlordPillar* pillar = getPillar(i); pillar && pillar->getState() == GloamlordPillar::kStateStand)
                return;
        setState(kStateResume, false);
        break;
    default: break;
    }
}

// The scene between the first and second form, one step per tick. Explosions; she lands and walks
// to marker 2; the release talk; her dark-magic talk; the prisoner freed; she runs to marker 1 and
// draws the clouds; the float talk; the lift and fall; a walk back; the collect talk; music and
// the fight resumes.
void GloamlordBig::darkMagicScene()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    ConversationManager* talk = world.conversationManager;
    const Position m1 = marker(1);
    // Blanks the heroine's current command slot so that a stale command is not resumed.
    const auto dropCommand = [heroine] {
        heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
    };
    const auto talkOver = [talk] { return !talk || talk->isFinished(); };
    const auto startTalk = [talk](const char* key) {
        if (talk)
            talk->startConversation(key, true, false, false);
    };
    // Every step but the explosions waits on her; without her the scene stands still.
    if (!heroine && step != 0)
        return;
    switch (step)
    {
    case 0:
        if (!followTween())
            break;
        // The first defeat plays its explosions without a fade. The scene only goes on once the
        // sequence reports done.
        if (!runDefeatSequence(false))
            break;
        getMultiAnim()->playLooping("idle", false);
        world.setCutsceneActive(true);
        if (heroine && !heroine->isOnGround())
            heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineFall, nullptr);
        step = 1;
        break;
    // Landed, she walks to marker 2 (and later back to marker 1) facing the boss, then
    // the talk of the step begins.
    case 1:
    case 10:
    {
        if (!heroine->isOnGround())
            break;
        // Step 1 walks her to marker 2, and step 10 walks her back to marker 1. Either way she
        // ends facing marker 1.
        const Position to = step == 1 ? marker(2) : m1;
        dropCommand();
        heroine->startCommand();
        heroine->queueCommand(Collidable::kCommandRun, to.x, to.y, 0, nullptr);
        heroine->queueCommand(Collidable::kCommandFaceToward, m1.x, 0.0f, 0, nullptr);
        heroine->startCommand();
        ++step;
        break;
    }
    case 2:
    case 11:
        if (!heroine->isCommandQueueEmpty())
            break;
        startTalk(step == 2 ? "gloamlordMagicRelease" : "gloamlordMagicCollect");
        ++step;
        break;
    case 3:
        if (!talkOver())
            break;
        if (talk)
            talk->clear(false);
        startTalk("tavessaUseDarkMagic");
        step = 4;
        break;
    case 4:
    {
        // This waits until the talk is idle or finished, not only finished.
        if (talk && !talk->isIdle() && !talk->isFinished())
            break;
        playSound("chain_snap", kPriority);
        if (talk)
            talk->clear(false);
        // The freed figure replaces the held one at its spot, or appears beside marker 2 if the
        // held one is gone.
        Position at{marker(2).x + kGloamlordBigNpcBeside, marker(2).y};
        if (GenericNpc* held = getScriptNpc())
        {
            at = held->getPosition();
            held->remove();
        }
        auto* freed = new GenericNpc(getPlane(), at, nullptr, kFreedNpcId);
        freed->workValue = kFreedNpcWalk;
        freed->setGravity(0.0f);
        freed->setFacing(-1.0f);
        freed->customAction(kWalkOffAction);
        freed->customUpdateEnabled = true;
        freed->setDepth(kFreedNpcDepth);
        // The freed figure is not the boss's, so it is dropped from npc and never removed by the
        // boss.
        npc = nullptr;
        stateTimer = kReleaseWait;
        step = 5;
        break;
    }
    case 5:
        if (stateTimer != 0 && --stateTimer != 0)
            break;
        dropCommand();
        heroine->startCommand();
        heroine->queueCommand(Collidable::kCommandRun, m1.x, m1.y, 0, nullptr);
        heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineLampSuck, nullptr);
        heroine->startCommand();
        counter = 0;
        step = 6;
        break;
    case 6:
    {
        const AnimSequencer& pose = heroine->getAnimSequencer();
        // A cloud is made once her lamp pose is past frame 3 and the gap timer has run out.
        // makeMagicCloud moves the scene on after the last cloud.
        if (pose.getState() == kHeroineLampSuck && pose.getFrameInSegment() > kCloudFromFrame &&
            !(stateTimer != 0 && --stateTimer != 0))
            makeMagicCloud();
        // Once the first cloud exists, the idle loop is restarted whenever it is not playing.
        if (counter > 0 && step == 6 && Snd::exists() && !Snd::audio().isVoicePlaying(&cloudVoice))
            Snd::playSound(&cloudVoice, "magic_cloud_idle", kCloudPriority, -1, kCloudVolume, 0.0f, -1.0f);
        break;
    }
    // After the talk she is let go: standing, out of the cutscene.
    case 7:
    case 12:
        if (!talkOver())
            break;
        heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, kHeroineStanding, nullptr);
        heroine->startCommand();
        dropCommand();
        world.setCutsceneActive(false);
        if (talk)
            talk->clear(true);
        ++step;
        break;
    case 8:
        // The lift waits until every cloud has gone. The loop sound stops with them.
        if (world.countDrawablesOfType(kEntityType_MagicCloud) != 0)
            break;
        if (cloudVoice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&cloudVoice))
            Snd::audio().stopVoice(&cloudVoice);
        world.setCutsceneActive(true);
        playSound("whoosh_screen_whiteout", kPriority);
        heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineTwirl, nullptr);
        heroine->startCommand();
        heroine->setVelocityXY(0.0f, 0.0f);
        heroine->setGravity(0.0f);
        heroine->trailActive = 1;
        timer = kHoldTicks;
        step = 9;
        break;
    // Each tick she is held still and lifted by kLiftStep until she reaches m1.y + kLiftHeight,
    // then set exactly there. On first arrival, sounds are cut and sparkles attached. After the
    // hold she falls again under world gravity.
    case 9:
    {
        heroine->setVelocityXY(0.0f, 0.0f);
        heroine->setGravity(0.0f);
        const Position at = heroine->getPosition();
        const float top = m1.y + kLiftHeight;
        if (at.y + kLiftStep <= top)
        {
            heroine->setPosition({at.x, at.y + kLiftStep});
            break;
        }
        heroine->setPosition({at.x, top});
        if (!liftStarted)
        {
            Snd::stopAllSounds();
            playSound("whoosh_screen_whiteout", kPriority);
            attachHeroineSparkles();
            liftStarted = 1;
        }
        // timer, set in step 8, only counts down once she is at the top.
        if (timer > 0 && --timer > 0)
            break;
        playSound("tavessa_teleport_in", kPriority);
        dropCommand();
        heroine->startCommand();
        heroine->queueCommand(Collidable::kCommandPlayAnimState, 0.0f, 0.0f, kHeroineFall, nullptr);
        heroine->startCommand();
        heroine->setGravity(world.getGravity());
        step = 10;
        break;
    }
    case 13:
        Snd::PlayMusic(kBattleMusic, kGloamlordBigMusicFade);
        setState(kStateResume, false);
        break;
    default: break;
    }
}

// Each cloud gets its formation number from counter. Only after the kCloudCount-th does the scene
// go on to the float talk.
void GloamlordBig::makeMagicCloud()
{
    Tavessa* heroine = getWorld()->getPlayer();
    Rect box;
    heroine->getCollisionBox(box, Collidable::kBoxOther);
    // Without a lamp box the cloud comes from where she stands.
    const Position at = heroine->getPosition();
    // The lamp box is read as the Collidable's other box.
    const Vec2 centre = box.hasArea() ? box.getCenter() : Vec2{at.x, at.y};
    auto* cloud = new MagicCloud(getPlane(), centre.x, centre.y, nullptr, 0xFFFF, 0, true);
    cloud->formationIndex = counter;
    if (++counter < kCloudCount)
    {
        stateTimer = kCloudGap;
        return;
    }
    heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
    heroine->startCommand();
    if (ConversationManager* talk = getWorld()->conversationManager)
        talk->startConversation("gloamlordMagicFloat", true, false, false);
    heroine->danceWithoutLamp = 1;
    step = 7;
}

MagicEmitter* GloamlordBig::getSparkles()
{
    if (sparkles && !getWorld()->isObjectAlive(sparkles))
        sparkles = nullptr;
    return sparkles;
}

// At most one emitter lives at a time, and none is made without the heroine.
void GloamlordBig::attachHeroineSparkles()
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (getSparkles() || !heroine)
        return;
    sparkles = new MagicEmitter(getPlane(), heroine->getPosition(), 2.0f, 1.0f, 0, 0.0f, 1, uint8_t(7));
    sparkles->interval = 2;
    sparkles->baseLife = 512;
    sparkles->randomLife = 0;
    sparkles->growth = 0.0f;
    sparkles->gravity = 0.0f;
    sparkles->startAlpha = 120;
    sparkles->maxAlpha = 200;
    sparkles->pattern = MagicEmitter::kConverge;
    sparkles->spin = 0.0f;
    sparkles->duration = 150;
}

void GloamlordBig::tick()
{
    // A tick that comes after removal does nothing.
    if (!getWorld()->isObjectAlive(this))
        return;
    if (stateTimer != 0)
        --stateTimer;
    if (hud)
        hud->reticleOn = getState() == kStateFinishballPhase ? 1 : 0;
    switch (getState())
    {
    case kStateResume: setState(kStateCannonVolley, false); break;
    case kStateCannonVolley: cannonVolley(); break;
    case kStateSwordRain: swordRain(); break;
    case kStatePistolCarousel: pistolCarousel(); break;
    case kStatePillarPhase: pillarPhase(); break;
    case kStateDarkMagicScene: darkMagicScene(); break;
    case kStateFinishballPhase: finishballPhase(); break;
    case kStateRingBurst: ringBurst(); break;
    case kStateFinishballHit: finishballHit(); break;
    default: break;
    }
    shake();
    const MultiAnim& body = *getMultiAnim();
    const Position& at = body.getPosition();
    const Position& head = body.getNodeOffset(0);
    // headPoint is taken after the state code has moved the figure, so the heads and the hurt box
    // match this tick's pose.
    headPoint = {at.x + head.x, at.y + head.y};
    updateHeads();
    for (size_t i = 0; i < kNodeCount; ++i)
        getMultiAnim()->getNode(uint32_t(i)).sprite.setDrawParam(kNodeDrawParams[i]);
}

// The amplitude is shakeTimer/100. A full shake jitters up to 3/16 on each axis and shrinks in a
// straight line. In the Finishball phase the timer is counted down by finishballPhase instead of
// here.
void GloamlordBig::shake()
{
    if (shakeTimer <= 0)
        return;
    const float a = float(shakeTimer) / float(kFullShake);
    if (getState() != kStateFinishballPhase)
        --shakeTimer;
    const float r1 = a > 0.0f ? Zentrel::randomFloatRange(-a, a) : 0.0f;
    const float r2 = a > 0.0f ? Zentrel::randomFloatRange(-a, a) : 0.0f;
    const Position& at = getPosition();
    setPosition({at.x + r1 * kShakeStep, at.y + r2 * kShakeStep});
    wobbleAngle += kWobbleStep;
    if (wobbleAngle >= 360.0f)
        wobbleAngle -= 360.0f;
    // The dizzy head rocks by up to 10 degrees, scaled by the amplitude; the wobble advances 16
    // degrees a tick.
    dizzyTurn = std::sin(wobbleAngle * kGloamlordBigDegrees) * kWobbleDegrees * a;
}

void GloamlordBig::stepHeadFrames()
{
    // All three heads keep animating, even while hidden.
    stepFrame(dizzyTick, dizzyFrame, kDizzyFrames);
    stepFrame(idleTick, idleFrame, kIdleFrames);
    stepFrame(attackTick, attackFrame, kAttackFrames);
    dizzyHead.setAnim(dizzyHeadAnim.get(), uint32_t(dizzyFrame));
    idleHead.setAnim(idleHeadAnim.get(), uint32_t(idleFrame));
    attackHead.setAnim(attackHeadAnim.get(), uint32_t(attackFrame));
}

void GloamlordBig::updateHeads()
{
    const float turn = dizzyTurn * kGloamlordBigDegrees;
    // Only the dizzy head is rotated, about headPoint; the other two are only placed.
    dizzyHead.setTransform(std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn), headPoint.x,
                           headPoint.y);
    idleHead.setPosition(headPoint.x, headPoint.y);
    attackHead.setPosition(headPoint.x, headPoint.y);
    MultiAnim& body = *getMultiAnim();
    if (defeated)
    {
        for (Zentrel::Render::AnimVisible* head : {&dizzyHead, &idleHead, &attackHead})
            head->setAlpha(0.0f);
        body.getNode(1).sprite.setAlpha(0.0f);
        body.getNode(2).sprite.setAlpha(0.0f);
        return;
    }
    const int32_t s = getState();
    // Heads by state: dizzy while the Finishball phase is dazed or after a hit; attack while
    // firing, slashing, zipping or charging the ring; none during scenes, the intro, death and
    // pillar flinches; idle otherwise.
    Zentrel::Render::AnimVisible* shown = &idleHead;
    if ((s == kStateFinishballPhase && dizzy) || s == kStateFinishballHit)
        shown = &dizzyHead;
    else if ((s == kStateCannonVolley && step >= 1) || (s == kStateSwordRain && attackFlag) ||
             (s == kStatePistolCarousel && step >= 1) || s == kStateRingBurst)
        shown = &attackHead;
    else if (s == kStateKilled || s == kStageWaiting || s == kStageBattleStart || s == kStateDarkMagicScene ||
             (s == kStatePillarPhase && getHitFlag))
        shown = nullptr;
    for (Zentrel::Render::AnimVisible* head : {&dizzyHead, &idleHead, &attackHead})
        head->setAlpha(head == shown ? 1.0f : 0.0f);
    // The figure's own head pieces show only while no separate head does.
    body.getNode(1).sprite.setAlpha(shown ? 0.0f : 1.0f);
    body.getNode(2).sprite.setAlpha(shown ? 0.0f : 1.0f);
    stepHeadFrames();
    // During the ring burst the colour and blink are left to ringBurst, so its tint is not reset.
    if (s == kStateRingBurst)
        return;
    // A blow or a Finishball hit sets blinkCounter to 10. Flag bit 3 stays set on the heads until
    // it runs out.
    if (blinkCounter > 0)
        --blinkCounter;
    for (Zentrel::Render::AnimVisible* head : {&dizzyHead, &idleHead, &attackHead})
    {
        head->setColour(0xFFFFFF);
        if (blinkCounter > 0)
            head->setFlagBit3();
        else
            head->clearFlagBit3();
    }
}

// A placed boss skips the intro: full size, cutscene and music at once. Otherwise, over several
// ticks, it grows from kStartScale as a black shape, is lit by the thunder colour for kTintTicks
// ticks, and then lets the heroine go.
void GloamlordBig::onBattleStart()
{
    World& world = *getWorld();
    MultiAnim& body = *getMultiAnim();
    if (placed)
    {
        body.setScale(bodyScale = 1.0f);
        world.setCutsceneActive(true);
        advanceStage();
        Snd::PlayMusic(kBattleMusic, kGloamlordBigMusicFade);
        return;
    }
    switch (introStep)
    {
    case 0:
        playSound("env_energy_charge", 10, 0.5f);
        introStep = 1;
        // Falls through, so growth starts on the same tick as the charge sound.
        [[fallthrough]];
    case 1:
        body.setTint(0x000000);
        // The scale is clamped so that growth stops exactly at 1.
        bodyScale = std::clamp(bodyScale + kGrowthStep, 0.0f, 1.0f);
        body.setScale(bodyScale);
        if (bodyScale >= 1.0f)
        {
            introStep = 2;
            Global::setFlashHeld(0);
            world.setAmbientColor(0xFFFFFF);
        }
        break;
    case 2:
        body.setTint(world.thunderColour);
        if (++introCounter > kTintTicks)
        {
            world.lightning = 0;
            introCounter = 0;
            introStep = 3;
        }
        break;
    case 3:
    {
        if (Tavessa* heroine = world.getPlayer())
        {
            heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, kHeroineStanding, nullptr);
            heroine->startCommand();
            heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
        }
        advanceStage();
        Snd::PlayMusic(kBattleMusic, kGloamlordBigMusicFade);
        if (world.conversationManager)
            world.conversationManager->clear(true);
        introStep = 4;
        break;
    }
    default: break;
    }
}

// Step 0 sets up a one-second descent to 10 above marker 1. Step 1 follows it while the final
// defeat sequence runs alongside. The stage advances once that sequence is done.
void GloamlordBig::onDefeated()
{
    switch (outroStep)
    {
    case 0:
        deathStep = 0;
        tweenFrom = getPosition();
        tweenTo = {marker(1).x, marker(1).y + kDescent};
        tween.setDuration(1.0f, false);
        tween.setEasing(kDescentEasing, true);
        getMultiAnim()->setPaused(false);
        getMultiAnim()->playLooping("move_down", true);
        finalDefeat = 1;
        outroStep = 1;
        break;
    case 1:
    {
        tween.update(kGloamlordBigTick);
        const float t = tween.getValue();
        // The point is blended by hand from the eased value.
        setPosition({tweenFrom.x + (tweenTo.x - tweenFrom.x) * t, tweenFrom.y + (tweenTo.y - tweenFrom.y) * t});
        if (tween.getProgress() >= 1.0f)
            outroStep = 2;
        break;
    }
    default: break;
    }
    if (runDefeatSequence(true))
        advanceStage();
}

// Steps the death sequence until the white flash is held. It then waits there until the
// screen-clear voice stops. The call that marks the sequence done still returns false; the next
// call returns true.
bool GloamlordBig::runDefeatSequence(bool final)
{
    if (deathStep == kStepDone)
        return true;
    if (deathStep != kStepWhiteHeld)
        stepDeathSequence(kFlashBelow, final ? Ending::WhiteOut : Ending::NoFade, kDefeatPitchRange);
    if (deathStep != kStepWhiteHeld)
        return false;
    // Granted at the flash itself: a screen-clear sound that cannot play loses nothing.
    if (phase == 2 && !championGranted)
    {
        championGranted = 1;
        Achievements::unlock("GuardianGenie");
        Achievements::completeArmed("DuskbornChampion");
    }
    if (!Snd::audio().isVoicePlaying(&screenClearVoice))
        deathStep = kStepDone;
    return false;
}

void GloamlordBig::onDeathExplosion()
{
    const Position& at = getPosition();
    // Explosions pop across a box 32 wide and 16 high around the boss. top is the larger y.
    spawnExplosions(getPlane(),
                    Rect{at.x - kGloamlordBigExplosionHalfWidth, at.x + kGloamlordBigExplosionHalfWidth, at.y + kExplosionHalfHeight,
                         at.y - kExplosionHalfHeight},
                    getFacing());
}

void GloamlordBig::onWhiteFlash()
{
    // The first defeat's flash does nothing here. Only the final one refills her health and stands
    // her up.
    if (!finalDefeat)
        return;
    Global::clearTimedPowerUps();
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    heroine->setHealth(uint8_t(Player::getMaxHealth()));
    heroine->commands[heroine->commandIndex % Collidable::kCommandCount].kind = Collidable::kCommandEmpty;
    heroine->queueCommand(Collidable::kCommandSetState, 0.0f, 0.0f, kHeroineStanding, nullptr);
    heroine->startCommand();
}

// After this, defeated keeps every head hidden in updateHeads.
void GloamlordBig::onHideBody()
{
    getMultiAnim()->setAlpha(0.0f);
    for (Zentrel::Render::AnimVisible* head : {&dizzyHead, &idleHead, &attackHead})
        head->setAlpha(0.0f);
    defeated = 1;
}

// ---- The final phase: the flight, the Finishball, the ring burst and the one-time scene ----

namespace
{

constexpr int32_t kRingAttacker = 238;
constexpr float kRingSpeed = 0.21875f;
constexpr float kRingStart = 1.4f;
// The charging head's tint, 0xRRGGBB: magenta, its green byte rising and falling.
constexpr uint32_t kChargeTint = 0xFE00FF;
constexpr int32_t kChargeStep = 4;
constexpr int32_t kCoolStep = 8;
constexpr float kPixels = 16.0f;
constexpr float kAlphaSnap = 1.0e-4f;
constexpr float kBodyFade = 0.05f;
// At the start of the Finishball phase, node 7 fades out first and comes back last.
constexpr size_t kFirstToGo = 7;
// The middle group's stage ends when its last node, 15, has faded.
constexpr std::array<size_t, 6> kMiddleNodes = {3, 4, 5, 6, 8, 15};
constexpr size_t kMiddleLast = 15;
constexpr size_t kOuterLast = 21;
constexpr int32_t kAfterScene = 100;
constexpr int32_t kReticleFadeIn = 16;
constexpr float kReticleFollow = 0.1f;
constexpr int32_t kShakeStill = 80;
constexpr float kFlightSway = 4.0f;
constexpr float kFlightWobble = 3.0f;
constexpr float kFlightReach = 7.0f;
constexpr float kFallSeconds = 3.0f;
// The fall's tween advances 1/12 s per tick, so the 3-second fall lasts 36 ticks.
constexpr float kFallTick = 1.0f / 12.0f;
constexpr float kFallFrom = 28.0f;
constexpr float kLowestLanding = 3.0f;
constexpr float kFinishballStartScale = 4.0f;
// The ball shrinks from 4 to 0.4 over the fall, which matches the scale used for its landing box.
constexpr float kFinishballShrink = 3.6f;
constexpr float kFinishballBoxScale = 0.4f;
constexpr float kDropShake = 2.0f;
constexpr int32_t kScreamAfter = 60;
constexpr float kFallDrawParam = 10.0f;
constexpr float kGlowLift = 4.0f;
constexpr float kFallStepShare = 0.25f;
constexpr int32_t kImpactTicks = 15;
constexpr int32_t kMissDepth = 1500;
constexpr float kMissShrink = 0.07f;
constexpr float kMissLargest = 0.35f;
constexpr float kMissFade = 0.1f;
constexpr float kBurstClip = 1.0f / 6.0f;
constexpr float kBurstFast = 0.75f;
constexpr float kBurstSlow = 0.4f;
constexpr int32_t kPuffEvery = 15;
constexpr float kPuffRing = 3.0f;
constexpr float kPuffClip = 0.25f;
constexpr float kGloamlordBigPuffFade = 0.2f;
constexpr float kPuffShrink = 1.75f;
constexpr float kGloamlordBigPuffSpeed = 4.0f;
constexpr float kFadedBelow = 0.05f;
constexpr float kBlackLevel = 0.01f;
constexpr int32_t kSceneWait = 100;
constexpr uint8_t kSceneAction = 138;

// An alpha step, clamped to 0..1 and snapped to its end when the sum only misses it by
// the float error of twenty steps.
float stepAlpha(float alpha, float delta)
{
    const float next = std::clamp(alpha + delta, 0.0f, 1.0f);
    if (next < kAlphaSnap)
        return 0.0f;
    if (next > 1.0f - kAlphaSnap)
        return 1.0f;
    return next;
}

// Only one turn is added or taken away. Callers pass angles less than a turn outside the range.
float wrapDegrees(float angle)
{
    if (angle >= 360.0f)
        return angle - 360.0f;
    if (angle < 0.0f)
        return angle + 360.0f;
    return angle;
}

// A one-second fade of the screen to or from black.
void fadeBlack(bool out)
{
    Transition::setColour(0x000000);
    Transition::setDuration(1.0f);
    if (out)
        Transition::fadeOut();
    else
        Transition::fadeIn();
}

// Nodes 1 and 2 are left out of the body fades because updateHeads sets their alpha.
bool isHeadPiece(size_t node)
{
    return node == 1 || node == 2;
}

} // namespace

const ProjectileParams GloamlordBig::kRingShot = GloamlordBullet::fireballParams(kRingSpeed, kRingAttacker);

// Steps: 0 flies up, fades the body and runs the one-time scene; 1 fades in the reticle; 2 flies
// and aims; 3 drops the ball; 4 handles a miss; 5 strikes. The flight runs during steps 2 to 4, so
// the head keeps moving while the ball falls.
void GloamlordBig::finishballPhase()
{
    if (shakeTimer > 0)
        --shakeTimer;
    if (step >= 2 && step <= 4)
        flyFigureEight();
    switch (step)
    {
    case 0:
    {
        bool arrived = true;
        // After the scene, later entries do not travel; arrived stays true and only the tween's
        // clock moves.
        if (finalSceneDone)
            tween.update(kGloamlordBigTick);
        else
            arrived = followTween();
        if (!arrived || !fadeOutBody())
            break;
        if (!finalSceneDone)
        {
            // The after-scene wait counts only once the scene has returned done. It gives 100
            // ticks before the first aim.
            if (runFinalScene() && ++timer > kAfterScene)
                finalSceneDone = 1;
            break;
        }
        if (hud)
        {
            const Position on = heroineOnScreen();
            hud->reticlePosition = {on.x, on.y};
        }
        getAnimSequencer().setPaused(true);
        playSound("menu_text_box_slides_up_02", kPriority);
        timer = 0;
        step = 1;
        break;
    }
    case 1:
        followReticle();
        if (hud)
        {
            // Alpha rises 16 a tick, so the reticle is fully shown after 16 ticks.
            hud->reticleAlpha = std::clamp(hud->reticleAlpha + kReticleFadeIn, 0, 255);
            if (hud->reticleAlpha < 255)
                break;
        }
        step = 2;
        break;
    case 2:
        followReticle();
        if (GameControls::isShootPressed())
        {
            dropFinishball();
            break;
        }
        // The ring burst only starts once the head has taken a hit. It then comes every
        // kRingCountdown+1 ticks of aiming or missing.
        if (hits == 0)
            break;
        if (ringCountdown == 0)
        {
            ringCountdown = kRingCountdown;
            setState(kStateRingBurst, false);
        }
        else
            --ringCountdown;
        break;
    case 3: fallFinishball(); break;
    case 4: missFall(); break;
    case 5: strike(); break;
    default: break;
    }
}

// The main angle a0 traces sin(a0) across and sin(2·a0) up and down, a figure eight 7 wide and 4
// high around marker 1. Each hit adds one more angle: a1 varies a0's speed, a2 adds a 4-unit sway,
// and a3 widens the reach by up to 3. orbitPattern mirrors the eight.
void GloamlordBig::flyFigureEight()
{
    // The speed factor is 0 while shakeTimer is above 80 and rises to 1 as the shake ends.
    float s = 1.0f;
    if (shakeTimer > kShakeStill)
        s = 0.0f;
    else if (shakeTimer > 0)
        s = float(shakeTimer) / float(kShakeStill);
    float& a0 = orbitAngles[0];
    float& a1 = orbitAngles[1];
    float& a2 = orbitAngles[2];
    float& a3 = orbitAngles[3];
    if (hits >= 1)
        a1 = wrapDegrees(a1 + s);
    if (hits >= 2)
        a2 = wrapDegrees(a2 + 2.0f * s);
    if (hits >= 3)
        a3 = wrapDegrees(a3 + 3.0f * s);
    const float sin1 = std::sin(a1 * kGloamlordBigDegrees);
    float k = 1.0f;
    // With no hits a0 advances 1 degree a tick, one loop in 360 ticks. After one hit, k runs from
    // -1.7 to 2.3, so the flight can stall and reverse.
    if (hits == 1)
        k = 2.0f * sin1 + 0.3f;
    else if (hits == 2)
        k = 2.5f * sin1 + 0.4f;
    else if (hits >= 3)
        k = 3.0f * sin1 + 0.5f;
    a0 = wrapDegrees(a0 + s * k);
    const float dx = orbitPattern % 2 == 0 ? 1.0f : -1.0f;
    const float dy = orbitPattern >= 2 ? 1.0f : -1.0f;
    const Position m1 = marker(1);
    setPosition({m1.x + kFlightSway * std::sin(a2 * kGloamlordBigDegrees) +
                     (kFlightWobble * std::sin(a3 * kGloamlordBigDegrees) + kFlightReach) * std::sin(a0 * kGloamlordBigDegrees) * dx,
                 m1.y + kFlightUp + kFlightSway * std::sin(2.0f * a0 * kGloamlordBigDegrees) * dy});
}

Drawable::Position GloamlordBig::cameraPosition() const
{
    const GameCamera* camera = getWorld()->getCamera();
    // Without a camera, the origin stands in for it.
    if (!camera)
        return {0.0f, 0.0f};
    return {camera->getTransform().tx, camera->getTransform().ty};
}

// Converts to screen pixels at 16 per unit, one unit above her feet. For example, her at (12, 5)
// with the camera at (10, 3) gives (32, 48).
Drawable::Position GloamlordBig::heroineOnScreen() const
{
    const Tavessa* heroine = getWorld()->getPlayer();
    const Position camera = cameraPosition();
    const Position her = heroine ? heroine->getPosition() : camera;
    return {(her.x - camera.x) * kPixels, (her.y - camera.y + 1.0f) * kPixels};
}

void GloamlordBig::followReticle()
{
    if (!hud)
        return;
    const Position goal = heroineOnScreen();
    Vec2& at = hud->reticlePosition;
    // The reticle covers a tenth of the remaining distance each tick.
    at = {at.x + (goal.x - at.x) * kReticleFollow, at.y + (goal.y - at.y) * kReticleFollow};
}

void GloamlordBig::dropFinishball()
{
    const Position camera = cameraPosition();
    const Position reticle = hud ? Position{hud->reticlePosition.x, hud->reticlePosition.y} : heroineOnScreen();
    // The reticle is turned back into world units from the camera. Without a hud, her own screen
    // point is used.
    const Position aimed{camera.x + reticle.x / kPixels, camera.y + reticle.y / kPixels};
    const Position m0 = marker(0);
    tween.init();
    tween.setEasing(kEaseSineIn, true);
    tween.setDuration(kFallSeconds, true);
    tweenFrom = {aimed.x, m0.y + kFallFrom};
    // The ball falls straight down from 28 above marker 0 to the aimed height, but never lower
    // than 3 above marker 0.
    tweenTo = {aimed.x, std::max(aimed.y, m0.y + kLowestLanding)};
    for (Zentrel::Render::AnimVisible* view : {&finishballSprite, &finishballGlow})
    {
        view->setPosition(tweenFrom.x, tweenFrom.y);
        view->setAlpha(0.0f);
        view->setDepth(kFinishballDepth);
    }
    setFinishballScale(kFinishballStartScale);
    if (hud)
        hud->reticleAlpha = 0;
    getMultiAnim()->setPaused(true);
    if (CameraShake* shake = getWorld()->getCameraShake())
    {
        shake->dx = kDropShake;
        shake->dy = kDropShake;
        shake->randomSign = 1;
    }
    // Sixty ticks of wait; the scream plays at their end and the fall begins.
    timer = kScreamAfter;
    step = 3;
    playSound("boss_tank_cannon", kPriority);
}

void GloamlordBig::fallFinishball()
{
    if (timer > 0)
    {
        if (--timer == 0)
            playSound("foley_fall_scream", kPriority);
        return;
    }
    tween.update(kFallTick);
    const Position at = tween.lerpPoint(tweenFrom, tweenTo);
    const float value = tween.getValue();
    const float dy = at.y - finishballSprite.getTransform().ty;
    finishballSprite.setPosition(at.x, at.y);
    finishballGlow.setPosition(at.x, at.y);
    finishballSprite.setAlpha(1.0f);
    finishballGlow.setAlpha(1.0f - value);
    finishballSprite.setDrawParam(value * kFallDrawParam);
    finishballGlow.setDrawParam(value * kFallDrawParam + kGlowLift);
    // finishballFallStep is reset to a quarter of this tick's vertical move whenever it is above
    // that move. A missed ball keeps moving by it afterwards.
    if (finishballFallStep > dy)
        finishballFallStep = dy * kFallStepShare;
    const float scale = kFinishballStartScale - kFinishballShrink * value;
    setFinishballScale(scale);
    spawnImpactSmoke();
    if (tween.elapsed < tween.duration - kTweenEnd)
        return;
    getMultiAnim()->setPaused(false);
    // The landing test uses the Finishball's box at 0.4 scale around the landing point against the
    // head's hurt box.
    const Rect local = scaleRectAboutCentre(finishballCollision->getBox(0, kFinishballBox), kFinishballBoxScale);
    const Rect ball{local.left + at.x, local.right + at.x, local.top + at.y, local.bottom + at.y};
    Rect head;
    getCollisionBox(head, kHurtBox);
    if (Collidable::rectsOverlap(ball, head))
    {
        getMultiAnim()->setPaused(true);
        impactPoint = at;
        timer = kImpactTicks;
        step = 5;
        playSound("boss_tank_crash", kPriority);
        spawnImpactSmoke();
        return;
    }
    // A miss carries the ball one fall step further and sets it at the miss depth. Its recorded
    // scale of 0.4 is where missFall's shrinking starts.
    finishballSprite.setPosition(at.x, at.y + finishballFallStep);
    finishballGlow.setPosition(at.x, at.y + finishballFallStep);
    finishballSprite.setDepth(kMissDepth);
    finishballGlow.setDepth(kMissDepth);
    finishballScale = kFinishballBoxScale;
    step = 4;
    spawnImpactSmoke();
}

// Each tick the ball shrinks by 0.07 (never above 0.35) and fades by 0.1, so it vanishes in about
// ten ticks. Aiming then starts again from the reticle fade-in. The ring countdown keeps running
// meanwhile.
void GloamlordBig::missFall()
{
    const auto& t = finishballSprite.getTransform();
    finishballSprite.setPosition(t.tx, t.ty + finishballFallStep);
    finishballGlow.setPosition(t.tx, t.ty + finishballFallStep);
    setFinishballScale(std::clamp(finishballScale - kMissShrink, 0.0f, kMissLargest));
    finishballSprite.setAlpha(stepAlpha(finishballSprite.getAlpha(), -kMissFade));
    if (finishballSprite.getAlpha() <= 0.0f)
        step = 1;
    finishballGlow.setAlpha(0.0f);
    spawnImpactSmoke();
    if (hits != 0 && ringCountdown != 0)
        --ringCountdown;
}

void GloamlordBig::strike()
{
    if (timer > 0)
    {
        // For 15 ticks the ball jitters up to 2 pixels either way around the impact point.
        const int32_t k = Zentrel::randomIntRange(-2, 2);
        const int32_t j = Zentrel::randomIntRange(-2, 2);
        for (Zentrel::Render::AnimVisible* view : {&finishballSprite, &finishballGlow})
            view->setPosition(impactPoint.x + float(j) / kPixels, impactPoint.y + float(k) / kPixels);
        --timer;
        return;
    }
    finishballSprite.setAlpha(0.0f);
    finishballGlow.setAlpha(0.0f);
    const auto burst = [&](const char* file, float from, float every, float to, float speed) {
        for (float a = from; a <= to; a += every)
        {
            auto* effect =
                new EffectPlayer(getPlane(), impactPoint.x, impactPoint.y, file, 1, getFacing(), true, kBurstClip, false);
            effect->setRotation(float(Zentrel::randomIntRange(0, 360)) * kGloamlordBigDegrees);
            effect->setVelocity({speed * std::cos(a * kGloamlordBigDegrees) / kPixels, speed * std::sin(a * kGloamlordBigDegrees) / kPixels});
        }
    };
    // This makes twelve fast pops at 30-degree steps and nine slow ones at 40-degree steps. The
    // last call runs its loop once, giving one still explosion.
    burst("PopcornExplosion.anim", 0.0f, 30.0f, 330.0f, kBurstFast);
    burst("PopcornExplosion.anim", 0.0f, 40.0f, 320.0f, kBurstSlow);
    burst("bossExplosion.anim", 0.0f, 360.0f, 0.0f, 0.0f);
    getMultiAnim()->setPaused(false);
    setState(kStateFinishballHit, false);
}

void GloamlordBig::spawnImpactSmoke()
{
    const float s = finishballScale;
    const auto& t = finishballSprite.getTransform();
    // The ring of puffs starts at the frame count's angle, so each tick's ring is turned a degree
    // from the last. Puffs are kPuffEvery degrees apart.
    const int32_t first = int32_t(Global::getFrameCount() % 360u);
    for (int32_t i = 0; i < kImpactPuffs; ++i)
    {
        const float a = float(first + i * kPuffEvery) * kGloamlordBigDegrees;
        // Radius, speed and size all follow the ball's scale. For example, at scale 2 the puffs
        // sit 6 units out and move 0.5 a tick.
        auto* puff = new EffectPlayer(getPlane(), t.tx + kPuffRing * s * std::cos(a), t.ty - kPuffRing * s * std::sin(a),
                                      "Smoke.anim", -1, 0.0f, true, kPuffClip, false);
        puff->setFadeOut(true, kGloamlordBigPuffFade);
        puff->setScale(s / kPuffShrink);
        puff->setVelocity({kGloamlordBigPuffSpeed * s * std::cos(a) / kPixels, -kGloamlordBigPuffSpeed * s * std::sin(a) / kPixels});
        puff->setRotation(a);
        puff->getVisible().setDepth(finishballGlow.getDepth());
        puff->getVisible().setDrawParam(std::max(finishballGlow.getDrawParam() - kGlowLift, 0.0f));
    }
}

void GloamlordBig::ringBurst()
{
    attackHead.clearFlagBit3();
    // full is read before this tick's change, so each phase ends on the tick after the timer
    // reaches 255.
    const bool full = timer == 255;
    if (step == 0)
    {
        if (full)
        {
            playSound("enemy_attack_magic_bubbly", kPriority);
            const auto& head = attackHead.getTransform();
            for (int32_t i = 0; i < kRingBullets; ++i)
            {
                const float a = float(i) * (360.0f / float(kRingBullets)) * kGloamlordBigDegrees;
                const Position along{std::cos(a), std::sin(a)};
                new GloamlordBullet(getPlane(), {head.tx + kRingStart * along.x, head.ty + kRingStart * along.y},
                                    along, kRingShot);
            }
            timer = 0;
            step = 1;
            // The green byte is 255 minus the timer. Charging at 4 a tick turns the head from near
            // white to magenta in 64 ticks; after the shot it starts back at white.
            attackHead.setColour(kChargeTint + uint32_t(255 - timer) * 256u);
            return;
        }
        timer = std::min(timer + kChargeStep, 255);
        attackHead.setColour(kChargeTint + uint32_t(255 - timer) * 256u);
        return;
    }
    // While cooling, green rises again at 8 a tick, so about 32 ticks pass before aiming resumes.
    timer = std::min(timer + kCoolStep, 255);
    attackHead.setColour(kChargeTint + uint32_t(timer) * 256u);
    if (full)
        setState(kStateFinishballPhase, false);
}

// The hit state ends only when the body is fully back and "big_hit" is held at its end. The last
// required hit kills the boss and clears its bullets.
void GloamlordBig::finishballHit()
{
    const bool whole = fadeInBody();
    if (!whole || !getMultiAnim()->isHeldAtEnd())
        return;
    if (hits >= kFinishballHits)
    {
        getWorld()->removeAllOfType(GloamlordBullet::kEntityType, false);
        setState(kStateKilled, false);
    }
    else
        setState(kStateFinishballPhase, false);
}

// At 0.05 a tick, each stage takes about 20 ticks: node 7 first, then the middle group until node
// 15 is gone, then every node but the head pieces. The return value is true once every non-head
// node is fully transparent.
bool GloamlordBig::fadeOutBody()
{
    MultiAnim& body = *getMultiAnim();
    const auto fade = [&](size_t node) {
        Zentrel::Render::AnimVisible& sprite = body.getNode(uint32_t(node)).sprite;
        sprite.setAlpha(stepAlpha(sprite.getAlpha(), -kBodyFade));
    };
    switch (bodyFadeStage)
    {
    case 0:
        fade(kFirstToGo);
        if (body.getNode(kFirstToGo).sprite.getAlpha() <= 0.0f)
            bodyFadeStage = 1;
        break;
    case 1:
        for (const size_t node : kMiddleNodes)
            fade(node);
        if (body.getNode(kMiddleLast).sprite.getAlpha() <= 0.0f)
            bodyFadeStage = 2;
        break;
    default:
        for (size_t node = 0; node < kNodeCount; ++node)
            if (!isHeadPiece(node))
                fade(node);
        break;
    }
    for (size_t node = 0; node < kNodeCount; ++node)
        if (!isHeadPiece(node) && body.getNode(uint32_t(node)).sprite.getAlpha() > 0.0f)
            return false;
    return true;
}

bool GloamlordBig::fadeInBody()
{
    MultiAnim& body = *getMultiAnim();
    const auto fade = [&](size_t node) {
        Zentrel::Render::AnimVisible& sprite = body.getNode(uint32_t(node)).sprite;
        sprite.setAlpha(stepAlpha(sprite.getAlpha(), kBodyFade));
    };
    switch (bodyFadeStage)
    {
    case 0:
        // Fades in the reverse order: first the outer nodes 0, 9 to 14 and 16 to 21, until node 21
        // is opaque; then the middle group; then node 7. Together with nodes 1 and 2 these cover
        // all 22 nodes.
        for (size_t node = 0; node < kNodeCount; ++node)
            if (node == 0 || (node >= 9 && node <= 14) || node >= 16)
                fade(node);
        if (body.getNode(kOuterLast).sprite.getAlpha() >= 1.0f)
            bodyFadeStage = 1;
        break;
    case 1:
        for (const size_t node : kMiddleNodes)
            fade(node);
        if (body.getNode(kMiddleLast).sprite.getAlpha() >= 1.0f)
            bodyFadeStage = 2;
        break;
    default: fade(kFirstToGo); break;
    }
    for (size_t node = 0; node < kNodeCount; ++node)
        if (!isHeadPiece(node) && body.getNode(uint32_t(node)).sprite.getAlpha() < 1.0f)
            return false;
    return true;
}

void GloamlordBig::holdSceneView(Position at, float heroineAlpha)
{
    World& world = *getWorld();
    if (GameCamera* camera = world.getCamera())
        camera->setPosition(at);
    if (Tavessa* heroine = world.getPlayer())
    {
        heroine->setPosition(at);
        heroine->setAlpha(heroineAlpha);
    }
}

bool GloamlordBig::runFinalScene()
{
    World& world = *getWorld();
    Tavessa* heroine = world.getPlayer();
    const Position m5 = marker(5);
    GenericNpc* speaker = getScriptNpc();
    // In steps 2 to 5, the camera and the hidden heroine are pinned to marker 5 every tick, and
    // the speaker keeps facing left.
    if (finalSceneStep >= 2 && finalSceneStep <= 5)
    {
        holdSceneView(m5, 0.0f);
        if (speaker)
            speaker->setFacing(-1.0f);
    }
    // Steps: 0 fades to black; 1 moves the view to marker 5 and brings in the speaker at marker 6;
    // 2 waits; 3 starts the talk; 4 waits for it and fades out; 5 restores the heroine and camera;
    // after that the scene reports done on every call.
    switch (finalSceneStep)
    {
    case 0:
        world.removeAllOfType(GloamlordBullet::kEntityType, false);
        world.setCutsceneActive(true);
        world.scriptedFade = 1;
        if (world.conversationManager)
            world.conversationManager->clear(false);
        fadeBlack(true);
        finalSceneStep = 1;
        break;
    case 1:
    {
        if (Transition::getLevel() >= kFadedBelow)
            break;
        // The fade is held just above black while the view is moved.
        Transition::set(kBlackLevel, kBlackLevel);
        savedHeroinePosition = heroine ? heroine->getPosition() : m5;
        savedCameraPosition = cameraPosition();
        holdSceneView(m5, 0.0f);
        if (heroine)
            heroine->trailActive = 0;
        fadeBlack(false);
        // The new figure becomes npc, so getScriptNpc returns it as the speaker.
        npc = new GenericNpc(getPlane(), marker(6), nullptr, kFinalSceneNpcId);
        npc->setFacing(-1.0f);
        finalSceneStep = 2;
        break;
    }
    case 2:
        if (++finalSceneCounter > kSceneWait)
            finalSceneStep = 3;
        break;
    case 3:
        // Without its speaker the talk is skipped.
        if (speaker)
            speaker->beginTalk();
        finalSceneStep = 4;
        break;
    case 4:
    {
        const ConversationManager* talk = world.conversationManager;
        // Over once the talk has finished or its speaker has gone back to standing.
        const bool over = !speaker || !talk || talk->isFinished() ||
                          (!talk->isRunning() && speaker->getNpcState() != NPC::kStateRunning &&
                           speaker->getNpcState() != NPC::kStateConversation);
        if (!over)
            break;
        if (speaker)
        {
            speaker->customAction(kSceneAction);
            speaker->customUpdateEnabled = true;
        }
        world.setCutsceneActive(false);
        fadeBlack(true);
        finalSceneStep = 5;
        break;
    }
    case 5:
        if (Transition::getLevel() >= kFadedBelow)
            break;
        Transition::set(kBlackLevel, kBlackLevel);
        if (GameCamera* camera = world.getCamera())
            camera->setPosition(savedCameraPosition);
        if (heroine)
        {
            heroine->setPosition(savedHeroinePosition);
            heroine->setAlpha(1.0f);
            heroine->trailActive = 1;
        }
        fadeBlack(false);
        finalSceneStep = 6;
        break;
    default:
        // The scripted fade is released only once the scene is over.
        world.scriptedFade = 0;
        return true;
    }
    return false;
}
