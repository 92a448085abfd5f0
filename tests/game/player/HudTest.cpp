/*
 * Checks the HUD overlay and message window through the fixture's Hud. Each test sets save data,
 * health or world fields, runs draw or frame, and reads back either HUD fields or the draws that a
 * DrawLog caught while it lived. Positions are in virtual-screen units, with x from -960 to 960, y
 * from -540 to 540 and y pointing up, and one game pixel is 4 units. Images are matched by
 * comparing the drawn image pointer with the one Image::load returns for a name, which works only
 * while loading a name yields the same object. The last two tests cover the loader error for each
 * HUD file and the static reticleShade layout.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "tests/game/player/HudFixture.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

using hud_test::DrawLog;
using hud_test::digitImage;
using hud_test::HudTest;

namespace
{

// The first heart sits 40 units from the left edge of the virtual screen, and the row sits 48
// units below the top.
constexpr float kFirstHeartX = 40.0f - 960.0f;
constexpr float kHeartY = 540.0f - 48.0f;

} // namespace

TEST_F(HudTest, HeartsShowTheirQuartersInRowsOfFiveWithTheCapAfterTheLast)
{
    const struct
    {
        int hearts;
        uint8_t health;
        std::vector<int> images; // quarters shown by each heart
    } cases[] = {
        {5, 13, {4, 4, 4, 1, 0}},
        {5, 12, {4, 4, 4, 0, 0}},
        {7, 28, {4, 4, 4, 4, 4, 4, 4}},
    };
    // Health counts quarters: 13 is three full hearts and one quarter, so the fourth heart shows
    // image 1 and the fifth shows 0. setHeartCount also takes quarters, hence hearts × 4.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.health);
        hud->setHeartCount(c.hearts * 4);
        hud->setHealth(c.health);
        DrawLog log;
        hud->draw();
        std::vector<int> shown;
        std::vector<DrawLog::Draw> hearts;
        for (const DrawLog::Draw& draw : log.draws)
            for (int q = 0; q <= 4; ++q)
                if (draw.image == Zentrel::Render::Image::load(("HeartContainer_" + std::to_string(q) + ".image").c_str()).get())
                {
                    shown.push_back(q);
                    hearts.push_back(draw);
                }
        EXPECT_EQ(shown, c.images);
        ASSERT_EQ(hearts.size(), size_t(c.hearts));
        EXPECT_FLOAT_EQ(hearts[0].x, kFirstHeartX);
        EXPECT_FLOAT_EQ(hearts[0].y, kHeartY);
        // Hearts are 80 units apart.
        EXPECT_FLOAT_EQ(hearts[1].x, kFirstHeartX + 80.0f);
        const std::vector<DrawLog::Draw> cap = log.of("HeartContainer_Cap.image");
        ASSERT_EQ(cap.size(), 1u);
        // The cap sits 16 units back from where the next heart after the last one would start.
        // With five hearts it is at 40 - 960 + 400 - 16. With seven, the second row holds two
        // hearts, so it is at + 160 - 16.
        if (c.hearts == 7)
        {
            // The second row starts at the left edge, half a heart (8) and 28 lower.
            EXPECT_FLOAT_EQ(hearts[5].x, kFirstHeartX);
            EXPECT_FLOAT_EQ(hearts[5].y, kHeartY - 36.0f);
            EXPECT_FLOAT_EQ(hearts[6].x, kFirstHeartX + 80.0f);
            EXPECT_FLOAT_EQ(cap[0].x, kFirstHeartX + 160.0f - 16.0f);
            EXPECT_FLOAT_EQ(cap[0].y, kHeartY - 36.0f);
        }
        else
            EXPECT_FLOAT_EQ(cap[0].x, kFirstHeartX + 400.0f - 16.0f);
    }
}

TEST_F(HudTest, TheGemCounterShowsThreeDigits)
{
    // Only the last three digits are drawn, padded with zeros: 1234 shows 2 3 4 and 7 shows 0 0 7.
    // The digits sit 28 apart starting from 960 - 96, that is at 864, 892 and 920.
    for (const auto& [gems, digits] : {std::pair{1234u, std::vector<int>{2, 3, 4}}, std::pair{7u, std::vector<int>{0, 0, 7}}})
    {
        SaveData::getCurrentSlot().setU32(SaveSlot::Currency, gems);
        DrawLog log;
        hud->draw();
        std::vector<std::pair<int, float>> shown;
        for (const DrawLog::Draw& draw : log.draws)
            for (int d = 0; d < 10; ++d)
                if (draw.image == Zentrel::Render::Image::load(digitImage("gemcounter", d).c_str()).get())
                    shown.push_back({d, draw.x});
        ASSERT_EQ(shown.size(), 3u) << gems;
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(shown[i].first, digits[i]) << gems;
            EXPECT_FLOAT_EQ(shown[i].second, 960.0f - 96.0f + 28.0f * float(i));
        }
    }
}

TEST_F(HudTest, FloatingNumbersCentreTheirDigitsAndStopAtThreeDigits)
{
    const GameCamera& camera = *player->getCamera();
    // The number is placed at the camera's translation so it lands at the screen centre, x 0.
    const float cx = camera.getTransform().tx;
    const float cy = camera.getTransform().ty;
    const struct
    {
        int32_t value;
        std::vector<int> images;
        float shift; // game pixels to the left
    } cases[] = {
        {-150, {10, 1, 5, 0}, 16.0f},
        {7, {11, 7}, 4.0f},
        {-42, {10, 4, 2}, 8.0f},
        // Four digits would run past the digit images: 999 is shown.
        {12345, {11, 9, 9, 9}, 16.0f},
    };
    // Digit images 10 and 11 are the minus and plus signs. The shift is half the string's width at
    // 8 game pixels a glyph: four glyphs shift 16 and two glyphs shift 4. At 4 units a game pixel,
    // the first glyph sits at -4 × shift.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        world->addFloatingNumber(cx, cy, 0.0f, 0.0f, c.value, 60, 0xFFFFFF, true);
        DrawLog log;
        hud->draw();
        std::vector<DrawLog::Draw> digits;
        std::vector<int> shown;
        for (const DrawLog::Draw& draw : log.draws)
            for (int d = 0; d < 12; ++d)
                if (draw.image == Zentrel::Render::Image::load(digitImage("dmgcounter", d).c_str()).get())
                {
                    shown.push_back(d);
                    digits.push_back(draw);
                }
        EXPECT_EQ(shown, c.images);
        ASSERT_FALSE(digits.empty());
        EXPECT_FLOAT_EQ(digits[0].x, -4.0f * c.shift);
        for (size_t i = 1; i < digits.size(); ++i)
            EXPECT_FLOAT_EQ(digits[i].x - digits[i - 1].x, 32.0f) << "8 game pixels apart";
        // The numbers are drained so the next case draws only its own.
        while (world->getFloatingNumberCount() != 0)
            world->updateFloatingNumbers();
    }
}

TEST_F(HudTest, TheBarSlidesOutUnderTheLetterboxUnlessKeptVisible)
{
    world->letterboxShown = 1;
    // Thirteen draws take the slide to its end at (-60, 42). The offset advances in draw, not in
    // frame.
    for (int i = 0; i < 13; ++i)
        hud->draw();
    EXPECT_FLOAT_EQ(hud->slideOffset.x, -60.0f);
    EXPECT_FLOAT_EQ(hud->slideOffset.y, 42.0f);
    {
        // The gem counter moves 240 units to the right, four times the offset's 60 but in the
        // opposite direction.
        DrawLog log;
        hud->draw();
        EXPECT_FLOAT_EQ(log.of("Gem_Counter.image").at(0).x, 960.0f - 80.0f + 240.0f) << "the counter slides right";
    }
    world->letterboxShown = 0;
    for (int i = 0; i < 13; ++i)
        hud->draw();
    EXPECT_FLOAT_EQ(hud->slideOffset.x, 0.0f) << "back in when the letterbox goes";

    // A second HUD with keepVisible set stays in place under the same letterbox.
    Hud kept(player.get());
    kept.keepVisible = 1;
    world->letterboxShown = 1;
    for (int i = 0; i < 13; ++i)
        kept.draw();
    EXPECT_FLOAT_EQ(kept.slideOffset.x, 0.0f);
}

TEST_F(HudTest, TheStoneRoomKeepsTheBarVisible)
{
    Player owner(app.get());
    // A world named ST_04 with only a main plane is enough for setWorld to give the player a HUD
    // with keepVisible already set.
    World stoneRoom(nullptr, "ST_04.kxlb", "ST_04", app.get());
    stoneRoom.setPlaneAt(World::kMainPlane, std::make_unique<Plane>(&stoneRoom, World::kMainPlane));
    owner.setWorld(&stoneRoom, "ST_04", 0);
    ASSERT_NE(owner.getHud(), nullptr);
    EXPECT_EQ(owner.getHud()->keepVisible, 1);
    // stoneRoom is declared after owner and so is destroyed first, which is why the player leaves
    // it before the scope ends.
    owner.leaveWorld();
}

TEST_F(HudTest, ANewMessageRestartsTheTimerWithItsText)
{
    hud->showMessage("First", true);
    // A message starts its timer at 180 and each frame takes one off, so 30 frames leave 150.
    EXPECT_EQ(hud->getMessageTimer(), 180u);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(hud->getMessageTimer(), 150u);
    // With false, the argument is a text key, so used_key shows as its text, and the new message
    // restarts the timer at 180.
    hud->showMessage("used_key", false);
    EXPECT_EQ(hud->getMessageTimer(), 180u);
    EXPECT_EQ(hud->getMessage(), "Used a key!");
    ASSERT_NE(hud->getMessageText(), nullptr);

    // The window opens and closes with the text hidden.
    hud->draw();
    // On the first draw the window is still opening, so the text is hidden. Twenty frames later
    // the text shows, and one frame after the timer reaches 0 the text object is gone.
    EXPECT_TRUE(hud->getMessageText()->isHidden());
    for (int i = 0; i < 20; ++i)
        frame();
    hud->draw();
    EXPECT_FALSE(hud->getMessageText()->isHidden());
    while (hud->getMessageTimer() != 0)
        frame();
    frame();
    EXPECT_EQ(hud->getMessageText(), nullptr);
}

TEST_F(HudTest, OnlyTheGiveMessageShowsDuringAConversation)
{
    manager->startConversation("talk", true, false, true);
    ASSERT_FALSE(manager->isIdle());
    // While a conversation runs, the found message and a plain message are dropped and the timer
    // stays at 0. Only the give message is shown, and it sets the global flag.
    hud->showItemMessage(Hud::kMessageFound);
    hud->showMessage("First", true);
    EXPECT_EQ(hud->getMessageTimer(), 0u);
    hud->showItemMessage(Hud::kMessageGave);
    EXPECT_EQ(hud->getMessageTimer(), 180u);
    EXPECT_EQ(hud->getMessage().rfind("Gave ", 0), 0u);
    EXPECT_TRUE(Global::isGiveMessageShown());
    hud->draw();
    EXPECT_EQ(hud->getMessageTimer(), 180u) << "the conversation leaves the give message alone";
}

TEST_F(HudTest, MessagesTryTheSmallerFontsOnlyWhenTheyWrap)
{
    hud->showMessage("Short", true);
    EXPECT_EQ(hud->getMessageFont(), "UiNormal2.font");
    // 59 characters: two lines at 20 units a glyph, one at 10.
    hud->showMessage("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll", true);
    EXPECT_EQ(hud->getMessageFont(), "UiNormalSmaller.font");

    // 62 bytes and a two-byte character: cut before the character, not inside it.
    hud->showMessage((std::string(62, 'a') + "\xC3\xA9").c_str(), true);
    // The limit is 63 bytes. 62 a's plus the two-byte é would make 64, so é is dropped whole. 61
    // a's plus é make 63 and fit, and the z would be the 64th byte.
    EXPECT_EQ(hud->getMessage(), std::string(62, 'a'));
    hud->showMessage((std::string(61, 'a') + "\xC3\xA9z").c_str(), true);
    EXPECT_EQ(hud->getMessage(), std::string(61, 'a') + "\xC3\xA9");
}

TEST_F(HudTest, ItemEventsShowTheirMessages)
{
    // addLoot with sound raises the found event, and the next draw takes that event and shows the
    // Found message with the item's name.
    items().addLoot(kLoot_SmallFood, true);
    hud->draw();
    EXPECT_EQ(hud->getMessage(), std::string("Found ") + items().getLastLootName() + "!");
}

TEST_F(HudTest, TheSubScreenHidesTheOverlayAndOpeningShowsTheCursor)
{
    hud->setHeartCount(12);
    hud->setHealth(12);
    // Opening the sub-screen shows the grid cursor, and while the sub-screen is active draw issues
    // nothing at all, hearts included.
    hud->setSubScreenActive(true);
    EXPECT_TRUE(hud->isSubScreenActive());
    EXPECT_EQ(hud->cursorShown, 1);
    DrawLog log;
    hud->draw();
    EXPECT_TRUE(log.draws.empty());
}

TEST_F(HudTest, TheViewStateOutlivesTheHud)
{
    hud->page = Hud::kPageMap;
    hud->gridCursor = 9;
    hud->cursorShown = 1;
    // The pause page keeps the page it replaced, and that page, not the pause page, is what
    // destruction stores in Global.
    hud->openPausePage();
    EXPECT_EQ(hud->page, Hud::kPagePause);
    hud.reset();
    EXPECT_EQ(Global::getHudPage(), Hud::kPageMap) << "the page before the pause page";
    EXPECT_EQ(Global::getHudGridCursor(), 9);
    EXPECT_EQ(Global::getHudPageFlag(), 1);
    // A new HUD reads back the stored page, grid cursor and cursor flag.
    hud = std::make_unique<Hud>(player.get());
    EXPECT_EQ(hud->page, Hud::kPageMap);
    EXPECT_EQ(hud->gridCursor, 9);
    EXPECT_EQ(hud->cursorShown, 1);
}

// Each file the HUD loads, taken away in turn: building the HUD, its first frame (the
// minimap), drawing a page or the aiming overlay raises the loader's error naming it.
TEST_F(HudTest, AMissingFileRaisesTheLoadersErrorNamingIt)
{
    struct Case
    {
        std::string file;
        std::function<void(Hud&)> use;
    };
    // Each case names a file and the step that first loads it: construction, the first frame,
    // drawing a page, or loading the reticle images.
    const auto built = [](Hud&) {};
    const auto firstFrame = [this](Hud&) { frame(); };
    const auto page = [](int32_t shown)
    {
        return [shown](Hud& made)
        {
            made.page = shown;
            made.drawBottomScreen();
        };
    };
    const auto aiming = [](Hud& made) { made.loadReticleImages(); };
    const std::vector<Case> cases = {
        {"HudNumbers.font", built},
        {"UiNormal.font", built},
        {"UiNormal2.font", built},
        {"UiNormalSmaller.font", built},
        {"UiNormalSmaller2.font", built},
        {"HudBanner.font", built},
        {"UI_BotBG.image", built},
        {"HeartContainer_3.image", built},
        {"HeartContainer_Cap.image", built},
        {digitImage("dmgcounter", 11), built},
        {digitImage("gemcounter", 7), built},
        {"Gem_Counter.image", built},
        {"PopupWindow.image", built},
        {std::string(items().getLootHudFrameName(kLoot_MajorPotion)) + ".image", built},
        {std::string(items().getItemHudFrameName(kTreasure_Hat)) + ".image", built},
        {"UI_BotBG_Ticker_Mask.image", built},
        {"UI_BotBG_Ticker.image", built},
        {"PageButton_R_pressed.image", built},
        {"Hud_Banner.image", built},
        {"Inventory_Button_Pressed.image", built},
        {"Bracket.image", built},
        {"KeyItems_Button.image", built},
        {"KeyItems_Mask_Bot.image", built},
        {"playerLoc.image", built},
        {"Map_keyIcon.image", built},
        {"miniMap.text", firstFrame},
        {"Inventory_BG.image", page(Hud::kPageItems)},
        {"KeyItems_BG.image", page(Hud::kPageKeyItems)},
        {"Reticle.image", aiming},
        {"ButtonA_002.image", aiming},
    };
    // The fixture's HUD is dropped so that each case builds its own HUD with one file missing.
    hud.reset();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = std::filesystem::path(resourceDir.path()) / c.file;
        const std::filesystem::path away = path.string() + ".away";
        // The file is renamed aside rather than deleted, and it is put back right after the HUD is
        // reset and before the check, so one failing case does not leave the later cases without
        // that file.
        std::filesystem::rename(path, away);
        // errorOf runs the step and returns the raised error's text, or "no error" when nothing is
        // raised, which the final check relies on.
        const std::string error = zentrel_test::errorOf(
            [&]
            {
                hud = std::make_unique<Hud>(player.get());
                c.use(*hud);
            });
        hud.reset();
        std::filesystem::rename(away, path);
        EXPECT_NE(error.find("Cannot find file \"" + c.file + "\""), std::string::npos) << error;
    }
    // With every file back, the same steps raise nothing.
    EXPECT_EQ(zentrel_test::errorOf(
                  [&]
                  {
                      hud = std::make_unique<Hud>(player.get());
                      // One HUD runs every step in turn, so the steps must also work one after
                      // another on the same HUD.
                      for (const Case& c : cases)
                          c.use(*hud);
                  }),
              "no error");
}

// Four dark quads of 10000 x 10000 beside the aiming picture on each side: every point
// of the screen outside the picture lies under one of them, no point inside it.
TEST(HudReticleShadeTest, FourLargeDarkQuadsFrameThePicture)
{
    struct Case
    {
        Vec2 at;
        float w;
        float h;
    };
    for (const Case& c : {Case{{0.0f, 0.0f}, 704.0f, 704.0f}, Case{{-900.0f, 500.0f}, 384.0f, 200.0f},
                          Case{{40.0f, -30.0f}, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.w);
        // The quads come in the order left, right, lower y, higher y. Each is 10000 square and
        // centred 5000 beyond its edge of the picture, so its inner side lies on that edge and its
        // outer side reaches past the screen.
        const auto quads = Hud::reticleShade(c.at, c.w, c.h);
        const Vec2 centres[4] = {{c.at.x - c.w / 2 - 5000.0f, c.at.y},
                                 {c.at.x + c.w / 2 + 5000.0f, c.at.y},
                                 {c.at.x, c.at.y - c.h / 2 - 5000.0f},
                                 {c.at.x, c.at.y + c.h / 2 + 5000.0f}};
        for (size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_FLOAT_EQ(quads[i].centre.x, centres[i].x) << i;
            EXPECT_FLOAT_EQ(quads[i].centre.y, centres[i].y) << i;
            EXPECT_EQ(quads[i].size.x, 10000.0f) << i;
            EXPECT_EQ(quads[i].size.y, 10000.0f) << i;
        }
        // A point counts as covered only when it is strictly inside a quad, matching the strict
        // inside test used for the picture.
        const auto covered = [&](float x, float y)
        {
            for (const Hud::ShadeQuad& q : quads)
                if (std::fabs(x - q.centre.x) < q.size.x / 2 && std::fabs(y - q.centre.y) < q.size.y / 2)
                    return true;
            return false;
        };
        // A grid over the whole virtual screen, offset so that no point lies on an edge.
        for (float y = -539.5f; y < 540.0f; y += 15.0f)
            for (float x = -959.5f; x < 960.0f; x += 15.0f)
            {
                // For the 0 by 0 picture nothing is inside, so every grid point must be covered.
                // The grid's .5 offsets keep points off the edges, which all lie on whole numbers
                // in these cases.
                const bool inside = std::fabs(x - c.at.x) < c.w / 2 && std::fabs(y - c.at.y) < c.h / 2;
                ASSERT_EQ(covered(x, y), !inside) << x << ", " << y;
            }
    }
}
