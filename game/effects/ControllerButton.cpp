#include "game/effects/ControllerButton.h"

#include "game/world/EntityTypes.h"
#include "game/world/World.h"

ControllerButton::ControllerButton(Plane* plane, Position position, uint8_t blinkMode, uint8_t glyph)
    : Drawable(plane, position, nullptr, 0, 1.0f), m_blink(blinkMode), m_glyph(glyph)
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
    showClip(m_blink.update());
}

void ControllerButton::showClip(uint8_t clip)
{
    getVisible().setAnim(anim.get(), m_clipFrame[clip != 0 ? 1 : 0]);
}
