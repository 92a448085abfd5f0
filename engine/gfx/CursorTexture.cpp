/*
 * Uploads a built-in cursor's image as an immutable GPU texture and returns a shader view of it;
 * the hot spot pointers go straight to makeSystemCursorImage.
 */
#include "engine/gfx/CursorTexture.h"

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Cursor.h"

namespace Zentrel::Gfx {

platform::gpu::ShaderResourceViewPtr makeSystemCursorTexture(const platform::gpu::DevicePtr& device, uint32_t kind,
                                                             int32_t* hotSpotX, int32_t* hotSpotY)
{
    const CursorImage image = makeSystemCursorImage(kind, hotSpotX, hotSpotY);
    gpu::Texture2DPtr texture;
    // The row pitch is width times four bytes, and B8G8R8A8 matches the image's blue, green, red,
    // alpha byte order.
    gpu::SubresourceData level{image.pixels.data(), image.width * 4};
    checkGpu(device->createTexture2D({image.width, image.height, 1, gpu::Format::B8G8R8A8Unorm, gpu::Usage::Immutable,
                                      gpu::kBindShaderResource},
                                     &level, &texture),
             "Texture : ID3D11Device::CreateTexture2D() failed");
    gpu::ShaderResourceViewPtr view;
    checkGpu(device->createShaderResourceView(texture, &view), "Texture : ID3D11Device::CreateShaderResourceView() failed");
    return view;
}

} // namespace Zentrel::Gfx
