// A piece of a broken jar, candelabra or wall: it flies out from where the thing
// stood (faster the farther from it it starts), tumbles, bounces on the ground a
// number of times with three quarters of its fall speed, then rests with its still
// clip, no longer meeting the tiles, and fades out. At most ten live in the game.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class Object;

class Shards : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_JugShards;
    // Shards alive in the game at which no more are made.
    static constexpr int32_t kBudget = 10;
    static constexpr int32_t kVariants = 5;
    static constexpr float kSortKey = 6000.0f;
    static constexpr uint16_t kShortLife = 60;
    static constexpr uint16_t kShortFade = 30;
    static constexpr uint16_t kLongLife = 120;
    static constexpr uint16_t kLongFade = 60;
    static constexpr float kBounce = 0.75f;

    // At position + offset, flying from origin; collide turns the tile trace on.
    Shards(Plane* plane, Position position, Position offset, Position origin, const char* animFile, uint8_t collide,
           uint8_t shortLife, uint32_t tint, Position speedScale, int32_t bounces);
    // The form other parts of the game call, with a word and an owner it does not read.
    Shards(Plane* plane, Position position, Position offset, Position origin, const char* animFile, uint8_t collide,
           uint8_t shortLife, uint32_t unused, Object* owner, uint32_t tint, Position speedScale, int32_t bounces);
    // One shard fewer in the game's count.
    ~Shards() override;

    // The tile trace while it collides, else no move against the tiles.
    bool moveAndCollide() override;

    // 0 to 4 the clips "A" to "E" tumbling; 5 to 9 the same clips still.
    void stateFactory(AnimSequencer* sequencer, int32_t state);
    // Event 0 removes the piece.
    void onAnimEvent(uint32_t id, uint32_t argument);

    int32_t getVariant() const { return variant; }
    uint16_t getLifetime() const { return lifetime; }
    bool isColliding() const { return collide != 0; }
    int32_t getBouncesLeft() const { return bouncesLeft; }

private:
    void tick();

    int32_t variant = 0;
    uint16_t lifetime = 0;
    uint8_t collide;
    uint8_t shortLife;
    Position lastVelocity{};
    int32_t bouncesLeft;
    Zentrel::Process::Node m_tick;
};
