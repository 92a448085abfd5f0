// An object of a room that shows itself on a layer: its position, its animation
// sequencer and the anim visible in its layer's visible list.
#pragma once

#include "engine/Core/NoCopy.h"
#include "engine/render/AnimVisible.h"
#include "engine/render/Camera2.h"
#include "game/world/AnimSequencer.h"

class Plane;

class Drawable : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    using Position = Zentrel::Render::Vec2;

    // On the layer (none for no visible list), at (x, y) in tiles, y up.
    Drawable(Plane* plane, float x, float y);
    virtual ~Drawable();

    virtual const Position& getPosition() const { return m_position; }
    void setPosition(float x, float y);

    AnimSequencer& getAnimSequencer() { return m_sequencer; }
    Zentrel::Render::AnimVisible& getVisible() { return m_visible; }
    Plane* getPlane() const { return m_plane; }

    // The per-frame tint of the visible: its layer's tint.
    virtual void updateTint();

protected:
    Plane* m_plane;
    Position m_position;
    AnimSequencer m_sequencer;
    Zentrel::Render::AnimVisible m_visible;
};
