// One link of a chain: a one-clip animation that can be pinned to the collision box 3
// of another object (its anchor) and that owns the link after it (its partner), so
// that removing the first link removes the whole chain. Creators build chains link by
// link, each new link pinned to the one before. The bat gal's chain (enemies) and the
// waterfall's stream (props) are made of it, so it lives here, in the band below both.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"

#include <cstdint>

struct Rect;

class ChainObj : public Drawable
{
public:
    static constexpr size_t kClipNameSize = 128;

    // A negative facing mirrors the sprite; loops -1 play the clip forever.
    ChainObj(Plane* plane, float x, float y, const char* animFile, const char* clipName, int32_t loops, float facing,
             ChainObj* partner, Drawable* anchor, uint8_t tag, uint8_t removeWhenDone, float speed,
             uint8_t keepOnWaterSurface);
    // Takes the rest of the chain with it, and unlinks itself from the link before.
    ~ChainObj() override;

    // Forgets the anchor and queues the link (and so the rest of the chain) for deletion.
    void detach();
    // The next link, or null once it has gone.
    ChainObj* getPartner() const;
    // Replaces the next link without deleting the old one.
    void setPartner(ChainObj* next);
    Drawable* getAnchor() const;
    // Box `box` of the current frame in world space; all zero when the frame has none.
    void getWorldBox(Rect& out, int32_t box);

    // State 0 only: the clip at the stored speed and loop count.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint8_t tag;

private:
    void chainTick();

    Zentrel::Process::Node m_chainTick;
    char clipName[kClipNameSize] = {};
    int32_t loops;
    float speed;
    uint8_t started = 0;
    uint8_t removeWhenDone;
    uint8_t keepOnWaterSurface;
    ChainObj* partner;
    // The link whose partner this is; cleared both ways when either goes.
    ChainObj* previous = nullptr;
    Drawable* anchor;
};
