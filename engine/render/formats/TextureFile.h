// The pixel formats of textures and atlas pages, the layout of their levels, the
// ".texture" file header with its mip chain, and a processor decoder of the
// block-compressed formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Render
{

// Format index of ".texture" headers and atlas page entries.
enum class PixelFormat : uint8_t
{
    Rgba8 = 0, // 4 bytes a pixel: R, G, B, A
    Bc1 = 1,   // 8 bytes per 4 x 4 block
    Bc2 = 2,   // 16 bytes per 4 x 4 block, explicit 4-bit alpha
    Bc3 = 3,   // 16 bytes per 4 x 4 block, interpolated alpha
};

constexpr uint32_t kPixelFormatCount = 4;
// Sides of textures and pages are at most 2^kMaxLog2Side pixels.
constexpr uint32_t kMaxLog2Side = 14;

const char* pixelFormatName(PixelFormat format);
inline bool isBlockCompressed(PixelFormat format) { return format != PixelFormat::Rgba8; }
// Side of the format's block in pixels (1 or 4) and its size in bytes (4, 8, 16, 16).
uint32_t blockSide(PixelFormat format);
uint32_t blockBytes(PixelFormat format);

struct LevelLayout
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowPitch = 0; // bytes of one row of blocks
    uint32_t size = 0;     // bytes of the whole level
};

// ceil(w / b) blocks a row, ceil(h / b) rows.
LevelLayout levelLayout(PixelFormat format, uint32_t width, uint32_t height);

// Alpha flags: bit 0 some texel has alpha 0, bit 1 some texel has a partial alpha.
constexpr uint8_t kAlphaZero = 1;
constexpr uint8_t kAlphaPartial = 2;

struct TextureLevel
{
    uint32_t offset = 0; // from the start of the file
    LevelLayout layout;
};

// A ".texture" file as the loader reads it: 12 header bytes, then the levels,
// largest first, back to back.
struct TextureFile
{
    static constexpr uint32_t kHeaderSize = 12;

    PixelFormat format = PixelFormat::Rgba8;
    uint32_t log2Width = 0;
    uint32_t log2Height = 0;
    uint32_t storedLevels = 0;
    uint8_t alphaFlags = 0;
    // The levels the texture is made with (for block formats of unequal sides fewer
    // than stored: the small levels would not hold whole blocks).
    std::vector<TextureLevel> levels;

    uint32_t width() const { return 1u << log2Width; }
    uint32_t height() const { return 1u << log2Height; }
    bool isOpaque() const { return (alphaFlags & (kAlphaZero | kAlphaPartial)) == 0; }

    // Raises naming the file when the header is short, the format unknown, there are
    // no levels, more levels than the size allows, or the data does not hold them.
    static TextureFile parse(const uint8_t* data, size_t size, const std::string& name);
};

// The level count a texture is made with, from the stored count.
uint32_t createdLevelCount(PixelFormat format, uint32_t log2Width, uint32_t log2Height, uint32_t storedLevels);

// Decodes one level into pixels 0xAABBGGRR (bytes R, G, B, A in memory), width x
// height of them. The source must hold levelLayout(format, width, height).size bytes.
std::vector<uint32_t> decodeLevel(PixelFormat format, const uint8_t* source, uint32_t width, uint32_t height);

} // namespace Zentrel::Render
