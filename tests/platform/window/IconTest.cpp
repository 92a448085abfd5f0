/*
 * Checks icon loading from the executable's resource table: the program's own icon, icon records
 * the tests build, and icons attached to a window through WM_SETICON and WM_GETICON. iconBytes
 * builds a record made of an 'ICON' marker, 16-bit little-endian width and height, then four
 * little-endian bytes per pixel. TableScope swaps in a table of such records for one test and puts
 * the previous table back when the test ends. Surfaces are read back pixel by pixel to confirm
 * that stored values arrive unchanged.
 */
#include "platform/ExeResources.h"
#include "platform/Icon.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace platform;

std::vector<uint8_t> iconBytes(uint32_t width, uint32_t height, uint32_t argb)
{
    std::vector<uint8_t> bytes = {'I', 'C', 'O', 'N', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                                  uint8_t(height >> 8)};
    for (uint32_t i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(argb >> (8 * k)));
    return bytes;
}

uint32_t pixel(SDL_Surface* surface, int x, int y)
{
    uint32_t value = 0;
    // Assumes four bytes per pixel and steps rows by the surface pitch, so any row padding is
    // skipped.
    std::memcpy(&value, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return value;
}

// Installs a resource table of the test's own for its lifetime.
class TableScope
{
public:
    // m_icons owns the names and bytes, and each entry only points into them, so the installed
    // table stays valid as long as this object lives.
    explicit TableScope(std::vector<std::pair<std::string, std::vector<uint8_t>>> icons) : m_icons(std::move(icons))
    {
        for (const auto& [name, bytes] : m_icons)
            m_entries.push_back({kGroupIconType, name.c_str(), bytes.data(), bytes.size()});
        m_previous = setExeResourceTable({m_entries.data(), m_entries.size()});
    }
    ~TableScope() { setExeResourceTable(m_previous); }

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_icons;
    std::vector<ExeResource> m_entries;
    ExeResourceTable m_previous;
};

} // namespace

TEST(Icon, TheProgramsOwnIconIsAWholeTileWithClearCorners)
{
    const IconHandle icon = loadIcon("MAINICON");
    ASSERT_NE(icon, kNoIcon);
    // The lookup ignores case and returns the same handle for a name already loaded.
    EXPECT_EQ(loadIcon("mainicon"), icon); // shared: loading again gives the same icon
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(getIconSize(icon, width, height));
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 48u);
    SDL_Surface* surface = getIconSurface(icon);
    ASSERT_NE(surface, nullptr);
    // The top byte holds alpha here: the corners are transparent and the inner points opaque.
    EXPECT_EQ(pixel(surface, 0, 0) >> 24, 0u);
    EXPECT_EQ(pixel(surface, 47, 47) >> 24, 0u);
    EXPECT_EQ(pixel(surface, 24, 44) >> 24, 255u);
    EXPECT_EQ(pixel(surface, 10, 20) >> 24, 255u);
}

TEST(Icon, PicturesAreReadAsStoredAndDamagedGroupsGiveNoIcon)
{
    std::vector<uint8_t> shortPixels = iconBytes(4, 4, 0xFF000000);
    // Drops the last byte, so the pixel data is one byte short of 4 x 4 x 4.
    shortPixels.pop_back();
    std::vector<uint8_t> badMarker = iconBytes(2, 2, 0xFF000000);
    badMarker[0] = 'X';
    TableScope scope({{"Tiny", iconBytes(3, 2, 0x80FF2010)},
                      {"Short", shortPixels},
                      {"Marker", badMarker},
                      {"Wide", iconBytes(257, 1, 0xFFFFFFFF)},
                      {"Empty", iconBytes(0, 4, 0)},
                      {"Header", {'I', 'C', 'O'}}});

    const IconHandle tiny = loadIcon("Tiny");
    ASSERT_NE(tiny, kNoIcon);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(getIconSize(tiny, width, height));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    // The half-transparent value comes back exactly as stored, with no premultiplying and no
    // channel swap.
    EXPECT_EQ(pixel(getIconSurface(tiny), 2, 1), 0x80FF2010u);

    for (const char* name : {"Short", "Marker", "Wide", "Empty", "Header", "Missing"})
        EXPECT_EQ(loadIcon(name), kNoIcon) << name;
    EXPECT_FALSE(getIconSize(kNoIcon, width, height));
    // A handle that was never issued gives no surface.
    EXPECT_EQ(getIconSurface(12345), nullptr);
}

TEST(Icon, AWindowKeepsItsBigAndSmallIcons)
{
    TableScope scope({{"Big", iconBytes(32, 32, 0xFF0000FF)}, {"Small", iconBytes(16, 16, 0xFF00FF00)}});
    const IconHandle big = loadIcon("Big");
    const IconHandle small = loadIcon("Small");
    ASSERT_NE(big, kNoIcon);
    ASSERT_NE(small, kNoIcon);

    CreateWindowInfo info;
    info.className = kStaticClassName;
    info.title = "Icon test";
    const WindowHandle window = createWindow(info);
    ASSERT_NE(window, kNoWindow);
    // A new window has no icon, and each WM_SETICON answers the icon it replaced, so the first set
    // of each size answers 0.
    EXPECT_EQ(sendMessage(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(sendMessage(window, WM_SETICON, ICON_SMALL, int64_t(small)), 0);
    EXPECT_EQ(sendMessage(window, WM_SETICON, ICON_BIG, int64_t(big)), 0);
    EXPECT_EQ(sendMessage(window, WM_SETICON, ICON_BIG, int64_t(big)), int64_t(big)); // answers the one replaced
    EXPECT_EQ(sendMessage(window, WM_GETICON, ICON_BIG, 0), int64_t(big));
    EXPECT_EQ(sendMessage(window, WM_GETICON, ICON_SMALL, 0), int64_t(small));
    EXPECT_TRUE(destroyWindow(window));
    // After destruction, defWindowProc answers 0 for the dead handle.
    EXPECT_EQ(defWindowProc(window, WM_GETICON, ICON_BIG, 0), 0);
}
