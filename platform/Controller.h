// Game controllers for the engine's four polled slots. The SDL backend gives the
// connected game controllers in connection order; a fake backend drives tests.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace platform
{

inline constexpr uint32_t kControllerSlots = 4;

// Button bits of ControllerState::buttons.
inline constexpr uint16_t kPadUp = 0x0001;
inline constexpr uint16_t kPadDown = 0x0002;
inline constexpr uint16_t kPadLeft = 0x0004;
inline constexpr uint16_t kPadRight = 0x0008;
inline constexpr uint16_t kPadStart = 0x0010;
inline constexpr uint16_t kPadBack = 0x0020;
inline constexpr uint16_t kPadLeftStick = 0x0040;
inline constexpr uint16_t kPadRightStick = 0x0080;
inline constexpr uint16_t kPadLeftShoulder = 0x0100;
inline constexpr uint16_t kPadRightShoulder = 0x0200;
inline constexpr uint16_t kPadGuide = 0x0400;
inline constexpr uint16_t kPadA = 0x1000;
inline constexpr uint16_t kPadB = 0x2000;
inline constexpr uint16_t kPadX = 0x4000;
inline constexpr uint16_t kPadY = 0x8000;

// One controller's state: sticks with y up, triggers 0..255; the packet number
// changes whenever anything else does.
struct ControllerState
{
    uint32_t packet = 0;
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t leftX = 0;
    int16_t leftY = 0;
    int16_t rightX = 0;
    int16_t rightY = 0;
    bool operator==(const ControllerState&) const = default;
};

class ControllerBackend
{
public:
    virtual ~ControllerBackend() = default;
    // The state of the controller in the slot; false when none is connected there.
    // Called from the polling thread.
    virtual bool getState(uint32_t slot, ControllerState& out) = 0;
};

// Reads the state through the installed backend (the SDL one unless replaced).
bool getControllerState(uint32_t slot, ControllerState& out);
// Closes the SDL controllers and their subsystem; the next read opens them again.
// Call when nothing polls any more.
void closeControllers();
// Frees what SDL keeps for the calling thread; the polling thread calls it as it ends.
void endControllerPollingThread();
// Installs a backend; null restores the SDL one. The caller keeps it alive while installed.
void setControllerBackend(ControllerBackend* backend);

// Controllers set by hand. Thread safe.
class FakeControllers : public ControllerBackend
{
public:
    bool getState(uint32_t slot, ControllerState& out) override;
    // Connects the slot with the state; the packet number is bumped when it changed.
    void set(uint32_t slot, ControllerState state);
    void disconnect(uint32_t slot);
    // Number of getState calls so far.
    uint64_t polls() const;

private:
    mutable std::mutex m_lock;
    std::array<bool, kControllerSlots> m_connected{};
    std::array<ControllerState, kControllerSlots> m_states{};
    uint64_t m_polls = 0;
};

} // namespace platform
