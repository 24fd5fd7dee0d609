/*
 * Builds VARIANTs for the tests and turns them into comparable text. The builders start from a
 * tagged VARIANT and fill in the matching union member; describe goes the other way and reads the
 * member that the tag selects. One string comparison therefore checks both type and value. VARIANT
 * is a plain struct without a destructor, so whoever builds one that owns a resource must clear
 * it.
 */
#pragma once
// Small VARIANT builders and a text form of a VARIANT for the tests.
#include <string>

#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"

namespace testvar {

inline VARIANT of(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    // Sets only the tag. For a type with a payload, the caller must fill the matching member
    // before the VARIANT is read or cleared.
    v.vt = vt;
    return v;
}
inline VARIANT i2(SHORT x) {
    auto v = of(VT_I2);
    v.iVal = x;
    return v;
}
inline VARIANT i4(LONG x) {
    auto v = of(VT_I4);
    v.lVal = x;
    return v;
}
inline VARIANT ui4(ULONG x) {
    auto v = of(VT_UI4);
    v.ulVal = x;
    return v;
}
inline VARIANT i8(LONGLONG x) {
    auto v = of(VT_I8);
    v.llVal = x;
    return v;
}
inline VARIANT r4(float x) {
    auto v = of(VT_R4);
    v.fltVal = x;
    return v;
}
inline VARIANT r8(double x) {
    auto v = of(VT_R8);
    v.dblVal = x;
    return v;
}
inline VARIANT date(double x) {
    // Whole days count from 1899-12-30 and the fraction is the time of day, so 0.25 is 06:00 on
    // day 0.
    auto v = of(VT_DATE);
    v.date = x;
    return v;
}
inline VARIANT cy(LONGLONG scaled) {
    auto v = of(VT_CY);
    // Currency is an integer in units of 1/10000: 12345 means 1.2345.
    v.cyVal.int64 = scaled;
    return v;
}
inline VARIANT boolean(VARIANT_BOOL x) {
    auto v = of(VT_BOOL);
    // Takes the raw VARIANT_BOOL, where true is -1 rather than 1.
    v.boolVal = x;
    return v;
}
inline VARIANT error(SCODE x) {
    auto v = of(VT_ERROR);
    v.scode = x;
    return v;
}
inline VARIANT str(const char* s) {
    auto v = of(VT_BSTR);
    // Allocates a BSTR that the VARIANT owns, so it needs a VariantClear.
    v.bstrVal = vq::bstrFromUtf8(s);
    return v;
}

// An object that only counts the references it is given.
struct CountingDispatch : IDispatch {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** p) override {
        *p = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Does not delete the object at zero, so it can live on the stack and refs can still be read
    // after the last release.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// "I4:42", "BSTR:abc", "R8:2.5", ...
inline std::string describe(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I1:
        return vq::formatC("I1:%d", v.cVal);
    case VT_UI1:
        return vq::formatC("UI1:%u", v.bVal);
    case VT_I2:
        return vq::formatC("I2:%d", v.iVal);
    case VT_UI2:
        return vq::formatC("UI2:%u", v.uiVal);
    case VT_I4:
        return vq::formatC("I4:%d", v.lVal);
    case VT_UI4:
        return vq::formatC("UI4:%u", v.ulVal);
    case VT_INT:
        return vq::formatC("INT:%d", v.intVal);
    case VT_I8:
        return vq::formatC("I8:%lld", v.llVal);
    case VT_UI8:
        return vq::formatC("UI8:%llu", v.ullVal);
    case VT_R4:
        // Nine significant digits tell any two floats apart, and 17 do the same for doubles below,
        // so values that differ do not print alike.
        return vq::formatC("R4:%.9g", v.fltVal);
    case VT_R8:
        return vq::formatC("R8:%.17g", v.dblVal);
    case VT_DATE:
        return vq::formatC("DATE:%.17g", v.date);
    case VT_CY:
        return vq::formatC("CY:%lld", v.cyVal.int64);
    case VT_BOOL:
        return vq::formatC("BOOL:%d", v.boolVal);
    case VT_ERROR:
        return vq::formatC("ERROR:%08X", static_cast<unsigned>(v.scode));
    case VT_BSTR:
        return "BSTR:" + vq::bstrToUtf8(v.bstrVal);
    case VT_DECIMAL:
        // Shows the unscaled low 64 bits and the power of ten: 15 with scale 1 and the sign set
        // prints as DECIMAL:-15/10^1.
        return vq::formatC("DECIMAL:%s%llu/10^%u", v.decVal.sign ? "-" : "", v.decVal.Lo64, v.decVal.scale);
    default:
        // Types without a case print their tag only, so a reference to a LONG (0x4003) becomes
        // VT16387 and its pointer is not followed.
        return vq::formatC("VT%u", v.vt);
    }
}

} // namespace testvar
