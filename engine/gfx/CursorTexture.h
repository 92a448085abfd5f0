// A system cursor's image as a texture the program draws itself (in full screen).
#pragma once

#include "platform/gpu/Gpu.h"

#include <cstdint>

namespace Zentrel::Gfx {

// A texture view of the cursor's image (blue, green, red, alpha texels, rows
// from the top) and its hot spot from the left and bottom edges; either out
// pointer may be null. A kind outside the table throws.
platform::gpu::ShaderResourceViewPtr makeSystemCursorTexture(const platform::gpu::DevicePtr& device, uint32_t kind,
                                                             int32_t* hotSpotX, int32_t* hotSpotY);

} // namespace Zentrel::Gfx
