// A short one-way ledge (one to four tiles) that crumbles under the heroine: each of
// her touch turns on it from above costs it one of five hit points, shows the next
// crumbling stage, shakes it and sheds dust; at the fifth it breaks, falls out of the
// room (slower in water) and fades. Every broken ledge stands again when her return
// from a death tile or a hazard has covered the screen.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/Collidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class DecayBlock : public Collidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_DecayBlock;
    static constexpr const char* kAnimFiles[2] = {"DecayBlock.anim", "DecayBlock_UW.anim"};
    static constexpr const char* kLightSound = "platform_crumble_light";
    static constexpr const char* kHeavySound = "platform_crumble_heavy";
    static constexpr const char* kSplashSound = "player_splash_water";
    static constexpr const char* kSplashAnim = "WaterSplash.anim";
    static constexpr int16_t kHitPoints = 5;
    static constexpr int32_t kStanding = 0;
    static constexpr int32_t kBroken = 9;
    static constexpr uint16_t kBreakTicks = 91;
    static constexpr uint16_t kChargedRunBreakTicks = 105;
    // The timer value at which the broken ledge starts to fall.
    static constexpr uint16_t kFallTick = 90;
    static constexpr uint16_t kFadeTicks = 32;
    static constexpr float kShake = 0.125f;
    static constexpr uint16_t kCategory = 0x40;
    static constexpr uint16_t kHeroineMask = 0x02;
    // The heroine's distance that opens the ledge's touch turn.
    static constexpr float kReachX = 5.0f;
    static constexpr float kReachY = 3.0f;
    static constexpr uint32_t kUnderwaterTint = 0xC00000;

    // width: 1 to 4 tiles (held within them); the cells (x - width + 1 .. x, y) of
    // the position hold the one-way floor.
    DecayBlock(Plane* plane, Position position, AutoStart* spawnRecord, uint8_t width);
    // A ledge that splashed leaves the water list.
    ~DecayBlock() override;

    // Attacks do nothing to a ledge.
    void onHurt(HitInfo hit) override {}
    void onKilled(HitInfo hit) override {}
    // The heroine found on the ledge from above costs it a hit point.
    void onTouch(Collidable* other) override;

    // 0 the crumbling stage of the hit points; 9 broken.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t getWidth() const { return width; }
    uint8_t getVariant() const { return variant; }
    uint16_t getBreakTimer() const { return breakTimer; }
    float getShake() const { return shake; }
    bool hasSplashed() const { return splashed; }
    // The x of the ledge's middle: x + (2 - width) / 2 from its rightmost cell's x.
    float centreX() const;

    static void registerCreator();

private:
    void tick();
    void tickBroken();
    void fillCells(uint8_t code);
    void touchOn();
    void touchOff();
    // Break particles of the variant and dust.
    void chips(float y, uint8_t count) const;
    void dust(float y, uint8_t count) const;
    void playCrumble(const char* sound);
    void splash();
    void restore();

    Position home;
    bool splashed = false;
    uint8_t width;
    uint16_t breakTimer = 0;
    float shake = 0.0f;
    int16_t initialHitPoints = kHitPoints;
    uint8_t variant = 0;
    Zentrel::Process::Node m_tick;
};
