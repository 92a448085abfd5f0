/*
 * Plays the sample's first room in the real room loop with a scripted pad. The pad opens the
 * in-game sub-screen from play, turns its page twice with the right shoulder button, then closes
 * it with escape. SetUp writes the room and the town's minimap files and wraps the level parser so
 * the fixture's onLevel hook runs before each room is parsed. It also routes the sub-screen
 * service to the real sub-screen over the player's HUD, logging each call. Each frame the script
 * records every new sub-screen name from the analytics, and the test checks the pages, the single
 * call and the saved minimap cell.
 */
#include "engine/Core/Random.h"
#include "game/app/Analytics.h"
#include "game/app/SaveSlot.h"
#include "game/player/Hud.h"
#include "game/player/Player.h"
#include "game/widgets/PauseMenu.h"
#include "tests/game/session/SessionFixture.h"
#include "tools/make-sample-data/HudArt.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class HudSessionTest : public session_test::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The sample's first room and the town's minimap.
        writeSampleRoom("LHI_01");
        resourceDir.write("miniMap.text", sample_data::miniMapSheet());
        resourceDir.write("MM_WHARROWTOWN_FULL.raw", sample_data::townMapPicture());
        // onLevel sees the world and tilemap before the room's data is parsed into them; the parse
        // draws from the engine's random function.
        World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
            onLevel(world, tilemap);
            world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
        });
        // The real sub-screen over the context's HUD.
        playServices().subScreen = [this](AppContext& app, Zentrel::ExpiryTracker& tracker, GameContext* context) {
            log.push_back("sub-screen");
            RunSubScreen(app, tracker, *context->player.getHud());
        };
        // The controls read keys, which everyFrame rewrites each frame.
        GameControls::setInputSource(&keys);
    }

    session_test::PadKeys keys;
};

} // namespace

TEST_F(HudSessionTest, InTheFirstRoomTheSubScreenShowsEachPageAndEscapeReturnsToPlay)
{
    std::vector<std::string> screens;
    int phase = 0;
    int wait = 0;
    bool hudInPlay = false;
    everyFrame = [&] {
        // previous holds last frame's pad, so a button set on one frame and cleared on the next
        // reads as one press; escape lasts a single frame.
        keys.previous = keys.pad;
        keys.escape = false;
        const std::string& screen = Analytics::getCurrentScreen();
        // rfind at position 0 is a prefix test, and only a change of name is recorded, so a page
        // shown for many frames counts once.
        if (screen.rfind("SubScreen_", 0) == 0 && (screens.empty() || screens.back() != screen))
            screens.push_back(screen);
        World* world = Global::getWorld();
        // Frames while no world exists or a transition runs neither count towards wait nor move
        // the phase on.
        if (!world || !Transition::isFullyVisible())
            return;
        ++wait;
        switch (phase)
        {
        case 0:
            // The sub-screen key in play.
            if (wait < 10)
                return;
            hudInPlay = Global::getPlayer() && Global::getPlayer()->getHud();
            keys.pad = GameControls::PadBack;
            phase = 1;
            break;
        case 1:
        case 3:
        case 5:
            // A page trigger: a shoulder button pressed, then released.
            keys.pad = 0;
            // Phase 1 waits for one page name (1/2+1 = 1) and phase 3 for two (3/2+1 = 2); then
            // the shoulder button is pressed and phase 2 or 4 releases it on the next frame. Phase
            // 5 instead waits for the third page and sends escape.
            if (screens.size() == size_t(phase / 2 + 1) && phase < 5)
            {
                keys.pad = GameControls::PadRB;
                ++phase;
            }
            else if (phase == 5 && screens.size() == 3)
            {
                keys.escape = true;
                phase = 6;
                // wait restarts so phase 6 counts its frames from the escape.
                wait = 0;
            }
            break;
        case 2:
        case 4:
            keys.pad = 0;
            ++phase;
            break;
        case 6:
            // Back in play for a few frames, then the run ends.
            if (!Global::isSubScreenOpen() && wait > 5)
                world->creditsRequested = 1;
            break;
        }
        // Caps the run at 600 counted frames, so a phase that never advances still ends the
        // session.
        if (wait > 600)
            world->creditsRequested = 1;
    };
    EXPECT_EQ(play("LHI_01"), kSessionCredits);

    EXPECT_TRUE(hudInPlay);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0], "SubScreen_Inventory");
    // The second and third pages are the key items and the map, in either order.
    EXPECT_NE(screens[1], screens[2]);
    for (const char* page : {"SubScreen_KeyItems", "SubScreen_Map"})
        EXPECT_TRUE(screens[1] == page || screens[2] == page) << page;
    EXPECT_EQ(phase, 6) << "Escape closed the sub-screen";
    EXPECT_EQ(log, std::vector<std::string>{"sub-screen"});
    EXPECT_FALSE(Global::isSubScreenOpen());
    // The HUD marked the heroine's cell of the first room on the town's map.
    const int32_t level = World::findLevelIndex("LHI_01");
    ASSERT_GE(level, 0);
    // Each level has a 4-byte minimap word from SaveSlot::Minimap on, so level 2 reads the word at
    // Minimap + 8.
    EXPECT_NE(SaveData::getCurrentSlot().u32(SaveSlot::Minimap + 4 * size_t(level)), 0u);
}
