// The front end's screens, opened on the sample data set as a player meets them: once a
// screen has settled, each text and picture of the application's UI trees lies inside
// the screen, and each button's label inside its face. The sub-screen's pages and the
// credits roll draw straight, outside those trees: each picture the pages draw lies
// inside the screen, and each glyph and picture of the roll between its sides.
#include "engine/Core/Expirable.h"
#include "engine/Core/Language.h"
#include "engine/Core/Volume.h"
#include "engine/input/LastUsedDevice.h"
#include "engine/render/Anim.h"
#include "engine/render/PictureDraw.h"
#include "engine/render/formats/PictureFiles.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"
#include "engine/text/TextSheet.h"
#include "game/app/Analytics.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/effects/ControllerButton.h"
#include "game/bosses/Boss.h"
#include "game/bosses/BossTitleCard.h"
#include "game/bosses/MultiAnimBoss.h"
#include "game/frontend/ConfigControlsMenu.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameParts.h"
#include "game/frontend/IslandSelect.h"
#include "game/frontend/TitleScreen.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/npc/ShopNpc.h"
#include "game/widgets/ConversationText.h"
#include "engine/Ui/PictureSources.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"
#include "game/session/PlayServices.h"
#include "game/session/SaveFlow.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/PauseMenu.h"
#include "platform/Store.h"
#include "tests/game/app/SessionLeftovers.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tests/game/frontend/SampleFrontEnd.h"
#include "tests/game/frontend/ScreenDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Zentrel::Ui::Visible;
using namespace frontend_test;

// Thrown by the script once the screens it waits for have been looked at.
struct ScreensSeen
{
};

const Zentrel::Ui::VisibleText* asText(const Visible& node)
{
    auto* text = static_cast<Zentrel::Ui::VisibleText*>(const_cast<Visible*>(&node));
    return node.getDelegate() == Zentrel::makeDelegate<&Zentrel::Ui::VisibleText::drawNode>(text) ? text : nullptr;
}

const Zentrel::Ui::VisibleImage* asImage(const Visible& node)
{
    auto* image = static_cast<Zentrel::Ui::VisibleImage*>(const_cast<Visible*>(&node));
    return node.getDelegate() == Zentrel::makeDelegate<&Zentrel::Ui::VisibleImage::drawNode>(image) ? image : nullptr;
}

// Where a drawn text's ink lies on the screen; false when it draws nothing.
bool textRect(const Zentrel::Ui::VisibleText& text, ScreenRect& rect)
{
    const Zentrel::Text::Format& format = text.getFormat();
    if (Zentrel::Ui::nodeAlpha(text) == 0 || format.getGlyphCount() == 0 || text.getGlyphLimit() == 0)
        return false;
    const Zentrel::Text::TextBounds& ink = *format.getInkBounds();
    if (ink.minX > ink.maxX || ink.minY > ink.maxY)
        return false;
    rect = worldRect(text, float(ink.minX), float(ink.minY), float(ink.maxX), float(ink.maxY));
    return true;
}

// Where a typed-out text's shown glyphs lie on the screen; false when the node is no
// such text or it shows nothing.
bool typedTextRect(const Visible& node, ScreenRect& rect)
{
    const ConversationText* text = ConversationText::ofNode(node);
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    if (!text || !text->getShownBounds(minX, minY, maxX, maxY))
        return false;
    rect = worldRect(node, minX, minY, maxX, maxY);
    return true;
}

// Where a drawn picture lies on the screen; false when it draws nothing.
bool imageRect(const Zentrel::Ui::VisibleImage& node, ScreenRect& rect)
{
    const Zentrel::Ui::ImageSource* image = node.getImage();
    if (!image || Zentrel::Ui::nodeAlpha(node) == 0)
        return false;
    const float left = -image->getFloatOriginX();
    const float bottom = -image->getFloatOriginY();
    rect = worldRect(node, left, bottom, left + image->getFloatWidth(), bottom + image->getFloatHeight());
    return true;
}

// The faults of one tree: a text or a picture smaller than the screen that is cut by
// its edge (one wholly off the screen, as a panorama's far parts are, is not seen),
// and a button's label that leaves its face (a text right after a picture under one
// parent, both placed on the parent's origin). Pictures of a strip that scrolls (one
// parent's pictures, some wholly off the screen) may peek in at its edges.
class BoundsCheck
{
public:
    explicit BoundsCheck(std::string screen) : m_screen(std::move(screen)) {}

    void visit(const Visible& parent)
    {
        bool strip = false;
        for (const Visible* child = parent.getFirstChild(); child; child = child->getNextSibling())
        {
            ScreenRect rect;
            const Zentrel::Ui::VisibleImage* image = asImage(*child);
            strip = strip || (image && imageRect(*image, rect) && !meets(kScreen, rect));
        }
        const Zentrel::Ui::VisibleImage* previous = nullptr;
        for (const Visible* child = parent.getFirstChild(); child; child = child->getNextSibling())
        {
            const Zentrel::Ui::VisibleImage* face = previous;
            ScreenRect rect;
            if (const Zentrel::Ui::VisibleText* text = asText(*child); text && textRect(*text, rect))
            {
                const std::string shown = frontend_test::textOf(text->getFormat());
                if (isCut(rect))
                    fault("\"" + shown + "\" at " + describe(rect) + " is cut by the screen's edge");
                ScreenRect faceRect;
                if (face && isOnOrigin(*face) && isOnOrigin(*text) && imageRect(*face, faceRect) &&
                    !holds(faceRect, rect))
                    fault("\"" + shown + "\" at " + describe(rect) + " leaves its face at " + describe(faceRect));
            }
            if (typedTextRect(*child, rect) && isCut(rect))
                fault("a typed-out text at " + describe(rect) + " is cut by the screen's edge");
            if (const Zentrel::Ui::VisibleImage* image = asImage(*child); image && imageRect(*image, rect))
            {
                const bool backdrop = rect.maxX - rect.minX >= kScreen.maxX - kScreen.minX - 1.0f ||
                                      rect.maxY - rect.minY >= kScreen.maxY - kScreen.minY - 1.0f;
                if (!backdrop && !strip && isCut(rect))
                    fault("a picture at " + describe(rect) + " is cut by the screen's edge");
            }
            visit(*child);
            previous = asImage(*child);
        }
    }

    const std::vector<std::string>& faults() const { return m_faults; }

private:

    void fault(const std::string& what) { m_faults.push_back(m_screen + ": " + what); }
    static bool isOnOrigin(const Visible& node)
    {
        const Zentrel::Ui::Transform& local = node.getTransform();
        return local.tx == 0.0f && local.ty == 0.0f;
    }

    std::string m_screen;
    std::vector<std::string> m_faults;
};

// A step of a screen's visit: on the named screen, once it has shown for the frames,
// look at it (when `check`), then tap the key or pad buttons.
struct Visit
{
    std::string screen;
    int frames = 30;
    bool check = true;
    uint32_t key = 0;
    uint32_t pad = 0;
    std::function<void()> act = nullptr; // before the key
};

class SampleScreensTest : public frontend_test::SampleFrontEndTest
{
protected:
    void TearDown() override
    {
        glyphs.reset();
        SampleFrontEndTest::TearDown();
    }

    // Runs `open` while the visits are carried out in order; each looked-at screen's
    // faults are gathered. The run ends after the last visit.
    void visitScreens(const std::function<void()>& open, std::vector<Visit> visits)
    {
        size_t next = 0;
        int shown = 0;
        std::string last;
        runScript(
            [&](int) {
                waitForLoadsAndSaves();
                pictures.nextFrame();
                if (glyphs)
                    glyphs->nextFrame();
                const std::string& screen = Analytics::getCurrentScreen();
                shown = screen == last ? shown + 1 : 0;
                last = screen;
                if (next >= visits.size())
                    throw ScreensSeen();
                const Visit& visit = visits[next];
                // A screen is looked at once its fade-in is over.
                if (screen != visit.screen || shown < visit.frames || (visit.check && !Transition::isFullyVisible()))
                    return;
                if (visit.check)
                {
                    looked.push_back(screen);
                    for (Zentrel::Ui::VisibleTree* tree :
                         {app->getBottomVisibleObjects(), app->getVisibleObjects(), app->getUiVisibleObjects(),
                          app->getPauseVisibleObjects()})
                    {
                        BoundsCheck check(screen);
                        check.visit(*tree->getRoot());
                        for (const std::string& text : frontend_test::shownTexts(tree))
                            texts.push_back(screen + ": " + text);
                        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
                    }
                    // The sub-screen's pages draw their pictures straight.
                    if (screen.rfind("SubScreen_", 0) == 0)
                        for (const PictureDraws::Draw& draw : pictures.lastFrame)
                            if (isCut(draw.rect))
                                faults.push_back(screen + ": a picture drawn at " + describe(draw.rect) +
                                                 " is cut by the screen's edge");
                    if (onCheck)
                        onCheck(screen);
                }
                if (visit.act)
                    visit.act();
                if (visit.key)
                    input.tapKey(visit.key);
                if (visit.pad)
                    input.tapPad(visit.pad);
                ++next;
                shown = 0;
            },
            3000);
        EXPECT_THROW(open(), ScreensSeen) << "stopped at visit " << next;
    }

    std::string faultList() const
    {
        std::string list;
        for (const std::string& fault : faults)
            list += fault + "\n";
        return list;
    }

    bool sawText(const std::string& screen, const std::string& text) const
    {
        return std::find(texts.begin(), texts.end(), screen + ": " + text) != texts.end();
    }

    PictureDraws pictures;
    // Installed by a test that looks at glyphs drawn straight (after the application's
    // own sink exists).
    std::unique_ptr<GlyphDraws> glyphs;
    // Called as each screen is looked at, after the common checks.
    std::function<void(const std::string& screen)> onCheck;
    std::vector<std::string> looked;
    std::vector<std::string> texts;
    std::vector<std::string> faults;
};

} // namespace

namespace
{

// The innkeeper, the shopkeeper and the scribe of the save room.
constexpr float kInnkeeperX = 8.0f;
constexpr float kShopkeeperX = 17.0f;
constexpr float kScribeX = 22.0f;

// Where each drawing of the named picture under the node lies.
void pictureRects(const Visible& parent, const char* name, std::vector<ScreenRect>& out)
{
    const Zentrel::IntrusivePtr<Zentrel::Render::Image> wanted = Zentrel::Render::Image::load(name);
    for (const Visible* child = parent.getFirstChild(); child; child = child->getNextSibling())
    {
        const Zentrel::Ui::VisibleImage* image = asImage(*child);
        const auto* picture = image ? dynamic_cast<const Zentrel::Ui::ImagePicture*>(image->getImage()) : nullptr;
        ScreenRect rect;
        if (picture && picture->getImage() == wanted.get() && imageRect(*image, rect))
            out.push_back(rect);
        pictureRects(*child, name, out);
    }
}

// Where the named picture is drawn under the node, when it is drawn once.
bool pictureRect(const Visible& parent, const char* name, ScreenRect& rect)
{
    std::vector<ScreenRect> rects;
    pictureRects(parent, name, rects);
    if (rects.size() == 1)
        rect = rects[0];
    return rects.size() == 1;
}

// Where each typed-out text drawn under the node lies.
void typedTextRects(const Visible& parent, std::vector<ScreenRect>& out)
{
    for (const Visible* child = parent.getFirstChild(); child; child = child->getNextSibling())
    {
        ScreenRect rect;
        if (typedTextRect(*child, rect))
            out.push_back(rect);
        typedTextRects(*child, out);
    }
}

ShopNpc* shopkeeper()
{
    for (Drawable* d = Global::getWorld()->getFirstDrawable(); d; d = d->getDrawableNext())
        if (auto* shop = dynamic_cast<ShopNpc*>(d))
            return shop;
    return nullptr;
}

} // namespace

TEST_F(SampleScreensTest, TheTitleFileSelectRoomAndPauseMenuKeepTheirTextsInsideOnTheWayToTheSubScreensPages)
{
    // The potions' count, a 2, stands on the button it counts, whole, and the cursor's
    // bracket round the button leaves it in view.
    std::vector<ScreenRect> countDigits;
    std::vector<ScreenRect> buttons;
    std::vector<ScreenRect> brackets;
    // The pause menu's title stands clear of the window's top edge: its ink, with the
    // title font's outline (3 units), at least 6 units (three pixels of a 960 x 540
    // window) below it.
    std::vector<ScreenRect> pauseTitle;
    onCheck = [&](const std::string& screen) {
        if (screen == "Pause")
        {
            std::function<void(const Visible&)> find = [&](const Visible& parent) {
                for (const Visible* child = parent.getFirstChild(); child; child = child->getNextSibling())
                {
                    ScreenRect rect;
                    if (const Zentrel::Ui::VisibleText* text = asText(*child);
                        text && textRect(*text, rect) && frontend_test::textOf(text->getFormat()) == "Paused")
                        pauseTitle.push_back(rect);
                    find(*child);
                }
            };
            find(*app->getVisibleObjects()->getRoot());
            find(*app->getPauseVisibleObjects()->getRoot());
        }
        if (screen != "SubScreen_Inventory")
            return;
        countDigits = pictures.of("dmgcounter_02.image");
        brackets = pictures.of("Bracket.image");
        buttons = pictures.of("Inventory_Button.image");
        const std::vector<ScreenRect> pressed = pictures.of("Inventory_Button_Pressed.image");
        buttons.insert(buttons.end(), pressed.begin(), pressed.end());
    };
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); },
                 {{"Title", 40, true, GameControls::kKeyEnter},
                  {"FileSelect", 90, true, GameControls::kKeyEnter},
                  {"IntroSequence", 20, false, GameControls::kKeyEscape},
                  {"Level_LHI_01", 60, true, GameControls::kKeyEscape},
                  {"Pause", 30, true, GameControls::kKeyEscape},
                  // Two potions in the backpack: the items page shows one with its count.
                  {"Level_LHI_01", 20, false, 0, GameControls::PadBack,
                   [] {
                       for (int i = 0; i < 2; ++i)
                           Global::getPlayer()->getInventory().addLoot(kLoot_MajorPotion, false);
                   }},
                  {"SubScreen_Inventory", 30, true, 0, GameControls::PadRB},
                  {"SubScreen_Map", 30, true, 0, GameControls::PadRB},
                  {"SubScreen_KeyItems", 30, true}});
    EXPECT_EQ(looked, (std::vector<std::string>{"Title", "FileSelect", "Level_LHI_01", "Pause", "SubScreen_Inventory",
                                                "SubScreen_Map", "SubScreen_KeyItems"}));
    EXPECT_TRUE(faults.empty()) << faultList();
    // The titles the check walked over, as the sample sheet words them.
    EXPECT_TRUE(sawText("Pause", "Paused"));
    EXPECT_TRUE(sawText("Pause", "Leave the game"));
    ASSERT_EQ(pauseTitle.size(), 1u);
    EXPECT_LE(pauseTitle[0].maxY + 3.0f, kScreen.maxY - 6.0f) << "the title at " << describe(pauseTitle[0]);
    ASSERT_EQ(countDigits.size(), 1u);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(holds(buttons[0], countDigits[0]))
        << "the count at " << describe(countDigits[0]) << ", its button at " << describe(buttons[0]);
    EXPECT_EQ(brackets.size(), 4u);
    for (const ScreenRect& corner : brackets)
        EXPECT_FALSE(meets(corner, countDigits[0]))
            << "the count at " << describe(countDigits[0]) << " lies under the bracket's corner at " << describe(corner);
}

TEST_F(SampleScreensTest, TheScreensOfTheFlowsOtherStatesKeepTheirTextsInside)
{
    const std::pair<int32_t, const char*> states[] = {
        {FrontEnd::kGameOver, "GameOver"},
        {FrontEnd::kIslandSelect, "IslandSelect"},
        {FrontEnd::kTally, "Tally"},
    };
    for (const auto& [state, screen] : states)
    {
        SCOPED_TRACE(screen);
        visitScreens([&, state = state] { RunFrontEnd(*app, state); }, {{screen, 30, true}});
    }
    EXPECT_EQ(looked, (std::vector<std::string>{"GameOver", "IslandSelect", "Tally"}));
    EXPECT_TRUE(faults.empty()) << faultList();
    EXPECT_TRUE(sawText("GameOver", "Try again"));
}

TEST_F(SampleScreensTest, TheCreditsRollDrawsEachLineAndPictureInsideTheScreensWidth)
{
    // The roll draws straight, outside the UI trees: each glyph and picture drawn, from the
    // roll's first lines coming up to its last line stopped on the screen's middle, lies
    // between the screen's sides (the roll scrolls on past its top and bottom edges).
    glyphs = std::make_unique<GlyphDraws>();
    std::vector<size_t> drawn;
    onCheck = [&](const std::string& screen) {
        size_t count = 0;
        const auto inside = [&](const ScreenRect& rect, const char* what) {
            ++count;
            if (rect.minX < kScreen.minX - 0.5f || rect.maxX > kScreen.maxX + 0.5f)
                faults.push_back(screen + ": " + what + " at " + describe(rect) + " leaves the screen's sides");
        };
        for (const GlyphDraws::Draw& draw : glyphs->lastFrame)
            inside(draw.rect, "a glyph");
        for (const PictureDraws::Draw& draw : pictures.lastFrame)
            inside(draw.rect, "a picture");
        drawn.push_back(count);
    };
    // At three units a frame the roll, from 540 below the middle to its end about 1400
    // above, stops after some 650 frames and holds for 180 more.
    std::vector<Visit> visits;
    for (int look = 0; look < 6; ++look)
        visits.push_back({"Credits", look == 0 ? 30 : 130, true});
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kCredits); }, visits);
    EXPECT_EQ(drawn.size(), 6u);
    for (size_t count : drawn)
        EXPECT_GT(count, 0u) << "the roll shows something at each look";
    EXPECT_TRUE(faults.empty()) << faultList();
}

TEST_F(SampleScreensTest, TheOptionsKeyBindingsAndUnlockScreensKeepTheirTextsInside)
{
    visitScreens(
        [&] {
            Zentrel::ExpiryTracker tracker;
            frontEndScreens().optionsMenu(*app, tracker);
        },
        {{"Options", 30, true}});
    visitScreens(
        [&] {
            Zentrel::ExpiryTracker tracker;
            RunConfigControls(*app, tracker);
        },
        {{"ConfigControls", 30, true}});
    // A first finish in no time of a file with everything found: all five unlock boxes,
    // whose messages stand on one line each (a longer one would run below the screen).
    // The jingle that holds the OK button back ends once a box has been looked at; Enter
    // then answers it.
    const auto endTheJingle = [this] {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
    };
    const char* const boxes[] = {"Unlock_GotAllItems", "Unlock_SpeedRunner", "Unlock_PurpleHairedWarriorMaiden",
                                 "Unlock_PirateMode", "Unlock_GameClear"};
    std::vector<Visit> visits;
    for (const char* box : boxes)
        visits.insert(visits.end(), {{box, 60, true, 0, 0, endTheJingle}, {box, 10, false, GameControls::kKeyEnter}});
    visits.push_back({"Title", 1, false});
    // The save data as loaded at the flow's start, then the file's completion.
    SaveData::ensureLoadedWithFade(*app);
    SaveData::getCurrentSlot().setStoryFlag(150, true);
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kUnlocks); }, visits);
    EXPECT_EQ(looked, (std::vector<std::string>{"Options", "ConfigControls", "Unlock_GotAllItems", "Unlock_SpeedRunner",
                                                "Unlock_PurpleHairedWarriorMaiden", "Unlock_PirateMode",
                                                "Unlock_GameClear"}));
    EXPECT_TRUE(faults.empty()) << faultList();
    EXPECT_TRUE(sawText("ConfigControls", "Keyboard controls"));
    EXPECT_TRUE(sawText("Unlock_SpeedRunner", "OK"));
    EXPECT_TRUE(sawText("Unlock_PirateMode", "New Game Plus is open: start anew with your gear."));
}

TEST_F(SampleScreensTest, TheNewGameQuestionKeepsEachAnswerOnItsButtonInEveryLanguage)
{
    // The question a new file asks once a finished game has opened New Game Plus: each
    // answer's label lies on its button's face, in each language of the sample texts.
    const char* const languages[] = {"en", "fr", "es", "de", "it"};
    Zentrel::Language::setSupported({Zentrel::languageCode("en"), Zentrel::languageCode("fr"),
                                     Zentrel::languageCode("es"), Zentrel::languageCode("de"),
                                     Zentrel::languageCode("it")});
    // The file select's volume, which holds the question's buttons.
    LoadGameVolume("FRONT_END.vol", false);
    for (const char* language : languages)
    {
        Zentrel::Language::setLanguage(Zentrel::languageCode(language));
        const size_t before = faults.size();
        visitScreens(
            [&] {
                Zentrel::ExpiryTracker tracker;
                frontEndScreens().newGameOptions(*app, tracker);
            },
            {{"Difficulty", 90, true}});
        for (size_t i = before; i < faults.size(); ++i)
            faults[i] = std::string(language) + ", " + faults[i];
    }
    Zentrel::Language::setLanguage(Zentrel::languageCode("en"));
    EXPECT_EQ(looked.size(), std::size(languages));
    EXPECT_TRUE(faults.empty()) << faultList();
    EXPECT_TRUE(sawText("Difficulty", "Start a new adventure"));
    EXPECT_TRUE(sawText("Difficulty", "New Game Plus"));
}

// The visits from the title through a new file's first room into the save room, where
// she is put down beside the character standing at x.
std::vector<Visit> intoTheSaveRoomBeside(float x)
{
    const auto toTheSaveRoom = [] {
        World& world = *Global::getWorld();
        world.requestWarp("ST_SAVEROOM", 0, -1);
        world.warp.door = 0;
    };
    const auto beside = [x] {
        Tavessa& heroine = *Global::getWorld()->getPlayer();
        heroine.setPosition({x - 1.0f, heroine.getPosition().y});
        heroine.setVelocityXY(0.0f, 0.0f);
        heroine.havePreviousBox = 0;
    };
    return {{"Title", 40, false, GameControls::kKeyEnter},
            {"FileSelect", 90, false, GameControls::kKeyEnter},
            {"IntroSequence", 20, false, GameControls::kKeyEscape},
            {"Level_LHI_01", 30, false, 0, 0, toTheSaveRoom},
            {"Level_ST_SAVEROOM", 40, false, 0, 0, beside}};
}

TEST_F(SampleScreensTest, TheShopsListQuestionAndRefusalLieInsideItsTwoPanels)
{
    // In the save room beside the shopkeeper: Enter begins the talk, Enter ends its line
    // and the list opens; Enter asks about the first row, Left picks yes, Enter buys
    // without gems and is refused.
    std::vector<int32_t> states;
    onCheck = [&](const std::string& screen) {
        const ShopNpc* shop = shopkeeper();
        const Visible& root = *app->getVisibleObjects()->getRoot();
        ScreenRect upper, lower;
        if (!shop || !shop->menuOpen || !pictureRect(root, "textbox_shop1.image", upper) ||
            !pictureRect(root, "textbox_shop2.image", lower))
            return;
        states.push_back(shop->menuState);
        std::vector<ScreenRect> texts;
        typedTextRects(root, texts);
        for (const ScreenRect& rect : texts)
            if (!holds(upper, rect) && !holds(lower, rect))
                faults.push_back(screen + ", shop state " + std::to_string(shop->menuState) + ": a text at " +
                                 describe(rect) + " lies in neither panel, " + describe(upper) + " nor " +
                                 describe(lower));
    };
    std::vector<Visit> visits = intoTheSaveRoomBeside(kShopkeeperX);
    visits.insert(visits.end(),
                 {{"Level_ST_SAVEROOM", 20, false, GameControls::kKeyEnter},
                  {"Level_ST_SAVEROOM", 60, false, GameControls::kKeyEnter},
                  {"Level_ST_SAVEROOM", 60, true, GameControls::kKeyEnter},
                  {"Level_ST_SAVEROOM", 10, true, GameControls::kKeyLeft},
                  {"Level_ST_SAVEROOM", 10, false, GameControls::kKeyEnter},
                  {"Level_ST_SAVEROOM", 10, true}});
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); }, visits);
    EXPECT_TRUE(faults.empty()) << faultList();
    // The list with its description, the question with no, then yes picked, and the refusal.
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 3}));
}

TEST_F(SampleScreensTest, TheScribesQuestionShowsItsTextsInTheirBoxesAndItsPointerBesideTheChosenAnswer)
{
    // Beside the scribe Enter asks whether to save: the question's box and the two
    // answers' boxes, the pointer on the first answer; Down moves it to the second.
    std::vector<size_t> pointed;
    onCheck = [&](const std::string& screen) {
        const Visible& root = *app->getVisibleObjects()->getRoot();
        std::vector<ScreenRect> boxes, answers, pointers, texts;
        pictureRects(root, "textbox_main.image", boxes);
        pictureRects(root, "textbox_option.image", answers);
        pictureRects(root, "textbox_arrow.image", pointers);
        typedTextRects(root, texts);
        boxes.insert(boxes.end(), answers.begin(), answers.end());
        for (const ScreenRect& text : texts)
            if (std::none_of(boxes.begin(), boxes.end(), [&](const ScreenRect& box) { return holds(box, text); }))
                faults.push_back(screen + ": a talk's text at " + describe(text) + " lies in no box");
        if (answers.size() != 2 || pointers.size() != 1)
        {
            faults.push_back(screen + ": " + std::to_string(answers.size()) + " answers, " +
                             std::to_string(pointers.size()) + " pointers");
            return;
        }
        // The pointer stands level with one answer, beside its box, a few units off its edge.
        const ScreenRect& pointer = pointers[0];
        const float middle = (pointer.minY + pointer.maxY) / 2.0f;
        for (size_t i = 0; i < answers.size(); ++i)
        {
            const ScreenRect& box = answers[i];
            if (middle < box.minY || middle > box.maxY)
                continue;
            pointed.push_back(i);
            const float gap = std::max(box.minX - pointer.maxX, pointer.minX - box.maxX);
            if (gap > 24.0f || gap < -8.0f)
                faults.push_back(screen + ": the pointer at " + describe(pointer) + " stands " +
                                 std::to_string(gap) + " units off its answer's box at " + describe(box));
        }
    };
    std::vector<Visit> visits = intoTheSaveRoomBeside(kScribeX);
    visits.insert(visits.end(), {{"Level_ST_SAVEROOM", 20, false, GameControls::kKeyEnter},
                                 {"Level_ST_SAVEROOM", 90, true, GameControls::kKeyDown},
                                 {"Level_ST_SAVEROOM", 20, true}});
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); }, visits);
    EXPECT_TRUE(faults.empty()) << faultList();
    EXPECT_EQ(pointed, (std::vector<size_t>{0, 1}));
}

namespace
{

// Where the world's title card drew its glyphs in the last frame; false while no card
// shows.
bool titleCardRects(const GlyphDraws& glyphs, std::vector<ScreenRect>& out)
{
    const World* world = Global::getWorld();
    const auto* card = world ? dynamic_cast<const BossTitleCard*>(world->titleCard) : nullptr;
    if (!card)
        return false;
    std::vector<const Zentrel::Text::GlyphTexture*> textures;
    for (const std::vector<BossTitleCard::GlyphQuad>* line : {&card->nameGlyphs, &card->descGlyphs})
        for (const BossTitleCard::GlyphQuad& quad : *line)
            textures.insert(textures.end(), {quad.fill.get(), quad.outline.get()});
    for (const GlyphDraws::Draw& draw : glyphs.lastFrame)
        if (std::find(textures.begin(), textures.end(), draw.texture) != textures.end())
            out.push_back(draw.rect);
    return !out.empty();
}

// Where the boss's body (its box 0) and its hurt box (box 2) lie on the screen, as the
// camera shows them: the view is GameCamera::kViewWidth tiles across the screen's 1920
// units, centred on the camera.
std::vector<ScreenRect> bossRects()
{
    std::vector<ScreenRect> rects;
    World* world = Global::getWorld();
    const GameCamera* camera = world ? world->getCamera() : nullptr;
    if (!camera)
        return rects;
    const float scale = 1920.0f / GameCamera::kViewWidth;
    const float cx = camera->getTransform().tx;
    const float cy = camera->getTransform().ty;
    for (Drawable* d = world->getFirstDrawable(); d; d = d->getDrawableNext())
    {
        auto* boss = dynamic_cast<Collidable*>(d);
        if (!boss || (!dynamic_cast<Boss*>(d) && !dynamic_cast<MultiAnimBoss*>(d)))
            continue;
        for (uint32_t kind : {0u, 2u})
        {
            Rect box;
            boss->getCollisionBox(box, kind);
            if (box.hasArea())
                rects.push_back({(std::min(box.left, box.right) - cx) * scale, (std::min(box.bottom, box.top) - cy) * scale,
                                 (std::max(box.left, box.right) - cx) * scale, (std::max(box.bottom, box.top) - cy) * scale});
        }
    }
    return rects;
}

// A visit's action: on to the level's start.
std::function<void()> warpTo(const char* level)
{
    return [level] {
        World& world = *Global::getWorld();
        world.requestWarp(level, 0, -1);
        world.warp.door = 0;
    };
}

} // namespace

TEST_F(SampleScreensTest, TheAreasNameAndTheBossesTitleCardsLieInsideTheScreenAndOffTheBoss)
{
    // The town's name shows as she arrives in the scenes room; the eye plant, once it has
    // dropped in, and the final boss's second form, at once, show their titles as she
    // arrives in their arenas, clear of the boss's body.
    glyphs = std::make_unique<GlyphDraws>();
    std::vector<std::string> carded;
    onCheck = [&](const std::string& screen) {
        std::vector<ScreenRect> rects;
        if (!titleCardRects(*glyphs, rects))
            return;
        carded.push_back(screen);
        const std::vector<ScreenRect> bodies = bossRects();
        for (const ScreenRect& rect : rects)
        {
            if (!holds(kScreen, rect))
                faults.push_back(screen + ": a title card's glyph at " + describe(rect) + " leaves the screen");
            for (const ScreenRect& body : bodies)
                if (meets(body, rect))
                    faults.push_back(screen + ": a title card's glyph at " + describe(rect) + " lies over the boss at " +
                                     describe(body));
        }
    };
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); },
                 {{"Title", 40, false, GameControls::kKeyEnter},
                  {"FileSelect", 90, false, GameControls::kKeyEnter},
                  {"IntroSequence", 20, false, GameControls::kKeyEscape},
                  {"Level_LHI_01", 30, false, 0, 0, warpTo("LHI_SCENES")},
                  {"Level_LHI_SCENES", 40, true, 0, 0, warpTo("LHI_EYEPLANT")},
                  {"Level_LHI_EYEPLANT", 300, true, 0, 0, warpTo("LHI_GLOAM_BIG")},
                  {"Level_LHI_GLOAM_BIG", 120, true}});
    EXPECT_EQ(carded, (std::vector<std::string>{"Level_LHI_SCENES", "Level_LHI_EYEPLANT", "Level_LHI_GLOAM_BIG"}));
    EXPECT_TRUE(faults.empty()) << faultList();
}

TEST_F(SampleScreensTest, ATalkPromptShowsAKeyboardPlayerTheBoundKeyAndAPadPlayerItsButton)
{
    // Beside the scribe, his prompt follows the device the player used last: the cap of
    // the key that talks (the shoot control's, Space by default) with its name written on
    // the cap while she has used only keys, and the pad's button, with no name, once a
    // controller's button is pressed.
    // A pad used before this run's keys (as a test before this one may have left it):
    // the title's, the file select's and the intro's keys make the keyboard the device
    // used last, so that a keyboard player sees the key as she arrives.
    Zentrel::setLastUsedDevice(Zentrel::InputDevice::Controller);
    glyphs = std::make_unique<GlyphDraws>();
    std::vector<std::string> shown;
    std::vector<size_t> written;
    onCheck = [&](const std::string& screen) {
        std::vector<ScreenRect> caps;
        for (Drawable* d = Global::getWorld()->getFirstDrawable(); d; d = d->getDrawableNext())
        {
            const auto* prompt = dynamic_cast<ControllerButton*>(d);
            if (!prompt || prompt->getAlpha() == 0.0f)
                continue;
            shown.push_back(prompt->isShowingKey() ? prompt->getKeyName() : "pad");
            for (const PictureDraws::Draw& draw : pictures.lastFrame)
                if (draw.picture == prompt->getAnim())
                    caps.push_back(draw.rect);
        }
        // The name's letters, drawn in the prompt's font, stand on the cap.
        const auto font = Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load(ControllerButton::kKeyFont));
        size_t letters = 0;
        for (const GlyphDraws::Draw& draw : glyphs->lastFrame)
            if (draw.texture->getFontKey() == font->getKey())
            {
                ++letters;
                if (caps.size() != 1 || !holds(caps[0], draw.rect))
                    faults.push_back(screen + ": a letter of the key's name at " + describe(draw.rect) +
                                     " is off its cap");
            }
        written.push_back(letters);
    };
    std::vector<Visit> visits = intoTheSaveRoomBeside(kScribeX);
    visits.insert(visits.end(), {{"Level_ST_SAVEROOM", 40, true, GameControls::kKeyLeft},
                                 {"Level_ST_SAVEROOM", 20, true, 0, GameControls::PadLB},
                                 {"Level_ST_SAVEROOM", 20, true}});
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); }, visits);
    EXPECT_EQ(shown, (std::vector<std::string>{"Space", "Space", "pad"}));
    EXPECT_EQ(written, (std::vector<size_t>{5, 5, 0}));
    EXPECT_TRUE(faults.empty()) << faultList();
}

namespace
{

// Where a world object's box of the kind lies on the screen, as the camera shows it:
// the view is GameCamera::kViewWidth tiles across the screen's 1920 units.
ScreenRect worldBoxRect(Collidable& object, uint32_t kind)
{
    const GameCamera& camera = *Global::getWorld()->getCamera();
    const float scale = 1920.0f / GameCamera::kViewWidth;
    const float cx = camera.getTransform().tx;
    const float cy = camera.getTransform().ty;
    Rect box;
    object.getCollisionBox(box, kind);
    return {(std::min(box.left, box.right) - cx) * scale, (std::min(box.bottom, box.top) - cy) * scale,
            (std::max(box.left, box.right) - cx) * scale, (std::max(box.bottom, box.top) - cy) * scale};
}

} // namespace

TEST_F(SampleScreensTest, TheInnkeepersPromptStandsOverHerHeadAndEachLinesContinueArrowInsideItsBox)
{
    // Beside the innkeeper her prompt shows, inside the screen and above her head. Enter
    // begins the talk: the innkeeper's line (her portrait on the left) and then the
    // heroine's own answer (hers on the right) each show the continue arrow inside the
    // line's box once the line is typed out.
    std::vector<std::string> seen;
    onCheck = [&](const std::string& screen) {
        const Visible& root = *app->getVisibleObjects()->getRoot();
        std::vector<ScreenRect> boxes, arrows;
        pictureRects(root, "textbox_main.image", boxes);
        pictureRects(root, "advance_arrow.image", arrows);
        if (boxes.empty())
        {
            for (Drawable* d = Global::getWorld()->getFirstDrawable(); d; d = d->getDrawableNext())
            {
                auto* prompt = dynamic_cast<ControllerButton*>(d);
                if (!prompt || prompt->getAlpha() == 0.0f)
                    continue;
                auto* innkeeper = dynamic_cast<NPC*>(Global::getWorld()->getFirstDrawable());
                for (Drawable* n = Global::getWorld()->getFirstDrawable(); n; n = n->getDrawableNext())
                    if (auto* npc = dynamic_cast<NPC*>(n); npc && npc->getNpcId() == 244)
                        innkeeper = npc;
                ASSERT_NE(innkeeper, nullptr);
                const ScreenRect head = worldBoxRect(*innkeeper, 0);
                for (const PictureDraws::Draw& draw : pictures.lastFrame)
                    if (draw.picture == prompt->getAnim())
                    {
                        seen.push_back("prompt");
                        if (!holds(kScreen, draw.rect))
                            faults.push_back(screen + ": the prompt at " + describe(draw.rect) + " leaves the screen");
                        if (draw.rect.minY < head.maxY)
                            faults.push_back(screen + ": the prompt at " + describe(draw.rect) +
                                             " reaches down over the innkeeper, whose head is at " + describe(head));
                    }
            }
            return;
        }
        seen.push_back("line");
        if (boxes.size() != 1 || arrows.size() != 1)
        {
            faults.push_back(screen + ": " + std::to_string(boxes.size()) + " boxes, " +
                             std::to_string(arrows.size()) + " continue arrows");
            return;
        }
        if (!holds(boxes[0], arrows[0]))
            faults.push_back(screen + ": the continue arrow at " + describe(arrows[0]) + " leaves its box at " +
                             describe(boxes[0]));
    };
    std::vector<Visit> visits = intoTheSaveRoomBeside(kInnkeeperX);
    visits.insert(visits.end(), {{"Level_ST_SAVEROOM", 20, true, GameControls::kKeyEnter},
                                 {"Level_ST_SAVEROOM", 120, true, GameControls::kKeyEnter},
                                 {"Level_ST_SAVEROOM", 120, true}});
    visitScreens([&] { RunFrontEnd(*app, FrontEnd::kTitle); }, visits);
    EXPECT_EQ(seen, (std::vector<std::string>{"prompt", "line", "line"}));
    EXPECT_TRUE(faults.empty()) << faultList();
}

namespace
{

// The island select looked at on the sample data, a suite of its own so that it runs
// beside the other screens'.
class SampleIslandSelectTest : public SampleScreensTest
{
};

// The characters of a UTF-8 text.
size_t charactersOf(const std::string& text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

TEST_F(SampleIslandSelectTest, NamesAndCollectablesLieInsideTheScreenTheIconsClearOfTheName)
{
    // An island just come back from stands in the middle of the view: its name in the
    // banner over the icons of its groups, none of them collected by a new file. Home,
    // as a new file sees it; the island of the longest name, over two rows of icons; the
    // island of the longest row. Every letter, outline and fill, and every icon lies
    // inside the screen, and no icon lies over a letter.
    glyphs = std::make_unique<GlyphDraws>();
    const auto names =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load("BossInfo.text"));
    const char* const kIcons[4] = {"Magic_Collection.image", "Magic_Collection_Empty.image",
                                   "HeartSquid_Collection.image", "HeartSquid_Collection_Empty.image"};
    struct Shown
    {
        size_t glyphs = 0;
        std::array<size_t, 4> icons{};
    };
    std::vector<Shown> shown;
    onCheck = [&](const std::string& screen) {
        Shown now;
        // From the screen's own volume, mounted while it runs.
        const auto font = Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load("IslandSelectBanner.font"));
        std::vector<ScreenRect> letters;
        for (const GlyphDraws::Draw& draw : glyphs->lastFrame)
            if (draw.texture->getFontKey() == font->getKey())
            {
                letters.push_back(draw.rect);
                if (!holds(kScreen, draw.rect))
                    faults.push_back(screen + ": a letter of the banner at " + describe(draw.rect) +
                                     " leaves the screen");
            }
        now.glyphs = letters.size();
        for (size_t icon = 0; icon < 4; ++icon)
            for (const ScreenRect& rect : pictures.of(kIcons[icon]))
            {
                ++now.icons[icon];
                if (!holds(kScreen, rect))
                    faults.push_back(screen + ": an icon at " + describe(rect) + " leaves the screen");
                for (const ScreenRect& letter : letters)
                    if (meets(letter, rect))
                        faults.push_back(screen + ": an icon at " + describe(rect) + " lies over the letter at " +
                                         describe(letter));
            }
        shown.push_back(now);
    };
    // The island, and its empty magic icons and heart squids as the sample's sheet
    // lists its groups.
    const struct
    {
        int island;
        size_t magic;
        size_t hearts;
    } kCases[] = {{0, 0, 1}, {1, 2, 2}, {5, 3, 2}};
    frontEndScreens().ensureSaveLoaded(*app);
    for (int flag = 1; flag <= 6; ++flag)
        SaveData::getCurrentSlot().setStoryFlag(flag, true);
    for (const auto& c : kCases)
    {
        Global::setMapEvent(IslandDialog::kIslands[c.island].mapEvent);
        visitScreens([&] { RunFrontEnd(*app, FrontEnd::kIslandSelect); }, {{"IslandSelect", 30, true}});
    }
    EXPECT_TRUE(faults.empty()) << faultList();
    ASSERT_EQ(shown.size(), std::size(kCases));
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const std::string name = names->getString(IslandDialog::kIslands[kCases[i].island].nameKey,
                                                  Zentrel::Language::getName());
        EXPECT_EQ(shown[i].glyphs, 2 * charactersOf(name)) << name;
        EXPECT_EQ(shown[i].icons, (std::array<size_t, 4>{0, kCases[i].magic, 0, kCases[i].hearts})) << name;
    }
}
