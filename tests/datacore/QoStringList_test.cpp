/*
 * Checks two containers of names: CQoStringList, which keeps a read cursor beside its strings, and
 * CQoSubsystemTable, which is looked up by index or name. The cursor is independent state:
 * GetString and both forms of Seek move it, but editing, clearing and loading leave it where it
 * is, so it can stand past the end. Both classes store a 32-bit count followed by the strings, and
 * loading replaces the former content.
 */
#include <gtest/gtest.h>

#include "datacore/model/QoStringList.h"
#include "datacore/model/QoSubsystemTable.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

TEST(QoStringList, GetStringWalksTheCursorToTheEnd)
{
    CQoStringList list;
    list.Add("a");
    list.Add("b");
    list.Add("c");
    list.SeekToBegin();
    CString s;
    for (const char* expected : {"a", "b", "c"}) {
        ASSERT_TRUE(list.GetString(s));
        EXPECT_EQ(s, expected);
    }
    EXPECT_FALSE(list.GetString(s));
    EXPECT_EQ(list.GetCurPos(), 3u);
    // A position past the end is accepted here; after the failed GetString the cursor stands at
    // the count, 3.
    list.Seek(10u);
    EXPECT_FALSE(list.GetString(s));
    EXPECT_EQ(list.GetCurPos(), 3u);
}

TEST(QoStringList, SeekFindsASubstringFromTheCursorOn)
{
    CQoStringList list;
    list.Add("Roof");
    list.Add("Door FL");
    list.Add("Door FR");
    // The cursor is put on the match and not behind it, so the next GetString returns the entry
    // just found. The u suffix elsewhere selects the overload that takes a position.
    EXPECT_EQ(list.Seek(CString("Door")), 1);
    EXPECT_EQ(list.GetCurPos(), 1u);
    CString s;
    list.GetString(s);
    EXPECT_EQ(s, "Door FL");
    // GetString moved the cursor on to 2, so it is set back before the same entry can be found
    // again.
    list.Seek(1u);
    EXPECT_EQ(list.Seek(CString("Door")), 1); // the search starts at the cursor
    EXPECT_EQ(list.Seek(CString("door")), -1); // case-sensitive, and the cursor ends at the count
    EXPECT_EQ(list.GetCurPos(), 3u);
    EXPECT_EQ(list.Seek(CString("Roof")), -1); // already at the end: not moved
    EXPECT_EQ(list.GetCurPos(), 3u);
}

TEST(QoStringList, EditingKeepsTheCursorAndIgnoresAbsentEntries)
{
    CQoStringList list(2);
    EXPECT_EQ(list.GetCount(), 2u);
    list[0u] = "x";
    list[1u] = "y";
    list.Seek(1u);
    list.Delete(CString("absent"));
    list.Delete(5u);
    EXPECT_EQ(list.GetCount(), 2u);
    // Entry 0 goes, but the cursor stays at 1, which now equals the count. It no longer stands on
    // "y", which moved down to index 0.
    list.Delete(CString("x"));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.At(0), "y");
    EXPECT_EQ(list.GetCurPos(), 1u);
    // Indexing with an unsigned number gives the string, while indexing with a string gives its
    // position or -1.
    EXPECT_EQ(list[CString("y")], 0);
    EXPECT_EQ(list.GetIndex("Y"), -1);

    CQoStringList copy;
    copy.Add("old");
    copy = list;
    EXPECT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.At(0), "y");
    list.SetCount(3);
    EXPECT_EQ(list.At(2), "");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // Clear leaves the cursor past the end, so a list that is filled again needs SeekToBegin
    // before it is read from the start.
    EXPECT_EQ(list.GetCurPos(), 1u);
}

TEST(QoStringList, StoresA32BitCountThenTheStrings)
{
    CQoStringList list;
    list.Add("A");
    list.Add("天井");
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    // The length before each string counts bytes, not characters: the two characters of the second
    // one take 6 bytes in UTF-8.
    EXPECT_EQ(bytes, cat({hex("02000000"), hex("01"), ascii("A"), hex("06"), ascii("天井")}));

    CQoStringList back;
    back.Add("dropped");
    back.Seek(1u);
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.At(1), "天井");
    EXPECT_EQ(back.GetCurPos(), 1u);

    // As an object: versionable schema 1, no version byte.
    Bytes object = store([&](CArchive& ar) { ar.WriteObject(&list); });
    EXPECT_EQ(Bytes(object.begin(), object.begin() + 6), hex("FFFF 0100 0D00"));
}

TEST(QoSubsystemTable, LooksUpEditsAndSortsInByteOrder)
{
    CQoSubsystemTable table;
    EXPECT_EQ(table.GetDataPointer(), nullptr);
    for (const char* name : {"roof", "Floor", "dash", "Floor"})
        table.Add(name);
    // A null name is ignored, so the count below is 4 and not 5.
    table.Add(nullptr);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetIndex("Floor"), 1);
    EXPECT_EQ(table["floor"], -1);
    EXPECT_EQ(table[2], "dash");
    EXPECT_EQ(table.GetDataPointer()[0], "roof");

    // With four entries the valid indices are 0 to 3; -1 and 4 lie just outside and, like an
    // unknown name, change nothing.
    table.Delete(-1);
    table.Delete(4);
    table.Delete("absent");
    EXPECT_EQ(table.GetCount(), 4);

    table.Sort();
    const char* sorted[] = {"Floor", "Floor", "dash", "roof"}; // upper case before lower case
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table[i], sorted[i]);

    // Only the first of the two equal names is removed, leaving Floor, dash, roof.
    table.Delete("Floor");
    EXPECT_EQ(table.GetCount(), 3);
    table.Swap(0, 2);
    EXPECT_EQ(table[0], "roof");

    // Appending a table to itself must copy the three entries it had at the start. A loop that
    // followed the growing count would not end.
    table.Append(table);
    EXPECT_EQ(table.GetCount(), 6);
    CQoSubsystemTable other;
    other.Add("x");
    other = table;
    EXPECT_EQ(other.GetCount(), 6);
}

TEST(QoSubsystemTable, AnEmptyTableIsFourZeroBytesAndNamesRoundTrip)
{
    CQoSubsystemTable table;
    EXPECT_EQ(store([&](CArchive& ar) { table.Serialize(ar); }), hex("00000000"));

    table.Add("Cabin");
    // 300 does not fit the single length byte used for short strings, so this also covers the
    // longer length prefix of CString.
    table.Add(CString('x', 300));
    Bytes bytes = store([&](CArchive& ar) { table.Serialize(ar); });
    CQoSubsystemTable back;
    back.Add("stale");
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[0], "Cabin");
    EXPECT_EQ(back[1].GetLength(), 300);

    // Five names are announced, but the data ends after the length byte of the first one, so the
    // load must report the end of the file.
    EXPECT_EQ(archiveErrorOf(hex("05000000 01"), [&](CArchive& ar) { back.Serialize(ar); }),
              CArchiveException::endOfFile);
}
