/*
 * Builds buttons and static images on top of Control. A button hooks its update into the process
 * so that refreshImage runs on every tick and picks the face image from the three stored
 * references and the control's enabled and highlighted flags. Hits are tested by mapping the point
 * into the face image's own space.
 */
#include "engine/Ui/Button.h"

namespace Zentrel::Ui
{

Button::Button(Process* process, Visible* visibleParent, const ButtonImages& images)
    : Control(process, visibleParent)
{
    init(visibleParent, images);
}

Button::Button(Control* parent, const ButtonImages& images) : Control(parent)
{
    init(parent->getVisible(), images);
}

void Button::init(Visible* visibleParent, const ButtonImages& images)
{
    // This ties refreshImage to the process, so changes made through setEnabled or setHighlighted
    // show up at the next update.
    m_updateNode.assign(getProcess(), makeDelegate<&Button::update>(this));
    setVisibleParent(visibleParent);
    m_images[0] = ImageRef(images.normal);
    m_images[1] = ImageRef(images.highlighted);
    m_images[2] = ImageRef(images.disabled);
    // The face starts with no image; refreshImage gives it the right one from the stored
    // references.
    m_face.reset(getVisible(), nullptr, Transform());
    refreshImage();
    m_label.reset(getVisible(), Text::Format(), Transform());
}

void Button::refreshImage()
{
    ImageSource* image = m_images[0].get();
    if (!isEnabled() && m_images[2]) image = m_images[2].get();
    if (isHighlighted() && m_images[1]) image = m_images[1].get();
    // The image is set only when it changes, so the per-tick refresh leaves an unchanged face
    // alone.
    if (image != m_face.getImage()) m_face.setImage(image);
}

void Button::setDisabledImage(ImageSource* image)
{
    m_images[2] = ImageRef(image);
    refreshImage();
}

bool Button::hitTest(float x, float y)
{
    ImageSource* image = m_face.getImage();
    if (!image) return false;
    Transform inverse;
    m_face.getInverseWorldTransform(inverse);
    float qx = 0, qy = 0;
    inverse.apply(x, y, qx, qy);
    // Adding the origin measures from the image's edge. For an image 64 wide with origin 32, local
    // x of -32 gives 0 (inside) and 32 gives 64 (outside).
    qx += image->getFloatOriginX();
    qy += image->getFloatOriginY();
    return qx >= 0.0f && qx < image->getFloatWidth() && qy >= 0.0f && qy < image->getFloatHeight();
}

StaticImage::StaticImage(Process* process, Visible* visibleParent, ImageSource* image,
                         const Transform& transform)
    : Control(process, visibleParent)
{
    // The image node keeps the identity; the placement goes into the control's base transform,
    // which update combines with the slide offsets.
    m_image.reset(getVisible(), image, Transform());
    setTransform(transform);
}

StaticImage::StaticImage(Control* parent, ImageSource* image, const Transform& transform) : Control(parent)
{
    m_image.reset(getVisible(), image, Transform());
    setTransform(transform);
}

} // namespace Zentrel::Ui
