// Game controllers. One engine thread, "XInput", polls the four controller slots
// every 5 ms and publishes snapshots; each Controller takes the newest snapshot
// once per pump of the thread that made it and turns its slot into button state
// and axes.
#pragma once

#include "engine/Core/MessagePump.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "engine/input/ControllerMapping.h"
#include "engine/input/TripleBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Zentrel
{

class RawInputRegistration;

// The polling state, a counted singleton that lives while any controller does.
class XInputPoller
{
public:
    static constexpr uint32_t kPollIntervalMs = 5;

    static XInputPoller* acquire();
    void release();
    static bool exists();

    // Takes the newest snapshot (if one came) and returns the slot's record.
    ControllerRecord readSlot(uint32_t slot);

    // The number of finished polling passes.
    uint64_t getPassCount();
    // Waits until more than `passes` passes have finished; false on time-out.
    bool waitForPassesAfter(uint64_t passes, uint32_t timeoutMs);

private:
    XInputPoller();
    ~XInputPoller();
    void threadMain();

    uint32_t m_refCount = 0;
    Thread m_thread;
    Signal m_stop;
    TripleBuffer<ControllerSnapshot> m_buffer;
    CriticalSection m_readLock;
    ControllerSnapshot m_current;
    std::mutex m_passLock;
    std::condition_variable m_passDone;
    uint64_t m_passes = 0;
};

class Controller
{
public:
    // A controller for slot 0..3 with one reference, advancing in the calling thread's pump.
    explicit Controller(uint32_t slot);
    void addRef();
    void release();

    uint32_t getDownButtons() const { return m_mapping.bank().getDownMask(); }
    uint32_t getPressedButtons() const { return m_mapping.bank().getPressedMask(); }
    uint32_t getReleasedButtons() const { return m_mapping.bank().getReleasedMask(); }
    uint32_t getRepeatButtons(uint32_t delay, uint32_t interval)
    {
        return m_mapping.bank().getRepeatMask(delay, interval);
    }
    const ControllerAxes& getAxes() const { return m_mapping.axes(); }
    uint32_t getSlot() const { return m_slot; }

private:
    ~Controller();
    static void onPump(void* self);

    uint32_t m_refCount = 1;
    RawInputRegistration* m_rawInput;
    XInputPoller* m_poller;
    PumpCallback m_pump;
    uint32_t m_slot;
    ControllerRecord m_record;
    mutable ControllerMapping m_mapping;
};

// The game's input devices, made before the entry function runs: the keyboard,
// mouse and touch device on window channel 0 and the controller for slot 0.
class Keyboard;
class Mouse;
class Touch;
struct GameInputDevices
{
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    Touch* touch = nullptr;
    Controller* controller = nullptr;
};
const GameInputDevices& getGameInputDevices();

} // namespace Zentrel
