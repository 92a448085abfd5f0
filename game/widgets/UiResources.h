// Loading the pictures and fonts that menus show, by resource name.
#pragma once

#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"

class AppContext;

// The named image as a UI picture, with one reference held by the result.
Zentrel::Ui::ImageRef loadUiImage(const char* name);
// The named font with one reference held by the result.
Zentrel::Text::FontRef loadFont(const char* name);
// Whether the point (in the tree root's space) lies on the image as the node shows
// it: origin-relative, the left and bottom edges inside, the right and top outside.
// False without an image.
bool isPointOnImage(const Zentrel::Ui::Visible& node, const Zentrel::Ui::ImageSource* image, float x, float y);

// Raises the application's letterbox count for a screen's run.
class LetterboxScope
{
public:
    explicit LetterboxScope(AppContext& app);
    ~LetterboxScope();
    LetterboxScope(const LetterboxScope&) = delete;
    LetterboxScope& operator=(const LetterboxScope&) = delete;

private:
    AppContext& m_app;
};
