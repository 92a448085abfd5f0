// The heroine's per-frame update: the common frame steps, the block of her
// behaviour state, the common transitions and the tail.
#include "game/player/Tavessa.h"

#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/player/TavessaShared.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdlib>

using namespace heroine;

namespace
{

// Music id given to Snd::PlayMusic while story flag 51 and flag 110 are set and flag 52 is not;
// musicLatch starts it only once per such span.
constexpr int32_t kMusicNakedRun = 15;
// Swimming starts only when the water level is more than this above her y, so merely touching the
// surface does not switch her to the swim state.
constexpr float kWaterEntryDepth = 1.5f;

// (a + b) / 2 per channel of two 0xRRGGBB colours.
uint32_t averageRgb(uint32_t a, uint32_t b)
{
    // Channels are summed as ints before the shift, so the largest sum, 510, halves to 255 and
    // fits a byte. For example, 0xFF0000 and 0x0000FF give 0x7F007F.
    uint8_t ar = 0, ag = 0, ab = 0, br = 0, bg = 0, bb = 0;
    unpackRgb(a, ar, ag, ab);
    unpackRgb(b, br, bg, bb);
    return packRgb(static_cast<uint8_t>((ar + br) >> 1), static_cast<uint8_t>((ag + bg) >> 1),
                   static_cast<uint8_t>((ab + bb) >> 1));
}

} // namespace

uint32_t Tavessa::attackBoostColour(uint32_t frame)
{
    // A triangle wave over 48 frames: frame*8 mod 384 runs 0..376, minus 192 gives -192..184.
    // Frame 0 gives swing -192 and p 63, so 0xFF3F3F; frame 24 gives swing 0 and p 255, so white.
    // Red stays full, and green and blue stay equal.
    const int32_t swing = static_cast<int16_t>(static_cast<int32_t>((frame * 8u) % 384u) - 192);
    const uint32_t p = static_cast<uint32_t>(255 - std::abs(swing));
    return 0xFF0000u | p << 8 | p;
}

void Tavessa::tick()
{
    // The numbered steps run in a fixed order: later steps read flags set earlier in the same
    // frame, such as useNClips and useGClips read by syncAbilities.
    World& world = *getWorld();
    // Step 1: the hat and jump holds.
    if (hatCooldown != 0)
        --hatCooldown;
    if (inputCooldown != 0)
        --inputCooldown;
    // Step 2.
    if (getPlatformContact() == 0)
        platformContactSeen = 0;
    updateAttackBoostTint();
    updatePowerUpCompanions();
    // Lava-proof is recomputed every frame, so it holds only while the global charge state is the
    // charged run.
    lavaProof = Global::getChargeState() == kChargeStateChargedRun ? 1 : 0;
    updateChargeCancel();
    updateClipVariantsAndMusic();
    syncAbilities();
    // Step 10.
    if (getVelocityY() <= 0.0f)
        bounced = 0;
    if (pistolCooldown != 0)
        --pistolCooldown;
    if (thrustHitTicks != 0)
        --thrustHitTicks;
    // Step 11: every frame starts from the normal gravity.
    setGravity(tunables.Gravity);
    setMaxFallSpeed(tunables.MaxFallVelocity);
    // Step 12: at dash speed water blocks her box, so she runs over it.
    passWater = runSpeed != tunables.DashSpeed ? 1 : 0;
    // Health is copied from the global store each frame, so changes made elsewhere reach her here.
    hp = Global::getHealth();
    // Step 13: deep water, unless an exit carries her out (she would be taken out of
    // it, take it again in the next scan, and never leave).
    if (world.waterLevel > getPosition().y + kWaterEntryDepth && state != kTavessaState_PitFall && inWater &&
        !isPassingThroughExit())
        setState(kTavessaState_Swim, false);
    // Step 14: updrafts lift her only while the hat is out.
    if (Global::getFrameCount() % 3 == 0)
        updraftOn = isAnyOf(getAnimSequencer().getState(),
                            {kTavessaAnim_HatStart, kTavessaAnim_HatGlide, kTavessaAnim_HatRemove})
                        ? 1
                        : 0;
    // Step 15.
    if (onIceSlope && Global::getChargeState() != kChargeStateChargedRun && state != kTavessaState_Dead &&
        state != kTavessaState_Restore)
        setState(kTavessaState_IceSlide, false);
    // Step 16: a press made in a state that ignored it acts later while still held.
    const int16_t attackWord = input(kInputAttack);
    // A value of 1 is taken as the press frame and sets the latch; zero or below clears it; larger
    // values leave the latch as it was.
    if (attackWord == 1)
        attackLatch = 1;
    else if (attackWord <= 0)
        attackLatch = 0;
    const int16_t shootWord = input(kInputShootNoUp);
    if (shootWord == 1)
        shootLatch = 1;
    else if (shootWord <= 0)
        shootLatch = 0;
    leaveWhipImage();
    // Step 18.
    if (trailActive)
        leaveTrailImage();

    // The fireworks of the pirate flare move on with her.
    stepFireworks();

    // Step 19: the block of her state.
    const BlockEnd end = runStateBlock();
    // Return skips both the common transitions and the tail. Normal runs both. Any other value
    // skips the transitions but still runs the tail.
    if (end == BlockEnd::Return)
        return;
    if (end == BlockEnd::Normal)
        applyCommonTransitions();
    runTickTail();
}

void Tavessa::updateAttackBoostTint()
{
    // With no angry-food level the tint is left entirely alone; with a level but the effect
    // inactive, the normal tint is restored.
    if (Global::getAngryFoodLevel() == 0)
        return;
    if (!Global::isAngryFoodActive())
    {
        restoreTint();
        return;
    }
    const uint32_t colour = attackBoostColour(Global::getFrameCount());
    World& world = *getWorld();
    if (!world.lights.empty())
    {
        // With lights present, the light tint is refreshed first, blended with the pulse, and then
        // scaled by the light's brightness.
        updateTint();
        const uint32_t lightTint = getTint();
        uint8_t r = 0, g = 0, b = 0;
        unpackRgb(lightTint, r, g, b);
        // The integer mean of the light's channels scaled to 0..1 and clamped to 0.2..1. For
        // example, a 0x303030 light gives 48/255 ≈ 0.19, clamped to 0.2, so the blend is never
        // fully darkened.
        const float brightness = std::clamp(static_cast<float>((r + g + b) / 3) / 255.0f, 0.2f, 1.0f);
        unpackRgb(averageRgb(lightTint, colour), r, g, b);
        setTint(packRgb(static_cast<uint8_t>(static_cast<float>(r) * brightness),
                        static_cast<uint8_t>(static_cast<float>(g) * brightness),
                        static_cast<uint8_t>(static_cast<float>(b) * brightness)));
    }
    else if (!noWorldTint)
    {
        setTint(averageRgb(colour, world.getAmbientColor()));
    }
    else
    {
        setTint(colour);
    }
}

void Tavessa::updatePowerUpCompanions()
{
    // Step 4: one bubble shield while the flag stays set.
    if (Global::getBubbleShieldFlag() != 0)
    {
        // One shield per span of the flag being set; clearing the flag resets this, so the next
        // time it is set another shield is made.
        if (bubbleShieldSpawned == 0)
        {
            EntityServices::get().makeBubblePowerUp(getPlane(), getPosition().x, getPosition().y, nullptr);
            bubbleShieldSpawned = 1;
        }
    }
    else
    {
        bubbleShieldSpawned = 0;
    }
    // Step 5: the pike balls; the super level over one normal ball adds two, not three.
    const uint8_t level = Global::getPBallLevel();
    if (level == 0)
    {
        pikeBallsSpawned = 0;
        return;
    }
    // A level of 3 over a count of 1 restarts the count at 0, so the loop below calls
    // makePBallPowerUp with indices 0, 1 and 2.
    if (pikeBallsSpawned == 1 && level == 3)
        pikeBallsSpawned = 0;
    // Spawns one ball per missing index up to the level. The count only falls at level 0 or in the
    // case above, so a drop from 2 to 1 makes nothing.
    while (pikeBallsSpawned < level)
    {
        EntityServices::get().makePBallPowerUp(getPlane(), getPosition().x, getPosition().y, pikeBallsSpawned,
                                               nullptr);
        ++pikeBallsSpawned;
    }
}

void Tavessa::updateChargeCancel()
{
    if (Global::getChargeState() == 0)
        return;
    // The charge is cancelled when the stick gives no run speed, when a non-passable tile blocks
    // her, or when she is at the camera's edge.
    const bool cancel = getStickRunVelocity() == 0.0f ||
                        !World::isPassableTileType(static_cast<uint8_t>(getWallTile())) || isAtCameraEdge();
    // The room transitions keep the charge through the doorway.
    if (!cancel || isAnyOf(state, {kTavessaState_Run, kTavessaState_EnterRun, kTavessaState_EnterUp,
                                   kTavessaState_EnterDown, kTavessaState_ExitRun, kTavessaState_ExitDown,
                                   kTavessaState_ExitUp}))
        return;
    // Only a full charged run stops her current voice and plays the gasp; a partial charge ends
    // silently.
    if (Global::getChargeState() == kChargeStateChargedRun)
    {
        stopVoice();
        if (Snd::exists())
            Snd::playSound(&voice, "vo_t_gasp_scared_01", 20, 1, 1.0f, 0.0f, -1.0f);
    }
    Global::setChargeState(0);
    // Hides the charge effect and returns her to the normal run speed alongside the cleared global
    // state.
    chargeSequencer.getVisible().setAlpha(0.0f);
    resetRunSpeed();
}

void Tavessa::updateClipVariantsAndMusic()
{
    const SaveSlot& s = slot();
    // The N clips are active while flag 51 is set and flag 52 is not; leaving that span also
    // re-arms the music latch.
    if (s.getStoryFlag(51) && !s.getStoryFlag(52))
    {
        useNClips = 1;
        if (musicLatch == 0 && s.getStoryFlag(110))
        {
            Snd::PlayMusic(kMusicNakedRun, 1.0f / 30.0f);
            musicLatch = 1;
        }
    }
    else
    {
        useNClips = 0;
        musicLatch = 0;
    }
    useGClips = s.getStoryFlag(71) && !s.getStoryFlag(76) ? 1 : 0;
    // While either clip variant is active or she is staggering, timed power-ups are cleared every
    // frame, not just once.
    if (useNClips || useGClips || state == kTavessaState_Stagger)
        Global::clearTimedPowerUps();
}

void Tavessa::leaveWhipImage()
{
    static const char* const kClips[3] = {"Standing_Whip", "Jump_Whip", "Duck_Whip"};
    static const char* const kGClips[3] = {"G_Standing_Whip", "G_Jump_Whip", "G_Duck_Whip"};
    // After-images are left only in the three whip states, with a whip level, outside quicksand,
    // outside cutscenes, and when no trail is active.
    if (quicksandLevel != 0 || whipLevel == 0 || trailActive || getWorld()->cutsceneCount != 0 ||
        !isAnyOf(state, {kTavessaState_Whip, kTavessaState_JumpWhip, kTavessaState_DuckWhip}))
        return;
    if (trailTicks != 0)
    {
        --trailTicks;
        return;
    }
    // A reload of 2 with the decrement above means one image every third frame.
    trailTicks = 2;
    // Indexes the clip tables, relying on Whip, JumpWhip and DuckWhip being consecutive in that
    // order, so that which is 0..2.
    const auto which = static_cast<size_t>(state - kTavessaState_Whip);
    Drawable* image = EntityServices::get().makeAfterImage(
        getPlane(), getPosition().x, getPosition().y, kAnimFile, 1, getFacing(), true, 0.125f,
        useGClips ? kGClips[which] : kClips[which], getAnimSequencer().getFrameInSegment());
    if (!image)
        return;
    // A stronger whip leaves a more opaque image; for example, level 3 gives 0.55.
    image->setAlpha(static_cast<float>(getWhipLevel()) * 0.1f + 0.25f);
    EntityServices::get().markAfterImageHideable(*image);
}

void Tavessa::runTickTail()
{
    World& world = *getWorld();
    // A twirl or a living cage sets a one-shot skip of collision.
    if (state == kTavessaState_Twirl || (cage && world.isObjectAlive(cage)))
        skipCollisionOnce = 1;
    Rect box;
    getCollisionBox(box, 0);
    const Vec2 centre = box.getCenter();
    // The charge effect is centred on collision box 0 every frame, so it follows her even after
    // the state block moved her.
    chargeSequencer.getVisible().setPosition(centre.x, centre.y);
    getCollisionBox(box, 1);
    // Any area in collision box 1 this frame keeps the global impact timer running.
    if (box.hasArea())
        Global::updateImpactTimer(true);
}

// The block of her behaviour state; states without one (and values outside the
// table) go straight to the common transitions.
Tavessa::BlockEnd Tavessa::runStateBlock()
{
    // Every state value not listed, including out-of-range values, falls to default and gets the
    // common transitions.
    switch (state)
    {
    case kTavessaState_Idle: return updateIdleState();
    case kTavessaState_Hurt: return updateHurtState();
    case kTavessaState_Dead: return updateDeadState();
    case kTavessaState_JumpToTwirl: return updateJumpToTwirlState();
    case kTavessaState_Twirl: return updateTwirlState();
    case kTavessaState_Run: return updateRunState();
    case kTavessaState_Jump: return updateJumpState();
    case kTavessaState_Fall: return updateFallState();
    case kTavessaState_Land: return updateLandState();
    case kTavessaState_Duck: return updateDuckState();
    case kTavessaState_Crawl: return updateCrawlState();
    case kTavessaState_Swim: return updateSwimState();
    case kTavessaState_Whip: return updateWhipState();
    case kTavessaState_JumpWhip: return updateJumpWhipState();
    case kTavessaState_DuckWhip: return updateDuckWhipState();
    case kTavessaState_Pistol: return updatePistolState();
    case kTavessaState_JumpPistol: return updateJumpPistolState();
    case kTavessaState_Backdash: return updateBackdashState();
    case kTavessaState_Rope: return updateRopeState();
    case kTavessaState_DownThrust: return updateDownThrustState();
    case kTavessaState_EnterStand: return updateEnterStandState();
    case kTavessaState_EnterRun: return updateEnterRunState();
    case kTavessaState_EnterUp: return updateEnterUpState();
    case kTavessaState_EnterDown: return updateEnterDownState();
    case kTavessaState_ExitDoor: return updateExitDoorState();
    case kTavessaState_ExitRun: return updateExitRunState();
    case kTavessaState_ExitDown: return updateExitDownState();
    case kTavessaState_ExitUp: return updateExitUpState();
    case kTavessaState_PitFall: return updatePitFallState();
    case kTavessaState_HazardDeath: return updateHazardDeathState();
    case kTavessaState_HazardRespawn: return updateHazardRespawnState();
    case kTavessaState_Stagger: return updateStaggerState();
    case kTavessaState_Hidden: return updateHiddenState();
    case kTavessaState_Launched: return updateLaunchedState();
    case kTavessaState_Knockdown: return updateKnockdownState();
    case kTavessaState_Recover: return updateRecoverState();
    case kTavessaState_HeavyKick: return updateHeavyKickState();
    case kTavessaState_Lamp: return updateLampState();
    case kTavessaState_ItemGet: return updateItemGetState();
    case kTavessaState_Held: return updateHeldState();
    case kTavessaState_IceSlide: return updateIceSlideState();
    case kTavessaState_Restore: return updateRestoreState();
    case kTavessaState_Drink: return updateDrinkState();
    case kTavessaState_Eat: return updateEatState();
    case kTavessaState_WallBonk: return updateWallBonkState();
    default: return BlockEnd::Normal;
    }
}

void Tavessa::syncAbilities()
{
    // Abilities and equipment are only ever removed here, each frame, when the story flag or
    // treasure is missing; nothing in this method grants them.
    if (!slot().getStoryFlag(kLampStoryFlag))
        actionMask &= ~uint32_t(kTavessaAction_Lamp);
    if (!SaveData::ownsTreasure(kTreasureScimitar))
    {
        actionMask &= ~uint32_t(kTavessaAction_DownThrust);
        clearEquipment(kEquipScimitar);
    }
    if (!SaveData::ownsTreasure(kTreasureHat))
    {
        actionMask &= ~uint32_t(kTavessaAction_Hat);
        clearEquipment(kEquipHat);
    }
    if (!SaveData::ownsTreasure(kTreasurePistol))
    {
        actionMask &= ~uint32_t(kTavessaAction_Pistol);
        clearEquipment(kEquipPistol);
    }
    if (!SaveData::ownsTreasure(kTreasureBoots))
    {
        // Without the boots, any charge is dropped together with the equipment.
        if (Global::getChargeState() != 0)
            Global::setChargeState(0);
        clearEquipment(kEquipBoots);
    }
    // Reads the clip flags set earlier this frame: the cannon gives three air jumps only outside
    // both clip variants.
    airJumpsMax = SaveData::ownsTreasure(kTreasureCannon) && !useNClips && !useGClips ? 3 : 0;
}
