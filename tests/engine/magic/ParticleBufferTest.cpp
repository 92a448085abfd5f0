/*
 * Exercises a ring buffer of fixed-size records through its public calls: the spans handed to
 * forEachSpan, removal of records during a walk, and refused pushes. A helper first turns the
 * buffer so that head and tail sit at a chosen slot, then pushes numbered records. This lets each
 * case place the stored run anywhere, including across the end of storage. Checks compare slot
 * offsets taken from getData with expected (first slot, count) pairs and read record ids back in
 * order.
 */
#include "engine/magic/ParticleBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using Zentrel::Magic::ParticleBuffer;

namespace
{

// The 40-byte record of the framed and scaled effects: 204 records to a span.
struct Chip
{
    float x, y, z;
    uint8_t frame, alpha;
    float scale;
    int32_t id;
    int32_t life;
    float spare[3];
};
// Three floats (12), two bytes plus two of padding (16), then scale, id and life (28) and three
// spare floats add up to 40.
static_assert(sizeof(Chip) == 40);

// Moves head and tail to start, then pushes count records numbered from 0.
void fill(ParticleBuffer<Chip>& buffer, uint32_t start, uint32_t count)
{
    Chip dropped{};
    // Each push paired with a pop moves head and tail together by one slot, so after start rounds
    // both sit at start modulo capacity; a start equal to the capacity wraps them back to slot 0.
    for (uint32_t i = 0; i < start; ++i)
    {
        ASSERT_NE(buffer.pushBack(), nullptr);
        ASSERT_TRUE(buffer.popFront(dropped));
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        Chip* chip = buffer.pushBack();
        ASSERT_NE(chip, nullptr);
        *chip = Chip{};
        chip->id = int32_t(i);
        // Lives cycle 1, 2, 3 by id, and the retiring test relies on this: ids 0, 3, 6 and so on
        // expire on their first tick.
        chip->life = 1 + int32_t(i % 3);
    }
}

} // namespace

TEST(ParticleBuffer, SpansRunToTheStorageEndOrTheSpanLimitOldestFirst)
{
    EXPECT_EQ(ParticleBuffer<Chip>::kSpanLimit, 204u);
    using Spans = std::vector<std::pair<uint32_t, uint32_t>>; // first slot, record count
    // In the last wrapping case, slots 450 to 499 hold the first 50 records and the other 250
    // restart at slot 0, where the 204 limit cuts them into 204 and 46. With capacity 8 and start
    // 8 the head has wrapped to slot 0, so a full buffer is a single span even though head and
    // tail meet.
    const struct
    {
        uint32_t capacity, start, count;
        Spans spans;
    } cases[] = {
        {8, 4, 7, {{4, 4}, {0, 3}}},                          // wraps: two spans
        {8, 0, 8, {{0, 8}}},                                  // full, not wrapped
        {8, 8, 8, {{0, 8}}},                                  // full after a whole turn
        {500, 0, 500, {{0, 204}, {204, 204}, {408, 92}}},     // longer than the limit
        {500, 450, 300, {{450, 50}, {0, 204}, {204, 46}}},    // both
        {8, 3, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.start << " " << c.count);
        ParticleBuffer<Chip> buffer(c.capacity);
        fill(buffer, c.start, c.count);
        Spans spans;
        // Ids are checked across span boundaries, which proves that spans come oldest first and in
        // storage order.
        int32_t expectedId = 0;
        const ParticleBuffer<Chip>& view = buffer;
        view.forEachSpan(
            [&](const Chip* first, uint32_t n)
            {
                // The pointer difference from the start of storage turns each span into its first
                // slot index.
                spans.emplace_back(uint32_t(first - view.getData()), n);
                for (uint32_t i = 0; i < n; ++i)
                    EXPECT_EQ(first[i].id, expectedId++);
            });
        EXPECT_EQ(spans, c.spans);
        EXPECT_EQ(expectedId, int32_t(c.count));
    }
}

// The walk starts at the head, so the oldest remaining record is either already visited or is the
// current one. Moving it forward onto the current slot therefore never brings an unvisited record
// behind the cursor or a visited one ahead of it.
TEST(ParticleBuffer, RetiringDuringAWalkVisitsEveryRecordOnce)
{
    // Lives 1, 2, 3, 1, 2, 3...: a tick retires every record whose life runs out by
    // moving the oldest record onto it, the head record onto itself included.
    for (uint32_t start : {0u, 290u})
    {
        SCOPED_TRACE(start);
        // Start 290 in 300 slots puts 10 records before the end of storage and 240 after the wrap,
        // so retiring crosses a span boundary.
        ParticleBuffer<Chip> buffer(300);
        fill(buffer, start, 250);
        std::map<int32_t, int> visits;
        buffer.forEachSpan(
            [&](Chip* first, uint32_t n)
            {
                for (uint32_t i = 0; i < n; ++i)
                {
                    Chip& chip = first[i];
                    ++visits[chip.id];
                    if (--chip.life == 0)
                    {
                        ASSERT_TRUE(buffer.popFront(chip));
                    }
                }
            });
        // Each of the 250 ids must be seen exactly once.
        ASSERT_EQ(visits.size(), 250u);
        for (const auto& [id, count] : visits)
            EXPECT_EQ(count, 1) << id;

        std::vector<int32_t> survivors;
        buffer.forEachSpan(
            [&](Chip* first, uint32_t n)
            {
                for (uint32_t i = 0; i < n; ++i)
                {
                    survivors.push_back(first[i].id);
                    // Before the tick a survivor's life was 1 + id % 3, so after it the life must
                    // equal id % 3; a record moved with the wrong fields would show here.
                    EXPECT_EQ(first[i].life, first[i].id % 3) << first[i].id;
                }
            });
        EXPECT_EQ(survivors.size(), 250u - 84u); // ids 0, 3, ..., 249 had one tick to live
        EXPECT_EQ(buffer.getCount(), survivors.size());
    }
}

TEST(ParticleBuffer, APushOnAFullBufferIsRefusedAndChangesNothing)
{
    // With capacity 3 and start 1, the records sit in slots 1, 2 and 0, so the full state is
    // tested with a wrapped tail.
    ParticleBuffer<Chip> buffer(3);
    fill(buffer, 1, 3);
    const uint32_t tail = buffer.getTail();
    uint32_t refused = 0;
    // A refused push returns null.
    for (int i = 0; i < 5; ++i)
        if (!buffer.pushBack())
            ++refused;
    EXPECT_EQ(refused, 5u);
    EXPECT_TRUE(buffer.isFull());
    EXPECT_EQ(buffer.getTail(), tail);

    Chip oldest{};
    ASSERT_TRUE(buffer.popFront(oldest));
    EXPECT_EQ(oldest.id, 0);
    Chip* again = buffer.pushBack();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, 0) << "the freed slot is reused as it was left";

    // A zero-capacity buffer refuses both calls. A failed pop on an empty buffer leaves the output
    // record as it was, which the id 77 surviving shows.
    ParticleBuffer<Chip> none(0);
    EXPECT_EQ(none.pushBack(), nullptr);
    EXPECT_FALSE(none.popFront(oldest));
    ParticleBuffer<Chip> empty(4);
    oldest.id = 77;
    EXPECT_FALSE(empty.popFront(oldest));
    EXPECT_EQ(oldest.id, 77);
}
