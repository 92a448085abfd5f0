#include "game/effects/ControllerButton.h"

#include "engine/Core/File.h"
#include "engine/text/Font.h"
#include "game/app/GameControls.h"
#include "game/world/EntityTypes.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// The name of the key that interacts on the keyboard: the shoot control's, else Enter,
// which always does.
std::string interactKeyName()
{
    std::string name;
    GameControls::getBindingName(name, GameControls::getBinding(GameControls::Shoot));
    if (name.empty())
        GameControls::getBindingName(name, int32_t(GameControls::kKeyEnter));
    return name;
}

} // namespace

ControllerButton::ControllerButton(Plane* plane, Position position, uint8_t blinkMode, uint8_t glyph)
    : Drawable(plane, position, nullptr, 0, 1.0f), m_blink(blinkMode), m_glyph(glyph),
      m_labelVisible(plane ? plane->getVisibleList() : nullptr,
                     Zentrel::Render::VisibleTransform{1, 0, 0, 1, position.x, position.y}, 1.0f,
                     Zentrel::Render::CustomVisible::UserDelegate::bind<&ControllerButton::drawKeyName>(this))
{
    setEntityType(kEntityType_ControllerButton);
    anim = Zentrel::Render::Anim::load(kAnimFile);
    // By name: the file's clip table is in hash order, not in the order written.
    const char* const clipNames[2] = {"up", "down"};
    for (uint32_t clip = 0; clip < 2; ++clip)
    {
        uint32_t end = 0;
        anim->getClipFrames(static_cast<uint32_t>(anim->getClipIndex(clipNames[clip])), m_clipFrame[clip], end);
    }
    const int32_t keyUp = anim->findClip("key_up");
    const int32_t keyDown = anim->findClip("key_down");
    m_hasKeyClips = keyUp >= 0 && keyDown >= 0;
    if (m_hasKeyClips)
    {
        uint32_t end = 0;
        anim->getClipFrames(uint32_t(keyUp), m_keyFrame[0], end);
        anim->getClipFrames(uint32_t(keyDown), m_keyFrame[1], end);
    }
    getAnimSequencer().setScreenScale();
    showClip(m_blink.getShownClip());
    // Joins the update list only once nothing above can raise.
    m_node.assign(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ControllerButton::update>(this));
}

ControllerButton::~ControllerButton()
{
    m_node.assign(nullptr, {});
}

void ControllerButton::update()
{
    GameControls::noteDeviceInUse();
    m_showingKey = GameControls::isKeyboardInUse() && m_glyph == kInteractGlyph && m_hasKeyClips && prepareKeyName();
    showClip(m_blink.update());
    // The name stands on the cap, one step in front of it.
    const Zentrel::Render::VisibleTransform& cap = getVisible().getTransform();
    m_labelVisible.setPosition(cap.tx, cap.ty);
    m_labelVisible.setDepth(getVisible().getDepth() + 1);
}

void ControllerButton::showClip(uint8_t clip)
{
    const uint32_t* frames = m_showingKey ? m_keyFrame : m_clipFrame;
    getVisible().setAnim(anim.get(), frames[clip != 0 ? 1 : 0]);
}

bool ControllerButton::prepareKeyName()
{
    if (!m_keyFont)
    {
        if (m_keyFontLooked)
            return false;
        m_keyFontLooked = true;
        // The key's name is written over the glyph only when the font is there; without
        // it the prompt shows the pad's button.
        if (!Zentrel::File::exists(kKeyFont))
            return false;
        m_keyFont = Zentrel::Text::FontRef::adopt(Zentrel::Text::Font::load(kKeyFont));
    }
    const std::string name = interactKeyName();
    if (name != m_keyName || m_keyLabel.getGlyphCount() == 0)
    {
        m_keyName = name;
        m_keyLabel.clear();
        Zentrel::Text::layoutText(m_keyName.c_str(), -1, -1, m_keyFont.get(), 0, -1, 0, 0, m_keyLabel);
        m_keyLabel.alignInkBounds(0);
    }
    return m_keyLabel.getGlyphCount() > 0;
}

void ControllerButton::drawKeyName(const Zentrel::Render::Camera2&)
{
    const Zentrel::Render::AnimVisible& cap = getVisible();
    const uint32_t alpha = uint32_t(std::clamp(cap.getAlpha(), 0.0f, 1.0f) * 255.0f);
    if (!m_showingKey || alpha == 0 || !cap.getList())
        return;
    // The cap's frame in its own units, which are the font's: the name keeps within
    // three quarters of its width and half its height, shrunk when it is longer.
    int32_t left = 0, low = 0, right = 0, high = 0;
    anim->getFrameBounds(m_keyFrame[0], left, low, right, high);
    const Zentrel::Text::TextBounds& ink = *m_keyLabel.getInkBounds();
    const float inkWidth = float(std::max(1, ink.maxX - ink.minX));
    const float inkHeight = float(std::max(1, ink.maxY - ink.minY));
    const float fit = std::min({1.0f, 0.75f * float(std::abs(right - left)) / inkWidth,
                                0.5f * float(std::abs(high - low)) / inkHeight});
    const Zentrel::Render::VisibleTransform& t = cap.getTransform();
    const float scale = cap.getList()->getScale() * fit;
    const Zentrel::Text::Transform2x3 onCap{std::fabs(t.a) * scale, 0.0f, 0.0f, std::fabs(t.d) * scale, t.tx, t.ty};
    Zentrel::Text::Format::drawPlain(onCap, m_keyLabel, -1, kKeyNameColour, alpha);
}
