#include "datacore/automation/Dispatch.h"

#include <cstring>
#include <string>

#include "platform/ole/Variant.h"
#include "platform/win32/CodePage.h"

DISPID CDispatch::GetIDOfName(const char* name) {
    if (!m_lpDispatch)
        return DISPID_UNKNOWN;
    // Short names (all of them in practice) are widened on the stack; ASCII, as
    // member names are, a byte at a time.
    OLECHAR local[64];
    std::u16string heap;
    LPOLESTR wide = nullptr;
    if (name) {
        size_t n = 0;
        while (n + 1 < std::size(local) && name[n] && static_cast<unsigned char>(name[n]) < 0x80) {
            local[n] = static_cast<OLECHAR>(name[n]);
            ++n;
        }
        if (!name[n]) {
            local[n] = 0;
            wide = local;
        } else {
            std::string_view text(name);
            n = vq::utf16Length(text);
            if (n < std::size(local)) {
                wide = local;
            } else {
                heap.resize(n);
                wide = heap.data();
            }
            vq::utf8ToUtf16(text, wide);
            wide[n] = 0;
        }
    }
    DISPID dispid = DISPID_UNKNOWN;
    HRESULT hr = m_lpDispatch->GetIDsOfNames(IID_NULL, &wide, 1, LOCALE_USER_DEFAULT, &dispid);
    return FAILED(hr) ? DISPID_UNKNOWN : dispid;
}

namespace {

// Whether a NUL-terminated name equals a remembered one, byte for byte.
bool sameName(const char* remembered, const char* name) {
    for (;; ++remembered, ++name) {
        if (*remembered != *name)
            return false;
        if (!*name)
            return true;
    }
}

} // namespace

void CDispatch::InvokeByName(const char* name, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet) {
    KnownName* known = nullptr;
    for (int i = 0; name && i < kKnownNames && !known; ++i) {
        // The latest first: a client that calls one member again finds it at once.
        KnownName& k = m_known[(m_nNextKnown + kKnownNames - 1 - i) % kKnownNames];
        if (k.holding == m_nHolding && k.target == m_lpDispatch && k.target && sameName(k.name, name))
            known = &k;
    }
    if (!known) {
        DISPID dispid = GetIDOfName(name);
        // Names the server knows are remembered; an unknown one is asked again every time.
        size_t length = name ? std::strlen(name) : 0;
        if (dispid != DISPID_UNKNOWN && name && length < sizeof KnownName::name) {
            KnownName& k = m_known[m_nNextKnown];
            m_nNextKnown = (m_nNextKnown + 1) % kKnownNames;
            k.holding = m_nHolding;
            k.target = m_lpDispatch;
            k.dispid = dispid;
            std::memcpy(k.name, name, length + 1);
        }
        InvokeWith(dispid, wFlags, params, vtRet, pvRet);
        return;
    }
    try {
        InvokeWith(known->dispid, wFlags, params, vtRet, pvRet);
    } catch (COleException* e) {
        // A server that has ended knows no names any more: the call does nothing.
        if (e->m_sc != RPC_S_SERVER_UNAVAILABLE || GetIDOfName(name) != DISPID_UNKNOWN)
            throw;
        known->target = nullptr;
        e->Delete();
    }
}

void CDispatch::Invoke(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet) {
    if (!m_lpDispatch || dispid == DISPID_UNKNOWN)
        return;
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = static_cast<UINT>(-1);
    // When no result type is asked for, the server gets a null result pointer, which tells it that
    // the caller wants no result; result then stays VT_EMPTY from VariantInit.
    HRESULT hr = m_lpDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, wFlags, params,
                                      vtRet == VT_EMPTY ? nullptr : &result, &info, &argErr);
    vq::completeInvoke(hr, info, result, vtRet, pvRet);
}

void CDispatch::InvokeWith(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARTYPE vtRet, void* pvRet) {
    if (!params)
        params = &CDispParams::EmptyParams();
    CDispParams::PrepareNamedArgs(params, wFlags);
    Invoke(dispid, wFlags, params, vtRet, pvRet);
}

// The out forms, by DISPID and by name, for each result type.
#define VQ_DISPATCH_OUT_FORMS(Name, wFlags, T, vt)                                                           \
    void CDispatch::Name(DISPID dispid, DISPPARAMS* params, T* result) {                                     \
        InvokeWith(dispid, wFlags, params, vt, result);                                                      \
    }                                                                                                        \
    void CDispatch::Name(const char* name, DISPPARAMS* params, T* result) {                                  \
        InvokeByName(name, wFlags, params, vt, result);                                                      \
    }

// The result pointer travels as void*, so T and vt of a line must agree: vt alone tells the later
// steps what the pointer refers to.
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, short, VT_I2)
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, LONG, VT_I4)
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, double, VT_R8)
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, CString, VT_BSTR)
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, IDispatch*, VT_DISPATCH)
VQ_DISPATCH_OUT_FORMS(GetProperty, DISPATCH_PROPERTYGET, VARIANT, VT_VARIANT)
VQ_DISPATCH_OUT_FORMS(GetPropertyBool, DISPATCH_PROPERTYGET, BOOL, VT_BOOL)
VQ_DISPATCH_OUT_FORMS(GetPropertyDate, DISPATCH_PROPERTYGET, DATE, VT_DATE)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, short, VT_I2)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, LONG, VT_I4)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, double, VT_R8)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, CString, VT_BSTR)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, IDispatch*, VT_DISPATCH)
VQ_DISPATCH_OUT_FORMS(CallMethod, DISPATCH_METHOD, VARIANT, VT_VARIANT)
VQ_DISPATCH_OUT_FORMS(CallMethodBool, DISPATCH_METHOD, BOOL, VT_BOOL)

#undef VQ_DISPATCH_OUT_FORMS

void CDispatch::PutProperty(DISPID dispid, DISPPARAMS* params) {
    InvokeWith(dispid, DISPATCH_PROPERTYPUT, params, VT_EMPTY, nullptr);
}

void CDispatch::PutProperty(const char* name, DISPPARAMS* params) {
    InvokeByName(name, DISPATCH_PROPERTYPUT, params, VT_EMPTY, nullptr);
}

void CDispatch::CallMethod(DISPID dispid, DISPPARAMS* params) {
    InvokeWith(dispid, DISPATCH_METHOD, params, VT_EMPTY, nullptr);
}

void CDispatch::CallMethod(const char* name, DISPPARAMS* params) {
    InvokeByName(name, DISPATCH_METHOD, params, VT_EMPTY, nullptr);
}

// The value forms: the default, then the out form by name.
#define VQ_DISPATCH_VALUE_FORM(T, Name, OutForm, initial)                                                    \
    T CDispatch::Name(const char* name, DISPPARAMS* params) {                                                \
        T result initial;                                                                                    \
        OutForm(name, params, &result);                                                                      \
        return result;                                                                                       \
    }

// Example: GetPropertyI4 for an unknown name sets result to 0, GetIDOfName gives -1, Invoke
// returns early and 0 comes back. The type of &result picks the overload; the CString lines leave
// initial blank because a CString starts out empty.
VQ_DISPATCH_VALUE_FORM(short, GetPropertyI2, GetProperty, = 0)
VQ_DISPATCH_VALUE_FORM(LONG, GetPropertyI4, GetProperty, = 0)
VQ_DISPATCH_VALUE_FORM(double, GetPropertyR8, GetProperty, = 0.0)
VQ_DISPATCH_VALUE_FORM(DATE, GetPropertyDate, GetPropertyDate, = 0.0)
VQ_DISPATCH_VALUE_FORM(CString, GetPropertyString, GetProperty, )
VQ_DISPATCH_VALUE_FORM(IDispatch*, GetPropertyDispatch, GetProperty, = nullptr)
VQ_DISPATCH_VALUE_FORM(BOOL, GetPropertyBool, GetPropertyBool, = FALSE)
VQ_DISPATCH_VALUE_FORM(short, CallMethodI2, CallMethod, = 0)
VQ_DISPATCH_VALUE_FORM(LONG, CallMethodI4, CallMethod, = 0)
VQ_DISPATCH_VALUE_FORM(double, CallMethodR8, CallMethod, = 0.0)
VQ_DISPATCH_VALUE_FORM(CString, CallMethodString, CallMethod, )
VQ_DISPATCH_VALUE_FORM(IDispatch*, CallMethodDispatch, CallMethod, = nullptr)
VQ_DISPATCH_VALUE_FORM(BOOL, CallMethodBool, CallMethodBool, = FALSE)

#undef VQ_DISPATCH_VALUE_FORM

VARIANT CDispatch::CallMethodVariant(const char* name, DISPPARAMS* params) {
    VARIANT result;
    VariantInit(&result);
    CallMethod(name, params, &result);
    return result;
}
