/*
 * Checks that time read through the Win32 calls follows whichever clock is installed. A scoped
 * clock installs itself on construction and puts its predecessor back on destruction, while
 * setClock does the same swap by hand.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/Clock.h"

TEST(Clock, AVirtualClockMovesOnlyWhenSomeoneSleeps)
{
    vq::ScopedVirtualClock clock(1000000);
    DWORD start = GetTickCount();
    auto realStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        Sleep(5000);
    // Ten sleeps of 5000 ms make 50000 ms, so the wall clock gains 50 seconds. Unsigned
    // subtraction keeps the difference right even if the tick count wraps.
    EXPECT_EQ(GetTickCount() - start, 50000u);
    EXPECT_EQ(vq::clock().wallTime(), 1000050);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5)); // no real waiting
    clock.advanceMs(999);
    EXPECT_EQ(vq::clock().wallTime(), 1000050); // whole seconds only
    clock.advanceMs(1);
    EXPECT_EQ(vq::clock().wallTime(), 1000051);
}

TEST(Clock, ScopedClocksNestAndRestore)
{
    vq::Clock* real = &vq::clock();
    {
        vq::ScopedVirtualClock outer;
        EXPECT_EQ(&vq::clock(), &outer);
        EXPECT_EQ(vq::clock().wallTime(), vq::VirtualClock::kDefaultWallStart);
        {
            vq::ScopedVirtualClock inner(42);
            EXPECT_EQ(&vq::clock(), &inner);
            EXPECT_EQ(vq::clock().wallTime(), 42);
        }
        // Leaving the inner scope must bring back the outer clock, not the real one.
        EXPECT_EQ(&vq::clock(), &outer);
    }
    EXPECT_EQ(&vq::clock(), real);
}

TEST(Clock, SetClockReturnsThePreviousOne)
{
    vq::VirtualClock a(1), b(2);
    vq::Clock* previous = vq::setClock(&a);
    EXPECT_EQ(vq::setClock(&b), &a);
    EXPECT_EQ(vq::clock().wallTime(), 2);
    EXPECT_EQ(vq::setClock(previous), &b);
    EXPECT_EQ(vq::setClock(nullptr), previous);
    // With none installed the real clock answers.
    EXPECT_NEAR(static_cast<double>(vq::clock().wallTime()), static_cast<double>(std::time(nullptr)), 2.0);
}
