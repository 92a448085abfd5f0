// Where the handles of the sounds that nobody stops or waits for go.
#pragma once

#include "game/sound/Snd.h"

inline Snd::VoiceHandle oneShotVoice = 0;
