// A file saved with each hooded scribe the sample island places is continued from the
// file select as the program does: she starts beside that scribe with the hearts she had.
// One play of the whole front end on the built set goes from room to room: from the
// title a new file, with ten hearts, is taken to a scribe's room; there she talks to him
// and answers yes, quits to the title through the pause menu, and continues the file.
// The file select names each file by its save point, one from elsewhere too.
#include "engine/Core/Environment.h"
#include "engine/Core/Utf.h"
#include "engine/text/TextSheet.h"
#include "game/app/Analytics.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/frontend/FileButton.h"
#include "game/frontend/FrontEnd.h"
#include "game/npc/SaveManNPC.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"
#include "tests/game/frontend/SampleFrontEnd.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/SaveWriter.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Ten hearts: eight containers and the two a file starts with, four health each.
constexpr uint8_t kScribeRunContainers = 8;
constexpr int kScribeRunHealth = (kScribeRunContainers + 2) * 4;
// A file of the stored record that holds a save point id past the save points.
constexpr int kScribeRunForeignFile = 2;
constexpr uint8_t kScribeRunForeignSavePoint = 200;

// Thrown by the script once every scribe's room has been continued.
struct ScribeRoomsDone
{
};

// One step of the play: on the screen (any room's when `anyRoom`), fully faded in, for
// the frames given, `act` runs each frame until it says the step is done.
struct ScribeStep
{
    std::string screen;
    int frames = 30;
    std::function<bool()> act;
    bool anyRoom = false;
};

// What one scribe's save and the file's continuation came to.
struct ScribeVisit
{
    std::string room;
    int savedPoint = -1; // the slot's save point after his save
    bool saveAnswered = false;
    std::vector<std::string> fileNames; // the file select's, after the save
    std::string continuedIn;
    float distance = 1000.0f; // from the scribe there, tiles
    bool promptShown = false;
    int health = 0;
    int maxHealth = 0;
};

// The rooms that place a scribe, with his position (tiles).
struct ScribeRoom
{
    std::string level;
    float x;
};

std::vector<ScribeRoom> scribeRooms()
{
    std::vector<ScribeRoom> rooms;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
        for (const datakit::LevelObject& object : room.objects)
            if (object.className == datakit::kSaveManClassName)
                rooms.push_back({room.level, float(object.x) / 16.0f});
    return rooms;
}

// The characters a layout shows, as UTF-8.
std::string utf8Of(const Zentrel::Text::Format& format)
{
    std::string text;
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const auto& glyph = format.getGlyph(i);
        Zentrel::encodeUtf8(glyph.font->getGlyph(glyph.glyph).codePoint, text);
    }
    return text;
}

SaveManNPC* scribeOf(World& world)
{
    for (Drawable* d = world.getFirstDrawable(); d; d = d->getDrawableNext())
        if (auto* scribe = dynamic_cast<SaveManNPC*>(d)) return scribe;
    return nullptr;
}

class ScribeContinueTest : public frontend_test::SampleFrontEndTest
{
  protected:
    void beforeBootRead() override
    {
        datakit::SaveImage image;
        image.slots[kScribeRunForeignFile]
            .flags(SaveSlot::InUse)
            .playFrames(3600)
            .savePointId(kScribeRunForeignSavePoint);
        const datakit::Bytes record = datakit::writeCloudRecord(datakit::writeSaveImage(image));
        ASSERT_TRUE(platform::store::fileWrite("save", record.data(), int32_t(record.size())));
    }
    bool tap(uint32_t key)
    {
        input.tapKey(key);
        return true;
    }

    // The save point names the file select's buttons show, by slot (empty for an empty file).
    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names(SaveData::kSlotCount);
        const auto drawn = Zentrel::makeDelegate<&FileButton::draw>(static_cast<FileButton*>(nullptr));
        std::function<void(const Zentrel::Ui::Visible&)> walk = [&](const Zentrel::Ui::Visible& parent)
        {
            for (const Zentrel::Ui::Visible* child = parent.getFirstChild(); child;
                 child = child->getNextSibling())
            {
                if (child->getDelegate().getFunction() == drawn.getFunction())
                {
                    const auto* button = static_cast<const FileButton*>(child->getDelegate().getObject());
                    if (SaveData::getSlot(int(button->getSlot())).isInUse())
                        names.at(button->getSlot()) = utf8Of(button->getPointName());
                }
                walk(*child);
            }
        };
        for (Zentrel::Ui::VisibleTree* tree : {app->getVisibleObjects(), app->getUiVisibleObjects()})
            walk(*tree->getRoot());
        return names;
    }

    // The steps of one scribe's room, from the room she is in (any) to the continued file.
    void addRoom(const ScribeRoom& room, ScribeVisit& visit)
    {
        const std::string screen = "Level_" + room.level;
        steps.push_back({"", 30,
                         [room]
                         {
                             // Ten full hearts, then to his room.
                             SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers,
                                                              kScribeRunContainers);
                             Global::setHealth(uint8_t(kScribeRunHealth), false);
                             World& world = *Global::getWorld();
                             world.requestWarp(room.level.c_str(), 0, -1);
                             world.warp.door = 0;
                             return true;
                         },
                         true});
        steps.push_back({screen, 60,
                         [room]
                         {
                             Tavessa& heroine = *Global::getWorld()->getPlayer();
                             heroine.setPosition({room.x - 1.5f, heroine.getPosition().y});
                             heroine.setVelocityXY(0.0f, 0.0f);
                             heroine.havePreviousBox = 0;
                             return true;
                         }});
        // Enter begins his talk; each next Enter completes a line's typing or goes on, the
        // question's first answer (yes) included, until his thanks have ended.
        steps.push_back({screen, 20,
                         [this, &visit, seenComplete = false]() mutable
                         {
                             ConversationManager& talk = *Global::getWorld()->conversationManager;
                             seenComplete =
                                 seenComplete || talk.getConversationKey() == std::string("saveManComplete");
                             visit.saveAnswered =
                                 visit.saveAnswered || talk.getConversationKey() == std::string("saveYes");
                             if (seenComplete && talk.isIdle())
                             {
                                 visit.savedPoint = SaveData::getCurrentSlot().u8(SaveSlot::SavePointId);
                                 return true;
                             }
                             if (script->frame() % 3 == 0) input.tapKey(GameControls::kKeyEnter);
                             return false;
                         }});
        // To the title through the pause menu: Up twice reaches its title screen button,
        // and the question of leaving is answered OK.
        steps.push_back({screen, 20, [this] { return tap(GameControls::kKeyEscape); }});
        steps.push_back({"Pause", 30, [this] { return tap(GameControls::kKeyUp); }});
        steps.push_back({"Pause", 10, [this] { return tap(GameControls::kKeyUp); }});
        steps.push_back({"Pause", 10, [this] { return tap(GameControls::kKeyEnter); }});
        steps.push_back({"Pause", 30, [this] { return tap(GameControls::kKeyEnter); }});
        steps.push_back({"Title", 40, [this] { return tap(GameControls::kKeyEnter); }});
        steps.push_back({"FileSelect", 90,
                         [this, &visit]
                         {
                             visit.fileNames = fileNames();
                             return tap(GameControls::kKeyEnter);
                         }});
        // Continued: wherever she starts, once the room has shown for a while.
        steps.push_back({"", 30,
                         [&visit]
                         {
                             World& world = *Global::getWorld();
                             visit.continuedIn = world.getLevelName();
                             if (SaveManNPC* scribe = scribeOf(world))
                             {
                                 visit.distance =
                                     std::abs(world.getPlayer()->getPosition().x - scribe->getPosition().x);
                                 visit.promptShown = scribe->talkPrompt != nullptr;
                             }
                             visit.health = Global::getHealth();
                             visit.maxHealth = Player::getMaxHealth();
                             return true;
                         },
                         true});
    }

    // Plays the steps from the title; true when all were taken.
    bool play()
    {
        size_t next = 0;
        int shown = 0;
        runScript(
            [&](int)
            {
                waitForLoadsAndSaves();
                if (next >= steps.size()) throw ScribeRoomsDone();
                const ScribeStep& step = steps[next];
                const std::string& screen = Analytics::getCurrentScreen();
                const bool there = step.anyRoom ? screen.rfind("Level_", 0) == 0 : screen == step.screen;
                if (!there || !Transition::isFullyVisible())
                {
                    shown = 0;
                    return;
                }
                if (++shown < step.frames || !step.act()) return;
                ++next;
                shown = 0;
            },
            9000);
        try
        {
            RunFrontEnd(*app, FrontEnd::kTitle);
        }
        catch (const ScribeRoomsDone&)
        {
        }
        catch (const frontend_test::ScriptTimeout&)
        {
            ADD_FAILURE() << "stopped at step " << next << " of " << steps.size() << ", on "
                          << Analytics::getCurrentScreen();
        }
        return next >= steps.size();
    }

    std::vector<ScribeStep> steps;
};

} // namespace

TEST_F(ScribeContinueTest, AFileSavedWithEachScribeContinuesBesideHimWithItsHeartsAndIsNamedByItsSavePoint)
{
    const std::vector<ScribeRoom> rooms = scribeRooms();
    ASSERT_GE(rooms.size(), 2u) << "the save room's scribe and the last save room's";
    std::vector<ScribeVisit> visits(rooms.size());
    // A new file, in the first file: its intro skipped, the hub.
    std::vector<std::string> firstNames;
    steps = {{"Title", 40, [this] { return tap(GameControls::kKeyEnter); }},
             {"FileSelect", 90,
              [this, &firstNames]
              {
                  firstNames = fileNames();
                  return tap(GameControls::kKeyEnter);
              }},
             {"IntroSequence", 20, [this] { return tap(GameControls::kKeyEscape); }}};
    for (size_t i = 0; i < rooms.size(); ++i)
    {
        visits[i].room = rooms[i].level;
        addRoom(rooms[i], visits[i]);
    }
    EXPECT_TRUE(play());

    const auto sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(
        Zentrel::Text::TextSheet::load("SaveInfo.text"));
    const std::string foreignName = sheet->getString(datakit::kInvalidSavePointName, "English");
    EXPECT_EQ(foreignName, "Unknown place");
    EXPECT_EQ(firstNames, (std::vector<std::string>{"", "", foreignName})) << "the file from elsewhere";
    for (const ScribeVisit& visit : visits)
    {
        SCOPED_TRACE(visit.room);
        EXPECT_TRUE(visit.saveAnswered) << "his question was answered yes";
        EXPECT_LT(visit.savedPoint, SavePoint::kCount) << "no save point names the room";
        EXPECT_EQ(size_t(visit.savedPoint), datakit::savePointOfRoom(visit.room));
        EXPECT_EQ(visit.fileNames,
                  (std::vector<std::string>{sheet->getString(SavePoint::getName(visit.savedPoint), "English"),
                                            "", foreignName}));
        EXPECT_EQ(visit.continuedIn, visit.room);
        EXPECT_LT(visit.distance, 3.0f) << "beside him";
        EXPECT_TRUE(visit.promptShown) << "his talk's prompt shows: she is in his reach";
        EXPECT_EQ(visit.maxHealth, kScribeRunHealth);
        EXPECT_EQ(visit.health, kScribeRunHealth);
    }
}
