/*
 * Moves one pike ball each tick on a circle around the heroine and hides it while she is
 * invisible. The ball goes when the power-up ends, or, for a plain ball, once the level rises past
 * 1.
 */
#include "game/effects/PBallPowerUp.h"

#include "game/app/Global.h"
#include "game/effects/AfterImage.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

PBallPowerUp::PBallPowerUp(Plane* plane, float x, float y, uint8_t ballIndex, AutoStart* record)
    : PowerUpCompanion(plane, {x, y}, record, Zentrel::Delegate<>::bind<&PBallPowerUp::ballTick>(this)),
      index(ballIndex), isSuper(Global::getPBallLevel() != 1 ? 1 : 0)
{
    setUp(kEntityType_PBallPowerUp, isSuper ? kSuperAnimFile : kAnimFile, 0, 0x44, kAttack);
}

PBallPowerUp::~PBallPowerUp() = default;

void PBallPowerUp::ballTick()
{
    Tavessa* her = heroine();
    Position base;
    bool hidden = false;
    if (her)
    {
        Rect box;
        her->getLocalCollisionBox(box, kBoxBody);
        const Position c = box.hasArea() ? Position{(box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f}
                                         : Position{0.0f, 0.0f};
        // The centre moves a quarter of the way towards her body box centre each tick, e.g. from 0
        // towards 4 it goes to 1, then 1.75.
        centre = {(centre.x * 3.0f + c.x) * 0.25f, (centre.y * 3.0f + c.y) * 0.25f};
        base = her->getPosition();
        if (her->state == kHeroineStateHidden)
            base = {base.x - 0.1f, base.y - 1.0f};
        hidden = isHeroineInvisible(*her);
    }
    // The orbit opens from radius 0 to full in 15 ticks.
    if (radiusScale < 1.0f)
        radiusScale += kOpenStep;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // The angle comes from the world frame counter, so the three balls turn together, one turn per
    // 60 frames, with index spacing them a third of a turn apart.
    const float angle = kTwoPi * static_cast<float>(getWorld()->getFrameCounter() % kTurnTicks) / kTurnTicks +
                        static_cast<float>(index) * kTwoPi / 3.0f;
    const float radius = kRadius * radiusScale;
    setPosition({base.x + std::cos(angle) * radius + centre.x, base.y - std::sin(angle) * radius + centre.y});
    setAlpha(hidden ? 0.0f : 1.0f);

    // The position is updated before this check, so a ball that goes has still moved on its last
    // tick.
    if (!Global::isPBallActive() || (!isSuper && Global::getPBallLevel() > 1))
    {
        kill();
        return;
    }
    if (!hidden)
        leaveTrail();
}

void PBallPowerUp::leaveTrail()
{
    auto* trail = new AfterImage(getPlane(), getPosition().x, getPosition().y, kSuperAnimFile, 1, getFacing(), true,
                                 0.25f, clipName, getAnimSequencer().getFrameInSegment());
    if (isSuper)
        trail->initialTint = trail->tint = kSuperTrailTint;
    trail->alphaStep = 0.05f;
    trail->setAlpha(0.5f);
    trail->keepUntilFaded = true;
}
