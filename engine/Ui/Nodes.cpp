/*
 * Holds the draw operations of the three node kinds. Each kind's reset installs its own drawNode
 * as the node's draw delegate, so the tree calls it during a walk. drawNode works out the byte
 * alpha and skips the draw at alpha 0, or when there is no image or anim. Otherwise it builds the
 * world transform from the node up through its ancestors and hands it, with the node's colour, to
 * the picture, anim or text layer. VisibleText also chooses between plain drawing and drawing with
 * outline and shadow variants.
 */
#include "engine/Ui/Nodes.h"

namespace Zentrel::Ui
{

uint32_t nodeAlpha(const Visible& node)
{
    const float scaled = node.getAlpha() * 255.0f;
    // The negated comparison sends negatives, zero and NaN to 0. For example, alpha 0.5 gives
    // 127.5, which truncates to 127, and alpha 1.2 gives 306, which is clamped to 255.
    if (!(scaled > 0.0f)) // also NaN
        return 0;
    return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

// --- VisibleImage -----------------------------------------------------------------

VisibleImage::VisibleImage() : Visible(nullptr, makeDelegate<&VisibleImage::drawNode>(this)) {}

VisibleImage::VisibleImage(Visible* parent) : Visible(parent, makeDelegate<&VisibleImage::drawNode>(this)) {}

// This constructor leaves the Visible base default-built, with no parent and no delegate; reset
// then attaches the node and installs the delegate.
VisibleImage::VisibleImage(Visible* parent, ImageSource* image, const Transform& transform)
{
    reset(parent, image, transform);
}

void VisibleImage::reset(Visible* parent, ImageSource* image, const Transform& transform)
{
    m_image = ImageRef(image);
    m_flip = 0;
    Visible::reset(parent, makeDelegate<&VisibleImage::drawNode>(this));
    setTransform(transform);
}

void VisibleImage::drawNode()
{
    const uint32_t alpha = nodeAlpha(*this);
    if (!m_image || alpha == 0) return;
    Transform world;
    getWorldTransform(world);
    m_image->draw(world, getColour(), alpha, m_flip);
}

// --- VisibleText ------------------------------------------------------------------

VisibleText::VisibleText()
    : Visible(nullptr, makeDelegate<&VisibleText::drawNode>(this)), m_format(Text::Format::create())
{
}

VisibleText::VisibleText(Visible* parent)
    : Visible(parent, makeDelegate<&VisibleText::drawNode>(this)), m_format(Text::Format::create())
{
}

VisibleText::VisibleText(Visible* parent, const Text::Format& format, const Transform& transform)
    : m_format(Text::Format::create())
{
    reset(parent, format, transform);
}

void VisibleText::reset(Visible* parent, const Text::Format& format, const Transform& transform)
{
    // Skips the copy when the caller passes back this node's own format, for example one obtained
    // from getFormat.
    if (&format != m_format.get()) m_format->assign(format);
    Visible::reset(parent, makeDelegate<&VisibleText::drawNode>(this));
    setTransform(transform);
    m_variantA = -1;
    m_variantB = -1;
    m_colourA = 0;
    m_colourB = 0xFFFFFF;
    m_glyphLimit = -1;
    m_typing = 0;
}

void VisibleText::setFormat(const Text::Format& format)
{
    if (&format != m_format.get()) m_format->assign(format);
    // Setting new text while typing restarts the reveal from no glyphs; out of typing mode, the
    // limit goes back to -1, as after reset.
    m_glyphLimit = m_typing ? 0 : -1;
}

void VisibleText::drawNode()
{
    const uint32_t alpha = nodeAlpha(*this);
    if (alpha == 0) return;
    Transform world;
    getWorldTransform(world);
    // Variants are -1 after reset, so the plain path is taken only while neither an outline nor a
    // shadow has been set.
    if (m_variantA < 0 && m_variantB < 0)
        Text::Format::drawPlain(world, *m_format, m_glyphLimit, getColour(), alpha);
    else
        Text::Format::draw(world, *m_format, m_glyphLimit, m_variantA, m_variantB, getColour(), m_colourA,
                           m_colourB, alpha);
}

// --- VisibleAnim ------------------------------------------------------------------

VisibleAnim::VisibleAnim(Visible* parent, AnimSource* anim, uint32_t frame, const Transform& transform)
{
    reset(parent, anim, frame, transform);
}

void VisibleAnim::reset(Visible* parent, AnimSource* anim, uint32_t frame, const Transform& transform)
{
    m_anim = AnimRef(anim);
    m_frame = frame;
    m_flags = 0;
    Visible::reset(parent, makeDelegate<&VisibleAnim::drawNode>(this));
    setTransform(transform);
}

void VisibleAnim::drawNode()
{
    const uint32_t alpha = nodeAlpha(*this);
    if (!m_anim || alpha == 0) return;
    Transform world;
    getWorldTransform(world);
    m_anim->drawFrame(m_frame, world, getColour(), alpha, m_flags);
}

} // namespace Zentrel::Ui
