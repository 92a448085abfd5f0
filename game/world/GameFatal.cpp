/*
 * Formats the printf-style message and passes it, with the fixed trailer and build revision, to
 * the engine's fatal routine.
 */
#include "game/world/GameFatal.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"

#include <cstdarg>
#include <string>

void gameFatalf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = Zentrel::formatv(format, args);
    va_end(args);
    Zentrel::fatalf("%s\n\n%s [devMenu to:%s] Rev:%d\n", message.c_str(), "n/a", "n/a", kBuildRevision);
}
