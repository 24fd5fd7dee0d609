/*
 * Defines the binary layout and the constants that automation clients and servers must agree on. A
 * value travels as a VARIANT whose vt tells which union member is valid; calls carry arrays of
 * them in DISPPARAMS, and failures come back as an HRESULT, with details in EXCEPINFO. Numeric
 * values and field order are part of the binary contract and cannot be changed on one side alone.
 */
#pragma once
// The OLE Automation value types: VARIANT, BSTR, CY, DECIMAL, DATE and the
// interface pointers they carry. BSTR is UTF-16; a VARIANT is 16 bytes.
#include "platform/win32/WinTypes.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;
using DISPID = LONG;

// True has all 16 bits set, so the bitwise complement of true is false. Test against
// VARIANT_FALSE: comparing with 1 or TRUE misses a true value.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

// A fixed-point amount: int64 holds the value times 10000, so 1.5 is stored as 15000. Lo and Hi
// view the same eight bytes as halves, with the low half first.
union CY {
    struct {
        uint32_t Lo;
        int32_t Hi;
    };
    LONGLONG int64;
};

// The value is the 96-bit integer Hi32:Lo64 divided by ten to the power of scale, negated when
// sign is DECIMAL_NEG. So 12.34 has Lo64 = 1234 and scale = 2, and one number can have several
// forms: 1234 with scale 2 equals 12340 with scale 3.
struct DECIMAL {
    WORD wReserved;
    BYTE scale;
    BYTE sign;
    uint32_t Hi32;
    ULONGLONG Lo64;
};
constexpr BYTE DECIMAL_NEG = 0x80;

// The low 12 bits name the base type and the high bits modify it. VT_ARRAY | VT_I4 is 0x2003 and
// VT_BYREF | VT_I4 is 0x4003; masking either with VT_TYPEMASK gives back 3, which is VT_I4.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
};

struct tagVARIANT;
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;
using LPVARIANT = VARIANT*;

// Only the member that vt names may be read; with VT_BYREF set it is the pointer form, such as
// plVal for VT_BYREF | VT_I4. The struct has no constructor or destructor, so plain assignment
// copies the bits, pointers included, without taking ownership: use VariantCopy for a second
// owner.
struct tagVARIANT {
    union {
        struct {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                FLOAT fltVal;
                DOUBLE dblVal;
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                SAFEARRAY* parray;
                BYTE* pbVal;
                SHORT* piVal;
                LONG* plVal;
                LONGLONG* pllVal;
                FLOAT* pfltVal;
                DOUBLE* pdblVal;
                VARIANT_BOOL* pboolVal;
                SCODE* pscode;
                CY* pcyVal;
                DATE* pdate;
                BSTR* pbstrVal;
                IUnknown** ppunkVal;
                IDispatch** ppdispVal;
                SAFEARRAY** pparray;
                VARIANT* pvarVal;
                void* byref;
                CHAR cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                INT intVal;
                UINT uintVal;
                DECIMAL* pdecVal;
                CHAR* pcVal;
                USHORT* puiVal;
                ULONG* pulVal;
                ULONGLONG* pullVal;
                INT* pintVal;
                UINT* puintVal;
            };
        };
        // Overlaps the whole struct, and its wReserved lies on vt. Storing a complete DECIMAL
        // therefore overwrites vt, so vt must be set to VT_DECIMAL afterwards.
        DECIMAL decVal;
    };
};

// The sizes are also the element steps of arrays of these types, so a change of layout has to stop
// the build.
static_assert(sizeof(CY) == 8);
static_assert(sizeof(DECIMAL) == 16);
static_assert(sizeof(VARIANT) == 16);

namespace vq {
// True when a VARIANT of this type holds its whole value in its own 16 bytes
// (no string, interface, array or reference that points elsewhere).
constexpr bool isSelfContainedVarType(VARTYPE vt) {
    // The whole vt is compared, modifier bits included: VT_I4 gives true, while VT_BYREF | VT_I4
    // (0x4003) matches no case and gives false.
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}
} // namespace vq

using LCID = DWORD;
// These are markers that stand for the configured system or user locale, not ids of a particular
// language.
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Member ids.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// Used as a named argument, not as a member: it marks the new value in a property put.
constexpr DISPID DISPID_PROPERTYPUT = -3;
// The member that hands out a collection's enumerator, as used by For Each loops.
constexpr DISPID DISPID_NEWENUM = -4;

// IDispatch::Invoke kinds of call.
constexpr WORD DISPATCH_METHOD = 0x1;
// The kinds are bits and can be combined: a caller that cannot tell a method from a property read
// passes 0x1 | 0x2 = 0x3.
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// Boolean to text gives a word such as True in place of -1 or 0.
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// Status codes of the automation run time.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001);
// The cast is needed because the literal does not fit a signed 32-bit value. The top bit marks
// failure, which is what FAILED tests; the next part is the facility (2 for dispatch) and the low
// 16 bits are the code, here 3.
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT DISP_E_UNKNOWNLCID = static_cast<HRESULT>(0x8002000C);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT DISP_E_NOTACOLLECTION = static_cast<HRESULT>(0x80020011);
constexpr HRESULT DISP_E_DIVBYZERO = static_cast<HRESULT>(0x80020012);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802B);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_APPNOTFOUND = static_cast<HRESULT>(0x800401F5);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);
// A call on an object whose server has gone.
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);
constexpr HRESULT RPC_E_SERVERFAULT = static_cast<HRESULT>(0x80010105);
// Already in HRESULT form, facility 7 around the Win32 code 0x6BA (1722), so FAILED recognises it
// despite the S in its name.
constexpr HRESULT RPC_S_SERVER_UNAVAILABLE = static_cast<HRESULT>(0x800706BA);
constexpr HRESULT RPC_S_CALL_FAILED = static_cast<HRESULT>(0x800706BE);

// The argument block of one IDispatch::Invoke call: arguments in reverse
// order (rgvarg[0] is the last one), then the ids of the named arguments.
struct DISPPARAMS {
    // For f(1, 2, 3), rgvarg[0] holds 3 and rgvarg[2] holds 1. Named arguments come first,
    // rgdispidNamedArgs[i] naming rgvarg[i], and cArgs counts them too. A property put has the new
    // value in rgvarg[0], named DISPID_PROPERTYPUT.
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What a server reports when a member raises an exception. A server may
// leave the texts to pfnDeferredFillIn, which the caller then calls.
struct EXCEPINFO {
    // A server identifies the error by either wCode or scode and leaves the other 0.
    WORD wCode;
    WORD wReserved;
    // The three strings pass to the caller, who must free them.
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
using LPEXCEPINFO = EXCEPINFO*;
