// The one way the conversation widgets play their effects: once, at full volume,
// centred, at the mix table's pitch.
#pragma once

#include "game/sound/Snd.h"

#include <cstdint>

inline void playConversationSound(const char* name, int32_t priority)
{
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, name, priority, 1, 1.0f, 0.0f, -1.0f);
}
