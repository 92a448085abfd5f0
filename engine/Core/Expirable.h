// Objects that announce once that they are finished, and trackers that collect
// them so that their owner can release them at a safe point of its own loop.
#pragma once

#include "engine/Core/Delegate.h"
#include "engine/Core/NoCopy.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Zentrel
{

class Expirable;

// One listener of an expirable object: called once, with no arguments, when the
// object expires.
struct ExpiryListener
{
    Expirable* owner = nullptr; // the object whose list holds the node, or null
    ExpiryListener* next = nullptr;
    ExpiryListener* prev = nullptr;
    Delegate<> delegate;
};

// Base of objects that can expire. Expiring is a one-way flag: the first call of
// expire() sets it and calls every listener; later calls do nothing.
class Expirable : NoCopy, NoMove
{
public:
    Expirable() = default;
    // Unhooks listeners that are still attached so that none is left pointing here.
    ~Expirable();

    void expire();
    bool isExpired() const { return m_expired; }

    // Appends a listener node (which must be in no list) to this object's list.
    void addListener(ExpiryListener& node);
    // Removes a node from the list it is in; the node's links and delegate become empty.
    static void removeListener(ExpiryListener& node);

    bool hasListeners() const { return m_first != nullptr; }

private:
    bool m_expired = false;
    ExpiryListener* m_first = nullptr;
    ExpiryListener* m_last = nullptr;
};

// Watches expirable objects through shared references. When a watched object
// expires its connection moves to the expired list, still holding its reference;
// clearExpired() then releases those references.
class ExpiryTracker : NoCopy, NoMove
{
public:
    ExpiryTracker() = default;
    ~ExpiryTracker();

    // Makes one connection per call; an object watched twice is reported twice.
    void watch(std::shared_ptr<Expirable> object);
    // Keeps a reference alive until the tracker is cleared.
    void park(std::shared_ptr<void> reference);

    // Deletes every expired connection, releasing its reference. Live
    // connections stay.
    void clearExpired();
    // Deletes every connection and releases every parked reference, repeating
    // until nothing is left (destructors of released objects may add more).
    void clear();

    bool hasExpired() const { return m_expired.first != nullptr; }
    size_t getLiveCount() const;
    size_t getExpiredCount() const;
    size_t getParkedCount() const { return m_parked.size(); }

private:
    struct Connection;
    struct List
    {
        Connection* first = nullptr;
        Connection* last = nullptr;
    };

    static void append(List& list, Connection* connection);
    static void unlink(List& list, Connection* connection);
    static size_t countOf(const List& list);
    void onExpired(Connection* connection);
    void destroy(Connection* connection);

    List m_live;
    List m_expired;
    std::vector<std::shared_ptr<void>> m_parked;
};

} // namespace Zentrel
