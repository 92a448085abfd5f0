/*
 * Reports the primary monitor's desktop size from the system adapter's first output. Each getter
 * queries again and returns 0 when there is no adapter, output or description.
 */
#include "engine/gfx/Display.h"
#include "engine/gfx/ScreenFit.h"

#include <string>

namespace Zentrel::Gfx {

namespace {

bool primaryDesktop(int32_t& width, int32_t& height)
{
    std::shared_ptr<Adapter> adapter = getSystemAdapter();
    std::shared_ptr<Output> output = adapter ? adapter->enumOutputs(0) : nullptr;
    std::string name;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!output || !output->getDesc(name, left, top, right, bottom))
        return false;
    width = right - left;
    height = bottom - top;
    // An empty or inverted desktop rectangle counts as no monitor.
    return width > 0 && height > 0;
}

} // namespace

uint32_t getFullScreenWidth()
{
    int32_t width = 0, height = 0;
    return primaryDesktop(width, height) ? static_cast<uint32_t>(width) : 0u;
}

uint32_t getFullScreenHeight()
{
    int32_t width = 0, height = 0;
    return primaryDesktop(width, height) ? static_cast<uint32_t>(height) : 0u;
}

} // namespace Zentrel::Gfx
