// Helpers of the muck and warble flop tests: a stone floor under y = 4, the heroine
// far away until a test brings her near, the four anims with every clip the classes
// queue, and counts of the slime bursts and drip emitters alive.
#pragma once

#include "game/effects/SlimeParticles.h"
#include "game/effects/WaterDrip.h"
#include "game/enemies/EnemyRegistry.h"
#include "game/world/AutoStart.h"
#include "tests/game/enemies/DuneFixture.h"

#include <cstring>
#include <vector>

namespace muck_test
{

class MuckTest : public dune_test::DuneTest
{
protected:
    MuckTest()
    {
        const datakit::CollisionBox body = box(-8, 8, 16, 0);
        writeAnim("MuckPile.anim",
                  {{"Idle", 4}, {"AttackUp", 8}, {"AttackRight", 8}, {"AttackLeft", 8}, {"Deploy", 4},
                   {"Retract", 4}},
                  {body, body, body});
        // The lash reaches three tiles down from where it hangs.
        writeAnim("MuckGal.anim", {{"Idle", 4}, {"Deploy", 4}, {"Attack", 4}, {"Retract", 4}},
                  {box(-8, 8, 0, -32), box(-8, 8, 0, -48), box(-8, 8, 0, -32)});
        writeAnim("MuckMan.anim",
                  {{"Idle", 4}, {"Jump", 2}, {"JumpArc", 2}, {"Fall", 2}, {"Deploy", 2}, {"Land", 2}},
                  {body, body, body});
        writeAnim("WarbleFlop.anim",
                  {{"Idle", 33}, {"Walk", 4}, {"Trap", 4}, {"Squeeze", 4}, {"GetHit", 2}, {"Die", 2}},
                  {body, body, body});
        loadConfig("\n");
        layFloor();
        placeHeroine(50.0f, 4.0f);
    }

    static void loadConfig(const char* cfg) { Global::loadConfigText(cfg, std::strlen(cfg)); }

    template <typename T>
    T* spawnFromRecord(int16_t type, float x, float y)
    {
        registerEnemyCreators();
        AutoStart& record = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        record.spawn();
        return dynamic_cast<T*>(record.entity);
    }

    // The live objects of a class.
    template <typename T>
    std::vector<T*> live()
    {
        std::vector<T*> out;
        for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
            if (auto* t = dynamic_cast<T*>(d); t && alive(t))
                out.push_back(t);
        return out;
    }

    // The particles of the live slime bursts.
    size_t slimeParticles()
    {
        size_t n = 0;
        for (SlimeParticles* s : live<SlimeParticles>())
            n += s->getLiveCount();
        return n;
    }

    // Hidden from everything: one tile is 16 pixels, so this is far from any of them.
    void sendHeroineAway() { moveHeroine(200.0f, 4.0f); }
};

} // namespace muck_test
