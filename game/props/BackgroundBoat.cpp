/*
 * Builds a boat from one of two anims and moves it each tick. Its rotation is a cosine and its y
 * offset a sine of phase(), both measured from the spawn record's position.
 */
#include "game/props/BackgroundBoat.h"

#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <limits>

namespace
{
constexpr SceneryClip kBackgroundBoatClips[] = {{"Idle"}};
constexpr float kBackgroundBoatTwoPi = 6.2831855f;
} // namespace

BackgroundBoat::BackgroundBoat(Plane* plane, Position position, AutoStart* record, uint8_t kind)
    : SceneryProp(plane, position, record, kEntityType, 6.0f)
{
    if (kind == 0)
        loadSceneryAnim("BackgroundBoat.anim", "BackgroundBoat", kBackgroundBoatClips);
    else if (kind == 1)
        loadSceneryAnim("KorvyBoat.anim", "BackgroundBoat", kBackgroundBoatClips);
    useLayerDepth();
}

void BackgroundBoat::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundBoat(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    });
}

float BackgroundBoat::phase(uint32_t frameCount, float x)
{
    int32_t whole = 0;
    // The range test keeps the float-to-int cast defined. NaN, infinity or a value out of range
    // gives 0.
    if (std::isfinite(x) && x > static_cast<float>(std::numeric_limits<int32_t>::min()) - 1.0f &&
        x < static_cast<float>(std::numeric_limits<int32_t>::max()))
        whole = static_cast<int32_t>(x);
    // Example: frame 100 with x 20.7 gives whole 20 and step 120, so the phase is pi. A negative
    // whole wraps in unsigned math: frame 10 with x -3.5 gives step 7.
    const uint32_t step = (frameCount + static_cast<uint32_t>(whole)) % kPeriod;
    return static_cast<float>(step) / static_cast<float>(kPeriod) * kBackgroundBoatTwoPi;
}

void BackgroundBoat::tick()
{
    const uint32_t frames = world().getFrameCounter();
    const Position home = recordPosition();
    const float current = getPosition().x;
    // When a script controls the boat, the rock keeps the phase of its home x while the script
    // moves it. Otherwise the rock follows its current x.
    setRotation(std::cos(phase(frames, scriptControlled ? home.x : current)) * kRock);
    // When a script controls the boat, the x it set is kept. Otherwise x snaps back home every
    // tick. In both cases y is home y plus up to about 0.25 of bob.
    const float x = scriptControlled ? current : home.x;
    setPosition({x, home.y + std::sin(phase(frames, current)) * kBob});
}
