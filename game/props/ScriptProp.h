// A placed decoration whose look follows the story: a stone head that opens and shuts,
// stone slabs (one making fog, one of runes that fades in), boilers (one falling away),
// hammers swung by unseen workers and a wrench. Its kind is the record's p0. It has no
// collision; it reads what the characters' scripts leave behind: story flags and the
// shared frame countdown. All hammering props share one voice: only the loudest stays.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class AnimSequencer;

class ScriptProp : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_ScriptProp;
    static constexpr const char* kAnimFile = "ScriptProp.anim";
    static constexpr const char* kPerkUpSound = "gesture_perkup";
    static constexpr const char* kRunesSound = "env_transport_magical";
    static constexpr const char* kHammerSound = "amb_soldiers_hammering_LOOP";
    static constexpr const char* kFogTexture = "FX_fog2.texture";
    static constexpr uint32_t kHammerEvent = 11;

    enum Kind : uint8_t
    {
        kKindHeadShut = 0,
        kKindFogSlab = 1,
        kKindHeadOpen = 2,
        kKindRuneSlab = 3,
        kKindBoiler = 4,
        kKindStatueHead = 5,
        kKindFallingBoiler = 6,
        kKindHammer1 = 7,
        kKindHammer2 = 8,
        kKindHammer3 = 9,
        kKindWrench = 10,
    };
    enum AnimState : int32_t
    {
        kAnimHeadShut = 0,
        kAnimSlab = 1,
        kAnimRuneSlab = 2,
        kAnimHeadOpen = 3,
        kAnimBoiler = 4,
        kAnimBoilerWires = 5,
        kAnimBoilerBroken = 6,
        kAnimMortar = 7,
        kAnimHammer1 = 8,
        kAnimHammer2 = 9,
        kAnimHammer3 = 10,
        kAnimWrench = 11,
    };
    // Story flags: the heads blink and the slab fogs after 40; 44 shows the runes; the
    // hammers work from 127 until 130.
    static constexpr int kFlagAwake = 40;
    static constexpr int kFlagRunes = 44;
    static constexpr int kFlagHammersStart = 127;
    static constexpr int kFlagHammersEnd = 130;
    static constexpr uint8_t kBoilerWait = 45;
    static constexpr float kBoilerFallSpeed = 0.125f;
    static constexpr float kRuneFadeStep = 0.1f;
    static constexpr int kHammerPlane = 10;
    static constexpr int kWrenchPlane = 14;

    ScriptProp(Plane* plane, float x, float y, AutoStart* record);
    ~ScriptProp() override;

    // The states of the table; any other is a fatal error.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    uint8_t getKind() const { return kind; }
    uint8_t getCounter() const { return counter; }

    // The hammering voice kept for every prop, and the one started last.
    static Snd::VoiceHandle keptHammerVoice;
    static Snd::VoiceHandle newHammerVoice;

    static void registerCreator();

private:
    void tick();
    void startKind();
    void tickHeadShut();
    void tickHeadOpen();
    void tickFogSlab();
    void tickRuneSlab();
    void tickFallingBoiler();
    void hammer();
    void show(uint8_t newKind, int32_t animState);

    Zentrel::Process::Node m_tick;
    uint8_t kind = 0;
    uint8_t counter = 0;
    uint8_t movesToPlane = 0;
};
