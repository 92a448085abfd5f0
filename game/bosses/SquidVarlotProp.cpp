/*
 * Builds a prop as an effect-player entity whose anim comes from its own state factory, so the
 * sequencer's only state loops the stored clip at the stored speed. Each process tick only
 * integrates its velocity. Show and hide touch the alpha only when the hidden flag actually
 * changes.
 */
#include "game/bosses/SquidVarlotProp.h"

#include "engine/Core/Exception.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

// A null clip name is stored as an empty string.
SquidVarlotProp::SquidVarlotProp(Plane* plane, float x, float y, const char* animFile, float speed,
                                 const char* clipName)
    : Drawable(plane, {x, y}, nullptr, 0, 1.0f), clipSpeed(speed), clip(clipName ? clipName : ""),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SquidVarlotProp::tick>(this))
{
    setEntityType(kEntityType_EffectPlayer);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&SquidVarlotProp::animStateFactory>(this), {});
    despawns = 0;
    hidden = 0;
}

SquidVarlotProp::~SquidVarlotProp() = default;

void SquidVarlotProp::show()
{
    if (hidden)
        setAlpha(1.0f);
    hidden = 0;
}

void SquidVarlotProp::hide()
{
    if (!hidden)
        setAlpha(0.0f);
    hidden = 1;
}

void SquidVarlotProp::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        Zentrel::fatalf("SquidVarlotProp::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    sequencer->addSegment(AnimSegment(getAnim(), clip.c_str(), clipSpeed, -1), 0);
}

void SquidVarlotProp::tick()
{
    integrate();
}
