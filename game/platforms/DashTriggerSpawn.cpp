/*
 * Builds invisible, armed dash triggers for three entity types. Each takes its mode from the
 * spawn's first argument and a switch id from the second. A dash calls onDashTriggered, which asks
 * wakeRecord for a dormant spawner record of that mode. If one is found, it spawns the record,
 * silences other sounds for the jingle and freezes the heroine.
 */
#include "game/platforms/DashTriggerSpawn.h"

#include "game/app/Global.h"
#include "game/platforms/RoomHeroine.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

namespace
{

constexpr int32_t kDashTriggerSpawnSoundPriority = 25;
// The session keeps 64 switch bits: a higher id could never stay on.
constexpr int32_t kSwitchCount = 64;

} // namespace

DashTriggerSpawn::DashTriggerSpawn(Plane* plane, Position position, AutoStart* record)
    : DashTrigger(plane, position, record)
{
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&DashTriggerSpawn::animStateFactory>(this), {});
    getAnimSequencer().setState(0, 0);
    setState(kStateArmed, false);
    setDepth(kDepth);
    // Alpha 0 keeps the trigger unseen while its clip runs.
    setAlpha(0.0f);
}

DashTriggerSpawn::~DashTriggerSpawn() = default;

void DashTriggerSpawn::registerCreator()
{
    for (const int32_t type : {kEntityType_DashTriggerCursedBat, kEntityType_DashTriggerPickup,
                               kEntityType_DashTriggerHeartSquid})
        registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
            auto* trigger = new DashTriggerSpawn(spawn.plane, spawn.position, &spawn.record);
            // The mode comes from arg0, not from which of the three types was spawned.
            trigger->setMode(spawn.arg0, spawn.arg1);
            return trigger;
        });
}

void DashTriggerSpawn::setMode(int32_t newMode, int32_t value)
{
    mode = newMode;
    // Any other mode leaves switchId as it was, which is -1 on a fresh trigger.
    if (newMode == kModePickup)
        switchId = value;
}

void DashTriggerSpawn::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), kClip, 1.0f, -1), 0);
}

AutoStart* DashTriggerSpawn::wakeRecord()
{
    World& world = *getWorld();
    switch (mode)
    {
    case kModeCursedBat:
    case kModeHeartSquid:
    {
        AutoStart* record = world.findDormantRecord(mode == kModeCursedBat ? kEntityType_DashSpawnerCursedBat
                                                                           : kEntityType_DashSpawnerHeartSquid);
        // It enters from the top of the view; without a camera it keeps its place.
        if (record)
            if (const GameCamera* camera = world.getCamera())
                record->y = camera->getMaxY();
        return record;
    }
    case kModePickup:
    {
        if (switchId < 0 || switchId >= kSwitchCount || Global::isSwitchOn(switchId))
            return nullptr;
        AutoStart* record = world.findDormantRecord(kEntityType_DashSpawnerPickup);
        // The switch goes on only when a record is found, so with no dormant pickup spawner a
        // later dash can still release one.
        if (record)
            Global::setSwitch(switchId, true);
        return record;
    }
    default:
        return nullptr;
    }
}

void DashTriggerSpawn::onDashTriggered()
{
    AutoStart* record = wakeRecord();
    // With no record there is no spawn, no sound and no freeze.
    if (!record)
        return;
    record->spawn();
    Snd::stopAllSounds();
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, kSound, kDashTriggerSpawnSoundPriority, 1, 1.0f, 0.0f, -1.0f);
    if (Tavessa* heroine = roomHeroine(*getWorld()))
        heroine->startFreeze();
}
