// Plain and textured quads drawn straight into the calling thread's display list
// (the screen fade, the mouse cursor, the cached pictures of screen layers, the
// splash background).
#pragma once

#include "platform/gpu/Gpu.h"

#include <cstdint>

// Draws the texture (null: plain colour) over width x height units centred on
// (x, y) of the current drawing space, tinted 0xRRGGBB with alpha 0..255. Nothing
// is drawn on a thread without a graphics context.
void drawScreenQuad(const platform::gpu::ShaderResourceViewPtr& texture, bool textureOpaque, float width,
                    float height, float x, float y, uint32_t colour, uint32_t alpha);

// Drops the calling thread's quad meshes and the context reference they hold (also
// done when the thread ends).
void releaseScreenQuads();
