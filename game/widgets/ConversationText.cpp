/*
 * Builds a fill texture, and an outline texture when the font has variants, for each laid-out
 * glyph. Then each process tick adds speed to progress, and draw shows the first floor(progress)
 * glyphs through the node's delegate. Negative progress shows everything and stops the advance.
 * getShownBounds and ofNode let other code measure the text and find it from its node.
 */
#include "game/widgets/ConversationText.h"

#include "engine/gfx/Frame.h"
#include "engine/text/Font.h"
#include "game/sound/Snd.h"

#include <algorithm>
#include <cmath>

using Zentrel::Text::GlyphTexture;

ConversationText::ConversationText(Zentrel::Process* process, Zentrel::Ui::Visible* parent)
    : m_processNode(process, Zentrel::makeDelegate<&ConversationText::update>(this)),
      m_node(parent, Zentrel::makeDelegate<&ConversationText::draw>(this))
{
}

ConversationText::~ConversationText() = default;

void ConversationText::setText(const Zentrel::Text::Format& format, uint32_t colour, uint32_t highlightColour)
{
    m_glyphs.clear();
    progress = 0.0f;
    speed = 1.0f;
    m_offsetX = 0.0f;
    m_offsetY = 0.0f;
    m_glyphs.reserve(format.getGlyphCount());
    for (size_t i = 0; i < format.getGlyphCount(); ++i)
    {
        const Zentrel::Text::GlyphPlacement& placement = format.getGlyph(i);
        GlyphEntry entry;
        entry.x = float(placement.x);
        entry.y = float(placement.y);
        entry.fill =
            Zentrel::IntrusivePtr<GlyphTexture>::adopt(GlyphTexture::get(*placement.font, placement.glyph, -1));
        if (placement.font->getVariantCount() > 0)
            entry.outline =
                Zentrel::IntrusivePtr<GlyphTexture>::adopt(GlyphTexture::get(*placement.font, placement.glyph, 0));
        // Any nonzero placement variant marks the glyph for the highlight colour.
        entry.colour = placement.variant != 0 ? highlightColour : colour;
        m_glyphs.push_back(std::move(entry));
    }
}

bool ConversationText::isFullyRevealed() const
{
    // floor counts a glyph only once it is wholly reached: progress 4.7 with 5 glyphs is not yet
    // revealed.
    return progress < 0.0f || std::floor(progress) >= float(m_glyphs.size());
}

size_t ConversationText::getShownCount() const
{
    if (progress < 0.0f)
        return m_glyphs.size();
    // The min is needed because update can overshoot: speed 4 on 10 glyphs goes 8, then 12.
    return std::min(m_glyphs.size(), size_t(std::floor(progress)));
}

const ConversationText* ConversationText::ofNode(const Zentrel::Ui::Visible& node)
{
    auto* owner = static_cast<ConversationText*>(node.getDelegate().getObject());
    // The cast alone would misread a node drawn by another class, so the delegate must equal this
    // class's draw delegate before the owner is returned.
    return owner && node.getDelegate() == Zentrel::makeDelegate<&ConversationText::draw>(owner) ? owner : nullptr;
}

bool ConversationText::getShownBounds(float& minX, float& minY, float& maxX, float& maxY) const
{
    if (m_hidden || m_alpha == 0)
        return false;
    const size_t shown = getShownCount();
    bool any = false;
    for (size_t i = 0; i < shown; ++i)
    {
        const GlyphEntry& glyph = m_glyphs[i];
        const Zentrel::Text::GlyphVertex* vertices = glyph.fill->getVertices();
        // A zero width or height between vertices 0 and 3 leaves the glyph out of the bounds.
        if (vertices[0].x == vertices[3].x || vertices[0].y == vertices[3].y)
            continue; // a blank
        for (size_t v = 0; v < 4; ++v)
        {
            const float x = m_offsetX + glyph.x + vertices[v].x;
            const float y = m_offsetY + glyph.y + vertices[v].y;
            // The first counted vertex seeds all four bounds, so the caller's values are never
            // read, and they stay untouched when false is returned.
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x) : x;
            minY = any ? std::min(minY, y) : y;
            maxY = any ? std::max(maxY, y) : y;
            any = true;
        }
    }
    return any;
}

void ConversationText::update()
{
    if (m_hidden)
        return;
    // Once all glyphs show, or after revealAll, progress stops and no typing sound plays.
    if (progress < 0.0f || progress >= float(m_glyphs.size()))
        return;
    progress += speed;
    if (speed > 0.0f)
    {
        // The sound plays on every 4th engine frame, or every 2nd at speed 4, so faster text
        // clicks more often.
        const uint32_t every = speed == 4.0f ? 2 : 4;
        if (Zentrel::Gfx::getFrameNumber() % every == 0)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSound(&voice, kTypingSound, 9, 1, 1.0f, 0.0f, -1.0f);
        }
    }
}

void ConversationText::draw()
{
    if (m_hidden)
        return;
    const size_t shown = getShownCount();
    if (shown == 0)
        return;
    Zentrel::Ui::Transform world;
    m_node.getWorldTransform(world);
    auto placed = [&](const GlyphEntry& glyph) {
        Zentrel::Ui::Transform at = world;
        at.tx += m_offsetX + glyph.x;
        at.ty += m_offsetY + glyph.y;
        return at;
    };
    // The black outlines are drawn first so that the coloured fills cover them.
    if (m_outlined)
        for (size_t i = 0; i < shown; ++i)
            if (m_glyphs[i].outline)
                m_glyphs[i].outline->draw(placed(m_glyphs[i]), 0x000000, m_alpha);
    for (size_t i = 0; i < shown; ++i)
        m_glyphs[i].fill->draw(placed(m_glyphs[i]), m_glyphs[i].colour, m_alpha);
}
