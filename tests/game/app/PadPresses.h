// Controls whose pad buttons the test sets: every button down is also a fresh press.
// No keys, stick or pointer.
#pragma once

#include "game/app/GameControls.h"

namespace app_test
{

class PadPresses : public InputSource
{
public:
    uint32_t pad = 0;

    bool isKeyDown(uint32_t) const override { return false; }
    bool wasKeyPressed(uint32_t) const override { return false; }
    bool wasKeyReleased(uint32_t) const override { return false; }
    bool isKeyRepeated(uint32_t, uint32_t, uint32_t) override { return false; }
    uint32_t padDown() const override { return pad; }
    uint32_t padPressed() const override { return pad; }
    uint32_t padReleased() const override { return 0; }
    uint32_t padRepeated(uint32_t, uint32_t) override { return pad; }
    Vec2 leftStick() const override { return {}; }
    uint32_t mouseDown() const override { return 0; }
    uint32_t mousePressed() const override { return 0; }
    uint32_t mouseReleased() const override { return 0; }
    Vec2 mousePosition() const override { return {}; }
    int32_t mouseWheel() const override { return 0; }
};

} // namespace app_test
