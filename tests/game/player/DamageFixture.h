// The sample heroine standing in an empty 20 x 12 room at (4, 2) with health 8 of 8,
// the effects she asks for recorded, and frames that run the world and the screen
// fade as the room loop does.
#pragma once

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace damage_test
{

constexpr int32_t kLootEmergencyPotion = 15;

// Records the effects the heroine asks for; makes none.
struct EffectRecorder final : EntityServices
{
    struct Effect
    {
        std::string anim;
        float x;
        float y;
        int32_t loops;
        float clipSpeed;
    };
    std::vector<Effect> effects;

    Drawable* makeEffectPlayer(Plane*, float x, float y, const char* animFile, int32_t loops, float, bool,
                               float clipSpeed, bool) override
    {
        effects.push_back({animFile, x, y, loops, clipSpeed});
        return nullptr;
    }
    int count(const std::string& anim) const
    {
        return static_cast<int>(
            std::count_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.anim == anim; }));
    }
};

class DamageFixture : public heroine_test::HeroineTest
{
protected:
    DamageFixture()
    {
        EntityServices::install(&effects);
        respawn();
    }
    ~DamageFixture() override { EntityServices::install(nullptr); }

    // A new room with her at (4, 2), her first state entered, the fade at rest.
    void respawn()
    {
        Transition::create();
        t = &spawn();
        map = &setMap(20, 12);
        t->updateState();
        setHealth(8);
    }
    void setHealth(int16_t health)
    {
        t->hp = health;
        Global::setHealth(static_cast<uint8_t>(health), false);
    }
    // The backpack holds exactly n emergency potions.
    void setPotions(int n)
    {
        InventoryManager& items = player->getInventory();
        items.putInBackpack(InventoryManager::getLootSlot(kLootEmergencyPotion), 0);
        for (int i = 0; i < n; ++i)
            items.addLoot(kLootEmergencyPotion, false);
    }
    int potions() { return std::max(0, player->getInventory().getLootCount(kLootEmergencyPotion)); }
    // Enters the state now (forced), its entry run.
    void enter(int32_t state)
    {
        t->setState(state, true);
        t->updateState();
    }
    void frame()
    {
        world->update();
        Transition::step(1.0f / 60.0f);
    }
    // Times the sound was started; and the sounds whose names begin with the prefix.
    int heard(const std::string& sound) const { return count(sound + ".wave"); }
    int heardPrefix(const std::string& prefix) const
    {
        const std::vector<std::string> names = played();
        return static_cast<int>(std::count_if(names.begin(), names.end(),
                                               [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
    }

    EffectRecorder effects;
    Tavessa* t = nullptr;
    Tilemap* map = nullptr;
};

} // namespace damage_test
