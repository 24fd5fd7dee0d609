#pragma once
// COleVariant: a VARIANT that frees what it holds. The missing-argument
// form of an optional parameter is COleVariant(DISP_E_PARAMNOTFOUND, VT_ERROR).
#include "platform/mfc/String.h"
#include "platform/ole/OleTypes.h"

class COleVariant : public tagVARIANT {
public:
    COleVariant();
    COleVariant(const VARIANT& varSrc);
    COleVariant(const VARIANT* pSrc);
    COleVariant(const COleVariant& varSrc);
    COleVariant(COleVariant&& varSrc) noexcept;
    COleVariant(LPCSTR lpszSrc);                       // VT_BSTR
    COleVariant(LPCSTR lpszSrc, VARTYPE vtSrc);        // VT_BSTR only
    COleVariant(const CString& strSrc);                // VT_BSTR
    COleVariant(BYTE nSrc);                            // VT_UI1
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);    // VT_I2 or VT_BOOL
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);     // VT_I4, VT_ERROR or VT_BOOL
    COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);     // as the 32-bit form
    COleVariant(float fltSrc);                         // VT_R4
    COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8); // VT_R8 or VT_DATE
    COleVariant(CY cySrc);                             // VT_CY
    ~COleVariant();

    const COleVariant& operator=(const VARIANT& varSrc);
    const COleVariant& operator=(const COleVariant& varSrc);
    const COleVariant& operator=(COleVariant&& varSrc) noexcept;
    const COleVariant& operator=(LPCSTR lpszSrc);
    const COleVariant& operator=(const CString& strSrc);
    const COleVariant& operator=(LONG lSrc);
    const COleVariant& operator=(double dblSrc);

    bool operator==(const VARIANT& varSrc) const;
    // Between two of these, so that C++20 finds one best comparison rather than it and its reverse.
    bool operator==(const COleVariant& other) const { return *this == static_cast<const VARIANT&>(other); }

    void Clear();
    // Coerces in place (or from pSrc into this); raises COleException on failure.
    void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
    // Takes over varSrc's contents, leaving it VT_EMPTY.
    void Attach(VARIANT& varSrc);
    // Hands over the contents, leaving this VT_EMPTY.
    VARIANT Detach();
    void SetString(LPCSTR lpszSrc, VARTYPE vtSrc);

    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};
