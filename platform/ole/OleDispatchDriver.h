#pragma once
// COleDispatchDriver: a client's holder of one IDispatch, with calls by
// member id whose arguments are described by a VTS_ string and passed as
// variadic arguments:
//   VTS_I2, VTS_I4, VTS_BOOL, VTS_SCODE, VTS_UI1 ... as int; VTS_R4, VTS_R8,
//   VTS_DATE as double; VTS_BSTR as LPCSTR (UTF-8, sent as a new BSTR);
//   VTS_DISPATCH, VTS_UNKNOWN as interface pointers (no reference taken);
//   VTS_VARIANT as const VARIANT* (sent as it stands); VTS_CY as CY;
//   by-reference codes (VTS_PI4, VTS_PBSTR, ...) as pointers.
// Results by vtRet: short*, LONG*, float*, double*, DATE*, CY*, CString*
// (VT_BSTR), IDispatch** and IUnknown** (the caller owns a reference), SCODE*,
// BOOL* (0 or 1), BYTE*, VARIANT* (the caller clears it).
// A server exception is raised as COleDispatchException, any other failure
// as COleException.
#include <cstdarg>

#include "platform/mfc/String.h"
#include "platform/ole/OleException.h"
#include "platform/ole/Unknown.h"

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
    // Holds the same interface with a reference of its own.
    COleDispatchDriver(const COleDispatchDriver& other);
    ~COleDispatchDriver() { ReleaseDispatch(); }
    const COleDispatchDriver& operator=(const COleDispatchDriver& other);

    // Creates the server object; failures are reported by FALSE (and in
    // pError when given), never raised.
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(LPCSTR lpszProgID, COleException* pError = nullptr);
    // Releases what was held, then holds lpDispatch without adding a reference.
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    // Releases the interface when auto-release is set; the holder is empty afterwards.
    void ReleaseDispatch();

    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    // The value is passed as through InvokeHelper's variable arguments. A template rather than a C
    // variadic member: va_start on a VARTYPE, which is promoted when passed, is undefined.
    template <class Value> void SetProperty(DISPID dwDispID, VARTYPE vtProp, Value value) {
        const BYTE codes[2] = {propertyCode(vtProp), 0};
        InvokeHelper(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, codes, value);
    }
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

    operator LPDISPATCH() const { return m_lpDispatch; }

    // The parameter code (as in a VTS_ string) of a property's type.
    static BYTE propertyCode(VARTYPE vtProp) {
        return static_cast<BYTE>((vtProp & 0x3F) | ((vtProp & VT_BYREF) ? 0x40 : 0));
    }

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
    // Counts the changes of the held interface through the members above, so
    // that what a client remembers about one interface is not taken for another.
    unsigned m_nHolding = 0;
};

namespace vq {
// Finishes a call: raises a failure (a server exception as
// COleDispatchException, any other as COleException), then coerces the
// result to vtRet (unless VT_VARIANT or VT_EMPTY) and stores it.
void completeInvoke(HRESULT hr, EXCEPINFO& info, VARIANT& result, VARTYPE vtRet, void* pvRet);
// Stores a coerced result VARIANT into the caller's storage by vtRet (see above)
// and frees what is not handed over. Returns false for a type it does not store.
bool storeResult(VARIANT& result, VARTYPE vtRet, void* pvRet);
} // namespace vq
