/*
 * Drives one block of the spinning puzzle. A table ties each face to its entity state and to its
 * idle and stop clips. The constructor picks the starting face from the given value, the saved
 * combination or a random draw. onHurt sets the face to land on and starts the spin. tick then
 * moves the block from spinning to stopping to that face as each clip finishes, and InitState
 * plays the clip for the new state and writes a settled face into the save slot.
 */
#include "game/props/SpinningPuzzlePiece.h"

#include "engine/Core/Random.h"
#include "game/app/SaveSlot.h"
#include "game/world/World.h"

#include <array>
#include <cmath>

namespace
{

constexpr uint32_t kSpinningPuzzlePieceHurtCategory = 0x20;
constexpr uint16_t kSpinningPuzzlePieceCategory = 0x40;
constexpr float kSpinningPuzzlePieceDepthBase = 5940.0f;

// One row per face links the saved face number to the block's entity state and to the animation
// states and clip names of its looping idle and one-shot stop. rowOfState, stateOfFace and
// animStateFactory all search this table.
struct FaceRow
{
    int32_t face;
    int32_t state;
    int32_t idleAnim;
    const char* idleClip;
    int32_t stopAnim;
    const char* stopClip;
};

constexpr std::array<FaceRow, 5> kFaces{{
    {SpinningPuzzlePiece::kFaceLion, SpinningPuzzlePiece::kStateLion, 4, "Lion", 12, "Lion_Stop"},
    {SpinningPuzzlePiece::kFaceBird, SpinningPuzzlePiece::kStateBird, 8, "Bird", 11, "Bird_Stop"},
    {SpinningPuzzlePiece::kFaceFish, SpinningPuzzlePiece::kStateFish, 7, "Fish", 13, "Fish_Stop"},
    {SpinningPuzzlePiece::kFaceSnake, SpinningPuzzlePiece::kStateSnake, 6, "Snake", 14, "Snake_Stop"},
    {SpinningPuzzlePiece::kFaceMonkey, SpinningPuzzlePiece::kStateMonkey, 5, "Monkey", 15, "Monkey_Stop"},
}};

// Linear search by entity state. It gives null for spinning, stopping or any other non-face state,
// and callers use that to tell a resting block from a moving one.
const FaceRow* rowOfState(int32_t state)
{
    for (const FaceRow& row : kFaces)
        if (row.state == state)
            return &row;
    return nullptr;
}

// Struck with a knockback to the right the faces go lion, monkey, snake, fish, bird;
// otherwise the other way round.
int32_t nextState(int32_t state, bool right)
{
    if (right)
        return state == SpinningPuzzlePiece::kStateBird ? SpinningPuzzlePiece::kStateLion : state + 1;
    return state == SpinningPuzzlePiece::kStateLion ? SpinningPuzzlePiece::kStateBird : state - 1;
}

} // namespace

int32_t SpinningPuzzlePiece::faceOfState(int32_t state)
{
    const FaceRow* row = rowOfState(state);
    return row ? row->face : kFaceNone;
}

// Gives -1 for kFaceNone or any number outside the table. The constructor sets a state only when
// the result is not negative.
int32_t SpinningPuzzlePiece::stateOfFace(int32_t face)
{
    for (const FaceRow& row : kFaces)
        if (row.face == face)
            return row.state;
    return -1;
}

SpinningPuzzlePiece::SpinningPuzzlePiece(Plane* plane, Position position, AutoStart* record, int32_t value,
                                         uint8_t pieceSlot)
    : DungeonCollidable(plane, position, record),
      m_pieceTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpinningPuzzlePiece::tick>(this))
{
    disableGravity();
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SpinningPuzzlePiece::animStateFactory>(this), {});
    hurtCategory |= kSpinningPuzzlePieceHurtCategory;
    hp = 20;
    setCollisionCategory(kSpinningPuzzlePieceCategory);
    setCollisionMask(0);
    slopesEnabled = 1;
    despawns = 0;
    slot = pieceSlot;
    // Depth is 5940 plus the last decimal digit of the id: id 23 gives 5943, so every block's
    // depth lies between 5940 and 5949.
    setDepth(kSpinningPuzzlePieceDepthBase + float(getId() % 10));
    int32_t face = value;
    // -1 takes the face the save slot holds for this block's slot.
    if (face == -1)
        face = SaveData::getCurrentSlot().getHeldPuzzlePiece(slot);
    // A stored field of 6 or 7 names no face: such a block starts afresh, so that every
    // block shows a face and the puzzle stays solvable.
    if (face == kFaceNone || face > kFaceMonkey)
        face = Zentrel::randomIntRange(kFaceLion, kFaceMonkey);
    const int32_t state = stateOfFace(face);
    if (state >= 0)
        setState(state, false);
    addToHitList();
    setFacing(1.0f);
}

SpinningPuzzlePiece::~SpinningPuzzlePiece() = default;

void SpinningPuzzlePiece::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kAnimSpin)
    {
        sequencer->addSegment(AnimSegment(getAnim(), "Spin", 1.0f, 3), 0);
        return;
    }
    if (state == kAnimSpinLeft)
    {
        sequencer->addSegment(AnimSegment(getAnim(), "Spin_Left", 0.5f, 3), 0);
        return;
    }
    // The idle numbers (4 to 8) and stop numbers (11 to 15) are all distinct and differ from
    // kAnimSpin and kAnimSpinLeft, so at most one row adds a segment for any state.
    for (const FaceRow& row : kFaces)
    {
        if (state == row.idleAnim)
            sequencer->addSegment(AnimSegment(getAnim(), row.idleClip, 0.125f, -1), 0);
        else if (state == row.stopAnim)
            sequencer->addSegment(AnimSegment(getAnim(), row.stopClip, 0.25f, 1), 0);
    }
}

void SpinningPuzzlePiece::InitState()
{
    const int32_t state = getState();
    if (const FaceRow* row = rowOfState(state))
    {
        setFacing(1.0f);
        getAnimSequencer().requestState(row->idleAnim, 0);
        // Every time the block settles on a face, that face is stored as placed for its slot.
        // isCorrect compares this stored face with the held one.
        SaveData::getCurrentSlot().setPlacedPuzzlePiece(slot, row->face);
    }
    else if (state == kStateSpinning)
        getAnimSequencer().requestState(kAnimSpin, 0);
    else if (state == kStateStopping)
    {
        // nextFaceState was set by onHurt, so the stop clip shown is the one for the face the
        // block will land on.
        if (const FaceRow* next = rowOfState(nextFaceState))
            getAnimSequencer().requestState(next->stopAnim, 0);
    }
}

void SpinningPuzzlePiece::onHurt(HitInfo hit)
{
    // Hits during a spin or stop are ignored, so a second strike cannot change where a moving
    // block lands.
    if (!rowOfState(getState()))
        return;
    // A NaN or infinite knockback counts as leftward. With knockback.x = 0.5 the block turns
    // right, so Snake (11) goes to Fish (12).
    const bool right = std::isfinite(hit.knockback.x) && hit.knockback.x > 0.0f;
    nextFaceState = nextState(getState(), right);
    setState(kStateSpinning, false);
}

bool SpinningPuzzlePiece::isCorrect() const
{
    const SaveSlot& save = SaveData::getCurrentSlot();
    return save.getPlacedPuzzlePiece(slot) == save.getHeldPuzzlePiece(slot);
}

// There are two steps, each waiting for the current clip to finish: the spin leads to stopping,
// and the stop leads to the target face state, whose InitState stores the face.
void SpinningPuzzlePiece::tick()
{
    const AnimSequencer& anim = getAnimSequencer();
    if (getState() == kStateSpinning && anim.isFinished())
        setState(kStateStopping, false);
    else if (getState() == kStateStopping && anim.isFinished())
        setState(nextFaceState, false);
}
