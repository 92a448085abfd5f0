// The heroine's per-frame update: the common frame steps, the block of her
// behaviour state, the common transitions and the tail.
#include "game/player/Tavessa.h"

#include "game/app/Global.h"
#include "game/player/TavessaShared.h"

using namespace heroine;

void Tavessa::tick()
{
    if (inputCooldown != 0)
        --inputCooldown;
    stepFireworks();

    const BlockEnd end = runStateBlock();
    if (end == BlockEnd::Return)
        return;
    if (end == BlockEnd::Normal)
        applyCommonTransitions();
}

// The block of her behaviour state; states without one (and values outside the
// table) go straight to the common transitions.
Tavessa::BlockEnd Tavessa::runStateBlock()
{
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
    if (!slot().getStoryFlag(16))
        actionMask &= ~uint32_t(kTavessaAction_Lamp);
    if (!hasTreasure(kTreasureScimitar))
    {
        actionMask &= ~uint32_t(kTavessaAction_DownThrust);
        clearEquipment(kEquipScimitar);
    }
    if (!hasTreasure(kTreasureHat))
    {
        actionMask &= ~uint32_t(kTavessaAction_Hat);
        clearEquipment(kEquipHat);
    }
    if (!hasTreasure(kTreasurePistol))
    {
        actionMask &= ~uint32_t(kTavessaAction_Pistol);
        clearEquipment(kEquipPistol);
    }
    if (!hasTreasure(kTreasureBoots))
    {
        if (Global::getChargeState() != 0)
            Global::setChargeState(0);
        clearEquipment(kEquipBoots);
    }
    airJumpsMax = hasTreasure(kTreasureCannon) && !useNClips && !useGClips ? 3 : 0;
}
