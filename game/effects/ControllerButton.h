// The on-screen controller glyph that characters, save points, chests and props show
// over themselves to prompt a button: a drawable of the world showing one of the two
// clips of "ControllerButtons.anim" ("up" released, "down" pressed) as its blink mode
// says.
#pragma once

#include "engine/Core/Process.h"
#include "game/widgets/ControllerButtonBlink.h"
#include "game/world/Drawable.h"

#include <cstdint>

class ControllerButton : public Drawable
{
public:
    static constexpr const char* kAnimFile = "ControllerButtons.anim";

    // On the layer at the position, at the screen scale. blinkMode: 0 slow blink,
    // 1 two quick presses then a rest, 2 held. The glyph byte names the button for
    // the caller and is kept as given. A missing anim file or one without the clips
    // "up" and "down" raises a Zentrel::Exception naming the file.
    ControllerButton(Plane* plane, Position position, uint8_t blinkMode, uint8_t glyph);
    // Leaves the update list, then the drawable part goes.
    ~ControllerButton() override;

    // One frame of the blink; shows the clip it gives.
    void update();

    uint8_t getGlyph() const { return m_glyph; }
    uint8_t getBlinkMode() const { return m_blink.getMode(); }
    uint8_t getShownClip() const { return m_blink.getShownClip(); }

private:
    void showClip(uint8_t clip);

    ControllerButtonBlink m_blink;
    uint8_t m_glyph;
    // The first frame of "up" and of "down".
    uint32_t m_clipFrame[2] = {0, 0};
    Zentrel::Process::Node m_node;
};
