// Loading the pictures and fonts that menus show, by resource name.
#pragma once

#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"

// The named image as a UI picture, with one reference held by the result.
Zentrel::Ui::ImageRef loadUiImage(const char* name);
// The named font with one reference held by the result.
Zentrel::Text::FontRef loadFont(const char* name);
