// A wandering skull: the head walker with its own contact damage, dazed birds when it turns dizzy, and stopped while a scene holds it.
#pragma once

#include "game/enemies/HeadWalker.h"

class WanderingSkull : public HeadWalker
{
public:
    static constexpr int16_t kEntityType = 48;
    static const Traits kTraits;

    WanderingSkull(Plane* plane, Position position, AutoStart* spawnRecord);

    static void registerCreator();
};
