// The final boss's last-phase scene in its second form's arena, played in the real room
// loop with the island's own files: while the camera is held at level marker 5 the view
// shows the arena with its floor along the bottom of the screen, and the lamp's spirit
// that speaks at marker 6 stands wholly in view.
#include "game/bosses/GloamlordBig.h"
#include "game/conversation/ConversationManager.h"
#include "game/npc/GenericNpc.h"
#include "game/player/Player.h"
#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/ArenaRoomFixture.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{

constexpr const char* kSecondFormArena = "LHI_GLOAM_BIG";
// The spirit's frame: 32 x 48 pixels about its position, its feet at the bottom.
constexpr float kSpiritHalfWidth = 1.0f;
constexpr float kSpiritHalfHeight = 1.5f;

class GloamSceneFramingTest : public session_test::ArenaRoomTest
{
  protected:
    GloamSceneFramingTest() : ArenaRoomTest(kSecondFormArena) {}

    void SetUp() override
    {
        ArenaRoomTest::SetUp();
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }
};

// The top of the floor under the column: the lowest empty row above solid ground.
float framingFloorTop(const World& world, float x)
{
    const Tilemap& tiles = *world.getMainPlane()->getTilemap();
    const auto column = static_cast<int32_t>(x);
    int32_t row = 0;
    while (row < 64 && tiles.getTile(column, row) != kTile_Empty)
        ++row;
    return float(row);
}

} // namespace

TEST_F(GloamSceneFramingTest, TheHeldViewShowsTheFloorAlongItsBottomAndTheSpiritWhole)
{
    World* shown = nullptr;
    GloamlordBig* boss = nullptr;
    bool entered = false;
    int sceneFrames = 0;
    float lowestView = 1000.0f;
    float highestView = -1000.0f;
    float leftmostView = 1000.0f;
    float rightmostView = -1000.0f;
    float floorTop = 0.0f;
    Drawable::Position spirit{};
    float spiritLowest = 1000.0f;
    float spiritHighest = -1000.0f;
    bool spiritSeen = false;
    // The view as drawn: after the camera update of a frame whose world update ran (the
    // world is gone in the frames after the room ends).
    everyFrame = [&] {
        World* world = std::exchange(shown, nullptr);
        if (!world || !boss || !world->isObjectAlive(boss) || boss->finalSceneStep < 2 || boss->finalSceneStep > 4)
            return;
        const GameCamera* camera = playerOf(*world).getCamera();
        if (!camera)
            return;
        ++sceneFrames;
        const float x = camera->getTransform().tx;
        const float y = camera->getTransform().ty;
        lowestView = std::min(lowestView, y - GameCamera::kViewHeight / 2.0f);
        highestView = std::max(highestView, y + GameCamera::kViewHeight / 2.0f);
        leftmostView = std::min(leftmostView, x - GameCamera::kViewWidth / 2.0f);
        rightmostView = std::max(rightmostView, x + GameCamera::kViewWidth / 2.0f);
        for (GenericNpc* npc : all<GenericNpc>(*world))
            if (npc->getNpcId() == GloamlordBig::kFinalSceneNpcId)
            {
                spirit = npc->getPosition();
                spiritLowest = std::min(spiritLowest, spirit.y);
                spiritHighest = std::max(spiritHighest, spirit.y);
                spiritSeen = true;
            }
    };
    script = [&](World& world, int frame) {
        shown = &world;
        if (frame >= 3000 || world.getLevelName() != std::string(kSecondFormArena))
        {
            world.endingRequest = 1;
            return;
        }
        Tavessa& heroine = heroineOf(world);
        heroine.setHealth(uint8_t(Player::getMaxHealth()));
        heroine.invulnerableTicks = 60;
        const ConversationManager* talk = world.conversationManager;
        if (!boss)
        {
            const auto bosses = all<GloamlordBig>(world);
            if (bosses.empty())
                return;
            boss = bosses[0];
            floorTop = framingFloorTop(world, world.levelMarkers[6].x);
        }
        if (!world.isObjectAlive(boss))
            return;
        // Once the cycle runs, the second pillar defeat is taken as done.
        if (!entered && boss->getState() == GloamlordBig::kStateCannonVolley)
        {
            boss->phase = 2;
            boss->setState(GloamlordBig::kStateFinishballPhase, false);
            entered = true;
            return;
        }
        if (entered && boss->finalSceneDone)
            world.endingRequest = 1;
        else if (talk && talk->isRunning() && frame % 10 == 0)
            input.pad = GameControls::PadA;
        else
            input.pad = 0;
    };
    play(kSecondFormArena);

    ASSERT_TRUE(entered);
    ASSERT_GT(sceneFrames, 100) << "the scene held its view";
    ASSERT_TRUE(spiritSeen);
    SCOPED_TRACE("view x " + std::to_string(leftmostView) + ".." + std::to_string(rightmostView) + ", y " +
                 std::to_string(lowestView) + ".." + std::to_string(highestView));
    // Held still, with the floor along the bottom: some ground shows, and no more than a
    // few tiles of it.
    EXPECT_FLOAT_EQ(rightmostView - leftmostView, GameCamera::kViewWidth);
    EXPECT_FLOAT_EQ(highestView - lowestView, GameCamera::kViewHeight);
    EXPECT_GE(floorTop - lowestView, 0.5f);
    EXPECT_LE(floorTop - lowestView, 3.0f);
    // The spirit stands on the floor where it was made, its frame wholly in view.
    EXPECT_FLOAT_EQ(spiritLowest, spiritHighest);
    EXPECT_NEAR(spirit.y - kSpiritHalfHeight, floorTop, 0.01f);
    EXPECT_GE(spirit.x - kSpiritHalfWidth, leftmostView);
    EXPECT_LE(spirit.x + kSpiritHalfWidth, rightmostView);
    EXPECT_LE(spirit.y + kSpiritHalfHeight, highestView);
}
