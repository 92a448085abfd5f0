// The process-wide raw keyboard input registration, held by every keyboard, mouse
// and controller. Nothing undoes the registration; the count only decides when the
// holder object goes.
#pragma once

#include <cstdint>

namespace Zentrel
{

class RawInputRegistration
{
public:
    // One more reference, registering on first use. Raises
    // "RegisterRawInputDevices() failed" when the system refuses.
    static RawInputRegistration* acquire();
    void release();

    // The number of input devices seen at registration.
    uint32_t getDeviceCount() const { return m_deviceCount; }
    static bool exists();

private:
    RawInputRegistration();
    uint32_t m_refCount = 0;
    uint32_t m_deviceCount = 0;
};

} // namespace Zentrel
