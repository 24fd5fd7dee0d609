#pragma once
// Calls on the data core's server interfaces as a remote client makes them:
// by member name through IDispatch, with arguments in declaration order, and
// the host's string table whose error texts show the code's string id and
// the refused argument's position.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"
#include "platform/win32/CodePage.h"
#include "tests/ole/VariantTesting.h"

namespace servertest {

// The host's texts: "<id>@<position>" for the codes that name an argument.
inline vq::ResourceTable hostStrings() {
    return {"host",
            {{11901, "11901@%d"},
             {11902, "11902@%d"},
             {11903, "11903@%d"},
             {11904, "11904@%d"},
             {11906, "11906"},
             {11910, "11910"}}};
}

using testvar::i2;
using testvar::i4;
using testvar::of;
using testvar::r8;
using testvar::str; // a string argument; the call frees it

// VT_INT, as the clients send depths and the index of "Remove".
inline VARIANT vint(int x) {
    VARIANT v = of(VT_INT);
    v.intVal = x;
    return v;
}
inline VARIANT boolean(bool x) {
    return testvar::boolean(x ? VARIANT_TRUE : VARIANT_FALSE);
}
// An object argument, sent without a reference as the clients send it.
inline VARIANT disp(IDispatch* p) {
    VARIANT v = of(VT_DISPATCH);
    v.pdispVal = p;
    return v;
}
inline VARIANT disp(CCmdTarget* target) {
    return disp(target ? target->GetIDispatch(FALSE) : nullptr);
}
// An optional argument left out, written out as a client writes it.
inline VARIANT missing() {
    return testvar::error(DISP_E_PARAMNOTFOUND);
}

// What one call gave: its status, result (owned: cleared with the outcome)
// and the exception's code and text.
struct Outcome {
    HRESULT hr = S_OK;
    VARIANT result{};
    WORD code = 0;
    std::string text;

    Outcome() { VariantInit(&result); }
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    Outcome(Outcome&& other) noexcept
        : hr(other.hr), result(other.result), code(other.code), text(other.text) {
        VariantInit(&other.result);
    }
    ~Outcome() { VariantClear(&result); }

    bool ok() const { return hr == S_OK; }
    LONG i4() const { return result.vt == VT_I4 ? result.lVal : -12345; }
    double r8() const { return result.vt == VT_R8 ? result.dblVal : -12345.0; }
    bool boolean() const { return result.vt == VT_BOOL && result.boolVal != 0; }
    std::string str() const {
        return result.vt == VT_BSTR ? vq::bstrToUtf8(result.bstrVal) : "<not a string>";
    }
    IDispatch* dispatch() const { return result.vt == VT_DISPATCH ? result.pdispVal : nullptr; }
    // The command target behind an object result (the outcome keeps the reference).
    CCmdTarget* target() const { return dispatch() ? CCmdTarget::FromIDispatch(dispatch()) : nullptr; }
    // Takes the object result's reference away from the outcome.
    IDispatch* takeDispatch() {
        IDispatch* p = dispatch();
        VariantInit(&result);
        return p;
    }
};

// The client's side of one served object.
class Remote {
public:
    explicit Remote(CCmdTarget* target) : m_p(target->GetIDispatch(FALSE)) {}
    explicit Remote(IDispatch* p) : m_p(p) {}

    DISPID id(const char* name) const {
        std::u16string wide = vq::utf8ToUtf16(name);
        LPOLESTR names[1] = {wide.data()};
        DISPID dispid = DISPID_UNKNOWN;
        m_p->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
        return dispid;
    }

    // args in declaration order; for a put the new value last.
    Outcome call(const char* name, WORD flags, std::vector<VARIANT> args) const {
        Outcome out;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        if (flags & DISPATCH_PROPERTYPUT) {
            dp.rgdispidNamedArgs = &putId;
            dp.cNamedArgs = 1;
        }
        EXCEPINFO info{};
        UINT argErr = 0;
        out.hr = m_p->Invoke(id(name), IID_NULL, 0, flags, &dp, &out.result, &info, &argErr);
        if (out.hr == DISP_E_EXCEPTION) {
            out.code = info.wCode;
            out.text = info.bstrDescription ? vq::bstrToUtf8(info.bstrDescription) : "";
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrHelpFile);
        }
        for (VARIANT& v : args)
            if (v.vt == VT_BSTR)
                VariantClear(&v);
        return out;
    }
    Outcome get(const char* name, std::vector<VARIANT> args = {}) const {
        return call(name, DISPATCH_PROPERTYGET, std::move(args));
    }
    Outcome put(const char* name, std::vector<VARIANT> args) const {
        return call(name, DISPATCH_PROPERTYPUT, std::move(args));
    }
    Outcome method(const char* name, std::vector<VARIANT> args = {}) const {
        return call(name, DISPATCH_METHOD, std::move(args));
    }

    IDispatch* dispatch() const { return m_p; }

private:
    IDispatch* m_p;
};

// The text that the host's table gives for a code and position.
inline std::string errorText(WORD code, int position) {
    switch (code) {
    case 1:
        return "11906";
    case 10:
        return "11910";
    case 2:
        return "11901@" + std::to_string(position);
    case 3:
        return "11902@" + std::to_string(position);
    case 4:
        return "11903@" + std::to_string(position);
    case 5:
        return "11904@" + std::to_string(position);
    default:
        return "?";
    }
}

// One call that the server must refuse.
struct RefusedCall {
    const char* what;
    const Remote& target;
    const char* member;
    WORD flags;
    std::vector<VARIANT> args;
    WORD code;
    int position; // -1: not one of the host's texts (members that cannot be read or set)
};

// Each call raises its code, with the host's text for its position, and
// leaves state() as it was.
template <class State> void expectRefused(std::initializer_list<RefusedCall> calls, State state) {
    for (const RefusedCall& k : calls) {
        SCOPED_TRACE(k.what);
        std::string before = state();
        Outcome out = k.target.call(k.member, k.flags, k.args);
        EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(out.code, k.code);
        if (k.position >= 0) {
            EXPECT_EQ(out.text, errorText(k.code, k.position));
        }
        EXPECT_EQ(state(), before);
    }
}

} // namespace servertest
