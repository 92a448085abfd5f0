/*
 * Expirable keeps an intrusive doubly linked list of listener nodes and, on its first expire,
 * calls each node's delegate. ExpiryTracker gives each watched object a heap Connection that holds
 * the shared reference and a listener. That listener's delegate moves the connection from the live
 * list to the expired list. References are released only when the owner later calls clearExpired
 * or clear, one connection at a time.
 */
#include "engine/Core/Expirable.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/IntrusiveLinks.h"

#include <new>

namespace Zentrel
{

Expirable::~Expirable()
{
    // removeListener unlinks the node at m_first and clears it, so m_first advances each time.
    while (m_first)
        removeListener(*m_first);
}

void Expirable::addListener(ExpiryListener& node)
{
    node.owner = this;
    listAppend(m_first, m_last, &node, &ExpiryListener::next, &ExpiryListener::prev);
}

void Expirable::removeListener(ExpiryListener& node)
{
    Expirable* owner = node.owner;
    if (owner)
        listRemove(owner->m_first, owner->m_last, &node, &ExpiryListener::next, &ExpiryListener::prev);
    node.owner = nullptr;
    node.next = nullptr;
    node.prev = nullptr;
    node.delegate.clear();
}

void Expirable::expire()
{
    if (m_expired)
        return;
    m_expired = true;
    ExpiryListener* node = m_first;
    while (node)
    {
        // Taken before the call because a delegate such as the tracker's onExpired removes its
        // node, which nulls node->next.
        ExpiryListener* next = node->next;
        if (node->delegate)
            node->delegate();
        node = next;
    }
}

struct ExpiryTracker::Connection
{
    ExpiryTracker* tracker = nullptr;
    Connection* next = nullptr;
    Connection* prev = nullptr;
    std::shared_ptr<Expirable> object;
    ExpiryListener listener;

    void expired() { tracker->onExpired(this); }
};

ExpiryTracker::~ExpiryTracker()
{
    clear();
}

void ExpiryTracker::append(List& list, Connection* connection)
{
    listAppend(list.first, list.last, connection, &Connection::next, &Connection::prev);
}

void ExpiryTracker::unlink(List& list, Connection* connection)
{
    listRemove(list.first, list.last, connection, &Connection::next, &Connection::prev);
    connection->next = nullptr;
    connection->prev = nullptr;
}

size_t ExpiryTracker::countOf(const List& list)
{
    size_t count = 0;
    for (const Connection* c = list.first; c; c = c->next)
        ++count;
    return count;
}

size_t ExpiryTracker::getLiveCount() const
{
    return countOf(m_live);
}

size_t ExpiryTracker::getExpiredCount() const
{
    return countOf(m_expired);
}

void ExpiryTracker::watch(std::shared_ptr<Expirable> object)
{
    Expirable* target = object.get();
    // Placement new on taggedAlloc memory; destroy undoes it with the destructor and taggedFree.
    Connection* connection = new (taggedAlloc(sizeof(Connection), "Expirable")) Connection;
    connection->tracker = this;
    connection->object = std::move(object);
    // A null or already expired object gets no listener and goes straight to the expired list, so
    // the next clearExpired releases it.
    if (!target || target->isExpired())
    {
        append(m_expired, connection);
        return;
    }
    connection->listener.delegate = makeDelegate<&Connection::expired>(connection);
    target->addListener(connection->listener);
    append(m_live, connection);
}

void ExpiryTracker::park(std::shared_ptr<void> reference)
{
    m_parked.push_back(std::move(reference));
}

void ExpiryTracker::onExpired(Connection* connection)
{
    // Runs inside Expirable::expire; the node is unhooked here, which is why expire reads next
    // beforehand.
    Expirable::removeListener(connection->listener);
    unlink(m_live, connection);
    append(m_expired, connection);
}

void ExpiryTracker::destroy(Connection* connection)
{
    // Live connections still hang on their object's list; expired ones were unhooked by onExpired
    // or never hooked.
    if (connection->listener.owner)
        Expirable::removeListener(connection->listener);
    // The reference goes last: releasing it may run destructors that use this
    // tracker again.
    std::shared_ptr<Expirable> reference = std::move(connection->object);
    connection->~Connection();
    taggedFree(connection);
    reference.reset();
}

void ExpiryTracker::clearExpired()
{
    while (Connection* connection = m_expired.first)
    {
        // Unlinked before destroy, so a destructor run by the released reference finds the lists
        // consistent.
        unlink(m_expired, connection);
        destroy(connection);
    }
}

void ExpiryTracker::clear()
{
    while (m_live.first || m_expired.first || !m_parked.empty())
    {
        while (Connection* connection = m_live.first)
        {
            unlink(m_live, connection);
            destroy(connection);
        }
        clearExpired();
        // Released one by one from a vector of our own, so that a destructor that
        // parks again adds to an empty m_parked.
        std::vector<std::shared_ptr<void>> parked;
        parked.swap(m_parked);
        for (std::shared_ptr<void>& reference : parked)
            reference.reset();
    }
}

} // namespace Zentrel
