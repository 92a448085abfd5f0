// What the game state and the camera ask of the player part of the in-game context,
// which implements it (game/player/Player.h) and registers itself with the game state
// (Global::setPlayer): it hears of health changes and tells where its heroine stands.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>

class PlayerPart
{
public:
    // Called by the game state after it stored a new health value; with showGain a
    // rise shows its gain as a green number over the heroine.
    virtual void onHealthChanged(uint8_t health, bool showGain) = 0;
    // The position of the part's heroine; false while it has none.
    virtual bool getHeroinePosition(Zentrel::Render::Vec2& out) const = 0;

protected:
    ~PlayerPart() = default;
};
