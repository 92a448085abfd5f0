// A boss arena of the bosses' wing played as a player plays it: the room loop with every
// class the program builds from a room's records (chests and the treasures they give,
// the heroine's shots, effects), the island's run-wide files (its sounds among them) and
// the heroine moved by pad presses alone.
#pragma once

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/npc/GenericNpc.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/session/GameSession.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tests/support/IslandHealth.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/DeathArt.h"
#include "tools/make-sample-data/HudArt.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/SampleData.h"
#include "tools/make-sample-data/VillageRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace session_test
{

// The pad in a player's hands: what is held this frame, and presses that come only
// after the button was up for a frame.
class PadHands
{
public:
    void hold(uint32_t buttons) { m_held |= buttons; }
    // Down this frame, unless it was down in the frame before: then it is let go first.
    bool press(uint32_t buttons)
    {
        if (m_last & buttons)
            return false;
        m_held |= buttons;
        return true;
    }
    // Along the floor from x toward the target; true once within the slack of it.
    bool walk(float x, float target, float slack)
    {
        const uint32_t toward = padToward(x, target, slack);
        hold(toward);
        return toward == 0;
    }
    // Turned to the side of dir from the way she faces.
    void turn(float dir, float facing)
    {
        if (dir * facing < 0.0f)
            hold(dir > 0.0f ? GameControls::Pad::PadRight : GameControls::Pad::PadLeft);
    }
    // The frame's buttons, for the controls; the next frame starts with none held.
    uint32_t take()
    {
        m_last = m_held;
        m_held = 0;
        return m_last;
    }

private:
    uint32_t m_held = 0;
    uint32_t m_last = 0;
};

// Her hurt box with her feet at the height, standing or ducked, at x.
inline Rect heroineHurtBoxAt(float x, float feet, bool ducked)
{
    return {x - 0.375f, x + 0.375f, feet + (ducked ? 0.75f : 2.375f), feet + 0.125f};
}

// An attack box going straight on at its velocity, as a shot does.
struct MovingBox
{
    Rect box;
    float vx = 0.0f, vy = 0.0f;

    // Its attack box (box 1) and velocity now.
    static MovingBox of(Collidable& c)
    {
        MovingBox moving;
        c.getCollisionBox(moving.box, 1);
        moving.vx = c.getVelocityX();
        moving.vy = c.getVelocityY();
        return moving;
    }

    // Whether it meets the box, grown by the margin, t frames on.
    bool meets(const Rect& r, int t, float margin = 0.0f) const
    {
        const float dx = vx * float(t), dy = vy * float(t);
        return box.hasArea() && box.left + dx < r.right + margin && box.right + dx > r.left - margin &&
               box.bottom + dy < r.top + margin && box.top + dy > r.bottom - margin;
    }
};

class ArenaWinTest : public ArenaRoomTest
{
protected:
    ArenaWinTest(const char* room, const char* exitRoom) : ArenaRoomTest(room), m_exit(exitRoom) {}

    void SetUp() override
    {
        // The game's random draws as a fresh program starts them, whatever ran before.
        Zentrel::seedRandom(0);
        ArenaRoomTest::SetUp();
        registerEveryClass();
        writeSampleRoom(m_exit);
        // The outro's keeper is one of the village's figures.
        std::vector<sample_data::SampleFile> village;
        sample_data::appendVillageFiles(village);
        for (const sample_data::SampleFile& file : village)
            if (file.name == "Folk.anim" || file.name == "Folk.kxab")
                sample_test::writeFile(resourceDir.path(), sample_test::kGlobalVolume, file);
        // The doors' art, which the room asks for with its doors.
        writeSampleVolume("ANIM_Door.vol");
        // The talk prompt's button, a run-wide file of the island.
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
        // The run-wide volume's files the arena's own set leaves out.
        for (const auto& [name, bytes] : runWideFiles())
            if (!std::filesystem::exists(std::filesystem::path(resourceDir.path()) / name))
                resourceDir.write(name, bytes);
    }

    // The island's run-wide volume, made once for the test program.
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>>& runWideFiles()
    {
        static const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = [] {
            std::vector<std::pair<std::string, std::vector<uint8_t>>> made;
            for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
                if (volume.name == "Global.vol")
                    for (const sample_data::SampleFile& file : volume.files)
                        if (file.name.find(".wave") != std::string::npos || isPlayFile(file.name))
                            made.emplace_back(file.name, sample_test::bytesOf(volume.name, file));
            return made;
        }();
        return files;
    }

    void writeSampleVolume(const std::string& name)
    {
        for (const sample_data::SampleVolume& volume : sample_data::sampleVolumes())
            if (volume.name == name)
                session_test::writeSampleVolume(resourceDir, volume);
    }

    static bool isPlayFile(const std::string& name)
    {
        static const std::vector<std::string> names = [] {
            std::vector<sample_data::SampleFile> files;
            sample_data::appendPickupFiles(files);
            sample_data::appendDeathFiles(files);
            sample_data::appendHudFiles(files);
            std::vector<std::string> out;
            for (const sample_data::SampleFile& file : files)
                out.push_back(file.name);
            return out;
        }();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The file after her walk through the bosses' hall: the treasure taken from its chest
    // there, which puts it on.
    static void takeFromHall(int32_t treasure, uint32_t equipment)
    {
        SaveData::getCurrentSlot().setItemOwned(treasure, true);
        SaveData::getCurrentSlot().setToggleFlags(equipment, true);
    }

    // The file after she bought the whip's hair upgrades from the hall's shopkeeper, all
    // three levels of each, as its gifts pay for.
    static void buyHairUpgradesInHall()
    {
        SaveSlot& slot = SaveData::getCurrentSlot();
        for (int level = 0; level < 3; ++level)
        {
            slot.incHairUpgradeLevel();
            slot.incHairSpeedLevel();
        }
        slot.setItemOwned(kTreasure_HairUpgrade, true);
        slot.setItemOwned(kTreasure_HairSpeed, true);
    }

    // What the island's rooms on the way to the bosses' hall hold for a new file, from
    // their placed records (the rooms the hub's doors lead to, and theirs, short of the
    // hall), counted once for the test program.
    static const island_health::Count& healthOnTheWay()
    {
        static const island_health::Count count = [] {
            std::map<std::string, std::set<std::string>> doorsTo;
            for (const sample_data::IslandRoom& room : sample_data::islandRooms())
                for (const datakit::LevelSceneRect& rect : room.sceneRects)
                    if (rect.data[0] == 0 && !rect.sceneName.empty())
                        doorsTo[room.level].insert(rect.sceneName);
            const std::set<std::string> before = island_health::roomsBeforeTheHall(doorsTo);
            island_health::Count counted;
            for (const sample_data::IslandRoom& room : sample_data::islandRooms())
                if (before.count(room.level))
                    for (const datakit::LevelObject& object : room.objects)
                        counted.add(room.level, EntityIndexFromVeskoName(object.className.c_str()), object.p0,
                                    object.p2, object.p3);
            return counted;
        }();
        return count;
    }

    // The file of the final fights: every heart squid on the way to the bosses' hall found
    // and handed to the ceremony keeper four at a time, each four a heart container (as
    // the keeper gives it, with her health made whole).
    static void findEveryHeartContainer()
    {
        SaveSlot& slot = SaveData::getCurrentSlot();
        for (const auto& [id, room] : healthOnTheWay().squids)
            slot.collectHeartSquid(id, true);
        for (uint8_t container = 0; container < healthOnTheWay().heartContainers(); ++container)
        {
            slot.spendHeartSquids();
            Player::addHeartContainer();
        }
    }

    // The emergency potions of the chests on the way, in her backpack as she arrives.
    static void carryEmergencyPotions(Tavessa& heroine)
    {
        for (int potion = 0; potion < healthOnTheWay().emergencyPotions(); ++potion)
            heroine.getOwner()->getInventory().addLoot(int32_t(kLoot_EmergencyPotion), false);
    }

    // In the room the boss's exit leads to: the run ends there.
    bool reachedExit(World& world)
    {
        if (world.getLevelName() != m_exit)
            return false;
        exitLoaded = true;
        world.creditsRequested = 1;
        return true;
    }

    // In the room the boss's exit leads to she plays on as a player does: walks up to the
    // keeper who waits there and presses through its talk, which fades out into the
    // credits. True there, with the frame's pad taken; the talk's lines are noted.
    bool playOnInExit(World& world)
    {
        if (world.getLevelName() != m_exit)
            return false;
        exitLoaded = true;
        const ConversationManager* talk = world.conversationManager;
        if (talk && talk->isRunning())
        {
            const std::string line = talk->getConversationKey() + std::to_string(talk->getLineIndex());
            if (exitTalk.empty() || exitTalk.back() != line)
                exitTalk.push_back(line);
            // A press now and then, as the lines are read.
            if (++m_exitTalkFrames % 12 == 0)
                hands.press(GameControls::Pad::PadA);
        }
        else if (exitTalk.empty())
        {
            for (GenericNpc* keeper : all<GenericNpc>(world))
                hands.walk(heroineOf(world).getPosition().x, keeper->getPosition().x - 1.5f, 0.3f);
        }
        input.pad = hands.take();
        return true;
    }

    // The lines of the outro keeper's talk, in order.
    static std::vector<std::string> outroKeeperTalk() { return {"outroDawn0", "outroDawn1", "outroDawn2"}; }

    bool exitLoaded = false;
    // The lines of the talks shown in the exit's room, each as its key and line number.
    std::vector<std::string> exitTalk;
    PadHands hands;

private:
    std::string m_exit;
    int m_exitTalkFrames = 0;
};

} // namespace session_test
