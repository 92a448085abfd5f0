/*
 * Each tick the bubble pulses its alpha with the frame counter, follows the heroine with offsets
 * for hiding and being carried, and kills itself once the global shield is off.
 */
#include "game/effects/BubblePowerUp.h"

#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

BubblePowerUp::BubblePowerUp(Plane* plane, float x, float y, AutoStart* record)
    : PowerUpCompanion(plane, {x, y}, record, Zentrel::Delegate<>::bind<&BubblePowerUp::bubbleTick>(this))
{
    setUp(kEntityType_BubblePowerUp, kAnimFile, 0x1, 0x8, kAttack);
}

BubblePowerUp::~BubblePowerUp() = default;

void BubblePowerUp::bubbleTick()
{
    const float phase = static_cast<float>(getWorld()->getFrameCounter() % kPulsePeriod) / kPulsePeriod;
    // Alpha runs from 0.5 to 1.0: a counter at 0 gives 0.75, a quarter period 1.0, three quarters
    // 0.5.
    setAlpha((std::sin(2.0f * std::numbers::pi_v<float> * phase) + 1.0f) * 0.25f + 0.5f);
    if (const Tavessa* her = heroine())
    {
        // This overrides the pulse for this tick.
        if (isHeroineInvisible(*her))
            setAlpha(0.0f);
        Position at = her->getPosition();
        if (her->state == kHeroineStateHidden)
            at = {at.x - 0.1f, at.y - 1.0f};
        else if (her->state == kHeroineStateCarried)
            at.y -= 1.0f;
        setPosition(at);
    }
    if (!Global::isBubbleShieldActive())
        kill();
}
