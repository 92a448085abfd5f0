/*
 * Hooks the context into the application's draw trees: the world and bottom-screen nodes get
 * delegates at construction and the overlay node is bound afterwards, all three calling back into
 * this object. Each draw checks worldActive, so nothing of the room is drawn between rooms.
 */
#include "game/session/GameContext.h"

#include "engine/Core/Profiler.h"
#include "game/app/AppContext.h"
#include "game/app/Session.h"
#include "game/world/GameCamera.h"

GameContext::GameContext(AppContext& application)
    : player(&application), app(&application),
      worldNode(application.getVisibleObjects()->getRoot(), Zentrel::Delegate<>::bind<&GameContext::drawWorld>(this)),
      bottomScreenNode(application.getBottomVisibleObjects()->getRoot(),
                       Zentrel::Delegate<>::bind<&GameContext::drawBottomScreen>(this))
{
    overlayNode.reset(application.getVisibleObjects()->getRoot(),
                      Zentrel::Delegate<>::bind<&GameContext::drawOverlay>(this));
    g_inGameSession = 1;
}

GameContext::~GameContext()
{
    // The player leaves the world while it still exists, before the delete.
    player.leaveWorld();
    delete world;
    world = nullptr;
    g_inGameSession = 0;
}

GameCamera* GameContext::getCamera() const
{
    return player.getCamera();
}

SceneRect* GameContext::getEndlessArea() const
{
    return player.inEndlessArea ? player.endlessAreaRect : nullptr;
}

void GameContext::setAreaEntryLevel(int32_t levelIndex)
{
    player.flareTargetLevel = levelIndex;
}

void GameContext::drawWorld()
{
    // The room loop sets worldHidden around the sub-screen, so the room is not drawn under it,
    // while drawOverlay still draws the HUD whenever worldActive is 1.
    if (worldActive != 1 || worldHidden != 0 || !world)
        return;
    world->draw(player.getCamera());
}

void GameContext::drawOverlay()
{
    if (worldActive == 1)
        player.drawHud();
}

void GameContext::drawBottomScreen()
{
    if (worldActive != 1)
        return;
    const Zentrel::ProfileZone zone(0xffff00);
    player.drawBottomScreen();
}
