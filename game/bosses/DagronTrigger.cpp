/*
 * The dragon arena's dash switch. It starts lit, drawn at a fixed sort key and draw depth, and
 * shows a looping "On" or "Off" frame for its two states. A dash into it stops every sound, plays
 * a move sound at its spot, has the owner drop blocks and turns this switch off.
 */
#include "game/bosses/DagronTrigger.h"

#include "game/bosses/Dagron.h"
#include "game/sound/Snd.h"

namespace
{

constexpr float kSortKey = 5900.0f;
constexpr int32_t kVisibleDepth = 5999;

} // namespace

DagronTrigger::DagronTrigger(Plane* plane, Position position, Dagron* ownerValue)
    : DashTrigger(plane, position, nullptr), owner(ownerValue)
{
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&DagronTrigger::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setState(kStateOn, false);
    setDepth(kSortKey);
    getVisible().setDepth(kVisibleDepth);
    // Kept however far the heroine goes: the dragon holds it.
    despawns = 0;
}

DagronTrigger::~DagronTrigger() = default;

void DagronTrigger::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (animState)
    {
    case kAnimOn: sequencer->addSegment(AnimSegment::fromFrame(a, "On", 0, 1.0f, -1), 0); break;
    case kAnimOff: sequencer->addSegment(AnimSegment::fromFrame(a, "Off", 0, 1.0f, -1), 0); break;
    default: break;
    }
}

void DagronTrigger::InitState()
{
    if (state == kStateOn)
        getAnimSequencer().requestState(kAnimOn, 0);
    else if (state == kStateOff)
        getAnimSequencer().requestState(kAnimOff, 0);
}

void DagronTrigger::onDashTriggered()
{
    // An ownerless switch ignores dashes entirely: no sound, no state change.
    if (!owner)
        return;
    Snd::stopAllSounds();
    Snd::VoiceHandle voice = 0;
    const Position& p = getPosition();
    Snd::playSoundAt(&voice, p.x, p.y, "cage_platform_move", 31, 1, 1.0f, 2.0f);
    owner->dropBlocks();
    // Turned off only after the owner's dropBlocks call has run.
    setState(kStateOff, false);
}
