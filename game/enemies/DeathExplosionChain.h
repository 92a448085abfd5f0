// The chain of small explosions that runs over a dying soldier's body until it is
// removed: one every 4 to 9 ticks, the first where the killing blow landed, the next
// four in the four quarters around the body's centre, then anywhere over it.
#pragma once

#include "game/sound/Snd.h"
#include "game/world/Drawable.h"

#include <cstdint>

class Enemy;

struct DeathExplosionChain
{
    static constexpr int32_t kMinTicks = 4;
    static constexpr int32_t kMaxTicks = 10; // excluded
    static constexpr float kClipSpeed = 0.25f;

    // The first explosion comes 4 to 9 ticks from now.
    void start();
    // One tick of the chain over the body.
    void update(Enemy& body);
    // The count-down of one tick; true when an explosion is due.
    bool due();
    // Where the next explosion goes: the blow's contact point, the four quarters, then
    // anywhere over the body.
    void placeNext(Enemy& body);
    // The effect at the position, then the next wait and the count.
    void explode(Enemy& body);

    uint16_t timer = 0;
    uint16_t count = 0;
    Drawable::Position position{0.0f, 0.0f};
    Snd::VoiceHandle voice = 0;
    bool soundStarted = false;
};
