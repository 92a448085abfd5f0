/*
 * Makes a spiked ball that rides a vertical run of ladder tiles. The constructor takes its
 * starting direction from the spawn record, drops it to the ground and centres it on the nearest
 * ladder column. tick then spins it and moves it up or down at 0.125 a tick, reversing whenever
 * the tile 1.5 ahead stops being a ladder.
 */
#include "game/enemies/RopeSpike.h"

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kSpinClipSpeed = 0.25f;
constexpr float kDepth = 5999.0f;
constexpr int16_t kHp = 10;
} // namespace

RopeSpike::RopeSpike(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_ropeSpikeTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&RopeSpike::tick>(this))
{
    setCollisionCategory(4);
    setCollisionMask(0x103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("RopeSpike_mass", 4.0f));
    setFriction(Global::getConfigFloat("RopeSpike_friction", 0.5f));
    setLootTableFromConfig("RopeSpike_lootTable");
    const bool startsDown = record && record->p0 != 0;
    setUpClass(kEntityType, "RopeSpike.anim", AnimSequencer::StateFactory::bind<&RopeSpike::animStateFactory>(this),
               {}, startsDown ? kStateDown : kStateUp);
    // Grounding comes first, so the ladder search runs on the grounded row.
    snapToGround();
    setHp(kHp);
    setDepth(kDepth);
    despawns = 0;
    snapToLadder();
}

RopeSpike::~RopeSpike() = default;

void RopeSpike::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new RopeSpike(spawn.plane, spawn.position, &spawn.record);
    });
}

void RopeSpike::snapToLadder()
{
    const Position at = getPosition();
    const float row = std::floor(at.y);
    for (int32_t i = 0; i <= kSnapReach; ++i)
    {
        // At i = 0 both entries are its own column. From x 10.3 the columns tried are 10, 11, 9,
        // 12, 8 and so on, and a ladder found at 8 sets x to 8.5 with y unchanged.
        for (const float column : {std::floor(at.x + float(i)), std::floor(at.x - float(i))})
        {
            if (tileAt(column + 0.5f, row + 0.5f) == kTile_Ladder)
            {
                setPosition({column + 0.5f, at.y});
                return;
            }
        }
    }
}

void RopeSpike::InitState()
{
    // Depth is reapplied on every state change.
    setDepth(kDepth);
    if (getState() == kStateUp || getState() == kStateDown)
        getAnimSequencer().requestState(kAnimSpin, 0);
}

void RopeSpike::tick()
{
    if (stateTimer != 0)
        --stateTimer;
    setRotation(getRotation() + kSpinStep);
    const float x = getPosition().x;
    const float y = getPosition().y;
    switch (getState())
    {
    case kStateUp:
        // Moving up from y 5.0 it looks at y 6.5, so it reverses a tile and a half before the
        // column ends.
        if (tileAt(x, y + kLookAhead) == kTile_Ladder)
            setVelocityY(kSpeed);
        else
            setState(kStateDown, false);
        break;
    case kStateDown:
        if (tileAt(x, y - kLookAhead) == kTile_Ladder)
            setVelocityY(-kSpeed);
        else
            setState(kStateUp, false);
        break;
    default:
        break;
    }
}

void RopeSpike::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kAnimSpin)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kSpinClipSpeed, -1), 0);
}
