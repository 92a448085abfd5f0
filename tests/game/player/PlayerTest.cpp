#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/FramesOnce.h"

#include <gtest/gtest.h>

namespace
{

struct PlayerTest : testing::Test
{
    PlayerTest()
    {
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        SaveData::getCurrentSlot().erase(true); // no heart containers: 8 at most
        world.setPlaneAt(World::kMainPlane, std::make_unique<Plane>(&world, World::kMainPlane));
        world.setPlayerStart(4.0f, 2.0f);
        player.setWorld(&world, "Harbour", 0);
    }
    ~PlayerTest() override
    {
        player.leaveWorld();
        Snd::shutdown();
    }

    sound_test::FakeAudio audio;
    // The game state exists before the player part registers with it.
    bool stateCreated = (Global::create(), true);
    World world{nullptr, "Harbour.kxlb", "Harbour", nullptr};
    Player player{nullptr};
};

} // namespace

TEST_F(PlayerTest, TheHeroineStandsAtTheStartUntilTheWorldIsLeft)
{
    Tavessa* heroine = player.getTavessa();
    ASSERT_NE(heroine, nullptr);
    EXPECT_EQ(world.getPlayer(), heroine);
    EXPECT_EQ(heroine->getPosition(), (Zentrel::Render::Vec2{4.0f, 2.0f}));
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_TRUE(player.getListenerPosition(x, y));
    EXPECT_EQ(x, 4.0f);

    heroine->inputCooldown = 2;
    world.update();
    EXPECT_EQ(heroine->inputCooldown, 1) << "her tick runs on the world's update list";

    player.leaveWorld();
    EXPECT_EQ(player.getTavessa(), nullptr);
    EXPECT_EQ(player.getCamera(), nullptr);
    EXPECT_EQ(world.getPlayer(), nullptr);
    EXPECT_FALSE(player.getListenerPosition(x, y));
}

TEST_F(PlayerTest, TheUpdateClearsTheSaveRequestAndEndsHeroineOnlyFrames)
{
    Tavessa& heroine = *player.getTavessa();
    player.saveRequest = 1;
    entity_test::FramesOnce twoFrames{2};
    twoFrames.playOn(heroine.getAnimSequencer());
    player.freezeWorld();
    player.update();
    EXPECT_EQ(player.saveRequest, 0);
    EXPECT_EQ(player.heroineOnly, 1);
    heroine.getAnimSequencer().update();
    heroine.getAnimSequencer().update();
    player.update();
    EXPECT_EQ(player.heroineOnly, 0) << "her animation has finished";

    // In the restore state the flag waits for full health, one point per tenth frame.
    heroine.state = kTavessaState_Restore;
    Global::setHealth(6, false);
    player.freezeWorld();
    int frames = 0;
    while (player.heroineOnly && frames < 100)
    {
        player.update();
        Global::incrementFrameCount();
        ++frames;
    }
    EXPECT_EQ(Global::getHealth(), 8);
    EXPECT_EQ(player.heroineOnly, 0);
    EXPECT_EQ(audio.playOrder.size(), 2u) << "a heart sound per point";
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 31);
}

TEST_F(PlayerTest, TheUpdatePassesTheControlsToTheHeroine)
{
    app_test::PadPresses pad;
    GameControls::setInputSource(&pad);
    Tavessa& heroine = *player.getTavessa();
    pad.pad = GameControls::PadLeft | GameControls::PadDown | GameControls::PadA;
    player.update();
    EXPECT_EQ(heroine.stickX, -1.0f);
    EXPECT_EQ(heroine.stickY, -1.0f);
    pad.pad = 0;
    player.update();
    EXPECT_EQ(heroine.stickX, 0.0f);
    EXPECT_EQ(heroine.stickY, 0.0f);
    GameControls::setInputSource(nullptr);
}
