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

    // The boss while it lives, its cycle's first attack cut short so the pillars rise at
    // once; null before it is made and once it is gone.
    GloamlordBig* bossRaisingPillars(World& world)
    {
        if (!m_boss)
        {
            const auto found = all<GloamlordBig>(world);
            m_boss = found.empty() ? nullptr : found[0];
        }
        if (!m_boss || !world.isObjectAlive(m_boss))
            return nullptr;
        if (m_boss->getState() == GloamlordBig::kStateCannonVolley)
            m_boss->setState(GloamlordBig::kStatePillarPhase, false);
        return m_boss;
    }

private:
    GloamlordBig* m_boss = nullptr;
};

} // namespace

// Among its pillars the tall middle one, swaying, and the puppet riding it stay inside the
// arena, under its ceiling. (The cycle's first attack is cut short so the pillars rise at
// once.)
TEST_F(GloamBigWinTest, ItsPillarsAndTheirPuppetsStandInsideTheArena)
{
    maxWorldUpdates = 1000;
    float ceiling = 0.0f;
    float highestTop = 0.0f;
    float highestPuppet = 0.0f;
    int standingFrames = 0;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (frame >= 900)
            world.endingRequest = 1;
        GloamlordBig* boss = bossRaisingPillars(world);
        if (!boss)
            return;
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

// From the floor she climbs the stair of ledges by the left wall, a jump a ledge, walks out
// along its top ledge and, while the pillars stand, strikes the head with the whip from
// where she stands, lash after lash. (The cycle's first attack is cut short so the pillars
// rise at once.)
TEST_F(GloamBigWinTest, HerStairLeadsUpToWhereTheHeadIsStruck)
{
    // Her position stands a tile over her feet: on the top ledge, 21 tiles up.
    constexpr float kOnTopLedge = 22.0f;
    maxWorldUpdates = 1500;
    float highestStand = 0.0f;
    int jumpAt = -100;
    int struck = 0;
    int16_t hp = 0;
    script = [&](World& world, int frame) {
        endShortSounds();
        if (frame >= 1450)
        {
            world.endingRequest = 1;
            return;
        }
        GloamlordBig* boss = bossRaisingPillars(world);
        if (!boss)
            return;
        Tavessa& heroine = heroineOf(world);
        const auto me = heroine.getPosition();
        const bool standing = heroine.isOnGround();
        if (standing)
            highestStand = std::max(highestStand, me.y);
        if (hp != 0 && boss->getHp() < hp)
            ++struck;
        hp = boss->getHp();
        if (me.y < kOnTopLedge - 0.5f)
        {
            // Up the column: under it, a full jump whenever she stands.
            if (hands.walk(me.x, 3.0f, 0.5f) && standing && frame - jumpAt > 30)
                jumpAt = frame;
            if (frame - jumpAt < 20)
                hands.hold(GameControls::PadA);
        }
        else if (hands.walk(me.x, 13.0f, 0.3f) && standing && boss->getState() == GloamlordBig::kStatePillarPhase &&
                 boss->step == 2)
        {
            // At the top ledge's end while the head hangs over it: lash up at it.
            hands.turn(1.0f, heroine.getFacing());
            hands.press(GameControls::PadX);
        }
        input.pad = hands.take();
    };
    play(kDemonArena, 1);
    EXPECT_GE(highestStand, kOnTopLedge - 0.1f) << "she stood on the top ledge";
    // A lash takes some 20 frames, and she stands there for some 800 while the head hangs.
    EXPECT_GT(struck, 25) << "lash after lash from the top ledge strikes the head";
}
