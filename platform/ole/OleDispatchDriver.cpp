#include "platform/ole/OleDispatchDriver.h"

#include <array>
#include <cstring>

#include "platform/ole/Bstr.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ole/Variant.h"
#include "platform/win32/CodePage.h"

namespace {

// Sizes the fixed argument array in InvokeHelperV; a longer parameter string is refused before any
// argument is read.
constexpr size_t kMaxDriverArgs = 64;

// DISPPARAMS takes the named argument ids by pointer, so the id needs storage that can be pointed
// to.
DISPID g_propertyPut = DISPID_PROPERTYPUT;

// Reads one variadic argument of a parameter code into an argument slot.
// Returns false for a code it does not know.
bool readArg(VARIANT& arg, VARTYPE vt, va_list& args) {
    // The list is passed by reference, so each call continues where the previous one stopped. The
    // types named in va_arg are the promoted ones: small integers arrive as int and float as
    // double, and are narrowed afterwards.
    VariantInit(&arg);
    arg.vt = vt;
    // By-reference types share one pointer member, so the base type does not matter here. The
    // pointer stays the caller's.
    if (vt & VT_BYREF) {
        arg.byref = va_arg(args, void*);
        return true;
    }
    switch (vt) {
    case VT_I1:
        arg.cVal = static_cast<CHAR>(va_arg(args, int));
        return true;
    case VT_UI1:
        arg.bVal = static_cast<BYTE>(va_arg(args, int));
        return true;
    case VT_I2:
        arg.iVal = static_cast<SHORT>(va_arg(args, int));
        return true;
    case VT_UI2:
        arg.uiVal = static_cast<USHORT>(va_arg(args, int));
        return true;
    case VT_I4:
        arg.lVal = va_arg(args, int);
        return true;
    case VT_UI4:
        arg.ulVal = va_arg(args, unsigned);
        return true;
    case VT_I8:
        arg.llVal = va_arg(args, long long);
        return true;
    case VT_UI8:
        arg.ullVal = va_arg(args, unsigned long long);
        return true;
    case VT_ERROR:
        arg.scode = va_arg(args, int);
        return true;
    case VT_BOOL:
        // Automation's true is -1, so a nonzero int such as 1 is mapped instead of copied.
        arg.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case VT_R4:
        arg.fltVal = static_cast<float>(va_arg(args, double));
        return true;
    case VT_R8:
        arg.dblVal = va_arg(args, double);
        return true;
    case VT_DATE:
        arg.date = va_arg(args, double);
        return true;
    case VT_CY:
        arg.cyVal = va_arg(args, CY);
        return true;
    case VT_DISPATCH:
        arg.pdispVal = va_arg(args, IDispatch*);
        return true;
    case VT_UNKNOWN:
        arg.punkVal = va_arg(args, IUnknown*);
        return true;
    // Allocates a new string that InvokeHelperV must free after the call; a null text is sent as a
    // null BSTR.
    case VT_BSTR: {
        LPCSTR text = va_arg(args, LPCSTR);
        arg.bstrVal = text ? vq::bstrFromUtf8(text) : nullptr;
        return true;
    }
    // The copy is shallow, so strings or interfaces inside still belong to the caller. It also
    // replaces vt with the caller's type, which is why InvokeHelperV checks the parameter code as
    // well as vt before freeing a string after the call. A null pointer is sent as VT_EMPTY.
    case VT_VARIANT: {
        const VARIANT* v = va_arg(args, const VARIANT*);
        if (v)
            arg = *v;
        else
            VariantInit(&arg);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Expects result.vt to match vtRet already, because it reads the union member by vtRet alone, and
// pvRet to point to storage of the matching type. Cases that break fall through to the shared
// VariantClear; cases that return early have cleared the result themselves or given its contents
// away.
bool vq::storeResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
    bool stored = true;
    switch (vtRet) {
    case VT_I1:
        *static_cast<CHAR*>(pvRet) = result.cVal;
        break;
    case VT_UI1:
        *static_cast<BYTE*>(pvRet) = result.bVal;
        break;
    case VT_I2:
        *static_cast<SHORT*>(pvRet) = result.iVal;
        break;
    case VT_UI2:
        *static_cast<USHORT*>(pvRet) = result.uiVal;
        break;
    case VT_I4:
        *static_cast<LONG*>(pvRet) = result.lVal;
        break;
    case VT_UI4:
        *static_cast<ULONG*>(pvRet) = result.ulVal;
        break;
    case VT_INT:
        *static_cast<INT*>(pvRet) = result.intVal;
        break;
    case VT_UINT:
        *static_cast<UINT*>(pvRet) = result.uintVal;
        break;
    case VT_I8:
        *static_cast<LONGLONG*>(pvRet) = result.llVal;
        break;
    case VT_UI8:
        *static_cast<ULONGLONG*>(pvRet) = result.ullVal;
        break;
    case VT_R4:
        *static_cast<FLOAT*>(pvRet) = result.fltVal;
        break;
    case VT_R8:
        *static_cast<DOUBLE*>(pvRet) = result.dblVal;
        break;
    case VT_DATE:
        *static_cast<DATE*>(pvRet) = result.date;
        break;
    case VT_CY:
        *static_cast<CY*>(pvRet) = result.cyVal;
        break;
    case VT_ERROR:
        *static_cast<SCODE*>(pvRet) = result.scode;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal ? 1 : 0;
        break;
    // CString takes a converted copy, so the BSTR itself is freed here.
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = CString(vq::bstrToUtf8(result.bstrVal));
        VariantClear(&result);
        return true;
    // No VariantClear here: it would release the reference that now belongs to the caller. The
    // same holds for VT_UNKNOWN and VT_VARIANT.
    case VT_DISPATCH:
        *static_cast<IDispatch**>(pvRet) = result.pdispVal;
        return true;
    case VT_UNKNOWN:
        *static_cast<IUnknown**>(pvRet) = result.punkVal;
        return true;
    case VT_VARIANT:
        *static_cast<VARIANT*>(pvRet) = result;
        return true;
    default:
        stored = false;
        break;
    }
    VariantClear(&result);
    return stored;
}

void vq::completeInvoke(HRESULT hr, EXCEPINFO& info, VARIANT& result, VARTYPE vtRet, void* pvRet) {
    // The result is cleared before either throw, since nothing after a throw would free it. For a
    // server exception, throwDispatchException also takes over the strings in info.
    if (FAILED(hr)) {
        VariantClear(&result);
        if (hr == DISP_E_EXCEPTION)
            throwDispatchException(info);
        AfxThrowOleException(hr);
    }
    if (vtRet == VT_EMPTY || !pvRet) {
        VariantClear(&result);
        return;
    }
    // Converts in place, so a server that answers VT_I2 7 to a caller asking for VT_I4 yields
    // VT_I4 7. If the conversion fails, the caller's storage is left unwritten.
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    storeResult(result, vtRet, pvRet);
}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE), m_nHolding(other.m_nHolding) {
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this != &other) {
        if (other.m_lpDispatch)
            other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
        ++m_nHolding;
    }
    return *this;
}

// Creates the object through IUnknown and then asks it for IDispatch. The IUnknown reference is
// dropped either way, since a successful query carries its own reference, which AttachDispatch
// takes over. On failure the interface already held stays in place.
BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
    IUnknown* unknown = nullptr;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        IDispatch* dispatch = nullptr;
        hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        unknown->Release();
        if (SUCCEEDED(hr)) {
            AttachDispatch(dispatch, TRUE);
            return TRUE;
        }
    }
    if (pError)
        pError->m_sc = hr;
    return FALSE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCSTR lpszProgID, COleException* pError) {
    CLSID clsid{};
    std::u16string progId = vq::utf8ToUtf16(lpszProgID ? lpszProgID : "");
    HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (FAILED(hr)) {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
    ++m_nHolding;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    ++m_nHolding;
    return p;
}

void COleDispatchDriver::ReleaseDispatch() {
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    m_lpDispatch = nullptr;
    ++m_nHolding;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
    va_list args;
    va_start(args, pbParamInfo);
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
    if (!m_lpDispatch)
        AfxThrowOleException(E_POINTER);
    // A null parameter string means no arguments. The codes are read as a C string, so a zero byte
    // ends the list.
    const char* codes =
        reinterpret_cast<const char*>(pbParamInfo ? pbParamInfo : reinterpret_cast<const BYTE*>(""));
    size_t n = std::strlen(codes);
    if (n > kMaxDriverArgs)
        AfxThrowOleException(DISP_E_BADPARAMCOUNT);
    std::array<VARIANT, kMaxDriverArgs> slots;
    va_list args;
    // Reads from a copy, so argList itself is not advanced.
    va_copy(args, argList);
    // Arguments go in reverse order: the last one in slot 0.
    for (size_t i = 0; i < n; ++i) {
        // The low six bits hold the type and 0x40 marks by-reference: 0x43 becomes VT_BYREF |
        // VT_I4, or 0x4003. With three arguments, the first code fills slot 2.
        VARTYPE vt = static_cast<VARTYPE>((codes[i] & 0x3F) | ((codes[i] & 0x40) ? VT_BYREF : 0));
        if (!readArg(slots[n - 1 - i], vt, args)) {
            va_end(args);
            for (size_t k = 0; k < i; ++k)
                if (slots[n - 1 - k].vt == VT_BSTR)
                    VariantClear(&slots[n - 1 - k]);
            AfxThrowOleException(DISP_E_BADVARTYPE);
        }
    }
    va_end(args);
    DISPPARAMS dp{n ? slots.data() : nullptr, nullptr, static_cast<UINT>(n), 0};
    // A property put must name its new value with DISPID_PROPERTYPUT. Named arguments come first
    // in the array, so the name applies to slot 0: the new value must be the last variadic
    // argument, after any indexes.
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.cNamedArgs = 1;
        dp.rgdispidNamedArgs = &g_propertyPut;
    }
    VARIANT result;
    // Leaves a valid empty VARIANT for completeInvoke to clear even if the server stores nothing.
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = static_cast<UINT>(-1);
    HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp,
                                      vtRet == VT_EMPTY ? nullptr : &result, &info, &argErr);
    // Only the strings made here are ours; everything else was lent by the caller.
    for (size_t i = 0; i < n; ++i)
        if (slots[i].vt == VT_BSTR && (codes[n - 1 - i] & 0x7F) == VT_BSTR)
            SysFreeString(slots[i].bstrVal);
    // Comes after the strings are freed, because it can throw.
    vq::completeInvoke(hr, info, result, vtRet, pvRet);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
    // InvokeHelper is not const, but a call leaves the holder's own fields unchanged, so the cast
    // keeps GetProperty usable on a const holder.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp,
                                                        nullptr);
}
