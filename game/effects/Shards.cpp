/*
 * Gives one piece of broken scenery its flight: the constructor places it, picks a random clip and
 * facing, throws it away from the origin and adds it to the game's shard count. Each tick bounces
 * it off the ground until its bounces run out, then switches a colliding piece to its still clip
 * without gravity, counts its lifetime down and fades it out. The piece dies at the end of its
 * lifetime or on animation event 0, and the destructor removes it from the count.
 */
#include "game/effects/Shards.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/GameFatal.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

const char* const kClips[Shards::kVariants] = {"A", "B", "C", "D", "E"};

} // namespace

Shards::Shards(Plane* plane, Position position, Position offset, Position origin, const char* animFile,
               uint8_t collideFlag, uint8_t shortLifeFlag, uint32_t tintColour, Position speedScale, int32_t bounces)
    : DungeonCollidable(plane, position, nullptr), collide(collideFlag), shortLife(shortLifeFlag),
      bouncesLeft(bounces), m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Shards::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&Shards::stateFactory>(this),
             AnimSequencer::EventHandler::bind<&Shards::onAnimEvent>(this));
    const Position at{position.x + offset.x, position.y + offset.y};
    setPosition(at);
    setTint(tintColour);
    setCollisionCategory(0);
    setCollisionMask(collide ? kTouchTileMove : 0);
    // Adding the entity id to a random 0 to 4 spreads the clips across pieces made at the same
    // moment.
    variant = (getId() + Zentrel::randomIntRange(0, 4)) % kVariants;
    getAnimSequencer().requestState(variant, 0);
    setFacing(Zentrel::randomInt(2) != 0 ? 1.0f : -1.0f);
    // For example, position.x 10, offset.x 1 and origin.x 9 give at.x 11 and an x velocity of (11
    // - 9 + 1) * 0.5 = 1.5, times speedScale.x.
    setVelocityXY((at.x - origin.x + offset.x) * 0.5f * speedScale.x, (at.y - origin.y + offset.y) * 0.5f * speedScale.y);
    // Short pieces live 60 ticks; long ones live 120 plus a random 0 to 119.
    lifetime = shortLife ? kShortLife : uint16_t(kLongLife + Zentrel::randomInt(kLongLife));
    setDepth(kSortKey);
    Global::incrementShardCount();
}

Shards::Shards(Plane* plane, Position position, Position offset, Position origin, const char* animFile,
               uint8_t collideFlag, uint8_t shortLifeFlag, uint32_t unused, Object* owner, uint32_t tintColour,
               Position speedScale, int32_t bounces)
    : Shards(plane, position, offset, origin, animFile, collideFlag, shortLifeFlag, tintColour, speedScale, bounces)
{
    (void)unused;
    (void)owner;
}

Shards::~Shards()
{
    Global::decrementShardCount();
}

bool Shards::moveAndCollide()
{
    return collide ? traceTiles(false, false, 1.0f, false) : false;
}

void Shards::stateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Only states 0 to 9 are valid; any other state is a fatal error.
    if (state < 0 || state >= 2 * kVariants)
        gameFatalf("Shards::stateFactory() - can't create state %u", static_cast<uint32_t>(state));
    const bool still = state >= kVariants;
    const float speed = still ? 0.0f : Zentrel::randomFloatRange(0.125f, 0.25f);
    sequencer->addSegment(AnimSegment(getAnim(), kClips[state % kVariants], speed, -1), 0);
}

void Shards::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == 0)
        kill();
}

void Shards::tick()
{
    // The vertical velocity is saved while it is nonzero, so a landing that stops the fall still
    // bounces from the speed it had before.
    if (getVelocityY() != 0.0f)
        lastVelocity = getVelocity();
    if (getGroundTile() != 0)
    {
        // Each bounce sends the piece up at three quarters of its last vertical speed.
        if (bouncesLeft > 0)
        {
            setVelocityXY(lastVelocity.x, std::fabs(lastVelocity.y) * kBounce);
            --bouncesLeft;
        }
        else if (collide)
        {
            // Out of bounces, the still clip of the same variant is shown, tile tracing stops and
            // gravity is removed, so the piece stays where it landed.
            getAnimSequencer().requestState(variant + kVariants, 0);
            collide = 0;
            skipCollisionOnce = 1;
            setGravity(0.0f);
        }
    }
    if (lifetime != 0)
        --lifetime;
    if (lifetime == 0)
    {
        kill();
        return;
    }
    const uint16_t fade = shortLife ? kShortFade : kLongFade;
    // Alpha falls linearly over the last fade ticks; a long piece with 30 ticks left draws at 30 /
    // 60 = 0.5.
    if (lifetime < fade)
        setAlpha(float(lifetime) / float(fade));
}
