#include "engine/render/PictureDraw.h"
#include "engine/render/formats/PictureFiles.h"
#include "engine/text/TextSheet.h"
#include "game/app/AppContext.h"
#include "game/app/BootLogo.h"
#include "game/app/GameControls.h"
#include "game/app/Transition.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/datakit/AnimWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using app_test::AppFixture;

namespace
{

// Every anim frame drawn, told apart by its mesh width (frame i is i + 1 pixels
// wide), with whether the fade was still heading for the visible picture.
struct SplashDraws
{
    static void hook(void* self, const Zentrel::Render::MeshDrawCall& call)
    {
        static_cast<SplashDraws*>(self)->frames.push_back(
            {call.mesh->width - 1, Transition::state().target == 1.0f});
    }
    struct Draw
    {
        int frame;
        bool beforeFadeOut;
    };
    std::vector<Draw> frames;

    std::map<int, int> countPerFrame(bool onlyBeforeFadeOut = false) const
    {
        std::map<int, int> counts;
        for (const Draw& draw : frames)
            if (!onlyBeforeFadeOut || draw.beforeFadeOut)
                ++counts[draw.frame];
        return counts;
    }
};

class SplashTest : public AppFixture
{
protected:
    SplashTest()
    {
        previousRecorder = Zentrel::Render::setMeshDrawRecorder({&SplashDraws::hook, &draws});
        GameControls::setInputSource(&start);
    }
    ~SplashTest() override
    {
        GameControls::setInputSource(nullptr);
        Zentrel::Render::setMeshDrawRecorder(previousRecorder);
        Transition::create();
    }

    // The splash's three files: an anim of `frames` frames and a colour per frame.
    void writeSplash(int frames)
    {
        datakit::AnimDesc anim;
        anim.pages = {datakit::solidPage(7, datakit::kFormatRgba8, datakit::Rgba{255, 255, 255, 255})};
        std::vector<uint8_t> colours;
        for (int i = 0; i < frames; ++i)
        {
            anim.meshes.push_back(datakit::wholePageMesh(i + 1, 8));
            anim.frames.push_back({uint32_t(i), 0, 0});
            colours.insert(colours.end(), {uint8_t(i), 0x20, 0x40});
        }
        anim.clips = {{"logo", 0, uint32_t(frames)}};
        resourceDir.write("Plovercast25.anim", datakit::writeAnim(anim));
        resourceDir.write("pv25logo_colors.bin", colours);
    }

    AppContext::Setup setup()
    {
        AppContext::Setup s;
        // A small screen makes a small window: hundreds of frames draw quickly.
        s.adapter = std::make_shared<app_test::TestAdapter>(1024, 768, std::vector<Zentrel::Gfx::DisplayMode>{});
        s.sound.audio = &audio;
        s.sound.mixTable =
            Zentrel::Text::TextSheet::fromBytes("SoundMix.text", app_test::textSheet({{"Dummy", "1"}}, "Volume"));
        return s;
    }

    sound_test::FakeAudio audio;
    SplashDraws draws;
    app_test::StartButton start;
    Zentrel::Render::MeshDrawRecorder previousRecorder;
};

} // namespace

TEST(SplashColours, ThreeBytesPerFrameAndBlackPastTheEnd)
{
    const uint8_t colours[] = {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0, 0xFF};
    EXPECT_EQ(splashColourAt(colours, sizeof colours, 0), 0x102030u);
    EXPECT_EQ(splashColourAt(colours, sizeof colours, 3), 0xA0B0C0u);
    EXPECT_EQ(splashColourAt(colours, sizeof colours, 6), 0u); // a cut entry
    EXPECT_EQ(splashColourAt(colours, sizeof colours, 9), 0u);
    EXPECT_EQ(splashColourAt(nullptr, 0, 0), 0u);
}

TEST_F(SplashTest, EveryFrameShowsTwiceAndTheLastHoldsFortyPassesBeforeTheFade)
{
    writeSplash(3);
    AppContext app(setup());
    playMakerSplash(app);

    EXPECT_TRUE(Transition::isFadedOut());
    const std::map<int, int> beforeFade = draws.countPerFrame(true);
    EXPECT_EQ(beforeFade, (std::map<int, int>{{0, 2}, {1, 2}, {2, 2 + 80}}));
    // During the fade-out the last frame goes on showing, two display frames a pass.
    const std::map<int, int> all = draws.countPerFrame();
    EXPECT_GT(all.at(2), 82);
    EXPECT_EQ(all.at(2) % 2, 0);

    // The jingle played once at the music volume, lost 0.05 a pass while the screen
    // faded and was stopped at the end.
    ASSERT_EQ(audio.playOrder.size(), 1u);
    const sound_test::FakeAudio::Voice& jingle = audio.voice(audio.playOrder[0]);
    EXPECT_EQ(jingle.wave, "PV_Logo_Music.wave");
    EXPECT_EQ(jingle.params.volume, 1.0f);
    EXPECT_EQ(jingle.params.loops, 1);
    // The pass that starts the fade lowers it too.
    const int fadePasses = (all.at(2) - 82) / 2 + 1;
    EXPECT_NEAR(jingle.volume, 1.0f - 0.05f * float(fadePasses), 1e-4f);
    EXPECT_TRUE(jingle.stopped);
}

TEST_F(SplashTest, StartCutsItShortOnlyOnceThePictureWasVisibleForSixtyOneFrames)
{
    writeSplash(100);
    AppContext app(setup());
    Transition::set(0.0f, 0.0f); // the boot logo starts covered
    start.pressing = true;
    playMakerSplash(app);

    const std::map<int, int> beforeFade = draws.countPerFrame(true);
    // Half a second of fade-in and 61 visible frames make 45 passes: the frames up to
    // 44 show, the last of them held for the 40 passes before the fade.
    ASSERT_FALSE(beforeFade.empty());
    const int lastShown = beforeFade.rbegin()->first;
    EXPECT_GE(lastShown, 44);
    EXPECT_LE(lastShown, 45);
    EXPECT_EQ(beforeFade.at(lastShown), 2 + 80);
    EXPECT_EQ(beforeFade.at(lastShown - 1), 2);
}
