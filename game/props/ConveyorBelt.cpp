/*
 * Builds one belt piece from a spawn's two arguments, the kind and the reversed flag, and plays a
 * single looping clip chosen by the kind. A reversed piece faces -1, which mirrors the drawing,
 * and also swaps its start and end clips so that the end pieces stay at the ends of the mirrored
 * run.
 */
#include "game/props/ConveyorBelt.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"

#include <iterator>

namespace
{
// By kind: the first cell, spans of 1 to 4 cells, the last cell.
constexpr const char* kConveyorBeltClips[] = {"start", "span16", "span32", "span48", "span64", "end"};
// These index the first and last entries of the clip table; the entries between them are the
// spans.
constexpr uint8_t kFirst = 0;
constexpr uint8_t kLast = 5;
constexpr float kConveyorBeltClipSpeed = 0.5f;
constexpr float kConveyorBeltRadius = 3.0f;
} // namespace

ConveyorBelt::ConveyorBelt(Plane* plane, Position position, AutoStart* record, uint8_t kind_, uint8_t reversed_)
    : Drawable(plane, position, record, 0, kConveyorBeltRadius), kind(kind_), reversed(reversed_)
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ConveyorBelt::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    if (reversed)
        setFacing(-1.0f);
}

void ConveyorBelt::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        auto* made = new ConveyorBelt(spawn.plane, spawn.position, &spawn.record, uint8_t(spawn.arg0),
                                      uint8_t(spawn.arg1));
        // The spawn record's respawns field is zeroed once the piece is built.
        spawn.record.respawns = 0;
        return made;
    });
}

void ConveyorBelt::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Only state 0 has a clip; any other state goes to the fatal handler.
    if (state != 0)
        animStateFactoryFatal("ConveyorBelt", uint32_t(state));
    // A kind of 6 or more adds no segment, so state 0 plays nothing.
    if (kind >= std::size(kConveyorBeltClips))
        return;
    uint8_t shown = kind;
    // For a reversed belt, kind 0 shows "end" and kind 5 shows "start". Span pieces keep their
    // clip because the facing flip already mirrors them.
    if (reversed && (kind == kFirst || kind == kLast))
        shown = kind == kFirst ? kLast : kFirst;
    sequencer->addSegment(AnimSegment(getAnim(), kConveyorBeltClips[shown], kConveyorBeltClipSpeed, -1), 0);
}
