/*
 * Pins down the archive's byte format and error behaviour: values are stored to bytes, compared
 * with hand-written hex, and loaded back. Many tests run a lambda through store, load or
 * archiveErrorOf; the later ones build an archive directly on a file, to exercise buffer refills,
 * closing and the different file classes. Small serializable classes supply the objects. The
 * fixture compares the number of live objects before and after each test, so a test must free what
 * it loads, and a load that throws must leave nothing behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/mfc/Archive.h"
#include "tests/mfc/TestObjects.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;


namespace {
// What GetObjectSchema reports when no object is being read, before the first object as well as
// after the last.
constexpr UINT kNoSchema = static_cast<UINT>(-1);
} // namespace

// The stored form is just the four bytes of m_value, which is why the expected hex in the tests
// has one 32-bit number per item. Loading also records the schema the archive reports, so that a
// test can look at it after the load.
void CArchiveItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_value;
    } else {
        m_seenSchema = ar.GetObjectSchema();
        ar >> m_value;
    }
}
// Schema 1 without the versionable flag: a stream that carries any other schema for this class is
// refused with badSchema.
IMPLEMENT_SERIAL(CArchiveItem, CObject, 1)

class CArchiveItemEx : public CArchiveItem {
    // Serialize is inherited, so the payload equals that of CArchiveItem; only the class name in
    // the stream differs.
    DECLARE_SERIAL(CArchiveItemEx)
};
IMPLEMENT_SERIAL(CArchiveItemEx, CArchiveItem, 1)

class CArchiveOther : public CObject {
    // Has no data and is never stored. It serves as a required class that a stored CArchiveItem
    // does not satisfy.
    DECLARE_SERIAL(CArchiveOther)
};
IMPLEMENT_SERIAL(CArchiveOther, CObject, 1)

// A versionable node that owns one child object. It reads the current schema
// before and after its child, as several class levels of one object would.
class CArchiveNode : public CObject {
    DECLARE_SERIAL(CArchiveNode)
public:
    // Deleting a node deletes the whole chain below it. Tests that hang stack objects into m_child
    // must therefore set it back to null before the node goes out of scope.
    ~CArchiveNode() override { delete m_child; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_child;
            return;
        }
        m_schemaBefore = ar.GetObjectSchema();
        m_schemaAgain = ar.GetObjectSchema();
        ar >> m_value;
        // The member is assigned only once ReadObject has returned. If the child's read throws,
        // m_child is still null and deleting this node does not touch the child.
        m_child = ar.ReadObject(nullptr);
        m_schemaAfter = ar.GetObjectSchema();
    }
    int m_value = 0;
    CObject* m_child = nullptr; // owned
    // Schema seen before the child, on a second call, and after the child. All three must agree,
    // which shows that asking does not use the value up and that a nested object does not leave
    // its own schema behind.
    UINT m_schemaBefore = 0, m_schemaAgain = 0, m_schemaAfter = 0;
    LiveCount m_count;
};
// The flag lets the node load any stored schema. It stays out of the stream: the schema field
// holds 03 00.
IMPLEMENT_SERIAL(CArchiveNode, CObject, VERSIONABLE_SCHEMA | 3)

// Throws a user exception from its Serialize while loading.
class CArchiveThrower : public CObject {
    DECLARE_SERIAL(CArchiveThrower)
public:
    void Serialize(CArchive& ar) override
    {
        // Storing writes no payload, so in a stream this object is only its class header.
        if (ar.IsLoading())
            AfxThrowUserException();
    }
    LiveCount m_count;
};
IMPLEMENT_SERIAL(CArchiveThrower, CObject, 1)

class ArchiveTest : public ::testing::Test {
protected:
    // A starting count is kept rather than expecting zero, so objects alive before the test do not
    // disturb the check.
    void SetUp() override { m_liveAtStart = LiveCount::live(); }
    void TearDown() override { EXPECT_EQ(LiveCount::live(), m_liveAtStart) << "objects leaked or freed twice"; }
    int m_liveAtStart = 0;
};

// ---------------------------------------------------------------- CString and count forms

TEST_F(ArchiveTest, StringFormHasOneThreeOrSevenBytePrefix)
{
    struct Case {
        int length;
        const char* prefix;
    };
    // The lengths sit on both sides of each switch. FF is the one-byte escape, so 254 is the last
    // short length. The 16-bit form ends at 65533, one earlier than the count form, because 65534
    // already takes the 32-bit form. 70000 is 0x00011170, stored low byte first as 70 11 01 00.
    const Case cases[] = {
        {0, "00"},                         // one-byte length 0
        {254, "FE"},                       // one-byte length 254
        {255, "FF FF 00"},                 // escape, 16-bit 255
        {65533, "FF FD FF"},               // escape, 16-bit 65533
        {65534, "FF FF FF FE FF 00 00"},   // escape, 16-bit FFFF, 32-bit 65534
        {70000, "FF FF FF 70 11 01 00"},   // escape, 16-bit FFFF, 32-bit 70000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The repeating alphabet makes a lost or shifted byte show up as a difference, which a run
        // of equal letters would hide.
        std::string text(static_cast<size_t>(c.length), 'x');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        Bytes bytes = store([&](CArchive& ar) { ar << CString(std::string_view(text)); });
        EXPECT_EQ(bytes, cat({hex(c.prefix), ascii(text)}));
        CString back;
        load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.str(), text);
    }
}

TEST_F(ArchiveTest, StringReaderAcceptsLongerPrefixesAndKeepsUtf8AndNulBytes)
{
    CString a, b, c;
    // The three strings follow each other in one stream, so a wrong prefix size in one would also
    // spoil the next. The last has length 5 in bytes, not characters: C3 A4 is one letter,
    // followed by the NUL, z and the exclamation mark.
    load(cat({hex("FF 03 00"), ascii("abc"),             // short text in the 3-byte form
              hex("FF FF FF 02 00 00 00"), ascii("de"),  // and in the 7-byte form
              hex("05 C3 A4 00 7A 21")}),                // "ä", NUL, "z!"
         [&](CArchive& ar) { ar >> a >> b >> c; });
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "de");
    // The explicit length 5 is needed because a std::string built from the bare literal would end
    // at the NUL.
    EXPECT_EQ(c.str(), std::string("\xC3\xA4\0z!", 5));
}

TEST_F(ArchiveTest, CountFormEscapesFrom65535)
{
    struct Case {
        DWORD count;
        const char* bytes;
    };
    // FFFF is the escape, so 65535 cannot be a plain 16-bit count and is written as FF FF followed
    // by FF FF 00 00. 65534 still fits, unlike in the string prefix.
    const Case cases[] = {
        {0, "00 00"},
        {65534, "FE FF"},                    // 16-bit count
        {65535, "FF FF FF FF 00 00"},        // escape, then 32-bit count
        {0x12345678, "FF FF 78 56 34 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Bytes bytes = store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, hex(c.bytes));
        DWORD back = 0;
        load(bytes, [&](CArchive& ar) { back = ar.ReadCount(); });
        EXPECT_EQ(back, c.count);
    }
}

TEST_F(ArchiveTest, ScalarsAreLittleEndianAndRaw)
{
    Bytes bytes = store([](CArchive& ar) {
        // The casts pick the overload and with it the number of bytes written. Dropping one would
        // change the stream, for example from two bytes to four for the short.
        ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << -2 << 0x89ABCDEFu << static_cast<short>(-3)
           << 1.5f << -2.0 << static_cast<LONGLONG>(-5) << static_cast<ULONGLONG>(0x0102030405060708ull);
    });
    EXPECT_EQ(bytes, hex("AB"                        // BYTE
                         "34 12"                     // WORD
                         "FE FF FF FF"               // int -2
                         "EF CD AB 89"               // unsigned
                         "FD FF"                     // short -3
                         "00 00 C0 3F"               // float 1.5
                         "00 00 00 00 00 00 00 C0"   // double -2.0
                         "FB FF FF FF FF FF FF FF"   // long long -5
                         "08 07 06 05 04 03 02 01")); // unsigned long long
    BYTE b;
    WORD w;
    int i;
    unsigned u;
    short s;
    float f;
    double d;
    LONGLONG ll;
    ULONGLONG ull;
    // The stream holds no type marks or padding, so the variables must have the same types and
    // order as the values written.
    load(bytes, [&](CArchive& ar) { ar >> b >> w >> i >> u >> s >> f >> d >> ll >> ull; });
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x89ABCDEFu);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(ll, -5);
    EXPECT_EQ(ull, 0x0102030405060708ull);
}

// ---------------------------------------------------------------- object form

TEST_F(ArchiveTest, ObjectFormGoldenBytes)
{
    CArchiveItem first(0x11223344), second(7);
    // Indexes are given in order of first appearance: the class gets 1, first gets 2, second gets
    // 3. The null takes no index. Storing first again writes only its index, without its value.
    Bytes bytes = store([&](CArchive& ar) { ar << &first << &second << static_cast<CObject*>(nullptr) << &first; });
    EXPECT_EQ(bytes, cat({hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), // new class, schema 1, name
                          hex("44 33 22 11"),                               // first object (index 2)
                          hex("01 80 07 00 00 00"),                         // class index 1, second object
                          hex("00 00"),                                     // NULL
                          hex("02 00")}));                                  // back-reference to index 2

    // n starts out non-null so that the later check proves the load really wrote a null into it.
    CObject *a = nullptr, *b = nullptr, *n = &first, *again = nullptr;
    load(bytes, [&](CArchive& ar) { ar >> a >> b >> n >> again; });
    ASSERT_TRUE(a && a->IsKindOf(RUNTIME_CLASS(CArchiveItem)));
    ASSERT_TRUE(b && b->IsKindOf(RUNTIME_CLASS(CArchiveItem)));
    EXPECT_EQ(static_cast<CArchiveItem*>(a)->m_value, 0x11223344);
    EXPECT_EQ(static_cast<CArchiveItem*>(b)->m_value, 7);
    EXPECT_EQ(n, nullptr);
    // A back-reference yields the same pointer, not a copy. That is why only a and b are deleted.
    EXPECT_EQ(again, a);
    delete a;
    delete b;
}

TEST_F(ArchiveTest, ClassesAndObjectsShareOneRunningIndex)
{
    // node(index 2, class 1) -> item (class 3, object 4) -> back-reference to the item.
    CArchiveItem item(5);
    CArchiveNode node;
    // The two nodes hold different values, 0 and 9, so the expected bytes tell which of them was
    // written first.
    node.m_value = 9;
    node.m_child = &item;
    CArchiveNode outer;
    outer.m_child = &node;
    Bytes bytes = store([&](CArchive& ar) { ar << &outer << &item; });
    // These nodes own their children, but here the children live on the stack. Detaching them
    // after storing keeps the destructors from deleting them.
    outer.m_child = nullptr;
    node.m_child = nullptr;
    EXPECT_EQ(bytes, cat({hex("FF FF 03 00 0C 00"), ascii("CArchiveNode"), // class 1, schema 3 (flag not stored)
                          hex("00 00 00 00"),                               // outer (2): value 0
                          hex("01 80 09 00 00 00"),                         // node (3) of class 1: value 9
                          hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), // class 4
                          hex("05 00 00 00"),                               // item (5)
                          hex("05 00")}));                                  // the item again
}

TEST_F(ArchiveTest, LargeIndexesUseThe32BitEscape)
{
    // Give indexes 1..0x7FFE to mapped objects, so the class of the next
    // object is 0x7FFF and that object 0x8000.
    constexpr int kMapped = 0x7FFE;
    // The vector gets its full size at once and never grows, so the addresses handed to MapObject
    // stay valid while the archive uses them.
    std::vector<CArchiveItem> mapped(kMapped);
    CArchiveItem a(1), b(2);
    Bytes bytes = store([&](CArchive& ar) {
        // MapObject takes an index but writes no bytes: the expected stream starts directly with
        // the class header.
        for (CArchiveItem& m : mapped)
            ar.MapObject(&m);
        // Short tags have 15 bits for the index, and 7FFF is the escape. The class index 0x7FFF
        // therefore already needs the long form: FF 7F, then 0x80007FFF, where the top bit marks a
        // class. The last mapped item has index 0x7FFE and still fits in two bytes.
        ar << &a << &b << &a << &mapped.back();
    });
    EXPECT_EQ(bytes, cat({hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), // class 0x7FFF
                          hex("01 00 00 00"),                               // a (0x8000)
                          hex("FF 7F FF 7F 00 80 02 00 00 00"),             // escape, class 0x7FFF | 0x80000000, b
                          hex("FF 7F 00 80 00 00"),                         // escape, back-reference 0x8000
                          hex("FE 7F")}));                                  // back-reference 0x7FFE, no escape

    CObject *ra = nullptr, *rb = nullptr, *ra2 = nullptr, *rm = nullptr;
    // The loading side must map as many objects, in the same order, before it reads. Otherwise the
    // indexes in the stream would point to other entries.
    load(bytes, [&](CArchive& ar) {
        for (CArchiveItem& m : mapped)
            ar.MapObject(&m);
        ar >> ra >> rb >> ra2 >> rm;
    });
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(static_cast<CArchiveItem*>(ra)->m_value, 1);
    EXPECT_EQ(static_cast<CArchiveItem*>(rb)->m_value, 2);
    EXPECT_EQ(ra2, ra);
    // This reference resolves to an element of the vector, so rm must not be deleted.
    EXPECT_EQ(rm, &mapped.back());
    delete ra;
    delete rb;
}

TEST_F(ArchiveTest, MappingNullTakesAnIndexWhenStoringAsWhenLoading) {
    CArchiveItem known(7), a(1);
    Bytes bytes = store([&](CArchive& ar) {
        // If the null took no index, known would be 1 and a would be 3, and the last two
        // references in the bytes would change.
        ar.MapObject(nullptr);
        ar.MapObject(&known);
        ar << &a << &a << &known;
    });
    // Index 1 is NULL, 2 the known object, 3 the class, 4 the object a.
    EXPECT_EQ(bytes, cat({hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), hex("01 00 00 00"), // class, a
                          hex("04 00"),                                                        // a again
                          hex("02 00")})); // the known object
    // A different object from the one stored. The reference 02 00 must give whatever the loader
    // mapped at index 2, since the object's contents were never written.
    CArchiveItem known2(7);
    CObject *ra = nullptr, *ra2 = nullptr, *rk = nullptr;
    load(bytes, [&](CArchive& ar) {
        ar.MapObject(nullptr);
        ar.MapObject(&known2);
        ar >> ra >> ra2 >> rk;
    });
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra2, ra);
    EXPECT_EQ(rk, &known2);
    delete ra;
}

TEST_F(ArchiveTest, WritingAfterCloseIsAnErrorAndNothingReachesTheFile) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << 1;
    ar.Close();
    EXPECT_EQ(file.GetLength(), 4u);
    // Returns the cause of the exception, or -1 if the write did not throw. The cause is copied
    // before Delete, because the exception object is gone afterwards.
    auto causeOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (CArchiveException* e) {
            int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    };
    std::vector<BYTE> big(100000, 0xAB); // larger than the buffer: would go straight to the file
    EXPECT_EQ(causeOf([&] { ar << 2; }), CArchiveException::generic);
    EXPECT_EQ(causeOf([&] { ar.Write(big.data(), static_cast<UINT>(big.size())); }),
              CArchiveException::generic);
    EXPECT_EQ(causeOf([&] { ar.WriteString("text"); }), CArchiveException::generic);
    // Closing again must not write anything from the refused calls either; the length check below
    // would see it.
    ar.Close(); // closing again does nothing
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST_F(ArchiveTest, ReadObjectWithRequiredClassAcceptsSubclasses)
{
    CArchiveItemEx ex;
    ex.m_value = 3;
    // The second store is a back-reference, so the load checks the required class both for a new
    // object and for one that is already known.
    Bytes bytes = store([&](CArchive& ar) { ar << &ex << &ex; });
    CArchiveItem* p = nullptr;
    CArchiveItem* q = nullptr;
    load(bytes, [&](CArchive& ar) { ar >> p >> q; });
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CArchiveItemEx)));
    EXPECT_EQ(p->m_value, 3);
    EXPECT_EQ(q, p);
    delete p;
}

TEST_F(ArchiveTest, ReadObjectTellsWhetherItCreated)
{
    CArchiveItem item;
    Bytes bytes = store([&](CArchive& ar) { ar << &item << &item << static_cast<CObject*>(nullptr); });
    load(bytes, [&](CArchive& ar) {
        // The flag holds the opposite of the expected answer before each call, so a call that
        // leaves it untouched is noticed. After the second call it is FALSE, hence the reset to
        // TRUE before the null is read.
        BOOL created = FALSE;
        CObject* p = ar.ReadObject(nullptr, &created);
        EXPECT_TRUE(created);
        EXPECT_EQ(ar.ReadObject(nullptr, &created), p);
        EXPECT_FALSE(created);
        created = TRUE;
        EXPECT_EQ(ar.ReadObject(nullptr, &created), nullptr);
        EXPECT_FALSE(created);
        // The three reads made one object: the second returned the same pointer and the third
        // null.
        delete p;
    });
}

// ---------------------------------------------------------------- object schema

TEST_F(ArchiveTest, ObjectSchemaIsSetPerObjectAndRestoredAfterNestedObjects)
{
    // outer node, stored schema 4 -> inner node, schema 6 -> item, schema 1.
    Bytes bytes = cat({hex("FF FF 04 00 0C 00"), ascii("CArchiveNode"), hex("01 00 00 00"), // outer
                       hex("FF FF 01 00 0C 00"), ascii("CArchiveItem"), hex("02 00 00 00"), // its child item
                       hex("01 80 03 00 00 00"),                                            // second node
                       hex("00 00")});                                                      // with no child
    // The stored schema 4 differs from the node's compiled 3, so the checks show that the value
    // comes from the stream. The second node's tag is 01 80 and carries no schema of its own.
    CObject *outer = nullptr, *second = nullptr;
    load(bytes, [&](CArchive& ar) {
        // Checked before and after the reads: the schema is known only while an object is being
        // loaded.
        EXPECT_EQ(ar.GetObjectSchema(), kNoSchema);
        ar >> outer >> second;
        EXPECT_EQ(ar.GetObjectSchema(), kNoSchema);
    });
    auto* o = static_cast<CArchiveNode*>(outer);
    auto* s = static_cast<CArchiveNode*>(second);
    ASSERT_TRUE(o && s && o->m_child);
    EXPECT_EQ(o->m_schemaBefore, 4u);
    EXPECT_EQ(o->m_schemaAgain, 4u);
    // The item was read in between with schema 1. Seeing 4 here proves that the outer value was
    // put back.
    EXPECT_EQ(o->m_schemaAfter, 4u);
    EXPECT_EQ(static_cast<CArchiveItem*>(o->m_child)->m_seenSchema, 1u);
    // An object introduced by a class index gets the schema stored with its class.
    EXPECT_EQ(s->m_schemaBefore, 4u);
    EXPECT_EQ(s->m_value, 3);
    delete outer;
    delete second;
}

TEST_F(ArchiveTest, SchemaCheckDependsOnTheVersionableFlag)
{
    // The versionable node loads any stored schema; the plain item only its own.
    Bytes node = cat({hex("FF FF 63 00 0C 00"), ascii("CArchiveNode"), hex("00 00 00 00 00 00")});
    // The stored schema 63 hex is 99. The six zero bytes after the name are the value, four bytes,
    // and a null child, two bytes.
    CObject* p = nullptr;
    load(node, [&](CArchive& ar) { ar >> p; });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CArchiveNode*>(p)->m_schemaBefore, 99u);
    delete p;

    // Same layout with schema 2, while the item is registered with 1.
    Bytes item = cat({hex("FF FF 02 00 0C 00"), ascii("CArchiveItem"), hex("00 00 00 00")});
    EXPECT_EQ(archiveErrorOf(item, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badSchema);
}

// ---------------------------------------------------------------- malformed input

TEST_F(ArchiveTest, MalformedObjectStreamsRaiseTheirCause)
{
    const Bytes itemClass = cat({hex("FF FF 01 00 0C 00"), ascii("CArchiveItem")});
    struct Case {
        const char* what;
        Bytes bytes;
        const CRuntimeClass* required;
        // How many objects the case reads. Every read but the last must succeed and the last must
        // fail.
        int reads;
        int cause;
    };
    // After itemClass and four value bytes, index 1 is the class, index 2 the object, and 3 is the
    // next free one. So 03 00 points past the end, 01 00 names a class where an object is wanted,
    // and 02 80 names an object where a class is wanted. The name with a NUL has length 13, so it
    // must be compared over its full length and not up to the NUL.
    const Case cases[] = {
        {"unknown class name", cat({hex("FF FF 01 00 05 00"), ascii("CNope")}), nullptr, 1,
         CArchiveException::badClass},
        {"registered name with other case", cat({hex("FF FF 01 00 0C 00"), ascii("carchiveitem")}), nullptr, 1,
         CArchiveException::badClass},
        {"name with a NUL byte", cat({hex("FF FF 01 00 0D 00"), ascii("CArchiveItem"), hex("00")}), nullptr, 1,
         CArchiveException::badClass},
        {"wrong class", cat({itemClass, hex("00 00 00 00")}), RUNTIME_CLASS(CArchiveOther), 1,
         CArchiveException::badClass},
        {"wrong class by class index", cat({itemClass, hex("00 00 00 00 01 80")}), RUNTIME_CLASS(CArchiveOther),
         2, CArchiveException::badClass},
        {"back-reference of the wrong class", cat({itemClass, hex("00 00 00 00 02 00")}),
         RUNTIME_CLASS(CArchiveNode), 2, CArchiveException::badClass},
        {"back-reference before any object", hex("01 00"), nullptr, 1, CArchiveException::badIndex},
        {"back-reference past the index", cat({itemClass, hex("00 00 00 00 03 00")}), nullptr, 2,
         CArchiveException::badIndex},
        {"back-reference to a class", cat({itemClass, hex("00 00 00 00 01 00")}), nullptr, 2,
         CArchiveException::badIndex},
        {"class index of an object", cat({itemClass, hex("00 00 00 00 02 80")}), nullptr, 2,
         CArchiveException::badIndex},
        {"class index 0", hex("00 80"), nullptr, 1, CArchiveException::badIndex},
        {"escaped class index past the index", hex("FF 7F 09 00 00 80"), nullptr, 1, CArchiveException::badIndex},
        {"escaped back-reference past the index", hex("FF 7F 09 00 00 00"), nullptr, 1,
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The required class applies to the last read; what earlier reads made is freed at the end.
        std::vector<std::unique_ptr<CObject>> made;
        // If ReadObject throws, nothing is appended, so made holds just the objects from the
        // earlier reads. Each of those reads must create a new object, because two unique_ptr to
        // one object would free it twice.
        int cause = archiveErrorOf(c.bytes, [&](CArchive& ar) {
            for (int i = 0; i < c.reads; ++i)
                made.emplace_back(ar.ReadObject(i + 1 == c.reads ? c.required : nullptr));
        });
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(made.size(), static_cast<size_t>(c.reads - 1));
    }
}

TEST_F(ArchiveTest, EveryTruncationRaisesEndOfFileAndFreesWhatWasRead)
{
    // A node holding a node holding an item, then a string and a count.
    CArchiveItem item(1);
    CArchiveNode inner;
    inner.m_child = &item;
    CArchiveNode outer;
    outer.m_child = &inner;
    // The sizes are chosen so that cuts also land inside escaped forms: 300 characters need the
    // three-byte string prefix and 70000 needs the six-byte count.
    Bytes full = store([&](CArchive& ar) {
        ar << &outer << CString(std::string(300, 's').c_str());
        ar.WriteCount(70000);
    });
    inner.m_child = nullptr;
    outer.m_child = nullptr;
    // Every proper prefix is tried, starting with the empty one. The full length is left out
    // because it would load without an error.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        // The cut is a fresh vector of exactly n bytes, so the archive finds the end of the file
        // at that point.
        Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        CObject* p = nullptr;
        int cause = archiveErrorOf(cut, [&](CArchive& ar) {
            CString s;
            ar >> p;
            ar >> s;
            ar.ReadCount();
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile);
        delete p; // set only when the object itself was read whole
    }
}

TEST_F(ArchiveTest, NestingDeeperThanTheLimitIsRefusedAndFreed)
{
    // A chain of nodes, each the child of the one before, ended by NULL.
    auto chain = [](int depth) {
        // The first node brings the class header and value 0. Each further node is class index 1
        // and value 0, six bytes, and sits where the child of the node before it is expected.
        Bytes bytes = cat({hex("FF FF 03 00 0C 00"), ascii("CArchiveNode"), hex("00 00 00 00")});
        for (int i = 1; i < depth; ++i)
            bytes = cat({bytes, hex("01 80 00 00 00 00")});
        return cat({bytes, hex("00 00")});
    };
    CObject* p = nullptr;
    load(chain(CArchive::kMaxObjectDepth), [&](CArchive& ar) { ar >> p; });
    // The deepest permitted chain makes one object per level, and deleting the top node frees them
    // all.
    EXPECT_EQ(LiveCount::live() - m_liveAtStart, CArchive::kMaxObjectDepth);
    delete p;
    // One level more fails with badIndex. Nothing is returned to the caller here, so TearDown's
    // count shows whether the levels already built were freed.
    EXPECT_EQ(archiveErrorOf(chain(CArchive::kMaxObjectDepth + 1), [](CArchive& ar) { ar.ReadObject(nullptr); }),
              CArchiveException::badIndex);
}

TEST_F(ArchiveTest, AThrowWhileAnObjectReadsFreesThatObject)
{
    // Node whose child throws a user exception: both are freed, the exception passes.
    Bytes bytes = cat({hex("FF FF 03 00 0C 00"), ascii("CArchiveNode"), hex("00 00 00 00"),
                       hex("FF FF 01 00 0F 00"), ascii("CArchiveThrower")});
    CObject* p = nullptr;
    bool caught = false;
    try {
        // The exception leaves load before the pointer is assigned, so p stays null and the test
        // has nothing to delete.
        load(bytes, [&](CArchive& ar) { ar >> p; });
    } catch (CUserException* e) {
        caught = true;
        e->Delete();
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ArchiveTest, WritingToALoadingArchiveAndReadingAStoringOneAreErrors)
{
    EXPECT_EQ(archiveErrorOf(hex("00"), [](CArchive& ar) { ar << 1; }), CArchiveException::readOnly);
    // The direction is checked even for a null object, which would otherwise be just two bytes.
    EXPECT_EQ(archiveErrorOf(hex("00"), [](CArchive& ar) { ar.WriteObject(nullptr); }), CArchiveException::readOnly);
    int cause = -1;
    // archiveErrorOf runs its lambda on a loading archive, so the storing case has to catch the
    // exception itself.
    try {
        store([](CArchive& ar) {
            int v;
            ar >> v;
        });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::writeOnly);
}

// ---------------------------------------------------------------- raw bytes, text and buffers

TEST_F(ArchiveTest, RawReadReturnsWhatIsLeftAtTheEnd)
{
    // Write adds no length, so the stream is exactly the six characters.
    Bytes bytes = store([](CArchive& ar) { ar.Write("abcdef", 6); });
    EXPECT_EQ(bytes, ascii("abcdef"));
    load(bytes, [](CArchive& ar) {
        char buf[8] = {};
        EXPECT_EQ(ar.Read(buf, 4), 4u);
        EXPECT_EQ(std::string(buf, 4), "abcd");
        // Two bytes are left, so asking for eight returns 2. A raw Read reports the end through
        // its count, while the operators and ReadCount throw endOfFile.
        EXPECT_EQ(ar.Read(buf, 8), 2u);
        EXPECT_EQ(std::string(buf, 2), "ef");
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

TEST_F(ArchiveTest, TextLinesDropTheirLineEnds)
{
    Bytes bytes = store([](CArchive& ar) {
        ar.WriteString("first\n");
        ar.WriteString("second\r\n");
        ar.WriteString("\n");
        ar.WriteString("last");
        // A null text writes nothing; the expected bytes end with the word before it.
        ar.WriteString(nullptr);
    });
    // WriteString stores neither a length nor a terminator, and line ends go out just as given.
    // Only the reading side interprets them.
    EXPECT_EQ(bytes, ascii("first\nsecond\r\n\nlast"));
    load(bytes, [](CArchive& ar) {
        CString line;
        const char* expected[] = {"first", "second", "", "last"};
        for (const char* e : expected) {
            ASSERT_TRUE(ar.ReadString(line));
            EXPECT_EQ(line, e);
        }
        // The final word has no line end and still counted as a line. After it the call returns
        // FALSE and also empties the string, so no old text remains.
        EXPECT_FALSE(ar.ReadString(line));
        EXPECT_EQ(line, "");
    });
    // A new load starts again at the first byte, this time with the form that fills a char buffer.
    load(bytes, [](CArchive& ar) {
        char buf[16];
        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, "first");
        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, "second");
        ASSERT_NE(ar.ReadString(buf, 4), nullptr); // the empty line
        EXPECT_STREQ(buf, "");
        // The size includes the terminator, so 3 leaves room for two characters. The rest of the
        // line stays in the stream and comes back with the next call.
        ASSERT_NE(ar.ReadString(buf, 3), nullptr); // a cut line: nMax - 1 bytes
        EXPECT_STREQ(buf, "la");
        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, "st");
        EXPECT_EQ(ar.ReadString(buf, sizeof buf), nullptr);
    });
}

TEST_F(ArchiveTest, ValuesStraddlingBufferRefillsReadBack)
{
    // The smallest buffer, 128 bytes: values cross its end at every offset.
    CMemFile file;
    // The pattern contains NUL bytes and repeats only after 256 steps, twice the buffer size, so a
    // buffer that is used twice or skipped changes the text.
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + 1);
    {
        CArchive ar(&file, CArchive::store, 128);
        // The first record takes 1 + 8 + 1 + 250 + 6 = 266 bytes, which is 10 more than two
        // buffers, so each record starts at a different place in the buffer. From pad 5 on the
        // string is 255 long or more and uses the three-byte prefix as well.
        for (int pad = 0; pad < 9; ++pad) {
            ar << static_cast<BYTE>(pad) << 1.25 * pad << CString(std::string(static_cast<size_t>(250 + pad), 'p').c_str());
            ar.WriteCount(70000u + static_cast<DWORD>(pad));
        }
        // Passed as a string_view because a C string would stop at the first NUL. The 42 after it
        // shows that reading ends exactly behind the long text.
        ar << CString(std::string_view(big)) << 42;
    }
    // The storing archive has gone out of scope by now, so its last partly filled buffer is in the
    // file before the position is reset.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    for (int pad = 0; pad < 9; ++pad) {
        BYTE b;
        double d;
        CString s;
        ar >> b >> d >> s;
        EXPECT_EQ(b, pad);
        EXPECT_EQ(d, 1.25 * pad);
        EXPECT_EQ(s.GetLength(), 250 + pad);
        EXPECT_EQ(ar.ReadCount(), 70000u + static_cast<DWORD>(pad));
    }
    CString s;
    int tail = 0;
    ar >> s >> tail;
    EXPECT_EQ(s.str(), big);
    EXPECT_EQ(tail, 42);
}

TEST_F(ArchiveTest, ClosingALoadingArchiveGivesBackWhatItReadAhead)
{
    CMemFile file;
    // The length is given because the text contains NUL bytes: four bytes for the int 1 and four
    // for the word.
    file.Write("\x01\x00\x00\x00rest", 8);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        int v = 0;
        ar >> v;
        EXPECT_EQ(v, 1);
        ar.Close();
    }
    // Four bytes were consumed although the archive may have buffered all eight. Close moves the
    // file back to the first unread byte, so another reader can carry on from there.
    EXPECT_EQ(file.GetPosition(), 4u);
    char rest[4];
    EXPECT_EQ(file.Read(rest, 4), 4u);
    EXPECT_EQ(std::string(rest, 4), "rest");
}

// ---------------------------------------------------------------- archives on each kind of file

namespace {

void writeSample(CArchive& ar)
{
    CArchiveItem item(77);
    ar << CString("sample") << &item << 3.5;
}

// Reads in the order writeSample wrote: string, object, double. The ASSERT ends only this helper,
// not the test that calls it.
void checkSample(CArchive& ar)
{
    CString s;
    CObject* p = nullptr;
    double d = 0;
    ar >> s >> p >> d;
    EXPECT_EQ(s, "sample");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CArchiveItem*>(p)->m_value, 77);
    EXPECT_EQ(d, 3.5);
    delete p;
}

// The process id keeps test runs that share the temporary directory from using each other's files.
std::string tempPath(const char* name)
{
    return (testing::TempDir() + "vq_archive_" + std::to_string(::getpid()) + "_" + name);
}

// Stores the sample into a new file of that kind, then loads it back.
template <class FileType>
void sampleRoundTrip(const std::string& path)
{
    {
        // The archive is declared after the file, so it is destroyed first and flushes into a file
        // that is still open. The block then closes the file before it is opened again for
        // reading.
        FileType f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        writeSample(ar);
    }
    FileType f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    checkSample(ar);
}

} // namespace

TEST_F(ArchiveTest, SharedFileBlockRoundTrip)
{
    HGLOBAL h = nullptr;
    DWORD length = 0;
    {
        CSharedFile out;
        {
            // The inner scope ends the archive first. Until then part of the sample may still be
            // in its buffer, and the length and the detached block would be too short.
            CArchive ar(&out, CArchive::store);
            writeSample(ar);
        }
        length = out.GetLength();
        h = out.Detach();
        // After Detach the file is empty and the caller owns the block, which is still used after
        // out has been destroyed.
        EXPECT_EQ(out.GetLength(), 0u);
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), length); // no growth reserve in the handed-out block
    {
        CSharedFile in;
        // FALSE leaves ownership with the test. With TRUE the file would free the block and the
        // GlobalFree at the end would free it a second time.
        in.SetHandle(h, FALSE);
        EXPECT_EQ(in.GetLength(), length);
        CArchive ar(&in, CArchive::load);
        checkSample(ar);
    }
    GlobalFree(h); // SetHandle left the block with its owner
}

TEST_F(ArchiveTest, DiskFileRoundTrip)
{
    std::string path = tempPath("disk.bin");
    // CFile::Remove runs only after the round trip has returned, when both file objects are
    // closed.
    sampleRoundTrip<CFile>(path);
    CFile::Remove(path.c_str());
}

TEST_F(ArchiveTest, StdioFileCarriesBothArchivesAndCrLfText)
{
    std::string path = tempPath("stdio.txt");
    {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // One line ends with CR LF, one with LF and the last with nothing, so the reads below
        // cover all three.
        f.WriteString("one\r\ntwo\nthree");
    }
    {
        CStdioFile f(path.c_str(), CFile::modeRead);
        CString line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, "one");
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, "two");
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, "three");
        EXPECT_FALSE(f.ReadString(line));
    }
    {
        CStdioFile f(path.c_str(), CFile::modeRead);
        char buf[16];
        ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
        // This differs from the archive's own ReadString into a char buffer, which drops the line
        // feed too.
        EXPECT_STREQ(buf, "one\n"); // the line feed is kept, the carriage return dropped
    }
    // The same path is used again: modeCreate replaces the text from above with the binary sample.
    sampleRoundTrip<CStdioFile>(path);
    CFile::Remove(path.c_str());
}
