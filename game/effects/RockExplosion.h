// Stone pieces: debris that behaves as the bone pieces do, except that each plays its
// own bounce sounds; and the throw of a crumbling stone figure's rocks.
#pragma once

#include "game/effects/DebrisPiece.h"

class RockParticle : public DebrisPiece
{
public:
    // The entity type of stone pieces.
    static constexpr int16_t kEntityType = 246;

    RockParticle(Plane* plane, const char* animFile, Position position, Position velocity, int32_t depthOffset,
                 const char* bounceSound);

private:
    void playBounce(float volume) override { startBounceSound(volume); }
};

// Thirteen stone pieces from the five "Rocks" animations at the position, each
// launched with the velocity and bouncing with "enemy_stomp".
void spawnRockExplosion(Plane* plane, Drawable::Position position, Drawable::Position velocity);
