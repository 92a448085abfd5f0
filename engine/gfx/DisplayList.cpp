/*
 * Records drawing commands into one growing 8-byte-aligned buffer, then orders and batches them
 * for the modules that registered handlers. Handler::attach places a module in a context's handler
 * table; that slot becomes the handler index addRecord stamps into each record, together with the
 * current projection and view indices set by pushProjection and pushView. sort orders records by
 * handler, view, projection and state words within runs separated by barriers and groups equal
 * neighbours into batches. execute sorts when needed and calls each handler's begin, setMatrices,
 * execute and end around its batches; clear releases retained objects and resets the list for
 * reuse.
 */
#include "engine/gfx/DisplayList.h"

#include "engine/Core/Alloc.h"
#include "engine/gfx/Context.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Zentrel::Gfx
{

namespace
{
// Shared by all lists and incremented once per clear, so no two clears get the same stamp.
std::atomic<uint64_t> g_lastStamp{0};

// These empty defaults let execute call every handler function without null checks.
void nothing(void*) {}
void noMatrices(void*, const Matrix44&, const Matrix43&) {}
void noExecute(void*, const uint32_t*, uint8_t* const*, uint32_t) {}

uint64_t keyOf(const uint8_t* payload)
{
    const DisplayList::RecordHeader& h = DisplayList::headerOf(payload);
    // Packs the header into one number so the sort groups by handler first, then view, projection
    // and state-word count. Example: handler 2, view 1, projection 3 and 4 state words give high
    // 131073 and low 196612.
    const uint64_t high = uint64_t{h.handlerIndex} * 65536u + h.viewIndex;
    const uint64_t low = uint64_t{h.projectionIndex} * 65536u + h.stateWordCount;
    return (high << 32) | low;
}

// -1, 0 or 1 by the records' key, then their state words.
int compareRecords(const uint8_t* a, const uint8_t* b)
{
    const uint64_t ka = keyOf(a);
    const uint64_t kb = keyOf(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    // Equal keys imply equal state-word counts, so n words can be read from both records.
    const uint32_t n = DisplayList::headerOf(a).stateWordCount;
    const uint32_t* wa = DisplayList::stateWordsOf(a);
    const uint32_t* wb = DisplayList::stateWordsOf(b);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (wa[i] != wb[i]) return wa[i] < wb[i] ? -1 : 1;
    }
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------------
// Handler

void DisplayList::Handler::attach(Context* target, const char* handlerName, BeginFunction beginFunction,
                                  EndFunction endFunction, SetMatricesFunction setMatricesFunction,
                                  ExecuteFunction executeFunction, void* userPointer)
{
    std::vector<Handler*>& table = target->handlerTable();
    size_t slot = 0;
    // Attaching again to the same context keeps the handler's slot; otherwise the first empty slot
    // is reused or the table grows by one.
    if (context == target)
    {
        slot = index;
    }
    else
    {
        slot = table.size();
        for (size_t i = 0; i < table.size(); ++i)
        {
            if (table[i] == nullptr)
            {
                slot = i;
                break;
            }
        }
    }
    // RecordHeader stores the index in 16 bits.
    if (slot > 65535)
    {
        throwException("Numeric overflow: display-list handler index above 65535");
    }
    if (table.size() <= slot)
    {
        table.resize(slot + 1, nullptr);
    }
    // Detaching first clears any old slot and context link; for the same context the slot is freed
    // and then taken again below.
    detach();
    name = handlerName != nullptr ? handlerName : "";
    index = static_cast<uint16_t>(slot);
    begin = beginFunction ? beginFunction : &nothing;
    end = endFunction ? endFunction : &nothing;
    setMatrices = setMatricesFunction ? setMatricesFunction : &noMatrices;
    execute = executeFunction ? executeFunction : &noExecute;
    user = userPointer;
    context = target;
    target->linkHandler(this);
    target->handlerTable()[slot] = this;
}

void DisplayList::Handler::detach()
{
    if (context == nullptr)
    {
        return;
    }
    context->unlinkHandler(this);
    std::vector<Handler*>& table = context->handlerTable();
    // The slot is cleared only if it still names this handler, so a handler that has since taken
    // it keeps its place.
    if (index < table.size() && table[index] == this)
    {
        table[index] = nullptr;
    }
    context = nullptr;
    name.clear();
}

// ---------------------------------------------------------------------------------
// DisplayList

DisplayList* DisplayList::create()
{
    sourceFileTag("DisplayList");
    return new DisplayList();
}

DisplayList::DisplayList()
{
    // clear sets up the default matrices at index 0 and the first stamp, which addRecord and
    // pushProjection rely on.
    clear();
}

DisplayList::~DisplayList()
{
    clear();
}

void DisplayList::release()
{
    // The list starts with one reference from create; the last release deletes it, and the
    // destructor's clear releases retained objects.
    if (atomicDecrement(m_refCount) == 0)
    {
        delete this;
    }
}

uint8_t* DisplayList::addRecord(bool barrier, const Handler& handler, const uint32_t* stateWords,
                                uint32_t stateWordCount, uint32_t payloadSize)
{
    const uint32_t count = static_cast<uint32_t>(m_positions.size());
    if (barrier)
    {
        // A barrier closes the run of records since the last run and becomes a run of its own, so
        // sort never moves a record across it. Example: three records then a barrier give run
        // lengths 3 and 1 and m_covered 4.
        if (count > m_covered)
        {
            m_runLengths.push_back(count - m_covered);
        }
        m_runLengths.push_back(1);
        m_covered = count + 1;
    }
    // Layout: [padding] state words, header, payload; the payload starts on 8 bytes.
    const size_t prefix = size_t{stateWordCount} * 4 + sizeof(RecordHeader);
    // Example: empty list, 3 state words, payload size 10: prefix 20, payload moves from 20 to 24,
    // end is 40, so 5 units; the state words sit at byte 4 and the header at 16.
    size_t start = m_byteSize;
    size_t payload = start + prefix;
    payload = (payload + 7) & ~size_t{7};
    const size_t end = payload + ((size_t{payloadSize} + 7) & ~size_t{7});
    // Positions are kept as byte offsets because resize can move the buffer.
    m_bytes.resize(end / 8, 0);
    m_byteSize = end;
    uint8_t* base = reinterpret_cast<uint8_t*>(m_bytes.data());
    std::memcpy(base + payload - prefix, stateWords, size_t{stateWordCount} * 4);
    // The indices are those of the latest projection and view; clear keeps both vectors non-empty,
    // so size - 1 is valid.
    const RecordHeader header{static_cast<uint16_t>(stateWordCount),
                              static_cast<uint16_t>(m_projections.size() - 1),
                              static_cast<uint16_t>(m_views.size() - 1), handler.index};
    std::memcpy(base + payload - sizeof(RecordHeader), &header, sizeof header);
    m_positions.push_back(static_cast<uint32_t>(payload));
    // Any new record undoes a previous sort; record() falls back to recording order and execute
    // sorts again.
    m_sorted = 0;
    return base + payload;
}

void DisplayList::retain(RefCountedBase* object)
{
    if (object == nullptr)
    {
        return;
    }
    // The reference is given back in clear.
    object->addRef();
    m_retained.push_back(object);
}

void DisplayList::pushProjection(const Matrix44& projection)
{
    // Only a change pushes a matrix, so consecutive records with the same matrices share an index
    // and can fall into one batch.
    if (!(m_projections.back() == projection))
    {
        m_projections.push_back(projection);
    }
}

void DisplayList::pushView(const Matrix43& view)
{
    if (!(m_views.back() == view))
    {
        m_views.push_back(view);
    }
}

uint8_t* DisplayList::record(size_t i)
{
    if (m_sorted)
    {
        return m_records[i];
    }
    return reinterpret_cast<uint8_t*>(m_bytes.data()) + m_positions[i];
}

uint32_t DisplayList::sort()
{
    const uint32_t count = static_cast<uint32_t>(m_positions.size());
    // Closes the trailing run of records added after the last barrier.
    if (count > m_covered)
    {
        m_runLengths.push_back(count - m_covered);
        m_covered = count;
    }
    uint8_t* base = reinterpret_cast<uint8_t*>(m_bytes.data());
    m_records.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        m_records[i] = base + m_positions[i];
    }
    size_t start = 0;
    for (uint32_t run : m_runLengths)
    {
        // Each run is sorted on its own; std::sort is not stable, so records that compare equal
        // may run in a different order than recorded.
        std::sort(m_records.begin() + static_cast<std::ptrdiff_t>(start),
                  m_records.begin() + static_cast<std::ptrdiff_t>(start + run),
                  [](const uint8_t* a, const uint8_t* b) { return compareRecords(a, b) < 0; });
        start += run;
    }
    m_batchSizes.clear();
    // A batch is a maximal stretch of adjacent records that compare equal, so they share handler,
    // matrices and state words.
    for (uint32_t i = 0; i < count;)
    {
        uint32_t j = i + 1;
        while (j < count && compareRecords(m_records[i], m_records[j]) == 0)
        {
            ++j;
        }
        m_batchSizes.push_back(j - i);
        i = j;
    }
    m_sorted = 1;
    // The result is the number of batches.
    return static_cast<uint32_t>(m_batchSizes.size());
}

void DisplayList::execute(Handler* const* handlers, size_t handlerCount)
{
    if (!m_sorted)
    {
        sort();
    }
    Handler* current = handlerCount > 0 ? handlers[0] : nullptr;
    constexpr uint32_t kNone = 0xFFFFFFFF;
    uint32_t projection = kNone;
    uint32_t view = kNone;
    size_t first = 0;
    for (uint32_t size : m_batchSizes)
    {
        uint8_t* const* records = m_records.data() + first;
        const RecordHeader& header = headerOf(records[0]);
        // A handler index past the table, or an empty slot, means no handler.
        Handler* handler = header.handlerIndex < handlerCount ? handlers[header.handlerIndex] : nullptr;
        if (handler == nullptr)
        {
            // The module went away after recording: its commands are dropped.
            first += size;
            continue;
        }
        // Switching handlers ends the previous one and forgets the matrices, so the new handler
        // always gets setMatrices before its first batch.
        if (handler != current)
        {
            if (current != nullptr) current->end(current->user);
            current = handler;
            current->begin(current->user);
            projection = kNone;
            view = kNone;
        }
        if (header.projectionIndex != projection || header.viewIndex != view)
        {
            current->setMatrices(current->user, m_projections[header.projectionIndex],
                                 m_views[header.viewIndex]);
            projection = header.projectionIndex;
            view = header.viewIndex;
        }
        // One set of state words serves the whole batch because all its records compared equal.
        current->execute(current->user, stateWordsOf(records[0]), records, size);
        first += size;
    }
    if (current != nullptr)
    {
        current->end(current->user);
    }
}

void DisplayList::clear()
{
    // m_retained is emptied before any release runs, so code triggered by a release sees no
    // retained objects.
    std::vector<RefCountedBase*> retained;
    retained.swap(m_retained);
    for (RefCountedBase* object : retained)
    {
        RefCountedBase::release(object);
    }
    m_positions.clear();
    m_records.clear();
    m_runLengths.clear();
    m_bytes.clear();
    m_byteSize = 0;
    m_batchSizes.clear();
    m_projections.clear();
    m_views.clear();
    m_covered = 0;
    m_sorted = 0;
    // fetch_add returns the old value, so adding 1 gives this clear its own new value and the
    // first stamp is 1.
    m_stamp = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    // Index 0 of projections and views always exists, which back() in pushProjection and size - 1
    // in addRecord need.
    m_projections.push_back(Matrix44{});
    m_views.push_back(Matrix43{});
}

} // namespace Zentrel::Gfx
