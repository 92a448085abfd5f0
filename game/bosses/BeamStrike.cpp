#include "game/bosses/BeamStrike.h"

#include "game/player/Tavessa.h"

namespace
{

// The touch-mask bit by which the heroine can be hurt by enemies.
constexpr uint16_t kHurtByEnemies = 0x4;

} // namespace

bool strikeHeroine(Collidable& beam, Tavessa& heroine)
{
    if (!(heroine.getActiveTouchMask() & kHurtByEnemies) || !heroine.isInHitList())
        return false;
    beam.attack.attackId = Collidable::nextAttackId();
    HitInfo delivered;
    beam.getAttack(delivered, &heroine);
    heroine.receiveHit(delivered);
    return true;
}
