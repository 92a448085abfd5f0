/*
 * Wraps the engine's image and font loaders so menus get reference-holding UI pictures and fonts
 * by name.
 */
#include "game/frontend/UiResources.h"

#include "engine/Ui/PictureSources.h"
#include "engine/render/Anim.h"

Zentrel::Ui::ImageRef loadUiImage(const char* name)
{
    return Zentrel::Ui::ImagePicture::create(Zentrel::Render::Image::load(name));
}

Zentrel::Text::FontRef loadFont(const char* name)
{
    return Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load(name));
}
