// What the UI needs of picture and animation resources: counted references, the
// geometry a button hit-tests against, and drawing with a node's world transform.
// The graphics layer's image and anim resources are shown through these.
#pragma once

#include "engine/text/Transform.h"

#include <cstdint>

namespace Zentrel::Ui
{

class ImageSource
{
  public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // The image's float origin and size, in the units of the node that shows it.
    virtual float getFloatOriginX() const = 0;
    virtual float getFloatOriginY() const = 0;
    virtual float getFloatWidth() const = 0;
    virtual float getFloatHeight() const = 0;
    // colour 0xRRGGBB, alpha 0..255, flip bit 0 mirrors x and bit 1 y.
    virtual void draw(const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha,
                      uint32_t flip) = 0;

  protected:
    ~ImageSource() = default;
};

class AnimSource
{
  public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // Takes the frame, draws it (flags: bits 0-1 mirror, bit 2 additive, bit 3
    // silhouette) and lets it go.
    virtual void drawFrame(uint32_t frame, const Text::Transform2x3& transform, uint32_t colour,
                           uint32_t alpha, uint32_t flags) = 0;

  protected:
    ~AnimSource() = default;
};

} // namespace Zentrel::Ui
