// The plain moving platform of a level path, in four looks by its entity type: a
// stone block (212 and 214), a cloud (213), a generic platform (215), and in the
// outro levels their gross looks. Riders stand on its top as on a one-way platform.
#pragma once

#include "engine/Core/Process.h"
#include "game/platforms/PathFollower.h"

#include <cstdint>

class TestPlatform2 : public PathFollower
{
public:
    static constexpr int16_t kFirstType = kEntityType_TestMovingPlat;
    static constexpr int16_t kLastType = kEntityType_MovingPlatGeneric;
    static constexpr float kSortKey = 5999.0f;
    // Levels whose name holds this show the gross looks.
    static constexpr const char* kGrossLevelMark = "OUTRO_";
    static constexpr const char* kGrossAnimFile = "PlatformMovingGross.anim";
    static constexpr const char* kGrossClip = "PlatformMovingGross";

    // The type (212 to 215) is its entity type and picks its look. It sets off toward
    // the next node of its path at once (at rest with a switch).
    TestPlatform2(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t type);
    ~TestPlatform2() override;

    // The anim file and clip of a type, in a gross level or not.
    static const char* animFileOf(uint16_t type, bool gross);
    static const char* clipOf(uint16_t type, bool gross);
    // The clip the platform plays from the anim: the type's; in a gross level a
    // gross anim lacking it plays its "PlatformMovingGross" clip; null when that is
    // missing too.
    static const char* chooseClip(const Zentrel::Render::Anim& anim, uint16_t type, bool gross);

    // Every state is the whole clip, looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint16_t getPlatformType() const { return platformType; }
    bool isGrossLevel() const { return grossLevel != 0; }
    const char* getClip() const { return clip; }

    // Registers 212 to 215; in a gross level a placement whose anim has neither clip
    // builds nothing.
    static void registerCreator();

private:
    void tick();

    uint16_t platformType;
    uint8_t grossLevel = 0;
    const char* clip = nullptr;
    Zentrel::Process::Node m_platformTick;
};
