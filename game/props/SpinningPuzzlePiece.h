// One stone block of the spinning puzzle, showing one of five animal faces. A strike
// spins it three times and stops it on the next face, the way round given by the side
// it was struck from; the face it comes to rest on is stored for its slot.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class SpinningPuzzlePiece : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_SpinningPuzzle;
    static constexpr const char* kAnimFile = "templePuzzleBlock.anim";
    enum Face : int32_t
    {
        kFaceNone = 0,
        kFaceLion = 1,
        kFaceBird = 2,
        kFaceFish = 3,
        kFaceSnake = 4,
        kFaceMonkey = 5,
    };
    enum State : int32_t
    {
        kStateLion = 9,
        kStateMonkey = 10,
        kStateSnake = 11,
        kStateFish = 12,
        kStateBird = 13,
        kStateSpinning = 14,
        kStateStopping = 15,
    };
    enum AnimState : int32_t
    {
        kAnimSpin = 9,
        kAnimSpinLeft = 10,
    };

    // value -1 takes the slot's combination face, 0 a random face but the monkey.
    SpinningPuzzlePiece(Plane* plane, Position position, AutoStart* record, int32_t value, uint8_t slot);
    ~SpinningPuzzlePiece() override;

    void takeDamage(HitInfo& hit) override { (void)hit; }
    // In a face state: spins on, the way round by the knockback's sign.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    // The slot's stored face is its combination face.
    bool isCorrect() const;

    uint8_t getSlot() const { return slot; }
    int32_t getNextFaceState() const { return nextFaceState; }

    // The face of a face state, 0 for any other state; and back.
    static int32_t faceOfState(int32_t state);
    static int32_t stateOfFace(int32_t face);

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

private:
    void tick();

    Zentrel::Process::Node m_pieceTick;
    int32_t nextFaceState = 0;
    uint8_t slot = 0;
};
