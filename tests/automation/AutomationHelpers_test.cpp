/*
 * Checks the conversion of VARIANTs to plain C++ values and arrays, together with the helpers for
 * dispatch exceptions, reference counts and the lists of locked objects. The scalar tests run a
 * table of target types against one fixed list of sources and compare results as text, where "-"
 * stands for a refusal. The array tests build safe arrays with small factories and look at what
 * was appended to a target that already has contents. A single counting object is shared by
 * several tests, and each must bring it back to one reference because the next one starts from
 * that count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "datacore/automation/AutomationHelpers.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ole/OleException.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Variant.h"
#include "tests/ole/VariantTesting.h"

namespace {

// Static and shared by the tests below. It is never deleted through its count, and its resting
// value is one reference.
testvar::CountingDispatch g_object;

// Writes all eight bytes of the union, so narrower members read the low bytes of bits: make(VT_I1,
// 0xFF) holds -1 as a signed char, and make(VT_UI1, 0xFF) holds 255. A zero also gives null
// pointers, which the tests of null references use.
VARIANT make(VARTYPE vt, long long bits) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = bits;
    return v;
}

// The sources every scalar conversion is tried with, in this order.
std::vector<VARIANT> sources() {
    // Floating values are stored through their own member, since passing 1.5 as bits would convert
    // it to the integer 1.
    VARIANT r4 = make(VT_R4, 0);
    r4.fltVal = 1.5f;
    VARIANT r8 = make(VT_R8, 0);
    r8.dblVal = 2.5;
    VARIANT text = make(VT_BSTR, 0);
    text.bstrVal = vq::bstrFromUtf8("x");
    VARIANT unk = make(VT_UNKNOWN, 0);
    unk.punkVal = &g_object;
    g_object.AddRef(); // each VARIANT holds a reference
    g_object.AddRef();
    VARIANT disp = make(VT_DISPATCH, 0);
    disp.pdispVal = &g_object;
    // The position in this list is the index used by the expected rows: 0 to 7 are the integers, 8
    // and 9 the floating types, 10 the bool, 11 the string, 12 and 13 the interfaces, and 14 to 17
    // types that every target refuses. The VARIANTs are copied bit by bit, so the string and both
    // references now belong to the returned vector and the locals must not be cleared.
    return {make(VT_I1, 0xFF),
            make(VT_UI1, 0xFF),
            make(VT_I2, 0xFFFF),
            make(VT_UI2, 0xFFFF),
            make(VT_I4, -1),
            make(VT_UI4, 0xFFFFFFFF),
            make(VT_INT, -2),
            make(VT_UINT, 7),
            r4,
            r8,
            make(VT_BOOL, 0xFFFF),
            text,
            unk,
            disp,
            make(VT_CY, 10000),
            make(VT_DATE, 0),
            make(VT_EMPTY, 0),
            make(VT_I8, 5)};
}

// Gives each result type a comparable text. One-byte integers are printed as numbers, because a
// stream would write char 7 as a control character; bool is left out of that branch and prints as
// 1 or 0. Interface pointers are only compared with the shared object's address, so their text
// does not vary between runs.
template <class T> std::string text(const T& value) {
    std::ostringstream s;
    if constexpr (std::is_same_v<T, CString>)
        s << static_cast<LPCSTR>(value);
    else if constexpr (std::is_pointer_v<T>)
        s << (static_cast<const void*>(value) == &g_object ? "object" : "other");
    else if constexpr (sizeof(T) == 1 && std::is_integral_v<T> && !std::is_same_v<T, bool>)
        s << static_cast<int>(value);
    else
        s << value;
    return s.str();
}

// Converts and gives the result's text, or "-" for E_FAIL (the output is then checked untouched).
template <class T> std::string convert(const VARIANT& v, BOOL allowByRef) {
    T out{};
    // Keeps the initial value so that a refused conversion can be shown to have left the output
    // alone.
    T before = out;
    HRESULT hr = VariantToXXX(&v, &out, allowByRef);
    if (FAILED(hr)) {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_TRUE(out == before);
        return "-";
    }
    // An interface result is not released here, because the scalar conversions hand out the
    // pointer without adding a reference.
    return text(out);
}

// One line of the conversion table. The std::function hides the target type, so a single loop can
// run instantiations of convert for types that have nothing else in common.
struct Row {
    const char* target;
    std::function<std::string(const VARIANT&, BOOL)> convert;
    std::vector<std::string> expected; // one per source
};

// Takes the results for the eight integer sources in list order and fills the other ten places
// with refusals, giving the 18 entries that the loop indexes.
std::vector<std::string> integers(std::vector<std::string> eight) {
    eight.resize(18, "-");
    return eight;
}

// Builds a row for a target that accepts exactly one source, the one at index.
std::vector<std::string> only(size_t index, const std::string& value) {
    std::vector<std::string> row(18, "-");
    row[index] = value;
    return row;
}

} // namespace

TEST(VariantToXXX, StrictTypeTables) {
    // float and double accept each other's VARIANT type but no integer, currency or date, so they
    // share one row.
    std::vector<std::string> floats(18, "-");
    floats[8] = "1.5";
    floats[9] = "2.5";
    // Integers convert by an ordinary C++ cast from the source's own type, so its sign decides the
    // widening. For long, VT_I1 0xFF is -1 and stays -1, while VT_UI1 0xFF becomes 255. Narrowing
    // keeps the low bits without a range check: VT_INT -2 into a BYTE is 0xFE, thus 254, and
    // VT_UI4 0xFFFFFFFF into a long is -1.
    const std::vector<Row> rows = {
        {"char", convert<char>, integers({"-1", "-1", "-1", "-1", "-1", "-1", "-2", "7"})},
        {"BYTE", convert<BYTE>, integers({"255", "255", "255", "255", "255", "255", "254", "7"})},
        {"short", convert<short>, integers({"-1", "255", "-1", "-1", "-1", "-1", "-2", "7"})},
        {"WORD", convert<WORD>, integers({"65535", "255", "65535", "65535", "65535", "65535", "65534", "7"})},
        {"long", convert<long>, integers({"-1", "255", "-1", "65535", "-1", "-1", "-2", "7"})},
        {"int", convert<int>, integers({"-1", "255", "-1", "65535", "-1", "-1", "-2", "7"})},
        {"DWORD", convert<DWORD>,
         integers(
             {"4294967295", "255", "4294967295", "65535", "4294967295", "4294967295", "4294967294", "7"})},
        {"float", convert<float>, floats},
        {"double", convert<double>, floats},
        {"bool", convert<bool>, only(10, "1")},
        {"CString", convert<CString>, only(11, "x")},
        {"IUnknown*", convert<IUnknown*>, only(12, "object")},
        {"IDispatch*", convert<IDispatch*>, only(13, "object")},
    };
    std::vector<VARIANT> src = sources();
    for (const Row& row : rows) {
        for (size_t i = 0; i < src.size(); ++i) {
            EXPECT_EQ(row.convert(src[i], TRUE), row.expected[i]) << row.target << " from source " << i;
            // The same value by reference converts only when allowByRef is exactly 1.
            VARIANT ref = make(static_cast<VARTYPE>(VT_BYREF | src[i].vt), 0);
            // The value members of the union share one address, so the address of bVal serves for
            // every type. The reference points into src and owns nothing; src must therefore not
            // be resized or cleared inside the loop.
            ref.byref = &src[i].bVal;
            EXPECT_EQ(row.convert(ref, 1), row.expected[i]) << row.target << " by reference from " << i;
            EXPECT_EQ(row.convert(ref, 0), "-");
            EXPECT_EQ(row.convert(ref, 2), "-");
        }
    }
    // Clearing frees the string and drops the two references taken in sources(). Only then can the
    // count of 1 prove that no conversion kept one of its own.
    for (VARIANT& v : src)
        VariantClear(&v);
    EXPECT_EQ(g_object.refs, 1u) << "no conversion takes a reference";
}

// References to VARIANTs are followed through more than one level: outer leads to inner, inner to
// flag, and the bool is read there. Null at any tested place, whether the referenced value, the
// source or the output pointer, gives E_FAIL instead of being dereferenced.
TEST(VariantToXXX, ReferencesToVariantsAndNulls) {
    VARIANT flag = make(VT_BOOL, 0xFFFF);
    VARIANT inner = make(VT_BYREF | VT_VARIANT, 0);
    inner.pvarVal = &flag;
    VARIANT outer = make(VT_BYREF | VT_VARIANT, 0);
    outer.pvarVal = &inner;
    EXPECT_EQ(convert<bool>(outer, 1), "1");
    EXPECT_EQ(convert<bool>(outer, 0), "-");
    VARIANT dangling = make(VT_BYREF | VT_I4, 0);
    EXPECT_EQ(convert<long>(dangling, 1), "-");
    VARIANT nowhere = make(VT_BYREF | VT_VARIANT, 0);
    EXPECT_EQ(convert<long>(nowhere, 1), "-");
    long out = 5;
    EXPECT_EQ(VariantToXXX(nullptr, &out, 1), E_FAIL);
    EXPECT_EQ(VariantToXXX(&flag, static_cast<long*>(nullptr), 1), E_FAIL);
}

namespace {

// Builds a one-dimensional safe array and uses up the values. SafeArrayPutElement stores its own
// copy of a string or VARIANT and its own reference to an interface, so each source is cleared
// afterwards; callers must not clear what they passed in. The returned array belongs to the
// caller.
SAFEARRAY* vector(VARTYPE vt, LONG lower, std::vector<VARIANT> values) {
    SAFEARRAY* psa = SafeArrayCreateVector(vt, lower, static_cast<ULONG>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        // Safe array indexes start at the lower bound: with lower 1 and five values they run from
        // 1 to 5.
        LONG index = lower + static_cast<LONG>(i);
        // What SafeArrayPutElement expects depends on the type: strings and interfaces are passed
        // as the pointer itself, VARIANTs as the address of the whole structure, and plain values
        // as the address of the data.
        void* p = vt == VT_VARIANT ? static_cast<void*>(&values[i])
                  : vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN
                      ? values[i].byref
                      : static_cast<void*>(&values[i].bVal);
        SafeArrayPutElement(psa, &index, p);
        VariantClear(&values[i]);
    }
    return psa;
}

// The VARIANT takes over the array, and VariantClear on it destroys the array too. The element
// type is not compared with the array's real one, which lets a test build a mismatch on purpose.
VARIANT arrayOf(VARTYPE elementType, SAFEARRAY* psa) {
    VARIANT v = make(static_cast<VARTYPE>(VT_ARRAY | elementType), 0);
    v.parray = psa;
    return v;
}

VARIANT real(double d) {
    VARIANT v = make(VT_R8, 0);
    v.dblVal = d;
    return v;
}

VARIANT single(float f) {
    VARIANT v = make(VT_R4, 0);
    v.fltVal = f;
    return v;
}

// Allocates a string that belongs to the VARIANT; vector() frees it when it is passed on as an
// element.
VARIANT str(const char* s) {
    VARIANT v = make(VT_BSTR, 0);
    v.bstrVal = vq::bstrFromUtf8(s);
    return v;
}

template <class T> std::string contents(const CArray<T, T>& a) {
    std::string s;
    for (int i = 0; i < a.GetSize(); ++i)
        s += (i ? "," : "") + text(a[i]);
    return s;
}

} // namespace

TEST(VariantToXXXArray, TypedArraysAppend) {
    // Filled beforehand to show that conversion appends: the three old values stay in front of the
    // five new ones.
    CArray<long, long> longs;
    for (long x : {7L, 8L, 9L})
        longs.Add(x);
    // The lower bound of 1 makes sure that elements are fetched from the array's own first index.
    // Reading from 0 would miss the range.
    VARIANT fives = arrayOf(
        VT_I4,
        vector(VT_I4, 1, {make(VT_I4, 1), make(VT_I4, 2), make(VT_I4, 3), make(VT_I4, 4), make(VT_I4, 5)}));
    EXPECT_EQ(VariantToXXXArray(&fives, &longs, 0), S_OK);
    EXPECT_EQ(contents(longs), "7,8,9,1,2,3,4,5");

    CArray<double, double> doubles;
    VARIANT floats = arrayOf(VT_R4, vector(VT_R4, 0, {single(1.5f), single(2.5f)}));
    EXPECT_EQ(VariantToXXXArray(&floats, &doubles, 0), S_OK);
    EXPECT_EQ(contents(doubles), "1.5,2.5");

    CArray<CString, CString> strings;
    // The second string is one character of three UTF-8 bytes. It is UTF-16 inside the BSTR and
    // must come back as the same three bytes.
    VARIANT texts = arrayOf(VT_BSTR, vector(VT_BSTR, 0, {str("a"), str("\xE6\x97\xA5")}));
    EXPECT_EQ(VariantToXXXArray(&texts, &strings, 0), S_OK);
    EXPECT_EQ(contents(strings), "a,\xE6\x97\xA5");

    CArray<bool, bool> bools;
    VARIANT flags = arrayOf(VT_BOOL, vector(VT_BOOL, 0, {make(VT_BOOL, 0xFFFF), make(VT_BOOL, 0)}));
    EXPECT_EQ(VariantToXXXArray(&flags, &bools, 0), S_OK);
    EXPECT_EQ(contents(bools), "1,0");

    // An array without elements is a success that adds nothing, so longs keeps its 3 + 5 = 8
    // values.
    VARIANT empty = arrayOf(VT_I4, SafeArrayCreateVector(VT_I4, 0, 0));
    EXPECT_EQ(VariantToXXXArray(&empty, &longs, 0), S_OK);
    EXPECT_EQ(longs.GetSize(), 8);

    for (VARIANT* v : {&fives, &floats, &texts, &flags, &empty})
        VariantClear(v);
}

// Each case starts with a target holding 1 and states both the result code and the contents left
// behind, since a failure does not always leave the target as it was.
TEST(VariantToXXXArray, RefusalsAndVariantElements) {
    struct Case {
        const char* what;
        VARIANT v;
        BOOL allowByRef;
        HRESULT hr;
        std::string after; // the target's contents afterwards (it starts as "1")
    };
    // Each bound is an element count followed by a lower bound, so this describes a 2 by 2 array
    // starting at 0 in both dimensions.
    SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* byRefArray = vector(VT_R8, 0, {real(4)});
    VARIANT ref = make(VT_BYREF | VT_ARRAY | VT_R8, 0);
    // The VARIANT stores the address of the local pointer, which must stay valid until the cases
    // have run. Both by-reference cases use this one array.
    ref.pparray = &byRefArray;
    // Labelled as doubles, but the array itself was created for strings. The label alone must not
    // be enough for the conversion to read the elements.
    VARIANT lying = arrayOf(VT_R8, vector(VT_BSTR, 0, {str("9")}));
    std::vector<Case> cases;
    cases.push_back({"two dimensions", arrayOf(VT_R8, SafeArrayCreate(VT_R8, 2, square)), 0, E_FAIL, "1"});
    cases.push_back(
        {"integers for a double", arrayOf(VT_I4, vector(VT_I4, 0, {make(VT_I4, 1)})), 0, E_FAIL, "1"});
    cases.push_back({"by reference allowed", ref, 1, S_OK, "1,4"});
    cases.push_back({"by reference refused", ref, 2, E_FAIL, "1"});
    cases.push_back({"an array whose elements are not what it claims", lying, 0, E_FAIL, "1"});
    cases.push_back({"no array", real(3), 1, E_FAIL, "1"});
    cases.push_back(
        {"variants", arrayOf(VT_VARIANT, vector(VT_VARIANT, 0, {real(1), single(2)})), 0, S_OK, "1,1,2"});
    // The target grows by all three elements before any is converted. The first is stored, the
    // string stops the loop, and the rest stay zero: 1, then 1, 0, 0. A caller that gets E_FAIL
    // from an array of VARIANTs can therefore not rely on the old size.
    cases.push_back({"a string among the variants",
                     arrayOf(VT_VARIANT, vector(VT_VARIANT, 0, {real(1), str("x"), real(3)})), 0, E_FAIL,
                     "1,1,0,0"});
    for (Case& c : cases) {
        CArray<double, double> target;
        target.Add(1);
        EXPECT_EQ(VariantToXXXArray(&c.v, &target, c.allowByRef), c.hr) << c.what;
        EXPECT_EQ(contents(target), c.after) << c.what;
        // A by-reference VARIANT does not own its array, so only the others are cleared; the
        // shared array is destroyed once after the loop.
        if (!(c.v.vt & VT_BYREF))
            VariantClear(&c.v);
    }
    SafeArrayDestroy(byRefArray);
}

// Unlike the scalar conversion, the array form leaves a reference with every interface it stores.
// The count goes from 1 at rest to 2 with the array's element and 3 after the conversion; the
// Release and the VariantClear bring it back to 1.
TEST(VariantToXXXArray, InterfacesKeepTheFetchedReference) {
    VARIANT element = make(VT_DISPATCH, 0);
    element.pdispVal = &g_object;
    g_object.AddRef(); // the element's own reference
    VARIANT objects = arrayOf(VT_VARIANT, vector(VT_VARIANT, 0, {element}));
    EXPECT_EQ(g_object.refs, 2u);
    CArray<IDispatch*, IDispatch*> out;
    EXPECT_EQ(VariantToXXXArray(&objects, &out, 0), S_OK);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0], &g_object);
    EXPECT_EQ(g_object.refs, 3u) << "the caller owns one reference per stored interface";
    out[0]->Release();
    VariantClear(&objects);
    EXPECT_EQ(g_object.refs, 1u);
}

// The message can be a format text or the id of a string resource, with the same arguments
// following. The u suffix on the ids selects the overload for ids. The exception is thrown as a
// pointer, so each handler calls Delete once it has read the fields.
TEST(QfxThrowOleDispatchException, ByTextAndByStringId) {
    try {
        QfxThrowOleDispatchException(5, "argument %d of %s", 0, 2, "Remove");
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 5);
        EXPECT_EQ(e->m_strDescription, "argument 2 of Remove");
        EXPECT_EQ(e->m_dwHelpContext, 0u);
        e->Delete();
    }
    // Holds only string 11904 and stays registered to the end of the test, so the later lookup of
    // 11906 finds no text.
    vq::ScopedResources host(vq::ResourceOwner::Host, {"host", {{11904, "wrong type at %d"}}});
    try {
        QfxThrowOleDispatchException(5, 11904u, 0, 3);
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_strDescription, "wrong type at 3");
        e->Delete();
    }
    try {
        QfxThrowOleDispatchException(1, 11906u, 0);
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 1);
        EXPECT_EQ(e->m_strDescription, "") << "an absent resource gives an empty text";
        e->Delete();
    }
}

// Null is answered with all ones, a value no real count reaches, instead of a call. The casts pick
// the overload, as a bare nullptr would fit both. The last checks need the object and the new
// CCmdTarget to start at one reference.
TEST(SafeRefs, NullGivesAllOnesAndOthersPassThrough) {
    EXPECT_EQ(SafeAddRef(static_cast<IUnknown*>(nullptr)), 0xFFFFFFFFu);
    EXPECT_EQ(SafeRelease(static_cast<IUnknown*>(nullptr)), 0xFFFFFFFFu);
    EXPECT_EQ(SafeAddRef(static_cast<CCmdTarget*>(nullptr)), 0xFFFFFFFFu);
    EXPECT_EQ(SafeRelease(static_cast<CCmdTarget*>(nullptr)), 0xFFFFFFFFu);
    EXPECT_EQ(SafeAddRef(&g_object), 2u);
    EXPECT_EQ(SafeRelease(&g_object), 1u);
    CCmdTarget target;
    EXPECT_EQ(SafeAddRef(&target), 2u);
    EXPECT_EQ(SafeRelease(&target), 1u);
}

TEST(LockedObjects, DumpWritesBothLists) {
    std::string path = ::testing::TempDir() + "vq_locked_objects.txt";
    // Opens the file anew for each check. As the second expected text has each heading once, a
    // dump replaces the file and does not append to it.
    auto read = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The two lists are global, so they are emptied first to make the expected text independent of
    // what ran before.
    QfxOleInitLockedList();
    QfxOleDumpLockedObject(path.c_str());
    EXPECT_EQ(read(),
              "[g_saLockedObjects]\n[INDEX]\t[CLASS NAME]\n\n[g_oaLockedObjects]\n[INDEX]\t[CLASS NAME]\n");

    CCmdTarget target;
    g_saLockedObjects.Add("CMElement");
    g_saLockedObjects.Add("CQoFunc");
    // A null entry gets no line but still uses up its index, which is why the target appears in
    // the dump as 1 and not 0.
    g_oaLockedObjects.Add(nullptr);
    g_oaLockedObjects.Add(&target);
    QfxOleDumpLockedObject(path.c_str());
    EXPECT_EQ(read(), "[g_saLockedObjects]\n[INDEX]\t[CLASS NAME]\n0\tCMElement\n1\tCQoFunc\n"
                      "\n[g_oaLockedObjects]\n[INDEX]\t[CLASS NAME]\n1\tCCmdTarget\n");
    QfxOleInitLockedList();
    EXPECT_EQ(g_saLockedObjects.GetSize(), 0);
    EXPECT_EQ(g_oaLockedObjects.GetSize(), 0);
    QfxOleDumpLockedObject("/nonexistent-folder/dump.txt"); // nothing happens, nothing is raised
    // The application may exit only while no lock is held. The unlock must match the lock, as the
    // count is shared by the whole process.
    QfxOleLockApp(&target);
    EXPECT_FALSE(AfxOleCanExitApp());
    QfxOleUnlockApp(&target);
    EXPECT_TRUE(AfxOleCanExitApp());
    std::remove(path.c_str());
}
