/*
 * Checks the CQoStdData family, which pairs an ID with one typed value, and CQoStdDataList, which
 * holds pointers to such objects. Values are written to an in-memory archive, compared with exact
 * bytes, read back and compared again through the typed GetValue overloads. A type mismatch is
 * silent by design of these calls: neither the value nor the caller's variable changes. Much of
 * the rest concerns ownership, since duplicates, loaded objects and list entries are freed by
 * hand, and a list frees its entries on DeleteAll or DeleteAt.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "datacore/model/QoStdData.h"
#include "tests/support/ArchiveBytes.h"

using namespace vqtest;

namespace {

// Stores one value as an object and returns the bytes after the class reference.
Bytes storedPayload(CQoStdData* value)
{
    Bytes all = store([&](CArchive& ar) { ar.WriteObject(value); });
    // A new archive starts with the full class reference: a 2-byte tag, a 2-byte schema and a
    // 2-byte little-endian name length at bytes 4 and 5. For a name of 14 letters the payload thus
    // starts at 6 + 14 = 20.
    size_t nameLen = all[4] | (all[5] << 8);
    return Bytes(all.begin() + 6 + static_cast<long>(nameLen), all.end());
}

// Returns a new object made by the archive; the caller deletes it.
CQoStdData* reload(CQoStdData* value)
{
    Bytes all = store([&](CArchive& ar) { ar.WriteObject(value); });
    CQoStdData* back = nullptr;
    load(all, [&](CArchive& ar) { back = static_cast<CQoStdData*>(ar.ReadObject(RUNTIME_CLASS(CQoStdData))); });
    return back;
}

template <class T>
T valueOf(const CQoStdData* d)
{
    // GetValue leaves its argument alone when the type does not match, so the zero start value
    // makes a wrong type read as zero, false or null and not as garbage.
    T v{};
    d->GetValue(v);
    return v;
}

} // namespace

TEST(QoStdDataList, StoresTheWorkflowStatusFixtureByteForByte)
{
    CQoStdDataList list;
    list.Add(new CQoStdUIntData(356, 1020));
    // The list is serialized directly, so the bytes begin with its own content and carry no class
    // reference for the list.
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    Bytes expected = cat({hex("00"),                            // reserved byte
                          hex("01 00 00 00"),                   // item count
                          hex("FF FF 00 00 0E 00"),             // new class, schema 0, name length 14
                          ascii("CQoStdUIntData"),              // class name
                          hex("64 01 00 00"),                   // id 356
                          hex("FC 03 00 00")});                 // value 1020
    EXPECT_EQ(bytes, expected);

    CQoStdDataList back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back[0]->GetRuntimeClass(), RUNTIME_CLASS(CQoStdUIntData));
    EXPECT_EQ(back[0]->GetID(), 356);
    EXPECT_EQ(valueOf<unsigned>(back[0]), 1020u);
    // The entries are allocated separately in both lists, so each list has to free its own.
    list.DeleteAll();
    back.DeleteAll();
}

TEST(QoStdData, EveryValueClassStoresItsIdThenItsValueInItsFixedWidth)
{
    CY cy;
    // As a little-endian 64-bit number this is 79 29 ED FF FF FF FF FF, the value part expected
    // for the CY case below.
    cy.int64 = -1234567;
    // The value is owned by the case and deleted at the end of the loop. The predicate is run on
    // both the reloaded object and the duplicate, so it reads through the base class only.
    struct Case {
        CQoStdData* value;
        const char* payload; // after the class reference: id, then value
        std::function<bool(const CQoStdData*)> same;
    };
    // Widths are those of the file format: long and unsigned long take 4 bytes. Text is a length
    // byte and UTF-8 bytes, so two characters of 3 bytes each give the length 06. A null object
    // pointer is the 2-byte null tag.
    Case cases[] = {
        {new CQoStdBoolData(1, true), "01000000 01", [](auto* d) { return valueOf<bool>(d); }},
        {new CQoStdCharData(2, 'x'), "02000000 78", [](auto* d) { return valueOf<char>(d) == 'x'; }},
        {new CQoStdShortData(3, -2), "03000000 FEFF", [](auto* d) { return valueOf<short>(d) == -2; }},
        {new CQoStdIntData(4, -3), "04000000 FDFFFFFF", [](auto* d) { return valueOf<int>(d) == -3; }},
        {new CQoStdLongData(5, -4L), "05000000 FCFFFFFF", [](auto* d) { return valueOf<long>(d) == -4L; }},
        {new CQoStdFloatData(6, 1.5f), "06000000 0000C03F", [](auto* d) { return valueOf<float>(d) == 1.5f; }},
        {new CQoStdDoubleData(7, -2.25), "07000000 00000000000002C0",
         [](auto* d) { return valueOf<double>(d) == -2.25; }},
        {new CQoStdInt64Data(8, -5LL), "08000000 FBFFFFFFFFFFFFFF",
         [](auto* d) { return valueOf<long long>(d) == -5LL; }},
        {new CQoStdUCharData(9, 200), "09000000 C8", [](auto* d) { return valueOf<unsigned char>(d) == 200; }},
        {new CQoStdUShortData(10, 65535), "0A000000 FFFF",
         [](auto* d) { return valueOf<unsigned short>(d) == 65535; }},
        {new CQoStdUIntData(11, 0xDEADBEEFu), "0B000000 EFBEADDE",
         [](auto* d) { return valueOf<unsigned>(d) == 0xDEADBEEFu; }},
        {new CQoStdULongData(12, 0xFFFFFFFFul), "0C000000 FFFFFFFF",
         [](auto* d) { return valueOf<unsigned long>(d) == 0xFFFFFFFFul; }},
        {new CQoStdUInt64Data(13, 0x0102030405060708ull), "0D000000 0807060504030201",
         [](auto* d) { return valueOf<unsigned long long>(d) == 0x0102030405060708ull; }},
        {new CQoStdStringData(14, "騒音"), "0E000000 06 E9A892E99FB3",
         [](auto* d) { return std::strcmp(valueOf<const char*>(d), "騒音") == 0; }},
        {[&] { auto* d = new CQoStdCyData(15); d->SetValue(cy); return d; }(), "0F000000 7929EDFFFFFFFFFF",
         [](auto* d) { return valueOf<CY>(d).int64 == -1234567; }},
        {new CQoStdObjectPtrData(16), "10000000 0000", [](auto* d) { return valueOf<CObject*>(d) == nullptr; }},
    };
    for (const Case& c : cases) {
        // Names the class in a failure message, as all the cases share the checks below.
        SCOPED_TRACE(c.value->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(c.value->IsSerializable());
        EXPECT_EQ(storedPayload(c.value), hex(c.payload));
        CQoStdData* back = reload(c.value);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRuntimeClass(), c.value->GetRuntimeClass());
        EXPECT_EQ(back->GetID(), c.value->GetID());
        EXPECT_TRUE(c.same(back));
        CQoStdData* copy = c.value->Duplicate();
        EXPECT_EQ(copy->GetRuntimeClass(), c.value->GetRuntimeClass());
        EXPECT_EQ(copy->GetID(), c.value->GetID());
        EXPECT_TRUE(c.same(copy));
        delete copy;
        delete back;
        delete c.value;
    }
}

TEST(QoStdData, BooleanLoadsTrueOnlyFromByteOne)
{
    for (auto [byte, expected] : {std::pair{"01", true}, {"00", false}, {"02", false}, {"FF", false}}) {
        // Built by hand because storing a bool could not produce the bytes 02 and FF. The parts
        // are the new class tag, schema 0, name length 14, ID 7 and the value byte.
        Bytes bytes = cat({hex("FFFF 0000 0E00"), ascii("CQoStdBoolData"), hex("07000000"), hex(byte)});
        CQoStdData* d = nullptr;
        load(bytes, [&](CArchive& ar) { d = static_cast<CQoStdData*>(ar.ReadObject(RUNTIME_CLASS(CQoStdData))); });
        EXPECT_EQ(valueOf<bool>(d), expected) << byte;
        delete d;
    }
}

TEST(QoStdData, AnotherTypeLeavesValueAndVariableUnchanged)
{
    CQoStdUIntData d(1, 7);
    // The base class has an overload for each type used below, so the argument's static type picks
    // the call. A plain 99 is an int and misses the unsigned value, while 9u reaches it.
    CQoStdData& base = d;
    int i = 42;
    base.GetValue(i);
    EXPECT_EQ(i, 42);
    base.SetValue(99);   // an int, not an unsigned int
    base.SetValue(2.0);  // a double
    base.SetValue("8");  // a text
    EXPECT_EQ(valueOf<unsigned>(&d), 7u);
    base.SetValue(9u);
    EXPECT_EQ(valueOf<unsigned>(&d), 9u);

    // The base class holds no value: GetValue writes nothing and Duplicate returns null, which
    // code that copies a mixed list has to expect.
    CQoStdData plain(5);
    double x = 1.25;
    plain.GetValue(x);
    EXPECT_EQ(x, 1.25);
    EXPECT_FALSE(plain.IsSerializable());
    EXPECT_EQ(plain.Duplicate(), nullptr);
}

TEST(QoStdData, PointerClassesKeepThePointerAndStoreOnlyTheirClass)
{
    double target = 3.5;
    CQoStdDoublePtrData d(8, &target);
    double* p = nullptr;
    d.GetValue(p);
    EXPECT_EQ(p, &target);
    EXPECT_FALSE(d.IsSerializable());
    // A duplicate copies the address and not the double behind it, so target must outlive both
    // objects.
    CQoStdData* copy = d.Duplicate();
    p = nullptr;
    copy->GetValue(p);
    EXPECT_EQ(p, &target);
    delete copy;

    CQoStdDataList list;
    list.Add(new CQoStdDoublePtrData(8, &target));
    // Any non-null address will do, as the pointer is only stored and compared and never called
    // through.
    list.Add(new CQoStdDispatchPtrData(9, reinterpret_cast<IDispatch*>(&target)));
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    // After each class reference comes neither an ID nor a value. The name lengths are 0x13 = 19
    // and 0x15 = 21 letters.
    Bytes expected = cat({hex("00 02000000"), hex("FFFF 0000 1300"), ascii("CQoStdDoublePtrData"),
                          hex("FFFF 0000 1500"), ascii("CQoStdDispatchPtrData")});
    EXPECT_EQ(bytes, expected);

    CQoStdDataList back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0]->GetRuntimeClass(), RUNTIME_CLASS(CQoStdDoublePtrData));
    // The ID was 8 when stored, but it is not in the bytes, so the loaded object has ID 0.
    EXPECT_EQ(back[0]->GetID(), 0);
    // Set to a non-null address first, so that the null below proves GetValue wrote to it.
    p = &target;
    back[0]->GetValue(p);
    EXPECT_EQ(p, nullptr);
    IDispatch* disp = reinterpret_cast<IDispatch*>(&target);
    back[1]->GetValue(disp);
    EXPECT_EQ(disp, nullptr);
    EXPECT_FALSE(back[1]->IsSerializable());
    list.DeleteAll();
    back.DeleteAll();
}

TEST(QoStdData, DuplicateOfAStringIsIndependent)
{
    CQoStdStringData source(3, "plate");
    CQoStdData* copy = source.Duplicate();
    copy->SetValue("roof");
    EXPECT_STREQ(valueOf<const char*>(&source), "plate");
    EXPECT_STREQ(valueOf<const char*>(copy), "roof");
    delete copy;
    // A null text is kept as an empty string, so readers get a valid pointer.
    CQoStdStringData empty(1, nullptr);
    EXPECT_STREQ(valueOf<const char*>(&empty), "");
}

TEST(QoStdVariantData, StoresSelfContainedVariantsFaithfully)
{
    CQoStdVariantData d(21);
    VARIANT v;
    // Clears the reserved words as well, since they are stored and compared: the type 0500, three
    // zero words, then the 8 bytes of the double.
    std::memset(&v, 0, sizeof v);
    v.vt = VT_R8;
    v.dblVal = 0.125;
    d.SetValue(v);
    EXPECT_EQ(storedPayload(&d), hex("15000000 0500 0000 0000 0000 000000000000C03F"));
    CQoStdData* back = reload(&d);
    VARIANT out = valueOf<VARIANT>(back);
    EXPECT_EQ(out.vt, VT_R8);
    EXPECT_EQ(out.dblVal, 0.125);
    delete back;

    DECIMAL dec{};
    dec.scale = 2;
    dec.sign = DECIMAL_NEG;
    dec.Hi32 = 1;
    dec.Lo64 = 12345;
    VARIANT vd;
    vd.decVal = dec;
    // The type must be set after decVal, because the DECIMAL overlays the whole VARIANT, type
    // field included, and assigning it would overwrite the type.
    vd.vt = VT_DECIMAL;
    d.SetValue(vd);
    back = reload(&d);
    out = valueOf<VARIANT>(back);
    // Compares the whole structure, as a DECIMAL also uses the bytes that are reserved words for
    // other types.
    EXPECT_EQ(std::memcmp(&out, &vd, sizeof out), 0);
    delete back;
}

TEST(QoStdVariantData, RefusesToStoreAVariantThatPointsElsewhere)
{
    char16_t text[] = u"abc";
    CQoStdVariantData d(4);
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = text;
    d.SetValue(v);
    // Not a cause the archive reports, so it stays visible if nothing is thrown.
    int cause = -1;
    try {
        store([&](CArchive& ar) { ar.WriteObject(&d); });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions caught by pointer are released with their own Delete().
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::generic);

    // A stored text VARIANT (an old file's dangling pointer) loads as empty.
    Bytes bytes = cat({hex("FFFF 0000 1100"), ascii("CQoStdVariantData"), hex("04000000"),
                       hex("0800 0000 0000 0000 EFBEADDE00000000")});
    CQoStdData* back = nullptr;
    load(bytes, [&](CArchive& ar) { back = static_cast<CQoStdData*>(ar.ReadObject(RUNTIME_CLASS(CQoStdData))); });
    // Type 8 is VT_BSTR, and its stored address means nothing in this process. The value is
    // therefore dropped, while the ID before it is kept.
    EXPECT_EQ(valueOf<VARIANT>(back).vt, VT_EMPTY);
    EXPECT_EQ(back->GetID(), 4);
    delete back;
}

// Counts live instances, to show who frees loaded objects.
class CCountedObject : public CObject {
    DECLARE_SERIAL(CCountedObject)
public:
    // ReadObject creates objects through this default constructor, so loaded instances are counted
    // like any other.
    CCountedObject() { ++live; }
    ~CCountedObject() override { --live; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    int value = 0;
    static int live;
};
int CCountedObject::live = 0;
// Schema 1 is part of the stored class reference; the hand-written bytes for this class further
// down carry it as 0100.
IMPLEMENT_SERIAL(CCountedObject, CObject, 1)

TEST(QoStdObjectPtrData, FreesWhatItsLoadCreatedOnceItsLastCopyGoes)
{
    CCountedObject object;
    object.value = 77;
    // This pointer was handed in and not created by a load, so d must leave it alone: the object
    // is on the stack.
    CQoStdObjectPtrData d(2, &object);
    Bytes bytes = store([&](CArchive& ar) { ar.WriteObject(&d); });
    EXPECT_EQ(CCountedObject::live, 1);

    CQoStdData* back = nullptr;
    load(bytes, [&](CArchive& ar) { back = static_cast<CQoStdData*>(ar.ReadObject(RUNTIME_CLASS(CQoStdData))); });
    // One on the stack and one created by the load.
    EXPECT_EQ(CCountedObject::live, 2);
    auto* loaded = static_cast<CCountedObject*>(valueOf<CObject*>(back));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 77);
    // The duplicate points to the same loaded object, and the two share its ownership. Deleting
    // either one first must not free it.
    CQoStdData* copy = back->Duplicate();
    EXPECT_EQ(valueOf<CObject*>(copy), loaded);
    delete back;
    EXPECT_EQ(CCountedObject::live, 2); // the copy still uses it
    delete copy;
    EXPECT_EQ(CCountedObject::live, 1);
}

TEST(QoStdDataList, FindsByIdFromAStartIndex)
{
    CQoStdDataList list;
    list.Add(new CQoStdIntData(5, 1));
    list.Add(new CQoStdIntData(6, 2));
    list.Add(new CQoStdIntData(5, 3));
    EXPECT_EQ(list.Find(5, 0), 0);
    EXPECT_EQ(list.Find(5, 1), 2);
    // A start index equal to the count is allowed and finds nothing.
    EXPECT_EQ(list.Find(5, 3), -1);
    EXPECT_EQ(list.Find(7, 0), -1);
    EXPECT_EQ(list.GetData(6), list[1]);
    EXPECT_EQ(list.GetData(6, 2), nullptr);

    CQoStdDataList fives;
    // Copies pointers and returns how many matched. The entries still belong to list, so DeleteAll
    // must not be called on fives.
    EXPECT_EQ(list.GetDataList(5, &fives), 2);
    EXPECT_EQ(fives[0], list[0]);
    EXPECT_EQ(fives[1], list[2]);

    // Removes two entries from index 0. The pointer in fives[0] must not be used after this.
    list.DeleteAt(0, 2);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(valueOf<int>(list[0]), 3);
    list.DeleteAll();
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(QoStdDataList, ABackReferenceLoadsAsAnIndependentCopy)
{
    CQoStdDataList list;
    auto* shared = new CQoStdDoubleData(3, 2.5);
    list.Add(shared);
    list.Add(shared);
    Bytes bytes = store([&](CArchive& ar) { list.Serialize(ar); });
    // The second entry is the back-reference tag 0002 (class 1, object 2).
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), hex("0200"));
    CQoStdDataList back;
    load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    // A second pointer to the same object would make DeleteAll free it twice, so the load gives
    // every position an object of its own.
    EXPECT_NE(back[0], back[1]);
    EXPECT_EQ(valueOf<double>(back[1]), 2.5);
    back.DeleteAll(); // frees each once
    // The source list does hold one object twice, so it is deleted here by hand and not through
    // list.DeleteAll().
    delete shared;
}

TEST(QoStdDataList, RefusesForeignClassesAndKeepsWhatWasReadBeforeAnError)
{
    // The class is known to the archive and can be created, but it does not derive from
    // CQoStdData, which is what the list demands.
    Bytes foreign = cat({hex("00 01000000 FFFF 0100 0E00"), ascii("CCountedObject"), hex("00000000")});
    CQoStdDataList list;
    EXPECT_EQ(archiveErrorOf(foreign, [&](CArchive& ar) { list.Serialize(ar); }), CArchiveException::badClass);
    EXPECT_EQ(CCountedObject::live, 0);

    // Three entries are announced. The first is complete with ID 1 and value 2; the second refers
    // back to class 1 by tag 0x8001, has ID 9 and breaks off after two of the four value bytes.
    Bytes truncated = cat({hex("00 03000000 FFFF 0000 0D00"), ascii("CQoStdIntData"), hex("01000000 02000000"),
                           hex("0180 09000000 0A00")});
    EXPECT_EQ(archiveErrorOf(truncated, [&](CArchive& ar) { list.Serialize(ar); }), CArchiveException::endOfFile);
    // Only the finished entry is in the list, and the caller still has to free it after the
    // exception.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0]->GetID(), 1);
    list.DeleteAll();
}
