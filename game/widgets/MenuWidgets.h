// The small pieces menus are built from: the coloured menu button and its named
// instances, the Back button and the text button on a button background.
#pragma once

#include "engine/Ui/Button.h"
#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"

#include <cstdint>
#include <memory>

// A filled rectangle of the button's colour under a white button image and a label.
// A swapped button looks highlighted while idle and plain while highlighted.
class ColorButton : public Zentrel::Ui::Control
{
public:
    static constexpr uint32_t kDisabledColour = 0x3A3A3A;
    static constexpr float kQuadWidth = 288.0f;
    static constexpr float kQuadHeight = 88.0f;
    static constexpr int32_t kLabelWidth = 280;
    static constexpr int kFontCount = 6;
    static const char* const kFonts[kFontCount];

    ColorButton(Zentrel::Ui::Control* parent, uint32_t colour, uint32_t highlightColour, const char* label,
                bool swapped);
    ~ColorButton() override;

    // On the idle image: origin-relative, left and bottom edges inside.
    bool hitTest(float x, float y) override;
    void draw();

    // The colour and image the button draws with now.
    uint32_t getShownColour() const;
    Zentrel::Ui::ImageSource* getShownImage() const;
    const Zentrel::Text::Format& getLabel() const { return m_label; }
    // The font the label was laid out with.
    const Zentrel::Text::Font* getLabelFont() const { return m_labelFont.get(); }

private:
    Zentrel::Ui::Visible m_drawNode;
    uint32_t m_colour;
    uint32_t m_highlightColour;
    Zentrel::Ui::ImageRef m_image;
    Zentrel::Ui::ImageRef m_highlightImage;
    Zentrel::Text::Format m_label;
    Zentrel::Text::FontRef m_labelFont;
};

using ColorButtonPtr = std::shared_ptr<ColorButton>;
using ButtonPtr = std::shared_ptr<Zentrel::Ui::Button>;

void makeApplyButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeConfigureButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeCopyButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeEraseButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeExitGameButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeOptionsButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);
void makeResetButton(ColorButtonPtr& out, Zentrel::Ui::Control* parent);

// "Back_00_Desktop.image" / "Back_01_Desktop.image", id 999999, at (-810, -400).
void makeBackButton(ButtonPtr& out, Zentrel::Ui::Control* parent);
// "ButtonBg.image" / "ButtonBg_HL.image" with the label in the largest of the small
// UI fonts that fits 80 units inside the background.
void makeTextButton(ButtonPtr& out, Zentrel::Ui::Control* parent, const char* label, int32_t id);

// Lays the text out centred without a width limit in the first of the fonts whose
// ink width is at most maxInkWidth; with none fitting, the last layout stays.
// Returns the font used.
Zentrel::Text::FontRef layoutFittingLabel(const char* text, const char* const* fonts, int fontCount,
                                          int32_t maxInkWidth, Zentrel::Text::Format& out);
