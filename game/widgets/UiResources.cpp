/*
 * Loads UI images and fonts by resource name, tests whether a point in root space falls on a
 * node's image, and holds the application's letterbox raised for a scope's lifetime.
 */
#include "game/widgets/UiResources.h"

#include "engine/Ui/PictureSources.h"
#include "engine/render/Anim.h"
#include "game/app/AppContext.h"

Zentrel::Ui::ImageRef loadUiImage(const char* name)
{
    return Zentrel::Ui::ImagePicture::create(Zentrel::Render::Image::load(name));
}

Zentrel::Text::FontRef loadFont(const char* name)
{
    return Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load(name));
}

bool isPointOnImage(const Zentrel::Ui::Visible& node, const Zentrel::Ui::ImageSource* image, float x, float y)
{
    if (!image)
        return false;
    Zentrel::Ui::Transform inverse;
    node.getInverseWorldTransform(inverse);
    float qx = 0.0f;
    float qy = 0.0f;
    // Brings the point into the node's local space; adding the image origin then makes 0 to width
    // and 0 to height the image's own area.
    inverse.apply(x, y, qx, qy);
    qx += image->getFloatOriginX();
    qy += image->getFloatOriginY();
    return qx >= 0.0f && qx < image->getFloatWidth() && qy >= 0.0f && qy < image->getFloatHeight();
}

LetterboxScope::LetterboxScope(AppContext& app) : m_app(app)
{
    m_app.raiseLetterbox();
}

LetterboxScope::~LetterboxScope()
{
    m_app.lowerLetterbox();
}
