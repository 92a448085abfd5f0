// Shared set-up of the graphics tests: a headless display for the device, and a fake
// window for the engine frame.
#pragma once

#include "engine/gfx/FrameWindow.h"
#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace GfxTest
{

class HeadlessDisplay : public ::testing::Environment
{
  public:
    void SetUp() override { platform::gpu::selectHeadlessDisplay(); }
};

class FakeWindow : public Zentrel::Gfx::FrameWindow
{
  public:
    float refreshRate = 60.0f;
    bool closeRequested = false;
    bool registered = true;
    bool foreground = true;
    Zentrel::Gfx::RenderTarget* backBuffer = nullptr;
    Zentrel::Gfx::DepthTarget* depthTarget = nullptr;
    std::vector<uint32_t> presents;

    float getRefreshRate() override { return refreshRate; }
    void present(uint32_t interval) override { presents.push_back(interval); }
    bool isCloseRequested() override { return closeRequested; }
    bool isRegistered() override { return registered; }
    bool isForeground() override { return foreground; }
    Zentrel::Gfx::RenderTarget* getBackBuffer() override { return backBuffer; }
    Zentrel::Gfx::DepthTarget* getDepthTarget() override { return depthTarget; }
};

} // namespace GfxTest
