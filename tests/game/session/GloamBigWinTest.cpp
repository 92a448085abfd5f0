// The final boss's second arena of the bosses' wing played with the pad alone, in the real
// room loop with the island's own files.
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordPuppet.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/ArenaWinFixture.h"
#include "tools/make-sample-data/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr const char* kDemonArena = "LHI_GLOAM_BIG";
constexpr const char* kDemonOutro = "OUTRO_BOSS2";

class GloamBigWinTest : public session_test::ArenaWinTest
{
protected:
    GloamBigWinTest() : ArenaWinTest(kDemonArena, kDemonOutro) {}

    void SetUp() override
    {
        ArenaWinTest::SetUp();
        resourceDir.write("ControllerButtons.anim", sample_data::controllerButtonsAnim());
    }
};

} // namespace

// Among its pillars the tall middle one, swaying, and the puppet riding it stay inside the
// arena, under its ceiling. (The cycle's first attack is cut short so the pillars rise at
// once.)
TEST_F(GloamBigWinTest, ItsPillarsAndTheirPuppetsStandInsideTheArena)
{
    maxWorldUpdates = 1000;
    GloamlordBig* boss = nullptr;
    float ceiling = 0.0f;
    float highestTop = 0.0f;
    float highestPuppet = 0.0f;
    int standingFrames = 0;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (frame >= 900)
            world.endingRequest = 1;
        if (!boss)
        {
            const auto found = all<GloamlordBig>(world);
            boss = found.empty() ? nullptr : found[0];
        }
        if (!boss || !world.isObjectAlive(boss))
            return;
        if (boss->getState() == GloamlordBig::kStateCannonVolley)
            boss->setState(GloamlordBig::kStatePillarPhase, false);
        if (boss->getState() != GloamlordBig::kStatePillarPhase || boss->step != 2)
            return;
        ++standingFrames;
        ceiling = float(world.getMainPlane()->getTilemap()->getHeight() - 1);
        for (GloamlordPillar* pillar : all<GloamlordPillar>(world))
        {
            highestTop = std::max(highestTop, pillar->getTop().y);
            if (GloamlordPuppet* puppet = pillar->getPuppet())
            {
                Rect box;
                puppet->getCollisionBox(box, 0);
                highestPuppet = std::max(highestPuppet, box.hasArea() ? std::max(box.top, box.bottom)
                                                                      : puppet->getPosition().y);
            }
        }
    };
    play(kDemonArena, 1);
    ASSERT_GT(standingFrames, 300) << "the pillars stood and swayed";
    EXPECT_GT(highestTop, 17.0f) << "the tall one rose";
    EXPECT_LT(highestTop, ceiling);
    EXPECT_GT(highestPuppet, highestTop);
    EXPECT_LT(highestPuppet, ceiling);
}
