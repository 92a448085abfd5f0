/*
 * Implements the chain link. The constructor links the new link in front of its partner, loads a
 * clip with only one state and puts chainTick on the world's process. Each tick pins the link to
 * the centre of its anchor's box 3, integrates its motion, can hold it on the water level, and
 * removes it once its clip ends. The partner and previous pointers are kept matching in both
 * directions, and destroying a link kills the one after it, and so on down the chain.
 */
#include "game/effects/ChainObj.h"

#include "game/app/Geometry.h"
#include "engine/Core/Exception.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <cstring>

ChainObj::ChainObj(Plane* plane, float x, float y, const char* animFile, const char* clip, int32_t loopCount,
                   float facing, ChainObj* next, Drawable* anchorObject, uint8_t tagByte, uint8_t removeDone,
                   float clipSpeed, uint8_t keepOnWater)
    : Drawable(plane, {x, y}, nullptr, 0, 1.0f), tag(tagByte),
      m_chainTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ChainObj::chainTick>(this)),
      loops(loopCount), speed(clipSpeed), removeWhenDone(removeDone), keepOnWaterSurface(keepOnWater),
      partner(nullptr), anchor(anchorObject)
{
    // Besides storing the partner, this sets next->previous to this link, so the next link can
    // clear this link's partner pointer when it goes first.
    setPartner(next);
    setEntityType(kEntityType_EffectPlayer);
    loadAnim(animFile, {}, AnimSequencer::StateFactory::bind<&ChainObj::animStateFactory>(this), {});
    setFacing(facing);
    despawns = 0;
    // The buffer starts zeroed and the copy stops one byte short, so the name always ends in a
    // zero; a longer name is cut to 127 characters, and a null clip leaves it empty.
    if (clip)
        std::strncpy(clipName, clip, sizeof clipName - 1);
}

ChainObj::~ChainObj()
{
    World& world = *getWorld();
    // The link before is only unlinked if it is alive and still points here, since setPartner may
    // have given it another partner since.
    if (previous && world.isObjectAlive(previous) && previous->partner == this)
        previous->partner = nullptr;
    if (ChainObj* next = getPartner())
    {
        // Cleared before the kill, so the next link's own destructor neither unlinks back into
        // this dying link nor pins itself to it; its destructor then carries the kill down the
        // chain.
        next->previous = nullptr;
        next->anchor = nullptr;
        next->kill();
    }
}

void ChainObj::detach()
{
    anchor = nullptr;
    kill();
}

ChainObj* ChainObj::getPartner() const
{
    // isObjectAlive hands back the pointer or null, so a partner that has been deleted reads as
    // null.
    return getWorld()->isObjectAlive(partner);
}

void ChainObj::setPartner(ChainObj* next)
{
    // The old partner's back pointer is only cleared while it still names this link.
    if (ChainObj* old = getPartner(); old && old->previous == this)
        old->previous = nullptr;
    partner = next;
    if (next)
        next->previous = this;
}

Drawable* ChainObj::getAnchor() const
{
    return getWorld()->isObjectAlive(anchor);
}

void ChainObj::getWorldBox(Rect& out, int32_t box)
{
    out = Rect();
    if (box < 0)
        return;
    getAnimSequencer().getBox(static_cast<uint32_t>(box), out);
    // With no such box in the frame, the rectangle stays all zero rather than becoming a
    // zero-sized box at the link's position.
    if (out.isZero())
        return;
    out.left += getPosition().x;
    out.right += getPosition().x;
    out.top += getPosition().y;
    out.bottom += getPosition().y;
}

void ChainObj::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        Zentrel::fatalf("ChainObj::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    sequencer->addSegment(AnimSegment(getAnim(), clipName, speed, loops), 0);
    // This marks the clip as set, so chainTick's end-of-clip removal can only happen after the
    // clip has started.
    started = 1;
}

void ChainObj::chainTick()
{
    // Example: an anchor at (10, 5) whose box 3 spans left −1, right 3, bottom 0, top 2 puts the
    // link at (11, 6).
    if (Drawable* pin = getAnchor())
    {
        Rect box;
        pin->getAnimSequencer().getBox(3, box);
        const Position& p = pin->getPosition();
        setPosition({p.x + (box.left + box.right) / 2.0f, p.y + (box.top + box.bottom) / 2.0f});
    }
    // The drawable step has moved it once already: it travels at twice its velocity.
    integrate();
    if (keepOnWaterSurface)
    {
        const float level = getWorld()->waterLevel;
        // The height is forced to the water level every tick, after integrate, so vertical motion
        // never moves it off the surface.
        if (getPosition().y != level)
            setPosition({getPosition().x, level});
    }
    if (started && removeWhenDone && getAnimSequencer().isFinished())
        remove();
}
