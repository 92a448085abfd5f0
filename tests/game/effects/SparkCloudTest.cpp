/*
 * Tests for the two spark clouds, HamSmell and MagicCloud. They share a global particle budget
 * that each cloud draws from at birth and returns when it dies. The heroine holding her lamp draws
 * a cloud toward her reach box. Collecting it gives treasures, story flags, cursed-bat marks or
 * ends the frame countdown, depending on the kind of cloud and its id. Other tests check spark
 * ageing and rebirth, the idle hum, hovering formation, cutscene marker following and per-level
 * shapes. The fixture sets up the heroine, and holdLamp returns the point clouds are drawn to.
 */
#include "game/effects/HamSmell.h"
#include "game/effects/MagicCloud.h"
#include "game/player/TavessaIds.h"
#include "tests/game/effects/LevelWorld.h"
#include "tests/game/effects/PickupFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Room fixture whose heroine starts at (4, 1) and has been stepped once before any test runs.
class SparkCloudTest : public effects_test::PickupRoomTest
{
  protected:
    SparkCloudTest()
    {
        heroine->setPosition({4.0f, 1.0f});
        step();
    }

    // The centre of her box 3 while she holds the lamp (she starts holding it).
    Vec2 holdLamp()
    {
        // Setting the state without the step would leave her collision box from the previous
        // state.
        heroine->setState(kTavessaState_Lamp, false);
        step();
        EXPECT_EQ(heroine->getState(), kTavessaState_Lamp);
        Rect reach;
        heroine->getCollisionBox(reach, Collidable::kBoxOther);
        EXPECT_TRUE(reach.hasArea());
        return reach.getCenter();
    }

    // Frames until the object is gone, at most limit (limit + 1 when it stays).
    int framesUntilGone(Object* object, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            step();
            if (!alive(object)) return i;
        }
        return limit + 1;
    }

    // A fresh world for the level, without a heroine.
    void openLevel(const char* level)
    {
        // Cleared first because the level world is built without a heroine, so the fixture must
        // not keep pointing at the old one.
        heroine = nullptr;
        effects_test::openLevelWorld(world, main, level);
    }

    HamSmell* stinkAt(float x, float y, uint32_t flags = 0)
    {
        return new HamSmell(main, x, y, nullptr, 0, "FX_hamstink.texture", flags);
    }
    MagicCloud* magicAt(float x, float y, uint16_t id, bool good = false)
    {
        return new MagicCloud(main, x, y, nullptr, id, 0, good);
    }
};

} // namespace

TEST_F(SparkCloudTest, FirstSparksTakeTheBudgetAndGiveItBack)
{
    // Starting from an empty budget of 100: the stink takes 40, the good cloud 10, the plain cloud
    // 40 and the fourth only the 10 left; the fifth gets none.
    setParticleCount(0);
    HamSmell* stink = stinkAt(10.0f, 5.0f);
    EXPECT_EQ(stink->getLiveCount(), 40);
    EXPECT_EQ(stink->entityType, kEntityType_MagicCloud);
    EXPECT_STREQ(stink->name, "kEntityType_MagicCloud");
    EXPECT_EQ(stink->despawns, 0);
    EXPECT_EQ(stink->getParticleVisible().getDepth(), 6200);
    EXPECT_EQ(voicesOf("treasure_chest_unlock").size(), 1u);
    stink->forEachParticle(
        [](CloudSpark& s)
        {
            // A fresh ham-smell spark gets a life from 31 to 230, starts at alpha 31 and begins
            // within a tile of the origin on x.
            EXPECT_GE(s.life, 31);
            EXPECT_LT(s.life, 231);
            EXPECT_EQ(s.alpha, 31);
            EXPECT_LT(s.frame, 8);
            EXPECT_LE(std::fabs(s.x), 1.0f);
        });

    MagicCloud* good = magicAt(12.0f, 5.0f, 0, true);
    EXPECT_EQ(good->getLiveCount(), 10);
    MagicCloud* plain = magicAt(14.0f, 5.0f, 0);
    EXPECT_EQ(plain->getLiveCount(), 40);
    EXPECT_TRUE(voicesOf("magic_cloud_idle").empty());
    plain->forEachParticle(
        [](CloudSpark& s)
        {
            // Plain magic sparks live longer, up to 430, and start fully transparent.
            EXPECT_GE(s.life, 31);
            EXPECT_LT(s.life, 431);
            EXPECT_EQ(s.alpha, 0);
        });
    MagicCloud* last = magicAt(16.0f, 5.0f, 0);
    EXPECT_EQ(last->getLiveCount(), 10) << "only 10 of the 100 left";
    EXPECT_EQ(Global::getParticleCount(), 100);
    MagicCloud* none = magicAt(18.0f, 5.0f, 0);
    EXPECT_EQ(none->getLiveCount(), 0);

    for (Object* o : std::initializer_list<Object*>{stink, good, plain, last, none})
        o->kill();
    step();
    // Killing all five returns every spark, bringing the shared count back to zero.
    EXPECT_EQ(Global::getParticleCount(), 0);
}

TEST_F(SparkCloudTest, IdleSparksSwirlForeverAndFarOrFastOnesDieSooner)
{
    HamSmell* stink = stinkAt(10.0f, 5.0f);
    // After 600 ticks, longer than any spark's first life, all 40 are still alive because dead
    // sparks are reborn.
    step(600);
    EXPECT_EQ(stink->getLiveCount(), 40) << "sparks are reborn";
    int i = 0;
    stink->forEachParticle(
        [&](CloudSpark& s)
        {
            EXPECT_LE(s.alpha, 248);
            // Each spark is reset to life 150 and a still point so the next step's ageing depends
            // only on the one change made below.
            s.life = 150;
            s.x = s.y = s.z = 0.5f;
            s.vx = s.vy = s.vz = 0.0f;
            if (i == 0)
                s.x = 3.0f; // 3.07 tiles out
            else if (i == 1)
                s.vx = 3.0f; // faster than sqrt 5
            else if (i == 2)
                s.x = s.y = s.z = 0.0f; // on the origin
            ++i;
        });
    step();
    std::vector<uint16_t> lives;
    stink->forEachParticle([&](CloudSpark& s) { lives.push_back(s.life); });
    // A normal spark loses one tick (149); the far one drops to 61, the fast one to 30, and the
    // one on the origin is reborn at 230.
    EXPECT_EQ(lives[0], 61);
    EXPECT_EQ(lives[1], 30);
    EXPECT_EQ(lives[2], 230) << "reborn";
    EXPECT_EQ(lives[3], 149);
}

TEST_F(SparkCloudTest, TheLampDrawsTheStinkInAndGivesTheHamSmellOnce)
{
    const auto reach = holdLamp();
    HamSmell* stink = stinkAt(reach.x + 1.25f, reach.y - 1.0f);
    step();
    EXPECT_TRUE(stink->isAbsorbing());
    // The offset 1.25 shrinks to 1.171875, i.e. the cloud closes a sixteenth of the gap to her
    // reach centre each tick.
    EXPECT_NEAR(stink->getPosition().x, reach.x + 1.25f * 15.0f / 16.0f, 1e-4f) << "a sixteenth of the gap";
    EXPECT_LT(framesUntilGone(stink, 120), 120);
    EXPECT_TRUE(slot().getStoryFlag(HamSmell::kStoryFlagHamSmell));
    EXPECT_TRUE(items->hasTreasure(kTreasure_HamSmell));
    EXPECT_EQ(heroine->getState(), kTavessaState_ItemGet);
    // Collecting the cloud frees all its sparks.
    EXPECT_EQ(Global::getParticleCount(), 0);

    // A second stink: gone, and nothing given.
    items->setTreasureOwned(kTreasure_HamSmell, false, false);
    holdLamp();
    HamSmell* again = stinkAt(reach.x, reach.y);
    EXPECT_LT(framesUntilGone(again, 120), 120);
    EXPECT_FALSE(items->hasTreasure(kTreasure_HamSmell));
    EXPECT_EQ(heroine->getState(), kTavessaState_Lamp);
}

TEST_F(SparkCloudTest, MuskIsGivenEveryTimeAndEndsTheFrameCountdown)
{
    const auto reach = holdLamp();
    for (int round = 0; round < 2; ++round)
    {
        // Musk is cleared and the countdown set to 50 each round, so both rounds show the musk
        // given again and the countdown zeroed.
        items->setTreasureOwned(kTreasure_ManlyMusk, false, false);
        Global::setFrameCountdown(50);
        holdLamp();
        HamSmell* musk = stinkAt(reach.x, reach.y, HamSmell::kFlagMusk);
        EXPECT_TRUE(musk->useMuskTreasure);
        EXPECT_LT(framesUntilGone(musk, 120), 120);
        EXPECT_TRUE(items->hasTreasure(kTreasure_ManlyMusk)) << round;
        EXPECT_EQ(Global::getFrameCountdown(), 0);
        EXPECT_EQ(heroine->getState(), kTavessaState_ItemGet);
    }
    // Musk collection never sets the ham-smell story flag.
    EXPECT_FALSE(slot().getStoryFlag(HamSmell::kStoryFlagHamSmell));
}

TEST_F(SparkCloudTest, WithoutTheLampOnlyAnAbsorbRequestTakesTheStink)
{
    Rect chest;
    heroine->getCollisionBox(chest, Collidable::kBoxOther);
    // Placed at the centre of her box without the lamp, the stink is neither drawn in nor
    // collected in 100 ticks.
    HamSmell* stink = stinkAt(chest.getCenter().x, chest.getCenter().y);
    step(100);
    EXPECT_TRUE(alive(stink));
    EXPECT_FALSE(stink->isAbsorbing());
    EXPECT_EQ(stink->getLiveCount(), 40);

    HamSmell* far = stinkAt(15.0f, 6.0f);
    // The request collects a cloud nowhere near her, with the same reward as the lamp.
    far->absorbRequest = true;
    EXPECT_LT(framesUntilGone(far, 120), 120);
    EXPECT_TRUE(items->hasTreasure(kTreasure_HamSmell)) << "absorbed where it was, collected just the same";
}

TEST_F(SparkCloudTest, AHeroineWhoWalksOffWithTheLampKeepsAbsorbing)
{
    const auto reach = holdLamp();
    HamSmell* stink = stinkAt(reach.x + 1.0f, reach.y);
    step();
    ASSERT_TRUE(stink->isAbsorbing());
    // Moving her from x 4 to 12 does not stop the draw; the cloud keeps heading to her new reach.
    heroine->setPosition({12.0f, 1.0f});
    step();
    EXPECT_TRUE(stink->isAbsorbing());
    const float x = stink->getPosition().x;
    step();
    EXPECT_GT(stink->getPosition().x, x) << "it glides after her";

    heroine->setState(kTavessaState_Idle, false);
    step(2);
    ASSERT_TRUE(alive(stink));
    EXPECT_FALSE(stink->isAbsorbing()) << "the lamp put away";
    // Once the draw stops the cloud reverts to idling, and its sparks keep being reborn for 300
    // more ticks.
    step(300);
    EXPECT_TRUE(alive(stink)) << "its last sparks are reborn again";
}

TEST_F(SparkCloudTest, CollectingMagicMarksItsBatAndShowsTheCounter)
{
    struct Case
    {
        uint16_t id;
        bool marked;
        bool countdownEnds;
    };
    // Id 5 marks its bat; id 0 marks nothing; id 2 marks its bat and also ends the frame
    // countdown.
    for (const Case c : {Case{5, true, false}, Case{0, false, false}, Case{2, true, true}})
    {
        // A fresh save slot, treasure and view request each round so one case's marks cannot leak
        // into the next.
        slot() = SaveSlot();
        items->setTreasureOwned(kTreasure_MagicCounter, false, false);
        items->takeTreasureViewRequest();
        Global::setFrameCountdown(50);
        const auto reach = holdLamp();
        MagicCloud* cloud = magicAt(reach.x - 1.0f, reach.y + 0.5f, c.id);
        EXPECT_LT(framesUntilGone(cloud, 200), 200) << c.id;
        EXPECT_EQ(slot().isCursedBatDefeated(c.id), c.marked) << c.id;
        EXPECT_EQ(items->hasTreasure(kTreasure_MagicCounter), c.marked) << c.id;
        EXPECT_EQ(items->takeTreasureViewRequest(), c.marked ? 1 : 0) << c.id;
        EXPECT_EQ(heroine->getState(), c.marked ? kTavessaState_ItemGet : kTavessaState_Lamp) << c.id;
        if (c.marked)
        {
            EXPECT_STREQ(heroine->pendingConversation, "gotMagicCloud");
        }
        EXPECT_EQ(Global::getFrameCountdown(), c.countdownEnds ? 0 : 50) << c.id;
        // Only the collected cloud's own bit among the 64 bat bits may be set.
        for (int bit = 0; bit < 64; ++bit)
        {
            if (bit != c.id)
            {
                EXPECT_FALSE(slot().isCursedBatDefeated(bit)) << bit;
            }
        }
    }
}

TEST_F(SparkCloudTest, ACloudWithoutSparksIsTakenAtOnceWithinReach)
{
    const auto reach = holdLamp();
    // With the budget already full the cloud is born without sparks, and such a cloud within reach
    // is taken on the next step.
    setParticleCount(100);
    MagicCloud* cloud = magicAt(reach.x + 1.4f, reach.y - 1.4f, 7);
    ASSERT_EQ(cloud->getLiveCount(), 0);
    step();
    EXPECT_FALSE(alive(cloud));
    EXPECT_TRUE(slot().isCursedBatDefeated(7));

    // Good magic is taken only once its origin has reached her reach's centre.
    holdLamp();
    MagicCloud* good = magicAt(reach.x + 1.0f, reach.y, 9, true);
    step();
    EXPECT_TRUE(alive(good));
    const int frames = framesUntilGone(good, 200);
    // Closing a sixteenth of a one-tile gap each tick takes about 36 ticks to get under 0.1, since
    // 0.9375 to the power 36 is about 0.098.
    EXPECT_GT(frames, 30) << "a sixteenth of the gap a tick, down to 0.1";
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(slot().isCursedBatDefeated(9)) << "good magic marks nothing";
}

TEST_F(SparkCloudTest, ADissolvingCloudFadesOutUncollected)
{
    MagicCloud* cloud = magicAt(10.0f, 5.0f, 9);
    step();
    cloud->dissolveRequest = true;
    const int frames = framesUntilGone(cloud, 200);
    EXPECT_LE(frames, 90) << "431 ticks at 6 a tick at most";
    EXPECT_FALSE(slot().isCursedBatDefeated(9));
    EXPECT_EQ(Global::getParticleCount(), 0);
}

TEST_F(SparkCloudTest, ABatsCloudHumsUntilItGoes)
{
    MagicCloud* cloud = magicAt(10.0f, 5.0f, 3);
    MagicCloud* plain = magicAt(12.0f, 5.0f, 0);
    MagicCloud* good = magicAt(14.0f, 5.0f, 3, true);
    step(20);
    const auto hums = voicesOf("magic_cloud_idle");
    // Only the bat's cloud, id 3 and not good, hums; the plain and good clouds stay silent.
    ASSERT_EQ(hums.size(), 1u) << "one looping voice, for the bat's cloud only";
    // A loop count of -1 keeps the hum playing until the cloud stops it on death.
    EXPECT_EQ(hums[0].params.loops, -1);
    EXPECT_EQ(hums[0].params.priority, 5);
    const uint32_t voice = cloud->getIdleVoice();
    cloud->kill();
    plain->kill();
    good->kill();
    step();
    EXPECT_TRUE(audio.voices.at(voice).stopped);
}

TEST_F(SparkCloudTest, GoodMagicHoversInARowAboveHome)
{
    heroine->setPosition({40.0f, 1.0f});
    std::vector<MagicCloud*> row;
    for (int32_t i = 0; i < 10; ++i)
    {
        row.push_back(magicAt(20.0f, 3.0f, 0, true));
        // Each cloud gets a slot 0 to 9 that decides its place in the row.
        row.back()->formationIndex = i;
    }
    for (int t = 0; t < 1500; ++t)
    {
        std::vector<Zentrel::Render::Vec2> before;
        for (MagicCloud* c : row)
            before.push_back(c->getPosition());
        step();
        for (size_t i = 0; i < row.size(); ++i)
        {
            // Each tick a hovering cloud moves at most 1/32 tile on each axis.
            ASSERT_LE(std::fabs(row[i]->getPosition().x - before[i].x), 0.03125f + 1e-6f);
            ASSERT_LE(std::fabs(row[i]->getPosition().y - before[i].y), 0.03125f + 1e-6f);
        }
    }
    for (int32_t i = 0; i < 10; ++i)
    {
        const float x = row[size_t(i)]->getPosition().x;
        const float y = row[size_t(i)]->getPosition().y;
        // Slot i settles near x 10 plus 2i, a row two tiles apart starting ten tiles left of the
        // home x 20.
        EXPECT_NEAR(x, 20.0f - 10.0f + 2.0f * float(i), 2.5f) << i;
        EXPECT_GT(y, 3.0f - 1.5f) << i;
        EXPECT_LT(y, 3.0f + 13.5f) << i;
        EXPECT_EQ(row[size_t(i)]->getParticleVisible().getTransform().tx, 20.0f)
            << "hovering leaves the visible";
    }
    EXPECT_TRUE(voicesOf("magic_cloud_idle").empty());
}

TEST_F(SparkCloudTest, TheSecondBatsCloudFollowsMarkerTwoInACutscene)
{
    // The cloud with id 2 follows marker 2 only while a cutscene is active.
    world->levelMarkers[2] = {14.0f, 8.0f};
    MagicCloud* cloud = magicAt(10.0f, 5.0f, 2);
    step();
    EXPECT_EQ(cloud->getPosition().x, 10.0f) << "no cutscene";
    world->setCutsceneActive(true);
    step();
    // The gap to the marker is (4, 3), so one sixteenth moves it by (0.25, 0.1875).
    EXPECT_NEAR(cloud->getPosition().x, 10.25f, 1e-5f);
    EXPECT_NEAR(cloud->getPosition().y, 5.1875f, 1e-5f);
    EXPECT_EQ(cloud->getParticleVisible().getTransform().tx, cloud->getPosition().x);
    cloud->setPosition({13.9f, 6.0f});
    step();
    EXPECT_EQ(cloud->getPosition().x, 14.0f) << "within 0.2 on one axis: on the marker";
    EXPECT_EQ(cloud->getPosition().y, 8.0f);
    // Turned back off so later steps and teardown run outside a cutscene.
    world->setCutsceneActive(false);
}

TEST_F(SparkCloudTest, StoryAndGardenLevelsShapeTheCloud)
{
    openLevel("ST_02");
    MagicCloud* tight = magicAt(10.0f, 5.0f, 0);
    MagicCloud* loose = magicAt(14.0f, 5.0f, 4);
    EXPECT_TRUE(tight->isTight());
    EXPECT_FALSE(loose->isTight());
    // In this level all magic clouds draw at depth 4000, but only the id-0 cloud is tight.
    EXPECT_EQ(tight->getParticleVisible().getDepth(), 4000);
    EXPECT_EQ(loose->getParticleVisible().getDepth(), 4000);
    tight->forEachParticle(
        [](CloudSpark& s)
        {
            // Tight sparks start at z 10 with no z speed and within 0.2 of the origin on x.
            EXPECT_EQ(s.z, 10.0f);
            EXPECT_LE(std::fabs(s.x), 0.2f);
            EXPECT_EQ(s.vz, 0.0f);
        });
    step(300);
    EXPECT_EQ(tight->getLiveCount(), 40);
    // Only the loose id-4 cloud, a bat's, hums here.
    EXPECT_TRUE(voicesOf("magic_cloud_idle").size() == 1u) << "only the bat's cloud hums";

    openLevel("IG_02");
    MagicCloud* flat = magicAt(10.0f, 5.0f, 0);
    EXPECT_TRUE(flat->isFlat());
    EXPECT_EQ(flat->getParticleVisible().getDepth(), 4000);
    std::vector<float> zs;
    flat->forEachParticle([&](CloudSpark& s) { zs.push_back(s.z); });
    step(50);
    size_t i = 0;
    flat->forEachParticle(
        [&](CloudSpark& s)
        {
            // Sparks of a flat cloud stay within 0.05 of z 5.5 after 50 ticks, and none are lost.
            EXPECT_GE(s.z, 5.45f);
            EXPECT_LE(s.z, 5.55f) << "a flat cloud's sparks never move in z";
            ++i;
        });
    EXPECT_EQ(i, zs.size());

    openLevel("IW_10");
    magicAt(10.0f, 5.0f, 0);
    step();
    // The earlier hum still counts, so the plain cloud in this room brings the total to two.
    EXPECT_EQ(voicesOf("magic_cloud_idle").size(), 2u) << "a plain cloud hums in this room";
}
