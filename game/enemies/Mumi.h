// A mummy: the head walker whose head flies off with a cry and keeps its pace while a scene holds it.
#pragma once

#include "game/enemies/HeadWalker.h"

class Mumi : public HeadWalker
{
public:
    static constexpr int16_t kEntityType = 80;
    static const Traits kTraits;

    Mumi(Plane* plane, Position position, AutoStart* spawnRecord);

    static void registerCreator();
};
