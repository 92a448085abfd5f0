// What the world asks of the in-game context that owns it, which implements it
// (game/session/GameContext.h): the follow camera and the endless area of the
// context's player part.
#pragma once

class GameCamera;
struct SceneRect;

class WorldOwner
{
public:
    // The player part's follow camera; null before the heroine is placed.
    virtual GameCamera* getCamera() const = 0;
    // The endless area the heroine is in; null when she is in none.
    virtual SceneRect* getEndlessArea() const = 0;

protected:
    ~WorldOwner() = default;
};
