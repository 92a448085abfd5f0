/*
 * Builds and draws a boss title card from the rows of the boss info text sheet. Each line's text
 * is laid out once into glyph quads, each holding a fill texture and, when the font has one, an
 * outline texture. The line colours come from the same rows. draw renders both lines with the
 * alphas the owner last set, mapping virtual pixels to the screen with the origin at its centre.
 * registerMaker makes the title-card maker produce this class.
 */
#include "game/bosses/BossTitleCard.h"

#include "engine/Core/Language.h"
#include "engine/gfx/Context.h"
#include "engine/text/Font.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "game/app/AppContext.h"
#include "game/app/NumberText.h"

#include <algorithm>
#include <string>

namespace
{

using Zentrel::Text::FontRef;

std::vector<BossTitleCard::GlyphQuad> layoutLine(const char* text, const FontRef& font)
{
    Zentrel::Text::Format format;
    // The layout width is the virtual screen width; each glyph keeps its laid-out position within
    // the line.
    Zentrel::Text::layoutText(text, -1, -1, font.get(), 0, AppContext::getVirtualWidthInt(), 2, 0, format);
    std::vector<BossTitleCard::GlyphQuad> quads;
    quads.reserve(format.getGlyphCount());
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const Zentrel::Text::GlyphPlacement& placement = format.getGlyph(i);
        BossTitleCard::GlyphQuad quad;
        // Variant -1 is the glyph's fill; adopt takes over the reference that get returns.
        quad.fill = Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture>::adopt(
            Zentrel::Text::GlyphTexture::get(*placement.font, placement.glyph, -1));
        // Outlines come from variant 0 and only from fonts that have variants; otherwise outline
        // stays null and drawLine skips it.
        if (placement.font->getVariantCount() > 0)
            quad.outline = Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture>::adopt(
                Zentrel::Text::GlyphTexture::get(*placement.font, placement.glyph, 0));
        quad.x = float(placement.x);
        quad.y = float(placement.y);
        quads.push_back(std::move(quad));
    }
    return quads;
}

void drawLine(const std::vector<BossTitleCard::GlyphQuad>& quads, float lineY, uint32_t stroke, uint32_t fill,
              uint32_t alpha)
{
    // Every outline is drawn before any fill, so a glyph's outline never covers a neighbouring
    // glyph's fill.
    for (const BossTitleCard::GlyphQuad& quad : quads)
        if (quad.outline)
            quad.outline->draw(Zentrel::Text::Transform2x3::translation(quad.x, quad.y + lineY), stroke, alpha);
    for (const BossTitleCard::GlyphQuad& quad : quads)
        quad.fill->draw(Zentrel::Text::Transform2x3::translation(quad.x, quad.y + lineY), fill, alpha);
}

// Out-of-range alphas are clamped, then truncated: 0.5 gives 127.
uint32_t alphaOf(float alpha) { return uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f); }

} // namespace

// A null key is laid out as an empty key instead of being dereferenced.
BossTitleCard::BossTitleCard(const char* key) { layoutTexts(key ? key : ""); }

void BossTitleCard::layoutTexts(const char* key)
{
    const auto sheet =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetName));
    const FontRef nameFont = FontRef::adopt(Zentrel::Text::Font::load(kNameFont));
    const FontRef descFont = FontRef::adopt(Zentrel::Text::Font::load(kDescFont));
    // Texts are taken in the current language; the colour cells are read from the same rows under
    // the channel columns.
    const char* language = Zentrel::Language::getName();
    const std::string base = key;
    const std::string name = base + "_Name";
    const std::string desc = base + "_Desc";

    nameColour = readColour(*sheet, name.c_str());
    nameStrokeColour = readColour(*sheet, (base + "_NameStroke").c_str());
    descColour = readColour(*sheet, desc.c_str());
    descStrokeColour = readColour(*sheet, (base + "_DescStroke").c_str());
    nameGlyphs = layoutLine(sheet->getString(name.c_str(), language), nameFont);
    descGlyphs = layoutLine(sheet->getString(desc.c_str(), language), descFont);
}

uint32_t BossTitleCard::readColour(const Zentrel::Text::TextSheet& sheet, const char* key)
{
    uint32_t colour = 0;
    // Red is shifted in first and ends in the top byte: cells of 300, 128 and 0 give 0xFF8000.
    for (const char* channel : {"red", "green", "blue"})
    {
        const int32_t value = parseLeadingInt(sheet.getString(key, channel));
        colour = colour << 8 | (value >= 255 ? 255u : uint32_t(value) & 0xFFu);
    }
    return colour;
}

void BossTitleCard::draw() const
{
    const Zentrel::Gfx::RenderTargetScope scope{Zentrel::Gfx::RenderTargetDesc()};
    // Dividing by half the virtual size maps virtual pixels to -1..1: on a 1280-wide view, x 640
    // lands on the right edge.
    const float scale[6] = {2.0f / AppContext::getVirtualWidth(), 0.0f, 0.0f, 2.0f / AppContext::getVirtualHeight(),
                            0.0f, 0.0f};
    Zentrel::Gfx::setModelTransform2D(scale, 0.0f, 1.0f);
    drawLine(nameGlyphs, kNameY, nameStrokeColour, nameColour, alphaOf(nameAlpha));
    drawLine(descGlyphs, kDescY, descStrokeColour, descColour, alphaOf(descAlpha));
}

void BossTitleCard::registerMaker()
{
    TitleCard::setMaker([](const char* key) -> std::unique_ptr<TitleCard> { return std::make_unique<BossTitleCard>(key); });
}
