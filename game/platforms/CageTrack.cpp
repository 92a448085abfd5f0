/*
 * Builds one static rail piece. The constructor sets the depth its index picks from kDepths and
 * requests anim state 0, and the factory shows the one frame of the "track" clip chosen by the
 * index.
 */
#include "game/platforms/CageTrack.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr float kDepths[] = {3000.0f, 3750.0f, 4500.0f, 5250.0f, 6000.0f, 6001.0f};
constexpr float kRadius = 2.0f;
} // namespace

CageTrack::CageTrack(Plane* plane, Position position, uint8_t index_, AutoStart* record)
    : Drawable(plane, position, record, 0, kRadius), index(index_)
{
    setEntityType(kEntityType);
    getAnimSequencer().setFlipFlags(0);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&CageTrack::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    // An index of 6 or more keeps the default depth.
    if (index < std::size(kDepths))
        setDepth(kDepths[index]);
    despawns = 0;
}

void CageTrack::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        animStateFactoryFatal("CageTrack", uint32_t(state));
    Zentrel::Render::Anim* art = getAnim();
    uint32_t first = 0;
    uint32_t end = 0;
    art->getClipFrames(uint32_t(art->getClipIndex("track")), first, end);
    const int32_t frames = int32_t(end - first);
    // With an empty clip, min gives -1 and max lifts it to 0.
    const int32_t shown = std::max(0, std::min<int32_t>(index, frames - 1));
    sequencer->addSegment(AnimSegment::frameRange(art, "track", shown, shown + 1, 0.25f, -1), 0);
}
