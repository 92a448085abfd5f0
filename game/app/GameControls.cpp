/*
 * Answers the game's input questions by combining fixed controller buttons, fixed keys and
 * per-action key bindings. Every device read goes through the InputSource pointer. That pointer
 * defaults to DeviceInput, which reads the game's devices and reports nothing for a device that is
 * absent. setInputSource can swap in another source. Bindings live in one table indexed by action;
 * they are reset to the defaults, looked up by name when the options are read, and named when they
 * are saved. The page-button chords are latched once per frame number, so all page queries in a
 * frame see the same triggers.
 */
#include "game/app/GameControls.h"

#include "engine/Core/Strings.h"
#include "engine/gfx/Frame.h"
#include "engine/input/Controller.h"
#include "engine/input/Keyboard.h"
#include "engine/input/LastUsedDevice.h"
#include "engine/input/Mouse.h"

namespace GameControls
{
namespace
{

// Indexed by action, in the same order as the bindings. These are the names the options file uses.
const char* const kControlNames[ActionCount] = {
    "up",  "down", "left",    "right", "shoot",     "jump",       "attack", "scimitar",
    "lamp", "hat", "submenu", "pause", "page_left", "page_right", "cancel",
};

// The bindings resetBindings restores, one per action in the same order.
constexpr int32_t kDefaultBindings[ActionCount] = {
    0x148, 0x150, 0x14B, 0x14D, 0x39, 0x2D, 0x2C, 0x1F, 0x20, 0x2E, 0x1E, 0x12, 0x10, 0x11, 0x0F,
};

// The mask matches any of the four face buttons.
constexpr uint32_t kPadFace = PadA | PadB | PadX | PadY;

// The game's own devices.
class DeviceInput : public InputSource
{
public:
    // Each device query reports false or 0 when the device is missing.
    bool isKeyDown(uint32_t key) const override { return keyboard() && keyboard()->isDown(key); }
    bool wasKeyPressed(uint32_t key) const override { return keyboard() && keyboard()->wasPressed(key); }
    bool wasKeyReleased(uint32_t key) const override { return keyboard() && keyboard()->wasReleased(key); }
    bool isKeyRepeated(uint32_t key, uint32_t delay, uint32_t interval) override
    {
        return keyboard() && keyboard()->isPressedOrRepeat(key, delay, interval);
    }
    uint32_t padDown() const override { return pad() ? pad()->getDownButtons() : 0; }
    uint32_t padPressed() const override { return pad() ? pad()->getPressedButtons() : 0; }
    uint32_t padReleased() const override { return pad() ? pad()->getReleasedButtons() : 0; }
    uint32_t padRepeated(uint32_t delay, uint32_t interval) override
    {
        return pad() ? pad()->getRepeatButtons(delay, interval) : 0;
    }
    Vec2 leftStick() const override
    {
        if (!pad())
            return {};
        const Zentrel::ControllerAxes& axes = pad()->getAxes();
        return {axes.values[0], axes.values[1]};
    }
    uint32_t mouseDown() const override { return mouse() ? mouse()->getDownButtons() : 0; }
    uint32_t mousePressed() const override { return mouse() ? mouse()->getPressedButtons() : 0; }
    uint32_t mouseReleased() const override { return mouse() ? mouse()->getReleasedButtons() : 0; }
    Vec2 mousePosition() const override
    {
        if (!mouse())
            return {};
        const Zentrel::MousePosition p = mouse()->getPosition();
        return {p.x, p.y};
    }
    int32_t mouseWheel() const override { return mouse() ? mouse()->getWheelDelta() : 0; }

private:
    // The devices are fetched on every call, so a device that appears or goes away later is
    // noticed.
    static Zentrel::Keyboard* keyboard() { return Zentrel::getGameInputDevices().keyboard; }
    static Zentrel::Mouse* mouse() { return Zentrel::getGameInputDevices().mouse; }
    static Zentrel::Controller* pad() { return Zentrel::getGameInputDevices().controller; }
};

// both stays true while a two-button chord is held. The three triggers are each true only for the
// frame they were latched in.
struct Latch
{
    bool both = false;
    bool bothTrigger = false;
    bool rightTrigger = false;
    bool leftTrigger = false;
};

DeviceInput g_deviceInput;
// This pointer is never null, because setInputSource falls back to the device input.
InputSource* g_input = &g_deviceInput;
// Null until resetBindingsForApp; without it, pointer-button queries report false and positions
// stay in window coordinates.
PointerScreen* g_screen = nullptr;
// Starts out equal to the defaults.
int32_t g_bindings[ActionCount] = {
    0x148, 0x150, 0x14B, 0x14D, 0x39, 0x2D, 0x2C, 0x1F, 0x20, 0x2E, 0x1E, 0x12, 0x10, 0x11, 0x0F,
};
// Tells the first call apart from one already latched for frame 0.
bool g_latchedOnce = false;
uint32_t g_latchFrame = 0;
Latch g_padLatch;
Latch g_keyLatch;

bool bindingHeld(int action)
{
    const int32_t key = g_bindings[action];
    // kUnbound is tested before the key reaches the device, so an unbound action is never held.
    return key != kUnbound && input().isKeyDown(static_cast<uint32_t>(key));
}

bool bindingPressed(int action)
{
    const int32_t key = g_bindings[action];
    return key != kUnbound && input().wasKeyPressed(static_cast<uint32_t>(key));
}

bool bindingReleased(int action)
{
    const int32_t key = g_bindings[action];
    return key != kUnbound && input().wasKeyReleased(static_cast<uint32_t>(key));
}

bool bindingRepeated(int action, uint32_t delay, uint32_t interval)
{
    const int32_t key = g_bindings[action];
    return key != kUnbound && input().isKeyRepeated(static_cast<uint32_t>(key), delay, interval);
}

bool padHeld(uint32_t mask) { return (input().padDown() & mask) != 0; }
bool padPressed(uint32_t mask) { return (input().padPressed() & mask) != 0; }
bool padRepeated(uint32_t mask, uint32_t delay, uint32_t interval)
{
    return (input().padRepeated(delay, interval) & mask) != 0;
}
bool keyPressed(uint32_t key) { return input().wasKeyPressed(key); }

// One half of the page latch: releasing one button alone raises its page trigger;
// pressing one while both are held raises the both trigger once.
void latchHalf(Latch& latch, bool rightReleased, bool leftReleased, bool rightHeld, bool leftHeld, bool anyPressed)
{
    // Clearing the triggers first keeps each one to a single latch.
    latch.bothTrigger = latch.rightTrigger = latch.leftTrigger = false;
    // A release during a chord raises no page trigger. Hold RB and press LB: the chord fires.
    // Releasing LB then raises nothing because both is still set, and releasing RB raises nothing
    // and then clears both.
    if (rightReleased && !latch.both)
        latch.rightTrigger = true;
    if (leftReleased && !latch.both)
        latch.leftTrigger = true;
    if (!rightHeld && !leftHeld)
        latch.both = false;
    else if (anyPressed && rightHeld && leftHeld)
    {
        latch.both = true;
        latch.bothTrigger = true;
    }
}

} // namespace

void setInputSource(InputSource* source)
{
    // Passing null restores the game's own devices.
    g_input = source ? source : &g_deviceInput;
}

InputSource& input()
{
    return *g_input;
}

void resetBindingsForApp(PointerScreen* screen)
{
    g_screen = screen;
    resetBindings();
}

void resetBindings()
{
    for (int i = 0; i < ActionCount; ++i)
        g_bindings[i] = kDefaultBindings[i];
}

int32_t getBinding(int index)
{
    // An index out of range reads as unbound.
    return index >= 0 && index < ActionCount ? g_bindings[index] : kUnbound;
}

void setBinding(int index, int32_t keyCode)
{
    // An index out of range is ignored.
    if (index >= 0 && index < ActionCount)
        g_bindings[index] = keyCode;
}

const char* getControlName(int index)
{
    return index >= 0 && index < ActionCount ? kControlNames[index] : "";
}

int findControl(const char* name)
{
    for (int i = 0; i < ActionCount; ++i)
        if (Zentrel::equalsNoCase(kControlNames[i], name))
            return i;
    return -1;
}

int32_t keyCodeFromName(const std::string& name)
{
    const uint32_t key = Zentrel::Keyboard::parseKeyName(name);
    // A name the keyboard cannot parse becomes kUnbound, so loading it leaves the action unbound.
    return key == Zentrel::Keyboard::kNoKey ? kUnbound : static_cast<int32_t>(key);
}

std::string& getBindingName(std::string& out, int32_t keyCode)
{
    // An unbound action gets an empty name.
    out = keyCode == kUnbound ? std::string() : Zentrel::Keyboard::getKeyName(static_cast<uint32_t>(keyCode));
    return out;
}

bool isReservedKey(uint32_t keyCode)
{
    return keyCode == 0x01 || keyCode == 0x1C || keyCode == 0x15B || keyCode == 0x15C || keyCode == 0x15D ||
           (keyCode >= 0x3B && keyCode <= 0x44) || keyCode == 0x57 || keyCode == 0x58 ||
           (keyCode >= 0x7C && keyCode <= 0x87);
}

int32_t findPressedUnreservedKey()
{
    // The scan runs through codes 0 to 511 in ascending order, so the lowest pressed code that is
    // not reserved wins; kUnbound means none was pressed.
    for (uint32_t key = 0; key < 512; ++key)
        if (!isReservedKey(key) && input().wasKeyPressed(key))
            return static_cast<int32_t>(key);
    return kUnbound;
}

// Each action query ORs a fixed controller button with the action's key binding; a mask matches
// when any of its bits is set.
bool isJumpHeld() { return padHeld(PadA) || bindingHeld(Jump); }
bool isJumpPressed() { return padPressed(PadA) || bindingPressed(Jump); }
bool isAttackHeld() { return padHeld(PadX) || bindingHeld(Attack); }
bool isAttackPressed() { return padPressed(PadX) || bindingPressed(Attack); }
bool isShootHeld() { return padHeld(PadB) || bindingHeld(Shoot); }
bool isShootPressed() { return padPressed(PadB) || bindingPressed(Shoot); }
bool isLampHeld() { return padHeld(PadY) || bindingHeld(Lamp); }
bool isLampPressed() { return padPressed(PadY) || bindingPressed(Lamp); }
bool isScimitarHeld() { return padHeld(LeftTrigger) || bindingHeld(Scimitar); }
bool isScimitarPressed() { return padPressed(LeftTrigger) || bindingPressed(Scimitar); }
bool isHatHeld() { return padHeld(RightTrigger) || bindingHeld(Hat); }
bool isHatPressed() { return padPressed(RightTrigger) || bindingPressed(Hat); }
bool isDownHeld() { return padHeld(PadDown | LeftStickDown) || bindingHeld(Down); }
bool isUpPressed() { return padPressed(PadUp) || bindingPressed(Up); }
bool isSubmenuPressed() { return padPressed(PadBack) || bindingPressed(Submenu); }
// Escape pauses and cancels even when Pause or Cancel is bound elsewhere.
bool isPausePressed() { return padPressed(PadStart) || keyPressed(kKeyEscape) || bindingPressed(Pause); }
bool isCancelPressed()
{
    return padPressed(PadStart | PadBack) || keyPressed(kKeyEscape) || bindingPressed(Cancel);
}
bool isAdvancePressed() { return padPressed(kPadFace) || keyPressed(kKeyEnter) || bindingPressed(Shoot); }
bool isConfirmPressed() { return padPressed(PadA) || keyPressed(kKeyEnter) || bindingPressed(Shoot); }
bool isShootOrEnterPressed() { return padPressed(PadB) || keyPressed(kKeyEnter) || bindingPressed(Shoot); }
bool isMenuConfirmPressed() { return padPressed(PadA | PadStart) || keyPressed(kKeyEnter); }
bool isAcceptPressed() { return padPressed(PadA) || keyPressed(kKeyEnter); }
bool isStartPressed() { return padPressed(PadStart) || keyPressed(kKeyEnter); }
bool isMenuBackPressed() { return padPressed(PadB) || keyPressed(kKeyEscape); }
bool isBackPressed() { return padPressed(PadB) || keyPressed(kKeyEscape); }
bool isEscapePressed() { return keyPressed(kKeyEscape); }
bool isSkipPressed() { return padPressed(kPadFace | PadStart) || keyPressed(kKeyEscape); }
bool isMenuUpHeld() { return padHeld(PadUp | PadA) || input().isKeyDown(kKeyUp); }

// The controller and the binding share the delay 30 and interval 10, so they repeat in step; the
// Fast variants use 15 and 2.
bool isUpRepeated() { return padRepeated(PadUp | LeftStickUp, 30, 10) || bindingRepeated(Up, 30, 10); }
bool isDownRepeated() { return padRepeated(PadDown | LeftStickDown, 30, 10) || bindingRepeated(Down, 30, 10); }
bool isLeftRepeated() { return padRepeated(PadLeft | LeftStickLeft, 30, 10) || bindingRepeated(Left, 30, 10); }
bool isRightRepeated() { return padRepeated(PadRight | LeftStickRight, 30, 10) || bindingRepeated(Right, 30, 10); }
// The right-stick forms still accept the direction bindings.
bool isUpRepeatedRightStick() { return padRepeated(RightStickUp, 30, 10) || bindingRepeated(Up, 30, 10); }
bool isDownRepeatedRightStick() { return padRepeated(RightStickDown, 30, 10) || bindingRepeated(Down, 30, 10); }
bool isLeftRepeatedRightStick() { return padRepeated(RightStickLeft, 30, 10) || bindingRepeated(Left, 30, 10); }
bool isRightRepeatedRightStick() { return padRepeated(RightStickRight, 30, 10) || bindingRepeated(Right, 30, 10); }
// The menu forms use the fixed arrow keys and not the bindings, so rebinding does not change menu
// navigation.
bool isMenuUpRepeated() { return padRepeated(PadUp | LeftStickUp, 30, 10) || input().isKeyRepeated(kKeyUp, 30, 10); }
bool isMenuDownRepeated()
{
    return padRepeated(PadDown | LeftStickDown, 30, 10) || input().isKeyRepeated(kKeyDown, 30, 10);
}
bool isMenuLeftRepeated()
{
    return padRepeated(PadLeft | LeftStickLeft, 30, 10) || input().isKeyRepeated(kKeyLeft, 30, 10);
}
bool isMenuRightRepeated()
{
    return padRepeated(PadRight | LeftStickRight, 30, 10) || input().isKeyRepeated(kKeyRight, 30, 10);
}
bool isMenuLeftRepeatedFast()
{
    return padRepeated(PadLeft | LeftStickLeft, 15, 2) || input().isKeyRepeated(kKeyLeft, 15, 2);
}
bool isMenuRightRepeatedFast()
{
    return padRepeated(PadRight | LeftStickRight, 15, 2) || input().isKeyRepeated(kKeyRight, 15, 2);
}
bool isDpadHeld() { return padHeld(PadUp | PadDown | PadLeft | PadRight); }
bool isAnyDirectionBindingHeld()
{
    return bindingHeld(Left) || bindingHeld(Right) || bindingHeld(Up) || bindingHeld(Down);
}

void noteDeviceInUse()
{
    bool keyboard = false;
    // Checking stops at the first action whose binding is held.
    for (int action = 0; action < ActionCount && !keyboard; ++action)
        keyboard = bindingHeld(action);
    for (const uint32_t key : {kKeyEnter, kKeyEscape, kKeyUp, kKeyDown, kKeyLeft, kKeyRight})
        keyboard = keyboard || input().isKeyDown(key);
    // The controller counts as in use whenever any of its buttons is down.
    Zentrel::noteInputDevicesUsed(input().padDown() != 0, keyboard);
}

bool isKeyboardInUse()
{
    return Zentrel::getLastUsedDevice() == Zentrel::InputDevice::Keyboard;
}

Vec2& getMoveVector(Vec2& out)
{
    // Right wins over left, and down (y = -1) wins over up (y = 1).
    if (padHeld(PadRight | LeftStickRight) || bindingHeld(Right))
        out.x = 1.0f;
    else if (padHeld(PadLeft | LeftStickLeft) || bindingHeld(Left))
        out.x = -1.0f;
    else
        out.x = 0.0f;
    if (padHeld(PadDown | LeftStickDown) || bindingHeld(Down))
        out.y = -1.0f;
    else if (padHeld(PadUp | LeftStickUp) || bindingHeld(Up))
        out.y = 1.0f;
    else
        out.y = 0.0f;
    return out;
}

Vec2& getLeftStick(Vec2& out)
{
    out = input().leftStick();
    return out;
}

int32_t getMouseWheel() { return input().mouseWheel(); }

// Only bit 1, read here as the first mouse button, counts, and only while a screen is set and
// reports its pointer active.
bool isPointerHeld() { return g_screen && g_screen->isPointerActive() && (input().mouseDown() & 1) != 0; }
bool isPointerPressed() { return g_screen && g_screen->isPointerActive() && (input().mousePressed() & 1) != 0; }
bool isPointerReleased() { return g_screen && g_screen->isPointerActive() && (input().mouseReleased() & 1) != 0; }

Vec2& getPointerPosition(Vec2& out)
{
    const Vec2 window = input().mousePosition();
    // The screen maps window coordinates to its own; without a screen the window position is
    // returned as it is.
    if (g_screen)
        return g_screen->windowToScreen(out, window);
    out = window;
    return out;
}

bool isClickOrConfirmPressed()
{
    return padPressed(PadA | PadStart) || keyPressed(kKeyEnter) || (input().mousePressed() & 1) != 0;
}

bool alwaysFalse() { return false; }

void latchPageInputs(uint32_t frameNumber)
{
    // Latching again in the same frame would recompute the same triggers, so later queries in the
    // frame reuse the first result.
    if (g_latchedOnce && g_latchFrame == frameNumber)
        return;
    g_latchedOnce = true;
    g_latchFrame = frameNumber;

    const uint32_t down = input().padDown();
    const uint32_t pressed = input().padPressed();
    const uint32_t released = input().padReleased();
    // The controller's RB feeds the right half and LB the left half.
    latchHalf(g_padLatch, (released & PadRB) != 0, (released & PadLB) != 0, (down & PadRB) != 0, (down & PadLB) != 0,
              (pressed & (PadRB | PadLB)) != 0);

    // The keyboard's page_left binding stands where the controller's RB does.
    latchHalf(g_keyLatch, bindingReleased(PageLeft), bindingReleased(PageRight), bindingHeld(PageLeft),
              bindingHeld(PageRight), bindingPressed(PageLeft) || bindingPressed(PageRight));
}

void latchPageInputs()
{
    // The forms without a frame number use the graphics frame counter.
    latchPageInputs(Zentrel::Gfx::getFrameNumber());
}

bool isPageRightTriggered()
{
    return isPageRightTriggered(Zentrel::Gfx::getFrameNumber());
}

bool isPageLeftTriggered()
{
    return isPageLeftTriggered(Zentrel::Gfx::getFrameNumber());
}

bool isBothPagesTriggered()
{
    return isBothPagesTriggered(Zentrel::Gfx::getFrameNumber());
}

bool isPageRightTriggered(uint32_t frameNumber)
{
    latchPageInputs(frameNumber);
    // Either the controller or the keyboard can raise each trigger.
    return g_padLatch.rightTrigger || g_keyLatch.rightTrigger;
}

bool isPageLeftTriggered(uint32_t frameNumber)
{
    latchPageInputs(frameNumber);
    return g_padLatch.leftTrigger || g_keyLatch.leftTrigger;
}

bool isBothPagesTriggered(uint32_t frameNumber)
{
    latchPageInputs(frameNumber);
    return g_padLatch.bothTrigger || g_keyLatch.bothTrigger;
}

} // namespace GameControls
