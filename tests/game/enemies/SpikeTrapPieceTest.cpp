/*
 * Checks one spike trap piece. It is built from a record whose p0 makes it point up and whose p1
 * starts it extended, and it changes state only on frames that are multiples of kPeriod. Its cycle
 * is a peek one tile out, a pause, a thrust out by its height, a hold, and a retraction. A thrust
 * ending in view shakes the camera according to the heroine's distance. All pieces share one sound
 * voice through the statics currentVoice and newVoice, which arbitrateVoice settles. The fixture
 * lays a floor at y 4 and writes SpikeTrap.anim.
 */
#include "game/enemies/EnemyRegistry.h"
#include "game/enemies/SpikeTrapPiece.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class SpikeTrapPieceTest : public enemy_test::EnemyTest
{
protected:
    SpikeTrapPieceTest()
    {
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        // The spikes two tiles tall, hidden below the position while retracted.
        const datakit::CollisionBox spikes = box(-8, 8, 0, -32);
        writeAnim("SpikeTrap.anim", {{"Idle", 1}, {"Idle_Up", 1}}, {spikes, spikes, {}});
        // Both voice statics outlive any piece, so each test starts them from zero.
        SpikeTrapPiece::newVoice = 0;
        SpikeTrapPiece::currentVoice = 0;
    }

    SpikeTrapPiece* pieceAt(float x, float y, bool up = true, bool out = false)
    {
        // up makes it point up from a floor, and out starts it extended.
        return new SpikeTrapPiece(main, {x, y}, nullptr, up, out);
    }

    // Frames until the next one runs on a multiple of the period.
    void toPeriodStart()
    {
        // Afterwards the count is a multiple of kPeriod.
        while (Global::getFrameCount() % SpikeTrapPiece::kPeriod != 0)
            frame();
    }

    int framesUntilState(SpikeTrapPiece* piece, int32_t state, int limit = 200)
    {
        return framesUntil(limit, [&] { return piece->getState() == state; });
    }

    // A camera centred on (x, y).
    void cameraAt(float x, float y)
    {
        camera = std::make_unique<GameCamera>(world.get(), heroine, 0.0f, 0.0f, 60.0f, 30.0f);
        world->setCamera(camera.get());
        camera->Zentrel::Render::Camera2::setPosition({x, y});
    }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST_F(SpikeTrapPieceTest, IsBuiltFromItsRecordWithTheDirectionAndStartingPhaseItNames)
{
    registerEnemyCreators();
    struct Case
    {
        uint8_t p0;
        uint8_t p1;
        float y;
        uint32_t frame; // of its clip: "Idle" is frame 0, "Idle_Up" frame 1
    };
    // The record is at y 10 and the height is 2. Pointing up and retracted it sits at 10, pointing
    // down and extended at 10 - 2 = 8, and pointing up and extended at 10 + 2 = 12. Pieces
    // pointing up show Idle_Up, frame 1.
    for (const Case& c : {Case{1, 0, 10.0f, 1}, Case{0, 1, 8.0f, 0}, Case{1, 1, 12.0f, 1}})
    {
        SCOPED_TRACE(testing::Message() << int(c.p0) << int(c.p1));
        AutoStart& record =
            AutoStart::create(*world, SpikeTrapPiece::kEntityType, 20.0f, 10.0f, World::kMainPlane, false);
        record.p0 = c.p0;
        record.p1 = c.p1;
        record.spawn();
        auto* piece = dynamic_cast<SpikeTrapPiece*>(record.entity);
        ASSERT_NE(piece, nullptr);
        EXPECT_STREQ(piece->name, "kEntityType_SpikeTrap");
        EXPECT_EQ(piece->pointsUp, c.p0);
        EXPECT_EQ(piece->extended, c.p1);
        EXPECT_EQ(piece->getPosition().y, c.y);
        // baseX and baseY keep the record's position whether or not the piece starts out.
        EXPECT_EQ(piece->baseY, 10.0f);
        EXPECT_EQ(piece->baseX, 20.0f);
        EXPECT_EQ(piece->height, 2.0f);
        EXPECT_EQ(piece->stateTimer, 150);
        EXPECT_TRUE(piece->isInHitList());
        EXPECT_EQ(piece->getGravity(), 0.0f);
        EXPECT_EQ(piece->despawns, 0);
        EXPECT_EQ(piece->getDepth(), 5999.0f);
        EXPECT_EQ(piece->touchMask, 2);
        EXPECT_EQ(piece->getCollisionCategory(), 4);
        const HitInfo& hit = piece->getOwnAttack();
        EXPECT_EQ(hit.damage, 0);
        EXPECT_EQ(hit.attackKind, 1);
        EXPECT_EQ(hit.targetMask, 1u);
        EXPECT_EQ(hit.attackerType, 226);
        EXPECT_EQ(hit.lifetime, 60);
        frame();
        EXPECT_EQ(piece->getAnimSequencer().getState(), SpikeTrapPiece::kAnimStill);
        EXPECT_EQ(piece->getVisible().getFrameIndex(), c.frame);
        // Removed and stepped once, so the next record's piece is alone.
        piece->remove();
        frame();
    }
}

TEST_F(SpikeTrapPieceTest, PeeksPausesThrustsAndRetractsOnlyOnMultiplesOfThePeriod)
{
    placeHeroine(40.0f, 4.0f);
    toPeriodStart();
    frame(3);
    // Made three frames after a period start, so it must rest through the remaining 147 frames of
    // the 150-frame period.
    SpikeTrapPiece* piece = pieceAt(10.0f, 4.0f);
    // Made in the middle of a period: still until the next multiple.
    int waited = 0;
    while (Global::getFrameCount() % SpikeTrapPiece::kPeriod != 0)
    {
        frame();
        ++waited;
        ASSERT_EQ(piece->getState(), SpikeTrapPiece::kStateRest);
    }
    EXPECT_EQ(waited, 147);
    EXPECT_EQ(piece->getPosition().y, 4.0f);
    EXPECT_TRUE(piece->isInHitList()) << "a piece at rest stays in the hit list";
    // Two frames past the multiple it has begun peeking, and it leaves the hit list for the move.
    frame(2);
    EXPECT_EQ(piece->getState(), SpikeTrapPiece::kStatePeek);
    EXPECT_FALSE(piece->isInHitList());
    EXPECT_EQ(soundCount("whoosh_sharp_short"), 1u);

    // One tile out in eight ticks.
    EXPECT_EQ(framesUntilState(piece, SpikeTrapPiece::kStatePause), 7);
    EXPECT_EQ(piece->getPosition().y, 5.0f);
    EXPECT_FALSE(piece->isInHitList());
    // The pause lasts 52 more frames before the thrust.
    EXPECT_EQ(framesUntilState(piece, SpikeTrapPiece::kStateThrust), 52);
    frame();
    EXPECT_TRUE(piece->isInHitList());
    EXPECT_EQ(soundCount("stabbing_spikes"), 1u);
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRest), 10);
    EXPECT_EQ(piece->getPosition().y, 6.0f) << "out by the attack box's height";
    EXPECT_TRUE(piece->extended);
    EXPECT_EQ(piece->getPosition().x, 10.0f);

    // Out until the next multiple, then a 60-tick wait and the pull back in.
    const uint32_t extendedAt = Global::getFrameCount();
    EXPECT_LT(extendedAt % SpikeTrapPiece::kPeriod, 100u) << "a whole extension takes less than a period";
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRetract), 150);
    // Retract is entered on the frame after a multiple, when the count mod kPeriod is 1.
    EXPECT_EQ(Global::getFrameCount() % SpikeTrapPiece::kPeriod, 1u);
    EXPECT_TRUE(piece->isInHitList());
    // It holds at y 6 for 59 frames. On the 60th the muted whoosh plays and it starts down.
    frame(59);
    EXPECT_EQ(piece->getPosition().y, 6.0f);
    EXPECT_EQ(soundCount("whoosh_muted_short"), 0u);
    frame();
    EXPECT_EQ(soundCount("whoosh_muted_short"), 1u);
    EXPECT_LT(piece->getPosition().y, 6.0f);
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRest), 10);
    EXPECT_EQ(soundCount("whoosh_muted_short"), 1u) << "once per retraction";
    // Back at its base y 4, and no longer extended.
    EXPECT_EQ(piece->getPosition().y, 4.0f);
    EXPECT_FALSE(piece->extended);
}

TEST_F(SpikeTrapPieceTest, ACeilingPieceThrustsDownByItsStoredHeightAndOneStartingOutFirstRetracts)
{
    placeHeroine(40.0f, 4.0f);
    // A ceiling piece that starts out sits 2 tiles lower, at 18. At the next period it retracts up
    // to 20. At the period after that it peeks to 19 and thrusts back to 18.
    SpikeTrapPiece* piece = pieceAt(10.0f, 20.0f, false, true);
    EXPECT_EQ(piece->getPosition().y, 18.0f);
    toPeriodStart();
    frame(2);
    EXPECT_EQ(piece->getState(), SpikeTrapPiece::kStateRetract);
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRest), 100);
    EXPECT_EQ(piece->getPosition().y, 20.0f);
    toPeriodStart();
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStatePause), 20);
    EXPECT_EQ(piece->getPosition().y, 19.0f) << "peeks down";
    ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRest), 100);
    EXPECT_EQ(piece->getPosition().y, 18.0f);
}

TEST_F(SpikeTrapPieceTest, AThrustEndingInViewShakesTheCameraByTheHeroinesDistance)
{
    struct Case
    {
        float heroineX;
        float shakeBefore;
        float cameraX; // the camera's centre; the piece's edge is at x 5
        float shakeAfter;
        bool impact;
    };
    // Shake dy is 5 divided by her distance plus 0.1, capped at 1: 0.6 at 10 tiles and 0.2 at 50.
    // An existing stronger shake stays. The view bound is 12.5 tiles from the camera's centre,
    // exclusive.
    const Case cases[] = {
        {5.0f, 0.0f, 5.0f, 1.0f, true},     // right above: capped
        {15.0f, 0.0f, 5.0f, 0.6f, true},    // 5 / 10 + 0.1
        {55.0f, 0.1f, 5.0f, 0.2f, true},    // 50 tiles: 0.2
        {55.0f, 0.3f, 5.0f, 0.3f, true},    // a stronger shake stays
        {15.0f, 0.0f, 17.5f, 0.0f, false},  // 12.5 tiles from the centre: out of view
        {15.0f, 0.0f, -7.4f, 0.6f, true},   // just inside
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.heroineX << " " << c.shakeBefore << " " << c.cameraX);
        placeHeroine(c.heroineX, 4.0f);
        SpikeTrapPiece* piece = pieceAt(5.0f, 4.0f);
        cameraAt(c.cameraX, 6.0f);
        frame();
        world->getCameraShake()->dx = 0.5f;
        world->getCameraShake()->dy = c.shakeBefore;
        // Forced straight into Thrust so the test need not wait for a period.
        piece->setState(SpikeTrapPiece::kStateThrust, true);
        endSounds();
        const size_t impacts = soundCount("impact_punchy");
        ASSERT_LT(framesUntilState(piece, SpikeTrapPiece::kStateRest), 20);
        frame();
        EXPECT_FLOAT_EQ(world->getCameraShake()->dy, c.shakeAfter);
        // dx is zeroed only when this thrust changed dy, and otherwise keeps its 0.5.
        EXPECT_EQ(world->getCameraShake()->dx, c.shakeAfter != c.shakeBefore ? 0.0f : 0.5f);
        EXPECT_EQ(soundCount("impact_punchy"), impacts + (c.impact ? 1 : 0));
        piece->remove();
        world->setCamera(nullptr);
        camera.reset();
        // The camera, heroine and player are cleared so the next case builds them fresh.
        delete heroine;
        world->setPlayer(nullptr);
        frame();
    }
}

TEST_F(SpikeTrapPieceTest, TheSharedVoiceKeepsTheLouderSoundAndTiesGoToTheNewOne)
{
    struct Case
    {
        float current;
        bool currentPlaying;
        float incoming;
        bool keepsCurrent;
    };
    // A louder current voice stays and the incoming one is stopped. A louder or equal incoming
    // voice takes over and stops the current. A current voice that is no longer playing is
    // replaced without being stopped.
    for (const Case& c : {Case{0.8f, true, 0.5f, true}, Case{0.5f, true, 0.8f, false}, Case{0.5f, true, 0.5f, false},
                          Case{0.8f, false, 0.5f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.currentPlaying << " " << c.incoming);
        Snd::VoiceHandle first = 0;
        Snd::VoiceHandle second = 0;
        // Two voices from the fixture's audio, so the handles are nonzero and distinct.
        Snd::playSound(&first, "stabbing_spikes", 10, 1, 1.0f, 0.0f, -1.0f);
        Snd::playSound(&second, "whoosh_sharp_short", 10, 1, 1.0f, 0.0f, -1.0f);
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        audio.voices[first].volume = c.current;
        audio.voices[first].playing = c.currentPlaying;
        audio.voices[second].volume = c.incoming;
        SpikeTrapPiece::currentVoice = first;
        SpikeTrapPiece::newVoice = second;
        SpikeTrapPiece::arbitrateVoice();
        EXPECT_EQ(SpikeTrapPiece::currentVoice, c.keepsCurrent ? first : second);
        EXPECT_EQ(audio.voices[second].stopped, c.keepsCurrent);
        EXPECT_EQ(audio.voices[first].stopped, !c.keepsCurrent && c.currentPlaying);
        // The same sound again changes nothing.
        SpikeTrapPiece::newVoice = SpikeTrapPiece::currentVoice;
        const size_t stops = audio.stops.size();
        SpikeTrapPiece::arbitrateVoice();
        EXPECT_EQ(audio.stops.size(), stops);
        endSounds();
    }
}

TEST_F(SpikeTrapPieceTest, ThrustOutSpikesAreADeadlyHazardForTheHeroine)
{
    Global::setHealth(3, false);
    Tavessa& her = placeHeroine(10.0f, 4.5f);
    // Pointing up and already extended, so the spikes cover her from the first frame.
    pieceAt(10.0f, 4.0f, true, true);
    frame(2);
    // Within two frames she is sent to a hazard respawn.
    EXPECT_EQ(her.getState(), kTavessaState_HazardRespawn);
    EXPECT_EQ(her.hp, 3) << "the spikes themselves do no damage";
}
