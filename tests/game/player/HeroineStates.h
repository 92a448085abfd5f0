// Helpers for tests that drive the heroine's state blocks directly.
#pragma once

#include "game/player/Tavessa.h"

#include <gtest/gtest.h>

namespace heroine_test
{

// Puts her in the state at the given state tick without running its entry.
inline void putInState(Tavessa& t, int32_t state, uint32_t ticks = 0)
{
    t.state = state;
    t.stateChanged = 0;
    t.stateTicks = ticks;
}

// Shows the animation state and plays it to its end.
inline void playToEnd(Tavessa& t, int32_t anim)
{
    AnimSequencer& sequencer = t.getAnimSequencer();
    sequencer.setState(anim, 0);
    for (int i = 0; i < 5000 && !sequencer.isFinished(); ++i)
        sequencer.update();
    ASSERT_TRUE(sequencer.isFinished()) << "anim state " << anim;
}

} // namespace heroine_test
