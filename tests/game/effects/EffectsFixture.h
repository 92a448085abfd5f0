// A world with its main layer for the effect tests, stepped frame by frame as the
// room loop does: the update list, then the deletion of what was killed.
#pragma once

#include "engine/Core/Random.h"
#include "engine/render/Camera2.h"
#include "game/app/Global.h"
#include "game/effects/ParticleEffect.h"
#include "tests/game/sound/FakeAudio.h"
#include "tests/game/world/EntityFixture.h"
#include "tools/datakit/TextureWriter.h"

#include <gtest/gtest.h>

namespace effects_test
{

class EffectsTest : public entity_test::EntityTest
{
protected:
    EffectsTest()
    {
        Zentrel::seedRandom(7);
        makeSoundManager();
        Snd::setListener(&listener);
    }
    ~EffectsTest() override
    {
        world.reset();
        Snd::setListener(nullptr);
        Snd::shutdown();
    }

    // The sound manager over the recording audio port, with an empty mix table.
    void makeSoundManager()
    {
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = sound_test::makeMixTable({});
        Snd::init(setup);
    }
    // Runs the body while no sound manager exists, then makes the fixture's again.
    template <typename Body>
    void withoutSoundManager(Body body)
    {
        Snd::shutdown();
        body();
        makeSoundManager();
    }

    // A collision map of width x height empty cells on the main layer.
    Tilemap& makeMap(int32_t width, int32_t height)
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(width, height);
        main->setTilemap(holder);
        return *main->getTilemap();
    }
    // Fills the cells of rows [y0, y1) and columns [x0, x1) with the code.
    static void fillCells(Tilemap& map, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t code)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                map.setTile(x, y, code);
    }

    // A translucent 64 x 64 texture file: a renderer that took it is not opaque.
    void writeTexture(const std::string& name)
    {
        datakit::TextureDesc desc;
        desc.log2Width = desc.log2Height = 6;
        desc.alphaFlags = 2;
        write(name, datakit::writeTexture(desc));
    }

    // Runs the world's update list n times, deleting the killed objects after each.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            world->getProcess()->run();
            world->deleteKilledObjects();
            Global::incrementFrameCount();
        }
    }

    // The voices started of the named wave (its ".wave" file).
    std::vector<sound_test::FakeAudio::Voice> voicesOf(const std::string& sound) const
    {
        std::vector<sound_test::FakeAudio::Voice> out;
        for (uint32_t handle : audio.playOrder)
            if (audio.voices.at(handle).wave.rfind(sound + ".", 0) == 0)
                out.push_back(audio.voices.at(handle));
        return out;
    }

    bool alive(Object* object) const { return world->isObjectAlive(object) != nullptr; }

    // The live objects of the class.
    template <typename T>
    std::vector<T*> objectsOf() const
    {
        std::vector<T*> out;
        for (Object* o = world->getFirstObject(); o; o = o->getObjectNext())
            if (T* t = dynamic_cast<T*>(o); t && !o->isKilled())
                out.push_back(t);
        return out;
    }

    // Every sound playing ends and gives back its slot.
    void endSounds()
    {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
    }

    // Draws the effect's particles into a fresh frame of its renderer; the quads of
    // the one batch, or 0 when nothing was drawn.
    static uint32_t drawnQuads(ParticleEffectBase& effect)
    {
        Zentrel::Magic::ParticleRenderer& r = effect.getRenderer();
        r.endFrame();
        effect.drawParticles(Zentrel::Render::Camera2());
        if (r.getBatches().empty())
            return 0;
        EXPECT_EQ(r.getBatches().size(), 1u);
        return r.getBatches()[0].quadCount;
    }

    // Fills the game-wide particle count up to n.
    static void setParticleCount(int32_t n)
    {
        while (Global::getParticleCount() < n)
            Global::incrementParticleCount();
        while (Global::getParticleCount() > n)
            Global::decrementParticleCount();
    }

    sound_test::FakeAudio audio;
    sound_test::FakeListener listener;
};

} // namespace effects_test
