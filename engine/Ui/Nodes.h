// The UI node kinds: a node that draws an image, one that draws laid-out text and
// one that draws one anim frame. Each is a Visible whose draw delegate is its own
// draw operation; nothing is drawn at alpha 0.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Ui/Pictures.h"
#include "engine/Ui/Visible.h"
#include "engine/text/Layout.h"

#include <memory>

namespace Zentrel::Ui
{

using ImageRef = IntrusivePtr<ImageSource>;
using AnimRef = IntrusivePtr<AnimSource>;

// The alpha a node passes on: its alpha x 255, truncated towards zero, within 0..255.
uint32_t nodeAlpha(const Visible& node);

class VisibleImage : public Visible
{
  public:
    VisibleImage();
    explicit VisibleImage(Visible* parent);
    VisibleImage(Visible* parent, ImageSource* image, const Transform& transform);

    // A new image reference, flags 0, the own draw delegate, the node reset under
    // parent and the transform set.
    void reset(Visible* parent, ImageSource* image, const Transform& transform);
    void setImage(ImageSource* image) { m_image = ImageRef(image); }
    ImageSource* getImage() const { return m_image.get(); }
    // Replaces bits 0-1 of the flip flags.
    void setFlip(uint32_t flags) { m_flip = (m_flip & ~3u) | (flags & 3u); }
    uint32_t getFlip() const { return m_flip; }

    void drawNode();

  private:
    ImageRef m_image;
    uint32_t m_flip = 0;
};

class VisibleText : public Visible
{
  public:
    VisibleText();
    explicit VisibleText(Visible* parent);
    VisibleText(Visible* parent, const Text::Format& format, const Transform& transform);

    // Copies the format, installs the draw delegate, resets the node, sets the
    // transform and clears the variants, colours, glyph limit and typing flag.
    void reset(Visible* parent, const Text::Format& format, const Transform& transform);
    // Copies the format; in typing mode the glyph limit becomes 0 (the owner raises
    // it glyph by glyph), else -1.
    void setFormat(const Text::Format& format);
    const Text::Format& getFormat() const { return *m_format; }
    // Variant A and colour A: the outline drawn under the text.
    void setOutline(int32_t variant, uint32_t colour)
    {
        m_variantA = variant;
        m_colourA = colour;
    }
    void setShadow(int32_t variant, uint32_t colour)
    {
        m_variantB = variant;
        m_colourB = colour;
    }
    void setGlyphLimit(int32_t limit) { m_glyphLimit = limit; }
    int32_t getGlyphLimit() const { return m_glyphLimit; }
    void setTyping(bool typing) { m_typing = typing ? 1 : 0; }
    bool isTyping() const { return m_typing != 0; }

    void drawNode();

  private:
    std::unique_ptr<Text::Format> m_format;
    int32_t m_variantA = -1;
    int32_t m_variantB = -1;
    uint32_t m_colourA = 0;
    uint32_t m_colourB = 0xFFFFFF;
    int32_t m_glyphLimit = -1;
    uint32_t m_typing = 0;
};

class VisibleAnim : public Visible
{
  public:
    VisibleAnim(Visible* parent, AnimSource* anim, uint32_t frame, const Transform& transform);
    void reset(Visible* parent, AnimSource* anim, uint32_t frame, const Transform& transform);
    uint32_t getFrame() const { return m_frame; }
    void setFrame(uint32_t frame) { m_frame = frame; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    uint32_t getFlags() const { return m_flags; }

    void drawNode();

  private:
    AnimRef m_anim;
    uint32_t m_frame = 0;
    uint32_t m_flags = 0;
};

} // namespace Zentrel::Ui
