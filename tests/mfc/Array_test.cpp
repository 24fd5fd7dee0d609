/*
 * Checks the MFC-style arrays, both for how they treat their elements and for the bytes they put
 * in an archive. Tracked keeps static counters and remembers its own address, so values() can
 * print an array and at the same time notice an element that was relocated by a raw byte copy. The
 * fixture zeroes the counters before a test and expects no live element after it. The archive
 * tests pass an array through store(), compare the bytes or their number with the expected form,
 * and load them into a second array; damaged input goes through archiveErrorOf().
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/Array.h"
#include "tests/mfc/TestObjects.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

namespace {

// An element whose state depends on its own address: a byte copy to another
// place leaves it pointing at the old one, which intact() reports.
struct Tracked {
    // Shared by the whole program, so the counts mean something only after the fixture's SetUp has
    // zeroed them.
    static inline int live = 0, copies = 0, moves = 0;
    Tracked() : self(this) { ++live; }
    Tracked(int v) : self(this), value(v) { ++live; }
    Tracked(const Tracked& o) : self(this), value(o.value) {
        ++live;
        ++copies;
    }
    Tracked(Tracked&& o) noexcept : self(this), value(o.value) {
        ++live;
        ++moves;
    }
    // Assignment changes neither self nor live: the target stays at its address and was already
    // counted when it was built.
    Tracked& operator=(const Tracked& o) {
        value = o.value;
        ++copies;
        return *this;
    }
    Tracked& operator=(Tracked&& o) noexcept {
        value = o.value;
        ++moves;
        return *this;
    }
    ~Tracked() { --live; }
    bool intact() const { return self == this; }
    Tracked* self;
    int value = 0;
};

// Stored as its value, so that arrays of it can be stored too.
void SerializeElements(CArchive& ar, Tracked* pElements, INT_PTR nCount) {
    // Four bytes go out per element and nothing else; the size checks below, such as 2 + 4 * 100,
    // depend on that.
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
            ar << pElements[i].value;
        else
            ar >> pElements[i].value;
    }
}

using TrackedArray = CArray<Tracked, const Tracked&>;

// Joins the values with commas, so an empty array gives "". A displaced element is reported
// without stopping the loop, and the text still shows the whole array.
std::string values(const TrackedArray& a) {
    std::string out;
    for (int i = 0; i < a.GetSize(); ++i) {
        EXPECT_TRUE(a[i].intact()) << "element " << i << " was moved as raw bytes";
        out += (i ? "," : "") + std::to_string(a[i].value);
    }
    return out;
}

} // namespace

class CArrayTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::live = Tracked::copies = Tracked::moves = 0; }
    // Runs after the test body has returned, when its local arrays are destroyed. A count above 0
    // is an element that was never destroyed, one below 0 an element destroyed twice.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(CArrayTest, ElementsAreMovedByTheirOwnConstructorsWhenTheArrayGrows) {
    {
        TrackedArray a;
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(a.Add(Tracked(i)), i); // Add returns the index
        EXPECT_GT(Tracked::moves, 0);
        // The temporaries passed to Add are gone by now, so what is left is one object per
        // element. Old storage that still held undestroyed elements would raise the count.
        EXPECT_EQ(Tracked::live, 100);
        std::string want;
        for (int i = 0; i < 100; ++i)
            want += (i ? "," : "") + std::to_string(i);
        EXPECT_EQ(values(a), want);
        a.FreeExtra();
        EXPECT_EQ(values(a), want);
        // An element type with its own stored form goes through it.
        Bytes bytes = store([&](CArchive& ar) { a.Serialize(ar); });
        EXPECT_EQ(bytes.size(), 2u + 4u * 100u);
        TrackedArray back;
        load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_EQ(values(back), want);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(CArrayTest, SetSizeInsertAtAndRemoveAt) {
    TrackedArray a;
    a.SetSize(3);
    EXPECT_EQ(values(a), "0,0,0");
    a[1].value = 5;
    a.InsertAt(1, Tracked(9), 2);
    EXPECT_EQ(values(a), "0,9,9,5,0");
    // The size is 5 here, so indexes 5 and 6 are filled with default elements and the 4 lands at
    // index 7.
    a.InsertAt(7, Tracked(4)); // past the end: extends with default elements
    EXPECT_EQ(values(a), "0,9,9,5,0,0,0,4");
    // The argument refers into the storage that the insertion shifts or replaces. The value 5 has
    // to be secured before that happens, or the new first element would be read from a moved or
    // freed place.
    a.InsertAt(0, a[3]); // an element of the array itself
    EXPECT_EQ(values(a), "5,0,9,9,5,0,0,0,4");
    a.RemoveAt(1, 3);
    EXPECT_EQ(values(a), "5,5,0,0,0,4");
    // Two elements remain from index 4 on, so the count of 99 is cut down to 2.
    a.RemoveAt(4, 99);
    EXPECT_EQ(values(a), "5,5,0,0");
    // With four elements, -1 and 4 both lie just outside the valid indexes 0 to 3, and the calls
    // change nothing.
    a.RemoveAt(-1);
    a.RemoveAt(4);
    EXPECT_EQ(values(a), "5,5,0,0");
    // Index 5 is one past the next free place, so index 4 gets a default element first.
    a.SetAtGrow(5, Tracked(7));
    EXPECT_EQ(values(a), "5,5,0,0,0,7");
    a.SetSize(2);
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(CArrayTest, AppendCopyAndInsertArray) {
    TrackedArray a, b;
    a.Add(Tracked(1));
    a.Add(Tracked(2));
    b.Add(Tracked(8));
    // Append returns the index of the first element it added, which is the old size, 2.
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(values(a), "1,2,8");
    // Source and target share storage, so the three values must be read as they were before the
    // gap opens: 1, then the inserted 1,2,8, then the old rest 2,8.
    a.InsertAt(1, &a); // itself, in the middle
    EXPECT_EQ(values(a), "1,1,2,8,2,8");
    b.Copy(a);
    EXPECT_EQ(values(b), "1,1,2,8,2,8");
}

TEST_F(CArrayTest, GetDataIsContiguous) {
    CArray<int, int> a;
    for (int i = 0; i < 10; ++i)
        a.Add(i * i);
    const int* p = a.GetData();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], i * i);
    a.GetData()[3] = -1;
    EXPECT_EQ(a[3], -1);
}

TEST_F(CArrayTest, StoredFormsOfTheArrays) {
    CArray<int, int> ints;
    ints.Add(1);
    ints.Add(-1);
    CDWordArray dwords;
    dwords.Add(0xA1B2C3D4u);
    CStringArray strings;
    strings.Add("a");
    strings.Add("");
    strings.Add("\xC3\xA4");
    Bytes bytes = store([&](CArchive& ar) {
        ints.Serialize(ar);
        dwords.Serialize(ar);
        strings.Serialize(ar);
    });
    // Counts are 16-bit and little-endian, ints and DWORDs are copied as they lie in memory, and a
    // short string is one length byte followed by its bytes. The empty string is therefore a
    // single 00.
    EXPECT_EQ(bytes, hex("02 00 01 00 00 00 FF FF FF FF" // count 2, two raw ints
                         "01 00 D4 C3 B2 A1"             // count 1, one raw DWORD
                         "03 00 01 61 00 02 C3 A4"));    // count 3, "a", "", "ä"

    CArray<int, int> ints2;
    ints2.Add(99); // loading replaces what was there
    CDWordArray dwords2;
    CStringArray strings2;
    load(bytes, [&](CArchive& ar) {
        ints2.Serialize(ar);
        dwords2.Serialize(ar);
        strings2.Serialize(ar);
    });
    ASSERT_EQ(ints2.GetSize(), 2);
    EXPECT_EQ(ints2[1], -1);
    ASSERT_EQ(dwords2.GetSize(), 1);
    EXPECT_EQ(dwords2[0], 0xA1B2C3D4u);
    ASSERT_EQ(strings2.GetSize(), 3);
    EXPECT_EQ(strings2[2], "\xC3\xA4");
}

// A count that does not fit the two-byte form is written as FF FF followed by 32 bits. 70000 is
// 0x00011170, stored as 70 11 01 00, which makes a six-byte header.
TEST_F(CArrayTest, LargeCountsUseTheEscapedCountForm) {
    CArray<BYTE, BYTE> a;
    a.SetSize(70000);
    a[69999] = 0x5A;
    Bytes bytes = store([&](CArchive& ar) { a.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 6u + 70000u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), hex("FF FF 70 11 01 00"));
    CArray<BYTE, BYTE> back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 70000);
    EXPECT_EQ(back[69999], 0x5A);
}

TEST_F(CArrayTest, ACorruptCountEndsInEndOfFileWithoutAHugeAllocation) {
    CArray<double, double> a;
    // The escaped count is 0x7FFFFFFF, but only eight bytes follow, enough for the single double
    // 1.0. Loading has to notice the end of the data rather than trust the count.
    EXPECT_EQ(archiveErrorOf(hex("FF FF FF FF FF 7F 00 00 00 00 00 00 F0 3F"),
                             [&](CArchive& ar) { a.Serialize(ar); }),
              CArchiveException::endOfFile);
    CStringArray s;
    EXPECT_EQ(archiveErrorOf(hex("FF FF 00 00 00 80"), [&](CArchive& ar) { s.Serialize(ar); }),
              CArchiveException::badIndex); // above the largest size an array can have
}

TEST_F(CArrayTest, ObjectArrayStoresObjectsAndNeverDeletesThem) {
    // The objects live on the stack, so an array that deleted its pointers would fail here when
    // objects is destroyed.
    CArchiveItem a, b;
    a.m_value = 1;
    b.m_value = 2;
    CObArray objects;
    objects.Add(&a);
    objects.Add(nullptr);
    objects.Add(&b);
    objects.Add(&a);
    Bytes bytes = store([&](CArchive& ar) { objects.Serialize(ar); });
    // Classes and objects share one numbering: the class gets 1, a gets 2 and b gets 3. FF FF
    // introduces a new class with its schema and name length, 01 80 is class 1 with the high bit
    // set, and 02 00 refers back to object 2.
    EXPECT_EQ(bytes, cat({hex("04 00"),                                                        // count 4
                          hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), hex("01 00 00 00"), // a
                          hex("00 00"),                                                        // NULL
                          hex("01 80 02 00 00 00"),                                            // b
                          hex("02 00")}));                                                     // a again
    CObArray back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back[1], nullptr);
    // Both slots hold one object, so the deletes below take slots 0 and 2; deleting slot 3 as well
    // would free it twice.
    EXPECT_EQ(back[3], back[0]);
    EXPECT_EQ(static_cast<CArchiveItem*>(back[2])->m_value, 2);
    delete back[0];
    delete back[2];

    // A short archive leaves the objects read so far for the owner to free.
    Bytes cut(bytes.begin(), bytes.end() - 4);
    // The cut removes the two-byte reference at the end and half of b's int. Loading fails inside
    // the third element, which leaves a and the null pointer in the array.
    CObArray partial;
    EXPECT_EQ(archiveErrorOf(cut, [&](CArchive& ar) { partial.Serialize(ar); }),
              CArchiveException::endOfFile);
    ASSERT_EQ(partial.GetSize(), 2);
    delete partial[0];
}

TEST_F(CArrayTest, AppendingOneAtATimeMovesEachElementAFewTimesAndKeepsSizesAndTheStoredForm) {
    constexpr int n = 100000;
    TrackedArray a;
    for (int i = 0; i < n; ++i) {
        a.Add(Tracked(i));
        ASSERT_EQ(a.GetSize(), i + 1);
    }
    // Growing by a fixed step would move the elements about n * n / 2048 times.
    EXPECT_LT(Tracked::moves, 4 * n);
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(a[i].intact());
        ASSERT_EQ(a[i].value, i);
        sum += a[i].value;
    }
    // The sum is 4,999,950,000, too large for a 32-bit int, hence the long long on both sides.
    EXPECT_EQ(sum, static_cast<long long>(n) * (n - 1) / 2);
    a.FreeExtra();
    EXPECT_EQ(a.GetSize(), n);

    Bytes bytes = store([&](CArchive& ar) { a.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 6u + 4u * n);
    // 14 bytes cover the six-byte header and the first two elements; 100000 is 0x000186A0.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), hex("FF FF A0 86 01 00" // escaped count 100000
                                                            "00 00 00 00 01 00 00 00")); // 0, 1
    TrackedArray back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), n);
    EXPECT_EQ(back[n - 1].value, n - 1);

    // A grow-by that was set still decides the steps: the contents stay whatever the step.
    CArray<int, int> stepped;
    // Sets a grow-by of 3 on an empty array, so ten Adds cross several steps. The reported size
    // must count elements, not reserved room.
    stepped.SetSize(0, 3);
    for (int i = 0; i < 10; ++i)
        stepped.Add(i);
    EXPECT_EQ(stepped.GetSize(), 10);
    EXPECT_EQ(stepped[9], 9);
}
