/*
 * Checks that texture resources load from files written into a temporary folder, are shared while
 * referenced, get the mip level count their block format allows, and raise exceptions for missing
 * or damaged files. The fixture points the resource path variable at its own temporary directory
 * for each test and clears it afterwards. Its write helper turns a datakit description into file
 * bytes in that directory, optionally damaged on purpose. A headless display environment is
 * registered globally so that graphics textures can be created without a window.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/gfx/TextureResource.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/engine/gfx/GfxFixture.h"
#include "tools/datakit/TextureWriter.h"

#include <gtest/gtest.h>

namespace
{

// Registered during static initialisation, so gtest sets up the headless display before any test
// here runs; the returned pointer is kept only so that the registration happens.
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);

using Zentrel::Gfx::TextureResource;

struct TextureResourceTest : ::testing::Test
{
    // Each test's loads then resolve names against this test's own directory, so files written by
    // other tests are never found.
    TextureResourceTest() { Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str()); }
    // Clears the variable again, so a later test does not resolve names against a directory that
    // has since been removed.
    ~TextureResourceTest() override { Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr); }

    void write(const std::string& name, const datakit::TextureDesc& desc,
               datakit::TextureDamage damage = datakit::TextureDamage::None)
    {
        // An ASSERT in a void helper only returns from the helper, so the test goes on and its
        // next load reports the missing file.
        ASSERT_TRUE(datakit::writeFileBytes(dir.path() + "/" + name, datakit::writeTexture(desc, damage)));
    }

    resource_test::TempDir dir;
};

TEST_F(TextureResourceTest, LoadsAreSharedWhileReferencedAndMadeAnewAfterwards)
{
    datakit::TextureDesc desc;
    // The log2 sides 4 and 3 give 16 x 8 pixels, and alphaFlags 1 makes the loaded texture not
    // opaque.
    desc.log2Width = 4;
    desc.log2Height = 3;
    desc.levels = 3;
    desc.alphaFlags = 1;
    write("FX_sparkle.texture", desc);
    TextureResource* first;
    {
        Zentrel::IntrusivePtr<TextureResource> a = TextureResource::load("FX_sparkle.texture");
        // A second load of the same name, while the first pointer is still held, returns the same
        // object, and the count has one reference per holder.
        Zentrel::IntrusivePtr<TextureResource> b = TextureResource::load("FX_sparkle.texture");
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a->getRefCount(), 2u);
        EXPECT_EQ(a->getWidth(), 16u);
        EXPECT_EQ(a->getHeight(), 8u);
        EXPECT_EQ(a->getLevelCount(), 3u);
        // The resource wraps a graphics texture whose own description must also carry the three
        // stored levels.
        EXPECT_EQ(a->getTexture()->getTexture()->desc().mipLevels, 3u);
        EXPECT_EQ(a->getTexture()->name, "FX_sparkle.texture");
        EXPECT_FALSE(a->isOpaque());
        first = a.get();
        (void)first;
    }
    // Both earlier pointers went out of scope, so the cached entry is gone and this load makes a
    // fresh resource with a count of one.
    Zentrel::IntrusivePtr<TextureResource> again = TextureResource::load("FX_sparkle.texture");
    EXPECT_EQ(again->getRefCount(), 1u);
}

TEST_F(TextureResourceTest, BlockFormatsGetTheLevelCountTheirSidesAllow)
{
    // stored is the level count written to the file and created is the count the resource ends up
    // with; Wide, 256 x 64 in BC3, keeps 5 levels because after 16 x 4 the next height of 2 would
    // not hold a 4-pixel block.
    struct Case
    {
        const char* name;
        uint8_t format, log2w, log2h, stored;
        uint32_t created;
        bool opaque;
    } cases[] = {
        {"Wide.texture", datakit::kFormatBc3, 8, 6, 9, 5, true},
        {"Square.texture", datakit::kFormatBc3, 8, 8, 9, 9, true},
        {"Tiny.texture", datakit::kFormatBc1, 2, 1, 2, 1, true},
        {"Plain.texture", datakit::kFormatRgba8, 4, 4, 5, 5, true},
        {"Frame.texture", datakit::kFormatBc2, 5, 5, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        datakit::TextureDesc desc;
        desc.format = c.format;
        desc.log2Width = c.log2w;
        desc.log2Height = c.log2h;
        desc.levels = c.stored;
        // alphaFlags 2 marks the texture as not opaque, and 0 leaves it opaque.
        desc.alphaFlags = c.opaque ? 0 : 2;
        write(c.name, desc);
        const Zentrel::IntrusivePtr<TextureResource> texture = TextureResource::load(c.name);
        EXPECT_EQ(texture->getLevelCount(), c.created) << c.name;
        EXPECT_EQ(texture->getTexture()->getTexture()->desc().mipLevels, c.created) << c.name;
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.name;
        // The drawing modules read the texture's own flags.
        EXPECT_EQ(texture->getTexture()->isOpaque(), c.opaque) << c.name;
    }
}

TEST_F(TextureResourceTest, MissingAndDamagedFilesRaise)
{
    try
    {
        // The name is not present under the resource path, so load must throw.
        TextureResource::load("Nowhere.texture");
        ADD_FAILURE();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Cannot find file \"Nowhere.texture\""), std::string::npos);
    }
    datakit::TextureDesc desc;
    desc.levels = 1;
    // With a single level, the truncation hits level 0, which the message must name.
    write("Cut.texture", desc, datakit::TextureDamage::TruncatedLevel);
    try
    {
        TextureResource::load("Cut.texture");
        ADD_FAILURE();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Texture file \"Cut.texture\" is damaged: mip level 0"), std::string::npos)
            << e.what();
    }
    // Nothing was cached: a repaired file loads.
    write("Cut.texture", desc);
    // The failed load left no cache entry behind, so loading the same name after the file is
    // rewritten reads the new bytes.
    EXPECT_EQ(TextureResource::load("Cut.texture")->getLevelCount(), 1u);
}

} // namespace
