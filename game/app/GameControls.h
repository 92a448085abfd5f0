// The game's input questions over the keyboard (15 rebindable actions), the first
// controller and the mouse. Every query is a free function over module state, asked
// from the game thread.
#pragma once

#include "game/app/Geometry.h"

#include <cstdint>
#include <string>

// What the controls read of the input devices; the game's own devices by default,
// a scripted source in tests.
class InputSource
{
public:
    virtual ~InputSource() = default;
    virtual bool isKeyDown(uint32_t key) const = 0;
    virtual bool wasKeyPressed(uint32_t key) const = 0;
    virtual bool wasKeyReleased(uint32_t key) const = 0;
    virtual bool isKeyRepeated(uint32_t key, uint32_t delay, uint32_t interval) = 0;
    virtual uint32_t padDown() const = 0;
    virtual uint32_t padPressed() const = 0;
    virtual uint32_t padReleased() const = 0;
    virtual uint32_t padRepeated(uint32_t delay, uint32_t interval) = 0;
    virtual Vec2 leftStick() const = 0;
    // Bit 0 left, 1 middle, 2 right.
    virtual uint32_t mouseDown() const = 0;
    virtual uint32_t mousePressed() const = 0;
    virtual uint32_t mouseReleased() const = 0;
    virtual Vec2 mousePosition() const = 0;
    virtual int32_t mouseWheel() const = 0;
};

// The pointer side of the application context the controls ask.
class PointerScreen
{
public:
    virtual ~PointerScreen() = default;
    virtual bool isPointerActive() const = 0;
    virtual Vec2& windowToScreen(Vec2& out, const Vec2& windowPoint) const = 0;
};

namespace GameControls
{

enum Action : int
{
    Up,
    Down,
    Left,
    Right,
    Shoot,
    Jump,
    Attack,
    Scimitar,
    Lamp,
    Hat,
    Submenu,
    Pause,
    PageLeft,
    PageRight,
    Cancel,
    ActionCount
};

// Controller button bits.
enum Pad : uint32_t
{
    PadUp = 0x1,
    PadDown = 0x2,
    PadLeft = 0x4,
    PadRight = 0x8,
    PadStart = 0x10,
    PadBack = 0x20,
    PadLB = 0x100,
    PadRB = 0x200,
    PadA = 0x1000,
    PadB = 0x2000,
    PadX = 0x4000,
    PadY = 0x8000,
    LeftStickLeft = 0x400000,
    LeftStickRight = 0x800000,
    LeftStickUp = 0x1000000,
    LeftStickDown = 0x2000000,
    RightStickLeft = 0x4000000,
    RightStickRight = 0x8000000,
    RightStickUp = 0x10000000,
    RightStickDown = 0x20000000,
    LeftTrigger = 0x40000000,
    RightTrigger = 0x80000000,
};

inline constexpr int32_t kUnbound = -1;
inline constexpr uint32_t kKeyEnter = 0x1C;
inline constexpr uint32_t kKeyEscape = 0x01;
inline constexpr uint32_t kKeyUp = 0x148;
inline constexpr uint32_t kKeyDown = 0x150;
inline constexpr uint32_t kKeyLeft = 0x14B;
inline constexpr uint32_t kKeyRight = 0x14D;

// The source the queries read; null restores the game's own input devices.
void setInputSource(InputSource* source);
InputSource& input();

// Remembers the screen for pointer input and sets the default bindings.
void resetBindingsForApp(PointerScreen* screen);
void resetBindings();
int32_t getBinding(int index);
void setBinding(int index, int32_t keyCode);
const char* getControlName(int index);
int findControl(const char* name);
int32_t keyCodeFromName(const std::string& name);
std::string& getBindingName(std::string& out, int32_t keyCode);
bool isReservedKey(uint32_t keyCode);
int32_t findPressedUnreservedKey();

bool isJumpHeld();
bool isJumpPressed();
bool isAttackHeld();
bool isAttackPressed();
bool isShootHeld();
bool isShootPressed();
bool isLampHeld();
bool isLampPressed();
bool isScimitarHeld();
bool isScimitarPressed();
bool isHatHeld();
bool isHatPressed();
bool isDownHeld();
bool isUpPressed();
bool isSubmenuPressed();
bool isPausePressed();
bool isCancelPressed();
bool isAdvancePressed();
bool isConfirmPressed();
bool isShootOrEnterPressed();
bool isMenuConfirmPressed();
bool isAcceptPressed();
bool isStartPressed();
bool isMenuBackPressed();
bool isBackPressed();
bool isEscapePressed();
bool isSkipPressed();
bool isMenuUpHeld();
bool isUpRepeated();
bool isDownRepeated();
bool isLeftRepeated();
bool isRightRepeated();
bool isUpRepeatedRightStick();
bool isDownRepeatedRightStick();
bool isLeftRepeatedRightStick();
bool isRightRepeatedRightStick();
bool isMenuUpRepeated();
bool isMenuDownRepeated();
bool isMenuLeftRepeated();
bool isMenuRightRepeated();
bool isMenuLeftRepeatedFast();
bool isMenuRightRepeatedFast();
bool isDpadHeld();
bool isAnyDirectionBindingHeld();
// Notes the device this frame's input came from: a controller's button or stick held
// makes it the controller, a bound or menu key held the keyboard. Run once a frame.
void noteDeviceInUse();
// The keyboard is the device the player used last (the prompts show its keys).
bool isKeyboardInUse();

Vec2& getMoveVector(Vec2& out);
Vec2& getLeftStick(Vec2& out);
int32_t getMouseWheel();
bool isPointerHeld();
bool isPointerPressed();
bool isPointerReleased();
Vec2& getPointerPosition(Vec2& out);
bool isClickOrConfirmPressed();
bool alwaysFalse();

// Page triggers, latched once per engine frame.
void latchPageInputs();
bool isPageRightTriggered();
bool isPageLeftTriggered();
bool isBothPagesTriggered();
// The same for a given frame number.
void latchPageInputs(uint32_t frameNumber);
bool isPageRightTriggered(uint32_t frameNumber);
bool isPageLeftTriggered(uint32_t frameNumber);
bool isBothPagesTriggered(uint32_t frameNumber);

} // namespace GameControls
