/*
 * Keeps each hook whose poll function is set in a doubly linked list inside a registry that is
 * built on first registration and whose constructor installs runExitHooks with atexit. A
 * registered hook holds one registry reference until it unregisters. One critical section guards
 * the list and the hooks' fields. changeCounter rises on every insertion or removal, so the
 * runner, which calls hooks while holding that section, can tell that its walk may be stale and
 * start over.
 */
#include "engine/Core/ExitHook.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"

#include <cstdlib>

namespace Zentrel
{
namespace
{

struct ExitHookRegistry
{
    ExitHookRegistry() { std::atexit(&runExitHooks); }

    CriticalSection section;
    ExitHook* first = nullptr;
    ExitHook* last = nullptr;
    uint32_t changeCounter = 0;
};

constinit SingularResourceRef<ExitHookRegistry, 1> g_registry;

} // namespace

void ExitHook::set(BeginFunction begin, PollFunction poll, void* context)
{
    auto store = [&] {
        m_begin = begin;
        m_poll = poll;
        m_context = context;
    };
    // Registering: the reference acquired here is kept until unregistration, and the flags are
    // reset so a hook registered again is begun and polled afresh.
    if (!m_poll && poll)
    {
        ExitHookRegistry* registry = g_registry.acquire(); // kept while registered
        CriticalSectionLock lock(registry->section);
        store();
        listAppend(registry->first, registry->last, this, &ExitHook::m_next, &ExitHook::m_prev);
        m_begun = 0;
        m_done = 0;
        ++registry->changeCounter;
    }
    else if (m_poll && !poll)
    {
        ExitHookRegistry* registry = g_registry.getIfBuilt();
        {
            CriticalSectionLock lock(registry->section);
            listRemove(registry->first, registry->last, this, &ExitHook::m_next, &ExitHook::m_prev);
            // Cleared links let the node be appended again by a later registration.
            m_next = m_prev = nullptr;
            ++registry->changeCounter;
            store();
        }
        g_registry.release(); // the reference taken by getIfBuilt
        g_registry.release(); // the reference kept while registered
    }
    else if (m_poll)
    {
        // Registered: the runner may be reading the functions on another thread.
        ExitHookRegistry* registry = g_registry.getIfBuilt();
        {
            CriticalSectionLock lock(registry->section);
            store();
        }
        g_registry.release();
    }
    else
    {
        store();
    }
}

void runExitHooks()
{
    // Null when no hook was ever registered.
    ExitHookRegistry* registry = g_registry.getIfBuilt();
    if (!registry)
        return;
    CriticalSectionLock lock(registry->section);
    for (;;)
    {
        // Begin pass; a hook may register or remove hooks, which starts it over.
        uint32_t seen;
        do
        {
            seen = registry->changeCounter;
            for (ExitHook* hook = registry->first; hook; hook = hook->m_next)
            {
                if (hook->m_begun)
                    continue;
                hook->m_begun = 1;
                if (hook->m_begin)
                    hook->m_begin(hook->m_context);
                // A begin function that changed the list may have unlinked the next node, so the
                // walk restarts; m_begun keeps hooks from beginning twice.
                if (seen != registry->changeCounter)
                    break;
            }
        } while (seen != registry->changeCounter);

        // Poll rounds until every hook is done or the hooks change.
        for (;;)
        {
            seen = registry->changeCounter;
            bool allDone = true;
            for (ExitHook* hook = registry->first; hook; hook = hook->m_next)
            {
                if (hook->m_done)
                    continue;
                const bool done = hook->m_poll(hook->m_context);
                if (seen != registry->changeCounter)
                    break; // the hook itself may be gone
                if (done)
                    hook->m_done = 1;
                else
                    allDone = false;
            }
            // Any change returns to the begin pass, so hooks added meanwhile are begun before
            // polling goes on.
            if (seen != registry->changeCounter)
                break;
            if (allDone)
            {
                lock.leave();
                g_registry.release();
                return;
            }
            // Leaving the section around the zero sleep lets other threads take it between rounds,
            // for example to call set.
            lock.leave();
            sleepZero();
            lock.switchTo(&registry->section);
        }
    }
}

} // namespace Zentrel
