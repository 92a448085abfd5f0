/*
 * Checks how visibles join lists, are culled against a camera and drawn in depth order, how custom
 * visibles queue their drawing in a fragment sorter, and how lists are kept alive by their
 * members. ListFixture builds a list and a sorter begun with a 20 x 10 view centred on the origin.
 * Each test then hooks visibles to the list and calls the list's draw with that sorter. Probe and
 * User append their ids to a shared vector, so the drawing order can be compared.
 */
#include "engine/render/Visible.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Zentrel::Render;
template <typename T>
using VisiblePtr = Zentrel::IntrusivePtr<T>;

// A camera centred on the origin seeing 20 x 10 units.
Camera2 viewCamera()
{
    Camera2 camera;
    camera.setPosition({0.0f, 0.0f});
    camera.setViewSize(20.0f, 10.0f);
    camera.update();
    return camera;
}

// Target for a bound draw delegate: each call appends the probe's id, so the vector ends up
// listing what was drawn, in order.
struct Probe
{
    std::vector<int>* drawn;
    int id;
    void draw(FragmentSorter*) { drawn->push_back(id); }
};

struct ListFixture : ::testing::Test
{
    ListFixture()
    {
        // create fills the pointer it is given rather than returning one.
        VisibleList::create(list);
        sorter = VisiblePtr<FragmentSorter>::adopt(FragmentSorter::create(64, 1024));
        // The sorter is begun with the view camera before any list draws into it.
        sorter->begin(viewCamera());
    }
    Zentrel::IntrusivePtr<VisibleList> list;
    Zentrel::IntrusivePtr<FragmentSorter> sorter;
    std::vector<int> drawn;
};

TEST_F(ListFixture, DrawsSurvivorsOfTheCullInAscendingDepth)
{
    struct Case
    {
        // The view spans x from -10 to 10 and y from -5 to 5, and a visible reaches radius units
        // around its position.
        float x, y, radius;
        int depth;
        bool empty;
    } cases[] = {
        {0, 0, 1, 5, false},     // 0: inside
        {3, 1, 0, 1, false},     // 1: inside
        {-9.5f, 0, 1, 3, false}, // 2: crossing the left edge
        {12, 0, 1, -4, false},   // 3: wholly outside
        {12, 0, 2.5f, 0, false}, // 4: reaches back over the right edge
        {0, 0, 1, -9, true},     // 5: no draw delegate
        {0, 7, 1, 2, false},     // 6: above the view
    };
    // probes is sized before the loop, so the addresses bound into the delegates stay valid.
    std::vector<Probe> probes(std::size(cases));
    std::vector<Visible> visibles(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        probes[i] = {&drawn, int(i)};
        Visible::DrawDelegate draw;
        if (!cases[i].empty)
            draw = Visible::DrawDelegate::bind<&Probe::draw>(&probes[i]);
        // The transform's last two values carry the case's position.
        visibles[i].init(list.get(), {1, 0, 0, 1, cases[i].x, cases[i].y}, cases[i].radius, draw);
        visibles[i].setDepth(cases[i].depth);
    }
    // Each init appends its visible to the list, including the one without a delegate.
    EXPECT_EQ(list->getCount(), std::size(cases));
    list->draw(sorter);
    // Survivors 0, 1, 2 and 4 sorted by depths 5, 1, 3 and 0 give 4, 1, 2, 0; case 3 spans x 11 to
    // 13 and case 6 spans y 6 to 8, both beyond the view, and case 5 has no delegate.
    EXPECT_EQ(drawn, (std::vector<int>{4, 1, 2, 0}));
}

TEST_F(ListFixture, CustomVisiblesQueueTheirDrawingAsFragments)
{
    struct User
    {
        std::vector<int>* order;
        int id;
        void draw(const Camera2&) { order->push_back(id); }
    } users[3] = {{&drawn, 5}, {&drawn, 1}, {&drawn, 3}};
    CustomVisible a(list.get(), {}, 1.0f, CustomVisible::UserDelegate::bind<&User::draw>(&users[0]));
    CustomVisible b(list.get(), {}, 1.0f, CustomVisible::UserDelegate::bind<&User::draw>(&users[1]));
    CustomVisible c(list.get(), {}, 1.0f, CustomVisible::UserDelegate::bind<&User::draw>(&users[2]));
    // A custom visible without a user delegate adds no fragment, so the sorter holds 3 rather than
    // 4.
    CustomVisible silent(list.get());
    a.setDepth(5);
    b.setDepth(1);
    c.setDepth(3);
    // The list only queues fragments here; the user delegates run when the sorter flushes, in
    // ascending depth.
    list->draw(sorter);
    EXPECT_TRUE(drawn.empty()); // nothing runs before the sorter does
    EXPECT_EQ(sorter->getCount(), 3u);
    sorter->flush();
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 5}));
}

TEST_F(ListFixture, InitResetsLookButKeepsTheDrawParameter)
{
    Visible v;
    v.setColour(0x123456);
    v.setAlpha(0.25f);
    v.setDepth(7);
    v.setDrawParam(2.5f);
    // init resets colour, alpha and depth to their defaults but leaves the draw parameter as it
    // was.
    v.init(list.get(), {2, 0, 0, 2, 1, 1}, 3.0f, {});
    EXPECT_EQ(v.getColour(), 0xFFFFFFu);
    EXPECT_EQ(v.getAlpha(), 1.0f);
    EXPECT_EQ(v.getDepth(), 0);
    EXPECT_EQ(v.getDrawParam(), 2.5f);
    EXPECT_EQ(v.getTransform().a, 2.0f);
    v.setFlip(7);
    v.setFlagBit3();
    // setFlip keeps only the low two bits, so 7 becomes 3; flag bit 3 adds 8, so the flags read 3
    // + 8 = 11.
    EXPECT_EQ(v.getFlip(), 3u);
    EXPECT_EQ(v.getFlags(), 11u);
}

TEST(VisibleListTest, ListsLiveWhileTheirVisiblesDo)
{
    VisiblePtr<VisibleList> first, second;
    VisibleList::create(first);
    VisibleList::create(second);
    Visible a, b, c;
    a.setList(first.get());
    b.setList(first.get());
    c.setList(first.get());
    // Each visible on a list holds one reference to it: the creating pointer plus a, b and c make
    // 4.
    EXPECT_EQ(first->getRefCount(), 4u);
    b.setList(second.get());
    // Moving b unlinks it from first, leaving a followed by c.
    EXPECT_EQ(first->getCount(), 2u);
    EXPECT_EQ(first->getFirst(), &a);
    EXPECT_EQ(a.getNext(), &c);
    a.setList(second.get()); // moves to the tail
    EXPECT_EQ(second->getFirst(), &b);
    EXPECT_EQ(b.getNext(), &a);
    EXPECT_EQ(first->getFirst(), &c);

    // The layer lets go first; the list stays until its last visible leaves.
    VisibleList* raw = second.get();
    // Dropping the creating pointer leaves second held only by a and b.
    second.reset();
    EXPECT_EQ(raw->getRefCount(), 2u);
    a.setList(nullptr);
    EXPECT_EQ(raw->getCount(), 1u);
    // The last member leaving drops the last reference.
    b.setList(nullptr); // frees the list (checked by the address sanitizer)
    EXPECT_EQ(b.getList(), nullptr);
}

} // namespace
