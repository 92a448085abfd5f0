#include "tools/make-sample-data/OptionsPictures.h"

#include "tools/datakit/ImageWriter.h"
#include "tools/make-sample-data/Canvas.h"

namespace sample_data
{
namespace
{


// An arrow pointing left (or right) in a 280 x 40 canvas.
void arrow(Canvas& c, bool right, Rgba colour)
{
    const float tip = right ? 270.0f : 10.0f;
    const float back = right ? 252.0f : 28.0f;
    c.fillPolygon({{tip, 20}, {back, 7}, {back, 33}}, colour);
}

} // namespace

Bytes selectorBox(SelectorLook look)
{
    Canvas c(280, 40);
    if (look == SelectorLook::Box)
    {
        c.fillRoundRect(2, 2, 276, 36, 10, withAlpha(kNavy, 230));
        c.strokeRoundRect(2, 2, 276, 36, 10, 2, kFoam);
        arrow(c, false, kFoam);
        arrow(c, true, kFoam);
    }
    else
    {
        const bool right = look == SelectorLook::RightLit;
        Canvas lit(280, 40);
        arrow(lit, right, kGold);
        c.draw(lit.dilated(2, withAlpha(kGold, 110)), 0, 0);
        c.draw(lit, 0, 0);
    }
    return centredImageFile(c, 2);
}

Bytes sliderTrack()
{
    Canvas c(250, 10);
    c.fillRoundRect(0, 1, 250, 8, 4, withAlpha(kInk, 220));
    c.fillRoundRect(1, 3, 248, 4, 2, kTeal);
    return centredImageFile(c, 2);
}

Bytes sliderKnob()
{
    Canvas c(20, 30);
    c.fillRoundRect(1, 1, 18, 28, 6, kInk);
    c.fillRoundRect(3, 3, 14, 24, 5, kGold);
    c.fillRect(9, 7, 2, 16, withAlpha(kInk, 120));
    return centredImageFile(c, 2);
}

Bytes controllerPicture()
{
    // 300 x 250 pixels, drawn at 2 units each; the canvas runs downward, so a label
    // at (x, y) units from the centre points at pixel (150 + x / 2, 125 - y / 2).
    // A dark body, so that the warm yellow labels over it read clearly.
    const Rgba bodyColour = rgb(0x2C303B);
    const Rgba padColour = rgb(0x9AA0AE);
    Canvas c(300, 250);
    Canvas body(300, 250);
    body.fillEllipse(70, 135, 62, 70, bodyColour);
    body.fillEllipse(230, 135, 62, 70, bodyColour);
    body.fillRoundRect(60, 70, 180, 110, 40, bodyColour);
    c.draw(body.dilated(2, padColour), 0, 0);
    c.draw(body, 0, 0);
    // Shoulder buttons (scimitar left, hat right).
    c.fillRoundRect(26, 58, 64, 14, 6, kNavy);
    c.fillRoundRect(210, 58, 64, 14, 6, kNavy);
    // The left stick and the pad under it (movement).
    c.fillCircle(80, 110, 22, padColour);
    c.fillCircle(80, 110, 16, kNavy);
    c.fillRect(102, 140, 10, 30, padColour);
    c.fillRect(92, 150, 30, 10, padColour);
    // Back and start (submenu, pause).
    c.fillRoundRect(112, 100, 18, 10, 4, kCream);
    c.fillRoundRect(170, 100, 18, 10, 4, kCream);
    // The four face buttons.
    const struct
    {
        float x;
        float y;
        Rgba colour;
    } face[4] = {{218, 90, kGold}, {238, 110, rgb(0xB23A48)}, {218, 130, kTeal}, {198, 110, rgb(0x457B9D)}};
    for (const auto& button : face)
    {
        c.fillCircle(button.x, button.y, 9, kInk);
        c.fillCircle(button.x, button.y, 7, button.colour);
    }
    return centredImageFile(c, 2);
}

Bytes rowLabelFrameTexture()
{
    Canvas c(128, 128);
    c.fillRoundRect(16, 16, 96, 96, 20, withAlpha(kNavy, 235));
    c.strokeRoundRect(16, 16, 96, 96, 20, 3, kFoam);
    return canvasTexture(c);
}

Bytes rowKeyFrameTexture()
{
    Canvas c(128, 128);
    c.fillRoundRect(14, 20, 100, 92, 16, withAlpha(kInk, 235));
    c.strokeRoundRect(14, 20, 100, 92, 16, 3, kGold);
    return canvasTexture(c);
}

} // namespace sample_data
