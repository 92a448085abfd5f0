/*
 * Runs the decoy cage from one per-tick callback bound in the constructor. The cage waits on its
 * home side until holdsHeroine reports the heroine inside. It then counts collapseTimer down while
 * rattling, calls snap on the tick the timer reaches zero, and from the next tick falls under
 * gravity until it leaves the screen and is hidden. The state and previousState fields it reads
 * come from HangingCage; shake, collapseTimer and gone are its own.
 */
#include "game/platforms/CageDecoy.h"

#include "engine/Core/Random.h"
#include "game/effects/GenericParticles.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
// The two bursts of the snap, off the chain's foot.
constexpr float kBurstX = 0.25f;
constexpr float kBurstY = 4.1f;
constexpr float kBurstSpread = 0.15f;
constexpr float kBurstVx = 1.5625f;
constexpr float kBurstVy = 0.03125f;
constexpr uint8_t kBurstCount = 8;
constexpr float kBurstSize = 0.25f;
constexpr int32_t kBurstDepth = 6200;
} // namespace

CageDecoy::CageDecoy(Plane* plane, Position position, AutoStart* record, uint8_t side)
    : HangingCage(plane, position, record, side, kEntityType, "CageDecoy"),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CageDecoy::tick>(this))
{
    ladderClears = true;
    // The decoy is placed on its home side, with no switch consulted.
    currentSide = homeSide;
    setPosition(sidePoint(currentSide));
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&CageDecoy::animStateFactory>(this), {});
    getAnimSequencer().setFlipFlags(0);
    getAnimSequencer().requestState(0, 0);
    setDepth(kRestDepth);
    SetTiles();
    if (record)
        record->respawns = 0;
    despawns = 0;
}

void CageDecoy::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CageDecoy(spawn.plane, spawn.position, &spawn.record, uint8_t(spawn.arg0));
    });
}

void CageDecoy::ClearTiles()
{
    clearFloor();
}

void CageDecoy::tick()
{
    if (shake != 0.0f)
    {
        // The offset is applied around the rest point, and each tick the next offset flips sign
        // and shrinks by 5%: 0.125, then -0.11875, then about 0.1128.
        setPosition({sidePoint(currentSide).x + shake, getPosition().y});
        shake *= kShakeDecay;
    }
    if (state == kStateWaiting)
    {
        // The first tick in the waiting state only resets the timer and depth, so the heroine is
        // first checked on the tick after.
        if (previousState != kStateWaiting)
        {
            previousState = kStateWaiting;
            collapseTimer = 0;
            setDepth(kRestDepth);
            return;
        }
        if (holdsHeroine())
        {
            state = kStateTriggered;
            collapseTimer = kCollapseTicks;
            shake = kFirstShake;
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, "cage_decoy_collapse", 5, 1, 0.5f, 0.5f);
        }
        return;
    }
    if (collapseTimer > 0)
    {
        // The bound shrinks with the timer, from 185 on the first counting tick to 6 on the last.
        if (Zentrel::randomInt(int32_t(collapseTimer) + 5) == 0)
            shake = kRattle;
        // There are 180 counting ticks before the snap, and the return keeps gravity off until the
        // tick after it.
        if (--collapseTimer == 0)
            snap();
        return;
    }
    addVelocityY(getWorld()->getGravity());
    // gone makes this run once; it undoes the despawns value that snap set.
    if (!gone && !isOnScreen())
    {
        setVelocityXY(0.0f, 0.0f);
        setAlpha(0.0f);
        despawns = 0;
        gone = 1;
    }
}

void CageDecoy::snap()
{
    ClearTiles();
    shake = 0.0f;
    // Also the sign on which the chain's pieces let go.
    despawns = 1;
    setSpin(getId() % 2 == 1 ? kSpin : -kSpin);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "chain_snap", 6, 1, 1.0f, -1.0f);
    // The bursts start at the chain's foot: the cage's column on side 0, or kSpanCells further
    // along on side 1.
    const float k = float(column() + (currentSide == 0 ? 0 : kSpanCells));
    const float y = float(floorRow()) + kBurstY;
    for (const float vx : {kBurstVx, -kBurstVx})
        new GenericParticles(getPlane(), k + kBurstX, y, kBurstSpread, kBurstSpread, vx, kBurstVy, kBurstCount,
                             "FX_iceblock_particle01.texture", 1, kBurstSize, kBurstDepth);
}
