/*
 * Checks the linked lists of strings, objects and pointers: positions, searching, adding a list to
 * itself, and the stored form. Most string results go through joined, which walks the links in
 * both directions, so a broken back link shows up even when the forward order is right. The object
 * and pointer lists differ in what they archive: one writes object records, the other nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/List.h"
#include "tests/mfc/TestObjects.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

namespace {

// The list read from head to tail and, as a check of the back links, from tail to head.
std::string joined(const CStringList& list)
{
    std::string forward, backward;
    // GetNext returns the element at pos and then moves pos on; it becomes null after the last
    // one, which ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward += std::string(list.GetNext(pos)) + "|";
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward = std::string(list.GetPrev(pos)) + "|" + backward;
    EXPECT_EQ(forward, backward);
    // Each element adds one bar, so the bars must match the stored count. This holds only while
    // the strings contain no bar themselves.
    int count = 0;
    for (char c : forward)
        count += c == '|';
    EXPECT_EQ(count, list.GetCount());
    return forward;
}

} // namespace

TEST(CStringList, AddRemoveAndInspectBothEnds)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    // The position is used again after items were added on both sides of it, so insertion must not
    // disturb it.
    POSITION b = list.AddTail("b");
    list.AddHead("a");
    list.AddTail("c");
    EXPECT_EQ(joined(list), "a|b|c|");
    EXPECT_EQ(list.GetAt(b), "b");
    EXPECT_EQ(list.GetHead(), "a");
    EXPECT_EQ(list.GetTail(), "c");
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.RemoveTail(), "c");
    EXPECT_EQ(joined(list), "b|");
    EXPECT_EQ(list.RemoveTail(), "b");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // Works only if removing the last element reset both ends of the list.
    list.AddHead("again");
    EXPECT_EQ(joined(list), "again|");
}

TEST(CStringList, InsertSetAndRemoveAtPositions)
{
    CStringList list;
    POSITION b = list.AddTail("b");
    list.InsertBefore(b, "a");
    POSITION c = list.InsertAfter(b, "c");
    list.InsertAfter(c, "d");
    list.InsertBefore(nullptr, "head"); // NULL: at the head
    list.InsertAfter(nullptr, "tail");  // NULL: at the tail
    EXPECT_EQ(joined(list), "head|a|b|c|d|tail|");
    list.SetAt(c, "C");
    // Removing b must leave c, set just before, and its neighbours linked: a is now followed by C.
    list.RemoveAt(b);
    EXPECT_EQ(joined(list), "head|a|C|d|tail|");
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(joined(list), "a|C|d|");
    list.RemoveAll();
    EXPECT_EQ(joined(list), "");
}

TEST(CStringList, FindAndFindIndex)
{
    CStringList list;
    for (const char* s : {"x", "y", "x", "Y"})
        list.AddTail(s);
    POSITION first = list.Find("x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, list.GetHeadPosition());
    // With a start position the search begins after it, so the x at index 0 is skipped and the one
    // at index 2 found.
    POSITION second = list.Find("x", first);
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find("x", second), nullptr);
    EXPECT_EQ(list.Find("Y"), list.GetTailPosition()); // case-sensitive
    EXPECT_EQ(list.Find("z"), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), "y");
    // Valid indexes run from 0 to 3; the count itself and negative numbers give null.
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CStringList, AddingAListCopiesItInOrderEvenIntoItself)
{
    CStringList list, other;
    list.AddTail("m");
    other.AddTail("1");
    other.AddTail("2");
    list.AddTail(&other);
    // Adding at the head keeps the source order, 1 then 2. Pushing the items to the front one at a
    // time would reverse them.
    list.AddHead(&other);
    EXPECT_EQ(joined(list), "1|2|m|1|2|");
    EXPECT_EQ(joined(other), "1|2|");
    // The copy must stop at the elements present before the call; following the growing list would
    // never reach an end.
    other.AddTail(&other);
    EXPECT_EQ(joined(other), "1|2|1|2|");
    other.AddHead(&other);
    EXPECT_EQ(joined(other), "1|2|1|2|1|2|1|2|");
}

TEST(CStringList, WholeStringsKeepTheirNulBytes)
{
    CStringList list;
    // Built with an explicit length of 3, because a plain character pointer would stop after the
    // a.
    CString withNul(std::string_view("a\0b", 3));
    list.AddTail(withNul);
    POSITION p = list.AddHead(withNul);
    // Each way of putting a string in is used once, so a conversion through a C string in any of
    // them would shorten it to 1.
    list.InsertAfter(p, withNul);
    list.SetAt(p, withNul);
    for (POSITION pos = list.GetHeadPosition(); pos;)
        EXPECT_EQ(list.GetNext(pos).GetLength(), 3);
}

TEST(CStringList, StoredFormIsTheCountFormThenEachStringAndLoadingAppends)
{
    CStringList list;
    list.AddTail("ab");
    list.AddTail("");
    // 300 does not fit a one-byte length, so the stored form is FF and then 0x012C as 2C 01.
    list.AddTail(CString(std::string(300, 'z').c_str()));
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(bytes, cat({hex("03 00"),                         // count 3
                          hex("02"), ascii("ab"),               // "ab"
                          hex("00"),                            // ""
                          hex("FF 2C 01"), ascii(std::string(300, 'z'))})); // 300 bytes

    CStringList back;
    // Put in before loading to show that a list adds to what it has, giving 1 + 3 elements, where
    // the arrays replace their contents.
    back.AddTail("kept");
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetHead(), "kept");
    EXPECT_EQ(back.GetAt(back.FindIndex(1)), "ab");
    EXPECT_EQ(back.GetTail().GetLength(), 300);

    // A short archive keeps the strings read whole.
    CStringList partial;
    // Six bytes cover the count, the three bytes of "ab" and the single byte of the empty string;
    // the third length is missing.
    Bytes cut(bytes.begin(), bytes.begin() + 6);
    EXPECT_EQ(archiveErrorOf(cut, [&](CArchive& ar) { partial.Serialize(ar); }), CArchiveException::endOfFile);
    // The second bar stands for the empty string, which was read whole.
    EXPECT_EQ(joined(partial), "ab||");
}

TEST(CObList, StoresItsObjectsInTheObjectForm)
{
    CArchiveItem a;
    a.m_value = 6;
    CObList list;
    list.AddTail(&a);
    // The cast selects the overload for an object; a bare nullptr would fit the one that takes a
    // list as well.
    list.AddTail(static_cast<CObject*>(nullptr));
    list.AddTail(&a);
    // The search starts after the head, so it finds the second entry for a.
    EXPECT_EQ(list.Find(&a, list.GetHeadPosition()), list.GetTailPosition());
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    // The second a is written as a reference to object 2, number 1 being its class.
    EXPECT_EQ(bytes, cat({hex("03 00"), hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), hex("06 00 00 00"),
                          hex("00 00"), hex("02 00")}));
    CObList back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetHead(), back.GetTail());
    EXPECT_EQ(static_cast<CArchiveItem*>(back.GetHead())->m_value, 6);
    // Head and tail are the same object, so it is deleted once.
    delete back.GetHead();
}

TEST(CPtrList, HoldsPointersAndStoresNothing)
{
    int x = 0, y = 0;
    CPtrList list;
    list.AddTail(&x);
    list.AddHead(&y);
    EXPECT_EQ(list.GetHead(), &y);
    EXPECT_EQ(list.Find(&x), list.GetTailPosition());
    CPtrList other;
    // Passing a list pointer copies its two elements; taken as a plain pointer it would add just
    // one.
    other.AddTail(&list);
    EXPECT_EQ(other.GetCount(), 2);
    // Not even a count is written.
    EXPECT_TRUE(store([&](CArchive& ar) { list.Serialize(ar); }).empty());
}
