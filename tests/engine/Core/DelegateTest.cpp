/*
 * Tests Delegate, which binds an object pointer to a member or free function chosen at compile
 * time and calls it with the signature's arguments. It covers non-const and const members,
 * bindFunction with the object as the free function's first parameter, the empty state, equality,
 * clear, and members of a derived class.
 */
#include "engine/Core/Delegate.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zentrel;

namespace
{

struct Counter
{
    int calls = 0;
    int total = 0;
    void tick() { ++calls; }
    int add(int value)
    {
        total += value;
        return total;
    }
    int peek() const { return total; }
};

struct Base
{
    int baseValue = 1;
};

struct Derived : Base
{
    std::string log;
    void note(const std::string& text) { log += text; }
};

// Bound through bindFunction, so the object pointer becomes the first argument: a total of 7 times
// 3 gives 21.
int scaled(Counter* counter, int factor)
{
    return counter->total * factor;
}

} // namespace

TEST(Delegate, CallsTheMemberFunctionOnItsObject)
{
    Counter a, b;
    Delegate<> tickA = makeDelegate<&Counter::tick>(&a);
    Delegate<int(int)> addB = makeDelegate<&Counter::add>(&b);
    tickA();
    tickA();
    EXPECT_EQ(addB(5), 5);
    EXPECT_EQ(addB(2), 7);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 0);
    // getObject returns the bound object pointer.
    EXPECT_EQ(tickA.getObject(), &a);

    const Counter& constB = b;
    // The const member binds to a pointer to const.
    Delegate<int()> peek = makeDelegate<&Counter::peek>(&constB);
    EXPECT_EQ(peek(), 7);

    Delegate<int(int)> free = Delegate<int(int)>::bindFunction<&scaled>(&b);
    EXPECT_EQ(free(3), 21);
}

TEST(Delegate, EmptyEqualityAndDerivedObjects)
{
    Delegate<> empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty);

    Counter a;
    Delegate<> one = makeDelegate<&Counter::tick>(&a);
    Delegate<> same = makeDelegate<&Counter::tick>(&a);
    EXPECT_FALSE(one.isEmpty());
    // Delegates with the same function and object compare equal.
    EXPECT_TRUE(one == same);
    one.clear();
    EXPECT_TRUE(one.isEmpty());
    // A cleared delegate is empty and no longer equals the bound one.
    EXPECT_FALSE(one == same);

    // A member of the derived class itself, called through a delegate that
    // arguments are forwarded to by reference.
    Derived d;
    auto note = makeDelegate<&Derived::note>(&d);
    note("ab");
    note(std::string("c"));
    EXPECT_EQ(d.log, "abc");
}
