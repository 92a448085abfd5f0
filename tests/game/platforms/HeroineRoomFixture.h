// A room for the objects that test the heroine and her player part (switches, doors,
// ambush doors): the sample heroine with her player part in an open room of 60 x 30
// tiles, held in the air where a test puts her, sounds through the recording audio
// port, and anims of clips with the boxes a test gives.
#pragma once

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "tests/game/platforms/PlatformFixture.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform_test
{

class HeroineRoomTest : public heroine_test::HeroineTest
{
protected:
    explicit HeroineRoomTest(const char* level = "Harbour")
    {
        enterRoom(level);
        // Heard from the middle of where the tests place things.
        Snd::setListener(&listener);
    }
    ~HeroineRoomTest() override
    {
        Snd::setListener(nullptr);
        for (int32_t type = 0; type <= kHighestEntityType; ++type)
            registerEntityCreator(type, {});
    }

    // A new room of that level (its data file the level's name), the heroine far from
    // everything a test places.
    void enterRoom(const std::string& level)
    {
        spawn((level + ".kxlb").c_str(), level.c_str(), {50.0f, 20.0f});
        setMap(60, 30);
        map = main->getTilemap();
        heroine->disableGravity();
    }

    // An anim of one looping clip per name, with box 0 and box 2 in every frame.
    void writeAnim(const std::string& file, const std::vector<std::string>& clips,
                   datakit::CollisionBox body = entity_test::box(-8, 8, 16, 0),
                   datakit::CollisionBox hurt = entity_test::box(-8, 8, 16, 0), uint32_t framesPerClip = 1)
    {
        writeBoxedAnim([this](const std::string& name, const datakit::Bytes& bytes) { dir.write(name, bytes); },
                       file, clips, body, hurt, framesPerClip);
    }

    // A record of the type at (x, y) with p0 to p4.
    AutoStart& record(int32_t type, float x, float y, uint8_t p0 = 0, uint8_t p1 = 0, uint8_t p2 = 0,
                      uint16_t p3 = 0, uint16_t p4 = 0)
    {
        return placeRecord(*world, type, x, y, p0, p1, p2, p3, p4);
    }

    void frame(int n = 1) { runFrames(*world, n); }

    // The voices started of the named sound.
    int soundCount(const std::string& sound) const { return count(sound + ".wave"); }

    struct Listener : SoundListener
    {
        bool getListenerPosition(float& x, float& y) const override
        {
            x = 15.0f;
            y = 6.0f;
            return true;
        }
    };

    Tilemap* map = nullptr;
    Listener listener;
};

} // namespace platform_test
