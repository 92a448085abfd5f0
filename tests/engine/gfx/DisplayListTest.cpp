/*
 * Tests DisplayList, which stores records of a handler index, a barrier flag, state words and a
 * payload, then sorts and executes them through a table of handlers indexed by handler index. Each
 * Module logs its handler calls into one shared Log, so a test compares the full call sequence as
 * strings. The expected sequences show the order kept: the null handler at index 0 is ended first,
 * and then, for each group, begin, a setMatrices call whenever the matrices change, one execute
 * per run of records with equal state, and end. Records without a barrier are sorted by handler
 * index and state between barriers and never move across one.
 */
#include "engine/gfx/DisplayList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Zentrel::RefCountedBase;
using Zentrel::Gfx::DisplayList;
using Zentrel::Gfx::Matrix43;
using Zentrel::Gfx::Matrix44;

namespace
{

// Handlers that log every call: "begin A", "matrices A p0 v1", "execute A [1,2] x3", "end A".
struct Log
{
    std::vector<std::string> events;
};

struct Module
{
    std::string name;
    Log* log;
    DisplayList::Handler handler;

    Module(const char* moduleName, Log* target, uint16_t index) : name(moduleName), log(target)
    {
        handler.name = name;
        handler.index = index;
        handler.user = this;
        // Each lambda is captureless so it converts to a plain function pointer; the Module comes
        // back through the user pointer set above.
        handler.begin = [](void* user) { self(user).add("begin " + self(user).name); };
        handler.end = [](void* user) { self(user).add("end " + self(user).name); };
        handler.setMatrices = [](void* user, const Matrix44& projection, const Matrix43& view)
        {
            // std::to_string gives six decimals, so the first three characters read "1.0" for the
            // default projection's 1 and "0.0" for the default view's 0.
            self(user).add("matrices " + self(user).name + " p" +
                           std::to_string(projection.m[0][0]).substr(0, 3) + " v" +
                           std::to_string(view.m[3][0]).substr(0, 3));
        };
        handler.execute = [](void* user, const uint32_t* state, uint8_t* const* records, uint32_t count)
        {
            std::string text = "execute " + self(user).name + " [";
            // All records in one execute call share equal state, so the first record's header
            // gives the word count for the whole batch.
            const uint32_t n = DisplayList::headerOf(records[0]).stateWordCount;
            for (uint32_t i = 0; i < n; ++i)
                text += (i ? "," : "") + std::to_string(state[i]);
            text += "]";
            for (uint32_t i = 0; i < count; ++i)
                text += " " + std::to_string(*reinterpret_cast<const uint32_t*>(records[i]));
            self(user).add(text);
        };
    }
    static Module& self(void* user) { return *static_cast<Module*>(user); }
    void add(std::string event) { log->events.push_back(std::move(event)); }
};

class DisplayListTest : public ::testing::Test
{
  protected:
    // The modules' indices 0, 1 and 2 match their slots in m_table, which execute looks handlers
    // up in.
    DisplayListTest() : m_null("null", &m_log, 0), m_a("A", &m_log, 1), m_b("B", &m_log, 2)
    {
        m_table[0] = &m_null.handler;
        m_table[1] = &m_a.handler;
        m_table[2] = &m_b.handler;
    }
    // The list comes from DisplayList::create() below and is handed back with release, not delete.
    ~DisplayListTest() override { m_list->release(); }

    // A record whose payload is its tag.
    void add(Module& module, bool barrier, std::vector<uint32_t> state, uint32_t tag)
    {
        // Four payload bytes are asked for, exactly enough for the tag.
        uint8_t* payload =
            m_list->addRecord(barrier, module.handler, state.data(), static_cast<uint32_t>(state.size()), 4);
        std::memcpy(payload, &tag, 4);
    }

    std::vector<std::string> run()
    {
        m_list->sort();
        m_list->execute(m_table, 3);
        return m_log.events;
    }

    Log m_log;
    Module m_null;
    Module m_a;
    Module m_b;
    DisplayList::Handler* m_table[3];
    DisplayList* m_list = DisplayList::create();
};

using Events = std::vector<std::string>;

TEST_F(DisplayListTest, AnEmptyListCallsOnlyTheEndOfTheNullHandler)
{
    EXPECT_EQ(m_list->sort(), 0u);
    EXPECT_TRUE(m_list->isSorted());
    EXPECT_EQ(run(), (Events{"end null"}));
}

TEST_F(DisplayListTest, EqualConsecutiveBarriersFormOneBatch)
{
    // All three are barriers, but the first two have equal state {5} and stay one batch, giving
    // batch sizes 2 and 1.
    add(m_a, true, {5}, 1);
    add(m_a, true, {5}, 2);
    add(m_a, true, {6}, 3);
    EXPECT_EQ(run(), (Events{"end null", "begin A", "matrices A p1.0 v0.0", "execute A [5] 1 2",
                             "execute A [6] 3", "end A"}));
    EXPECT_EQ(m_list->batchSizes(), (std::vector<uint32_t>{2, 1}));
}

TEST_F(DisplayListTest, RecordsBetweenBarriersAreGroupedButNeverCrossABarrier)
{
    add(m_b, false, {2}, 1);
    add(m_a, false, {9}, 2);
    add(m_b, false, {1}, 3);
    add(m_a, false, {9}, 4);
    // Record 5 starts a new group: 2 and 4 (A, state 9) and 3 then 1 (B, states 1 and 2) are
    // sorted before it, while 5 and 6 share state 0 and one batch after it.
    add(m_a, true, {0}, 5); // barrier
    add(m_a, false, {0}, 6);
    add(m_a, false, {9}, 7);
    EXPECT_EQ(run(),
              (Events{"end null", "begin A", "matrices A p1.0 v0.0", "execute A [9] 2 4", "end A", "begin B",
                      "matrices B p1.0 v0.0", "execute B [1] 3", "execute B [2] 1", "end B", "begin A",
                      "matrices A p1.0 v0.0", "execute A [0] 5 6", "execute A [9] 7", "end A"}));
}

TEST_F(DisplayListTest, RecordsKeepTheMatricesOfTheirTimeAndMatricesAreSetOnlyOnChange)
{
    add(m_a, true, {1}, 1);
    Matrix44 projection;
    projection.m[0][0] = 2.0f;
    // The list starts with one identity projection; this push adds a second, and the identical
    // push after it adds none, giving a count of 2.
    m_list->pushProjection(projection);
    m_list->pushProjection(projection); // unchanged: not stored again
    add(m_a, true, {1}, 2);
    add(m_a, true, {2}, 3);
    Matrix43 view;
    view.m[3][0] = 5.0f;
    m_list->pushView(view);
    add(m_a, true, {2}, 4);
    EXPECT_EQ(m_list->projectionCount(), 2u);
    EXPECT_EQ(m_list->viewCount(), 2u);
    EXPECT_EQ(run(), (Events{"end null", "begin A", "matrices A p1.0 v0.0", "execute A [1] 1",
                             "matrices A p2.0 v0.0", "execute A [1] 2", "execute A [2] 3",
                             "matrices A p2.0 v5.0", "execute A [2] 4", "end A"}));
}

TEST_F(DisplayListTest, RecordsOfAMissingHandlerAreDropped)
{
    add(m_a, true, {1}, 1);
    // With slot 1 empty, the records of handler A run no calls at all, not even begin and end.
    m_table[1] = nullptr;
    EXPECT_EQ(run(), (Events{"end null"}));
}

TEST_F(DisplayListTest, PayloadsAreAlignedAndStateWordsPrecedeTheHeader)
{
    const uint32_t state[3] = {7, 8, 9};
    for (int i = 0; i < 5; ++i)
    {
        // Word counts cycle through 0 to 3, so i = 0 and i = 4 add a record without state words.
        uint8_t* payload = m_list->addRecord(false, m_b.handler, state, static_cast<uint32_t>(i % 4), 12);
        // Each payload starts on an 8-byte boundary whatever number of state words comes before
        // its header.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) % 8, 0u);
        EXPECT_EQ(DisplayList::headerOf(payload).handlerIndex, 2);
        EXPECT_EQ(DisplayList::headerOf(payload).stateWordCount, i % 4);
        if (i % 4 > 0)
        {
            EXPECT_EQ(DisplayList::stateWordsOf(payload)[0], 7u);
        }
    }
}

struct Counted
{
    // The release callback marks the object destroyed instead of freeing it, since it lives on the
    // stack; the this pointer is its user argument.
    RefCountedBase header{[](void* self) { static_cast<Counted*>(self)->destroyed = true; }, this};
    bool destroyed = false;
};

TEST_F(DisplayListTest, ClearReleasesRetainedObjectsAndRestoresIdentityMatrices)
{
    Counted object;
    // The count goes 0 to 1 here and 2 with retain; clear drops the list's reference back to 1
    // without destroying.
    object.header.addRef();
    m_list->retain(&object.header);
    EXPECT_EQ(object.header.refCount, 2u);
    Matrix44 projection;
    projection.m[1][1] = 3.0f;
    m_list->pushProjection(projection);
    add(m_a, true, {1}, 1);
    m_list->clear();
    EXPECT_EQ(object.header.refCount, 1u);
    EXPECT_FALSE(object.destroyed);
    EXPECT_EQ(m_list->recordCount(), 0u);
    EXPECT_EQ(m_list->projectionCount(), 1u);
    // clear leaves one projection and one view, both default matrices.
    EXPECT_EQ(m_list->projection(0), Matrix44{});
    EXPECT_EQ(m_list->view(0), Matrix43{});

    m_list->retain(&object.header);
    // Now the list holds the only reference, so the second clear takes the count to zero and runs
    // the callback.
    object.header.release();
    EXPECT_FALSE(object.destroyed);
    m_list->clear();
    EXPECT_TRUE(object.destroyed);
}

} // namespace
