/*
 * Gives each pixel format its name, block side, block bytes and level layout, reads a ".texture"
 * header with its mip chain, and decodes BC1, BC2 and BC3 blocks into RGBA pixels on the
 * processor. TextureFile::parse checks the header bytes, then uses createdLevelCount and
 * levelLayout to place the levels back to back after the header, requiring each one to lie inside
 * the data. decodeLevel turns one such level into 32-bit pixels, one 4 x 4 block at a time,
 * through decodeBlock and decodeColour.
 */
#include "engine/render/formats/TextureFile.h"

#include "engine/Core/Format.h"
#include "engine/Core/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace Zentrel::Render
{

const char* pixelFormatName(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Rgba8:
        return "R8G8B8A8";
    case PixelFormat::Bc1:
        return "BC1";
    case PixelFormat::Bc2:
        return "BC2";
    case PixelFormat::Bc3:
        return "BC3";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

uint32_t blockSide(PixelFormat format)
{
    return isBlockCompressed(format) ? 4 : 1;
}

uint32_t blockBytes(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Rgba8:
        return 4;
    case PixelFormat::Bc1:
        return 8;
    case PixelFormat::Bc2:
    case PixelFormat::Bc3:
        return 16;
    }
    return 4;
}

LevelLayout levelLayout(PixelFormat format, uint32_t width, uint32_t height)
{
    const uint32_t side = blockSide(format);
    LevelLayout layout;
    layout.width = width;
    layout.height = height;
    // Sides are rounded up to whole blocks: a BC1 level of 6 x 2 has (6 + 3) / 4 = 2 blocks a row,
    // so a pitch of 16 bytes and a size of 16; as Rgba8 the same level takes 24 and 48.
    layout.rowPitch = (width + side - 1) / side * blockBytes(format);
    layout.size = (height + side - 1) / side * layout.rowPitch;
    return layout;
}

uint32_t createdLevelCount(PixelFormat format, uint32_t log2Width, uint32_t log2Height, uint32_t storedLevels)
{
    // Uncompressed or square textures keep every stored level.
    if (!isBlockCompressed(format) || log2Width == log2Height)
        return storedLevels;
    // A shorter side below 4 pixels holds no whole block at any level, so only the top level is
    // made.
    if (log2Width < 2 || log2Height < 2)
        return 1;
    // Stops before the shorter side drops below 4 pixels: for 256 x 16 (log2 8 and 4) the limit is
    // 4 - 1 = 3, giving heights 16, 8 and 4.
    return std::min(storedLevels, std::min(log2Width, log2Height) - 1);
}

TextureFile TextureFile::parse(const uint8_t* data, size_t size, const std::string& name)
{
    const ByteReader bytes(data, size, "Texture file", name);
    bytes.require(0, kHeaderSize, "the header");
    TextureFile file;
    const uint8_t formatIndex = bytes.u8(5, "the format");
    // The byte at offset 5 indexes PixelFormat, and values from 4 up name no format.
    if (formatIndex >= kPixelFormatCount)
        bytes.fail(Zentrel::format("unknown pixel format %u", formatIndex));
    file.format = PixelFormat(formatIndex);
    file.log2Width = bytes.u8(6, "the width");
    file.log2Height = bytes.u8(7, "the height");
    if (file.log2Width > kMaxLog2Side || file.log2Height > kMaxLog2Side)
        bytes.fail(Zentrel::format("a side of 2^%u pixels is too large", std::max(file.log2Width, file.log2Height)));
    file.storedLevels = bytes.u8(8, "the level count");
    file.alphaFlags = bytes.u8(9, "the alpha flags");
    if (file.storedLevels == 0)
        bytes.fail("it holds no mip level");
    // A full chain halves the longer side down to 1, so 256 x 16 allows at most 9 levels.
    const uint32_t fullChain = std::max(file.log2Width, file.log2Height) + 1;
    if (file.storedLevels > fullChain)
        bytes.fail(Zentrel::format("%u mip levels for a chain of at most %u", file.storedLevels, fullChain));

    const uint32_t count = createdLevelCount(file.format, file.log2Width, file.log2Height, file.storedLevels);
    // The offset is summed in 64 bits, so the level sizes cannot wrap before require checks them.
    uint64_t offset = kHeaderSize;
    uint32_t w = file.width();
    uint32_t h = file.height();
    for (uint32_t i = 0; i < count; ++i)
    {
        TextureLevel level;
        level.offset = uint32_t(offset);
        level.layout = levelLayout(file.format, w, h);
        bytes.require(offset, level.layout.size, Zentrel::format("mip level %u", i).c_str());
        file.levels.push_back(level);
        offset += level.layout.size;
        // Sides halve but never drop below 1, so the shorter side stays at 1 while the longer one
        // keeps halving.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return file;
}

namespace
{

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // R goes in the lowest byte, so the bytes in memory on a little-endian machine are R, G, B, A.
    return r | g << 8 | b << 16 | a << 24;
}

void expand565(uint16_t c, uint32_t& r, uint32_t& g, uint32_t& b)
{
    const uint32_t r5 = c >> 11, g6 = (c >> 5) & 63, b5 = c & 31;
    // Repeating the top bits in the low ones maps each field's maximum to 255: r5 = 31 gives 248 |
    // 7 = 255, and r5 = 16 gives 128 | 4 = 132.
    r = (r5 << 3) | (r5 >> 2);
    g = (g6 << 2) | (g6 >> 4);
    b = (b5 << 3) | (b5 >> 2);
}

// The colour half of a block: 16 pixels, alpha 255 (0 for BC1's transparent entry).
void decodeColour(const uint8_t* block, bool allowThreeColour, uint32_t out[16])
{
    const uint16_t c0 = loadLE16(block);
    const uint16_t c1 = loadLE16(block + 2);
    uint32_t r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
    expand565(c0, r[0], g[0], b[0]);
    expand565(c1, r[1], g[1], b[1]);
    // Four-colour mode puts two colours at the thirds between the ends; BC2 and BC3 pass
    // allowThreeColour false, so they always use it.
    if (c0 > c1 || !allowThreeColour)
    {
        r[2] = (2 * r[0] + r[1]) / 3, g[2] = (2 * g[0] + g[1]) / 3, b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3, g[3] = (g[0] + 2 * g[1]) / 3, b[3] = (b[0] + 2 * b[1]) / 3;
    }
    else
    {
        // In BC1 with c0 <= c1, index 2 is the midpoint and index 3 is transparent black.
        r[2] = (r[0] + r[1]) / 2, g[2] = (g[0] + g[1]) / 2, b[2] = (b[0] + b[1]) / 2;
        r[3] = g[3] = b[3] = a[3] = 0;
    }
    const uint32_t indices = loadLE32(block + 4);
    for (int i = 0; i < 16; ++i)
    {
        // Two bits a pixel, with pixel 0 in the lowest bits, row by row.
        const uint32_t k = (indices >> (2 * i)) & 3;
        out[i] = rgba(r[k], g[k], b[k], a[k]);
    }
}

void decodeBlock(PixelFormat format, const uint8_t* block, uint32_t out[16])
{
    if (format == PixelFormat::Bc1)
    {
        decodeColour(block, true, out);
        return;
    }
    // BC2 and BC3 keep their alpha in the first 8 bytes and their colour in the last 8.
    decodeColour(block + 8, false, out);
    uint32_t alpha[16];
    if (format == PixelFormat::Bc2)
    {
        for (int i = 0; i < 16; ++i)
        {
            const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
            // The low nibble comes first, and multiplying by 17 spreads 0..15 over 0..255 (15
            // gives 255).
            alpha[i] = nibble * 17;
        }
    }
    else
    {
        const uint32_t a0 = block[0], a1 = block[1];
        uint32_t table[8] = {a0, a1};
        // With a0 > a1 there are six steps between the ends: a0 = 255 and a1 = 0 give table[2] = 6
        // * 255 / 7 = 218.
        if (a0 > a1)
        {
            for (uint32_t k = 1; k < 7; ++k)
                table[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        }
        else
        {
            // Otherwise there are four steps between the ends, followed by the fixed values 0 and
            // 255 at indices 6 and 7.
            for (uint32_t k = 1; k < 5; ++k)
                table[k + 1] = ((5 - k) * a0 + k * a1) / 5;
            table[6] = 0;
            table[7] = 255;
        }
        uint64_t bits = 0;
        // Bytes 2..7 form 48 bits of 3-bit indices, with pixel 0 in the lowest bits.
        for (int i = 0; i < 6; ++i)
            bits |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            alpha[i] = table[(bits >> (3 * i)) & 7];
    }
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | alpha[i] << 24;
}

} // namespace

std::vector<uint32_t> decodeLevel(PixelFormat format, const uint8_t* source, uint32_t width, uint32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    if (!isBlockCompressed(format))
    {
        // Rgba8 levels already have the output layout, so they are copied whole.
        std::memcpy(pixels.data(), source, pixels.size() * 4);
        return pixels;
    }
    const LevelLayout layout = levelLayout(format, width, height);
    const uint32_t bytes = blockBytes(format);
    // The loops also cover partial edge blocks, and the inner loops write only pixels inside width
    // and height: a level 6 pixels wide takes 2 blocks a row and uses 2 columns of the second.
    for (uint32_t by = 0; by * 4 < height; ++by)
    {
        for (uint32_t bx = 0; bx * 4 < width; ++bx)
        {
            uint32_t block[16];
            decodeBlock(format, source + size_t(by) * layout.rowPitch + size_t(bx) * bytes, block);
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    pixels[size_t(by * 4 + y) * width + bx * 4 + x] = block[y * 4 + x];
        }
    }
    return pixels;
}

} // namespace Zentrel::Render
