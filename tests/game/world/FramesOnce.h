// A state factory for tests of code that waits on an animation: every state plays
// frames [0, frames) once, one frame per tick, with no anim.
#pragma once

#include "game/world/AnimSequencer.h"

#include <cstdint>

namespace entity_test
{

struct FramesOnce
{
    int32_t frames = 1;

    void build(AnimSequencer* sequencer, int32_t)
    {
        AnimSegment segment;
        segment.first = 0;
        segment.end = frames;
        segment.speed = 1.0f;
        segment.loops = 1;
        sequencer->addSegment(segment, 0);
    }
    // Installs the factory and enters state 0 now.
    void playOn(AnimSequencer& sequencer)
    {
        sequencer.setDelegates({}, AnimSequencer::StateFactory::bind<&FramesOnce::build>(this), {});
        sequencer.setState(0, 0);
    }
};

} // namespace entity_test
