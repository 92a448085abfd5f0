/*
 * Runs a session as a loop over rooms. Each new level gets a fresh GameContext on the stack, while
 * doors that lead into the same level rerun RunRoom in the same context. Health is set from the
 * start mode, and the loot tables are loaded for the whole session. When a negative door ends the
 * loop, the loot tables and music volumes are unloaded and the door is mapped to the front end's
 * result code.
 */
#include "game/session/GameSession.h"

#include "engine/Core/Strings.h"
#include "game/app/Achievements.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/Session.h"
#include "game/app/VolumeLists.h"
#include "game/session/GameContext.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

void copyLevel(char (&out)[World::kLevelNameSize], const char* level)
{
    // strncpy leaves no terminator when the source has kLevelNameSize-1 or more chars, so the last
    // byte is always written; a null level becomes the empty name.
    std::strncpy(out, level ? level : "", World::kLevelNameSize - 1);
    out[World::kLevelNameSize - 1] = '\0';
}

} // namespace

int32_t sessionResultForDoor(int32_t door)
{
    switch (door)
    {
    // -3, -4 and -5 come from RoomRun::endSession; a pause-menu quit (-2) and any other value fall
    // to the title.
    case -5:
        return kSessionIslandSelect;
    case -4:
        return kSessionCredits;
    case -3:
        return kSessionGameOver;
    default:
        return kSessionTitle;
    }
}

int32_t RunGameSession(AppContext& app, const char* level, int32_t door, uint8_t mode)
{
    Achievements::disarm();
    g_endingReported = 0;

    // New game starts at 8, continue refills to the maximum capped at 255 to fit the byte, and any
    // other mode keeps the stored health unless it is 0.
    if (mode == kSessionModeNewGame)
        Global::setHealth(8, true);
    else if (mode == kSessionModeContinue)
        Global::setHealth(static_cast<uint8_t>(std::min(Player::getMaxHealth(), 255)), true);
    else if (Global::getHealth() == 0)
        Global::setHealth(8, true);

    char current[World::kLevelNameSize];
    copyLevel(current, level);
    float x = 0.0f;
    float y = 0.0f;

    LootTable::loadAll();
    if (Global::exists())
        Global::clearSwitches();
    app.stepFrame();

    while (door >= 0)
    {
        Zentrel::MemoryStats stats;
        Zentrel::getMemoryStats(stats);
        // The session mark is taken from the first memory counter only while it still reads -1.
        if (Global::getSessionMark() == -1)
            Global::setSessionMark(static_cast<int32_t>(stats.counters[0]));
        {
            GameContext context(app);
            World::WarpLocation next = RunRoom(app, &context, current, door, x, y);
            door = next.door;
            x = next.x;
            y = next.y;
            // A door into the same level reloads the room in the same context.
            while (door >= 0 && std::strncmp(next.level, current, World::kLevelNameSize) == 0)
            {
                next = RunRoom(app, &context, current, door, x, y);
                door = next.door;
                x = next.x;
                y = next.y;
            }
            copyLevel(current, next.level);
        }
        app.stepFrame();
    }

    app.stepFrame();
    LootTable::unloadAll();
    UnloadMusicVolumes(true);
    app.stepFrame();
    return sessionResultForDoor(door);
}
