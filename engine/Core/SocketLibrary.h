// The socket library: started while any network stream holds a reference, stopped
// when the last one lets go.
#pragma once

#include "engine/Core/Lifetime.h"

#include <cstdint>

namespace Zentrel
{

class SocketLibrary
{
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    // Start-ups so far, and whether the library is started now.
    static uint32_t startupCount();
    static bool isStarted();
};

using SocketLibraryRef = SingularResourceRef<SocketLibrary, 0>::Ref;

// One reference to the started library.
SocketLibraryRef acquireSocketLibrary();

} // namespace Zentrel
