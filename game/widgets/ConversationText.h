// Laid-out text that reveals itself glyph by glyph with a typing sound: the text of
// the conversation bubbles, the intro's caption and the screens' typed-out lines. It
// updates in a given process list and draws as the delegate of its own node under a
// given parent node. Game thread only.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Visible.h"
#include "engine/text/GlyphTexture.h"
#include "engine/text/Layout.h"

#include <cstdint>
#include <vector>

class ConversationText : Zentrel::NoCopy, Zentrel::NoMove
{
public:
    // The sound of every few glyphs while the text types out.
    static constexpr const char* kTypingSound = "menu_text_types_out_02";

    struct GlyphEntry
    {
        // The placement's layout position.
        float x = 0.0f;
        float y = 0.0f;
        Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> fill;
        // The glyph's first variant, its outline; null when the font has none.
        Zentrel::IntrusivePtr<Zentrel::Text::GlyphTexture> outline;
        uint32_t colour = 0xFFFFFF;
    };

    ConversationText(Zentrel::Process* process, Zentrel::Ui::Visible* parent);
    ~ConversationText();

    // A glyph entry per placement, marked placements in the highlight colour; the
    // reveal starts again from 0 at 1 glyph a tick, with no offset.
    void setText(const Zentrel::Text::Format& format, uint32_t colour, uint32_t highlightColour);
    void setPosition(float x, float y) { m_node.setPosition(x, y); }
    void setOffset(float x, float y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // While hidden the text neither advances nor draws.
    void setHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    bool isHidden() const { return m_hidden != 0; }
    // Draws a black outline pass under the glyphs from now on.
    void setOutlined() { m_outlined = 1; }
    bool isOutlined() const { return m_outlined != 0; }
    // The draw parameter of the node.
    void setDepth(float depth) { m_node.setDrawParamValue(depth); }
    void revealAll() { progress = -1.0f; }
    void setAlpha(uint32_t alpha) { m_alpha = alpha > 255 ? 255 : alpha; }
    uint32_t getAlpha() const { return m_alpha; }
    // Every glyph shows: the progress is negative or has reached the glyph count.
    bool isFullyRevealed() const;
    // How many glyphs a draw shows now.
    size_t getShownCount() const;

    size_t getGlyphCount() const { return m_glyphs.size(); }
    const GlyphEntry& getGlyph(size_t i) const { return m_glyphs[i]; }
    Zentrel::Ui::Visible& getNode() { return m_node; }
    // The text that draws as the node, or null when the node is not a text's.
    static const ConversationText* ofNode(const Zentrel::Ui::Visible& node);
    // Where the shown glyphs' quads lie in the node's space; false when a draw would
    // show nothing.
    bool getShownBounds(float& minX, float& minY, float& maxX, float& maxY) const;

    // Glyphs shown (-1: all) and glyphs added a tick; their owners also write them.
    float progress = 0.0f;
    float speed = 1.0f;

private:
    void update();
    void draw();

    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    Zentrel::Process::Node m_processNode;
    Zentrel::Ui::Visible m_node;
    std::vector<GlyphEntry> m_glyphs;
    uint8_t m_hidden = 0;
    uint32_t m_alpha = 255;
    uint8_t m_outlined = 0;
};
