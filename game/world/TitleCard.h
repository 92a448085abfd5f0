// What the world draws over its layers while a boss or area title is shown.
#pragma once

namespace Zentrel::Render
{
class Camera2;
}

// A boss title card, drawn by the world over its layers while set.
class TitleCard
{
public:
    virtual ~TitleCard() = default;
    virtual void draw(const Zentrel::Render::Camera2& camera) = 0;
};
