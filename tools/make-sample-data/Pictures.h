// The pictures of the sample data, drawn from simple shapes: backgrounds, the logo,
// buttons, frames, the cursor, the maker's splash and the fonts. Each returns the
// bytes of its resource file.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

// Fonts, by the size of their pixels in virtual-screen units, with an outline of the
// units given (-1: about a third of a pixel) and, for a narrower face, pixels of fewer
// units across (0: square pixels).
Bytes pixelFont(int scale, int outline = -1, int scaleAcross = 0);
// The ".font" file of the name: pixelFont at the scale.
SampleFile fontFile(const char* name, int scale);

// Start-up and the maker's splash.
Bytes mouseCursor();
inline constexpr uint32_t kSplashFrames = 48;
Bytes splashAnim();
Bytes splashColours(); // one 0xRRGGBB triple per splash frame

// Dialog pieces.
enum class Look
{
    Normal,
    Highlighted,
    Disabled,
};
Bytes bracketCorner();
Bytes textButton(Look look);       // "ButtonBg": 400 x 112
Bytes wideButton(Look look);       // "ButtonBG_Wide": 400 x 136
Bytes smallButton(Look look);      // "Small_button": 780 x 148
Bytes backButton(Look look);       // 112 x 112
Bytes colourButtonOverlay(Look look); // 288 x 88, over the button's colour
Bytes windowFrameTexture();
Bytes controllerButtonsAnim();

// The title screen.
enum class LogoPart
{
    Back,   // the ribbon
    Mid,    // "TAVESSA"
    Front,  // "MOORN"
    Whole,
    Flash,  // the whole logo in white
};
Bytes titleBackground();
Bytes bottomScreen(uint32_t top, uint32_t bottom);
Bytes logo(LogoPart part);
Bytes subtitle(bool flash);
Bytes startPrompt(const std::string& text, bool highlighted);

// The file select.
Bytes fileSelectArt(int variant); // 0 to 4
Bytes fileSelectGarland();
Bytes fileSelectBackground(int index);
Bytes fileButton(int slot, Look look);
enum class Icon
{
    Star,
    Music,
};
Bytes iconButton(Icon icon, bool highlighted);

// The game-over and thank-you screens.
Bytes gameOverLayer(int layer); // 1 (front) to 5 (back)
Bytes thankYouBackground();

} // namespace sample_data
