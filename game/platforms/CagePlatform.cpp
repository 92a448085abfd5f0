/*
 * Moves the cage between its two rest points to follow a saved switch. One per-tick callback runs
 * rest in kStateRest and travel otherwise, and each does its entry work once, when previousState
 * differs. rest starts a trip and takes the heroine along if she is inside. travel eases the cage
 * along the rail and drags her with it. On arrival it flips the side and rebuilds the tiles, and
 * rest's entry then releases her.
 */
#include "game/platforms/CagePlatform.h"

#include "game/app/Global.h"
#include "game/platforms/RoomHeroine.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

CagePlatform::CagePlatform(Plane* plane, Position position, AutoStart* record, uint8_t side)
    : HangingCage(plane, position, record, side, kEntityType, "CagePlatform"),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CagePlatform::tick>(this))
{
    switchId = record ? record->p4 : 0;
    // A switch already on at spawn shows the cage at its far point, with no trip.
    currentSide = Global::isSwitchOn(int(switchId)) ? uint8_t(1 - homeSide) : homeSide;
    setPosition(sidePoint(currentSide));
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&CagePlatform::animStateFactory>(this), {});
    getAnimSequencer().setFlipFlags(0);
    getAnimSequencer().requestState(0, 0);
    setDepth(kRestDepth);
    SetTiles();
    setNoWorldTint(1);
    despawns = 0;
}

void CagePlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CagePlatform(spawn.plane, spawn.position, &spawn.record, uint8_t(spawn.arg0));
    });
}

void CagePlatform::ClearTiles()
{
    clearFloor();
    clearColumns();
}

void CagePlatform::tick()
{
    if (state == kStateRest)
        rest();
    else
        travel();
}

void CagePlatform::rest()
{
    Tavessa* heroine = roomHeroine(*getWorld());
    if (previousState != kStateRest)
    {
        previousState = kStateRest;
        progress = 0;
        setDepth(kRestDepth);
        // Arrival releases a carried heroine with no velocity, and the switch test below still
        // runs on this same tick.
        if (carrying)
        {
            if (heroine)
            {
                heroine->setVelocityXY(0.0f, 0.0f);
                heroine->enterCage(nullptr);
            }
            carrying = 0;
        }
    }
    // It rests on its home side while the switch is off, on the other while on.
    const bool on = Global::isSwitchOn(int(switchId));
    // Example: home side 0 with the switch on and the cage at side 0 gives true != true, which is
    // false, so it travels. At side 1 the test is false != true, so it stays.
    if ((currentSide == homeSide) != on)
        return;
    state = kStateTravel;
    if (heroine && holdsHeroine())
    {
        carryOffset = {heroine->getPosition().x - getPosition().x, heroine->getPosition().y - getPosition().y};
        heroine->enterCage(this);
        carrying = 1;
    }
}

void CagePlatform::travel()
{
    if (previousState != kStateTravel)
    {
        previousState = kStateTravel;
        // Side 1 counts down from 60 and side 0 counts up from 0, so each trip follows the same
        // eased curve in reverse.
        progress = currentSide == 1 ? kLastProgress : 0;
        ClearTiles();
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAtObject(&voice, *this, "cage_platform_move", 5, 1, 0.75f, -1.0f);
    }
    // At progress 31, theta is pi/2: the cage is half the span from leftPoint, and its depth is
    // lowered by the full 3000.
    const float theta = float(progress) / kTravelDivisor * std::numbers::pi_v<float>;
    setPosition({leftPoint.x + (1.0f - (std::cos(theta) + 1.0f) * 0.5f) * kSpan, leftPoint.y});
    const float swing = std::trunc(std::sin(theta) * kSwingDepth);
    setDepth(kRestDepth - swing);
    Tavessa* heroine = roomHeroine(*getWorld());
    if (carrying && heroine)
    {
        heroine->setPosition({getPosition().x + carryOffset.x, getPosition().y + carryOffset.y});
        heroine->setVelocityXY(0.0f, 0.0f);
        heroine->setDepth(kCarriedDepth - swing);
    }
    // The uint8_t wrap lets one test end both trips: counting up stops at 61, and counting down
    // goes from 0 to 255. Either way, 61 positions are drawn.
    progress = uint8_t(progress + (currentSide == 0 ? 1 : -1));
    if (progress > kLastProgress)
    {
        state = kStateRest;
        progress = 0;
        currentSide = uint8_t(1 - currentSide);
        SetTiles();
    }
}
