// A room for the NPC tests: the enemy tests' world with the heroine, the villagers'
// anim, the prompt's anim and scripts written by the data kit under their NPC ids.
#pragma once

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/npc/GenericNpc.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tools/datakit/NpcScriptWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace npc_test
{

class NpcTest : public enemy_test::EnemyTest
{
  protected:
    NpcTest()
    {
        Transition::create();
        SaveData::getCurrentSlot() = SaveSlot();
        placeHeroine(5.0f, 4.0f);
        write("ControllerButtons.anim", entity_test::anim(2, {{"up", 0, 1}, {"down", 1, 2}}));
        writeAnim("Folk.anim", {{"Idle", 4}, {"Walk", 4}, {"Turn", 2}, {"Jump", 2}, {"Wave", 4}, {"Bow", 4}},
                  {box(-8, 8, 32, 0), {}, box(-8, 8, 32, 0)});
        writeAnim("Plain.anim", {{"Idle", 4}, {"Wave", 4}}, {box(-8, 8, 32, 0), {}, box(-8, 8, 32, 0)});
    }
    ~NpcTest() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        Global::loadConfigText("\n", 1);
    }

    // The world again under another level and data file name, with an empty map and the
    // heroine in it.
    void renameWorld(const char* dataFile, const char* level)
    {
        heroine = nullptr;
        world = std::make_unique<World>(nullptr, dataFile, level, nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        map = &makeMap(60, 30);
        placeHeroine(5.0f, 4.0f);
    }

    // The floor: rows 0 to 3 solid, the feet of a body at y 4 on it.
    void floor() { fillCells(*map, 0, 60, 0, 4, kTile_Block); }

    // The heroine on the floor with the island's gravity and grip and her own touch mask,
    // so that she stands on it and her scripted walks move her.
    void heroineOnFloor()
    {
        static constexpr char kTunables[] =
            "Tavessa_Gravity = -0.4\nTavessa_MaxFallVelocity = 12.0\nTavessa_Friction = 0.5\n";
        Global::loadConfigText(kTunables, sizeof kTunables - 1);
        heroine->readTunables();
        heroine->enableGravity();
        heroine->setCollisionMask(0x5d);
        floor();
    }

    // The script of the NPC id: the routines, the anim and the custom table.
    void writeScript(uint16_t id, const std::vector<datakit::NpcScriptRoutine>& routines,
                     datakit::NpcScriptExtra extra = folkExtra())
    {
        datakit::NpcScriptFile file;
        file.routines = routines;
        file.extra = std::move(extra);
        write(std::to_string(id) + ".kxnb", datakit::writeNpcScript(file));
    }

    static datakit::NpcScriptExtra folkExtra()
    {
        datakit::NpcScriptExtra extra;
        extra.animFile = "Folk.anim";
        extra.showPrompt = 1;
        extra.anims = {{"Wave", 255, 1}, {"Bow", 2, 1}};
        return extra;
    }

    // A step id without effect: a routine's filler.
    static constexpr uint8_t kNoEffectStep = 44;

    static datakit::NpcScriptStep step(uint8_t id, uint8_t param = 0, int16_t a = 0, int16_t b = 0,
                                       std::string text = {})
    {
        datakit::NpcScriptStep s;
        s.id = id;
        s.param = param;
        s.a = a;
        s.b = b;
        s.text = std::move(text);
        return s;
    }

    static datakit::NpcScriptRoutine routine(std::vector<datakit::NpcScriptStep> steps)
    {
        datakit::NpcScriptRoutine r;
        r.steps = std::move(steps);
        return r;
    }

    // A placement record of a generic NPC with the parameters.
    AutoStart& record(float x, float y, uint8_t p0, uint8_t p1 = 0, uint16_t p3 = 0)
    {
        AutoStart& r = AutoStart::create(*world, kEntityType_GenericNpc, x, y, World::kMainPlane, false);
        r.p0 = p0;
        r.p1 = p1;
        r.p3 = p3;
        return r;
    }

    // A generic NPC of the id placed by a record at (x, y), its script written first.
    GenericNpc& placeNpc(uint16_t id, float x = 10.0f, float y = 4.0f,
                         std::vector<datakit::NpcScriptRoutine> routines = {routine({step(1)})})
    {
        writeScript(id, routines);
        return *new GenericNpc(main, {x, y}, &record(x, y, uint8_t(id)), 0);
    }
};

} // namespace npc_test
