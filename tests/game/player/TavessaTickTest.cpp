/*
 * Drives the heroine's per-frame tick and animation events in a 16 by 16 room and checks what each
 * frame does: charge and power-up handling, music requests, water and ice state switches, tint
 * pulses, cooldowns, updrafts, whip after-images, collision skips, clamped tunables and the shots
 * she fires. A Recorder serves as the entity services for the fixture's lifetime through
 * ScopedEntityServices, so every object the heroine asks for is logged and can be inspected after
 * the tick. Tests set globals, the save slot and her fields directly, then call tick() or
 * onAnimEvent(). The enter() helper runs a state's entry work first, as a world update would.
 */
#include "game/entity/EntityServices.h"
#include "game/player/TavessaShared.h"
#include "game/world/EntityTypes.h"
#include "game/world/Light.h"
#include "game/world/ProjectileParams.h"
#include "game/world/TileCodes.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Records what the heroine asks the entity services for; every maker returns a plain
// object of the room.
struct Recorder final : EntityServices
{
    // One after-image request: the clip name and frame it copies, its clip speed, and the object
    // returned for it.
    struct Image
    {
        std::string clip;
        int32_t frame;
        float clipSpeed;
        Drawable* object;
    };
    // One projectile request with its parameters and direction; null text or sound pointers are
    // stored as "(null)" so tests can compare strings.
    struct Shot
    {
        ProjectileParams params;
        float dx;
        float dy;
        std::string text;
        std::string sound;
        Drawable* object;
    };
    // Counts bubble shields made; the vectors below keep every other request in call order.
    int bubbles = 0;
    std::vector<uint8_t> balls;
    std::vector<Image> images;
    std::vector<Drawable*> hideable;
    std::vector<Shot> shots;
    std::vector<Drawable*> heroineShots;
    std::vector<std::pair<float, float>> effectFactors;

    // Each maker below returns a new Drawable on the given plane at (x, y), so the heroine holds a
    // real object.
    static Drawable* make(Plane* plane, float x, float y) { return new Drawable(plane, {x, y}, nullptr, 0, 1.0f); }

    Drawable* makeBubblePowerUp(Plane* plane, float x, float y, AutoStart*) override
    {
        ++bubbles;
        return make(plane, x, y);
    }
    Drawable* makePBallPowerUp(Plane* plane, float x, float y, uint8_t index, AutoStart*) override
    {
        balls.push_back(index);
        return make(plane, x, y);
    }
    Drawable* makeAfterImage(Plane* plane, float x, float y, const char*, int32_t, float, bool, float clipSpeed,
                             const char* clipName, int32_t frame) override
    {
        images.push_back({clipName, frame, clipSpeed, make(plane, x, y)});
        // back() is the element just pushed, so the returned pointer is the same one a test later
        // reads from images.
        return images.back().object;
    }
    void markAfterImageHideable(Drawable& image) override { hideable.push_back(&image); }
    Drawable* makeProjectile(Plane* plane, float x, float y, float dx, float dy, const ProjectileParams& params,
                             uint8_t, const char* text, const char* sound) override
    {
        shots.push_back({params, dx, dy, text ? text : "(null)", sound ? sound : "(null)", make(plane, x, y)});
        return shots.back().object;
    }
    void markHeroineShot(Drawable& shot) override { heroineShots.push_back(&shot); }
    Drawable* makeEffectPlayer(Plane* plane, float x, float y, const char*, int32_t, float, bool, float,
                               bool) override
    {
        return make(plane, x, y);
    }
    void setEffectFactors(Drawable&, float velocityScale, float scaleFactor) override
    {
        effectFactors.emplace_back(velocityScale, scaleFactor);
    }
};

class TavessaTickTest : public heroine_test::HeroineTest
{
protected:
    // The map is set after spawning, giving each tick a 16 by 16 room to work in.
    Tavessa& spawnInRoom()
    {
        Tavessa& t = spawn();
        setMap(16, 16);
        return t;
    }
    // Enters the state with its entry work, as a world update would.
    void enter(int32_t newState)
    {
        // Passing true and then calling InitState runs the entry work at once rather than waiting
        // for a world update, so the next tick starts inside the new state.
        heroine->setState(newState, true);
        heroine->InitState();
    }

    // services is declared before scoped, so it is built first and destroyed last; members are
    // destroyed in reverse order, so the scope is gone before the Recorder it installed.
    Recorder services;
    ScopedEntityServices scoped{services};
};

} // namespace

TEST_F(TavessaTickTest, AChargedRunStoppedAtAWallKeepsItsChargeOnlyInTheRoomTransitions)
{
    Tavessa& t = spawnInRoom();
    // Without the boots the charge ends every frame.
    SaveData::getCurrentSlot().setItemOwned(heroine::kTreasureBoots, true);
    for (int32_t s : {kTavessaState_ExitRun, kTavessaState_Duck})
    {
        // Both states get the same setup: a charged run at speed 0.5, with the stick held right
        // into a block tile.
        enter(s);
        settle();
        audio.playOrder.clear();
        Global::setChargeState(Tavessa::kChargeStateChargedRun);
        t.chargeSequencer.getVisible().setAlpha(1.0f);
        t.runSpeed = 0.5f;
        t.stickX = 1.0f;
        t.wallTile = kTile_Block;
        t.tick();
        // In ExitRun the charge, the overlay's full alpha and the silence all remain.
        if (s == kTavessaState_ExitRun)
        {
            EXPECT_EQ(Global::getChargeState(), Tavessa::kChargeStateChargedRun);
            EXPECT_EQ(t.chargeSequencer.getVisible().getAlpha(), 1.0f);
            EXPECT_EQ(count("vo_t_gasp_scared_01.wave"), 0);
            continue;
        }
        // In Duck the charge drops to 0, the overlay goes transparent and the scared gasp plays
        // once, with its handle kept in her voice field.
        EXPECT_EQ(Global::getChargeState(), 0);
        EXPECT_EQ(t.chargeSequencer.getVisible().getAlpha(), 0.0f);
        EXPECT_EQ(count("vo_t_gasp_scared_01.wave"), 1) << "the gasp ends a charged run";
        EXPECT_NE(t.voice, 0u) << "played as her voice";
    }

    // A charge that is still building ends quietly; one that runs free goes on.
    enter(kTavessaState_Duck);
    settle();
    audio.playOrder.clear();
    // Charge state 1 is still building, not the charged run. With the stick still held and no wall
    // it survives, and once the stick is released it ends without a gasp.
    Global::setChargeState(1);
    t.runSpeed = 0.5f;
    t.wallTile = kTile_Empty;
    t.tick();
    EXPECT_EQ(Global::getChargeState(), 1) << "moving, no wall, inside the camera";
    t.stickX = 0.0f;
    t.tick();
    EXPECT_EQ(Global::getChargeState(), 0) << "standing still cancels";
    EXPECT_TRUE(played().empty()) << "no gasp outside the charged run";
}

TEST_F(TavessaTickTest, PowerUpCompanionsAreMadeOnceEach)
{
    Tavessa& t = spawnInRoom();
    // The shield flag stays up over both ticks, yet only one shield is made; the tick must see the
    // flag go before it makes another.
    Global::startBubbleShield();
    t.tick();
    t.tick();
    EXPECT_EQ(services.bubbles, 1) << "two frames of the flag make one shield";
    Global::clearTimedPowerUps();
    t.tick();
    Global::startBubbleShield();
    t.tick();
    EXPECT_EQ(services.bubbles, 2) << "a new shield after the flag went";

    // Level 1 makes only ball 0.
    Global::startPBall(1);
    t.tick();
    EXPECT_EQ(services.balls, (std::vector<uint8_t>{0}));
    // Moving to level 3 makes balls 0, 1 and 2 afresh and only once, even over two ticks, so the
    // log reads 0, 0, 1, 2.
    Global::startPBall(3);
    t.tick();
    t.tick();
    EXPECT_EQ(services.balls, (std::vector<uint8_t>{0, 0, 1, 2})) << "the super level remakes balls 0..2";
    EXPECT_EQ(t.pikeBallsSpawned, 3);
    // Clearing the power-ups resets the spawned count to 0 on the next tick.
    Global::clearTimedPowerUps();
    t.tick();
    EXPECT_EQ(t.pikeBallsSpawned, 0);
}

TEST_F(TavessaTickTest, TheNakedRunMusicIsRequestedOncePerVariantPeriod)
{
    Tavessa& t = spawnInRoom();
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Track 3 is playing, so a request for another track shows up.
    Snd::PlayMusic(3, 1.0f / 30.0f);
    slot.setStoryFlag(51, true);
    // Flag 51 turns on the N clips, but the music waits for flag 110, so track 3 stays requested.
    t.tick();
    EXPECT_EQ(t.useNClips, 1);
    EXPECT_EQ(Snd::getRequestedTrack(), 3) << "not before flag 110";

    slot.setStoryFlag(110, true);
    t.tick();
    // With both flags set, the tick requests track 15 and sets musicLatch, so later ticks in the
    // same period do not ask again.
    EXPECT_EQ(Snd::getRequestedTrack(), 15);
    EXPECT_EQ(t.musicLatch, 1);
    Snd::PlayMusic(3, 1.0f / 30.0f);
    t.tick();
    EXPECT_EQ(Snd::getRequestedTrack(), 3) << "once per period";

    // Flag 52 ends the period by clearing the N clips and the latch. When 52 is cleared again, the
    // next tick sees a new period and requests track 15 once more.
    slot.setStoryFlag(52, true);
    t.tick();
    EXPECT_EQ(t.useNClips, 0);
    EXPECT_EQ(t.musicLatch, 0);
    slot.setStoryFlag(52, false);
    t.tick();
    EXPECT_EQ(Snd::getRequestedTrack(), 15) << "a later period requests it again";

    // A variant clears the timed power-ups, as the stagger does.
    Global::startPBall(1);
    // A tick with the N clips on drops the pike ball level to 0.
    t.tick();
    EXPECT_EQ(Global::getPBallLevel(), 0);
    slot.setStoryFlag(51, false);
    slot.setStoryFlag(71, true);
    // Swapping flag 51 for 71 switches to the G clips.
    t.tick();
    EXPECT_EQ(t.useGClips, 1);
    slot.setStoryFlag(71, false);
    Global::startBubbleShield();
    enter(kTavessaState_Stagger);
    // The tick after entering Stagger clears the bubble shield.
    t.tick();
    EXPECT_EQ(Global::getBubbleShieldFlag(), 0);
}

TEST_F(TavessaTickTest, DeepWaterAndTheIceSlopeSwitchHerStateInTheSameFrame)
{
    Tavessa& t = spawnInRoom();
    // Her spawn height is the reference for each water level below.
    const float y = t.getPosition().y;
    const struct
    {
        int32_t from;
        float surfaceAbove;
        uint8_t inWater;
        int32_t expected;
    } cases[] = {
        {kTavessaState_Run, 1.75f, 1, kTavessaState_Swim},
        {kTavessaState_Fall, 1.75f, 1, kTavessaState_Swim},
        {kTavessaState_Run, 1.5f, 1, kTavessaState_Run},
        {kTavessaState_Run, 1.75f, 0, kTavessaState_Run},
        {kTavessaState_PitFall, 1.75f, 1, kTavessaState_PitFall},
    };
    for (const auto& c : cases)
    {
        enter(c.from);
        // A surface 1.75 above her is deep and turns Run or Fall into Swim in the same tick. A
        // surface 1.5 above is too shallow, Run stays Run when she is not in water, and PitFall
        // ignores the water.
        world->waterLevel = y + c.surfaceAbove;
        t.inWater = c.inWater;
        // The stick held: a run goes on running.
        t.stickX = 1.0f;
        t.runSpeed = 0.25f;
        t.tick();
        EXPECT_EQ(t.state, c.expected) << c.from << " " << c.surfaceAbove << " " << int(c.inWater);
    }

    world->waterLevel = 0.0f;
    t.inWater = 0;
    // Water is cleared so only the ice slope can change the state.
    t.onIceSlope = 1;
    SaveData::getCurrentSlot().setItemOwned(heroine::kTreasureBoots, true);
    // What the state's own block then does is its business: only the slide is the tick's.
    const struct
    {
        int32_t from;
        uint8_t charge;
        bool slides;
    } ice[] = {
        {kTavessaState_Run, 0, true},
        {kTavessaState_Run, Tavessa::kChargeStateChargedRun, false},
        {kTavessaState_Dead, 0, false},
        {kTavessaState_Restore, 0, false},
    };
    for (const auto& c : ice)
    {
        // A plain run on the slope becomes IceSlide. The charged run with boots does not slide,
        // and neither do Dead and Restore.
        enter(c.from);
        Global::setChargeState(c.charge);
        t.stickX = 1.0f;
        t.runSpeed = 0.5f;
        t.tick();
        EXPECT_EQ(t.state == kTavessaState_IceSlide, c.slides) << c.from << " " << int(c.charge);
    }
}

TEST_F(TavessaTickTest, TheAttackBoostPulsesEvery48FramesAndKeepsAFifthInTheDark)
{
    const struct
    {
        uint32_t frame;
        uint32_t colour;
    } pulse[] = {{0, 0xFF3F3F}, {12, 0xFF9F9F}, {24, 0xFFFFFF}, {36, 0xFF9F9F}, {48, 0xFF3F3F}, {49, 0xFF4747}};
    // Red stays 0xFF while green and blue rise by 8 a frame from 0x3F to 0xFF over 24 frames and
    // fall back over the next 24: frame 12 is 0x3F + 96 = 0x9F and frame 49 is 0x3F + 8 = 0x47.
    for (const auto& p : pulse)
        EXPECT_EQ(Tavessa::attackBoostColour(p.frame), p.colour) << p.frame;
    for (uint32_t frame = 0; frame < 48; ++frame)
        EXPECT_EQ(Tavessa::attackBoostColour(frame), Tavessa::attackBoostColour(frame + 48 * 1000)) << frame;

    Tavessa& t = spawnInRoom();
    // Frame 0 gives the 0xFF3F3F colour the expected tints below are built from.
    ASSERT_EQ(Global::getFrameCount(), 0u);
    Global::startAngryFood(1, 100);
    world->setAmbientColor(0x0000FF);
    t.tick();
    // Each channel is the mean of pulse and ambient: (0xFF + 0x00) / 2 = 0x7F, (0x3F + 0x00) / 2 =
    // 0x1F and (0x3F + 0xFF) / 2 = 0x9F.
    EXPECT_EQ(t.getTint(), 0x7F1F9Fu) << "averaged with the ambient colour";
    t.noWorldTint = 1;
    t.tick();
    EXPECT_EQ(t.getTint(), 0xFF3F3Fu) << "the pulse alone without the world's tint";
    t.noWorldTint = 0;

    // Lit and dark: the averaged colour keeps 20 %.
    world->setAmbientColor(0x000000);
    auto light = std::make_unique<Light>();
    light->x = 100.0f;
    light->y = 100.0f;
    light->radiusX = light->radiusY = 1.0f;
    light->r = light->g = light->b = 255;
    world->addLight(std::move(light));
    t.tick();
    // With a black ambient the mean is 0x7F1F1F, and a fifth of each channel, rounded down, gives
    // 127 / 5 = 25 = 0x19 and 31 / 5 = 6.
    EXPECT_EQ(t.getTint(), 0x190606u);

    // Run out: her tint goes back to the room's.
    world->setAmbientColor(0x404040);
    // Advancing 101 play frames passes the 100 given to startAngryFood, so the boost has ended by
    // this tick.
    for (uint32_t i = 0; i <= 100; ++i)
        Global::incrementPlayFrames();
    t.tick();
    EXPECT_EQ(t.getTint(), 0x404040u);
}

TEST_F(TavessaTickTest, FrameStepsResetGravityCountDownAndMirrorHealth)
{
    // The config values are in pixels: gravity -8, fall limit -16 and dash speed 8 become -0.5,
    // -1.0 and 0.5 after division by 16.
    const char config[] = "Tavessa_Gravity = -8\nTavessa_MaxFallVelocity = -16\nTavessa_DashSpeed = 8\n";
    Global::loadConfigText(config, sizeof config - 1);
    Tavessa& t = spawnInRoom();
    // Zeroing gravity and the fall limit shows the tick restores both from the tunables on every
    // frame.
    t.setGravity(0.0f);
    t.setMaxFallSpeed(0.0f);
    t.hatCooldown = 2;
    t.inputCooldown = 1;
    t.pistolCooldown = 1;
    t.thrustHitTicks = 3;
    t.bounced = 1;
    t.runSpeed = t.getTunables().DashSpeed;
    t.setVelocityY(0.1f);
    Global::setHealth(5, false);
    // Each cooldown counts down by one per tick; bounced stays set while she still rises, and at
    // dash speed passWater is 0.
    t.tick();
    EXPECT_FLOAT_EQ(t.getGravity(), -0.5f);
    EXPECT_FLOAT_EQ(t.maxFallSpeed, -1.0f);
    EXPECT_EQ(t.hatCooldown, 1);
    EXPECT_EQ(t.inputCooldown, 0);
    EXPECT_EQ(t.pistolCooldown, 0);
    EXPECT_EQ(t.thrustHitTicks, 2);
    EXPECT_EQ(t.bounced, 1) << "still rising";
    EXPECT_EQ(t.passWater, 0) << "at dash speed she runs over water";
    EXPECT_EQ(t.hp, 5);
    t.setVelocityY(0.0f);
    t.runSpeed = 0.0f;
    // After two ticks at rest with no vertical speed, the cooldowns reach 0 without going below,
    // bounced clears and passWater returns to 1.
    t.tick();
    t.tick();
    EXPECT_EQ(t.hatCooldown, 0) << "stops at 0";
    EXPECT_EQ(t.inputCooldown, 0);
    EXPECT_EQ(t.bounced, 0);
    EXPECT_EQ(t.passWater, 1);

    // The charged run makes lava solid ground.
    SaveData::getCurrentSlot().setItemOwned(heroine::kTreasureBoots, true);
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    enter(kTavessaState_Run);
    // In Run with the boots and the charged run, the tick sets lavaProof.
    t.tick();
    EXPECT_EQ(t.lavaProof, 1);
}

TEST_F(TavessaTickTest, UpdraftsFollowTheHatEveryThirdFrame)
{
    Tavessa& t = spawnInRoom();
    // On frame 0 the hat glide animation turns the updraft on.
    t.getAnimSequencer().setState(kTavessaAnim_HatGlide, 0);
    t.tick();
    EXPECT_EQ(t.updraftOn, 1) << "frame 0";
    t.getAnimSequencer().setState(kTavessaAnim_Fall, 0);
    // On frame 1 the updraft keeps its value even though the animation has changed to Fall.
    Global::incrementFrameCount();
    t.tick();
    EXPECT_EQ(t.updraftOn, 1) << "kept between the third frames";
    Global::incrementFrameCount();
    Global::incrementFrameCount();
    // Frame 3 checks again, sees Fall and turns it off.
    t.tick();
    EXPECT_EQ(t.updraftOn, 0);
}

TEST_F(TavessaTickTest, WhipAfterImagesEveryThirdFrameOnceTheHairSpeedIsOwned)
{
    Tavessa& t = spawnInRoom();
    enter(kTavessaState_Whip);
    // Without a whip level the tick leaves no trail.
    t.tick();
    EXPECT_TRUE(services.images.empty()) << "no whip level, no trail";

    // Level 2 is enough to start the trail, one image every third tick.
    t.setWhipLevel(2);
    for (int frame = 0; frame < 7; ++frame)
        t.tick();
    ASSERT_EQ(services.images.size(), 3u) << "frames 0, 3 and 6";
    const Recorder::Image& image = services.images.front();
    // The first image copies the current clip and its frame in the segment, plays at speed 0.125
    // and starts at alpha 0.45.
    EXPECT_EQ(image.clip, "Standing_Whip");
    EXPECT_EQ(image.frame, t.getAnimSequencer().getFrameInSegment());
    EXPECT_FLOAT_EQ(image.clipSpeed, 0.125f);
    EXPECT_FLOAT_EQ(image.object->getAlpha(), 0.45f);
    EXPECT_EQ(services.hideable.size(), 3u) << "each one hides with the world's request";

    const struct
    {
        int32_t state;
        uint8_t gClips;
        const char* clip;
    } clips[] = {{kTavessaState_JumpWhip, 0, "Jump_Whip"},
                 {kTavessaState_DuckWhip, 0, "Duck_Whip"},
                 {kTavessaState_Whip, 1, "G_Standing_Whip"},
                 {kTavessaState_DuckWhip, 1, "G_Duck_Whip"}};
    for (const auto& c : clips)
    {
        SaveData::getCurrentSlot().setStoryFlag(71, c.gClips != 0);
        enter(c.state);
        // Resetting trailTicks lets the very next tick make an image; with flag 71 set the clip
        // name takes the G_ prefix.
        t.trailTicks = 0;
        t.tick();
        EXPECT_EQ(services.images.back().clip, c.clip);
    }

    // None in quicksand, in a cutscene or while the charged-run trail is out.
    SaveData::getCurrentSlot().setStoryFlag(71, false);
    enter(kTavessaState_Whip);
    const size_t before = services.images.size();
    t.trailTicks = 0;
    // Each of the three ticks below is blocked by one cause in turn: quicksand, a cutscene, then
    // the active charged-run trail with an Idle pose, so the image count must not change.
    t.quicksandLevel = 1;
    t.tick();
    t.quicksandLevel = 0;
    world->cutsceneCount = 1;
    t.tick();
    world->cutsceneCount = 0;
    // The charged-run trail leaves no image of a pose it has no clip for.
    t.getAnimSequencer().setState(kTavessaAnim_Idle, 0);
    t.trailActive = 1;
    t.tick();
    EXPECT_EQ(services.images.size(), before);
}

TEST_F(TavessaTickTest, TheTailSkipsCollisionInTheTwirlAndFollowsHerWithTheChargeOverlay)
{
    Tavessa& t = spawnInRoom();
    enter(kTavessaState_Twirl);
    t.skipCollisionOnce = 0;
    // Twirl sets skipCollisionOnce on its tick, while Idle leaves it at 0.
    t.tick();
    EXPECT_EQ(t.skipCollisionOnce, 1);

    enter(kTavessaState_Idle);
    t.skipCollisionOnce = 0;
    t.tick();
    EXPECT_EQ(t.skipCollisionOnce, 0);
    Rect body;
    t.getCollisionBox(body, 0);
    ASSERT_TRUE(body.hasArea());
    const Vec2 centre = body.getCenter();
    // The tick moves the charge overlay's transform to the centre of her collision box 0.
    const auto& transform = t.chargeSequencer.getVisible().getTransform();
    EXPECT_FLOAT_EQ(transform.tx, centre.x);
    EXPECT_FLOAT_EQ(transform.ty, centre.y);

    // A cage holds her collision off; a cage the world has deleted does not.
    Drawable* cage = Recorder::make(main, 4.0f, 2.0f);
    t.cage = cage;
    t.tick();
    EXPECT_EQ(t.skipCollisionOnce, 1);
    t.skipCollisionOnce = 0;
    cage->kill();
    // kill marks the cage and world->update removes it, after which the tick no longer holds her
    // collision off.
    world->update();
    t.tick();
    EXPECT_EQ(t.skipCollisionOnce, 0);
}

TEST_F(TavessaTickTest, IntegerTunablesStopAtTheEndsOfTheirFields)
{
    // Out-of-range values clamp to each field: IdleHurt and the analog jump ticks to 0..255 with
    // nan read as 0, the back-dash min and max to -32768..32767, and the timeout to at most 255.
    const char config[] = "Tavessa_IdleHurt = -5\nTavessa_AnalogJumpMinTicks = nan\n"
                          "Tavessa_AnalogJumpMaxTicks = 300\nTavessa_BackDashMinTicks = 99999\n"
                          "Tavessa_BackDashMaxTicks = -99999999999\nTavessa_BackDashTimeout = 99999999999\n";
    Global::loadConfigText(config, sizeof config - 1);
    Tavessa& t = spawn();
    EXPECT_EQ(t.getTunables().IdleHurt, 0);
    EXPECT_EQ(t.getTunables().AnalogJumpMinTicks, 0);
    EXPECT_EQ(t.getTunables().AnalogJumpMaxTicks, 255);
    EXPECT_EQ(t.backDashMinTicks, 32767);
    EXPECT_EQ(t.backDashMaxTicks, -32768);
    EXPECT_EQ(t.backdashTimeout, 255);
}

TEST_F(TavessaTickTest, PistolShotsAndCannonBallsCarryTheirParameters)
{
    Tavessa& t = spawnInRoom();
    const struct
    {
        uint8_t level;
        const char* file;
        int32_t damage;
    } levels[] = {{0, "Pistol_Bullet.anim", 1},
                  {1, "Pistol_Bullet2.anim", 2},
                  {2, "Pistol_Bullet3.anim", 3},
                  {3, "Pistol_Bullet4.anim", 5},
                  {9, "Pistol_Bullet.anim", 1}};
    t.setFacing(-1.0f);
    for (const auto& l : levels)
    {
        t.setShotLevel(l.level);
        // onAnimEvent takes the pistol event directly, so the shot is made at once without playing
        // an animation.
        t.onAnimEvent(Tavessa::kEventPistolShot, 0);
        ASSERT_FALSE(services.shots.empty());
        const Recorder::Shot& shot = services.shots.back();
        EXPECT_STREQ(shot.params.animFile, l.file);
        EXPECT_EQ(shot.params.attack.damage, l.damage);
        EXPECT_EQ(t.pistolShot, shot.object);
        EXPECT_EQ(services.heroineShots.back(), shot.object) << "marked as her shot";
    }
    const Recorder::Shot& shot = services.shots.back();
    // Facing -1 sends the shot along dx -1, and its object also faces -1.
    EXPECT_EQ(shot.dx, -1.0f);
    EXPECT_EQ(shot.dy, 0.0f);
    EXPECT_EQ(shot.text, "");
    EXPECT_EQ(shot.sound, "player_pistol_fire");
    EXPECT_FLOAT_EQ(shot.params.speed, 0.3125f);
    EXPECT_FLOAT_EQ(shot.params.clipSpeed, 0.5f);
    EXPECT_EQ(shot.params.flags, 0x4Cu);
    EXPECT_EQ(shot.params.lifetime, 180u);
    EXPECT_EQ(shot.params.category, 0x100u);
    EXPECT_EQ(shot.params.mask, 0x45u);
    EXPECT_EQ(shot.params.attack.attackKind, 2);
    EXPECT_EQ(shot.params.attack.flags, 0x21u);
    EXPECT_EQ(shot.params.attack.attackerType, kEntityType_Bullet);
    EXPECT_EQ(shot.object->getFacing(), -1.0f);
    EXPECT_EQ(shot.object->getVisible().getDepth(), 6002);
    // Each of the five pistol shots plays the small explosion once.
    EXPECT_EQ(count("explode_small_flange.wave"), 5);

    // The cannonball uses the same projectile maker, with its own file, damage 5 and no sound, and
    // it is not marked as her shot, so that count stays at five.
    t.onAnimEvent(Tavessa::kEventCannonBall, 0);
    const Recorder::Shot& ball = services.shots.back();
    EXPECT_STREQ(ball.params.animFile, "Cannonball.anim");
    EXPECT_EQ(ball.dx, 0.0f);
    EXPECT_EQ(ball.dy, -1.0f) << "straight down";
    EXPECT_EQ(ball.sound, "(null)");
    EXPECT_EQ(ball.params.flags, 0x4u);
    EXPECT_EQ(ball.params.attack.damage, 5);
    EXPECT_EQ(ball.params.attack.attackerType, kEntityType_CannonBall);
    EXPECT_NE(t.pistolShot, ball.object) << "the ball is not remembered";
    EXPECT_EQ(services.heroineShots.size(), 5u);
    EXPECT_EQ(count("cannon_blast.wave"), 1);
}

TEST_F(TavessaTickTest, TheSurfacingSplashesSlowAndGrow)
{
    Tavessa& t = spawnInRoom();
    world->waterLevel = 3.0f;
    // Surfacing asks for two effects whose velocity scale drops from 0.99 to 0.9 while both keep a
    // scale factor of 1.02.
    t.onAnimEvent(Tavessa::kEventSurface, 0);
    const std::vector<std::pair<float, float>> expected{{0.99f, 1.02f}, {0.9f, 1.02f}};
    EXPECT_EQ(services.effectFactors, expected);
}
