// The in-game context of one room: the player part first, the loaded world, and the
// three draw nodes through which the application's frame step draws the room, the
// HUD overlay and the bottom screen. It lives on the stack of the game session.
#pragma once

#include "engine/Core/NoCopy.h"
#include "engine/Ui/Visible.h"
#include "game/player/Player.h"
#include "game/world/World.h"
#include "game/world/WorldOwner.h"

#include <cstdint>

class AppContext;

class GameContext : Zentrel::NoCopy, Zentrel::NoMove, public WorldOwner
{
public:
    // Builds the player part, hooks the draw nodes into the app's "visibleObjects"
    // and "bottomVisibleObjects" trees and sets the in-session flag.
    explicit GameContext(AppContext& app);
    // Leaves the world and deletes it, clears the in-session flag, unhooks the nodes.
    ~GameContext();

    // Loads the room of the level into the context.
    void setWorld(const char* level, int32_t door, float x, float y);

    // The player part's follow camera, and its endless area while the heroine is in one.
    GameCamera* getCamera() const override;
    SceneRect* getEndlessArea() const override;
    // The player part's flare target.
    void setAreaEntryLevel(int32_t levelIndex) override;

    void drawWorld();
    void drawOverlay();
    void drawBottomScreen();

    Player player;
    // Owned; null between rooms.
    World* world = nullptr;
    // 1 from the end of a successful load until the room is left; nothing is drawn
    // while it is 0.
    uint8_t worldActive = 0;
    // 1 while the sub-screen covers the room.
    uint8_t worldHidden = 0;
    AppContext* app;
    Zentrel::Ui::Visible worldNode;
    Zentrel::Ui::Visible overlayNode;
    Zentrel::Ui::Visible bottomScreenNode;
};
