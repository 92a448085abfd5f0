/*
 * Runs a dragon that waits out of sight, rears up when the heroine comes near, bites, and sinks
 * back. A tick bound to the world's process moves it through hidden, emerge, bite and sink. A
 * shared blend value eases toward 1 while emerging and toward 0 while sinking, and it drives the
 * draw depth and, on the way up, the alpha. onAnimEvent sets biteDone at the bite frame, and only
 * then does sinking fade the alpha. restTicks counts down after each sink before it can emerge
 * again.
 */
#include "game/enemies/WaterDragon.h"

#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kWaterDragonAnimSpeed = 0.25f;
constexpr uint32_t kEventBite = 0;

enum WaterDragonAnimState : int32_t
{
    kAnimStill = 4,
    kWaterDragonAnimEmerge = 5,
    kAnimBite = 6,
    kAnimSubmerge = 7,
};

// The level data file is the level's name followed by ".kxlb".
const char* animFileFor(const std::string& levelName)
{
    return (levelName + ".kxlb").find("IP_") != std::string::npos ? "LavaDragon.anim" : "WaterDragon.anim";
}
} // namespace

WaterDragon::WaterDragon(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_dragonTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WaterDragon::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(animFileFor(getWorld()->getLevelName()), {},
             AnimSequencer::StateFactory::bind<&WaterDragon::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&WaterDragon::onAnimEvent>(this));
    // It starts hidden: invisible, drawn at kHiddenDepth and without gravity.
    setState(kStateHidden, false);
    collisionCategory = 4;
    touchMask = 0x102;
    floatsWhenKilled = 1;
    setMass(Global::getConfigFloat("WaterDragon_mass", 4.0f));
    setFriction(Global::getConfigFloat("WaterDragon_friction", 0.5f));
    loadHp("WaterDragon_hp");
    setLootTableFromConfig("WaterDragon_lootTable");
    // A p0 of zero, or no record, leaves switchId at 0, which tick treats as running without a
    // switch.
    switchId = record ? record->p0 : 0;
    despawns = 0;
    setDepth(kHiddenDepth);
    getAnimSequencer().requestState(kAnimStill, 0);
    setGravity(0.0f);
    setAlpha(0.0f);
}

WaterDragon::~WaterDragon() = default;

void WaterDragon::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WaterDragon(spawn.plane, spawn.position, &spawn.record);
    });
}

void WaterDragon::InitState()
{
    switch (getState())
    {
    case kStateHidden:
        // Entering hidden resets blend to 0, and entering bite forces it to 1, so the easing
        // always starts from a known end.
        blend = 0.0f;
        getAnimSequencer().requestState(kAnimStill, 0);
        break;
    case kStateEmerge:
        playSoundHere("w_dragon_emerge", 15);
        getAnimSequencer().requestState(kWaterDragonAnimEmerge, 0);
        break;
    case kStateSink:
        playSoundHere("w_dragon_retract");
        getAnimSequencer().requestState(kAnimSubmerge, 0);
        break;
    case kStateBite:
        blend = 1.0f;
        getAnimSequencer().requestState(kAnimBite, 0);
        break;
    default:
        break;
    }
}

void WaterDragon::tick()
{
    // While the switch is off everything freezes, including the rest countdown.
    if (switchId != 0 && !Global::isSwitchOn(switchId))
        return;
    if (restTicks > 0)
        --restTicks;
    float distance = FLT_MAX;
    // Distance is measured to a point one tile above her. Without a heroine it stays at FLT_MAX,
    // so the dragon never emerges.
    if (const Creature* heroine = getHeroine())
        distance = std::hypot(heroine->getPosition().x - getPosition().x,
                              heroine->getPosition().y + 1.0f - getPosition().y);
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHidden:
        if (distance < kRearRange && restTicks == 0)
            setState(kStateEmerge, false);
        break;
    case kStateEmerge:
        if (finished)
        {
            setState(kStateBite, false);
            break;
        }
        if (blend < 1.0f)
        {
            // Each tick closes a quarter of the gap to 1: 0, 0.25, 0.4375 and so on. The gap
            // shrinks by 0.75 each tick and falls under 0.01 on the 17th tick, where blend snaps
            // to 1 and the depth reaches 2499 + 3346 = 5845.
            blend = (3.0f * blend + 1.0f) / 4.0f;
            if (1.0f - blend < 0.01f)
                blend = 1.0f;
            setAlpha(blend);
            setDepth(kDepthLow + kDepthRise * blend);
        }
        break;
    case kStateBite:
        if (finished)
            setState(kStateSink, false);
        break;
    case kStateSink:
        if (finished)
        {
            // Finishing the sink starts the 200-tick rest and clears biteDone, so the next sink
            // waits for a new bite before fading.
            restTicks = kRestTicks;
            setState(kStateHidden, false);
            setAlpha(0.0f);
            biteDone = 0;
            break;
        }
        if (blend > 0.0f)
        {
            // Sinking shrinks blend by a quarter each tick and snaps it to 0 after 17 ticks. This
            // drives the depth only, not the alpha.
            blend = 3.0f * blend / 4.0f;
            if (blend < 0.01f)
                blend = 0.0f;
            setDepth(kDepthLow + kDepthRise * blend);
        }
        if (biteDone)
            setAlpha(std::max(0.0f, getAlpha() - kAlphaDrop));
        break;
    default:
        break;
    }
}

void WaterDragon::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimStill:
        // Frames 1 to 2 of Emerge serve as the still pose while hidden.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Emerge", 1, 2, kWaterDragonAnimSpeed, -1), 0);
        break;
    case kWaterDragonAnimEmerge: sequencer->addSegment(AnimSegment(getAnim(), "Emerge", kWaterDragonAnimSpeed, 1), 0); break;
    case kAnimBite:
        sequencer->addSegment(AnimSegment(getAnim(), "Bite", kWaterDragonAnimSpeed, 2), 0);
        // The bite event is placed 8 ticks into the bite animation.
        sequencer->addFrameEvent(8, kEventBite, 0);
        break;
    case kAnimSubmerge: sequencer->addSegment(AnimSegment(getAnim(), "Submerge", kWaterDragonAnimSpeed, 1), 0); break;
    default: break;
    }
}

// Only the bite event counts; it plays the heartbeat sound and allows the sink to fade.
void WaterDragon::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != kEventBite)
        return;
    playSoundHere("gesture_heartbeat", 15);
    biteDone = 1;
}
