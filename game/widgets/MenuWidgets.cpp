/*
 * Builds the menu buttons. A ColorButton picks its label font once, in its constructor, by trying
 * the fonts in order until the label lays out on one line within 280 units. On each draw it paints
 * a filled 288x88 quad, the button image and the label, and it chooses the colour and the image
 * from its current enabled and highlighted state. The named factories differ only in their label
 * string, their colour pair and whether the button is swapped. The Back and text buttons are
 * engine buttons built from two loaded images; the text button's label is sized with
 * layoutFittingLabel.
 */
#include "game/widgets/MenuWidgets.h"

#include "engine/gfx/StockQuads.h"
#include "game/app/Text.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/UiResources.h"

using Zentrel::Text::Format;
using Zentrel::Text::FontRef;
using Zentrel::Ui::Transform;

const char* const ColorButton::kFonts[kFontCount] = {
    "UiColorButton.font",  "UiColorButton2.font", "UiColorButton3.font",
    "UiColorButton4.font", "UiColorButton5.font", "UiColorButton6.font",
};

ColorButton::ColorButton(Zentrel::Ui::Control* parent, uint32_t colour, uint32_t highlightColour, const char* label,
                         bool swapped)
    : Control(parent), m_drawNode(getVisible(), Zentrel::makeDelegate<&ColorButton::draw>(this)), m_colour(colour),
      m_highlightColour(highlightColour), m_image(loadUiImage("ColorButton.image")),
      m_highlightImage(loadUiImage("ColorButton_HL.image"))
{
    // After this swap, hitTest, which uses m_image, tests a swapped button against the highlight
    // image file.
    if (swapped)
    {
        std::swap(m_image, m_highlightImage);
        std::swap(m_colour, m_highlightColour);
    }
    // The first font whose layout takes one line within the width.
    for (int i = swapped ? 0 : 1; i < kFontCount; ++i)
    {
        // Unswapped buttons start at the second font and swapped ones at the first. When no font
        // fits, the layout made with the last font (index 5) is kept.
        m_labelFont = loadFont(kFonts[i]);
        m_label.clear();
        // The label wraps at kLabelWidth, so a label that is too long comes out as several lines
        // and fails the one-line test below.
        Zentrel::Text::layoutText(label, -1, -1, m_labelFont.get(), 0, kLabelWidth, 2, 0, m_label);
        if (m_label.getLineCount() == 1 && m_label.getInkWidth() <= kLabelWidth)
            break;
    }
    m_label.shiftLines(-12);
    m_label.alignInkBounds(0);
}

ColorButton::~ColorButton() = default;

uint32_t ColorButton::getShownColour() const
{
    // Disabled wins over every other state: a disabled button is 0x3A3A3A whether it is
    // highlighted or swapped.
    if (!isEnabled())
        return kDisabledColour;
    return isHighlighted() ? m_highlightColour : m_colour;
}

Zentrel::Ui::ImageSource* ColorButton::getShownImage() const
{
    // A disabled button shows m_image even while highlighted, which matches the colour rule above.
    if (isEnabled() && isHighlighted())
        return m_highlightImage.get();
    return m_image.get();
}

void ColorButton::draw()
{
    Transform world;
    m_drawNode.getWorldTransform(world);
    // The world transform's 2x3 matrix is packed in the order a, b, c, d, tx, ty; the quad is
    // drawn without a texture, in the shown colour, at alpha 255.
    const float affine[6] = {world.a, world.b, world.c, world.d, world.tx, world.ty};
    Zentrel::Gfx::drawTexturedQuad(affine, {kQuadWidth, kQuadHeight}, nullptr, getShownColour(), 255);
    if (Zentrel::Ui::ImageSource* image = getShownImage())
        image->draw(world, 0xFFFFFF, 255, 0);
    Format::drawPlain(world.movedTo(-3.0f, 6.0f), m_label, -1, 0xFFFFFF, 255);
}

bool ColorButton::hitTest(float x, float y)
{
    // Only m_image counts for hits, not the 288x88 quad.
    return isPointOnImage(m_drawNode, m_image.get(), x, y);
}

namespace
{

void makeNamed(ColorButtonPtr& out, Zentrel::Ui::Control* parent, const char* label, uint32_t colour,
               uint32_t highlightColour, bool swapped)
{
    // The argument order differs: makeNamed takes the label before the colours, while the
    // ColorButton constructor takes the colours first.
    out = std::make_shared<ColorButton>(parent, colour, highlightColour, label, swapped);
}

} // namespace

// Apply, Configure and Reset are unswapped; Copy, Erase, Exit Game and Options are swapped, so
// they look highlighted while idle.
void makeApplyButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("apply_button"), 0x047909, 0x0CF002, false);
}

void makeConfigureButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("configure_button"), 0x2684B2, 0x02E6E3, false);
}

void makeCopyButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("copy_button"), 0x0062A6, 0x0096FF, true);
}

void makeEraseButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("erase_button"), 0xA60000, 0xFF0000, true);
}

void makeExitGameButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    // Only this label comes from the desktop string table.
    makeNamed(out, parent, Text::getDesktopString("exit_game_button"), 0x360046, 0x670083, true);
}

void makeOptionsButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("options_button"), 0xA64900, 0xFF8B02, true);
}

void makeResetButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent)
{
    makeNamed(out, parent, Text::getString("reset_button"), 0xBB2D46, 0xFF517B, false);
}

void makeBackButton(ButtonPtr& out, Zentrel::Ui::Control* parent)
{
    const auto normal = loadUiImage("Back_00_Desktop.image");
    const auto highlighted = loadUiImage("Back_01_Desktop.image");
    out = std::make_shared<Zentrel::Ui::Button>(parent,
                                                Zentrel::Ui::ButtonImages{normal.get(), highlighted.get(), nullptr});
    // Giving the button the dialog's Back id makes dialogs treat it as the Back control.
    out->setId(static_cast<uint32_t>(Dialog::kBackId));
    out->setPosition(-810.0f, -400.0f);
}

FontRef layoutFittingLabel(const char* text, const char* const* fonts, int fontCount, int32_t maxInkWidth,
                           Format& out)
{
    FontRef font;
    // The first font whose unwrapped ink width fits wins. With a fontCount of 0, the returned
    // FontRef stays empty and out is left untouched.
    for (int i = 0; i < fontCount; ++i)
    {
        font = loadFont(fonts[i]);
        out.clear();
        Zentrel::Text::layoutText(text, -1, -1, font.get(), 0, -1, 2, 0, out);
        if (out.getInkWidth() <= maxInkWidth)
            break;
    }
    return font;
}

void makeTextButton(ButtonPtr& out, Zentrel::Ui::Control* parent, const char* label, int32_t id)
{
    static const char* const kFonts[] = {"UISmall.font", "UISmall2.font", "UISmall3.font"};
    const auto normal = loadUiImage("ButtonBg.image");
    const auto highlighted = loadUiImage("ButtonBg_HL.image");
    out = std::make_shared<Zentrel::Ui::Button>(parent,
                                                Zentrel::Ui::ButtonImages{normal.get(), highlighted.get(), nullptr});
    Format format;
    // The ink limit is the background's width, truncated to an integer, minus 80; for example, a
    // background 400 wide allows ink up to 320.
    layoutFittingLabel(label, kFonts, 3, int32_t(normal->getFloatWidth()) - 80, format);
    out->setText(format);
    out->setId(static_cast<uint32_t>(id));
}
