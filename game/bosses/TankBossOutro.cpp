// The tank's defeat: the death sequence, then the scene that closes the first fight.
#include "game/app/Achievements.h"
#include "game/app/Analytics.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/bosses/AmmoVarlot.h"
#include "game/bosses/TankBoss.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EnemySummon.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Each speed goes to setVelocityX, and its sign sets the direction. kGuardInSpeed is negative, so
// it walks the guards to lower x, from the gate to their posts.
constexpr float kFriendSpeed = 0.09375f;
constexpr float kGuardInSpeed = -0.0625f;
constexpr float kTankBossOutroWalkSpeed = 0.0625f;
constexpr float kTobbinSpeed = 0.08125f;
// Walkers stop at their posts within kPlaceTolerance. A leaving character is stopped and taken out
// of the scene within the wider kExitTolerance.
constexpr float kPlaceTolerance = 0.1f;
constexpr float kExitTolerance = 0.2f;
// Each friend sets off once the one before is this far from the entrance.
constexpr float kFriendSpacing = 2.5f;
// Tobbin's post is marker 6's x minus this value.
constexpr float kTobbinBeside = 0.35f;
// The guards and the driver are talked to from this far from their exit.
constexpr float kTalkDistance = 10.0f;
constexpr float kFriendClipSpeed = 0.25f;
constexpr float kIdleClipSpeed = 0.15f;
constexpr float kMayorClipSpeed = 0.15f;
// The number of updates outroReward waits after starting the fade-out. After that it continues
// only once the fade level is at or below kRewardLevel.
constexpr uint8_t kTankBossOutroFadeTicks = 100;
constexpr float kRewardLevel = 0.1f;
constexpr uint8_t kDriverCountdown = 10;
// kItemGetState is the heroine state that outroThanks waits out. kSummonsTreasure is the treasure
// index that outroTreasure grants and shows.
constexpr int32_t kItemGetState = 44;
constexpr int32_t kSummonsTreasure = 12;
// Guard A starts kGuardOffset to the left of guard B at the gate marker. The two depths put them
// on different draw layers.
constexpr float kGuardOffset = 1.5f;
constexpr float kGuardADepth = 5990.0f;
constexpr float kGuardBDepth = 5989.0f;
constexpr float kExitFadeSeconds = 5.0f;

// setClip is called only when there is no clip yet or the clip's name differs, so calling this
// every frame does not set the same clip again.
void setClipOnce(EnemySummon& character, const char* clip)
{
    if (!character.getClip() || std::strcmp(character.getClip(), clip) != 0)
        character.setClip(clip);
}

// The walking rule: the character gets the speed while it is farther than the
// tolerance from x; there it stops. True once it stands there.
bool walkTo(EnemySummon& character, float x, float speed, float tolerance)
{
    // The sign of speed does not follow from which side x is on. The caller must pass a speed that
    // points toward x, or the character walks away and never arrives. Example: at 10, heading for
    // 14 with tolerance 0.1, speed must be positive. At 13.95 the character stops and true is
    // returned.
    if (std::fabs(character.getPosition().x - x) > tolerance)
    {
        character.setVelocityX(speed);
        return false;
    }
    character.setVelocityX(0.0f);
    return true;
}

// Hidden and out of every touch test.
void hide(EnemySummon& character)
{
    // Zeroing both the mask and the category takes the character out of collision on both sides.
    // Showing it again later with setAlpha does not restore either.
    character.removeFromHitList();
    character.setCollisionMask(0);
    character.setCollisionCategory(0);
    character.setAlpha(0.0f);
}

} // namespace

EnemySummon* TankBoss::makeCharacter(const char* animFile, float x, float y, float clipSpeed, bool ignoresHeroine)
{
    // Every outro character starts on the boss's plane with the "Walk" clip. Only the anim file,
    // the position, the clip speed and ignoresHeroine differ.
    return new EnemySummon(nullptr, getPlane(), animFile, x, y, kCannonballAttack, "Walk", true, nullptr, false,
                           ignoresHeroine, nullptr, nullptr, nullptr, true, clipSpeed);
}

void TankBoss::talk(const char* key)
{
    // Without a conversation manager nothing is started, and talkFinished then reports true, so
    // the outro never stalls waiting for text.
    if (ConversationManager* manager = getWorld()->conversationManager)
        manager->startConversation(key, true, false, false);
}

bool TankBoss::talkFinished()
{
    const ConversationManager* manager = getWorld()->conversationManager;
    return !manager || manager->isFinished();
}

void TankBoss::endTalk()
{
    // clear(false) keeps the letterbox up between the outro's conversations.
    if (ConversationManager* manager = getWorld()->conversationManager)
        manager->clear(false);
}

void TankBoss::onDefeated()
{
    // The step is copied before the handler runs, so moveWalkers sees the step this frame started
    // in. A walker is therefore released by leaveAt one frame after a step change at the earliest.
    const int32_t step = deathStep;
    switch (step)
    {
    case kStepReward:
        outroReward();
        return;
    case kStepPreFriends:
        outroPreFriends();
        return;
    case kStepPlaces:
        outroPlaces();
        return;
    case kStepGuards:
        outroGuards();
        return;
    case kStepTreasure:
        outroTreasure();
        return;
    case kStepThanks:
        outroThanks();
        return;
    case kStepGuardsOut:
        outroGuardsOut();
        return;
    case kStepDriverOut:
        outroDriverOut();
        // From kStepDriverOut to kStepLament the handlers break instead of returning, so
        // moveWalkers also runs for these steps.
        break;
    case kStepTobbinOut:
        outroTobbinOut();
        break;
    case kStepMayorOut:
        outroMayorOut();
        break;
    case kStepTurvikOut:
        outroTurvikOut();
        break;
    case kStepOndrelOut:
        outroOndrelOut();
        break;
    case kStepLament:
        if (talkFinished())
            deathStep = kStepExitSettings;
        break;
    case kStepExitSettings:
        // The exit settings are applied for one frame only. After that, every update that finds
        // kStepExit clears the timed power-ups and calls advanceStage.
        shortenExit();
        Transition::setDuration(kExitFadeSeconds);
        deathTimer = 0;
        deathStep = kStepExit;
        return;
    case kStepExit:
        Global::clearTimedPowerUps();
        advanceStage();
        return;
    default:
        // Any step not named here belongs to the fight's own death sequence, before the outro
        // starts.
        runDeathSequence();
        return;
    }
    moveWalkers(step);
}

void TankBoss::outroReward()
{
    World& world = *getWorld();
    // The timed power-ups are cleared on every call, including the calls that only wait for the
    // fade.
    Global::clearTimedPowerUps();
    // The flag makes the fade-out start only once. First call: outroDelay is set to 100 and
    // counted down to 99. The 100th call brings it to 0. The 101st call goes on, provided the fade
    // level is at or below 0.1.
    if (!(outroFlags & kOutroFadeStarted))
    {
        world.scriptedFade = 1;
        Transition::fadeOut();
        outroFlags |= kOutroFadeStarted;
        outroDelay = kTankBossOutroFadeTicks;
    }
    if (outroDelay > 0)
    {
        --outroDelay;
        return;
    }
    if (Transition::getLevel() > kRewardLevel)
        return;
    std::string minutes;
    // Everything below runs once, because the step moves to kStepPreFriends at the end.
    Analytics::sendEvent("Progression", "IntroBossDefeated", "", Analytics::formatPlayMinutes(minutes).c_str());
    Achievements::unlock("Ret2Go");
    Achievements::completeArmed(kArmedAchievement);
    Transition::fadeIn();
    world.scriptedFade = 0;
    setGravity(0.0f);

    const auto& markers = world.levelMarkers;
    // Marker 3 is the friends' entrance and marker 0 is the gate. Later steps walk the characters
    // between these markers and toward markers 1, 2 and 4 to 7.
    const auto& entrance = markers[3];
    ondrel = makeCharacter("Ondrel.anim", entrance.x, entrance.y, kFriendClipSpeed, false);
    turvik = makeCharacter("Turvik.anim", entrance.x, entrance.y, kFriendClipSpeed, false);
    mayor = makeCharacter("Mayor.anim", entrance.x, entrance.y, kMayorClipSpeed, false);
    tobbin = makeCharacter("Tobbin.anim", entrance.x, entrance.y, kFriendClipSpeed, false);
    Global::setFrameCountdown(kDriverCountdown);

    const auto& gate = markers[0];
    guardA = makeCharacter("PalaceGuard.anim", gate.x - kGuardOffset, gate.y, 0.0f, true);
    guardB = makeCharacter("PalaceGuard.anim", gate.x, gate.y, 0.0f, true);
    // The guards stay hidden and face left until outroGuards shows them. walkFootsteps is set on
    // both.
    for (auto [guard, depth] : {std::pair{guardA, kGuardADepth}, std::pair{guardB, kGuardBDepth}})
    {
        hide(*guard);
        guard->setFacing(-1.0f);
        guard->setDepth(depth);
        guard->walkFootsteps = true;
    }
    deathTimer = 0;
    deathStep = kStepPreFriends;
    talk("TankBoss_PreFriends");
    // The four friends stay hidden while the PreFriends conversation runs. outroPreFriends shows
    // them only after both the fade and that conversation end.
    for (EnemySummon* friendly : {ondrel, turvik, mayor, tobbin})
        hide(*friendly);
}

void TankBoss::outroPreFriends()
{
    if (Transition::isFading() || !talkFinished())
        return;
    endTalk();
    deathStep = kStepPlaces;
    deathTimer = 0;
    // Each call to live is given the address of a pointer, and only friends it accepts are shown.
    for (EnemySummon** friendly : {&tobbin, &ondrel, &turvik, &mayor})
        if (live(*friendly))
            (*friendly)->setAlpha(1.0f);
}

void TankBoss::outroPlaces()
{
    const auto& markers = getWorld()->levelMarkers;
    const float entrance = markers[3].x;
    // A friend who has gone counts as in place, and as far from the entrance.
    const auto away = [entrance](EnemySummon* friendly) {
        // A friend that is gone counts as away, so the next friend in line is not held back.
        return !friendly || std::fabs(friendly->getPosition().x - entrance) > kFriendSpacing;
    };
    const auto settle = [](EnemySummon& friendly) {
        friendly.setClipSpeed(kIdleClipSpeed);
        setClipOnce(friendly, "Idle");
    };
    // Tobbin only walks right and is snapped onto his post the first time he reaches or passes it.
    // Each other friend stops once walkTo finds it within kPlaceTolerance of its marker.
    if (!(outroFlags & kOutroTobbinPlaced))
    {
        const float post = markers[6].x - kTobbinBeside;
        if (!live(tobbin))
            outroFlags |= kOutroTobbinPlaced;
        else if (tobbin->getPosition().x < post)
            tobbin->setVelocityX(kFriendSpeed);
        else
        {
            tobbin->setPosition({post, tobbin->getPosition().y});
            tobbin->setVelocityX(0.0f);
            settle(*tobbin);
            outroFlags |= kOutroTobbinPlaced;
        }
    }
    struct Walk
    {
        EnemySummon** walker;
        EnemySummon* before;
        int marker;
        uint16_t flag;
    };
    // Each friend follows the one before it: Ondrel waits for Tobbin, Turvik for Ondrel, and the
    // Mayor for Turvik. For example, with the entrance at 100, Ondrel sets off once Tobbin is past
    // 102.5. The table is rebuilt each frame, so the check uses current positions.
    const Walk walks[] = {{&ondrel, live(tobbin), 4, kOutroOndrelPlaced},
                          {&turvik, live(ondrel), 5, kOutroTurvikPlaced},
                          {&mayor, live(turvik), 7, kOutroMayorPlaced}};
    for (const Walk& w : walks)
    {
        // A friend that is already placed is skipped, so its flag is set only once. A friend that
        // is missing is simply counted as placed.
        if (!away(w.before) || (outroFlags & w.flag))
            continue;
        if (!live(*w.walker))
            outroFlags |= w.flag;
        else if (walkTo(**w.walker, markers[size_t(w.marker)].x, kFriendSpeed, kPlaceTolerance))
        {
            settle(**w.walker);
            outroFlags |= w.flag;
        }
    }
    constexpr uint16_t placed = kOutroOndrelPlaced | kOutroTurvikPlaced | kOutroTobbinPlaced | kOutroMayorPlaced;
    // The conversation and the next step wait until all four flags are set.
    if ((outroFlags & placed) != placed)
        return;
    talk("TankBossComplete_PreGuardIntro");
    deathTimer = 0;
    deathStep = kStepGuards;
}

void TankBoss::outroGuards()
{
    // The guards do not move until the PreGuardIntro conversation ends.
    if (!talkFinished())
        return;
    const auto& markers = getWorld()->levelMarkers;
    bool standing = true;
    // Guard A walks to marker 2 and guard B to marker 1, both to the left at kGuardInSpeed. A
    // missing guard counts as standing.
    for (auto [guard, post] : {std::pair{live(guardA), markers[2].x}, std::pair{live(guardB), markers[1].x}})
    {
        if (!guard)
            continue;
        guard->setAlpha(1.0f);
        if (walkTo(*guard, post, kGuardInSpeed, kPlaceTolerance))
            setClipOnce(*guard, "Idle");
        else
            standing = false;
    }
    // The GiveSummons conversation starts only once both guards stand at their posts.
    if (!standing)
        return;
    endTalk();
    talk("TankBossComplete_GiveSummons");
    deathTimer = 0;
    deathStep = kStepTreasure;
}

void TankBoss::outroTreasure()
{
    if (!talkFinished())
        return;
    endTalk();
    // The treasure is marked owned in the inventory, and the heroine shows it with her
    // treasure-get display.
    if (Player* player = Global::getPlayer())
        player->getInventory().setTreasureOwned(kSummonsTreasure, true, true);
    if (Tavessa* heroine = getWorld()->getPlayer())
    {
        heroine->setTreasureToDisplay(kSummonsTreasure);
        heroine->showTreasureGet();
    }
    deathTimer = 0;
    deathStep = kStepThanks;
}

void TankBoss::outroThanks()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // While the heroine is in kItemGetState, the thank-you conversation waits.
    if (heroine && heroine->getState() == kItemGetState)
        return;
    // The flag keeps "TankBossComplete" from starting again on each frame spent waiting for it to
    // end.
    if (!(outroFlags & kOutroTalkStarted))
    {
        talk("TankBossComplete");
        outroFlags |= kOutroTalkStarted;
    }
    if (!talkFinished())
        return;
    endTalk();
    deathStep = kStepGuardsOut;
    // The guards turn right and walk toward the gate. outroGuardsOut keeps them moving from here.
    for (EnemySummon** guard : {&guardA, &guardB})
        if (live(*guard))
        {
            (*guard)->setFacing(1.0f);
            (*guard)->setVelocityX(kTankBossOutroWalkSpeed);
            setClipOnce(**guard, "Walk");
        }
}

void TankBoss::outroGuardsOut()
{
    const float gate = getWorld()->levelMarkers[0].x;
    bool far = false;
    // far is set while any live guard is more than kTalkDistance from the gate. Once both are
    // within it, the Ammo conversation starts and moveWalkers takes over bringing them to the
    // gate.
    for (EnemySummon** guard : {&guardA, &guardB})
        if (live(*guard) && std::fabs((*guard)->getPosition().x - gate) > kTalkDistance)
        {
            (*guard)->setVelocityX(kTankBossOutroWalkSpeed);
            far = true;
        }
    if (far)
        return;
    talk("TankBossComplete_Ammo");
    deathStep = kStepDriverOut;
}

void TankBoss::outroDriverOut()
{
    // The driver is sent only once, after the Ammo conversation ends. The flag is set even when
    // there is no driver, so the wait is not repeated.
    if (!(outroFlags & kOutroDriverSent))
    {
        if (!talkFinished())
            return;
        endTalk();
        // The driver walks right with no gravity and no collision, playing the walk state of its
        // anim sequencer.
        if (live(driver))
        {
            driver->setVelocityX(kTankBossOutroWalkSpeed);
            driver->setFacing(1.0f);
            driver->setGravity(0.0f);
            driver->setCollisionCategory(0);
            driver->setCollisionMask(0);
            driver->getAnimSequencer().requestState(AmmoVarlot::kAnimWalk, 0);
        }
        outroFlags |= kOutroDriverSent;
    }
    const float gate = getWorld()->levelMarkers[0].x;
    // Within kTalkDistance of the gate, the Tobbin conversation starts and the heroine turns left.
    // From kStepTobbinOut on, moveWalkers walks the driver the rest of the way and removes it
    // within kExitTolerance.
    if (!live(driver) || std::fabs(driver->getPosition().x - gate) <= kTalkDistance)
    {
        talk("TankBossComplete_Tobbin");
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->setFacing(-1.0f);
        deathStep = kStepTobbinOut;
    }
    else
        driver->setVelocityX(kTankBossOutroWalkSpeed);
}

void TankBoss::outroTobbinOut()
{
    // Tobbin sets off for the gate after the Tobbin conversation ends, with a faster clip than
    // when he stood idle.
    if (!(outroFlags & kOutroTobbinSent))
    {
        if (!talkFinished())
            return;
        endTalk();
        if (live(tobbin))
        {
            tobbin->setVelocityX(kTobbinSpeed);
            tobbin->setClipSpeed(1.0f / 3.0f);
            setClipOnce(*tobbin, "Walk");
        }
        outroFlags |= kOutroTobbinSent;
    }
    const float gate = getWorld()->levelMarkers[0].x;
    // Within kTalkDistance of the gate, the Mayor conversation starts. From kStepMayorOut on,
    // moveWalkers kills Tobbin once he is within kExitTolerance of the gate.
    if (!live(tobbin) || std::fabs(tobbin->getPosition().x - gate) < kTalkDistance)
    {
        talk("TankBossComplete_Mayor");
        deathStep = kStepMayorOut;
    }
    else
        tobbin->setVelocityX(kTankBossOutroWalkSpeed);
}

void TankBoss::outroMayorOut()
{
    if (!(outroFlags & kOutroMayorSent))
    {
        if (!talkFinished())
            return;
        endTalk();
        if (live(mayor))
        {
            // The Mayor walks left, back to the entrance at marker 3.
            mayor->setVelocityX(-kTankBossOutroWalkSpeed);
            mayor->setFacing(-1.0f);
            setClipOnce(*mayor, "Walk");
        }
        outroFlags |= kOutroMayorSent;
    }
    const float entrance = getWorld()->levelMarkers[3].x;
    // Reaching the entrance within kExitTolerance ends the Mayor here directly, and the Turvik
    // conversation starts in the same frame.
    if (!live(mayor) || std::fabs(mayor->getPosition().x - entrance) < kExitTolerance)
    {
        talk("TankBossComplete_Turvik");
        deathStep = kStepTurvikOut;
        if (mayor)
        {
            mayor->setVelocityX(0.0f);
            mayor->kill();
            mayor = nullptr;
        }
    }
    else
        mayor->setVelocityX(-kTankBossOutroWalkSpeed);
}

void TankBoss::outroTurvikOut()
{
    if (!(outroFlags & kOutroTurvikSent))
    {
        if (!talkFinished())
            return;
        endTalk();
        if (live(turvik))
        {
            // Turvik sets off left at kTobbinSpeed. After that, each frame he is still away from
            // the entrance sets him to the plain walking speed.
            turvik->setVelocityX(-kTobbinSpeed);
            turvik->setFacing(-1.0f);
            turvik->setClipSpeed(kFriendClipSpeed);
            setClipOnce(*turvik, "Walk");
        }
        outroFlags |= kOutroTurvikSent;
    }
    const float entrance = getWorld()->levelMarkers[3].x;
    // Turvik is not killed here. moveWalkers takes him out through leaveAt, from kStepOndrelOut
    // on.
    if (!live(turvik) || std::fabs(turvik->getPosition().x - entrance) < kExitTolerance)
    {
        talk("TankBossComplete_Ondrel");
        deathStep = kStepOndrelOut;
    }
    else
        turvik->setVelocityX(-kTankBossOutroWalkSpeed);
}

void TankBoss::outroOndrelOut()
{
    if (!(outroFlags & kOutroOndrelSent))
    {
        if (!talkFinished())
            return;
        endTalk();
        if (live(ondrel))
        {
            ondrel->setVelocityX(-kTankBossOutroWalkSpeed);
            // Any negative facing turns the sprite.
            ondrel->setFacing(-1.3f);
            ondrel->setClipSpeed(kFriendClipSpeed);
            setClipOnce(*ondrel, "Walk");
        }
        outroFlags |= kOutroOndrelSent;
    }
    const float entrance = getWorld()->levelMarkers[3].x;
    // Ondrel's arrival ends the friends' exits. The lament conversation starts, and kStepLament
    // waits for it to finish.
    if (!live(ondrel) || std::fabs(ondrel->getPosition().x - entrance) < kExitTolerance)
    {
        deathStep = kStepLament;
        talk("TankBossComplete_TavessaLament");
        if (ondrel)
        {
            ondrel->setVelocityX(0.0f);
            ondrel->kill();
            ondrel = nullptr;
        }
    }
    else
        ondrel->setVelocityX(-kTankBossOutroWalkSpeed);
}

// Runs after every step from kStepDriverOut to kStepLament and moves the characters that earlier
// steps have released.
void TankBoss::moveWalkers(int32_t step)
{
    const auto& markers = getWorld()->levelMarkers;
    const float gate = markers[0].x;
    const float entrance = markers[3].x;
    // From kStepDriverOut on, each guard walks right to the gate and switches to "Idle" there.
    for (EnemySummon** guard : {&guardA, &guardB})
        if (live(*guard) && walkTo(**guard, gate, kTankBossOutroWalkSpeed, kExitTolerance))
            setClipOnce(**guard, "Idle");
    // The driver is walked off only from kStepTobbinOut on, so outroDriverOut controls it until
    // then. At the gate it is removed rather than killed.
    if (step >= kStepTobbinOut && live(driver))
    {
        if (std::fabs(driver->getPosition().x - gate) > kExitTolerance)
            driver->setVelocityX(kTankBossOutroWalkSpeed);
        else
        {
            driver->setVelocityX(0.0f);
            driver->remove();
            driver = nullptr;
        }
    }
    // Those who reach their exit leave the scene.
    const auto leaveAt = [this](EnemySummon*& character, float x) {
        if (live(character) && std::fabs(character->getPosition().x - x) <= kExitTolerance)
        {
            character->setVelocityX(0.0f);
            character->kill();
            character = nullptr;
        }
    };
    // Each leaver is released one step after it was sent: Tobbin at the gate from kStepMayorOut,
    // the Mayor and Turvik at the entrance from the step after their own.
    if (step >= kStepMayorOut)
        leaveAt(tobbin, gate);
    if (step >= kStepTurvikOut)
        leaveAt(mayor, entrance);
    if (step >= kStepOndrelOut)
        leaveAt(turvik, entrance);
}
