// The player's follow camera: a two-dimensional camera with the 25 x 15 tile view of
// the game screen.
#pragma once

#include "engine/render/Camera2.h"

class GameCamera : public Zentrel::Render::Camera2
{
public:
    static constexpr float kViewWidth = 25.0f;
    static constexpr float kViewHeight = 15.0f;

    GameCamera(float x, float y)
    {
        setViewSize(kViewWidth, kViewHeight);
        setPosition({x, y});
    }
};
