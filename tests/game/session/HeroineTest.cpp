/*
 * Plays the heroine through the session fixture: a script runs on each update, records what she
 * shows or where she stands, and the checks after play read those records. One test, in a plain
 * room, checks her idle clip frame by frame, that her picture is on the main plane's visible list
 * and that she has collision boxes. The other two load the island's first room through a level
 * parser that also calls onLevel, set her gravity from config text, and then check that she falls
 * and settles on the floor, and that while idling she fidgets within a window of frames.
 */
#include "engine/Core/Random.h"
#include "game/world/AnimCollision.h"
#include "tests/game/session/SessionFixture.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using HeroineTest = session_test::SessionTest;

} // namespace

TEST_F(HeroineTest, SheStandsIdleShowingHerAnimFromTheRoomsFirstFrame)
{
    writePlainRoom("Harbour");
    std::vector<std::string> anims;
    std::vector<uint32_t> frames;
    std::vector<bool> visible;
    bool hasBoxes = false;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::AnimVisible& picture = heroine.getVisible();
        // An empty name is recorded when no anim is set yet.
        anims.push_back(picture.getAnim() ? picture.getAnim()->getName() : "");
        // Frames within the full-health idle's clip.
        uint32_t first = 0;
        uint32_t end = 0;
        if (const Zentrel::Render::Anim* anim = heroine.getAnim())
            anim->getClipFrames(uint32_t(anim->getClipIndex("Standing_IdleFull")), first, end);
        frames.push_back(picture.getFrameIndex() - first);
        visible.push_back(picture.getList() == world.getMainPlane()->getVisibleList());
        const AnimCollision* boxes = heroine.getAnimSequencer().getAnimCollision();
        hasBoxes = boxes && boxes->hasTable();
        // The run ends at frame 20, which leaves at least 20 samples for the checks.
        if (frame == 20)
            world.creditsRequested = 1;
    };
    play("Harbour");
    ASSERT_GE(frames.size(), 20u);
    // The script runs before her sequencer in each update: it sees the last frame's picture.
    EXPECT_EQ(anims[0], "");
    for (size_t i = 1; i < anims.size(); ++i)
    {
        EXPECT_EQ(anims[i], "Tavessa.anim") << i;
        EXPECT_TRUE(visible[i]) << i;
    }
    // Traced: samples 1 to 3 show frame 0, 4 to 7 frame 1, 8 to 11 frame 2, 12 to 15 frame 3, and
    // 16 onward frame 0 again. That is why frames[14] is 3 and frames[17] is 0.
    EXPECT_EQ(std::vector<uint32_t>(frames.begin() + 1, frames.begin() + 12),
              (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}))
        << "the full-health idle at a frame per four ticks, the first update advancing once";
    EXPECT_EQ(frames[14], 3u);
    EXPECT_EQ(frames[17], 0u) << "the idle loops";
    EXPECT_TRUE(hasBoxes);
}

TEST_F(HeroineTest, SheStartsOnTheFirstRoomsFloorAndFromAboveItFallsAndSettlesThere)
{
    // The sample island's first room, read by the level reader.
    writeSampleRoom("LHI_01");
    // The replacement parser lets onLevel see the world and tilemap before parseLevelData reads
    // the file; randomInt is the parser's random source.
    World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
        onLevel(world, tilemap);
        world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
    });
    // She falls by her own gravity tunable (pixels per tick squared).
    const char config[] = "Tavessa_Gravity = -0.4\nTavessa_MaxFallVelocity = 12.0\n";
    // sizeof config - 1 leaves out the terminating null.
    Global::loadConfigText(config, sizeof config - 1);
    std::vector<float> heights;
    int32_t groundTile = 0;
    bool onGround = false;
    float startHeight = 0.0f;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        if (frame == 1)
        {
            // A new file's door 0 places her on the floor; from there she is lifted a
            // tile and a pixel.
            startHeight = heroine.getPosition().y;
            // From the floor height 4 she is lifted to 4 + 1 + 1/16 = 5.0625.
            heroine.setPosition({heroine.getPosition().x, 5.0f + 1.0f / 16.0f});
            heroine.havePreviousBox = 0;
        }
        // The first sample is taken right after the lift, which is why heights.front() equals the
        // lifted height.
        heights.push_back(heroine.getPosition().y);
        groundTile = heroine.getGroundTile();
        onGround = heroine.isOnGround();
        if (frame == 60)
            world.creditsRequested = 1;
    };
    play("LHI_01");
    ASSERT_GE(heights.size(), 60u);
    EXPECT_EQ(startHeight, 4.0f) << "door 0 stands on the floor, by (4, 4)";
    EXPECT_EQ(heights.front(), 5.0f + 1.0f / 16.0f);
    EXPECT_LT(heights[5], 5.0f) << "falling";
    EXPECT_EQ(heights.back(), 4.0f) << "her body box stands on the floor's top at y = 3";
    // The sample 20 before the end is also 4, so she settled at least 20 frames before frame 60
    // and did not move after.
    EXPECT_EQ(heights[heights.size() - 20], 4.0f) << "and stays there";
    EXPECT_EQ(groundTile, kTile_Block);
    EXPECT_TRUE(onGround);
}

TEST_F(HeroineTest, InTheFirstRoomSheIdlesAndSoonFidgets)
{
    // The island's first room, read by the level reader.
    writeSampleRoom("LHI_01");
    World::setLevelDataParser([this](World& world, const Zentrel::File& file, TilemapHolder& tilemap) {
        onLevel(world, tilemap);
        world.parseLevelData(file.getData(), file.getSize(), file.getName(), tilemap, &Zentrel::randomInt);
    });
    const char config[] = "Tavessa_Gravity = -0.4\nTavessa_MaxFallVelocity = 12.0\n";
    Global::loadConfigText(config, sizeof config - 1);
    std::vector<int32_t> anims;
    int fidgetFrame = -1;
    // She starts on the floor and idles from then on.
    int settledFrame = -1;
    script = [&](World& world, int frame) {
        const Tavessa& heroine = heroineOf(world);
        // This is the animation sequencer's state, which is checked apart from her own state.
        const int32_t anim = heroine.getAnimSequencer().getState();
        anims.push_back(anim);
        // Settling is the first idle frame after frame 3; from then on every frame must still be
        // idle.
        if (settledFrame < 0 && frame > 3 && heroine.getState() == kTavessaState_Idle)
            settledFrame = frame;
        if (settledFrame > 0)
        {
            EXPECT_EQ(heroine.getState(), kTavessaState_Idle) << frame;
        }
        if (anim == kTavessaAnim_IdleLong && fidgetFrame < 0)
            fidgetFrame = frame;
        // The run ends one frame after the first long-idle animation, or at frame 560 if it never
        // comes.
        if (frame == 560 || (fidgetFrame > 0 && frame == fidgetFrame + 1))
            world.creditsRequested = 1;
    };
    play("LHI_01");
    ASSERT_GE(anims.size(), 3u);
    EXPECT_EQ(anims[2], kTavessaAnim_IdleFull) << "a full-health idle from the start";
    ASSERT_GT(settledFrame, 0) << "she landed and idles";
    EXPECT_LT(settledFrame, 40);
    // The fidget must come more than 240 and at most 482 frames after she settles.
    EXPECT_GT(fidgetFrame, settledFrame + 240) << "not before the shortest countdown";
    EXPECT_LE(fidgetFrame, settledFrame + 482);
}
