#include "engine/render/Surface.h"

#include <gtest/gtest.h>

namespace
{

using Zentrel::Render::Surface;

TEST(SurfaceTest, PixelsChangeOnlyInsideAndMarkTheSurfaceDirty)
{
    const Zentrel::IntrusivePtr<Surface> surface = Surface::create(7, 4);
    EXPECT_FALSE(surface->isDirty()); // the first texture is made at creation
    ASSERT_NE(surface->getTexture(), nullptr);
    EXPECT_EQ(surface->getTexture()->getWidth(), 7u);
    EXPECT_EQ(surface->getHalfWidth(), 3u); // odd width: centred on 3, not 3.5
    EXPECT_EQ(surface->getHalfWidthF(), 3.0f);
    EXPECT_EQ(surface->getHalfHeightF(), 2.0f);
    EXPECT_EQ(surface->getPixel(0, 0), 0u);

    surface->setPixelAlpha(uint32_t(-1), 0, 255);
    surface->setPixelRgb(7, 0, 0xFFFFFF);
    surface->setPixelRgb(0, 4, 0xFFFFFF);
    EXPECT_FALSE(surface->isDirty());
    EXPECT_EQ(surface->getPixel(uint32_t(-1), 0), 0u);

    surface->setPixelRgb(6, 3, 0xAB123456);
    EXPECT_TRUE(surface->isDirty());
    EXPECT_EQ(surface->getPixel(6, 3), 0x123456u);
    EXPECT_EQ(surface->getPixels()[3 * 7 + 6], 0x00123456u); // alpha kept at 0
    surface->setPixelAlpha(6, 3, 0x80);
    EXPECT_EQ(surface->getPixels()[3 * 7 + 6], 0x80123456u);
    EXPECT_EQ(surface->getPixel(6, 3), 0x123456u);

    // Held, so that a new texture cannot take the memory of the one it replaces.
    Zentrel::IntrusivePtr<Zentrel::Gfx::Texture> before(surface->getTexture());
    surface->createTexture();
    EXPECT_FALSE(surface->isDirty());
    EXPECT_NE(surface->getTexture(), before.get());
    EXPECT_FALSE(surface->getTexture()->isOpaque());
    before = Zentrel::IntrusivePtr<Zentrel::Gfx::Texture>(surface->getTexture());
    surface->createTexture(); // nothing changed: no new texture
    EXPECT_EQ(surface->getTexture(), before.get());

    surface->setAllAlpha(255);
    EXPECT_EQ(surface->getPixels()[0], 0xFF000000u);
    EXPECT_EQ(surface->getPixels()[3 * 7 + 6], 0xFF123456u);
    surface->createTexture();
    EXPECT_TRUE(surface->getTexture()->isOpaque());
}

} // namespace
