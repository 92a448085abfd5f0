// What the front-end tests share: scripted input, a resource directory filled with
// small images and fonts written by the data kit, and the sound manager over a
// recording audio port.
#pragma once

#include "engine/Core/Environment.h"
#include "game/app/GameControls.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/TextureWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace frontend_test
{

// Input set by the test; press() makes a key or button go down for the frames that
// follow, release() lets it go, and frame() turns the changes into one frame's
// presses and releases. Repeats fire on presses only.
class ScriptedInput : public InputSource
{
public:
    bool isKeyDown(uint32_t key) const override { return m_down.count(key) != 0; }
    bool wasKeyPressed(uint32_t key) const override { return m_pressed.count(key) != 0; }
    bool wasKeyReleased(uint32_t key) const override { return m_released.count(key) != 0; }
    bool isKeyRepeated(uint32_t key, uint32_t, uint32_t) override { return m_pressed.count(key) != 0; }
    uint32_t padDown() const override { return m_pad; }
    uint32_t padPressed() const override { return m_padPressed; }
    uint32_t padReleased() const override { return m_padReleased; }
    uint32_t padRepeated(uint32_t, uint32_t) override { return m_padPressed; }
    Vec2 leftStick() const override { return {}; }
    uint32_t mouseDown() const override { return m_mouse; }
    uint32_t mousePressed() const override { return m_mousePressed; }
    uint32_t mouseReleased() const override { return m_mouseReleased; }
    Vec2 mousePosition() const override { return m_mousePosition; }
    int32_t mouseWheel() const override { return 0; }

    // A key that goes down in this frame only (down now, up at the next frame()).
    void tapKey(uint32_t key)
    {
        m_down.insert(key);
        m_pressed.insert(key);
        m_tapKeys.insert(key);
    }
    void tapPad(uint32_t buttons)
    {
        m_pad |= buttons;
        m_padPressed |= buttons;
        m_tapPad |= buttons;
    }
    void pressMouse(float x, float y)
    {
        m_mousePosition = {x, y};
        m_mouse |= 1;
        m_mousePressed |= 1;
    }
    void moveMouse(float x, float y) { m_mousePosition = {x, y}; }
    void releaseMouse(float x, float y)
    {
        m_mousePosition = {x, y};
        m_mouse &= ~1u;
        m_mouseReleased |= 1;
    }
    // Ends the frame: taps go up, presses and releases are forgotten.
    void frame()
    {
        m_pressed.clear();
        m_released.clear();
        for (uint32_t key : m_tapKeys)
        {
            m_down.erase(key);
            m_released.insert(key);
        }
        m_tapKeys.clear();
        m_padReleased = m_tapPad;
        m_pad &= ~m_tapPad;
        m_tapPad = 0;
        m_padPressed = 0;
        m_mousePressed = 0;
        m_mouseReleased = 0;
    }
    void clearReleases()
    {
        m_released.clear();
        m_padReleased = 0;
    }

private:
    std::set<uint32_t> m_down, m_pressed, m_released, m_tapKeys;
    uint32_t m_pad = 0, m_padPressed = 0, m_padReleased = 0, m_tapPad = 0;
    uint32_t m_mouse = 0, m_mousePressed = 0, m_mouseReleased = 0;
    Vec2 m_mousePosition{-5000.0f, -5000.0f};
};

// Window points are virtual-screen points; the pointer counts while active is set.
class IdentityPointerScreen : public PointerScreen
{
public:
    bool isPointerActive() const override { return active; }
    Vec2& windowToScreen(Vec2& out, const Vec2& p) const override
    {
        out = p;
        return out;
    }
    bool active = true;
};

// Writes small resource files into a directory.
class ResourceFiles
{
public:
    explicit ResourceFiles(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(datakit::writeFileBytes(m_path + "/" + name, bytes)) << name;
    }

    // A width x height image with its origin at (originX, originY).
    void image(const std::string& name, int32_t width, int32_t height, int32_t originX = 0, int32_t originY = 0) const
    {
        datakit::ImageDesc desc;
        desc.originX = originX;
        desc.originY = originY;
        desc.pages = {datakit::solidPage(2, datakit::kFormatRgba8, datakit::Rgba{200, 200, 200, 255})};
        desc.mesh = datakit::wholePageMesh(width, height);
        write(name, datakit::writeImage(desc));
    }
    // A font whose printable ASCII glyphs are all `advance` units wide.
    void font(const std::string& name, uint16_t advance, uint8_t variants = 1) const
    {
        datakit::FontSource source;
        source.ascent = 16;
        source.descent = -4;
        source.lineGap = 4;
        source.variantCount = variants;
        for (uint32_t c = 0x20; c < 0x7F; ++c)
        {
            datakit::FontGlyph glyph;
            glyph.codePoint = c;
            glyph.image.width = advance;
            glyph.image.height = 16;
            glyph.image.pixels.assign(size_t(advance) * 16, c == ' ' ? 0 : 15);
            for (uint8_t v = 0; v < variants; ++v)
                glyph.variants.push_back(glyph.image);
            source.glyphs.push_back(glyph);
        }
        write(name, datakit::writeFont(source));
    }
    // A 2^log2Width x 2^log2Height texture.
    void texture(const std::string& name, uint8_t log2Width, uint8_t log2Height) const
    {
        datakit::TextureDesc desc;
        desc.log2Width = log2Width;
        desc.log2Height = log2Height;
        write(name, datakit::writeTexture(desc));
    }

private:
    std::string m_path;
};

// A temporary directory (a base, so that it exists before the writer takes its path).
struct TempDirHolder
{
    resource_test::TempDir dir;
};

// A temporary directory that the resource lookup reads loose files from.
class ResourceDir : private TempDirHolder, public ResourceFiles
{
public:
    ResourceDir() : ResourceFiles(dir.path())
    {
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
    }
    ~ResourceDir() { Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr); }
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;
};

// The sound manager over a recording port, with input and pointer scripted.
class FrontEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = sound_test::makeMixTable({});
        Snd::init(setup);
        GameControls::setInputSource(&input);
        GameControls::resetBindingsForApp(&screen);
    }
    void TearDown() override
    {
        GameControls::setInputSource(nullptr);
        GameControls::resetBindingsForApp(nullptr);
        Snd::shutdown();
    }

    // The waves played since the last call, by name without ".wave".
    std::vector<std::string> takeSounds()
    {
        std::vector<std::string> names;
        for (size_t i = m_soundsSeen; i < audio.playOrder.size(); ++i)
        {
            std::string name = audio.voice(audio.playOrder[i]).wave;
            names.push_back(name.substr(0, name.size() - 5));
        }
        m_soundsSeen = audio.playOrder.size();
        return names;
    }

    sound_test::FakeAudio audio;
    ScriptedInput input;
    IdentityPointerScreen screen;

private:
    size_t m_soundsSeen = 0;
};

} // namespace frontend_test
