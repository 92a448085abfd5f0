/*
 * Builds the stone dragon head: its constructor writes its 2 x 2 body into the tile map, and
 * fire() launches a flame summon that flies straight ahead until it reaches a wall. Every head
 * shares one fire voice and the position that voice was last started from, so a new shot is heard
 * only if it is at least as near the heroine as the shot already sounding.
 */
#include "game/enemies/DragonHead.h"

#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kFireRangeScale = 0.35f;
constexpr float kSplashPitch = 0.35f;

// Squared distance, enough for comparing which of two points is nearer without a square root.
float distanceSq(Drawable::Position a, Drawable::Position b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

const HitInfo DragonHead::kFlameAttack{60, 1, 2, 0x21, 0, kEntityType_StoneHeadFlame, {0.0f, 0.0f}, {0.0f, 0.0f},
                                       0,  0, -1};
// 0 means no shared voice has been started yet.
Snd::VoiceHandle DragonHead::sharedFireVoice = 0;
DragonHead::Position DragonHead::sharedFirePosition{};

DragonHead::DragonHead(Plane* plane, Position position, AutoStart* record)
    : WallShooter(plane, position, record, kEntityType, kReleaseDistance)
{
    stampBody();
}

DragonHead::~DragonHead() = default;

void DragonHead::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new DragonHead(spawn.plane, spawn.position, &spawn.record);
    });
}

void DragonHead::stampBody()
{
    Tilemap* map = getPlane()->getTilemap();
    if (!map)
        return;
    const auto ax = static_cast<int32_t>(mountPoint.x);
    const auto ay = static_cast<int32_t>(mountPoint.y);
    // A right-facing head fills the two columns from its mount x; a left-facing one fills the two
    // before it. For example, mount x 10 facing left fills columns 8 and 9, rows ay and ay + 1.
    const int32_t left = getFacing() > 0.0f ? ax : ax - 2;
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx)
            map->setTile(left + dx, ay + dy, kTile_Block);
}

void DragonHead::playFireSound()
{
    if (const Tavessa* heroine = getWorld()->getPlayer())
    {
        // The listening point is one unit above the heroine's position.
        const Position listener{heroine->getPosition().x, heroine->getPosition().y + 1.0f};
        // While another head's fire still plays and this head is strictly farther from the
        // listener, the running sound is kept; at equal distance this head takes over the voice.
        if (sharedFireVoice != 0 && Snd::audio().isVoicePlaying(&sharedFireVoice) &&
            distanceSq(getPosition(), listener) > distanceSq(sharedFirePosition, listener))
            return;
    }
    // Reached with no heroine too, so then every shot restarts the voice.
    if (sharedFireVoice != 0)
        Snd::audio().stopVoice(&sharedFireVoice);
    Snd::playSoundAtObject(&sharedFireVoice, *this, "stone_dragon_fire", 10, 1, kFireRangeScale, -1.0f);
    // Remembered so the next head's shot can compare its distance against this one.
    sharedFirePosition = getPosition();
}

EnemySummon* DragonHead::fire(Position muzzle)
{
    auto* flame = new EnemySummon(this, getPlane(), "DragonHead.anim", muzzle.x, muzzle.y, kFlameAttack, "Create",
                                  true, "hit", false, true, nullptr, nullptr, nullptr, true, 0.0f);
    flame->setFacing(getFacing());
    flame->setSounds(nullptr, "stone_dragon_splash");
    // The horizontal speed takes its sign from the facing, so a head facing 0 fires to the right.
    flame->addVelocity({getFacing() >= 0.0f ? kShotSpeed : -kShotSpeed, 0.0f});
    flame->touchMask = 2;
    flame->despawns = 0;
    flame->passWater = 1;
    flame->waterOn = 0;
    flame->endAtWall = true;
    flame->despawnOffscreen = false;
    flame->endSoundPitch = kSplashPitch;
    flame->sharedEndVoice = true;
    playFireSound();
    return flame;
}
