// A two-tile ledge with blades on one side that change side on every 150th frame of
// the game, all blade platforms together. The blades are its attack box; she rising
// from below past its centre is spared. It is never hurt.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/SpikedPlatform.h"
#include "game/sound/Snd.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class BladePlatform : public SpikedPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_BladePlatform;
    static constexpr float kQuietDistance = 12.0f;

    enum : int32_t
    {
        kStateDown = 9,
        kStateExtendUp = 10,
        kStateUp = 11,
        kStateExtendDown = 12,
    };
    enum : int32_t
    {
        kAnimDown = 4,
        kAnimExtendUp = 5,
        kAnimUp = 6,
        kAnimExtendDown = 7,
    };

    BladePlatform(Plane* plane, Position position, AutoStart* record);
    ~BladePlatform() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void InitState() override;
    // Strikes do it no harm and leave it as it is.
    void takeDamage(HitInfo& hit) override;
    void onHurt(HitInfo hit) override;

    static void registerCreator();

    // One voice per sound, shared by every blade platform.
    static Snd::VoiceHandle extendUpVoice;
    static Snd::VoiceHandle extendDownVoice;

protected:
    bool showsAttack(float centreY, DungeonCollidable* heroine) override;

private:
    void tick();
    void playShared(Snd::VoiceHandle& voice, const char* name, float rangeScale);

    Zentrel::Process::Node m_tick;
};
