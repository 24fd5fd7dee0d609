/*
 * Checks that CQoArray copies, finds and swaps its elements, and that it stores a two-byte count,
 * low byte first, ahead of them, with nested arrays repeating that form for their rows.
 */
#include <gtest/gtest.h>

#include "datacore/model/QoArray.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

TEST(QoArray, CopiesFindsAndSwaps)
{
    CQoArray<CString> names;
    names.Add("a");
    names.Add("B");
    names.Add("a");
    CQoArray<CString> copy(names);
    copy[0] = "changed";
    EXPECT_EQ(names[0], "a");

    int index = 99;
    // The search starts at index 1 and so passes over the match at 0.
    EXPECT_TRUE(names.Find("a", index, 1));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(names.Find("b", index)); // case-sensitive
    EXPECT_EQ(index, -1);
    names.Swap(0, 1);
    EXPECT_EQ(names[0], "B");
    EXPECT_EQ(names[1], "a");
}

TEST(QoArray, StoresTheCountFormThenTheElements)
{
    CQoArray<double> values;
    values.Add(1.0);
    values.Add(-2.0);
    Bytes bytes = store([&](CArchive& ar) { values.Serialize(ar); });
    EXPECT_EQ(bytes, hex("0200 000000000000F03F 00000000000000C0"));

    CQoArray<CQoArray<int>> nested;
    CQoArray<int> row;
    row.Add(7);
    nested.Add(row);
    // The outer array holds its own copy of the row, so the 8 does not reach the first one: {7},
    // then {7, 8}.
    row.Add(8);
    nested.Add(row);
    bytes = store([&](CArchive& ar) { nested.Serialize(ar); });
    EXPECT_EQ(bytes, hex("0200 0100 07000000 0200 07000000 08000000"));
    CQoArray<CQoArray<int>> back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    ASSERT_EQ(back[1].GetSize(), 2);
    EXPECT_EQ(back[1][1], 8);
}
