// A room with its main layer over a temporary resource directory holding the
// sample heroine's files, the sound manager over a recording audio stand-in, and
// the player part whose inventory she fills.
#pragma once

#include "engine/Core/Environment.h"
#include "engine/render/Anim.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/InventoryText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace heroine_test
{

class HeroineTest : public ::testing::Test
{
protected:
    HeroineTest()
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        dir.write("Tavessa.anim", sample_data::heroineAnim());
        dir.write("Tavessa.kxab", sample_data::heroineCollision());
        dir.write("Tavessa_Charge.anim", sample_data::heroineChargeAnim());
        dir.write("Fireworks.anim", sample_data::fireworksAnim());
        dir.write("FootStepSoundInfo.text", sample_data::footstepSheet());
        dir.write("InventoryDescriptions.text", sample_data::inventoryDescriptionsSheet());
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        SaveData::getCurrentSlot().erase(true);
        // No tunables unless a test loads some.
        Global::loadConfigText("\n", 1);
        Global::setChargeState(0);
        // A later room of the session unless a test says otherwise.
        Global::setHeroineInitialised(1);
        player = std::make_unique<Player>(nullptr);
    }
    ~HeroineTest() override
    {
        world.reset();
        player.reset();
        Snd::shutdown();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    // A new room (replacing the last one) with the heroine at the position.
    Tavessa& spawn(const char* dataFile = "Harbour.kxlb", const char* level = "Harbour",
                   Zentrel::Render::Vec2 at = {4.0f, 2.0f})
    {
        world.reset();
        world = std::make_unique<World>(nullptr, dataFile, level, nullptr);
        world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
        main = world->getMainPlane();
        heroine = new Tavessa(main, player.get(), at);
        world->setPlayer(heroine);
        return *heroine;
    }

    Tilemap& setMap(int32_t width, int32_t height, uint8_t fill = 0)
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(width, height, fill);
        main->setTilemap(holder);
        return *main->getTilemap();
    }

    // The clip of "Tavessa.anim" that the frame belongs to.
    std::string clipOfFrame(uint32_t frame) const
    {
        const Zentrel::Render::Anim* anim = heroine->getAnim();
        for (const std::string& name : sample_data::heroineClipNames())
        {
            uint32_t first = 0;
            uint32_t end = 0;
            anim->getClipFrames(static_cast<uint32_t>(anim->getClipIndex(name.c_str())), first, end);
            if (frame >= first && frame < end)
                return name;
        }
        return "";
    }
    // Enters the animation state at once and shows its first frame; the clip shown.
    std::string build(int32_t animState)
    {
        AnimSequencer& sequencer = heroine->getAnimSequencer();
        sequencer.setState(animState, 0);
        sequencer.applyFrame();
        return sequencer.getSegmentCount() == 0 ? "" : clipOfFrame(heroine->getVisible().getFrameIndex());
    }

    // Every voice still playing ends and the sound manager frees its slots.
    void settle()
    {
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
    }

    // The names of the sounds started so far, in order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        for (uint32_t handle : audio.playOrder)
            names.push_back(audio.voices.at(handle).wave);
        return names;
    }
    int count(const std::string& wave) const
    {
        int n = 0;
        for (const std::string& name : played())
            n += name == wave ? 1 : 0;
        return n;
    }

    resource_test::TempDir dir;
    sound_test::FakeAudio audio;
    bool stateCreated = (Global::create(), true);
    std::unique_ptr<Player> player;
    std::unique_ptr<World> world;
    Plane* main = nullptr;
    Tavessa* heroine = nullptr;
};

} // namespace heroine_test
