/*
 * run walks the nodes in order. link and unlink keep m_resume on the node that follows a running
 * node unlinked during its own call. Each node holds a reference on its list from link to unlink.
 */
#include "engine/Core/Process.h"

#include "engine/Core/IntrusiveLinks.h"


namespace Zentrel
{

void Process::create(IntrusivePtr<Process>& out)
{
    out = IntrusivePtr<Process>(new Process);
}

IntrusivePtr<Process> Process::create()
{
    return IntrusivePtr<Process>(new Process);
}

void Process::release(Process* process)
{
    if (process)
        process->release();
}

void Process::run()
{
    // Saved so that a delegate may run this list again from inside a run.
    Node* const outerRunning = m_running;
    Node* const outerResume = m_resume;
    const bool outerUnlinked = m_runningUnlinked;

    Node* node = m_first;
    while (node)
    {
        m_running = node;
        m_runningUnlinked = false;
        if (node->m_delegate)
            node->m_delegate();
        // After a self-unlink the node may already be destroyed, so its m_next is not read;
        // m_resume holds its successor.
        node = m_runningUnlinked ? m_resume : node->m_next;
    }
    m_running = outerRunning;
    m_resume = outerResume;
    m_runningUnlinked = outerUnlinked;
    ++m_tick;
}

void Process::link(Node* node)
{
    // The unlinked running node was the tail, so the run goes on with the new tail.
    if (m_runningUnlinked && !m_resume)
        m_resume = node;
    listAppend(m_first, m_last, node, &Node::m_next, &Node::m_prev);
    ++m_count;
}

void Process::unlink(Node* node)
{
    if (node == m_running)
    {
        m_running = nullptr;
        m_runningUnlinked = true;
        m_resume = node->m_next;
    }
    else if (m_runningUnlinked && node == m_resume)
    {
        m_resume = node->m_next;
    }
    listRemove(m_first, m_last, node, &Node::m_next, &Node::m_prev);
    node->m_next = nullptr;
    node->m_prev = nullptr;
    --m_count;
}

Process::Node::Node(Process* process, Delegate<> delegate) : m_delegate(delegate)
{
    if (process)
    {
        process->addRef();
        m_process = process;
        process->link(this);
    }
}

Process::Node::~Node()
{
    if (m_process)
    {
        m_process->unlink(this);
        // Unlinked before releasing, since the release may free the list.
        Process::release(m_process);
        m_process = nullptr;
    }
}

void Process::Node::assign(Process* process, Delegate<> delegate)
{
    if (process != m_process)
    {
        Process* old = m_process;
        if (old)
            old->unlink(this);
        if (process)
            process->addRef();
        m_process = process;
        // The old list is released only after this node has left it, as its last reference frees
        // it.
        Process::release(old);
        if (process)
            process->link(this);
    }
    m_delegate = delegate;
}

} // namespace Zentrel
