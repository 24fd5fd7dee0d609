/*
 * Fixes the widths, bit layouts and result codes that the Win32 type definitions must reproduce.
 * Widths are checked while compiling, the macros at run time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/win32/WinTypes.h"

// The stored forms depend on these widths, whatever the build's own.
static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(SHORT) == 2 && sizeof(ULONG) == 4 && sizeof(LONGLONG) == 8 && sizeof(HRESULT) == 4);
static_assert(std::is_signed_v<LONG> && std::is_unsigned_v<DWORD>);
// Distinct types let overloads for both exist side by side, even where they have the same width.
static_assert(!std::is_same_v<LONGLONG, long>, "long long stays apart from long");
static_assert(sizeof(WCHAR) == 2);

TEST(WinTypes, WordAndByteHelpers)
{
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
    EXPECT_EQ(LOBYTE(0xABCDu), 0xCD);
    EXPECT_EQ(HIBYTE(0xABCDu), 0xAB);
    EXPECT_EQ(MAKELONG(0x5678, 0x1234), 0x12345678u);
    EXPECT_EQ(HIWORD(MAKELONG(0, 0xFFFF)), 0xFFFF);
}

TEST(WinTypes, ColoursAreRedInTheLowByte)
{
    COLORREF c = RGB(0x11, 0x22, 0x33);
    // Blue 0x33 lands in bits 16 to 23, green 0x22 in 8 to 15, red 0x11 lowest.
    EXPECT_EQ(c, 0x00332211u);
    EXPECT_EQ(GetRValue(c), 0x11);
    EXPECT_EQ(GetGValue(c), 0x22);
    EXPECT_EQ(GetBValue(c), 0x33);
    EXPECT_EQ(RGB(255, 255, 255), 0x00FFFFFFu);
}

TEST(WinTypes, HresultCodes)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    // S_FALSE is 1, and only negative values are failures.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_EQ(static_cast<uint32_t>(E_INVALIDARG), 0x80070057u);
    EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
    // Zero must pass through unchanged, since adding the severity and facility bits would turn
    // success into failure.
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200), static_cast<HRESULT>(0x80040200));
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, 14), E_OUTOFMEMORY);
}
