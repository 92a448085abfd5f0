/*
 * Builds the script-only character: the constructor sets its entity type, loads its record's
 * script and parks its animations, and registerCreator hands spawns of that type to it.
 */
#include "game/npc/TutorialTrigger.h"

#include "game/world/EntityFactory.h"

TutorialTrigger::TutorialTrigger(Plane* plane, float x, float y, AutoStart* record) : NPC(plane, {x, y}, record)
{
    setEntityType(kEntityType);
    loadScriptOfId();
    loadAnimsParked(nullptr);
}

TutorialTrigger::~TutorialTrigger() = default;

void TutorialTrigger::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new TutorialTrigger(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}
