// A thread's recorded drawing commands of one frame. Each record holds its module's
// state words, a header (state-word count, projection, view and handler indices) and a
// payload. Sorting groups equal records between barriers into batches; executing runs
// each batch through its module's handler.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/gfx/GfxMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Gfx
{

class Context;

class DisplayList
{
  public:
    // A module's registration with a thread context: its name, its index in the
    // context's handler table and the four functions the list calls.
    struct Handler
    {
        using BeginFunction = void (*)(void* user);
        using EndFunction = void (*)(void* user);
        using SetMatricesFunction = void (*)(void* user, const Matrix44& projection, const Matrix43& view);
        using ExecuteFunction = void (*)(void* user, const uint32_t* stateWords, uint8_t* const* records,
                                         uint32_t count);

        Context* context = nullptr;
        Handler* previous = nullptr;
        Handler* next = nullptr;
        std::string name;
        uint16_t index = 0;
        BeginFunction begin = nullptr;
        EndFunction end = nullptr;
        SetMatricesFunction setMatrices = nullptr;
        ExecuteFunction execute = nullptr;
        void* user = nullptr;

        Handler() = default;
        ~Handler() { detach(); }
        Handler(const Handler&) = delete;
        Handler& operator=(const Handler&) = delete;

        void attach(Context* context, const char* name, BeginFunction begin, EndFunction end,
                    SetMatricesFunction setMatrices, ExecuteFunction execute, void* user);
        void detach();
    };

    // A record's header, the 8 bytes before its payload.
    struct RecordHeader
    {
        uint16_t stateWordCount;
        uint16_t projectionIndex;
        uint16_t viewIndex;
        uint16_t handlerIndex;
    };

    // A new list with one reference.
    static DisplayList* create();
    void addRef() { atomicIncrement(m_refCount); }
    void release();

    // Returns the new record's payload (8-byte aligned) for the caller to fill; valid
    // until the next record is added.
    uint8_t* addRecord(bool barrier, const Handler& handler, const uint32_t* stateWords,
                       uint32_t stateWordCount, uint32_t payloadSize);
    void retain(RefCountedBase* object);
    void pushProjection(const Matrix44& projection);
    void pushView(const Matrix43& view);
    uint32_t sort();
    // Runs the batches through the handlers of the table (indexed by handler index).
    void execute(Handler* const* handlers, size_t handlerCount);
    void clear();

    static const RecordHeader& headerOf(const uint8_t* payload)
    {
        return *reinterpret_cast<const RecordHeader*>(payload - sizeof(RecordHeader));
    }
    static const uint32_t* stateWordsOf(const uint8_t* payload)
    {
        return reinterpret_cast<const uint32_t*>(payload - sizeof(RecordHeader)) -
               headerOf(payload).stateWordCount;
    }

    size_t recordCount() const { return m_positions.size(); }
    size_t projectionCount() const { return m_projections.size(); }
    size_t viewCount() const { return m_views.size(); }
    const Matrix44& projection(size_t i) const { return m_projections[i]; }
    const Matrix43& view(size_t i) const { return m_views[i]; }
    size_t retainedCount() const { return m_retained.size(); }
    bool isSorted() const { return m_sorted != 0; }
    const std::vector<uint32_t>& batchSizes() const { return m_batchSizes; }
    // Payload of record i in the current order (recording order until sorted).
    uint8_t* record(size_t i);
    uint32_t refCount() const { return atomicLoad(m_refCount); }
    // Differs from every other list's and from this list's before each clear, so a
    // module may keep what it knows of the list's retained objects until the stamp changes.
    uint64_t stamp() const { return m_stamp; }

  private:
    DisplayList();
    ~DisplayList();

    uint32_t m_refCount = 1;
    uint64_t m_stamp = 0;
    std::vector<Matrix44> m_projections;
    std::vector<Matrix43> m_views;
    std::vector<uint32_t> m_positions;
    std::vector<uint8_t*> m_records; // payload pointers once sorted
    uint8_t m_sorted = 0;
    std::vector<RefCountedBase*> m_retained;
    std::vector<uint32_t> m_runLengths;
    uint32_t m_covered = 0;
    std::vector<uint64_t> m_bytes; // 8-byte units so that payloads stay aligned
    size_t m_byteSize = 0;
    std::vector<uint32_t> m_batchSizes;
};

} // namespace Zentrel::Gfx
