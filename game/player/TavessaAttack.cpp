// The charged run, her attacks and the trail effects.
#include "game/player/Tavessa.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/entity/EntityServices.h"
#include "game/player/TavessaShared.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

using namespace heroine;

namespace
{

// The boots dash: its damage is the collected magic, reloaded at every start.
constexpr HitInfo kChargedRunAttack{60, 15, 0, 46, 0, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, 0, 1, -1};

constexpr const char* kRunPuffAnim = "RunPuff.anim";
constexpr uint32_t kRed = 0xFF0000;

// A puff of dust kicked backwards from her feet.
void spawnRunPuff(Tavessa& t)
{
    // The puff's horizontal speed has the opposite sign to her facing, so it drifts behind her.
    const Drawable::Position at = t.getPosition();
    const float facing = t.getFacing();
    Drawable* puff = EntityServices::get().makeEffectPlayer(t.getPlane(), at.x, at.y, kRunPuffAnim, 1, facing, true,
                                                            0.25f, false);
    // The random draw comes before the null check, so the random stream advances whether or not a
    // puff was made. An odd result lifts the puff, and an even one sinks it.
    const float rise = Zentrel::randomIntRange(0, 10) % 2 != 0 ? 0.0125f : -0.0125f;
    if (!puff)
        return;
    puff->setScale(2.0f);
    puff->setVelocityXY(facing * -0.3125f, rise);
}

// The clip an afterimage of her animation state shows; null for states that leave none.
const char* trailClip(int32_t animState)
{
    // Only plain clip names are used here; afterimages ignore the N and G variants.
    switch (animState)
    {
    case kTavessaAnim_Run: return "Run";
    case kTavessaAnim_Jump: return "Jump";
    case kTavessaAnim_JumpTuck:
    case kTavessaAnim_JumpTuckHold: return "Jump_Tuck";
    case kTavessaAnim_Fall: return "Fall";
    case kTavessaAnim_Land: return "Land";
    case kTavessaAnim_Crawl: return "Crawl";
    case kTavessaAnim_Whip: return "Standing_Whip";
    case kTavessaAnim_JumpWhip: return "Jump_Whip";
    case kTavessaAnim_DuckWhip: return "Duck_Whip";
    case kTavessaAnim_Twirl: return "Twirl_Loop";
    default: return nullptr;
    }
}

} // namespace

void Tavessa::updateState()
{
    // The attack states keep the impact timer running for their whole length. Other states run it
    // only while the attack box has area or a charged run is on.
    if (isAnyOf(state, {kTavessaState_Whip, kTavessaState_JumpWhip, kTavessaState_DuckWhip, kTavessaState_DownThrust,
                        kTavessaState_Launched, kTavessaState_HeavyKick}))
    {
        Global::updateImpactTimer(true);
    }
    else
    {
        Rect box;
        getCollisionBox(box, kBoxAttack);
        Global::updateImpactTimer(box.hasArea() || isInChargedRun());
    }
    Creature::updateState();
}

HitInfo& Tavessa::getAttack(HitInfo& out, Collidable* victim)
{
    // The base attack is filled first, and a non-zero angry-food level then adds to its damage and
    // marks it boosted.
    Creature::getAttack(out, victim);
    if (const uint8_t boost = Global::getAngryFoodLevel(); boost != 0)
    {
        out.damage += boost;
        out.flags |= HitInfo::kFlagBoosted;
    }
    return out;
}

void Tavessa::onAttackLanded(HitInfo hit, int32_t result, Collidable* victim)
{
    Creature::onAttackLanded(hit, result, victim);
    // The base handler has already run for a null victim; only the effects below need one.
    if (!victim)
        return;
    const int32_t type = victim->getEntityType();
    if (state == kTavessaState_DownThrust)
    {
        // Switches, chests and blocks take the thrust without throwing her back up.
        if (result != kHitInvalid && result != kHitInvulnerable &&
            !isAnyOf(type, {kEntityType_FireTile, kEntityType_SkullBlock, kEntityType_Switch, kEntityType_Chest}))
        {
            bouncePending = 1;
            if (type == kEntityType_CannonBall)
                boostScale = 0.125f;
        }
        if (type == kEntityType_WhipBlock32)
            thrustHitTicks = 8;
    }
    // Only hits that were accepted or killed spark, and only on victims without noImpactEffect.
    if ((result == kHitAccepted || result == kHitKilled) && !victim->noImpactEffect)
        spawnImpactEffect(victim);
}

void Tavessa::spawnImpactEffect(Collidable* victim)
{
    if (!victim)
        return;
    Position at;
    victim->getContactPoint(at, this);
    if (Drawable* spark = EntityServices::get().makeEffectPlayer(getPlane(), at.x, at.y, "Impact.anim", 1, getFacing(),
                                                                 true, 0.25f, false))
        spark->setNoWorldTint(1);
}

void Tavessa::startChargedRun(bool fromCharge)
{
    trailTicks = 0;
    Snd::playOnce("woosh_turbo", 20, -1.0f);
    // setAttack loads the dash table first. When the run comes from a charge, the table's damage
    // is stored as magic, and the damage is then always replaced by the stored magic.
    setAttack(kChargedRunAttack, true);
    if (fromCharge)
        Global::setMagic(static_cast<uint32_t>(attack.damage));
    attack.damage = Global::getMagic();
    spawnRunPuff(*this);
    chargeSequencer.getVisible().setAlpha(0.5f);
    chargeSequencer.requestState(0, 0);
    // The run animation is set directly instead of being requested.
    turned = 0;
    getAnimSequencer().setState(kTavessaAnim_Run, 0);
}

void Tavessa::updateCharge()
{
    // Starts only with charge state 1 and the attack input counter at exactly 1.
    if (Global::getChargeState() != 1 || input(kInputAttack) != 1)
        return;
    Global::setMagicStreak(0);
    Global::setChargeState(kChargeStateChargedRun);
    startChargedRun(true);
    Global::updateImpactTimer(true);
    if (state == kTavessaState_Run)
        stateTicks = 1;
    // The charge voice: at most every other start, and then three times in four.
    if (attackVoiceCooldown != 0)
        --attackVoiceCooldown;
    else if (Zentrel::randomIntRange(0, 100) > 25)
    {
        attackVoiceCooldown = 1;
        playVoice("vo_t_charge", 2);
    }
}

void Tavessa::updateChargedRunEffects()
{
    // Both are forced on every frame of the charged run.
    runSpeed = tunables.DashSpeed;
    // She runs over water.
    passWater = 0;

    const Position at = getPosition();
    // The counter goes 0, 2, 1, 0, so an afterimage appears every third call.
    if (trailTicks == 0)
    {
        EntityServices::get().makeAfterImage(getPlane(), at.x, at.y, kAnimFile, 2, getFacing(), true, 0.5f,
                                             "Boots_Run", 0);
        trailTicks = 2;
    }
    else
    {
        --trailTicks;
    }

    if (!getWorld()->isWaterAt(at.x, at.y - 0.125f))
    {
        // Two independent draws; either one returning zero makes a puff.
        if (Zentrel::randomInt(static_cast<int32_t>(stateTicks / 2)) == 0 || Zentrel::randomInt(25) == 0)
            spawnRunPuff(*this);
        return;
    }
    // Over water, a splash and its sound come on stateTicks 2, 6, 10 and so on.
    if (stateTicks % 4 != 2)
        return;
    if (Drawable* splash = EntityServices::get().makeEffectPlayer(getPlane(), at.x, at.y, "WaterSplash.anim", 1,
                                                                  getFacing(), true, 0.25f, false))
        splash->setScale(Zentrel::randomFloatRange(0.75f, 1.25f));
    Snd::playOnce("player_splash_water", 10, 1.0f + Zentrel::randomFloat(0.25f));
}

void Tavessa::leaveTrailImage()
{
    // Throttled by the global frame count, not by her own state ticks.
    if (Global::getFrameCount() % 3 != 0)
        return;
    const char* clip = trailClip(getAnimSequencer().getState());
    if (!clip)
        return;
    const Position at = getPosition();
    Drawable* image = EntityServices::get().makeAfterImage(getPlane(), at.x, at.y, kAnimFile, 1, getFacing(), true,
                                                           0.125f, clip, getAnimSequencer().getFrameInSegment());
    if (!image)
        return;
    // World tint off first: switching it off restores white, which would undo the red.
    image->setNoWorldTint(1);
    image->flashOn();
    image->setTint(kRed);
    image->setAlpha(0.6f);
    // Marked so that it can be hidden with the other afterimages.
    EntityServices::get().markAfterImageHideable(*image);
}

void Tavessa::spawnLandingDust()
{
    const Position at = getPosition();
    // No dust in the water, on entering it, or with water at the checked point near her feet.
    if (inWater || waterEntered || getWorld()->isWaterAt(at.x, at.y + 0.5f))
        return;
    // Two mirrored bursts that leave to either side.
    for (const float side : {1.0f, -1.0f})
        EntityServices::get().makeGenericParticles(getPlane(), at.x + side, at.y, 0.25f, 0.25f, side * 1.5625f,
                                                   0.03125f, 8, "FX_iceblock_particle01.texture", 1, 0.5f, 6200.0f);
}
