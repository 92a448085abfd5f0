// The walkers' and water folk's room for their tests: the machines' room (a floor
// whose top is at y = 5) with the anims of the mummy, the skull, the wet gal, the wet
// man and the small gearwhelp, and a way to choose the next random draw.
#pragma once

#include "engine/Core/Random.h"
#include "tests/game/enemies/MachineFixture.h"

namespace walker_test
{

class WalkerTest : public machine_test::MachineTest
{
protected:
    WalkerTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("Mumi.anim", {{"Head", 2}, {"Walk", 4}, {"Fall", 2}, {"Dizzy", 4}, {"Spin", 4}}, {body, body, body});
        writeAnim("WanderingSkull.anim", {{"Die", 2}, {"Walk", 4}, {"Fall", 2}, {"Dizzy", 4}, {"GetHit", 4}},
                  {body, body, body});
        writeAnim("PopcornExplosion.anim", {{"Idle", 4}}, {});
        writeAnim("WaterSplash.anim", {{"Idle", 4}}, {});
    }

    // The generator's next value is v (below 65536): randomIntRange(lo, hi) then
    // gives lo + v % (hi - lo), randomInt(n) v % n.
    static void nextDraw(uint32_t v)
    {
        Zentrel::globalRandom().z = 0;
        Zentrel::globalRandom().w = v << 16;
    }
};

} // namespace walker_test
