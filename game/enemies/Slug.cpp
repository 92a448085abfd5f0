/*
 * Adds a slug's own timings, creeping sound and turning rules to PatrolEnemy. The constructor
 * overrides the idle and walk durations. InitState reverses the slug whenever it starts walking
 * after anything but a hurt. The Idle clip's frame event plays the creep sound, and tick turns the
 * slug at a tall wall while it walks.
 */
#include "game/enemies/Slug.h"

#include "engine/Core/Random.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr int32_t kSlugSoundPriority = 10;
} // namespace

Slug::Slug(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("slug_", plane, position, record),
      m_slugTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Slug::tick>(this))
{
    // A draw above 50 starts the slug walking and any other draw starts it idle, so slugs placed
    // together do not all start alike.
    setUpClass(kEntityType, "Slug.anim", AnimSequencer::StateFactory::bind<&Slug::slugStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Slug::onAnimEvent>(this),
               Zentrel::randomIntRange(0, 100) > 50 ? kStateWalk : kStateIdle);
    // Its own rhythm, whatever the tunables say.
    idleMinTicks = 50;
    idleMaxTicks = 200;
    walkMinTicks = 200;
    walkMaxTicks = 300;
    slopesEnabled = 1;
    passCode26 = 0;
    setLootTableFromConfig("slug_lootTable");
}

Slug::~Slug() = default;

void Slug::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Slug(spawn.plane, spawn.position, &spawn.record);
    });
}

void Slug::InitState()
{
    // A walk entered after a hurt keeps its direction; a walk entered after any other state
    // reverses it.
    if (getState() == kStateKilled)
    {
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "enemy_explode_generic", kSlugSoundPriority, 1,
                         1.0f, -1.0f);
    }
    else if (getState() == kStateWalk && getPreviousState() != kStateHurt)
        turnAround();
    PatrolEnemy::InitState();
}

void Slug::slugStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        // Frame 0, so the sound starts as soon as the slug stops to rest.
        sequencer->addFrameEvent(0, kEventCreep, 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kWalkClipSpeed, -1), 0);
        break;
    default:
        animStateFactory(sequencer, state);
        break;
    }
}

void Slug::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != kEventCreep)
        return;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "enemy_move_jump_whimsical", kSlugSoundPriority, 1, kCreepRange, -1.0f);
}

void Slug::tick()
{
    // An idle slug facing a wall is not turned here; starting its next walk reverses it anyway.
    if (canBeActive() && getState() == kStateWalk && isWallAheadTall(kWallReach))
        turnAround();
}
