// The two-line caption shown over the game view when a boss encounter starts (the
// boss's name above a short description) and when an area name is announced. Built
// once from a title key of "BossInfo.text", it keeps both texts as laid-out glyphs
// and is drawn by the world after its layers while the world's title-card slot
// points to it. It does not animate itself: its owner sets the two alphas every tick
// and clears the world's slot before deleting it.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/text/GlyphTexture.h"
#include "game/world/TitleCard.h"

#include <cstdint>
#include <vector>

namespace Zentrel::Text
{
class TextSheet;
}

class BossTitleCard : public TitleCard
{
public:
    static constexpr const char* kSheetName = "BossInfo.text";
    static constexpr const char* kNameFont = "BossName.font";
    static constexpr const char* kDescFont = "BossDesc.font";
    // Heights of the two lines above the screen's centre, in virtual pixels.
    static constexpr float kNameY = 160.0f;
    static constexpr float kDescY = 80.0f;

    struct GlyphQuad
    {
        Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> fill;
        // The glyph's outline image; null when the font has none.
        Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> outline;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Lays out the rows "<key>_Name" and "<key>_Desc" and reads the four colours.
    explicit BossTitleCard(const char* key);
    BossTitleCard(const BossTitleCard&) = delete;
    BossTitleCard& operator=(const BossTitleCard&) = delete;

    // Draws over the whole screen, origin at its centre: each line's outlines, then
    // its fills.
    void draw() const;
    void draw(const Zentrel::Render::Camera2&) override { draw(); }
    void setAlphas(float name, float description) override
    {
        nameAlpha = name;
        descAlpha = description;
    }
    // Installs the cards of this class as the title cards other bands make.
    static void registerMaker();

    // The row's "red", "green" and "blue" cells as 0xRRGGBB: each the decimal number
    // at the start of its cell, 255 at most; a missing cell reads as 0.
    static uint32_t readColour(const Zentrel::Text::TextSheet& sheet, const char* key);

    float nameAlpha = 0.0f;
    float descAlpha = 0.0f;
    uint32_t nameColour = 0xFFFFFF;
    uint32_t nameStrokeColour = 0x000000;
    uint32_t descColour = 0xFFFFFF;
    uint32_t descStrokeColour = 0x000000;
    std::vector<GlyphQuad> nameGlyphs;
    std::vector<GlyphQuad> descGlyphs;

private:
    void layoutTexts(const char* key);
};
