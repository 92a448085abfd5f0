// Presenting a back buffer into an OpenGL window of the offscreen video driver.
#include "platform/gpu/Gpu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace gpu = platform::gpu;

namespace
{

constexpr uint32_t kRed = 0xFF0000FFu;  // R, G, B, A bytes in memory order, read as little-endian
// Under the same layout, this leaves red and green at zero and blue and alpha at 0xFF.
constexpr uint32_t kBlue = 0xFFFF0000u;

// Reads one texel from tightly packed RGBA8 rows of width * 4 bytes and rebuilds the little-endian
// word; for width 8, texel (4, 5) starts at byte (5 * 8 + 4) * 4 = 176.
uint32_t pixelAt(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t at = (size_t{y} * width + x) * 4;
    return uint32_t(pixels[at]) | uint32_t(pixels[at + 1]) << 8 | uint32_t(pixels[at + 2]) << 16 |
           uint32_t(pixels[at + 3]) << 24;
}

class PresentTest : public ::testing::Test
{
  protected:
    // The headless display is chosen before the device exists, and that one device serves every
    // test in the suite, so presentCount carries over between tests.
    static void SetUpTestSuite()
    {
        gpu::selectHeadlessDisplay();
        ASSERT_EQ(gpu::Device::create(&s_device), gpu::kOk);
    }
    static void TearDownTestSuite() { s_device.reset(); }

    void SetUp() override
    {
        // Each test gets a fresh hidden window with SDL_WINDOW_OPENGL; a window without that flag
        // is refused.
        m_window = SDL_CreateWindow("present", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // m_window may be null, because one test destroys the window and clears the member itself.
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
    }

    // A render target whose top row is red and the rest blue.
    static gpu::Texture2DPtr makeBackBuffer(uint32_t width, uint32_t height)
    {
        std::vector<uint32_t> texels(size_t{width} * height, kBlue);
        for (uint32_t x = 0; x < width; ++x) texels[x] = kRed;
        const gpu::SubresourceData data{texels.data(), width * 4};
        gpu::Texture2DPtr texture;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; on failure the returned pointer stays empty. The render-target bind is
        // what present requires.
        EXPECT_EQ(s_device->createTexture2D({width, height, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default,
                                             gpu::kBindRenderTarget | gpu::kBindShaderResource},
                                            &data, &texture),
                  gpu::kOk);
        return texture;
    }

    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;
    static inline gpu::DevicePtr s_device;
    SDL_Window* m_window = nullptr;
};

} // namespace

TEST_F(PresentTest, TheWindowShowsTheBackBufferTopRowFirst)
{
    const gpu::Texture2DPtr backBuffer = makeBackBuffer(kWidth, kHeight);
    // presentCount is compared with its value now, because earlier tests on the shared device have
    // already counted presents.
    const uint64_t before = s_device->presentCount();
    ASSERT_EQ(s_device->present(m_window, backBuffer, 0), gpu::kOk);
    EXPECT_EQ(s_device->presentCount(), before + 1);

    std::vector<uint8_t> pixels;
    // Row 0 of the read-back is the window's top row, so red texture row 0 must land there and not
    // be flipped to the bottom.
    ASSERT_EQ(s_device->readWindowPixels(m_window, 0, 0, kWidth, kHeight, &pixels), gpu::kOk);
    for (uint32_t y = 0; y < uint32_t(kHeight); ++y)
    {
        for (uint32_t x = 0; x < uint32_t(kWidth); ++x)
        {
            EXPECT_EQ(pixelAt(pixels, kWidth, x, y), y == 0 ? kRed : kBlue) << x << "," << y;
        }
    }
    // A rectangle counts its rows from the top as well.
    ASSERT_EQ(s_device->readWindowPixels(m_window, 2, 0, 1, 2, &pixels), gpu::kOk);
    EXPECT_EQ(pixelAt(pixels, 1, 0, 0), kRed);
    EXPECT_EQ(pixelAt(pixels, 1, 0, 1), kBlue);
}

TEST_F(PresentTest, ASmallerBackBufferIsStretchedOverTheWindow)
{
    // On the 8 x 6 window, texture row 0 covers the upper half and row 1 the lower, so the first
    // window row reads red and the last reads blue.
    const gpu::Texture2DPtr backBuffer = makeBackBuffer(4, 2);
    ASSERT_EQ(s_device->present(m_window, backBuffer, 0), gpu::kOk);
    std::vector<uint8_t> pixels;
    ASSERT_EQ(s_device->readWindowPixels(m_window, 0, 0, kWidth, kHeight, &pixels), gpu::kOk);
    EXPECT_EQ(pixelAt(pixels, kWidth, 4, 0), kRed);
    EXPECT_EQ(pixelAt(pixels, kWidth, 4, kHeight - 1), kBlue);
}

TEST_F(PresentTest, RefusesWhatCannotBePresented)
{
    const gpu::Texture2DPtr backBuffer = makeBackBuffer(kWidth, kHeight);
    const uint64_t before = s_device->presentCount();
    // The check at the end of the test confirms that no refused call moved presentCount.
    EXPECT_EQ(s_device->present(nullptr, backBuffer, 0), gpu::kInvalidArg);
    EXPECT_EQ(s_device->present(m_window, nullptr, 1), gpu::kInvalidArg);

    // Created without SDL_WINDOW_OPENGL, so both present and readWindowPixels refuse it.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 4, 4, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(s_device->present(plain, backBuffer, 0), gpu::kInvalidArg);
    std::vector<uint8_t> pixels;
    EXPECT_EQ(s_device->readWindowPixels(plain, 0, 0, 1, 1, &pixels), gpu::kInvalidArg);
    SDL_DestroyWindow(plain);

    gpu::Texture2DPtr sampledOnly;
    const std::vector<uint32_t> texels(4, kRed);
    const gpu::SubresourceData data{texels.data(), 8};
    // Immutable and bound only as a shader resource, without kBindRenderTarget, so present refuses
    // it.
    ASSERT_EQ(s_device->createTexture2D({2, 2, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Immutable,
                                         gpu::kBindShaderResource},
                                        &data, &sampledOnly),
              gpu::kOk);
    EXPECT_EQ(s_device->present(m_window, sampledOnly, 0), gpu::kInvalidArg);
    // x equal to kWidth starts one column past the right edge, so the rectangle lies outside the
    // window.
    EXPECT_EQ(s_device->readWindowPixels(m_window, kWidth, 0, 1, 1, &pixels), gpu::kInvalidArg);
    EXPECT_EQ(s_device->presentCount(), before);
}

TEST_F(PresentTest, TheDeviceOutlivesTheWindowsItPresentedTo)
{
    // The device keeps its context on the window it presented to: once that window is
    // gone, the device goes on with its own, on this thread and on any other.
    ASSERT_EQ(s_device->present(m_window, makeBackBuffer(kWidth, kHeight), 0), gpu::kOk);
    // Clearing m_window keeps TearDown from destroying it a second time.
    SDL_DestroyWindow(m_window);
    m_window = nullptr;

    const gpu::Texture2DPtr backBuffer = makeBackBuffer(kWidth, kHeight);
    std::vector<uint8_t> pixels;
    // readPixels reads the texture itself, here column 0 over all rows, with no window involved.
    ASSERT_EQ(s_device->readPixels(backBuffer, 0, 0, 1, kHeight, &pixels), gpu::kOk);
    EXPECT_EQ(pixelAt(pixels, 1, 0, 0), kRed);
    std::thread other([&] {
        std::vector<uint8_t> read;
        EXPECT_EQ(s_device->readPixels(backBuffer, 0, 1, 1, 1, &read), gpu::kOk);
        EXPECT_EQ(pixelAt(read, 1, 0, 0), kBlue);
    });
    other.join();

    // Presenting to a new window still works after the old one is gone, and the top row still
    // comes first.
    m_window = SDL_CreateWindow("again", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    ASSERT_EQ(s_device->present(m_window, backBuffer, 0), gpu::kOk);
    ASSERT_EQ(s_device->readWindowPixels(m_window, 0, 0, 1, kHeight, &pixels), gpu::kOk);
    EXPECT_EQ(pixelAt(pixels, 1, 0, 0), kRed);
    EXPECT_EQ(pixelAt(pixels, 1, 0, kHeight - 1), kBlue);
}
