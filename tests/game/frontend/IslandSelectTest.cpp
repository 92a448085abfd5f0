// The island select driven through the application's frame loop with scripted
// input: the panorama's wrap-around and strips, the drift to the nearest island,
// steering by keys and by dragging the pointer around the wheel, the silhouettes of
// locked islands, the banner and collectables of the island in view, the arrival
// turn, the reveal of a newly unlocked island, and the choice once the ship rests.
#include "game/frontend/IslandSelect.h"

#include "engine/Core/Random.h"
#include "engine/Ui/PictureSources.h"
#include "engine/render/Anim.h"
#include "engine/render/PictureDraw.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/frontend/IslandSelectText.h"
#include "game/widgets/FrontEndScreens.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tests/support/ErrorText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using frontend_test::FrontEndAppTest;
using frontend_test::ResourceFiles;

namespace
{

constexpr float kIslandWidth = 400.0f; // capture radius 100
constexpr float kStripWidth = 1600.0f;
const char* const kNames[IslandDialog::kIslandCount] = {"Wharrow", "Waterfall", "Desert", "Tomb",
                                                        "Spooky",  "Bog",       "Ice"};
constexpr const char* kTick = "ship_wheelspin_single_tick";

// The icons drawn while it lives: which image and where.
class IconDraws
{
public:
    struct Draw
    {
        const void* image;
        float x;
        float y;
    };
    IconDraws() : m_previous(Zentrel::Render::setMeshDrawRecorder({&IconDraws::hook, this})) {}
    ~IconDraws() { Zentrel::Render::setMeshDrawRecorder(m_previous); }
    static void hook(void* context, const Zentrel::Render::MeshDrawCall& call)
    {
        static_cast<IconDraws*>(context)->draws.push_back({call.owner, call.matrix[9], call.matrix[10]});
    }
    std::vector<Draw> draws;

private:
    Zentrel::Render::MeshDrawRecorder m_previous;
};

class IslandSelectTest : public FrontEndAppTest
{
protected:
    void SetUp() override
    {
        writeIslandFiles(ResourceFiles(resourceDir.path()));
        FrontEndAppTest::SetUp();
        Transition::create();
        Zentrel::seedRandom(77);
        SaveData::selectSlot(0);
        SaveData::getCurrentSlot().erase(true);
        // Wheel ticks end at the start of the next frame so that the effect slots
        // stay free; the ambience plays on.
        ticksEnd = std::make_unique<Zentrel::Process::Node>(app->getProcesses(),
                                                            Zentrel::makeDelegate<&IslandSelectTest::endTicks>(this));
    }
    void TearDown() override
    {
        ticksEnd.reset();
        Snd::stopMusic();
        FrontEndAppTest::TearDown();
    }

    void writeIslandFiles(const ResourceFiles& files)
    {
        std::vector<std::pair<std::string, std::string>> names;
        for (int i = 0; i < IslandDialog::kIslandCount; ++i)
            names.emplace_back(IslandDialog::kIslands[i].nameKey, kNames[i]);
        files.write("BossInfo.text", app_test::textSheet(names));
        files.font("IslandSelectBanner.font", 20);
        for (const auto& island : IslandDialog::kIslands)
            files.image(island.image, int32_t(kIslandWidth), 8, 200, 4);
        files.image("WharrowTown_Evil.image", int32_t(kIslandWidth), 8, 200, 4);
        for (int layer = 1; layer <= 4; ++layer)
        {
            files.image("Water_LYR" + std::to_string(layer) + ".image", int32_t(kStripWidth), 4, 800, 2);
            files.image("Clouds_LYR" + std::to_string(layer) + ".image", int32_t(kStripWidth), 4, 800, 2);
        }
        for (const char* name : {"topScreen_BG.image", "ISLANDS_MAP_WATER.image", "Water_LYR5.image", "boatFront.image",
                                 "boatFront_NoKorvy.image", "bottomScreen_BG.image", "bottomscreen_noKorvy_BG.image",
                                 "steeringWheel.image"})
            files.image(name, 16, 4, 8, 2);
        for (const char* name : {"Magic_Collection.image", "Magic_Collection_Empty.image", "HeartSquid_Collection.image",
                                 "HeartSquid_Collection_Empty.image"})
            files.image(name, 8, 8, 0, 0);
    }

    // "Collectables.text" with its two columns: each row (key, magic cell, heart cell).
    void writeCollectables(const std::vector<std::array<std::string, 3>>& rows)
    {
        datakit::TextSheetSource source;
        source.columns = {"MAGIC_ID", "HEART_ID"};
        for (const auto& row : rows)
            source.rows.push_back({row[0], {row[1], row[2]}});
        resourceDir.write("Collectables.text", datakit::writeTextSheet(source));
    }

    void endTicks()
    {
        for (auto& [handle, voice] : audio.voices)
            if (voice.wave == std::string(kTick) + ".wave")
                voice.playing = false;
    }

    // One application frame with the input that the call sets up (keys tapped in it
    // are down for this frame only: holding is tapping in every frame).
    void step(const std::function<void()>& inputs = {})
    {
        input.frame();
        if (inputs)
            inputs();
        app->stepFrame();
    }
    void holdRight() { input.tapKey(GameControls::kKeyRight); }

    static float xOf(const Zentrel::Ui::Visible& node) { return node.getPositionPtr()[0]; }
    static const char* imageName(const Zentrel::Ui::VisibleImage& node)
    {
        return static_cast<Zentrel::Ui::ImagePicture*>(node.getImage())->getImage()->getName();
    }
    static std::string bannerText(const IslandDialog& dialog) { return dialog.getBanner().getText(); }

    std::unique_ptr<Zentrel::Process::Node> ticksEnd;
};

// Pointer positions in virtual-screen units, with the pointer counted.
struct IdentityPointer : frontend_test::IdentityPointerScreen
{
    IdentityPointer() { GameControls::resetBindingsForApp(this); }
    ~IdentityPointer() override { GameControls::resetBindingsForApp(nullptr); }
};

TEST_F(IslandSelectTest, ANewFileOpensDriftingToTheNearestIslandWithLockedIslandsDark)
{
    IslandDialog dialog(*app);
    // Before the first update the islands stand at their placeholders.
    EXPECT_EQ(xOf(dialog.getIslandImage(0, 5)), 1600.0f);
    EXPECT_EQ(xOf(dialog.getIslandImage(1, 6)), -1600.0f);
    for (int island = 0; island < IslandDialog::kIslandCount; ++island)
        for (int set = 0; set < 2; ++set)
            EXPECT_EQ(dialog.getIslandImage(set, island).getColour(), island == 0 ? 0xFFFFFFu : 0x000000u) << island;
    EXPECT_STREQ(dialog.getIslandName(3), "Tomb");

    // The first update still sees the placeholders, where island 5 is the nearest:
    // 0.2 towards it less 0.05 friction, and the panorama moves 3 units left.
    app->stepFrame();
    EXPECT_FLOAT_EQ(dialog.getSteerSpeed(), 0.15f);
    EXPECT_FLOAT_EQ(xOf(dialog.getAnchor(0)), -3.0f);
    EXPECT_FLOAT_EQ(xOf(dialog.getIslandImage(0, 6)), 397.0f);
    EXPECT_FLOAT_EQ(xOf(dialog.getIslandImage(0, 5)), -403.0f);

    // From then on island 6 is the nearest and the ship comes to rest on it; it is
    // locked, so there is no name, no count and no choice.
    for (int frame = 0; frame < 400; ++frame)
    {
        app->stepFrame();
        ASSERT_EQ(dialog.getFocusId(), -1) << frame;
        ASSERT_EQ(bannerText(dialog), "");
    }
    // The drift gives up within a few units: a target under the 0.05 of friction
    // leaves the ship still.
    EXPECT_EQ(dialog.getCurrentIsland(), 6);
    EXPECT_LT(std::fabs(xOf(dialog.getIslandImage(0, 6))), 6.0f);
    EXPECT_LT(std::fabs(dialog.getSteerSpeed()), 1e-4f);
    EXPECT_EQ(dialog.getMagicTotal() + dialog.getHeartTotal(), 0);
    EXPECT_EQ(countSound("amb_island_select"), 1);
    EXPECT_EQ(Snd::getRequestedTrack(), IslandDialog::kSailingMusic);
}

TEST_F(IslandSelectTest, TheMapEventOpensFacingTheIslandJustFinishedAndIsConsumed)
{
    // Event: the island to face.
    const std::map<uint8_t, int> events = {{1, 1}, {2, 4}, {3, 2}, {4, 5}, {5, 6}, {6, 3}, {7, 0}};
    for (const auto& [event, island] : events)
    {
        Global::setMapEvent(event);
        IslandDialog dialog(*app);
        EXPECT_EQ(Global::getMapEvent(), 0);
        for (int other = 0; other < IslandDialog::kIslandCount; ++other)
            EXPECT_EQ(xOf(dialog.getIslandImage(0, other)),
                      -IslandDialog::kIslands[other].offsetX + IslandDialog::kIslands[island].offsetX)
                << int(event);
        EXPECT_EQ(xOf(dialog.getIslandImage(0, island)), 0.0f) << int(event);
    }
}

TEST_F(IslandSelectTest, HomeIsChosenOnlyAtRestAndKeysSteerUpToTheirLimit)
{
    writeCollectables({{"ST_GROUP_01", "3", "0"}, {"ST_GROUP_02", "0", "1"}, {"IW_GROUP_01", "4", "0"}});
    SaveData::getCurrentSlot().setCursedBatDefeated(3, true);
    Global::setMapEvent(7);
    IslandDialog dialog(*app);
    step();
    EXPECT_EQ(dialog.getFocusId(), -1); // no island was found before this frame
    EXPECT_EQ(bannerText(dialog), "Wharrow");
    EXPECT_EQ(dialog.getMagicTotal(), 1);
    EXPECT_EQ(dialog.getMagicCollected(), 1);
    EXPECT_EQ(dialog.getHeartTotal(), 1);
    EXPECT_EQ(dialog.getHeartCollected(), 0);
    step();
    EXPECT_EQ(dialog.getFocusId(), 0);
    step(); // the dialog's own update, first in the frame, highlights it
    EXPECT_TRUE(dialog.findChild(0)->isHighlighted());
    EXPECT_FALSE(dialog.findChild(1)->isHighlighted());

    // Holding right: 0.1 up and 0.05 friction a frame to the key limit, where the
    // speed settles at 1.5 less that frame's 0.015 friction. While the ship turns
    // at 0.5 or more nothing can be chosen, though home still shows its name as it
    // passes; the panorama scrolls 20 units per unit of speed and the wheel turns
    // and ticks with the steering.
    float angle = dialog.getWheelAngle();
    float previous = dialog.getSteerSpeed();
    bool namedWhileFast = false;
    for (int frame = 1; frame <= 40; ++frame)
    {
        step([&] { holdRight(); });
        const float speed = dialog.getSteerSpeed();
        if (frame < 29)
            EXPECT_NEAR(speed, 0.05f * float(frame), 1e-4f) << frame;
        else
            EXPECT_NEAR(speed, 1.485f, 1e-4f) << frame;
        if (std::fabs(previous) >= 0.5f)
        {
            EXPECT_EQ(dialog.getFocusId(), -1) << frame;
        }
        namedWhileFast |= std::fabs(speed) >= 0.5f && bannerText(dialog) == "Wharrow";
        EXPECT_FLOAT_EQ(dialog.scrollStep, -20.0f * speed);
        angle += speed;
        previous = speed;
    }
    EXPECT_TRUE(namedWhileFast);
    EXPECT_NEAR(dialog.getWheelAngle(), angle, 1e-3f);
    EXPECT_EQ(countSound(kTick), int(std::floor(angle)) / 10);
    const Zentrel::Ui::Transform& wheel = dialog.getWheel().getTransform();
    const float theta = angle * 5.0f * 0.0174533f;
    EXPECT_NEAR(wheel.a, std::cos(theta), 1e-3f);
    EXPECT_NEAR(wheel.b, -std::sin(theta), 1e-3f);

    // Let go: the drift brings the ship to rest on the nearest island.
    for (int frame = 0; frame < 600; ++frame)
        step();
    EXPECT_LT(std::fabs(dialog.getSteerSpeed()), 1e-4f);
    const int island = dialog.getCurrentIsland();
    EXPECT_LT(std::min(std::fabs(xOf(dialog.getIslandImage(0, island))),
                       std::fabs(xOf(dialog.getIslandImage(1, island)))),
              6.0f);
}

TEST_F(IslandSelectTest, DraggingAroundTheWheelSteersWithoutFrictionUpToTwiceTheKeyLimit)
{
    IdentityPointer pointer;
    Global::setMapEvent(7);
    IslandDialog dialog(*app);
    step();
    step();
    ASSERT_EQ(dialog.getSteerSpeed(), 0.0f);

    // Clockwise by 10 degrees a frame at a distance of 100 (grip 45): the target is
    // 45 / 6 x 10 degrees in radians, about 1.309, approached by 0.2 a frame.
    auto at = [](float degrees, float radius) {
        const float r = degrees * 0.0174533f;
        return std::pair{radius * std::sin(r), radius * std::cos(r)};
    };
    std::vector<float> speeds;
    for (int frame = 0; frame < 10; ++frame)
    {
        const auto [x, y] = at(10.0f * float(frame), 100.0f);
        step([&] {
            if (frame == 0)
                input.pressMouse(x, y);
            else
                input.moveMouse(x, y);
        });
        speeds.push_back(dialog.getSteerSpeed());
    }
    EXPECT_EQ(speeds[0], 0.0f); // the drag's first frame only takes its start
    EXPECT_NEAR(speeds[1], 0.2f, 1e-4f);
    EXPECT_NEAR(speeds[6], 1.2f, 1e-4f);
    EXPECT_NEAR(speeds[9], 45.0f / 6.0f * 10.0f * 0.0174533f, 1e-3f);

    // Faster, across the top of the circle (350 to 20 degrees is +30): the speed
    // reaches 3.
    for (int frame = 0; frame < 20; ++frame)
    {
        const auto [x, y] = at(350.0f + 30.0f * float(frame), 100.0f);
        step([&] { input.moveMouse(x, y); });
    }
    EXPECT_NEAR(dialog.getSteerSpeed(), 3.0f, 1e-4f);

    // Anticlockwise turns the other way; the pointer on the very middle has no grip.
    for (int frame = 0; frame < 40; ++frame)
    {
        const auto [x, y] = at(-30.0f * float(frame), 100.0f);
        step([&] { input.moveMouse(x, y); });
    }
    EXPECT_NEAR(dialog.getSteerSpeed(), -3.0f, 1e-4f);
    for (int frame = 0; frame < 20; ++frame)
        step([&] { input.moveMouse(0.0f, 0.0f); });
    EXPECT_EQ(dialog.getSteerSpeed(), 0.0f);
    EXPECT_FALSE(std::isnan(dialog.getWheelAngle()));

    // A release chooses nothing; the drift takes over again.
    step([&] { input.releaseMouse(0.0f, 0.0f); });
    EXPECT_EQ(dialog.getResult(), -1);
}

TEST_F(IslandSelectTest, ThePanoramaWrapsEverySixThousandUnitsAlternatingTheTwoImages)
{
    IslandDialog dialog(*app);
    dialog.placeIslands();
    // Where each island stands in view (within 3000 of the middle), and by which set.
    auto view = [&] {
        std::map<int, std::pair<int, float>> seen;
        for (int set = 0; set < 2; ++set)
            for (int island = 0; island < IslandDialog::kIslandCount; ++island)
            {
                const float x = xOf(dialog.getIslandImage(set, island));
                if (x >= -3000.0f && x < 3000.0f)
                    seen[island] = {set, x};
            }
        return seen;
    };
    dialog.scrollStep = -20.0f;
    for (int frame = 0; frame < 7; ++frame) // leave the anchors' start at exactly 0
        dialog.advancePanorama(0, 0, 0, 0, 0);
    const auto start = view();
    ASSERT_EQ(start.size(), size_t(IslandDialog::kIslandCount));
    for (int lap = 1; lap <= 3; ++lap)
    {
        for (int frame = 0; frame < 300; ++frame) // 6000 units
            dialog.advancePanorama(0, 0, 0, 0, 0);
        const auto now = view();
        ASSERT_EQ(now.size(), start.size()) << lap;
        for (const auto& [island, place] : start)
        {
            EXPECT_NEAR(now.at(island).second, place.second, 0.01f) << island << " lap " << lap;
            if (island == 0)
            {
                EXPECT_NE(now.at(island).first == place.first, lap % 2 == 1) << lap;
            }
        }
    }
    // Islands do not bob: their y is their height.
    EXPECT_EQ(dialog.getIslandImage(0, 6).getPositionPtr()[1], 212.0f);
}

TEST_F(IslandSelectTest, StripPiecesStaySideBySideAndAPieceOnTheMiddleMovesNothing)
{
    IslandDialog dialog(*app);
    for (float scroll : {-20.0f, 30.0f})
    {
        dialog.scrollStep = scroll;
        for (int frame = 0; frame < 500; ++frame)
        {
            dialog.advancePanorama(0.25f, 0.0f, 0.0f, 0.0f, 0.0f);
            for (int strip = 0; strip < 8; ++strip)
            {
                std::vector<float> xs;
                for (int piece = 0; piece < 3; ++piece)
                    xs.push_back(xOf(dialog.getStripPiece(strip, piece)));
                std::sort(xs.begin(), xs.end());
                ASSERT_NEAR(xs[1] - xs[0], kStripWidth, 0.1f) << strip;
                ASSERT_NEAR(xs[2] - xs[1], kStripWidth, 0.1f) << strip;
                // Together they cover the screen's 1920 units.
                ASSERT_LE(xs[0] - kStripWidth / 2, -960.0f) << strip;
                ASSERT_GE(xs[2] + kStripWidth / 2, 960.0f) << strip;
            }
        }
    }

    Zentrel::Ui::Visible& lead = dialog.getStripPiece(0, 0);
    Zentrel::Ui::Visible& second = dialog.getStripPiece(0, 1);
    Zentrel::Ui::Visible& third = dialog.getStripPiece(0, 2);
    lead.setPosition(0.0f, 5.0f);
    second.setPosition(-5000.0f, 5.0f);
    third.setPosition(5000.0f, 5.0f);
    dialog.scrollStrip(lead, second, third, 0.0f, 1.0f);
    EXPECT_EQ(xOf(second), -5000.0f);
    EXPECT_EQ(xOf(third), 5000.0f);
    EXPECT_EQ(second.getPositionPtr()[1], 6.0f);
    lead.setPosition(-10.0f, 5.0f);
    dialog.scrollStrip(lead, second, third, 3.0f, 0.0f);
    EXPECT_EQ(xOf(second), -10.0f - kStripWidth + 3.0f);
    EXPECT_EQ(xOf(third), -10.0f + kStripWidth + 3.0f);
}

TEST_F(IslandSelectTest, ARevealOfTheIslandInViewFadesInFromItsSixtiethUpdateWhileTheKeysAreIgnored)
{
    SaveData::getCurrentSlot().setStoryFlag(1, true);
    Global::setMapEvent(1);
    Global::setIslandRevealIndex(1);
    IslandDialog dialog(*app);
    EXPECT_EQ(dialog.getIslandImage(0, 1).getColour(), 0x000000u);
    EXPECT_EQ(dialog.getIslandImage(1, 1).getColour(), 0x000000u);
    for (int update = 1; update <= 187; ++update)
    {
        step([&] { holdRight(); });
        const uint32_t expected = update < 60 ? 0 : update < 187 ? uint32_t(update - 59) * 2 * 0x010101 : 0xFFFFFF;
        ASSERT_EQ(dialog.getIslandImage(0, 1).getColour(), expected) << update;
        ASSERT_EQ(dialog.getIslandImage(1, 1).getColour(), expected) << update;
        if (update < 187)
        {
            ASSERT_EQ(dialog.getSteerSpeed(), 0.0f) << update;
            ASSERT_EQ(Global::getIslandRevealIndex(), 1) << update;
            ASSERT_EQ(bannerText(dialog), "") << update;
        }
    }
    EXPECT_EQ(Global::getIslandRevealIndex(), 0);
    EXPECT_EQ(bannerText(dialog), "Waterfall");
    // The keys steer again from the frame that ended the fade.
    EXPECT_FLOAT_EQ(dialog.getSteerSpeed(), 0.05f);
}

TEST_F(IslandSelectTest, ARevealElsewhereTurnsTheShipToTheIslandByItself)
{
    for (int flag = 1; flag <= 3; ++flag)
        SaveData::getCurrentSlot().setStoryFlag(flag, true);
    Global::setMapEvent(7);
    Global::setIslandRevealIndex(3); // island 2, 2600 units away
    IslandDialog dialog(*app);
    EXPECT_EQ(dialog.getIslandImage(0, 2).getColour(), 0x000000u);
    EXPECT_EQ(dialog.getIslandImage(0, 1).getColour(), 0xFFFFFFu); // unlocked, not revealed
    int frames = 0;
    while (Global::getIslandRevealIndex() != 0)
    {
        step([&] { input.tapKey(GameControls::kKeyLeft); });
        ASSERT_LT(++frames, 1200);
        if (frames >= 60)
            ASSERT_EQ(dialog.getFocusId(), -1) << frames;
        else
            ASSERT_EQ(dialog.getSteerSpeed(), 0.0f) << frames; // home is in view
    }
    EXPECT_LE(std::fabs(xOf(dialog.getIslandImage(0, 2))), kIslandWidth / 4);
    EXPECT_EQ(dialog.getIslandImage(1, 2).getColour(), 0xFFFFFFu);
    EXPECT_EQ(bannerText(dialog), "Desert");
}

// Left alone the ship comes to rest up to 5 units off the middle, and in float steps a
// hair beyond (a 20 unit picture's island stays just out of reach), so an island needs
// a capture radius (a quarter of its picture's width) above 5: with a narrower or
// missing picture it could never be chosen, and its reveal would never end.
TEST_F(IslandSelectTest, AnIslandPictureMissingOrTooNarrowToRestOnIsRefusedByName)
{
    const struct
    {
        const char* picture;
        int32_t width; // 0: missing
        bool fallen;
        const char* fault;
    } cases[] = {
        {"Tomb_Island.image", 0, false, "is missing"},
        {"Spooky_Island.image", 8, false, "is 8 units wide"},
        {"Ice_Island.image", 20, false, "is 20 units wide"}, // a capture radius of exactly 5
        {"WharrowTown_Evil.image", 12, true, "is 12 units wide"},
    };
    const ResourceFiles files(resourceDir.path());
    Global::setMapEvent(7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.picture);
        SaveData::getCurrentSlot().setStoryFlag(IslandDialog::kFallenWorldFlag, c.fallen);
        if (c.width == 0)
            std::filesystem::remove(resourceDir / c.picture);
        else
            files.image(c.picture, c.width, 8, c.width / 2, 4);
        EXPECT_THAT(zentrel_test::errorOf([&] { IslandDialog dialog(*app); }),
                    testing::HasSubstr(std::string("\"") + c.picture + "\" " + c.fault));
        // Refused before anything was made: the map event is still to be taken and
        // the sea is silent.
        EXPECT_EQ(Global::getMapEvent(), 7);
        EXPECT_EQ(countSound("amb_island_select"), 0);
        files.image(c.picture, int32_t(kIslandWidth), 8, 200, 4);
    }
    SaveData::getCurrentSlot().setStoryFlag(IslandDialog::kFallenWorldFlag, false);

    // A picture just wide enough: the island's reveal ends and, once the ship rests,
    // it can be chosen.
    files.image("Desert_Island.image", 21, 8, 10, 4);
    for (int flag = 1; flag <= 3; ++flag)
        SaveData::getCurrentSlot().setStoryFlag(flag, true);
    Global::setIslandRevealIndex(3);
    IslandDialog dialog(*app);
    int frames = 0;
    while (Global::getIslandRevealIndex() != 0)
    {
        step();
        ASSERT_LT(++frames, 1200);
    }
    for (frames = 0; dialog.getFocusId() != 2; ++frames)
    {
        step();
        ASSERT_LT(frames, 600);
    }
    EXPECT_EQ(bannerText(dialog), "Desert");
}

TEST_F(IslandSelectTest, TheFallenWorldShowsItsOwnArt)
{
    SaveData::getCurrentSlot().setStoryFlag(IslandDialog::kFallenWorldFlag, true);
    IslandDialog dialog(*app);
    EXPECT_STREQ(imageName(dialog.getIslandImage(0, 0)), "WharrowTown_Evil.image");
    EXPECT_STREQ(imageName(dialog.getIslandImage(1, 0)), "WharrowTown_Evil.image");
    EXPECT_STREQ(imageName(dialog.getBoatFront()), "boatFront_NoKorvy.image");
    EXPECT_STREQ(imageName(dialog.getBottomBackground()), "bottomscreen_noKorvy_BG.image");
    EXPECT_STREQ(imageName(dialog.getIslandImage(0, 1)), "Waterfall_Island.image");
}

// ---------------------------------------------------------------------------------
// The collectables counter

TEST_F(IslandSelectTest, CollectablesAreCountedFromTheSheetAndDrawnCollectedFirst)
{
    writeCollectables({
        // Three magic groups (bat 7 defeated) and one heart squid (id 4, not had).
        {"IW_GROUP_01", "5", "0"},
        {"IW_GROUP_02", "0", "5"},
        {"IW_GROUP_03", "7", "0"},
        {"IW_GROUP_04", "0", "0"}, // counts nothing; the list goes on
        {"IW_GROUP_05", "65545", "0"}, // bat 9
        {"IW_GROUP_07", "11", "0"},    // after a gap: never read
        // Two magic groups, four heart squids (ids 0 and 2 had).
        {"ID_GROUP_01", "1", "0"},
        {"ID_GROUP_02", "2", "0"},
        {"ID_GROUP_03", "", "1"},
        {"ID_GROUP_04", "x", "2"},
        {"ID_GROUP_05", "0", "3"},
        {"ID_GROUP_06", "0", "4abc"},
    });
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setCursedBatDefeated(7, true);
    slot.collectHeartSquid(0, true);
    slot.collectHeartSquid(2, true);
    slot.collectHeartSquid(5, true); // heart id 5 would be this one if ids were zero-based
    IslandDialog dialog(*app);
    const void* magic = Zentrel::Render::Image::load("Magic_Collection.image").get();
    const void* magicEmpty = Zentrel::Render::Image::load("Magic_Collection_Empty.image").get();
    const void* heart = Zentrel::Render::Image::load("HeartSquid_Collection.image").get();
    const void* heartEmpty = Zentrel::Render::Image::load("HeartSquid_Collection_Empty.image").get();

    struct Case
    {
        const char* prefix;
        std::array<int, 4> counts; // magic total, magic had, heart total, heart had
        std::vector<IconDraws::Draw> icons;
    };
    const Case cases[] = {
        {"IW_",
         {3, 1, 1, 0},
         {{magic, -52, 310}, {magicEmpty, 0, 310}, {magicEmpty, 52, 310}, {heartEmpty, -52, 360}}},
        {"ID_",
         {2, 0, 4, 2},
         {{magicEmpty, -78, 310},
          {magicEmpty, -26, 310},
          {heart, -78, 360},
          {heart, -26, 360},
          {heartEmpty, 26, 360},
          {heartEmpty, 78, 360}}},
        {"IG_", {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        dialog.countCollectables(c.prefix);
        EXPECT_EQ((std::array<int, 4>{dialog.getMagicTotal(), dialog.getMagicCollected(), dialog.getHeartTotal(),
                                      dialog.getHeartCollected()}),
                  c.counts)
            << c.prefix;
        IconDraws draws;
        dialog.drawCollectables();
        ASSERT_EQ(draws.draws.size(), c.icons.size()) << c.prefix;
        for (size_t i = 0; i < c.icons.size(); ++i)
        {
            EXPECT_EQ(draws.draws[i].image, c.icons[i].image) << c.prefix << i;
            EXPECT_EQ(draws.draws[i].x, c.icons[i].x) << c.prefix << i;
            EXPECT_EQ(draws.draws[i].y, c.icons[i].y) << c.prefix << i;
        }
        // The next island's counts start from 0, as every frame's do.
        step();
    }
}

TEST_F(IslandSelectTest, WithoutTheCollectablesSheetNothingIsCountedOrDrawn)
{
    Global::setMapEvent(7);
    IslandDialog dialog(*app);
    step();
    EXPECT_EQ(bannerText(dialog), "Wharrow");
    dialog.countCollectables("ST_");
    EXPECT_EQ(dialog.getMagicTotal() + dialog.getHeartTotal(), 0);
    IconDraws draws;
    dialog.drawCollectables();
    EXPECT_TRUE(draws.draws.empty());
}

// ---------------------------------------------------------------------------------
// The run

TEST_F(IslandSelectTest, TheRunReturnsTheIslandChosenAtRestAndFadesOut)
{
    SaveData::getCurrentSlot().setStoryFlag(1, true);
    Global::setMapEvent(1);
    Global::setIslandRevealIndex(1);
    const int32_t letterbox = app->getLetterboxCount();
    std::vector<int> chosenAt;
    runScript(
        [&](int frame) {
            // The advance button during the reveal's delay and its fade is ignored.
            if (frame == 30 || frame == 120 || frame == 200)
                input.tapKey(GameControls::kKeyEnter);
            if (countSound("island_select") > int(chosenAt.size()))
                chosenAt.push_back(frame);
        },
        2000);
    EXPECT_EQ(RunIslandSelect(*app), 1);
    ASSERT_EQ(chosenAt.size(), 1u);
    EXPECT_EQ(chosenAt[0], 201); // seen at the start of the next frame
    EXPECT_EQ(app->getLetterboxCount(), letterbox);
    EXPECT_TRUE(Transition::isFadedOut());
    for (const auto& [handle, voice] : audio.voices)
        if (voice.wave == "amb_island_select.wave")
        {
            EXPECT_FALSE(voice.playing && !voice.stopped);
        }
}

TEST_F(IslandSelectTest, TheRegistrationRunsThisScreen)
{
    registerIslandSelect(frontEndScreens());
    Global::setMapEvent(7);
    runScript(
        [&](int frame) {
            if (frame == 5)
                input.tapKey(GameControls::kKeyEnter);
        },
        2000);
    EXPECT_EQ(frontEndScreens().islandSelect(*app), 0);
    EXPECT_EQ(countSound("island_select"), 1);
    frontEndScreens() = FrontEndScreens();
}

} // namespace
