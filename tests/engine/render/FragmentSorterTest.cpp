/*
 * Tests FragmentSorter, which queues fragments made of a depth, a callback and a parameter block.
 * On flush it runs them in ascending depth with the camera passed to begin. Adds that exceed the
 * fragment count or the parameter byte budget return null and are counted per frame and in total.
 * Sorted releases the sorter created by create() when it leaves scope. record copies each block's
 * int and the camera's x translation into globals, which each test clears before adding.
 */
#include "engine/render/FragmentSorter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using Zentrel::Render::Camera2;
using Zentrel::Render::FragmentSorter;

// Ties the sorter's release to scope, so each test frees it even when an ASSERT returns early.
struct Sorted
{
    FragmentSorter* sorter;
    ~Sorted() { sorter->release(); }
};

std::vector<int> g_order;
std::vector<float> g_cameraX;

// Reads the int back with memcpy rather than a cast, the same way add() wrote it into the raw
// block.
void record(const Camera2& camera, void* parameters)
{
    int value;
    std::memcpy(&value, parameters, sizeof value);
    g_order.push_back(value);
    g_cameraX.push_back(camera.getTransform().tx);
}

void add(FragmentSorter& sorter, float depth, int value)
{
    // ASSERT_NE here returns only from this helper, and the test goes on. Each block must also
    // start on a kParameterAlignment boundary.
    void* block = sorter.add(depth, &record, sizeof value);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % FragmentSorter::kParameterAlignment, 0u);
    std::memcpy(block, &value, sizeof value);
}

TEST(FragmentSorterTest, RunsFragmentsByAscendingDepthWithTheFramesCamera)
{
    Sorted s{FragmentSorter::create(8, 256)};
    Camera2 camera;
    camera.setPosition({7.0f, 2.0f});
    // begin() fixes the camera for the frame, and every callback in the flush sees its x of 7.
    s.sorter->begin(camera);
    g_order.clear();
    g_cameraX.clear();
    add(*s.sorter, 5.0f, 5);
    add(*s.sorter, 1.0f, 1);
    add(*s.sorter, 3.0f, 3);
    // A negative depth sorts before all the others.
    add(*s.sorter, -2.5f, -2);
    s.sorter->flush();
    EXPECT_EQ(g_order, (std::vector<int>{-2, 1, 3, 5}));
    EXPECT_EQ(g_cameraX, (std::vector<float>{7, 7, 7, 7}));
    // flush() empties the queue, so the count returns to 0 and the sorter can be filled again
    // without another begin().
    EXPECT_EQ(s.sorter->getCount(), 0u);

    // An empty flush calls nothing; the emptied sorter takes fragments again.
    g_order.clear();
    s.sorter->flush();
    EXPECT_TRUE(g_order.empty());
    add(*s.sorter, 0.0f, 9);
    s.sorter->flush();
    EXPECT_EQ(g_order, (std::vector<int>{9}));
}

TEST(FragmentSorterTest, WhatDoesNotFitIsDroppedAndCounted)
{
    // Room for three fragments and 64 parameter bytes (four 16-byte blocks).
    Sorted s{FragmentSorter::create(3, 64)};
    s.sorter->begin(Camera2());
    g_order.clear();
    // Blocks are taken in 16-byte steps here, so 40 bytes uses 48 of the 64.
    EXPECT_NE(s.sorter->add(1.0f, &record, 40), nullptr); // takes 48 bytes
    EXPECT_EQ(s.sorter->add(2.0f, &record, 17), nullptr); // 32 more do not fit
    EXPECT_EQ(s.sorter->getDroppedThisFrame(), 1u);
    add(*s.sorter, 3.0f, 3); // 16 do
    EXPECT_EQ(s.sorter->add(4.0f, &record, 1), nullptr);  // no bytes left
    // A zero-byte block needs no parameter space, so it still fits while a fragment slot is free.
    EXPECT_NE(s.sorter->add(0.0f, [](const Camera2&, void*) {}, 0), nullptr); // an empty block still fits
    EXPECT_EQ(s.sorter->getCount(), 3u);
    EXPECT_EQ(s.sorter->add(5.0f, &record, 0), nullptr); // no fragment left
    // Three adds failed: the 17-byte and 1-byte blocks for lack of bytes, and the last for lack of
    // fragments.
    EXPECT_EQ(s.sorter->getDroppedThisFrame(), 3u);
    EXPECT_EQ(s.sorter->getDroppedTotal(), 3u);
    // begin() resets only the per-frame drop count. The total keeps counting across frames.
    s.sorter->begin(Camera2());
    EXPECT_EQ(s.sorter->getDroppedThisFrame(), 0u);
    EXPECT_EQ(s.sorter->getDroppedTotal(), 3u);
}

} // namespace
