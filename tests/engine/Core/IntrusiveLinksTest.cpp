/*
 * Tests listAppend and listRemove, which link nodes through member pointers supplied by the
 * caller, so the list keeps no storage of its own. List wraps the head and tail pointers. ids()
 * walks the list in both directions, so every check also proves that the prev links match the next
 * links.
 */
#include "engine/Core/IntrusiveLinks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zentrel;

namespace
{

struct Links
{
    struct Node* next = reinterpret_cast<struct Node*>(1); // stale values that appending must clear
    struct Node* prev = nullptr;
};

struct Node : Links
{
    int id = 0;
};

struct List
{
    Node* first = nullptr;
    Node* last = nullptr;

    void append(Node& node) { listAppend(first, last, &node, &Links::next, &Links::prev); }
    void remove(Node& node) { listRemove(first, last, &node, &Links::next, &Links::prev); }

    // The ids walking forwards, checked against the walk backwards.
    std::vector<int> ids() const
    {
        std::vector<int> forwards, backwards;
        for (const Node* node = first; node; node = node->next)
            forwards.push_back(node->id);
        // The backward walk inserts at the front, so it equals the forward walk only when the
        // links agree.
        for (const Node* node = last; node; node = node->prev)
            backwards.insert(backwards.begin(), node->id);
        EXPECT_EQ(forwards, backwards);
        return forwards;
    }
};

} // namespace

TEST(IntrusiveLinks, AppendsAtTheTailAndRemovesFromAnyPlace)
{
    Node nodes[4];
    for (int i = 0; i < 4; ++i)
        nodes[i].id = i;
    List list;
    for (Node& node : nodes)
        list.append(node);
    EXPECT_EQ(list.ids(), (std::vector<int>{0, 1, 2, 3}));

    list.remove(nodes[1]); // middle
    EXPECT_EQ(list.ids(), (std::vector<int>{0, 2, 3}));
    list.remove(nodes[0]); // first
    EXPECT_EQ(list.ids(), (std::vector<int>{2, 3}));
    list.remove(nodes[3]); // last
    EXPECT_EQ(list.ids(), (std::vector<int>{2}));
    list.remove(nodes[2]); // only
    // Removing the only node must reset both first and last.
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);

    // A node removed earlier can be appended again to an empty list.
    list.append(nodes[3]);
    EXPECT_EQ(list.ids(), (std::vector<int>{3}));
}
