// The graphics layer's image and anim resources shown through the UI's picture
// interfaces. Each adapter holds one reference on its resource and has its own
// count; the last release frees the adapter and lets the resource go.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Ui/Pictures.h"
#include "engine/render/Anim.h"

#include <atomic>

namespace Zentrel::Ui
{

class ImagePicture final : public ImageSource
{
  public:
    // A new adapter of the image (null for a null image).
    static IntrusivePtr<ImageSource> create(IntrusivePtr<Render::Image> image);

    void addRef() override { m_refCount.fetch_add(1); }
    void release() override;
    float getFloatOriginX() const override { return m_image->getOrigin()[0]; }
    float getFloatOriginY() const override { return m_image->getOrigin()[1]; }
    float getFloatWidth() const override { return m_image->getWidthF(); }
    float getFloatHeight() const override { return m_image->getHeightF(); }
    void draw(const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha, uint32_t flip) override;

    Render::Image* getImage() const { return m_image.get(); }

  private:
    explicit ImagePicture(IntrusivePtr<Render::Image> image) : m_image(std::move(image)) {}
    ~ImagePicture() = default;

    std::atomic<int32_t> m_refCount{1};
    IntrusivePtr<Render::Image> m_image;
};

class AnimPicture final : public AnimSource
{
  public:
    // A new adapter of the anim (null for a null anim).
    static IntrusivePtr<AnimSource> create(IntrusivePtr<Render::Anim> anim);

    void addRef() override { m_refCount.fetch_add(1); }
    void release() override;
    // Holds the frame (and so the anim) for the length of the draw.
    void drawFrame(uint32_t frame, const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha,
                   uint32_t flags) override;

    Render::Anim* getAnim() const { return m_anim.get(); }

  private:
    explicit AnimPicture(IntrusivePtr<Render::Anim> anim) : m_anim(std::move(anim)) {}
    ~AnimPicture() = default;

    std::atomic<int32_t> m_refCount{1};
    IntrusivePtr<Render::Anim> m_anim;
};

} // namespace Zentrel::Ui
