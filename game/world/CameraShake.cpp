/*
 * Each step flips and shrinks the offset: dx 1.0 becomes -0.8, then 0.64.
 */
#include "game/world/CameraShake.h"

#include "engine/Core/Random.h"

void CameraShake::step()
{
    dx *= -0.8f;
    dy *= -0.8f;
    if (!randomSign)
        return;
    if (Zentrel::randomIntRange(0, 100) > 50)
        dx = -dx;
    if (Zentrel::randomIntRange(0, 100) > 50)
        dy = -dy;
}
