#include "game/player/Tavessa.h"

void Tavessa::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (getAnim() && animState == kTavessaAnim_Idle)
        sequencer->addSegment(AnimSegment(getAnim(), "Standing_Idle", 0.25f, -1), 0);
}

int32_t Tavessa::remapState(int32_t current, int32_t requested)
{
    (void)current;
    return requested;
}
