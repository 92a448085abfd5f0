// An invisible character that only runs its script: no body and no animation, parked
// in a state the character tick does not animate, while its routines (prompt, talks)
// run as for any character. What it shows is in its script file.
#pragma once

#include "game/npc/NPC.h"

class TutorialTrigger : public NPC
{
  public:
    static constexpr int16_t kEntityType = kEntityType_TutorialTrigger;

    // Reads the script of the record's NPC id, then parks without an animation.
    TutorialTrigger(Plane* plane, float x, float y, AutoStart* record);
    ~TutorialTrigger() override;

    static void registerCreator();
};
