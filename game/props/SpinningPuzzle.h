// The unseen controller of the spinning puzzle: a column of three face blocks. When
// the faces match the combination the save slot holds, it shakes the camera, raises
// and unlocks its door for good, and plays a reveal jingle in place of the music,
// which it gives back when the jingle ends.
#pragma once

#include "engine/Core/Process.h"
#include "game/sound/Snd.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <array>
#include <cstdint>

class SpinningPuzzlePiece;

class SpinningPuzzle : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SpinningPuzzle;
    static constexpr const char* kAnimFile = "templePuzzleBlock.anim";
    static constexpr float kShake = 0.3f;
    static constexpr float kMusicFade = 1.0f / 30.0f;

    SpinningPuzzle(Plane* plane, float x, float y, AutoStart* record);
    ~SpinningPuzzle() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    void onHurt(HitInfo hit) override { (void)hit; }
    void InitState() override {}

    bool isSolved() const { return solved != 0; }
    bool wasSolvedAtLoad() const { return solvedAtLoad != 0; }
    uint8_t getDoorId() const { return doorId; }
    // Slot 1 to 3; null for any other slot.
    SpinningPuzzlePiece* getPiece(uint8_t slot) const;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    static void registerCreator();

private:
    void tick();
    void solve();

    Zentrel::Process::Node m_puzzleTick;
    uint8_t doorId = 0;
    uint8_t solved = 0;
    uint8_t solvedAtLoad = 0;
    uint8_t musicRestored = 0;
    Snd::VoiceHandle revealVoice = 0;
    int32_t savedMusic = -1;
    // The blocks of slots 3, 2 and 1.
    std::array<SpinningPuzzlePiece*, 3> pieces{};
};
