#include "engine/Core/SocketLibrary.h"

#include <atomic>

namespace Zentrel
{
namespace
{

constinit SingularResourceRef<SocketLibrary, 0> g_socketLibrary;
std::atomic<uint32_t> g_startups{0};
std::atomic<bool> g_started{false};

} // namespace

// Sockets need no start-up on this system; the library only keeps its count.
SocketLibrary::SocketLibrary()
{
    ++g_startups;
    g_started = true;
}

SocketLibrary::~SocketLibrary()
{
    g_started = false;
}

uint32_t SocketLibrary::startupCount()
{
    return g_startups;
}

bool SocketLibrary::isStarted()
{
    return g_started;
}

SocketLibraryRef acquireSocketLibrary()
{
    return SocketLibraryRef(g_socketLibrary);
}

} // namespace Zentrel
