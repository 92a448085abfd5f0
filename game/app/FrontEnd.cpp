/*
 * Holds the single installed front-end entry in a file-level pointer, swapped by setFrontEnd and
 * called by runFrontEnd.
 */
#include "game/app/FrontEnd.h"

#include "engine/Core/Exception.h"

#include <utility>

namespace
{

FrontEndEntry g_frontEnd = nullptr;

} // namespace

FrontEndEntry setFrontEnd(FrontEndEntry entry)
{
    return std::exchange(g_frontEnd, entry);
}

FrontEndEntry getFrontEnd()
{
    return g_frontEnd;
}

void runFrontEnd(AppContext& app, int startState)
{
    if (!g_frontEnd)
        Zentrel::fatal("front end missing");
    g_frontEnd(app, startState);
}
