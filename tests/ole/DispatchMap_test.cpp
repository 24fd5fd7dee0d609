/*
 * Drives the test shapes through IDispatch as a script client would: a name becomes a DISPID, the
 * arguments are packed into DISPPARAMS, and the outcome is read from the status, the result and
 * the EXCEPINFO. invoke() does the packing and fills a Call, which frees what it received when it
 * goes out of scope. The fixture keeps both the C++ object and its IDispatch, so a test can call
 * through one and look at the other to see what the handler was given. Some tests also create
 * further processes in a table that the fixture resets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/ole/TestShape.h"
#include "tests/ole/VariantTesting.h"

using namespace testvar;

namespace {

// Any failure is reported as DISPID_UNKNOWN. The odd starting value would show up if a lookup
// claimed success without storing an id.
DISPID idOf(IDispatch* d, const char16_t* name) {
    DISPID id = 12345;
    auto* wide = const_cast<LPOLESTR>(name);
    HRESULT hr = d->GetIDsOfNames(IID_NULL, &wide, 1, LOCALE_USER_DEFAULT, &id);
    return FAILED(hr) ? DISPID_UNKNOWN : id;
}

// One call with the arguments in declaration order (a put's value last).
struct Call {
    HRESULT hr = S_OK;
    VARIANT result{};
    EXCEPINFO info{};
    // Starts as a value that is no argument slot, so that a reported slot 0 can be told from one
    // never written.
    UINT argErr = 0xFFFFFFFF;
    // Both free functions accept the zeroed members of a call that returned nothing. A copied Call
    // would free the same strings twice, so invoke() takes it by reference.
    ~Call() {
        VariantClear(&result);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
};

// Takes over the strings inside args and clears them after the call; the caller must not clear or
// reuse them. Use a fresh Call each time, since the old result is overwritten without being freed.
void invoke(Call& c, IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args) {
    // DISPPARAMS holds the arguments last first: index 1 and value "B" arrive with "B" in slot 0.
    // This is a shallow copy sharing the strings with args, so only one of the two vectors may be
    // cleared.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()),
                  0};
    // A put must name its value argument DISPID_PROPERTYPUT. Named arguments come first in the
    // array, which is where the reversal has placed the value.
    if (flags & DISPATCH_PROPERTYPUT) {
        dp.cNamedArgs = 1;
        dp.rgdispidNamedArgs = &put;
    }
    VariantInit(&c.result);
    c.hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &c.result, &c.info, &c.argErr);
    for (VARIANT& v : args)
        VariantClear(&v);
}

class DispatchMapTest : public ::testing::Test {
protected:
    // FALSE takes no reference, so disp is never released and TearDown can delete the shape
    // directly.
    void SetUp() override { disp = shape->GetIDispatch(FALSE); }
    void TearDown() override {
        delete shape;
        vq::resetProcessTable();
    }
    DISPID id(const char16_t* name) { return idOf(disp, name); }

    CTestShape* shape = new CTestSquare;
    IDispatch* disp = nullptr;
};

} // namespace

TEST_F(DispatchMapTest, NamesAreNumberedByPositionAndDepth) {
    // The square's own map is depth 0, the shape's map depth 1.
    EXPECT_EQ(id(u"Side"), 1);
    EXPECT_EQ(id(u"EXPLICIT"), 0x103) << "an entry's own id wins; names fold ASCII case";
    // The depth sits in the upper 16 bits and the position, counted from 1, in the lower: "scale"
    // is 0x10001 and "Self", at position 10, is 0x1000A. Moving an entry within its map therefore
    // changes its id.
    EXPECT_EQ(id(u"scale"), (1 << 16) | 1);
    EXPECT_EQ(id(u"Name"), (1 << 16) | 2);
    EXPECT_EQ(id(u"Self"), (1 << 16) | 10);
    EXPECT_EQ(id(u"Nothing"), DISPID_UNKNOWN);
    CTestShape plain;
    EXPECT_EQ(idOf(plain.GetIDispatch(FALSE), u"Name"), 2) << "the same member has depth 0 on the base class";
}

TEST_F(DispatchMapTest, ArgumentsAreCoercedToTheDeclaredTypes) {
    Call c;
    invoke(c, disp, id(u"Scale"), DISPATCH_METHOD, {str("1.5"), r8(3.0)});
    ASSERT_EQ(c.hr, S_OK);
    EXPECT_EQ(describe(c.result), "R8:9") << "2 * 1.5 * 3";

    Call bad;
    invoke(bad, disp, id(u"Scale"), DISPATCH_METHOD, {r8(1), str("three")});
    EXPECT_EQ(bad.hr, DISP_E_TYPEMISMATCH);
    // Slots follow the reversed order, so of two arguments the second is slot 0 and the first slot
    // 1.
    EXPECT_EQ(bad.argErr, 0u) << "the second argument sits in slot 0";

    struct CountCase {
        std::vector<VARIANT> args;
        HRESULT hr;
    };
    std::vector<CountCase> counts;
    // One argument too few, one too many, and the right number with the second marked as left out.
    // Scale() declares a number there, which cannot stand for "missing", so the marker is refused.
    counts.push_back({{r8(1)}, DISP_E_BADPARAMCOUNT});
    counts.push_back({{r8(1), i4(1), i4(1)}, DISP_E_BADPARAMCOUNT});
    counts.push_back({{r8(1), error(DISP_E_PARAMNOTFOUND)}, DISP_E_PARAMNOTOPTIONAL});
    for (CountCase& cc : counts) {
        Call k;
        invoke(k, disp, id(u"Scale"), DISPATCH_METHOD, cc.args);
        EXPECT_EQ(k.hr, cc.hr);
    }
}

TEST_F(DispatchMapTest, OptionalVariantArgumentsArriveAsMissing) {
    Call c;
    // The omitted VARIANT parameter is filled with an error value holding DISP_E_PARAMNOTFOUND,
    // the same marker a client may pass itself. The handler can thus tell "missing" from an empty
    // value.
    invoke(c, disp, id(u"Describe"), DISPATCH_METHOD, {i4(1)});
    ASSERT_EQ(c.hr, S_OK);
    EXPECT_EQ(describe(c.result), "BOOL:-1");
    EXPECT_EQ(shape->m_lastOptional, "ERROR:80020004");
    Call given;
    invoke(given, disp, id(u"Describe"), DISPATCH_METHOD, {i4(1), str("x")});
    EXPECT_EQ(shape->m_lastOptional, "BSTR:x");
}

TEST_F(DispatchMapTest, PropertiesGetAndPut) {
    Call put;
    invoke(put, disp, id(u"Name"), DISPATCH_PROPERTYPUT, {str("box")});
    ASSERT_EQ(put.hr, S_OK);
    EXPECT_EQ(shape->m_name, "box");
    Call get;
    // Clients whose syntax cannot tell a property read from a call without arguments send both
    // flags, so a get has to work with the pair.
    invoke(get, disp, id(u"Name"), DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
    EXPECT_EQ(describe(get.result), "BSTR:box");

    Call size;
    invoke(size, disp, id(u"Size"), DISPATCH_PROPERTYPUT, {i4(5)});
    ASSERT_EQ(size.hr, S_OK);
    EXPECT_DOUBLE_EQ(shape->m_size, 5.0) << "the value is coerced to the property's type";
    EXPECT_EQ(shape->m_notified, 1);

    Call item;
    // An indexed put passes the index first and the new value last. Index 1 must change only the
    // second item, which the check of m_items[0] confirms.
    invoke(item, disp, id(u"Item"), DISPATCH_PROPERTYPUT, {i4(1), str("B")});
    ASSERT_EQ(item.hr, S_OK);
    Call read;
    invoke(read, disp, id(u"Item"), DISPATCH_PROPERTYGET, {i4(1)});
    EXPECT_EQ(describe(read.result), "BSTR:B");
    EXPECT_EQ(shape->m_items[0], "a");

    Call side;
    invoke(side, disp, 1, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(describe(side.result), "I4:4");

    Call status;
    invoke(status, disp, id(u"Status"), DISPATCH_METHOD, {});
    EXPECT_EQ(describe(status.result), "ERROR:80020004") << "an SCODE result keeps its type";
}

TEST_F(DispatchMapTest, RefusedCallsAndServerExceptions) {
    // Area can be read but not set and Secret set but not read; both names are known, so the
    // refusal is an exception with its own code. Scale is a method with no put form, so the member
    // counts as not found.
    struct Refusal {
        const char16_t* name;
        WORD flags;
        WORD wCode; // 0: no exception, hr is the status
        HRESULT hr;
    };
    const Refusal cases[] = {
        {u"Area", DISPATCH_PROPERTYPUT, vq::kSetNotSupportedCode, DISP_E_EXCEPTION},
        {u"Secret", DISPATCH_PROPERTYGET, vq::kGetNotSupportedCode, DISP_E_EXCEPTION},
        {u"Scale", DISPATCH_PROPERTYPUT, 0, DISP_E_MEMBERNOTFOUND},
    };
    for (const Refusal& r : cases) {
        Call c;
        std::vector<VARIANT> args;
        if (r.flags & DISPATCH_PROPERTYPUT)
            args.push_back(i4(1));
        invoke(c, disp, id(r.name), r.flags, args);
        EXPECT_EQ(c.hr, r.hr);
        EXPECT_EQ(c.info.wCode, r.wCode);
    }
    Call secret;
    invoke(secret, disp, id(u"Secret"), DISPATCH_PROPERTYPUT, {i4(9)});
    EXPECT_EQ(shape->m_secret, 9);

    Call fail;
    invoke(fail, disp, id(u"Fail"), DISPATCH_METHOD, {str("it broke")});
    ASSERT_EQ(fail.hr, DISP_E_EXCEPTION);
    // The code, text and help context raised by the handler travel in the EXCEPINFO, while the
    // HRESULT says only that there is one. The strings now belong to the caller.
    EXPECT_EQ(fail.info.wCode, 7);
    EXPECT_EQ(vq::bstrToUtf8(fail.info.bstrDescription), "it broke");
    EXPECT_EQ(fail.info.dwHelpContext, 42u);

    Call unknown;
    invoke(unknown, disp, 0x7777, DISPATCH_METHOD, {});
    EXPECT_EQ(unknown.hr, DISP_E_MEMBERNOTFOUND);
    Call none;
    invoke(none, disp, DISPID_UNKNOWN, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(none.hr, DISP_E_MEMBERNOTFOUND) << "DISPID_UNKNOWN names no member, not the first numbered one";
}

TEST_F(DispatchMapTest, ExplicitIdsAndTheValueMember) {
    Call c;
    invoke(c, disp, 0x103, DISPATCH_METHOD, {i4(21)});
    EXPECT_EQ(describe(c.result), "I2:42") << "a VARIANT result is handed over as it is";
    shape->m_name = "valued";
    // Borrows disp without taking a reference, so this VARIANT must not be cleared; only text owns
    // something.
    VARIANT object = of(VT_DISPATCH);
    object.pdispVal = disp;
    VARIANT text;
    VariantInit(&text);
    ASSERT_EQ(VariantChangeType(&text, &object, 0, VT_BSTR), S_OK)
        << "an object converts through DISPID_VALUE";
    EXPECT_EQ(describe(text), "BSTR:valued");
    VariantClear(&text);
    // With this flag the conversion may not ask the object for its value member, so no route to a
    // string is left.
    EXPECT_EQ(VariantChangeType(&text, &object, VARIANT_NOVALUEPROP, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchMapTest, ReferencesInterfacesAndFromIDispatch) {
    auto* obj = new CTestShape;
    // Taken while obj already exists, so the count has to drop to alive - 1 once obj is gone.
    int alive = CTestShape::s_alive;
    IDispatch* d = obj->GetIDispatch(TRUE);
    // The count goes from 1 at creation to 2 here and to 4 after two successful QueryInterface
    // calls. The failed one adds nothing and sets its output to null. Three releases leave one
    // reference and the fourth deletes obj, after which neither obj nor d may be used.
    EXPECT_EQ(obj->m_dwRef, 2);
    void* p = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_ITestShape, &p), S_OK);
    EXPECT_EQ(p, d);
    EXPECT_EQ(d->QueryInterface(IID_IUnknown, &p), S_OK);
    EXPECT_EQ(obj->m_dwRef, 4);
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(d->QueryInterface(other, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CCmdTarget::FromIDispatch(d), obj);
    {
        // Makes the new process the current one until the block ends; the same pointer resolves
        // again only in the object's own process.
        vq::ProcessScope elsewhere(vq::createProcess("other"));
        EXPECT_EQ(CCmdTarget::FromIDispatch(d), nullptr) << "an object of another process is not reachable";
    }
    d->Release();
    d->Release();
    d->Release();
    EXPECT_EQ(CTestShape::s_alive, alive);
    d->Release();
    EXPECT_EQ(CTestShape::s_alive, alive - 1) << "the last release deletes the object";

    CCmdTarget plain;
    EXPECT_EQ(plain.GetIDispatch(TRUE), nullptr) << "no IDispatch before automation is enabled";
}

TEST_F(DispatchMapTest, ObjectsOfAnEndedProcessAreDead) {
    DWORD pid = vq::createProcess("server");
    CTestShape* remote = nullptr;
    {
        // The object belongs to the process that is current when it is constructed, not to the one
        // that later calls it.
        vq::ProcessScope inServer(pid);
        remote = new CTestShape;
    }
    IDispatch* d = remote->GetIDispatch(FALSE);
    Call owner;
    invoke(owner, d, idOf(d, u"Owner"), DISPATCH_METHOD, {});
    EXPECT_EQ(describe(owner.result), "I4:" + std::to_string(pid)) << "handlers run on behalf of the owner";
    // Looked up while the server still runs, since after its end name lookups fail and the call
    // below could not be made.
    DISPID name = idOf(d, u"Name");

    HANDLE h = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    // STILL_ACTIVE as the exit code makes the ended process look like a running one to anybody who
    // judges by that code alone; its objects must be dead all the same.
    ASSERT_TRUE(TerminateProcess(h, STILL_ACTIVE));
    CloseHandle(h);
    Call c;
    invoke(c, d, name, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(c.hr, RPC_S_SERVER_UNAVAILABLE);
    DISPID after = 5;
    auto* wide = const_cast<LPOLESTR>(u"Name");
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &wide, 1, LOCALE_USER_DEFAULT, &after), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(after, DISPID_UNKNOWN);
    // Ending the process does not free the C++ object, so the test deletes it.
    delete remote;
}
