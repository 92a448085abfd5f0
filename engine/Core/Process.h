// Update lists: objects that need a call once per frame embed a Process::Node
// holding a delegate and link it into a Process, which its owner runs once per
// frame.
//
// Nodes run in the order they were linked; a node linked during a run runs later
// in the same run, and a node unlinked before its turn does not run. Objects that
// die during an update are normally deleted after the run by their owner; should a
// delegate unlink or destroy its own node anyway, the run goes on with the node
// that followed it.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"

#include <cstdint>

namespace Zentrel
{

// Reference counted: the owner holds it through an IntrusivePtr and every linked
// node holds one more reference, so a node may outlive the owner's handle.
class Process : public IntrusiveCounted<Process>, NoCopy, NoMove
{
public:
    class Node;

    // A new empty list; the handle holds the one reference.
    static void create(IntrusivePtr<Process>& out);
    static IntrusivePtr<Process> create();
    using IntrusiveCounted<Process>::release;
    // Drops one reference (null is ignored); the list is freed with the last.
    static void release(Process* process);

    // Calls every linked node's delegate (empty delegates are skipped), then
    // counts the run.
    void run();

    uint32_t getCount() const { return m_count; }
    // Completed runs since creation, wrapping at 2^32.
    uint32_t getTick() const { return m_tick; }

private:
    friend class IntrusiveCounted<Process>;
    Process() = default;
    ~Process() = default;

    void link(Node* node);
    void unlink(Node* node);

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    uint32_t m_count = 0;
    uint32_t m_tick = 0;

    // The run in progress: the node being called, and where to go on when that
    // node is unlinked during its own call.
    Node* m_running = nullptr;
    Node* m_resume = nullptr;
    bool m_runningUnlinked = false;
};

class Process::Node : NoCopy, NoMove
{
public:
    // A node in no list, with an empty delegate.
    Node() = default;
    // Stores the delegate and, when the process is not null, links the node at
    // the tail of its list, holding a reference on it.
    Node(Process* process, Delegate<> delegate);
    Node(const IntrusivePtr<Process>& process, Delegate<> delegate) : Node(process.get(), delegate) {}
    // Unlinks the node and drops its reference on its list.
    ~Node();

    // Moves the node to the tail of another list (null: into no list) and
    // replaces its delegate. With the list it is in, only the delegate changes.
    void assign(Process* process, Delegate<> delegate);
    void assign(const IntrusivePtr<Process>& process, Delegate<> delegate) { assign(process.get(), delegate); }

    Process* getProcess() const { return m_process; }
    const Delegate<>& getDelegate() const { return m_delegate; }
    void setDelegate(Delegate<> delegate) { m_delegate = delegate; }

private:
    friend class Process;

    Process* m_process = nullptr;
    Node* m_next = nullptr;
    Node* m_prev = nullptr;
    Delegate<> m_delegate;
};

} // namespace Zentrel
