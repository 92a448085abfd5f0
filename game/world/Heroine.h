// The heroine as the world sees her: the creature its bodies chase and face, that
// says when the player presses to talk, and whose voice a conversation's line cuts
// short. Tavessa (game/player) is the heroine; the world and the code of its band
// reach her through this class, and the classes above read her as Tavessa
// (World::getPlayer).
#pragma once

#include "game/world/Creature.h"

class Heroine : public Creature
{
public:
    using Creature::Creature;

    virtual bool isInteractPressed() = 0;
    virtual void stopVoice() = 0;
};
