#pragma once
// Helpers of the automation code: strict VARIANT conversions (no coercion,
// never raising), the raising of dispatch exceptions with a formatted text,
// reference-count helpers and the locked-object lists with their dump.
//
// VariantToXXX accepts for each target only the types of its row, plus (only
// when allowByRef is exactly 1) the same types by reference and
// VT_BYREF | VT_VARIANT through any number of references:
//   char, BYTE                 the eight integer types, low 8 bits
//   short, WORD                the eight integer types, 8-bit ones extended by their sign, wider ones cut
//   int, long, DWORD (= UINT)  the eight integer types, narrower ones extended by their sign, 32-bit as they
//   are float, double              VT_R4, VT_R8 bool                       VT_BOOL CString VT_BSTR IUnknown*,
//   IDispatch*      VT_UNKNOWN, VT_DISPATCH (no reference added)
// The integer types are VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT and VT_UINT.
// A long receives the 32-bit value of the 32-bit platform the values were made for.
#include "platform/mfc/Array.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/ole/OleTypes.h"
#include "platform/ole/Unknown.h"

HRESULT VariantToXXX(const VARIANT* v, char* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, short* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, long* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, int* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, BYTE* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, WORD* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, DWORD* out, BOOL allowByRef); // also UINT
HRESULT VariantToXXX(const VARIANT* v, float* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, double* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, bool* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, CString* out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, IUnknown** out, BOOL allowByRef);
HRESULT VariantToXXX(const VARIANT* v, IDispatch** out, BOOL allowByRef);

// Appends the elements of a one-dimensional SAFEARRAY (VT_ARRAY | an accepted
// element type, or of VARIANTs converted one by one) to *out. An interface
// stored carries the reference taken when it was fetched.
HRESULT VariantToXXXArray(const VARIANT* v, CArray<char, char>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<short, short>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<long, long>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<int, int>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<BYTE, BYTE>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<WORD, WORD>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<DWORD, DWORD>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<float, float>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<double, double>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<bool, bool>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<CString, CString>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<IUnknown*, IUnknown*>* out, BOOL allowByRef);
HRESULT VariantToXXXArray(const VARIANT* v, CArray<IDispatch*, IDispatch*>* out, BOOL allowByRef);

// Raises a COleDispatchException with the code, the text formatted from
// format (printf rules, C locale) and the help id.
[[noreturn]] void QfxThrowOleDispatchException(WORD code, const char* format, UINT helpId, ...)
    __attribute__((format(printf, 2, 4)));
// The same with the format loaded from string resource formatId (empty when absent).
[[noreturn]] void QfxThrowOleDispatchException(WORD code, UINT formatId, UINT helpId, ...);

// AddRef / Release (ExternalAddRef / ExternalRelease) results; 0xFFFFFFFF for NULL.
ULONG SafeAddRef(IUnknown* p);
ULONG SafeRelease(IUnknown* p);
ULONG SafeAddRef(CCmdTarget* p);
ULONG SafeRelease(CCmdTarget* p);

void QfxOleLockApp(CObject* p);
void QfxOleUnlockApp(CObject* p);
// Empties both locked-object lists.
void QfxOleInitLockedList();
// Writes both lists to a text file; nothing happens when it cannot be opened.
void QfxOleDumpLockedObject(const char* path);

// Library-wide lists of locked objects (names, and the objects themselves).
extern CStringArray g_saLockedObjects;
extern CObArray g_oaLockedObjects;
