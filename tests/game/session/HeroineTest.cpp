#include "game/world/AnimCollision.h"
#include "tests/game/session/SessionFixture.h"
#include "tools/make-sample-data/HeroineArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using HeroineTest = session_test::SessionTest;

} // namespace

TEST_F(HeroineTest, SheStandsIdleShowingHerAnimFromTheRoomsFirstFrame)
{
    resourceDir.write("Tavessa.anim", sample_data::heroineAnim());
    resourceDir.write("Tavessa.kxab", sample_data::heroineCollision());
    writePlainRoom("Harbour");
    std::vector<std::string> anims;
    std::vector<uint32_t> frames;
    std::vector<bool> visible;
    bool hasBoxes = false;
    script = [&](World& world, int frame) {
        Tavessa& heroine = heroineOf(world);
        const Zentrel::Render::AnimVisible& picture = heroine.getVisible();
        anims.push_back(picture.getAnim() ? picture.getAnim()->getName() : "");
        frames.push_back(picture.getFrameIndex());
        visible.push_back(picture.getList() == world.getMainPlane()->getVisibleList());
        const AnimCollision* boxes = heroine.getAnimSequencer().getAnimCollision();
        hasBoxes = boxes && boxes->hasTable();
        if (frame == 20)
            world.endingRequest = 1;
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
    EXPECT_EQ(std::vector<uint32_t>(frames.begin() + 1, frames.begin() + 12),
              (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}))
        << "Standing_Idle at a frame per four ticks, the first update advancing once";
    EXPECT_EQ(frames[14], 3u);
    EXPECT_EQ(frames[17], 0u) << "the idle loops";
    EXPECT_TRUE(hasBoxes);
}
