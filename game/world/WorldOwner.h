// What the world asks of the in-game context that owns it, which implements it
// (game/session/GameContext.h): the follow camera and the endless area of the
// context's player part, and the area entry level its flare takes her back to.
#pragma once

#include <cstdint>

class GameCamera;
struct SceneRect;

class WorldOwner
{
public:
    // The player part's follow camera; null before the heroine is placed.
    virtual GameCamera* getCamera() const = 0;
    // The endless area the heroine is in; null when she is in none.
    virtual SceneRect* getEndlessArea() const = 0;
    // The entry level of the area of the room being built (-1 for none): where the
    // pirate flare takes the heroine back to.
    virtual void setAreaEntryLevel(int32_t levelIndex) = 0;

protected:
    ~WorldOwner() = default;
};
