/*
 * Tests the world's lighting: how lights tint a rectangle over the ambient colour, the triggered
 * light pulse and its white flash, a gradient pulse across layers, random lightning, and thunder
 * brightening drawables. The fixture adds a fake audio back end to the entity test world so that
 * the thunder sound can be checked. Sound, the transition and the global lightning flag are
 * process-wide, so they are set up before each test and reset after it.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/player/Tavessa.h"
#include "game/world/Drawable.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Builds a heap light from position, radii and an RGB colour, in the struct's field order, ready
// for addLight to take ownership.
std::unique_ptr<Light> light(float x, float y, float rx, float ry, uint8_t r, uint8_t g, uint8_t b)
{
    auto out = std::make_unique<Light>();
    *out = {x, y, rx, ry, r, g, b};
    return out;
}

class LightsTest : public entity_test::EntityTest
{
protected:
    // Starts sound over the fake audio with an empty mix table and creates a fresh transition
    // before any world update runs.
    LightsTest()
    {
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        Transition::create();
    }
    // Destroys the world first, then shuts sound down and resets the transition and lightning flag
    // so that the next test starts clear.
    ~LightsTest() override
    {
        world.reset();
        Snd::shutdown();
        Transition::create();
        Global::setLightningFlash(0);
    }

    sound_test::FakeAudio audio;
};

} // namespace

TEST_F(LightsTest, TheLightColourOfARect)
{
    // 40, 80, 120 is 0x28, 0x50, 0x78, so with no lights the rectangle's colour is exactly the
    // ambient colour.
    world->setAmbientColorRGB(40, 80, 120);
    const Rect square{0.0f, 2.0f, 2.0f, 0.0f};
    EXPECT_EQ(world->getLightColorAt(square), 0x285078u) << "no lights: the ambient colour";

    // The light spans x 1.5 to 4.5 and y -4 to 6, so it covers the right half unit of the
    // two-unit-wide square: a weight of one quarter. The ambient colour keeps the remaining three
    // quarters.
    world->addLight(light(3.0f, 1.0f, 1.5f, 5.0f, 200, 100, 0));
    EXPECT_EQ(world->lit, 1);
    // A quarter of the square: 50 + 30, 25 + 60, 0 + 90.
    EXPECT_EQ(world->getLightColorAt(square), 0x50555Au);

    struct Case
    {
        Rect rect;
        uint32_t colour;
    };
    world->lights.clear();
    world->addLight(light(1.0f, 1.0f, 4.0f, 4.0f, 255, 255, 255));
    // A light of radius 4 at (1, 1) reaches x 5, so a rect starting at 5 or beyond gets no weight,
    // and so does a rect with no area.
    for (const Case& c : {
             Case{{1.0f, 1.0f, 2.0f, 0.0f}, 0x285078u},  // no width
             Case{{0.0f, 2.0f, 1.0f, 1.0f}, 0x285078u},  // no height
             Case{square, 0xFFFFFFu},                    // wholly inside a white light
             Case{{5.0f, 7.0f, 2.0f, 0.0f}, 0x285078u},  // touching the light's edge
             Case{{5.5f, 7.0f, 2.0f, 0.0f}, 0x285078u},  // beyond it
         })
        EXPECT_EQ(world->getLightColorAt(c.rect), c.colour)
            << c.rect.left << " " << c.rect.right << " " << c.rect.top << " " << c.rect.bottom;

    // Two lights whose weights pass 1 saturate.
    world->lights.clear();
    // Each light covers the square fully, so the weights add to 2 and the ambient gets no share.
    // Red is 200 + 200, clamped to 255, while green and blue are 10 + 10 = 0x14.
    world->addLight(light(1.0f, 1.0f, 4.0f, 4.0f, 200, 10, 10));
    world->addLight(light(1.0f, 1.0f, 4.0f, 4.0f, 200, 10, 10));
    EXPECT_EQ(world->getLightColorAt(square), 0xFF1414u);

    Light* first = world->lights[0].get();
    // Removing null changes nothing; removing by pointer drops that light and lowers lit by one.
    world->removeLight(nullptr);
    world->removeLight(first);
    EXPECT_EQ(world->lit, 1);
    world->removeLight(world->lights[0].get());
    EXPECT_EQ(world->lit, 0);
    EXPECT_TRUE(world->lights.empty());
}

TEST_F(LightsTest, ThePulseWaitsForTheHeroineToCrossItsLineThenFlashesWhite)
{
    auto* heroine = new Tavessa(*world, main, 5.0f, 2.0f);
    world->setPlayer(heroine);
    World::LightPulse& pulse = world->lightPulse;
    pulse.color1 = 0x204060;
    pulse.color2 = 0x204060;
    pulse.period = 60;
    // Mode 1 holds the pulse until the player's x passes triggerX, then clears the mode and starts
    // a flash countdown of triggerTime frames.
    pulse.triggerMode = 1;
    pulse.triggerX = 10.0f;
    pulse.triggerTime = 4;
    main->tint = 0x123456;

    world->update();
    EXPECT_EQ(main->tint, 0x123456u) << "left of the line nothing changes";
    // Until the pulse starts, the ambient colour reads white.
    EXPECT_EQ(world->getAmbientColor(), 0xFFFFFFu);

    heroine->setPosition({10.5f, 2.0f});
    world->update();
    EXPECT_EQ(pulse.triggerMode, 0);
    EXPECT_EQ(pulse.flashCountdown, 4);
    EXPECT_EQ(main->tint, 0x123456u) << "the crossing frame only starts the pulse";

    std::vector<uint32_t> tints;
    for (int i = 0; i < 6; ++i)
    {
        world->update();
        tints.push_back(main->tint);
    }
    EXPECT_EQ(tints.front(), 0xFFFFFFu) << "the flash starts white";
    EXPECT_EQ(tints[4], 0x204060u) << "and has faded after its four frames";
    EXPECT_EQ(tints[5], 0x204060u);
    // Across the four flash frames the blue channel falls strictly from white's 0xFF toward the
    // pulse colour's 0x60.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_LT(tints[i] & 0xFF, tints[i - 1] & 0xFF) << i;
    EXPECT_EQ(world->getAmbientColor(), 0x204060u);
}

TEST_F(LightsTest, AGradientPulseTintsTheLayersByTheirIndex)
{
    world->setPlaneAt(0, std::make_unique<Plane>(world.get(), 0));
    world->setPlaneAt(30, std::make_unique<Plane>(world.get(), 30));
    // Layer 30 is marked unlit, so the pulse must skip it and leave its tint as set.
    world->getPlane(30)->lit = 0;
    world->getPlane(30)->tint = 0x010101;
    World::LightPulse& pulse = world->lightPulse;
    pulse.color1 = 0x000000;
    pulse.color2 = 0x000000;
    pulse.period = 10;
    pulse.back = 0.0f;
    pulse.front = 1.0f;
    world->update();
    EXPECT_EQ(world->getPlane(0)->tint, 0xFFFFFFu) << "layer 0 gets the gradient's start: all white";
    // The main layer's expected tint is 18/31 of the way from black to white.
    EXPECT_EQ(main->tint, lerpRgb(0, 0xFFFFFF, 18.0f / 31.0f));
    EXPECT_EQ(world->getPlane(30)->tint, 0x010101u) << "unlit layers keep their tint";
    // After a gradient pulse the ambient colour follows the main layer's tint.
    EXPECT_EQ(world->getAmbientColor(), main->tint);
}

TEST_F(LightsTest, LightningFlashesForOneFrameAtRandomIntervals)
{
    // A countdown of 2 and a fixed seed make the flash frame and the next countdown repeatable.
    world->lightning = 1;
    world->lightningCountdown = 2;
    Zentrel::seedRandom(7);
    std::vector<bool> flashes;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(world->updateLightning());
        flashes.push_back(Global::isLightningFlash());
    }
    // The flash appears once, on the third update, and lasts a single frame; the countdown is then
    // drawn again in the range 99 to 498.
    EXPECT_EQ(flashes, (std::vector<bool>{false, false, true, false}));
    EXPECT_GE(world->lightningCountdown, 99);
    EXPECT_LT(world->lightningCountdown, 499);

    Global::setLightningFlash(1);
    world->scriptedFade = 1;
    EXPECT_FALSE(world->updateLightning()) << "a fade run by a script stops the weather";
    EXPECT_FALSE(Global::isLightningFlash());
    world->scriptedFade = 0;
    // A transition fade-out also stops the weather, and so does turning lightning off.
    Transition::fadeOut();
    EXPECT_FALSE(world->updateLightning());
    world->lightning = 0;
    EXPECT_FALSE(world->updateLightning());
}

TEST_F(LightsTest, ThunderBrightensEveryDrawableToWhiteThenRestoresTheirTints)
{
    world->setAmbientColorRGB(0x10, 0x20, 0x30);
    auto* plain = new Drawable(main, {0.0f, 0.0f}, nullptr, 0, 1.0f);
    auto* steady = new Drawable(main, {1.0f, 0.0f}, nullptr, 0, 1.0f);
    steady->ignoresThunderFlash = 1;
    steady->setTint(0x445566);
    plain->flashOn();

    // Thunder steps on even global frames.
    while (Global::getFrameCount() % 2 != 0)
        Global::incrementFrameCount();
    // Clearing the flash after each update means only the first update sees the strike that starts
    // the thunder.
    Global::setLightningFlash(1);
    std::vector<uint32_t> colours;
    int frames = 0;
    do
    {
        world->updateThunderFlash();
        Global::setLightningFlash(0);
        colours.push_back(plain->getVisible().getColour());
        Global::incrementFrameCount();
        ++frames;
    } while (world->thunderActive && frames < 100);

    // The thunder plays exactly one sound, a wave whose name starts with rainstorm_thunder_0.
    ASSERT_EQ(audio.playOrder.size(), 1u);
    EXPECT_EQ(audio.voices.at(audio.playOrder[0]).wave.rfind("rainstorm_thunder_0", 0), 0u);
    // Each even frame adds 0x0F to every channel: index 0 is the first step, index 31 still holds
    // sixteen steps (0xF0) and index 32 the seventeenth (0xFF).
    EXPECT_EQ(colours[0], 0x0F0F0Fu);
    EXPECT_EQ(colours[32], 0xFFFFFFu) << "17 steps, one per even frame";
    EXPECT_EQ(colours[31], 0xF0F0F0u);
    EXPECT_EQ(frames, 35) << "the thunder ends on the next even frame";
    EXPECT_EQ(colours.back(), 0x102030u) << "every tint is restored";
    EXPECT_EQ(plain->getVisible().getFlags() & 8u, 0u);
    EXPECT_EQ(steady->getVisible().getColour(), 0x102030u) << "restored too, though the flash left it alone";

    // A held flash does not brighten.
    Global::setLightningFlash(1);
    // With the flash held, four updates never start brightening, so thunderColour stays 0.
    Global::setFlashHeld(1);
    for (int i = 0; i < 4; ++i)
    {
        world->updateThunderFlash();
        Global::incrementFrameCount();
    }
    EXPECT_EQ(world->thunderColour, 0u);
    Global::setFlashHeld(0);
}
