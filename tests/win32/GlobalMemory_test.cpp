/*
 * Exercises the handle-based global memory calls through allocation, locking, resizing and
 * freeing. Contents are reached only through the pointer GlobalLock returns, and the lock count
 * decides whether a block may be resized.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/GlobalMemory.h"

TEST(GlobalMemory, BlocksAreZeroFilledAndKeepTheirSize)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 64u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(p[i], 0) << i;
    std::memcpy(p, "data", 4);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, LockCountsAndReallocation)
{
    HGLOBAL h = GlobalAlloc(GHND, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    // This second lock brings the count to two, so the unlocks below take it to one, then zero,
    // and the third finds nothing to release.
    GlobalLock(h);
    EXPECT_TRUE(GlobalUnlock(h));  // still locked once
    EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), nullptr); // a locked block does not move
    EXPECT_FALSE(GlobalUnlock(h)); // now unlocked
    EXPECT_FALSE(GlobalUnlock(h)); // unlocking an unlocked block fails
    EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 8u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0); // the old bytes stay, the new ones are zero
    GlobalUnlock(h);
    // Shrinking needs no GMEM_MOVEABLE here and keeps the same handle.
    EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
    EXPECT_EQ(GlobalSize(h), 2u);
    GlobalFree(h);
}

TEST(GlobalMemory, EmptyBlocksAndNullHandles)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 0);
    EXPECT_NE(GlobalLock(h), nullptr);
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlock(nullptr));
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalReAlloc(nullptr, 4, 0), nullptr);
    // GlobalFree returns null on success too, so its result can't tell a freed block from a null
    // handle.
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}
