/*
 * Checks the texture file parser and its helpers: the row pitch and size of one mip level in each
 * pixel format, which levels a file yields for its sides and stored count, opacity from alpha
 * flags, decoding of solid blocks, and errors for damaged files. The local parse passes a default
 * name, so each case only supplies bytes. Files come from datakit's texture writer, which takes
 * log2 sides, a format code, a level count and one colour per level.
 */
#include "engine/Core/Exception.h"
#include "engine/render/formats/TextureFile.h"
#include "tools/datakit/TextureWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Zentrel::Render;
using datakit::Rgba;

TextureFile parse(const datakit::Bytes& bytes, const char* name = "Test.texture")
{
    return TextureFile::parse(bytes.data(), bytes.size(), name);
}

TEST(TextureFileTest, LevelLayoutsFollowTheFormatsBlocks)
{
    // Block formats round each side up to whole 4 x 4 blocks: BC1 at 2 x 2 still takes one 8-byte
    // block, and BC2 at 8 x 4 is two 16-byte blocks in a single row, 32 bytes.
    struct Case
    {
        PixelFormat format;
        uint32_t w, h, pitch, size;
    } cases[] = {
        {PixelFormat::Rgba8, 16, 16, 64, 1024},
        {PixelFormat::Bc1, 16, 16, 32, 128},
        {PixelFormat::Bc1, 2, 2, 8, 8},
        {PixelFormat::Bc2, 8, 4, 32, 32},
        {PixelFormat::Bc3, 1, 1, 16, 16},
    };
    for (const Case& c : cases)
    {
        const LevelLayout layout = levelLayout(c.format, c.w, c.h);
        EXPECT_EQ(layout.rowPitch, c.pitch) << pixelFormatName(c.format) << " " << c.w;
        EXPECT_EQ(layout.size, c.size) << pixelFormatName(c.format) << " " << c.w;
    }
}

TEST(TextureFileTest, BlockFormatsOfUnequalSidesDropLevelsThatWouldNotHoldBlocks)
{
    struct Case
    {
        // stored is the count written into the file and created is how many levels the parser
        // keeps.
        uint8_t format, log2w, log2h, stored;
        size_t created;
    } cases[] = {
        {datakit::kFormatBc3, 8, 6, 9, 5}, // 256 x 64
        {datakit::kFormatBc3, 8, 8, 9, 9}, // square keeps its chain
        {datakit::kFormatBc1, 2, 1, 2, 1}, // 4 x 2
        {datakit::kFormatRgba8, 8, 6, 9, 9},
        {datakit::kFormatBc2, 6, 8, 3, 3}, // fewer stored than the limit
    };
    // BC3 at 256 x 64 stops at 16 x 4, the fifth level, because the next height of 2 cannot hold a
    // block; RGBA8 at the same size keeps all nine.
    for (const Case& c : cases)
    {
        datakit::TextureDesc desc;
        desc.format = c.format;
        desc.log2Width = c.log2w;
        desc.log2Height = c.log2h;
        desc.levels = c.stored;
        const TextureFile file = parse(datakit::writeTexture(desc));
        // storedLevels reports the file's own count even when fewer levels are created.
        EXPECT_EQ(file.storedLevels, c.stored);
        ASSERT_EQ(file.levels.size(), c.created) << int(c.format) << " " << int(c.log2w) << "x" << int(c.log2h);
        // Levels lie back to back from byte 12, halving down to 1.
        uint32_t offset = 12, w = 1u << c.log2w, h = 1u << c.log2h;
        for (const TextureLevel& level : file.levels)
        {
            EXPECT_EQ(level.offset, offset);
            EXPECT_EQ(level.layout.width, w);
            EXPECT_EQ(level.layout.height, h);
            offset += level.layout.size;
            // Sides halve but never drop below 1.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
}

TEST(TextureFileTest, AlphaFlagsDecideOpacity)
{
    datakit::TextureDesc desc;
    desc.colours = {Rgba{1, 2, 3, 0}}; // pixels with alpha 0, but no flag: opaque
    EXPECT_TRUE(parse(datakit::writeTexture(desc)).isOpaque());
    // The partial alpha flag alone makes the file not opaque, whatever the pixels hold.
    desc.alphaFlags = kAlphaPartial;
    EXPECT_FALSE(parse(datakit::writeTexture(desc)).isOpaque());
}

TEST(TextureFileTest, SolidBlocksDecodeToTheirColours)
{
    struct Case
    {
        uint8_t format;
        Rgba written;
        Rgba expected;
    } cases[] = {
        {datakit::kFormatRgba8, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {datakit::kFormatBc1, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {datakit::kFormatBc1, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {datakit::kFormatBc1, {0, 0, 255, 0}, {0, 0, 0, 0}}, // transparent black
        {datakit::kFormatBc2, {255, 255, 255, 0x88}, {255, 255, 255, 0x88}},
        {datakit::kFormatBc3, {0, 0, 255, 77}, {0, 0, 255, 77}},
        {datakit::kFormatBc3, {255, 255, 0, 255}, {255, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        datakit::TextureDesc desc;
        desc.format = c.format;
        desc.log2Width = 3;
        desc.log2Height = 3;
        desc.levels = 2;
        // Level 0 is filled with the written colour and level 1 with opaque black.
        desc.colours = {c.written, Rgba{0, 0, 0, 255}};
        const datakit::Bytes bytes = datakit::writeTexture(desc);
        const TextureFile file = parse(bytes);
        // decodeLevel turns the level at its offset into 64 packed words, which are compared with
        // the expected colour's word.
        const std::vector<uint32_t> pixels = decodeLevel(file.format, bytes.data() + file.levels[0].offset, 8, 8);
        ASSERT_EQ(pixels.size(), 64u);
        for (uint32_t p : pixels)
            ASSERT_EQ(p, c.expected.word()) << "format " << int(c.format);
        ASSERT_EQ(file.levels.size(), 2u);
        // The second level decodes at half size, 4 x 4, from its own offset.
        const std::vector<uint32_t> second = decodeLevel(file.format, bytes.data() + file.levels[1].offset, 4, 4);
        EXPECT_EQ(second[0], (Rgba{0, 0, 0, 255}.word()));
    }
}

TEST(TextureFileTest, DamagedFilesRaiseNamingTheFileAndFault)
{
    struct Case
    {
        datakit::TextureDamage damage;
        const char* fault;
    } cases[] = {
        {datakit::TextureDamage::ShortHeader, "header"},
        {datakit::TextureDamage::BadFormat, "pixel format 4"},
        {datakit::TextureDamage::NoLevels, "no mip level"},
        {datakit::TextureDamage::TooManyLevels, "mip levels"},
        {datakit::TextureDamage::TruncatedLevel, "mip level 1"},
    };
    for (const Case& c : cases)
    {
        // A two-level BC1 file, so the truncation cuts level 1 and the message names that level.
        datakit::TextureDesc desc;
        desc.format = datakit::kFormatBc1;
        desc.log2Width = 3;
        desc.log2Height = 3;
        desc.levels = 2;
        try
        {
            parse(datakit::writeTexture(desc, c.damage), "Broken.texture");
            ADD_FAILURE() << c.fault;
        }
        catch (const Zentrel::Exception& e)
        {
            const std::string text = e.what();
            EXPECT_NE(text.find("\"Broken.texture\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.fault), std::string::npos) << text;
        }
    }
    // A hand-built 12-byte file that must also be refused with an exception.
    const datakit::Bytes huge = {0, 0, 0, 0, 0, 0, 20, 2, 1, 0, 0, 0};
    EXPECT_THROW(parse(huge), Zentrel::Exception);
}

} // namespace
