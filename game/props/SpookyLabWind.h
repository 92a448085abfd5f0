// The wind generator of the spooky lab, the last step of a small puzzle: three wind
// buttons elsewhere light its three lamps when pressed; with all three lit a hit
// starts it, a big electric field crackles over it, its own switch is turned on and
// saved, and the room's wind comes back. Stopped, it lets the heroine ask it, by the
// interact input, whether the buttons are done. Every state lives in saved switches.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"
#include "game/world/HitInfo.h"

#include <array>
#include <cstdint>

class ControllerButton;
class EnemySummon;

class SpookyLabWind : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SpookyLabWind;
    static constexpr const char* kAnimFile = "windButton.anim";
    static constexpr const char* kFieldAnimFile = "WindElectricity.anim";
    static constexpr const char* kTalkOff = "windGeneratorOff";
    static constexpr const char* kTalkOneLeft = "windGeneratorOneLeft";
    static constexpr const char* kHitSound = "save_env_electric_field";
    enum State : int32_t
    {
        kStateRunning = 0,
        kStateStopped = 1,
    };
    static constexpr float kTalkReachX = 6.0f;
    static constexpr float kTalkReachY = 4.0f;
    // The glyph of the interact prompt.
    static constexpr uint8_t kPromptGlyph = 17;
    // The lamps' and the field's attack.
    static constexpr HitInfo kAttack{120, 1, 2, 1, 0, 25, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

    SpookyLabWind(Plane* plane, float x, float y, AutoStart* record);
    // Clears the switch timer flags, removes the prompt and forgets the lamps.
    ~SpookyLabWind() override;

    // Both start the generator; neither costs hit points.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override { (void)hit; }
    void InitState() override;

    // Every button's switch is saved.
    bool allButtonsSaved() const;
    // Lamp 0 to 2; null when gone.
    EnemySummon* getLamp(uint32_t index) const;
    ControllerButton* getPrompt() const;
    bool isTalking() const { return talking != 0; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    static void registerCreator();

private:
    void tick();
    void start();
    // The first of 0x01, 0x02, 0x04 set in the event bits; 0 when none is.
    uint16_t eventBit() const;

    Zentrel::Process::Node m_windTick;
    ControllerButton* prompt = nullptr;
    std::array<uint32_t, 3> buttonIds{};
    uint32_t generatorId = 0;
    uint8_t talking = 0;
    uint16_t eventBits = 0;
    std::array<EnemySummon*, 3> lamps{};
};
