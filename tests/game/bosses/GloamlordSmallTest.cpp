// The final boss's first form in a room of its own with the sample arena's files and
// its five markers: the teleport taunts, the side of the first fan, the pattern's
// renewal, the portal phase's table and timing, and where its beams start.
#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/bosses/GloamlordBeam.h"
#include "game/bosses/GloamlordPillar.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/npc/GenericNpc.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/ObjectKey.h"
#include "tests/support/sample/BuiltSample.h"
#include "tools/make-sample-data/ArenaRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The y of all five markers and of the boss's spawn; the heroine is placed one tile above it.
constexpr float kGloamFloor = 2.0f;

// Fixture for the first form. It builds a room from the sample arena's files and five markers, and
// makes the boss lazily through boss(). A test that kills the boss must set m_boss back to nullptr
// so that the next boss() call builds a fresh one.
class GloamlordSmallTest : public enemy_test::EnemyTest
{
protected:
    GloamlordSmallTest()
    {
        // A solid block floor under the whole arena, for the boss, pillars and beams to stand on.
        fillCells(*map, 0, 60, 0, 2, kTile_Block);
        // Without a graphics device the puppets' puffs draw as plain quads: no texture.
        for (const sample_data::SampleFile& file : sample_data::gloamArena().files)
            if (file.name.find(".texture") == std::string::npos)
                write(file.name, sample_test::bytesOf(sample_test::kGlobalVolume, file));
        // The script NPC's talk prompt.
        write("ControllerButtons.anim", entity_test::anim(2, {{"up", 0, 1}, {"down", 1, 2}}));
        // Markers 0, 1 and 2 run left to right at 5, 15 and 25, with marker 1 as the centre stand
        // that the teleport test expects first. Markers 3 and 4 sit between them at 10 and 20.
        const float xs[5] = {5.0f, 15.0f, 25.0f, 10.0f, 20.0f};
        for (size_t i = 0; i < 5; ++i)
            world->levelMarkers[i] = {xs[i], kGloamFloor};
        placeHeroine(3.0f, kGloamFloor + 1.0f);
        // She is kept off the hit list, so runs of up to 2000 ticks go on without her being
        // struck.
        heroine->removeFromHitList();
    }

    // Builds the boss at x 9 on the floor on first call. Later calls return the same object until
    // a test clears m_boss.
    GloamlordSmall& boss()
    {
        if (!m_boss)
            m_boss = new GloamlordSmall(main, 9.0f, kGloamFloor, nullptr);
        return *m_boss;
    }

    // The boss in the behaviour state from the first tick.
    GloamlordSmall& bossIn(int32_t state)
    {
        // Also builds the boss if none exists yet.
        boss().setState(state, true);
        return boss();
    }

    // Adds a rect one tile wide and three tall with its bottom-left at (left, bottom), and makes
    // it the room's entry door. The portal test expects horizontal beams to start 2 left of it and
    // vertical beams 2 below it. For example, left 2 and bottom 2 give a start x of 0 and a start
    // y of 0.
    void addEntryRect(uint8_t index, float left, float bottom)
    {
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = left;
        rect->right = left + 1.0f;
        rect->bottom = bottom;
        rect->top = bottom + 3.0f;
        world->sceneRects.push_back(std::move(rect));
        world->entryDoor = index;
    }

    struct BeamStart
    {
        // The frame, counted from 1 in runPortals, on which the beam was first seen.
        int tick;
        // The order of the beam's cell, taken from the cell that holds the beam.
        int32_t order;
        bool horizontal;
        Drawable::Position at;
    };

    // One portal phase from its start to its tenth step: the beams' starts and the
    // ticks at which they turned harmful and ended.
    struct PortalRun
    {
        std::vector<BeamStart> beams;
        int harmfulAt = -1;
        int endedAt = -1;
        // The cells active on the first frame with step 4. The pointers point into the boss's cell
        // storage and are only valid while that boss lives.
        std::vector<GloamlordSmall::PortalCell*> opened;
    };

    // Runs frames until any beam reaches kStateEnd, or until frame 1499. Each frame it records the
    // opened cells once, every new beam with the tick and the cell that holds it, and the first
    // ticks at which any beam is harmful or ended. A beam that no cell holds on its first frame is
    // never recorded.
    PortalRun runPortals(int32_t state)
    {
        PortalRun run;
        GloamlordSmall& b = bossIn(state);
        std::set<zentrel_test::ObjectKey> seen;
        for (int tick = 1; tick < 1500 && run.endedAt < 0; ++tick)
        {
            frame();
            // The empty check captures the cells only once, on the first frame the step is 4.
            if (run.opened.empty() && b.step == 4)
                for (const GloamlordSmall::PortalCell& c : b.getCells())
                    if (c.active)
                        run.opened.push_back(const_cast<GloamlordSmall::PortalCell*>(&c));
            for (GloamlordBeam* beam : objectsOf<GloamlordBeam>())
            {
                // A beam is new when first seen; its cell holds it from its start.
                if (seen.insert(zentrel_test::ObjectKey(*beam)).second)
                    for (const GloamlordSmall::PortalCell& c : b.getCells())
                        if (c.beam == beam)
                            run.beams.push_back({tick, c.order, beam->isHorizontal(), beam->getPosition()});
                // Only the first beam to turn harmful sets the tick; later beams do not move it.
                if (run.harmfulAt < 0 && beam->getState() == GloamlordBeam::kStateHarmful)
                    run.harmfulAt = tick;
                if (run.endedAt < 0 && beam->getState() == GloamlordBeam::kStateEnd)
                    run.endedAt = tick;
            }
        }
        return run;
    }

    GloamlordSmall* m_boss = nullptr;
};

} // namespace

TEST_F(GloamlordSmallTest, TeleportTauntsNeverStayOnAStandAndTheFirstFanComesFromTheOtherSide)
{
    // Each seed gets a fresh boss. The cleanup at the end of the loop removes the boss and its
    // pillars so that no leftovers carry into the next seed.
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        Zentrel::seedRandom(seed);
        GloamlordSmall& b = bossIn(GloamlordSmall::kStateTeleports);
        // Index 0 points the pattern at its first attack.
        b.patternIndex = 0;
        ASSERT_EQ(b.lastStand, 1);
        std::vector<int32_t> stands;
        int32_t previous = b.lastStand;
        // framesUntil reaches 2000 only if the taunts never end, which the ASSERT_LT below
        // catches.
        const int end = framesUntil(2000, [&] {
            // Only changes of stand are recorded, so the starting stand 1 is not counted; four
            // entries means four moves.
            if (b.lastStand != previous)
                stands.push_back(previous = b.lastStand);
            return b.getState() != GloamlordSmall::kStateTeleports;
        });
        ASSERT_LT(end, 2000);
        ASSERT_EQ(stands.size(), 4u) << "four taunts, each on a new stand";
        EXPECT_NE(stands.front(), 1) << "the first leaves the centre";
        const int32_t fan = b.getState();
        EXPECT_TRUE(fan == GloamlordSmall::kStateFanLeft || fan == GloamlordSmall::kStateFanRight);
        // A last taunt on the centre allows either fan. Otherwise a last stand of 0 calls for the
        // right fan and a last stand of 2 for the left fan.
        if (stands.back() != 1)
        {
            EXPECT_EQ(fan, stands.back() == 0 ? GloamlordSmall::kStateFanRight : GloamlordSmall::kStateFanLeft)
                << seed;
        }
        frame();
        // One frame into the fan, the boss stands at marker 0 (x 5) for the left fan or at marker
        // 2 (x 25) for the right fan.
        EXPECT_EQ(b.getPosition().x, world->levelMarkers[fan == GloamlordSmall::kStateFanLeft ? 0 : 2].x);
        b.kill();
        frame();
        // kill() leaves the pointer set; clearing it makes the next seed's bossIn build a new
        // boss.
        m_boss = nullptr;
        for (GloamlordPillar* pillar : objectsOf<GloamlordPillar>())
            pillar->kill();
        frame();
    }
}

// Index 4 is the last of the five attacks, so nextAttack wraps to 0 and draws a new pattern. The
// old pattern is zeroed so that it cannot pass the checks. Twenty rounds cover the random order of
// the fans and the random side of the portals.
TEST_F(GloamlordSmallTest, ThePatternIsDrawnAgainAfterItsLastAttack)
{
    GloamlordSmall& b = boss();
    for (int i = 0; i < 20; ++i)
    {
        b.pattern = {0, 0, 0, 0, 0};
        b.patternIndex = 4;
        b.lastStand = 1;
        b.nextAttack();
        EXPECT_EQ(b.patternIndex, 0);
        EXPECT_EQ(b.pattern[0], GloamlordSmall::kStateTeleports);
        // The two fans fill slots 1 and 2 in either order; the set ignores which comes first.
        EXPECT_EQ(std::set<int32_t>(b.pattern.begin() + 1, b.pattern.begin() + 3),
                  (std::set<int32_t>{GloamlordSmall::kStateFanLeft, GloamlordSmall::kStateFanRight}));
        EXPECT_EQ(b.pattern[3], GloamlordSmall::kStatePillarsRise);
        EXPECT_TRUE(b.pattern[4] == GloamlordSmall::kStatePortalsLeft ||
                    b.pattern[4] == GloamlordSmall::kStatePortalsRight);
        frame();
        // After one frame the boss has entered the redrawn pattern's first attack.
        EXPECT_EQ(b.getState(), GloamlordSmall::kStateTeleports);
    }
}

TEST_F(GloamlordSmallTest, APortalPhaseOpensFivePortalsAwayFromTheBossAndTimesItsBeams)
{
    struct Case
    {
        int32_t state;
        int32_t bossColumn;
    };
    // Left portals keep out of column 0 and right portals keep out of column 5. Each side is run
    // under three seeds.
    for (const Case c : {Case{GloamlordSmall::kStatePortalsLeft, 0}, Case{GloamlordSmall::kStatePortalsRight, 5}})
        for (const uint32_t seed : {11u, 12u, 13u})
        {
            Zentrel::seedRandom(seed);
            // Entry rect 7 at (2, 2), so both beam directions start at 0 (2 minus 2).
            addEntryRect(7, 2.0f, kGloamFloor);
            const PortalRun run = runPortals(c.state);
            ASSERT_EQ(run.opened.size(), 5u);
            std::set<int32_t> columns;
            int horizontals = 0;
            for (const GloamlordSmall::PortalCell* cell : run.opened)
            {
                // Cells are stored column after column, so dividing the index by kRows gives the
                // column. For example, with kRows 3, index 7 lies in column 2. The subtraction
                // also relies on getCells() keeping its cells in one contiguous block.
                const int32_t index = int32_t(cell - &boss().getCells()[0]);
                columns.insert(index / GloamlordSmall::kRows);
                horizontals += cell->horizontal;
            }
            EXPECT_EQ(columns.size(), 5u) << "one per column";
            EXPECT_FALSE(columns.count(c.bossColumn)) << "none in the boss's column";
            // At most two of the five portals fire horizontal beams.
            EXPECT_LE(horizontals, 2);
            ASSERT_EQ(run.beams.size(), 5u);
            for (size_t i = 0; i < run.beams.size(); ++i)
            {
                EXPECT_EQ(run.beams[i].order, int32_t(i)) << "in opening order";
                if (i > 0)
                {
                    // Each beam starts 31 ticks after the one before it, so the fifth starts 124
                    // ticks after the first.
                    EXPECT_EQ(run.beams[i].tick - run.beams[i - 1].tick, 31);
                }
                const Drawable::Position at = run.beams[i].at;
                if (run.beams[i].horizontal)
                {
                    EXPECT_FLOAT_EQ(at.x, 0.0f) << "2 left of the entry rect";
                }
                else
                {
                    EXPECT_FLOAT_EQ(at.y, kGloamFloor - 2.0f) << "2 below the entry rect";
                }
            }
            // The first beam turns harmful 132 ticks after the last beam starts, and the first
            // beam ends 101 ticks after that.
            EXPECT_EQ(run.harmfulAt - run.beams.back().tick, 132);
            EXPECT_EQ(run.endedAt - run.harmfulAt, 101);
            // Sixty more frames let every beam finish its end state and remove itself.
            frame(60);
            EXPECT_TRUE(objectsOf<GloamlordBeam>().empty()) << "the beams end themselves";
            boss().kill();
            for (GloamlordPillar* pillar : objectsOf<GloamlordPillar>())
                pillar->kill();
            frame();
            m_boss = nullptr;
            // Clears the entry rect so the next case's addEntryRect adds the only one.
            world->sceneRects.clear();
        }
}

TEST_F(GloamlordSmallTest, WithoutTheEntryRectTheBeamsStartBelowAndLeftOfTheGrid)
{
    // With no rect for the door, the starts fall back to the markers. Horizontal beams start at
    // marker 0's x minus 2, which is 3. Vertical beams start at marker 2's y minus 1, which is 1.
    world->entryDoor = 3; // a door the room has no rect for
    Zentrel::seedRandom(5);
    const PortalRun run = runPortals(GloamlordSmall::kStatePortalsRight);
    ASSERT_EQ(run.beams.size(), 5u);
    for (const BeamStart& beam : run.beams)
    {
        if (beam.horizontal)
        {
            EXPECT_FLOAT_EQ(beam.at.x, world->levelMarkers[0].x - 2.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(beam.at.y, world->levelMarkers[2].y - 1.0f);
        }
    }
}

TEST_F(GloamlordSmallTest, HitsWhileTheHeroineIsDyingTakeNothingAndTheLaughFallsToItsFloor)
{
    GloamlordSmall& b = boss();
    // Heroine state 2 is treated as dying in this test. A blow that lands in that state must leave
    // hp at kHitPoints.
    HitInfo hit = heroineHit(5);
    heroine->setState(2, true);
    b.takeDamage(hit);
    EXPECT_EQ(b.hp, GloamlordSmall::kHitPoints);
    heroine->setState(0, true);
    // Each blow uses its own hit from heroineHit.
    hit = heroineHit(5);
    b.takeDamage(hit);
    EXPECT_EQ(b.hp, GloamlordSmall::kHitPoints - 5);

    // Entering the laugh clip sets the pitch to 1.2.
    b.getAnimSequencer().setState(GloamlordSmall::kAnimLaugh, 0);
    EXPECT_FLOAT_EQ(b.laughPitch, 1.2f);
    std::vector<float> pitches;
    for (int i = 0; i < 12; ++i)
    {
        pitches.push_back(b.laughPitch);
        // Each event 2 lowers the pitch by 0.05 down to a floor of 0.7. Ten events take 1.2 to
        // 0.7, and the last two events leave it there. After the first event, pitches[1] is 1.15.
        b.onAnimEvent(2, 0);
    }
    EXPECT_FLOAT_EQ(pitches[1], 1.15f);
    EXPECT_FLOAT_EQ(b.laughPitch, 0.7f);
}

// A file with fewer clips than the fight shows is refused by name before the script
// character or a pillar is made.
TEST_F(GloamlordSmallTest, DamagedFilesAreRefusedByNameBeforeAnythingIsMade)
{
    // Each file short of what the fight shows of it: one clip too few of those shown by
    // index, or a clip looked up by name missing.
    struct Case
    {
        // The name of the anim file this case damages.
        const char* file;
        // The clip names written into the damaged file, one frame each.
        std::vector<std::string> clips;
    };
    // Names Clip0 to Clip(count-1), so the clips are few enough but named nothing the fight looks
    // up.
    const auto numbered = [](uint32_t count) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
            names.push_back("Clip" + std::to_string(i));
        return names;
    };
    // Returns the sample arena's bytes for the named file. If the name is missing it records a
    // failure and returns empty bytes.
    const auto sampleFile = [](const std::string& name) {
        for (const sample_data::SampleFile& file : sample_data::gloamArena().files)
            if (file.name == name)
                return sample_test::bytesOf(sample_test::kGlobalVolume, file);
        ADD_FAILURE() << "no sample " << name;
        return datakit::Bytes{};
    };
    const Case cases[] = {
        {"GloamlordHub.anim", numbered(3)},
        {"GloamlordPillar.anim", numbered(5)},
        {"ItemSteal.anim", numbered(4)},
        {"GloamlordBeam.anim", {"Horz_Start", "Horz_Idle", "Horz_End", "Vert_Start", "Vert_Idle"}},
        // Six clips, but the vertical beam's end is misnamed.
        {"GloamlordBeam.anim", {"Horz_Start", "Horz_Idle", "Horz_End", "Vert_Start", "Vert_Idle", "VertEnd"}},
        // Its start and impact clips may be left out; its flight clip may not.
        {"Gloamlord_Fireball.anim", {"Create", "Impact"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<enemy_test::Clip> clips;
        for (const std::string& name : c.clips)
            clips.push_back({name, 1});
        writeAnim(c.file, clips, {});
        try
        {
            // If this construction does not throw, the case fails at the next line.
            new GloamlordSmall(main, 9.0f, kGloamFloor, nullptr);
            ADD_FAILURE() << "built from a damaged " << c.file;
        }
        catch (const Zentrel::Exception& e)
        {
            // The message must name the damaged file; the trace also prints the whole message on
            // failure.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
        // One frame lets anything made before the throw show up in the object lists.
        frame();
        EXPECT_TRUE(objectsOf<GenericNpc>().empty());
        EXPECT_TRUE(objectsOf<GloamlordPillar>().empty());
        const std::string file = c.file;
        write(file, sampleFile(file));
        // Restores the file's box data too: "GloamlordHub.anim" maps to "GloamlordHub.kxab".
        // Restoring both leaves only one damaged file in each case.
        const std::string boxes = file.substr(0, file.size() - 4) + "kxab";
        write(boxes, sampleFile(boxes));
    }
}
