/*
 * Builds the path-following moving platforms for entity types kFirstType to kLastType, choosing
 * anim file and clip from the type and from whether the level name marks a gross level. In a gross
 * level the creator checks the gross anim first and builds nothing when neither clip is in it. The
 * constructor loads the anim, settles the clip, registers a one-way top platform and starts along
 * the path. The tick node then calls followPath each tick.
 */
#include "game/platforms/TestPlatform2.h"

#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

namespace
{

// A substring search, so the mark may appear anywhere in the level name.
bool inGrossLevel(const World& world)
{
    return world.getLevelName().find(TestPlatform2::kGrossLevelMark) != std::string::npos;
}

} // namespace

TestPlatform2::TestPlatform2(Plane* plane, Position position, AutoStart* spawnRecord, uint16_t type)
    : PathFollower(plane, position, spawnRecord), platformType(type),
      m_platformTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&TestPlatform2::tick>(this))
{
    World& world = *getWorld();
    setEntityType(static_cast<int16_t>(type));
    grossLevel = inGrossLevel(world) ? 1 : 0;
    loadAnim(animFileOf(type, grossLevel != 0), {},
             AnimSequencer::StateFactory::bind<&TestPlatform2::animStateFactory>(this), {});
    // With no anim loaded, chooseClip is skipped and the fallback below applies.
    clip = getAnim() ? chooseClip(*getAnim(), type, grossLevel != 0) : nullptr;
    // Outside a gross level the clip is the type's own; an anim without it is named
    // when the state is built.
    if (!clip)
        clip = clipOf(type, grossLevel != 0);
    setDepth(kSortKey);
    setMaxFallSpeed(world.getMaxFallVelocity());
    setGravity(0.0f);
    registerPlatform(kModeOneWayTop);
    startOnPathBox2();
}

TestPlatform2::~TestPlatform2() = default;

const char* TestPlatform2::animFileOf(uint16_t type, bool gross)
{
    if (gross)
        return kGrossAnimFile;
    // Only the cloud and generic types have anim files of their own; every other type uses the
    // stone anim.
    switch (type)
    {
    case kEntityType_MovingPlatCloud: return "PlatformCloud.anim";
    case kEntityType_MovingPlatGeneric: return "PlatformMovingGeneric.anim";
    default: return "PlatformStone.anim";
    }
}

const char* TestPlatform2::clipOf(uint16_t type, bool gross)
{
    switch (type)
    {
    case kEntityType_MovingPlatCloud: return "PlatformCloud";
    // Only the generic type changes clip in a gross level. A cloud or stone platform still names
    // its usual clip, and chooseClip looks for that clip in the gross anim.
    case kEntityType_MovingPlatGeneric: return gross ? kGrossClip : "PlatformMovingGeneric";
    default: return "PlatformStone";
    }
}

const char* TestPlatform2::chooseClip(const Zentrel::Render::Anim& anim, uint16_t type, bool gross)
{
    const char* own = clipOf(type, gross);
    // findClip gives a negative index when the clip is absent.
    if (anim.findClip(own) >= 0)
        return own;
    if (gross && anim.findClip(kGrossClip) >= 0)
        return kGrossClip;
    return nullptr;
}

void TestPlatform2::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    // The state is ignored, so every requested state gets the same looping clip.
    sequencer->addSegment(AnimSegment(getAnim(), clip, 1.0f, -1), 0);
}

void TestPlatform2::tick()
{
    followPath();
}

void TestPlatform2::registerCreator()
{
    // One creator is registered per type, and each one reads the platform's type from arg0 rather
    // than from the registered type.
    for (int32_t type = kFirstType; type <= kLastType; ++type)
        registerEntityCreator(type, [](const EntitySpawn& spawn) -> Drawable* {
            const auto type = static_cast<uint16_t>(spawn.arg0);
            const World& world = *spawn.plane->getWorld();
            if (inGrossLevel(world))
            {
                // The gross anim is loaded here only to test for a usable clip. A gross placement
                // without one returns null, and no platform is built.
                const auto anim = Zentrel::Render::Anim::load(kGrossAnimFile);
                if (!anim || !chooseClip(*anim, type, true))
                    return nullptr;
            }
            return new TestPlatform2(spawn.plane, spawn.position, &spawn.record, type);
        });
}
