#include "game/player/Tavessa.h"

void Tavessa::InitState()
{
    Creature::InitState();
    if (state == kTavessaState_Idle)
        getAnimSequencer().requestState(kTavessaAnim_Idle, 0);
}
