/*
 * Reads game controller state through a replaceable backend. By default this is an SDL backend,
 * created once, that starts the game controller subsystem on first read and keeps the attached
 * controllers in connection order, with a slot being a position in that list. A read of slot 0, or
 * the first read after a close, refreshes the list, so a poller visiting slots 0 to 3 in turn
 * refreshes once per pass. Each read compares the new state with the slot's last one and bumps the
 * packet number only on a change.
 */
#include "platform/Controller.h"
#include "platform/System.h"

#include "platform/Env.h"

#include <SDL.h>
#include <atomic>
#include <vector>

namespace platform
{
namespace
{

// SDL game controllers, in the order they were connected.
class SdlControllers : public ControllerBackend
{
public:
    bool getState(uint32_t slot, ControllerState& out) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The polling thread reaches SDL's hints, which read the environment.
        std::lock_guard<std::mutex> environment(environmentLock());
        // SDL is started once per open period; if it fails to start, m_available stays false and
        // later calls return false without retrying until close.
        if (!m_initialised)
        {
            m_initialised = true;
            m_available = initSdlSubsystem(SDL_INIT_GAMECONTROLLER) == 0;
            // The first caller is often the polling thread, which runs until the program
            // ends: what SDL kept for it while starting (its error text) goes now.
            SDL_TLSCleanup();
        }
        if (!m_available || slot >= kControllerSlots)
            return false;
        if (slot == 0 || !m_refreshed)
            refresh();
        // When slot 0's controller detaches, the controllers after it move down one slot.
        if (slot >= m_open.size())
            return false;
        Open& open = m_open[slot];
        ControllerState state;
        state.buttons = readButtons(open.controller);
        state.leftTrigger = trigger(SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger = trigger(SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        state.leftX = SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_LEFTX);
        state.leftY = flip(SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_LEFTY));
        state.rightX = SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_RIGHTX);
        state.rightY = flip(SDL_GameControllerGetAxis(open.controller, SDL_CONTROLLER_AXIS_RIGHTY));
        // The packet is copied from the last state first, so the comparison sees only the
        // readings, and any change moves the packet on by one.
        state.packet = open.last.packet;
        if (!(state == open.last))
            state.packet = open.last.packet + 1;
        open.last = state;
        out = state;
        return true;
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::lock_guard<std::mutex> environment(environmentLock());
        for (Open& open : m_open)
            SDL_GameControllerClose(open.controller);
        m_open.clear();
        if (m_available)
            quitSdlSubsystem(SDL_INIT_GAMECONTROLLER);
        // Resetting these lets the next getState start SDL and open the controllers again.
        m_initialised = false;
        m_available = false;
        m_refreshed = false;
    }

private:
    struct Open
    {
        SDL_JoystickID id;
        SDL_GameController* controller;
        ControllerState last;
    };

    // Negation makes y point up; INT16_MIN has no positive counterpart and maps to INT16_MAX.
    static int16_t flip(int16_t value) { return value == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-value); }
    // Scales 0..32767 to 0..255: 16384 gives 16384 * 255 / 32767 = 127; negative readings count as
    // released.
    static uint8_t trigger(int16_t value) { return value <= 0 ? 0 : static_cast<uint8_t>(value * 255 / 32767); }

    static uint16_t readButtons(SDL_GameController* controller)
    {
        static const struct
        {
            SDL_GameControllerButton button;
            uint16_t bit;
        } kMap[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
            {SDL_CONTROLLER_BUTTON_START, kPadStart},
            {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStick},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStick},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
            {SDL_CONTROLLER_BUTTON_GUIDE, kPadGuide},
            {SDL_CONTROLLER_BUTTON_A, kPadA},
            {SDL_CONTROLLER_BUTTON_B, kPadB},
            {SDL_CONTROLLER_BUTTON_X, kPadX},
            {SDL_CONTROLLER_BUTTON_Y, kPadY},
        };
        uint16_t buttons = 0;
        for (const auto& entry : kMap)
            if (SDL_GameControllerGetButton(controller, entry.button))
                buttons |= entry.bit;
        return buttons;
    }

    // Opens newly connected controllers (appended) and closes detached ones; once
    // per pass over the slots, which starts at slot 0.
    void refresh()
    {
        m_refreshed = true;
        SDL_GameControllerUpdate();
        // A detached controller is closed and erased in place, and the index advances only when
        // nothing was erased.
        for (size_t i = 0; i < m_open.size();)
        {
            if (!SDL_GameControllerGetAttached(m_open[i].controller))
            {
                SDL_GameControllerClose(m_open[i].controller);
                m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else
                ++i;
        }
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index)
        {
            if (!SDL_IsGameController(index))
                continue;
            // Instance ids identify a device across refreshes, so one already open is not opened
            // twice.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            bool known = false;
            for (const Open& open : m_open)
                known = known || open.id == id;
            if (known)
                continue;
            // A controller that fails to open is skipped and tried again on the next refresh.
            if (SDL_GameController* controller = SDL_GameControllerOpen(index))
                m_open.push_back({id, controller, {}});
        }
    }

    std::mutex m_lock;
    bool m_initialised = false;
    bool m_available = false;
    bool m_refreshed = false;
    std::vector<Open> m_open;
};

SdlControllers& sdlControllers()
{
    // Never deleted, so a thread still polling at exit never reaches a destroyed object.
    static SdlControllers* instance = new SdlControllers; // polled until process exit
    return *instance;
}

std::atomic<ControllerBackend*> g_backend{nullptr};

} // namespace

bool getControllerState(uint32_t slot, ControllerState& out)
{
    // The backend is loaded once per call, so a newly installed one takes effect on the next read.
    ControllerBackend* backend = g_backend.load();
    if (!backend)
        backend = &sdlControllers();
    return backend->getState(slot, out);
}

void closeControllers()
{
    // Always the SDL backend, even while another backend is installed.
    sdlControllers().close();
}

void endControllerPollingThread()
{
    SDL_TLSCleanup();
}

void setControllerBackend(ControllerBackend* backend)
{
    g_backend.store(backend);
}

bool FakeControllers::getState(uint32_t slot, ControllerState& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_polls;
    if (slot >= kControllerSlots || !m_connected[slot])
        return false;
    out = m_states[slot];
    return true;
}

void FakeControllers::set(uint32_t slot, ControllerState state)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (slot >= kControllerSlots)
        return;
    // The packet starts from the slot's stored number and goes up when the slot was disconnected
    // or any reading differs; setting the same state twice leaves it unchanged.
    state.packet = m_states[slot].packet;
    if (!m_connected[slot] || !(state == m_states[slot]))
        state.packet++;
    m_connected[slot] = true;
    m_states[slot] = state;
}

void FakeControllers::disconnect(uint32_t slot)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The stored state is kept, so reconnecting with the same readings still bumps the packet.
    if (slot < kControllerSlots)
        m_connected[slot] = false;
}

uint64_t FakeControllers::polls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_polls;
}

} // namespace platform
