/*
 * Gives a VARIANT value semantics: constructors and assignments set the type together with the
 * matching union member, and the destructor releases the contents. Constructors run VariantInit
 * before anything else or take over a complete value, because VariantCopy and VariantClear read
 * the old type. Copies go through copyOrThrow and raise COleException on failure, while moves,
 * Attach and Detach hand over the bits and leave the source empty.
 */
#include "platform/ole/OleVariant.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/OleException.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"

namespace {
void copyOrThrow(VARIANT* dst, const VARIANT* src) {
    HRESULT hr = VariantCopy(dst, src);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// Overwrites v without releasing it, so v must hold nothing that needs freeing; callers initialise
// or clear it first. A null text becomes an empty string, still as VT_BSTR.
void setText(VARIANT* v, LPCSTR text) {
    v->vt = VT_BSTR;
    v->bstrVal = vq::bstrFromUtf8(text ? text : "");
}
} // namespace

COleVariant::COleVariant() {
    VariantInit(this);
}
COleVariant::COleVariant(const VARIANT& varSrc) {
    VariantInit(this);
    copyOrThrow(this, &varSrc);
}
COleVariant::COleVariant(const VARIANT* pSrc) {
    VariantInit(this);
    // A null pointer gives VT_EMPTY.
    if (pSrc)
        copyOrThrow(this, pSrc);
}
COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT() {
    VariantInit(this);
    copyOrThrow(this, &varSrc);
}
COleVariant::COleVariant(COleVariant&& varSrc) noexcept : tagVARIANT(varSrc) {
    // The base was copied bit by bit, so the source must forget its pointers or both destructors
    // would free them.
    VariantInit(&varSrc);
}
COleVariant::COleVariant(LPCSTR lpszSrc) {
    VariantInit(this);
    setText(this, lpszSrc);
}
COleVariant::COleVariant(LPCSTR lpszSrc, VARTYPE vtSrc) {
    VariantInit(this);
    SetString(lpszSrc, vtSrc);
}
COleVariant::COleVariant(const CString& strSrc) {
    VariantInit(this);
    setText(this, strSrc);
}
COleVariant::COleVariant(BYTE nSrc) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        // Normalised to -1 or 0: a source of 5 is stored as VARIANT_TRUE, not as 5.
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}
COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else {
        // Any other vtSrc, not just VT_I4, ends here without an error.
        vt = VT_I4;
        lVal = lSrc;
    }
}
// LONG and long are distinct types here. Without this overload a long argument would be ambiguous
// between the numeric constructors; a value outside the range of LONG does not survive the cast.
COleVariant::COleVariant(long lSrc, VARTYPE vtSrc) : COleVariant(static_cast<LONG>(lSrc), vtSrc) {}
COleVariant::COleVariant(float fltSrc) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}
COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc) {
    VariantInit(this);
    // A date is a double too and shares its storage, so setting dblVal serves both types.
    vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
    dblVal = dblSrc;
}
COleVariant::COleVariant(CY cySrc) {
    VariantInit(this);
    vt = VT_CY;
    cyVal = cySrc;
}
COleVariant::~COleVariant() {
    VariantClear(this);
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
    copyOrThrow(this, &varSrc);
    return *this;
}
const COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
    copyOrThrow(this, &varSrc);
    return *this;
}
const COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
    // Without this test a self-move would free the contents and then keep them.
    if (this != &varSrc) {
        VariantClear(this);
        static_cast<tagVARIANT&>(*this) = varSrc;
        VariantInit(&varSrc);
    }
    return *this;
}
const COleVariant& COleVariant::operator=(LPCSTR lpszSrc) {
    Clear();
    setText(this, lpszSrc);
    return *this;
}
const COleVariant& COleVariant::operator=(const CString& strSrc) {
    // The cast selects the LPCSTR overload; without it this operator would call itself.
    return *this = static_cast<LPCSTR>(strSrc);
}
const COleVariant& COleVariant::operator=(LONG lSrc) {
    Clear();
    vt = VT_I4;
    lVal = lSrc;
    return *this;
}
const COleVariant& COleVariant::operator=(double dblSrc) {
    Clear();
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

bool COleVariant::operator==(const VARIANT& v) const {
    // Nothing is converted for the comparison: 5 as VT_I2 and 5 as VT_I4 are unequal.
    if (vt != v.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return vq::bstrView(bstrVal) == vq::bstrView(v.bstrVal);
    case VT_I1:
    case VT_UI1:
        return bVal == v.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return iVal == v.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4:
        return lVal == v.lVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == v.dblVal;
    case VT_DECIMAL:
        // Compares the stored form, not the number: 10 with scale 1 and 1 with scale 0 are unequal
        // although both mean 1.
        return decVal.scale == v.decVal.scale && decVal.sign == v.decVal.sign &&
               decVal.Hi32 == v.decVal.Hi32 && decVal.Lo64 == v.decVal.Lo64;
    default:
        // Interfaces, arrays and references compare by pointer, so two arrays with equal elements
        // in separate storage are unequal. VT_CY and the 64-bit integers compare by value.
        return llVal == v.llVal;
    }
}

void COleVariant::Clear() {
    VariantClear(this);
}

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
    if (!pSrc)
        pSrc = this;
    // In place with the type already right there is nothing to do. With another source the call
    // goes on even for equal types, since the value still has to be copied into this.
    if (pSrc == this && vt == vartype)
        return;
    HRESULT hr = VariantChangeType(this, pSrc, 0, vartype);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

void COleVariant::Attach(VARIANT& varSrc) {
    Clear();
    // No string is copied and no reference added: ownership moves with the bits, and the reset of
    // varSrc completes the move.
    static_cast<tagVARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

VARIANT COleVariant::Detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
}

void COleVariant::SetString(LPCSTR lpszSrc, VARTYPE vtSrc) {
    // Checked before Clear, so a refused type leaves the old value in place.
    if (vtSrc != VT_BSTR)
        AfxThrowOleException(DISP_E_BADVARTYPE);
    Clear();
    setText(this, lpszSrc);
}
