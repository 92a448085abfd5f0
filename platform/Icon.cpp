/*
 * Checks an icon group from the resource table, converts its little-endian pixels into an ARGB SDL
 * surface and keeps it in a process-wide list whose index plus one is the handle. A picture whose
 * bytes equal an already loaded one gets that handle back instead of a new surface. Entries are
 * never removed, so a handle once given stays valid for the size and surface lookups.
 */
#include "platform/Icon.h"

#include "platform/ExeResources.h"

#include <SDL.h>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{

constexpr uint32_t kMaxSide = 256;

struct LoadedIcon
{
    std::vector<uint8_t> bytes; // the group's picture as loaded, to find it again
    uint32_t width = 0;
    uint32_t height = 0;
    SDL_Surface* surface = nullptr;
};

struct Icons
{
    std::mutex lock;
    std::vector<LoadedIcon> loaded; // handle = index + 1
};

// Never destroyed: windows may still show an icon while statics are torn down.
Icons& icons()
{
    static Icons* instance = new Icons();
    return *instance;
}

uint32_t loadU16(const uint8_t* p)
{
    // Little-endian: the bytes 0x20, 0x01 give 288.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

} // namespace

IconHandle loadIcon(const char* name)
{
    const ExeResource* resource = findExeResource(kGroupIconType, name);
    if (!resource || !resource->data || resource->size < kIconHeaderSize)
        return kNoIcon;
    const uint8_t* bytes = static_cast<const uint8_t*>(resource->data);
    if (std::memcmp(bytes, "ICON", 4) != 0)
        return kNoIcon;
    const uint32_t width = loadU16(bytes + 4), height = loadU16(bytes + 6);
    // The length must match exactly: a 2 by 2 icon is 8 + 2 * 2 * 4 = 24 bytes. These checks run
    // before the lock is taken.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        resource->size != kIconHeaderSize + size_t(width) * height * 4)
        return kNoIcon;

    Icons& all = icons();
    std::lock_guard<std::mutex> guard(all.lock);
    // Whole contents are compared, so two groups with different names but identical bytes share
    // one handle and one surface.
    for (size_t i = 0; i < all.loaded.size(); ++i)
    {
        const std::vector<uint8_t>& known = all.loaded[i].bytes;
        if (known.size() == resource->size && std::memcmp(known.data(), bytes, known.size()) == 0)
            return IconHandle(i + 1);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return kNoIcon;
    const uint8_t* pixels = bytes + kIconHeaderSize;
    for (uint32_t y = 0; y < height; ++y)
    {
        // Rows are placed by the surface's pitch, which can be larger than width times 4.
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        for (uint32_t x = 0; x < width; ++x, pixels += 4)
        {
            // The four bytes are assembled as a little-endian u32 and stored in native order, the
            // in-memory layout SDL's ARGB8888 format uses.
            const uint32_t argb = uint32_t(pixels[0]) | (uint32_t(pixels[1]) << 8) | (uint32_t(pixels[2]) << 16) |
                                  (uint32_t(pixels[3]) << 24);
            std::memcpy(row + size_t(x) * 4, &argb, 4);
        }
    }
    all.loaded.push_back({std::vector<uint8_t>(bytes, bytes + resource->size), width, height, surface});
    // After the push the list's size equals the new index plus one, which is the handle.
    return IconHandle(all.loaded.size());
}

bool getIconSize(IconHandle icon, uint32_t& width, uint32_t& height)
{
    Icons& all = icons();
    std::lock_guard<std::mutex> guard(all.lock);
    // 0 and handles past the list are refused; as the list only grows, any handle once given
    // passes.
    if (icon == kNoIcon || icon > all.loaded.size())
        return false;
    width = all.loaded[icon - 1].width;
    height = all.loaded[icon - 1].height;
    return true;
}

SDL_Surface* getIconSurface(IconHandle icon)
{
    Icons& all = icons();
    std::lock_guard<std::mutex> guard(all.lock);
    if (icon == kNoIcon || icon > all.loaded.size())
        return nullptr;
    return all.loaded[icon - 1].surface;
}

} // namespace platform
