// The on-screen controller glyph that characters, save points, chests and props show
// over themselves to prompt a button: a drawable of the world showing one of the two
// clips of "ControllerButtons.anim" ("up" released, "down" pressed) as its blink mode
// says. A prompt of the interact control shows a keyboard player the key the bindings
// give instead: the clips "key_up" and "key_down" (a blank key cap) with the key's name
// written on it, while the keyboard is the device the player used last
// (GameControls::isKeyboardInUse).
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/Visible.h"
#include "engine/text/Layout.h"
#include "game/widgets/ControllerButtonBlink.h"
#include "game/world/Drawable.h"

#include <cstdint>
#include <string>

class ControllerButton : public Drawable
{
public:
    static constexpr const char* kAnimFile = "ControllerButtons.anim";
    // The glyph byte of the interact control, which every character's prompt asks for.
    static constexpr uint8_t kInteractGlyph = 17;
    // The font of a key's name on its cap; without it the pad's button shows.
    static constexpr const char* kKeyFont = "UISmall2.font";
    static constexpr uint32_t kKeyNameColour = 0x1B1B24;

    // On the layer at the position, at the screen scale. blinkMode: 0 slow blink,
    // 1 two quick presses then a rest, 2 held. The glyph byte names the button for
    // the caller and is kept as given. A missing anim file or one without the clips
    // "up" and "down" raises a Zentrel::Exception naming the file; one without "key_up"
    // and "key_down" shows the pad's button to every player.
    ControllerButton(Plane* plane, Position position, uint8_t blinkMode, uint8_t glyph);
    // Leaves the update list, then the drawable part goes.
    ~ControllerButton() override;

    // One frame of the blink; notes the device in use and shows the clip it gives.
    void update();

    uint8_t getGlyph() const { return m_glyph; }
    uint8_t getBlinkMode() const { return m_blink.getMode(); }
    uint8_t getShownClip() const { return m_blink.getShownClip(); }
    // The keyboard's key cap shows, with the name of the key the bindings give.
    bool isShowingKey() const { return m_showingKey; }
    const std::string& getKeyName() const { return m_keyName; }

private:
    void showClip(uint8_t clip);
    // Lays out the interact key's name when it changed; false when no name can be
    // written (no font).
    bool prepareKeyName();
    void drawKeyName(const Zentrel::Render::Camera2& camera);

    ControllerButtonBlink m_blink;
    uint8_t m_glyph;
    // The first frame of "up" and of "down", of "key_up" and of "key_down".
    uint32_t m_clipFrame[2] = {0, 0};
    uint32_t m_keyFrame[2] = {0, 0};
    bool m_hasKeyClips = false;
    bool m_showingKey = false;
    std::string m_keyName;
    Zentrel::Text::FontRef m_keyFont;
    // The font was looked for (once: a missing one leaves the pad's button).
    bool m_keyFontLooked = false;
    Zentrel::Text::Format m_keyLabel;
    // Draws the key's name over the cap, one step in front of it.
    Zentrel::Render::CustomVisible m_labelVisible;
    Zentrel::Process::Node m_node;
};
