#include <gtest/gtest.h>

#include <vector>

#include "datacore/automation/Dispatch.h"
#include "datacore/automation/QoCOMObject.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleException.h"
#include "platform/ole/Variant.h"

namespace {

// A server written with the dispatch maps; it keeps what its handlers received.
class CEchoServer : public CCmdTarget {
public:
    // MFC hands out an IDispatch only for a target that has enabled automation, so this must
    // happen before the fixture calls GetIDispatch.
    CEchoServer() { EnableAutomation(); }
    std::vector<VARTYPE> m_received;
    double m_value = 0;
    BOOL m_flag = FALSE;
    VARIANT_BOOL m_rawFlag = VARIANT_TRUE; // what "RawFlag" answers

protected:
    // Keeps the type tags alone, so no string or object of the caller's arguments is held after
    // the call.
    void Record(const VARIANT& a, const VARIANT& b, const VARIANT& c) { m_received = {a.vt, b.vt, c.vt}; }
    double GetValue() { return m_value; }
    void SetValue(double v) { m_value = v; }
    // Answers a whole VARIANT instead of a BOOL, so the test decides the exact bits in boolVal
    // that the client has to convert.
    VARIANT GetRawFlag() {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        v.boolVal = m_rawFlag;
        return v;
    }
    void SetFlag(BOOL b) { m_flag = b; }
    LONG GetNumber() { return 42; }
    BSTR GetText() { return vq::bstrFromUtf8("abc"); }
    double Add(double a, double b) { return a + b; }
    void Raise() { AfxThrowOleDispatchException(9, "server says no"); }
    DECLARE_DISPATCH_MAP()
};

// clang-format off
BEGIN_DISPATCH_MAP(CEchoServer, CCmdTarget)
    DISP_FUNCTION(CEchoServer, "Record", Record, VT_EMPTY, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX(CEchoServer, "Value", GetValue, SetValue, VT_R8)
    DISP_PROPERTY_EX(CEchoServer, "RawFlag", GetRawFlag, SetNotSupported, VT_VARIANT)
    DISP_PROPERTY_EX(CEchoServer, "Flag", GetNotSupported, SetFlag, VT_BOOL)
    DISP_PROPERTY_EX(CEchoServer, "Number", GetNumber, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CEchoServer, "Text", GetText, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CEchoServer, "Add", Add, VT_R8, VTS_R8 VTS_R8)
    DISP_FUNCTION(CEchoServer, "Raise", Raise, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()
// clang-format on

// Stands between the client and the server and keeps the argument block of each call.
class RecordingDispatch : public IDispatch {
public:
    // The target is kept without AddRef, so it must outlive the recorder.
    explicit RecordingDispatch(IDispatch* target) : m_target(target) {}
    struct Seen {
        WORD flags;
        UINT cArgs, cNamedArgs;
        DISPID named;
        // Plain bitwise copies of the arguments: type tags and numbers stay readable after the
        // call, but strings and interfaces in them belong to the caller and may be gone.
        std::vector<VARIANT> slots;
    };
    std::vector<Seen> calls;
    int lookups = 0;

    // Hands out the target's own interface, so calls made through a queried pointer are not
    // recorded.
    HRESULT QueryInterface(REFIID riid, void** p) override { return m_target->QueryInterface(riid, p); }
    ULONG AddRef() override { return ++m_refs; }
    // Counts without ever deleting, because the recorders here are fixture members or locals and
    // not heap objects.
    ULONG Release() override { return --m_refs; }
    HRESULT GetTypeInfoCount(UINT* n) override { return m_target->GetTypeInfoCount(n); }
    HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return m_target->GetTypeInfo(i, l, t); }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        ++lookups;
        return m_target->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                   EXCEPINFO* info, UINT* argErr) override {
        // The array of named ids is read only when its count is above zero; otherwise the pointer
        // may be null and 0 is noted instead.
        Seen seen{flags, dp->cArgs, dp->cNamedArgs, dp->cNamedArgs ? dp->rgdispidNamedArgs[0] : 0, {}};
        seen.slots.assign(dp->rgvarg, dp->rgvarg + dp->cArgs);
        // Stored before forwarding, so a call that fails in the server is recorded too.
        calls.push_back(seen);
        return m_target->Invoke(id, riid, lcid, flags, dp, result, info, argErr);
    }
    ULONG m_refs = 1;

private:
    IDispatch* m_target;
};

class DispatchTest : public ::testing::Test {
protected:
    // The order of these members matters: each is built from the one above it and destroyed before
    // it. FALSE in both calls means that no reference is added and none released, which leaves the
    // lifetime to the fixture.
    CEchoServer server;
    RecordingDispatch recorder{server.GetIDispatch(FALSE)};
    CDispatch disp{&recorder, FALSE};
};

} // namespace

// An unknown name yields the zero value of the asked type instead of an exception. Ten typed reads
// and calls, then PutProperty, CallMethod and GetProperty, make the 13 lookups expected below.
TEST_F(DispatchTest, UnknownMembersAreSilentNoOps) {
    EXPECT_EQ(disp.GetPropertyI2("Missing"), 0);
    EXPECT_EQ(disp.GetPropertyI4("Missing"), 0);
    EXPECT_EQ(disp.GetPropertyR8("Missing"), 0.0);
    EXPECT_EQ(disp.GetPropertyDate("Missing"), 0.0);
    EXPECT_EQ(disp.GetPropertyString("Missing"), "");
    EXPECT_EQ(disp.GetPropertyDispatch("Missing"), nullptr);
    EXPECT_EQ(disp.GetPropertyBool("Missing"), FALSE);
    EXPECT_EQ(disp.CallMethodI4("Missing"), 0);
    EXPECT_EQ(disp.CallMethodString("Missing"), "");
    EXPECT_EQ(disp.CallMethodVariant("Missing").vt, VT_EMPTY);
    CDispParams one(1);
    one.SetI4(0, 1);
    disp.PutProperty("Missing", &one);
    disp.CallMethod("Missing", &one);
    LONG untouched = 77;
    disp.GetProperty("Missing", nullptr, &untouched);
    EXPECT_EQ(untouched, 77) << "an out form leaves its result as it was";
    EXPECT_TRUE(recorder.calls.empty()) << "nothing reaches the server";
    EXPECT_EQ(recorder.lookups, 13) << "every call by name looks the name up again";
    // A holder without any interface behaves like one whose server does not know the name.
    CDispatch empty;
    EXPECT_EQ(empty.GetIDOfName("Value"), DISPID_UNKNOWN);
    EXPECT_EQ(empty.GetPropertyR8("Value"), 0.0);
}

// A property put must mark its value with DISPID_PROPERTYPUT, while gets and method calls carry no
// named argument. The lower-case name also shows that the lookup ignores letter case.
TEST_F(DispatchTest, PutSendsOneNamedArgumentInSlotZero) {
    CDispParams value(1);
    value.SetR8(0, 2.25);
    disp.PutProperty("value", &value);
    EXPECT_DOUBLE_EQ(server.m_value, 2.25);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const auto& put = recorder.calls[0];
    EXPECT_EQ(put.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(put.cNamedArgs, 1u);
    EXPECT_EQ(put.named, DISPID_PROPERTYPUT);
    EXPECT_EQ(put.slots[0].vt, VT_R8);

    EXPECT_DOUBLE_EQ(disp.GetPropertyR8("Value", nullptr), 2.25);
    EXPECT_EQ(recorder.calls[1].flags, DISPATCH_PROPERTYGET);
    EXPECT_EQ(recorder.calls[1].cNamedArgs, 0u) << "the shared empty block lost its named argument again";
    // Position 2 is left unset and must arrive as VT_EMPTY. Position 0 reaches the first handler
    // parameter, although rgvarg holds arguments in reverse order.
    CDispParams three(3);
    three.SetI4(0, 1);
    three.SetString(1, "two");
    disp.CallMethod("Record", &three);
    EXPECT_EQ(recorder.calls[2].flags, DISPATCH_METHOD);
    EXPECT_EQ(recorder.calls[2].cNamedArgs, 0u);
    EXPECT_EQ(server.m_received, (std::vector<VARTYPE>{VT_I4, VT_BSTR, VT_EMPTY}));
}

TEST_F(DispatchTest, BooleansTravelAsVariantBools) {
    CDispParams b(1);
    // Any nonzero BOOL has to become VARIANT_TRUE, which is -1: the 5 crosses as -1 and the
    // handler receives TRUE, which is 1.
    b.SetBool(0, 5);
    disp.PutProperty("Flag", &b);
    EXPECT_EQ(recorder.calls.back().slots[0].boolVal, VARIANT_TRUE);
    EXPECT_EQ(server.m_flag, TRUE);
    b.SetBool(0, 0);
    disp.PutProperty("Flag", &b);
    EXPECT_EQ(recorder.calls.back().slots[0].boolVal, VARIANT_FALSE);
    // The way back is normalized as well: a raw -1 is read as 1, so callers may compare with TRUE.
    server.m_rawFlag = -1;
    EXPECT_EQ(disp.GetPropertyBool("RawFlag"), 1);
    server.m_rawFlag = 0;
    EXPECT_EQ(disp.GetPropertyBool("RawFlag"), 0);
}

// The server answers in its own type and the client converts: the VT_I4 42 is read as "42" or
// 42.0. A value that cannot be converted throws and does not fall back to zero, unlike an unknown
// name.
TEST_F(DispatchTest, ResultsAreCoercedToTheAskedType) {
    EXPECT_EQ(disp.GetPropertyString("Number"), "42");
    EXPECT_EQ(disp.GetPropertyR8("Number"), 42.0);
    try {
        disp.GetPropertyI4("Text");
        FAIL() << "a text that is no number cannot be read as I4";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
    CDispParams two(2);
    two.SetR8(0, 1.25);
    two.SetR8(1, 2);
    EXPECT_DOUBLE_EQ(disp.CallMethodR8("Add", &two), 3.25);
    // The variant form asks for no type, so the server's VT_R8 comes through unconverted.
    VARIANT v = disp.CallMethodVariant("Add", &two);
    EXPECT_EQ(v.vt, VT_R8);
}

// Two unrelated exception classes are in play. What the server reports arrives as
// COleDispatchException with its code and text; a failure of the call itself arrives as
// COleException with an SCODE.
TEST_F(DispatchTest, FailuresBecomeMfcExceptions) {
    try {
        disp.CallMethod("Raise", nullptr);
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 9);
        EXPECT_EQ(e->m_strDescription, "server says no");
        e->Delete();
    }
    try {
        disp.GetPropertyR8("Flag"); // write-only
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, vq::kGetNotSupportedCode);
        e->Delete();
    }
    // Add takes two numbers, so a block of one is refused before the handler can run.
    CDispParams one(1);
    one.SetR8(0, 1);
    try {
        disp.CallMethodR8("Add", &one);
        FAIL();
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_BADPARAMCOUNT);
        e->Delete();
    }
}

namespace {
// A server that leaves its exception texts to a deferred fill-in.
struct DeferringServer : RecordingDispatch {
    // The null target is acceptable because GetIDsOfNames and Invoke below do not forward; the
    // other inherited forwarding methods would dereference it.
    DeferringServer() : RecordingDispatch(nullptr) {}
    // By the EXCEPINFO convention the receiver of the structure frees these strings.
    static HRESULT fill(EXCEPINFO* info) {
        info->bstrDescription = vq::bstrFromUtf8("filled later");
        info->bstrSource = vq::bstrFromUtf8("deferring");
        info->scode = E_ABORT;
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
        *ids = 5;
        return S_OK;
    }
    // Sets only the code and the callback. The description stays null until the callback is run,
    // so a client that skips that step ends up with no text.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO* info, UINT*) override {
        *info = EXCEPINFO{};
        info->wCode = 3;
        info->pfnDeferredFillIn = &fill;
        return DISP_E_EXCEPTION;
    }
};
} // namespace

// The code 3 comes from Invoke, while text, source and SCODE come from fill, so the exception has
// to combine both.
TEST(DispatchDeferred, FillInRunsBeforeTheExceptionIsMade) {
    DeferringServer server;
    CDispatch disp(&server, FALSE);
    try {
        disp.CallMethod("Anything", nullptr);
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 3);
        EXPECT_EQ(e->m_strDescription, "filled later");
        EXPECT_EQ(e->m_strSource, "deferring");
        EXPECT_EQ(e->m_scError, E_ABORT);
        e->Delete();
    }
}

TEST(DispatchHolder, CopiesCountReferences) {
    auto* server = new CEchoServer;
    {
        CDispatch owner(server->GetIDispatch(FALSE), TRUE); // takes over the creation reference
        CDispatch copy(owner);
        EXPECT_EQ(server->m_dwRef, 2);
        CDispatch assigned;
        assigned = copy;
        EXPECT_EQ(server->m_dwRef, 3);
        const auto& same = assigned; // assigned to itself, by another name
        assigned = same;
        EXPECT_EQ(server->m_dwRef, 3);
        IDispatch* self = owner.GetPropertyDispatch("Missing");
        EXPECT_EQ(self, nullptr);
    }
    // The last release deleted the server; nothing to check but that we got here cleanly.
}

TEST(DispatchProcess, CallsByNameOnAnEndedServerDoNothing) {
    DWORD pid = vq::createProcess("companion");
    CEchoServer* server = nullptr;
    {
        // The server has to be constructed inside this scope, which is what ties it to the process
        // ended further down.
        vq::ProcessScope scope(pid);
        server = new CEchoServer;
    }
    server->m_value = 8;
    // TRUE adds a reference for disp to release, so the creation reference stays with the test,
    // which deletes the server itself.
    CDispatch disp(server->GetIDispatch(TRUE), TRUE);
    // Fetched while the server is alive, since the lookup by name answers DISPID_UNKNOWN once the
    // process has ended.
    DISPID value = disp.GetIDOfName("Value");
    EXPECT_EQ(disp.GetPropertyR8("Value"), 8.0);

    HANDLE h = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    TerminateProcess(h, code);
    CloseHandle(h);

    EXPECT_EQ(disp.GetIDOfName("Value"), DISPID_UNKNOWN);
    EXPECT_EQ(disp.GetPropertyR8("Value"), 0.0) << "by name: nothing happens";
    disp.CallMethod("Raise", nullptr);
    // A marker value that shows whether the failed call wrote to its result.
    double out = -1;
    try {
        disp.GetProperty(value, nullptr, &out);
        FAIL() << "a call by a remembered id reaches the dead server";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, RPC_S_SERVER_UNAVAILABLE);
        e->Delete();
    }
    EXPECT_EQ(out, -1.0);
    // Must come before the delete, or the destructor of disp would release a server that no longer
    // exists.
    disp.ReleaseDispatch();
    delete server;
    vq::resetProcessTable();

    CDispatch none;
    EXPECT_FALSE(none.CreateDispatch("VqTest.NotRegistered"))
        << "creation of an unregistered server fails quietly";
}

// The server is a local with one reference of its own, so the balance must return to exactly 1;
// one Release too many would try to delete a stack object.
TEST(QoCOMObject, HoldsOneReferenceAndRefusesWhenEmpty) {
    CEchoServer server;
    {
        CQoCOMObject wrapper;
        try {
            wrapper.GetDispatch();
            FAIL() << "an empty wrapper refuses";
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_wCode, 2);
            EXPECT_EQ(e->m_strDescription, "QO_COM:Null Dispatch");
            e->Delete();
        }
        wrapper.SetDispatch(CDispatch(server.GetIDispatch(TRUE), TRUE));
        EXPECT_EQ(server.m_dwRef, 2) << "the by-value argument let its reference go";
        auto* copy = new CQoCOMObject(wrapper);
        EXPECT_EQ(server.m_dwRef, 3);
        // The wrapper gives up one reference and takes another to the same server, so the total
        // stays at 3.
        wrapper = *copy;
        EXPECT_EQ(server.m_dwRef, 3);
        delete copy;
        server.m_value = 1.5;
        EXPECT_EQ(wrapper.GetDispatch().GetPropertyR8("Value"), 1.5)
            << "the copy's end leaves the wrapper usable";
        EXPECT_EQ(server.m_dwRef, 2);
    }
    EXPECT_EQ(server.m_dwRef, 1);
}

TEST_F(DispatchTest, ANameIsLookedUpOncePerHeldInterfaceAndAgainAfterAnother) {
    server.m_value = 2.5;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(disp.GetPropertyR8("Value"), 2.5);
    EXPECT_EQ(recorder.lookups, 1);
    EXPECT_EQ(disp.GetPropertyR8("value"), 2.5) << "another spelling is another name to look up";
    EXPECT_EQ(recorder.lookups, 2);

    // More names than are remembered: each call still reaches its own member.
    CDispParams two(2);
    two.SetR8(0, 1);
    two.SetR8(1, 2);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(disp.GetPropertyI4("Number"), 42);
        EXPECT_EQ(disp.GetPropertyString("Text"), "abc");
        EXPECT_EQ(disp.CallMethodR8("Add", &two), 3.0);
        EXPECT_EQ(disp.GetPropertyR8("Value"), 2.5);
        EXPECT_EQ(disp.GetPropertyR8("value"), 2.5);
    }

    // Holding an interface again (even the same one) forgets what was looked up.
    int before = recorder.lookups;
    disp.AttachDispatch(&recorder, FALSE);
    EXPECT_EQ(disp.GetPropertyR8("Value"), 2.5);
    EXPECT_EQ(recorder.lookups, before + 1);
    CDispatch copy(disp);
    EXPECT_EQ(copy.GetPropertyR8("Value"), 2.5);
    EXPECT_EQ(recorder.lookups, before + 1) << "a copy holds the same interface and knows its names";
    copy.ReleaseDispatch();
}
