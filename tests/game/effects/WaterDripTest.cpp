/*
 * Tests the WaterDrip emitter on small tile maps from TerrainTest. They check whether a drop forms
 * under a ceiling, which frames it shows as it falls and splashes, which sound it plays, how
 * stop() lets the last drop finish, and the cap on live drops. The fixture starts the sound system
 * with a fake audio backend and listener, so played() can read back the wave of each play in
 * order. Tests steer the emitter through its public countdown: 0 asks for a drop at once, and a
 * large value holds the next one back. Then they step() the world tick by tick.
 */
#include "game/effects/WaterDrip.h"
#include "tests/game/effects/TerrainFixture.h"
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class WaterDripTest : public effects_test::TerrainTest
{
protected:
    WaterDripTest()
    {
        // The sound system is set up before any test body builds an emitter. Both drip waves get a
        // mix table entry so their plays reach the fake audio.
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = sound_test::makeMixTable({{"water_drip_1", {"1", "0"}}, {"water_drip_3", {"1", "0"}}});
        Snd::init(setup);
        Snd::setListener(&listener);
    }
    ~WaterDripTest() override
    {
        // The world is reset first, while the listener and sound system still exist. The listener
        // is cleared before shutdown, so nothing the world tears down meets a sound system that is
        // already gone.
        world.reset();
        Snd::setListener(nullptr);
        Snd::shutdown();
    }

    // The names of the waves played so far.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        // Names come one per play in playOrder, so a wave played twice appears twice.
        for (uint32_t id : audio.playOrder)
            names.push_back(audio.voices.at(id).wave);
        return names;
    }

    // A cave one tile wide: a block ceiling at the top, the floor given.
    void useShaft(char floor, float waterLevel = -1.0f)
    {
        // Eight rows, top first: a block ceiling, five open cells, the given floor cell, then a
        // block row beneath it.
        useMap({"###", "#.#", "#.#", "#.#", "#.#", "#.#", std::string("#") + floor + "#", "###"});
        // A negative level, the default, keeps the level the map came with.
        if (waterLevel >= 0.0f)
            world->waterLevel = waterLevel;
    }

    // One drop that forms under the ceiling of the shaft and nothing after it; the
    // frames the first drop shows, tick by tick, until the emitter is empty.
    std::vector<uint8_t> oneDrop(WaterDrip& drip, int limit = 400)
    {
        std::vector<uint8_t> frames;
        for (int i = 0; i < limit; ++i)
        {
            step();
            // Holding the countdown high while any drop lives keeps a second drop from forming, so
            // every recorded frame belongs to the first one.
            if (drip.getLiveCount() > 0)
                drip.countdown = 1000;
            // Ticks before the drop forms are skipped, because the loop ends only on a tick with
            // no live drop after some frame was recorded. If no drop ever shows, it runs to the
            // limit and returns an empty list.
            if (drip.getLiveCount() == 0 && !frames.empty())
                break;
            drip.forEachParticle([&](DripParticle& d) {
                if (d.dropState == 1)
                    frames.push_back(d.frame);
            });
        }
        return frames;
    }

    sound_test::FakeAudio audio;
    sound_test::FakeListener listener;
};

} // namespace

TEST_F(WaterDripTest, WithoutAnOpenCellUnderAListedCeilingNoDropEverForms)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows; // empty: no map
    };
    const Case cases[] = {
        {"no collision map", {}},
        {"open air to the top of the map", {"........", "........", "........", "########"}},
        {"a one-way ledge of code 7 is no ceiling", {"========", "........", "........", "########"}},
        {"water under the ceiling, below the water level", {"########", "wwwwwwww", "wwwwwwww", "########"}},
    };
    for (const Case& c : cases)
    {
        // An empty row list leaves the fixture's world as it is, with no collision map loaded by
        // this case.
        if (!c.rows.empty())
            useMap(c.rows);
        auto* drip = new WaterDrip(main, 4.0f, 1.5f, nullptr, 1, 31, 0, true);
        for (int i = 0; i < 300; ++i)
        {
            // Forcing the countdown to 0 on every one of the 300 ticks asks for a drop each time,
            // so a count of 0 means none could form, not that none was due.
            drip->countdown = 0;
            step();
        }
        EXPECT_EQ(drip->getLiveCount(), 0) << c.what;
        // kill() and one step retire the emitter before the next case loads its map into the same
        // world.
        drip->kill();
        step();
    }
}

TEST_F(WaterDripTest, ADropFormsFallsAndSplashesWithItsSound)
{
    struct Case
    {
        char floor;
        float waterLevel; // -1: the map's own
        uint8_t firstSplash; // 7 on the ground, 8 in water
        const char* sound;
    };
    for (const Case& c : {Case{'#', -1.0f, 7, "water_drip_1.wave"}, Case{'w', -1.0f, 8, "water_drip_3.wave"}})
    {
        useShaft(c.floor, c.waterLevel);
        // Cleared so played() sees only this case's sound.
        audio.playOrder.clear();
        auto* drip = new WaterDrip(main, 1.5f, 6.0f, nullptr, 1, 0, 0, true);
        drip->countdown = 0;
        const std::vector<uint8_t> frames = oneDrop(*drip);
        ASSERT_FALSE(frames.empty()) << c.floor;
        EXPECT_EQ(frames.front(), WaterDrip::kFrameFalling);
        // Each splash cell shows for four ticks, then the drop is gone.
        std::vector<uint8_t> splash(std::find(frames.begin(), frames.end(), c.firstSplash), frames.end());
        std::vector<uint8_t> expected;
        // For a water splash starting at 8, the expected list begins 8, 8, 8, 8, then repeats each
        // later frame four times through kFrameLastSplash.
        for (uint8_t f = c.firstSplash; f <= WaterDrip::kFrameLastSplash; ++f)
            expected.insert(expected.end(), 4, f);
        // If firstSplash never appears, find() returns end() and splash is empty, so this
        // comparison fails rather than reading past the list.
        EXPECT_EQ(splash, expected) << c.floor;
        EXPECT_EQ(played(), std::vector<std::string>{c.sound});
        drip->kill();
        step();
    }
}

TEST_F(WaterDripTest, ADropPassesThroughWaterAboveTheWaterLevel)
{
    // Water fills the fifth and sixth rows above two block rows. The level of 1.0 set below lies
    // under those cells, so the drop is expected to fall through them and splash on the block.
    useMap({"###", "#.#", "#.#", "#.#", "#w#", "#w#", "###", "###"});
    world->waterLevel = 1.0f;
    auto* drip = new WaterDrip(main, 1.5f, 6.0f, nullptr, 1, 0, 0, true);
    drip->countdown = 0;
    const std::vector<uint8_t> frames = oneDrop(*drip);
    // The first frame of 7 or more is the first splash frame, as in the test above.
    const auto splash = std::find_if(frames.begin(), frames.end(), [](uint8_t f) { return f >= 7; });
    // Asserted so the dereference below never touches end().
    ASSERT_NE(splash, frames.end());
    EXPECT_EQ(*splash, WaterDrip::kFrameGroundSplash) << "it splashes on the ground below the water";
    EXPECT_EQ(played(), std::vector<std::string>{"water_drip_1.wave"});
}

TEST_F(WaterDripTest, AfterStopAFormingDropStillFallsAndSplashesThenTheEmitterGoes)
{
    useShaft('#');
    // With false as the last argument, this emitter is expected to play no sound, as checked at
    // the end.
    auto* drip = new WaterDrip(main, 1.5f, 6.0f, nullptr, 1, 0, 0, false);
    // The countdown is left alone here, so the first drop forms in the emitter's own time, within
    // 50 ticks.
    for (int i = 0; i < 50 && drip->getLiveCount() == 0; ++i)
        step();
    ASSERT_EQ(drip->getLiveCount(), 1);
    drip->stop();
    bool fell = false;
    bool splashed = false;
    int ticks = 0;
    // Both the alive check and the 400-tick cap end the loop. Setting the countdown to 0 on every
    // tick keeps asking for new drops, which stop() must refuse.
    while (alive(drip) && ticks++ < 400)
    {
        drip->countdown = 0;
        step();
        // Checked again after the step so the loop never touches an emitter that the step removed.
        if (!alive(drip))
            break;
        drip->forEachParticle([&](DripParticle& d) {
            fell = fell || d.frame == WaterDrip::kFrameFalling;
            splashed = splashed || d.frame == WaterDrip::kFrameGroundSplash;
        });
        EXPECT_LE(drip->getLiveCount(), 2) << "no new drop forms";
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(splashed);
    EXPECT_FALSE(alive(drip));
    EXPECT_TRUE(audio.playOrder.empty()) << "sound off";
}

TEST_F(WaterDripTest, FormingDropsStartOnlyBelow39AndFallingOnesOnlyBelow40)
{
    // Lets the test place drops of its own.
    struct Probe : WaterDrip
    {
        using WaterDrip::WaterDrip;
        using ParticleEffect<DripParticle>::pushParticle;
    };
    useShaft('#');
    // Pushed drops go straight into the emitter's particle store, so they count toward
    // getLiveCount() like drops it made itself.
    auto* drip = new Probe(main, 1.5f, 6.0f, nullptr, 1, 0, 0, false);
    // 38 drops that stay on the ceiling for a long while.
    std::vector<DripParticle*> held;
    for (int i = 0; i < 38; ++i)
    {
        DripParticle* d = drip->pushParticle();
        *d = DripParticle{};
        d->x = 0.0f;
        d->y = 0.5f;
        d->alpha = 255;
        d->timer = 1;
        // Timer 1 against a growPeriod of 250 keeps each pushed drop forming on the ceiling for
        // every tick this test runs, unless it is moved on by hand.
        d->growPeriod = 250;
        held.push_back(d);
    }
    // Up to 100 forced ticks for the emitter to add its own drop, bringing the count to 39.
    for (int i = 0; i < 100 && drip->getLiveCount() < 39; ++i)
    {
        drip->countdown = 0;
        step();
    }
    ASSERT_EQ(drip->getLiveCount(), 39);
    // The drop the emitter made stays too.
    drip->forEachParticle([](DripParticle& d) { d.growPeriod = 250; });
    for (int i = 0; i < 30; ++i)
    {
        drip->countdown = 0;
        step();
    }
    EXPECT_EQ(drip->getLiveCount(), 39) << "no drop starts forming at 39";

    // A drop lets go at 39: a falling drop makes 40; the next one lets go without one.
    for (int n : {40, 40})
    {
        // Picks the first held drop still at frame 0. Frame 4 with timer 249, one below its
        // growPeriod of 250, is set so the next step releases it.
        for (DripParticle* d : held)
            if (d->frame == 0)
            {
                d->frame = 4;
                d->timer = 249;
                break;
            }
        // A countdown of 100 keeps the emitter from starting a new forming drop during this step,
        // so any change in count comes from the released drop.
        drip->countdown = 100;
        step();
        // First pass: 39 becomes 40 through the falling drop. Second pass: at 40 already, the
        // count must stay 40.
        EXPECT_EQ(drip->getLiveCount(), n);
    }
    int falling = 0;
    // Exactly one falling frame afterwards means only the first release produced a falling drop.
    drip->forEachParticle([&](DripParticle& d) { falling += d.frame == WaterDrip::kFrameFalling; });
    EXPECT_EQ(falling, 1);
}

TEST_F(WaterDripTest, StartsAtItsRowWithItsRange)
{
    // A y of 5.5 is expected to give a position at row 5.0, while x 3.75 is kept as given.
    auto* drip = new WaterDrip(main, 3.75f, 5.5f, nullptr, 60, 15, 2, true);
    EXPECT_EQ(drip->getPosition().x, 3.75f);
    EXPECT_EQ(drip->getPosition().y, 5.0f);
    EXPECT_EQ(drip->range, 1.0f);
    EXPECT_EQ(drip->countdown, 0);
    EXPECT_EQ(drip->entityType, kEntityType_WaterDrip);
}
