/*
 * Wraps render images and anims as UI picture sources. create returns null for a null resource;
 * otherwise it returns a new adapter adopted at count 1. Draws flatten the node's 2x3 transform
 * into six floats for the render layer.
 */
#include "engine/Ui/PictureSources.h"

#include "engine/Core/Alloc.h"

namespace Zentrel::Ui
{

namespace
{

void toArray(const Text::Transform2x3& t, float out[6])
{
    out[0] = t.a, out[1] = t.b, out[2] = t.c, out[3] = t.d, out[4] = t.tx, out[5] = t.ty;
}

} // namespace

IntrusivePtr<ImageSource> ImagePicture::create(IntrusivePtr<Render::Image> image)
{
    if (!image) return nullptr;
    sourceFileTag(__FILE__);
    return IntrusivePtr<ImageSource>::adopt(new ImagePicture(std::move(image)));
}

void ImagePicture::release()
{
    // fetch_sub returns the previous count, so the caller that takes it from 1 to 0 frees the
    // adapter and, with it, the adapter's reference to the resource.
    if (m_refCount.fetch_sub(1) == 1) delete this;
}

void ImagePicture::draw(const Text::Transform2x3& transform, uint32_t colour, uint32_t alpha, uint32_t flip)
{
    float t[6];
    toArray(transform, t);
    // Only the two mirror bits reach the image.
    m_image->draw(t, colour, alpha, flip & 3u);
}

IntrusivePtr<AnimSource> AnimPicture::create(IntrusivePtr<Render::Anim> anim)
{
    if (!anim) return nullptr;
    sourceFileTag(__FILE__);
    return IntrusivePtr<AnimSource>::adopt(new AnimPicture(std::move(anim)));
}

void AnimPicture::release()
{
    if (m_refCount.fetch_sub(1) == 1) delete this;
}

void AnimPicture::drawFrame(uint32_t frame, const Text::Transform2x3& transform, uint32_t colour,
                            uint32_t alpha, uint32_t flags)
{
    float t[6];
    toArray(transform, t);
    const Render::AnimFrame held(m_anim.get(), frame);
    held.draw(t, colour, alpha, flags);
}

} // namespace Zentrel::Ui
