/*
 * Fireball that checks each tick whether it has come down to the arena floor at level marker 0's
 * height, snaps onto it, bursts and dies. explode then spawns a row of fire plumes one tile apart
 * at marker 1's height, staggered so the fire runs outward from the impact.
 */
#include "game/bosses/SpiderFireball.h"

#include "game/bosses/SpiderBossFirePlume.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// The wave runs this many tiles past the end markers. Each plume starts kWaveDelay ticks after the
// burst, plus kTicksPerTile for each tile it lies from the impact.
constexpr float kWaveBeyond = 2.0f;
constexpr int32_t kWaveDelay = 70;
constexpr int32_t kTicksPerTile = 2;
constexpr int32_t kImpactRepeats = 2;

} // namespace

SpiderFireball::SpiderFireball(Plane* plane, float x, float y, float dx, float dy, ProjectileParams params,
                               uint8_t debris, const char* debrisAnimFile, const char* impactSound)
    : Projectile(plane, x, y, dx, dy, params, debris != 0, debrisAnimFile, impactSound),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpiderFireball::tick>(this))
{
    setEntityType(kEntityType);
    exploded = false;
    setAttack(SpiderBossFirePlume::kFireAttack, true);
}

SpiderFireball::~SpiderFireball() = default;

ProjectileParams SpiderFireball::spiderParams()
{
    ProjectileParams params;
    params.animFile = "SpiderBoss_Bullet.anim";
    params.clipSpeed = 0.125f;
    params.speed = 0.1875f;
    params.flags = 0x63;
    params.lifetime = 180;
    params.category = 8;
    params.mask = 3;
    params.attack = HitInfo{0, 0, 0, 0, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, 0};
    return params;
}

void SpiderFireball::tick()
{
    const float floorY = getWorld()->levelMarkers[0].y;
    // Once exploded it does nothing more, so the burst happens only once even if it is still alive
    // next tick.
    if (exploded || getPosition().y > floorY)
        return;
    setPosition({getPosition().x, floorY});
    explode();
    kill();
}

void SpiderFireball::explode()
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "env_slam_sweep", 15, 1, 1.0f, -1.0f);
    exploded = true;
    const World& world = *getWorld();
    const float left = world.levelMarkers[0].x;
    const float right = world.levelMarkers[2].x;
    const float plumeY = world.levelMarkers[1].y;
    const float fx = std::floor(getPosition().x);
    Plane* plane = getPlane();
    // Worked case: fx 10 and the right marker at 14 give plumes at 10 through 15. The one at 10
    // fires at once with kImpactRepeats; the one at 15 waits 70 + 2*5 = 80 ticks.
    for (int32_t k = 0; fx + float(k) < right + kWaveBeyond; ++k)
    {
        auto* plume = new SpiderBossFirePlume(plane, fx + float(k), plumeY, nullptr);
        if (k == 0)
            plume->setDelay(0, kImpactRepeats);
        else
            plume->setDelay(kWaveDelay + kTicksPerTile * k, 0);
    }
    // At or left of marker 0, no leftward wave is sent.
    if (fx <= left)
        return;
    for (int32_t k = 1; fx - float(k) > left - kWaveBeyond; ++k)
        (new SpiderBossFirePlume(plane, fx - float(k), plumeY, nullptr))->setDelay(kWaveDelay + kTicksPerTile * k, 0);
}
