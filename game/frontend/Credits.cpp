/*
 * Turns the credits script into a stack of drawable items and scrolls that stack up the screen.
 * parseLine classifies each script line, and buildRoll turns text into laid-out glyph items,
 * '#image' lines into picture items and glyphless text into blank items, appending each to a
 * CreditsRoll. The roll records each item's top offset below the stack's start and the running
 * total height. RunCredits raises the scroll every frame, clamps it at the total height and fades
 * out when the roll has waited long enough or the player skips.
 */
#include "game/frontend/Credits.h"

#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Path.h"
#include "engine/Core/Strings.h"
#include "engine/gfx/Context.h"
#include "engine/text/Font.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/sound/Snd.h"
#include "game/widgets/UiResources.h"

#include <cstring>

using Zentrel::Text::GlyphTexture;
using Zentrel::Text::Transform2x3;

CreditsItem::CreditsItem(const Zentrel::Text::Format& format)
{
    const Zentrel::Text::TextBounds* ink = format.getInkBounds();
    // An empty ink box (max below min) gives height 0, which later makes append drop the gap above
    // the item.
    m_height = ink->maxY >= ink->minY ? ink->maxY - ink->minY : 0;
    m_glyphs.reserve(format.getGlyphCount());
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const Zentrel::Text::GlyphPlacement& placement = format.getGlyph(i);
        CreditsGlyph glyph;
        // Each glyph keeps its texture with variant -1 for the main pass; when the font has
        // variants, variant 0 is fetched as well for the underlay pass.
        glyph.plain =
            Zentrel::IntrusivePtr<GlyphTexture>::adopt(GlyphTexture::get(*placement.font, placement.glyph, -1));
        if (placement.font->getVariantCount() > 0)
            glyph.styled =
                Zentrel::IntrusivePtr<GlyphTexture>::adopt(GlyphTexture::get(*placement.font, placement.glyph, 0));
        // Variant byte 0 is the style 1 font (see makeFontSet), so only that text gets the
        // coloured underlay.
        glyph.underlayColour = placement.variant == 0 ? kStyle1Underlay : 0x000000;
        glyph.x = float(placement.x);
        glyph.y = float(placement.y);
        m_glyphs.push_back(std::move(glyph));
    }
}

CreditsItem::CreditsItem(Zentrel::Ui::ImageRef image) : m_image(std::move(image))
{
    // The height is truncated to a whole number, and a null image gives 0.
    m_height = m_image ? int32_t(m_image->getFloatHeight()) : 0;
}

void CreditsItem::drawUnderlay(float y) const
{
    for (const CreditsGlyph& glyph : m_glyphs)
        if (glyph.styled)
            glyph.styled->draw(Transform2x3::translation(glyph.x, y + glyph.y), glyph.underlayColour, 255);
}

void CreditsItem::draw(float y) const
{
    for (const CreditsGlyph& glyph : m_glyphs)
        glyph.plain->draw(Transform2x3::translation(glyph.x, y + glyph.y), glyph.colour, 255);
    if (m_image)
        m_image->draw(Transform2x3::translation(0.0f, y - float(uint32_t(m_height) / 2)), 0xFFFFFF, 255, 0);
}

void CreditsRoll::append(std::shared_ptr<CreditsItem> item, int32_t gap)
{
    // Worked case: the first item, 50 high with gap 30, gets top 0 and total 50; the next, 20 high
    // with gap 30, gets top -80 and total 100.
    if (m_totalHeight == 0 || item->getHeight() == 0)
        gap = 0;
    CreditsEntry entry;
    entry.top = -int32_t(m_totalHeight + uint32_t(gap));
    m_totalHeight += uint32_t(gap + item->getHeight());
    entry.item = std::move(item);
    m_entries.push_back(std::move(entry));
}

bool CreditsRoll::isVisible(const CreditsEntry& entry, float scroll, float bottom, float top) const
{
    // y is the item's top edge on screen; the item shows while its top is above bottom and its
    // lower edge (y minus height) is below top.
    const float y = float(entry.top) + scroll;
    return y > bottom && y - float(entry.item->getHeight()) < top;
}

void CreditsRoll::draw(float scroll, float bottom, float top) const
{
    for (const CreditsEntry& entry : m_entries)
        if (isVisible(entry, scroll, bottom, top))
            entry.item->drawUnderlay(float(entry.top) + scroll);
    for (const CreditsEntry& entry : m_entries)
        if (isVisible(entry, scroll, bottom, top))
            entry.item->draw(float(entry.top) + scroll);
}

namespace Credits
{

Line parseLine(const std::string& line, uint32_t n, const char* scriptName)
{
    Line out;
    if (!line.empty() && line[0] == '#')
    {
        // The directive name runs from after the '#' to the first space or tab, or to the end of
        // the line.
        const size_t end = line.find_first_of(" \t", 1);
        const std::string name = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (name != "image")
            Zentrel::throwExceptionf("Credits line %u: Unrecognized directive: #%s", n, name.c_str());
        // Skips the six characters of "#image"; a bare "#image" leaves an empty argument.
        std::string argument = Zentrel::trim(line.substr(6));
        const bool opens = !argument.empty() && argument.front() == '"';
        const bool closes = !argument.empty() && argument.back() == '"';
        // Quotes must come in a pair: a lone '"' counts as unclosed too, since one character both
        // opens and closes.
        if (opens != closes || (opens && argument.size() == 1))
            Zentrel::throwExceptionf("Credits line %u: unclosed literal", n);
        if (opens)
            argument = argument.substr(1, argument.size() - 2);
        if (!Zentrel::isSafeDataName(argument))
            Zentrel::throwExceptionf("Credits line %u: image name outside the data directory: %s (\"%s\")", n,
                                     argument.c_str(), scriptName);
        out.kind = Line::Kind::Image;
        out.value = std::move(argument);
        return out;
    }

    // "$(loc:key)" is replaced by the game text entry for key; any other macro expands to nothing.
    // For example "By $(loc:k)" becomes "By " followed by that entry.
    bool hadMacro = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '$' && i + 1 < line.size() && line[i + 1] == '(')
        {
            const size_t close = line.find(')', i + 2);
            if (close == std::string::npos) Zentrel::throwExceptionf("Credits line %u: unclosed macro", n);
            const std::string name = line.substr(i + 2, close - (i + 2));
            if (name.compare(0, 4, "loc:") == 0)
                out.value += Text::getString(name.c_str() + 4);
            hadMacro = true;
            i = close;
        }
        else
        {
            out.value += line[i];
        }
    }
    // A line made only of macros that expand to nothing is dropped, while an empty line without
    // macros stays Text and becomes a blank item in buildRoll.
    if (hadMacro && out.value.empty())
        out.kind = Line::Kind::None;
    return out;
}

void makeFontSet(Zentrel::Text::FontSet& fonts, Zentrel::Text::Font* style0, Zentrel::Text::Font* style1)
{
    fonts.setStyle(0, style0, nullptr, nullptr, nullptr, 0, 1);
    fonts.setStyle(1, style1, nullptr, nullptr, nullptr, 0, 0);
}

void buildRoll(const uint8_t* data, size_t size, const Zentrel::Text::FontSet& fonts, int32_t blankHeight,
               CreditsRoll& roll, const char* scriptName)
{
    // The text stops at the first 0 byte within size; a size of 0 skips the search and gives an
    // empty script.
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    const size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    std::vector<std::string> lines;
    Zentrel::splitLines(std::string(reinterpret_cast<const char*>(data), length), lines);

    uint32_t n = 0;
    for (const std::string& text : lines)
    {
        // Line numbers start at 1 because of the pre-increment, matching parseLine's messages.
        const Line line = parseLine(text, ++n, scriptName);
        switch (line.kind)
        {
        case Line::Kind::None:
            break;
        case Line::Kind::Image:
            roll.append(std::make_shared<CreditsItem>(loadUiImage(line.value.c_str())), CreditsRoll::kImageGap);
            break;
        case Line::Kind::Text:
        {
            Zentrel::Text::Format format;
            Zentrel::Text::layoutMarkup(line.value.c_str(), -1, -1, fonts, kLineWidth, 2, 8, format);
            // Text that lays out to no glyphs, such as an empty line, becomes a gap blankHeight
            // high instead.
            if (format.getGlyphCount() > 0)
                roll.append(std::make_shared<CreditsItem>(format), CreditsRoll::kTextGap);
            else
                roll.append(std::make_shared<CreditsItem>(blankHeight), CreditsRoll::kBlankGap);
            break;
        }
        }
    }
}

} // namespace Credits

void RunCredits(AppContext& app)
{
    LoadGameVolume(Credits::kVolume, false);
    const AnalyticsScreen analytics("Credits");
    Snd::PlayMusic(Credits::kMusicTrack, 1.0f / 30.0f);

    const Zentrel::Text::FontRef style0 = loadFont("Credits0.font");
    const Zentrel::Text::FontRef style1 = loadFont("Credits1.font");
    Zentrel::Text::FontSet fonts;
    Credits::makeFontSet(fonts, style0.get(), style1.get());
    // Blank lines take the height of one line of the style 1 font.
    const int32_t blankHeight = style1->getLineHeight();

    CreditsRoll roll;
    {
        // The File lives only in this block, so the script is released once the roll is built.
        const Zentrel::File script = Zentrel::File::open(Credits::kScript);
        Credits::buildRoll(script.getData(), script.getSize(), fonts, blankHeight, roll);
    }

    const float half = AppContext::getVirtualHeight() / 2;
    // Starting at minus half the screen puts the first item's top edge at the bottom of the
    // screen. At the clamp, scroll equals the total height, so the last item's lower edge sits at
    // y 0, the screen's centre.
    float scroll = -half;
    bool ended = false;
    uint32_t endFrames = 0;
    Transition::fadeIn();
    while (!Transition::isFadedOut())
    {
        scroll += GameControls::isMenuUpHeld() ? Credits::kFastSpeed : Credits::kSpeed;
        if (scroll > float(roll.getTotalHeight()))
        {
            scroll = float(roll.getTotalHeight());
            ended = true;
        }
        if (ended)
        {
            ++endFrames;
            // After more than 180 frames at the end, or a skip, the fade to black starts; it is
            // requested again every later frame until the fade completes and the loop ends.
            if (endFrames > Credits::kEndFrames || GameControls::isSkipPressed())
            {
                Transition::setColour(0x000000);
                Transition::setDuration(1.0f);
                Transition::fadeOut();
            }
        }

        app.update();
        app.draw();
        {
            const Zentrel::Gfx::PixelRect& box = app.getLetterbox();
            // The roll is drawn inside the app's letterbox and render target, between app.draw and
            // the overlays.
            const Zentrel::Gfx::ViewportScope viewport(app.isViewportWholeTarget() ? 1 : 0, box.left, box.top,
                                                       box.right, box.bottom);
            const Zentrel::Gfx::RenderTargetScope target(*app.getRenderTargetDesc());
            roll.draw(scroll, -half, half);
        }
        app.drawOverlays();
        // The music fades out for as long as the screen is fading.
        if (Transition::isFadingOut())
            Snd::fadeOutMusic();
        app.endFrame();
    }
}
