// What the engine frame needs of a window that draws through a thread's graphics
// context. The swap-chain window implements it and joins its context's window list
// (Context::addWindow) when it is created.
#pragma once

#include <cstdint>

namespace Zentrel::Gfx
{

class RenderTarget;
class DepthTarget;

class FrameWindow
{
  public:
    virtual ~FrameWindow() = default;

    // Refresh rate of the display the window is on, in Hz (0.0 when unknown).
    virtual float getRefreshRate() = 0;
    // Shows the back buffer, waiting for `interval` vertical blanks.
    virtual void present(uint32_t interval) = 0;
    virtual bool isCloseRequested() = 0;
    // Whether the window is still in the process's display registry.
    virtual bool isRegistered() = 0;
    // Whether this window is the system's foreground window.
    virtual bool isForeground() = 0;
    // The back buffer and its depth target (either may be null).
    virtual RenderTarget* getBackBuffer() = 0;
    virtual DepthTarget* getDepthTarget() = 0;
};

} // namespace Zentrel::Gfx
