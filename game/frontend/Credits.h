// The staff roll after a finished game. The roll is a small text script,
// "Credits_HD.txt" in "Credits.vol": '#image' lines show a picture, every other line
// is centred marked-up text in which "$(loc:key)" stands for the game text's entry.
// The items are stacked from the top down and scroll up at 3 units a frame (12 while
// up is held); once the roll has stopped, a skip input or three seconds end it with a
// fade to black. A malformed script raises an exception naming the file and the line.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/GlyphTexture.h"
#include "engine/text/Layout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppContext;
struct FrontEndScreens;

struct CreditsGlyph
{
    Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> plain;
    // The glyph's first variant; null when the font has none.
    Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> styled;
    uint32_t colour = 0xFFFFFF;
    uint32_t underlayColour = 0x000000;
    float x = 0.0f;
    float y = 0.0f;
};

// One item of the roll: a laid-out text block, a picture or a blank gap.
class CreditsItem
{
public:
    // Style 1 text (variant byte 0) is underlaid in this colour, style 0 text in black.
    static constexpr uint32_t kStyle1Underlay = 0x0C569E;

    explicit CreditsItem(const Zentrel::Text::Format& format);
    explicit CreditsItem(Zentrel::Ui::ImageRef image);
    explicit CreditsItem(int32_t height) : m_height(height) {}

    int32_t getHeight() const { return m_height; }
    const std::vector<CreditsGlyph>& getGlyphs() const { return m_glyphs; }
    Zentrel::Ui::ImageSource* getImage() const { return m_image.get(); }

    // The two passes of a draw with the item's top edge at y.
    void drawUnderlay(float y) const;
    void draw(float y) const;

private:
    int32_t m_height = 0;
    std::vector<CreditsGlyph> m_glyphs;
    Zentrel::Ui::ImageRef m_image;
};

struct CreditsEntry
{
    std::shared_ptr<CreditsItem> item;
    // The y of the item's top edge within the roll: 0 or below.
    int32_t top = 0;
};

class CreditsRoll
{
public:
    static constexpr int32_t kImageGap = 40;
    static constexpr int32_t kTextGap = 30;
    static constexpr int32_t kBlankGap = 40;

    // Appends the item below the stack, the gap above it unless it is the first item
    // or has no height.
    void append(std::shared_ptr<CreditsItem> item, int32_t gap);
    // Draws the entries whose band overlaps bottom..top with the roll scrolled up by
    // scroll: every underlay first, then every item.
    void draw(float scroll, float bottom, float top) const;
    bool isVisible(const CreditsEntry& entry, float scroll, float bottom, float top) const;

    const std::vector<CreditsEntry>& getEntries() const { return m_entries; }
    uint32_t getTotalHeight() const { return m_totalHeight; }

private:
    std::vector<CreditsEntry> m_entries;
    uint32_t m_totalHeight = 0;
};

namespace Credits
{
inline constexpr const char* kVolume = "Credits.vol";
inline constexpr const char* kScript = "Credits_HD.txt";
inline constexpr int32_t kMusicTrack = 35; // "m_credits"
inline constexpr int32_t kLineWidth = 1280;
inline constexpr float kSpeed = 3.0f;
inline constexpr float kFastSpeed = 12.0f;
// Frames the stopped roll stays before it fades out by itself.
inline constexpr uint32_t kEndFrames = 180;

// One script line read: an image to show, text to lay out, or nothing at all.
struct Line
{
    enum class Kind
    {
        None,
        Image,
        Text,
    };
    Kind kind = Kind::Text;
    std::string value;
};

// Reads one line (number n, from 1). A fault raises naming the line: an unknown
// directive, an unclosed literal or macro with the script's own fixed messages, an
// image name outside the data directory naming the script as well.
Line parseLine(const std::string& line, uint32_t n, const char* scriptName = kScript);
// The script's text (up to the first 0 byte within the size) as a roll, each line
// laid out with the font set; blank items are blankHeight high.
void buildRoll(const uint8_t* data, size_t size, const Zentrel::Text::FontSet& fonts, int32_t blankHeight,
               CreditsRoll& roll, const char* scriptName = kScript);
// Style 0 "Credits0.font" (variant byte 1) and style 1 "Credits1.font" (byte 0).
void makeFontSet(Zentrel::Text::FontSet& fonts, Zentrel::Text::Font* style0, Zentrel::Text::Font* style1);
} // namespace Credits

// Runs the credits to their end.
void RunCredits(AppContext& app);
