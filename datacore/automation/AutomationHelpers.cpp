/*
 * Unpacks VARIANTs into plain C++ values and arrays without coercion, and adds small helpers for
 * dispatch exceptions, reference counts and the locked-object lists. For a given target type,
 * accepts decides which VARTYPEs are allowed and convertValue reads one; toScalar applies the pair
 * to a single VARIANT, following references, and toArray applies it to the elements of a
 * SAFEARRAY. The exported overloads only forward to these templates. The two lists are shared
 * global state that is emptied and dumped here.
 */
#include "datacore/automation/AutomationHelpers.h"

#include <cstdarg>
#include <type_traits>

#include "platform/mfc/File.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ole/OleException.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Variant.h"

CStringArray g_saLockedObjects;
CObArray g_oaLockedObjects;

namespace {

// VT_I8 and VT_UI8 are left out, so a 64-bit integer is refused rather than cut.
bool isIntegerType(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

// The integer at p, extended by the sign of its own type.
long long readInteger(VARTYPE vt, const void* p) {
    switch (vt) {
    case VT_I1:
        return *static_cast<const int8_t*>(p);
    case VT_UI1:
        return *static_cast<const uint8_t*>(p);
    case VT_I2:
        return *static_cast<const int16_t*>(p);
    case VT_UI2:
        return *static_cast<const uint16_t*>(p);
    case VT_I4:
    case VT_INT:
        return *static_cast<const int32_t*>(p);
    default:
        return *static_cast<const uint32_t*>(p);
    }
}

// The whole type word is compared, so an added VT_ARRAY or VT_BYREF flag is refused. bool must be
// tested before the integral branch, which would also match it and let integers through.
template <class T> bool accepts(VARTYPE vt) {
    if constexpr (std::is_same_v<T, bool>)
        return vt == VT_BOOL;
    else if constexpr (std::is_floating_point_v<T>)
        return vt == VT_R4 || vt == VT_R8;
    else if constexpr (std::is_integral_v<T>)
        return isIntegerType(vt);
    else if constexpr (std::is_same_v<T, CString>)
        return vt == VT_BSTR;
    else if constexpr (std::is_same_v<T, IDispatch*>)
        return vt == VT_DISPATCH;
    else
        return vt == VT_UNKNOWN;
}

// Converts the value of type vt at p (an accepted type) into *out.
template <class T> void convertValue(VARTYPE vt, const void* p, T* out) {
    // p must point at a value of exactly type vt. Narrow targets keep the low bits: a VT_I4 of
    // 70000 becomes 4464 in a short. The long branch goes through int32_t because long may be 64
    // bits wide: a VT_UI4 of 4294967295 thus gives -1.
    if constexpr (std::is_same_v<T, bool>) {
        *out = *static_cast<const VARIANT_BOOL*>(p) != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        *out = vt == VT_R4 ? static_cast<T>(*static_cast<const float*>(p))
                           : static_cast<T>(*static_cast<const double*>(p));
    } else if constexpr (std::is_same_v<T, long>) {
        *out = static_cast<long>(static_cast<int32_t>(readInteger(vt, p)));
    } else if constexpr (std::is_integral_v<T>) {
        *out = static_cast<T>(readInteger(vt, p));
    } else if constexpr (std::is_same_v<T, CString>) {
        *out = CString(vq::bstrToUtf8(*static_cast<const BSTR*>(p)));
    } else {
        *out = *static_cast<T const*>(p);
    }
}

template <class T> HRESULT toScalar(const VARIANT* v, T* out, BOOL allowByRef) {
    for (int depth = 0; v && out; ++depth) {
        VARTYPE vt = v->vt;
        if (!(vt & VT_BYREF)) {
            if (!accepts<T>(vt))
                return E_FAIL;
            // The value members of the union share one address, so that of bVal serves for every
            // accepted type.
            convertValue(vt, &v->bVal, out);
            return S_OK;
        }
        // allowByRef must equal 1; another non-zero value counts as no. The depth limit ends a
        // chain of VARIANTs that leads back to itself, which would otherwise loop forever.
        if (allowByRef != 1 || !v->byref || depth > 64)
            return E_FAIL;
        VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
        if (base == VT_VARIANT) {
            v = v->pvarVal;
            continue;
        }
        if (!accepts<T>(base))
            return E_FAIL;
        convertValue(base, v->byref, out);
        return S_OK;
    }
    return E_FAIL;
}

// The SAFEARRAY of an array VARIANT (by reference only when allowed).
SAFEARRAY* arrayOf(const VARIANT* v, BOOL allowByRef, VARTYPE* elementType) {
    VARTYPE vt = v->vt;
    if (!(vt & VT_ARRAY))
        return nullptr;
    *elementType = static_cast<VARTYPE>(vt & VT_TYPEMASK);
    if (vt & VT_BYREF)
        return allowByRef == 1 && v->pparray ? *v->pparray : nullptr;
    return v->parray;
}

bool isOneDimensional(SAFEARRAY* psa, VARTYPE ownType) {
    VARTYPE vt = VT_EMPTY;
    return psa && SafeArrayGetDim(psa) == 1 && SUCCEEDED(SafeArrayGetVartype(psa, &vt)) && vt == ownType;
}

template <class T> HRESULT toArray(const VARIANT* v, CArray<T, T>* out, BOOL allowByRef) {
    if (!v || !out)
        return E_FAIL;
    VARTYPE elementType = VT_EMPTY;
    SAFEARRAY* psa = arrayOf(v, allowByRef, &elementType);
    bool variants = elementType == VT_VARIANT;
    if (!variants && !accepts<T>(elementType))
        return E_FAIL;
    // The array's own element type must be the one the VARIANT claims, so that
    // elements are never read as another type.
    if (!isOneDimensional(psa, elementType))
        return E_FAIL;
    LONG lower = 0;
    // These defaults describe an empty range, just as an empty array does: the size then grows by
    // 0 and the result is S_OK.
    LONG upper = -1;
    SafeArrayGetLBound(psa, 1, &lower);
    SafeArrayGetUBound(psa, 1, &upper);
    // Existing elements stay in front: with 2 in *out and bounds 1 to 3, the size becomes 5 and
    // index 1 lands at position 2. A failure further on returns E_FAIL with the array already
    // grown.
    int base = out->GetSize();
    out->SetSize(base + static_cast<int>(upper - lower + 1));
    for (LONG index = lower; index <= upper; ++index) {
        T& target = out->ElementAt(base + static_cast<int>(index - lower));
        if (variants) {
            VARIANT element;
            VariantInit(&element);
            if (FAILED(SafeArrayGetElement(psa, &index, &element)))
                return E_FAIL;
            // The 1 lets elements refer to other values even when the caller's allowByRef is 0;
            // that flag governs only the outer VARIANT.
            HRESULT hr = toScalar(&element, &target, 1);
            // A stored interface keeps the reference that came with the element.
            if (FAILED(hr) || !std::is_pointer_v<T>)
                VariantClear(&element);
            if (FAILED(hr))
                return E_FAIL;
            continue;
        }
        alignas(VARIANT) unsigned char value[sizeof(VARIANT)] = {};
        if (FAILED(SafeArrayGetElement(psa, &index, value))) {
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, CString>)
                return E_FAIL;
            continue;
        }
        convertValue(elementType, value, &target);
        // SafeArrayGetElement hands out a copy of the string, which is freed once the CString has
        // its own text. Interfaces are not released, as *out now holds that reference.
        if (elementType == VT_BSTR)
            SysFreeString(*reinterpret_cast<BSTR*>(value));
    }
    return S_OK;
}

} // namespace

// The templates are local to this source, so each supported target gets a pair of plain overloads.
// A new target also needs a fitting branch in accepts and convertValue, or it falls into their
// last ones.
#define VQ_VARIANT_TO(T)                                                                                     \
    HRESULT VariantToXXX(const VARIANT* v, T* out, BOOL allowByRef) {                                        \
        return toScalar(v, out, allowByRef);                                                                 \
    }                                                                                                        \
    HRESULT VariantToXXXArray(const VARIANT* v, CArray<T, T>* out, BOOL allowByRef) {                        \
        return toArray(v, out, allowByRef);                                                                  \
    }

VQ_VARIANT_TO(char)
VQ_VARIANT_TO(short)
VQ_VARIANT_TO(long)
VQ_VARIANT_TO(int)
VQ_VARIANT_TO(BYTE)
VQ_VARIANT_TO(WORD)
VQ_VARIANT_TO(DWORD)
VQ_VARIANT_TO(float)
VQ_VARIANT_TO(double)
VQ_VARIANT_TO(bool)
VQ_VARIANT_TO(CString)
VQ_VARIANT_TO(IUnknown*)
VQ_VARIANT_TO(IDispatch*)

#undef VQ_VARIANT_TO

void QfxThrowOleDispatchException(WORD code, const char* format, UINT helpId, ...) {
    CString text;
    va_list args;
    va_start(args, helpId);
    // A null format gives an empty text. va_end has to come before the throw, which does not
    // return.
    text.FormatV(format ? format : "", args);
    va_end(args);
    AfxThrowOleDispatchException(code, text, helpId);
}

void QfxThrowOleDispatchException(WORD code, UINT formatId, UINT helpId, ...) {
    std::string format = vq::loadResourceString(formatId);
    CString text;
    va_list args;
    va_start(args, helpId);
    text.FormatV(format.c_str(), args);
    va_end(args);
    AfxThrowOleDispatchException(code, text, helpId);
}

// 0xFFFFFFFF marks null, since 0 is a real answer of Release: the last reference is gone.
ULONG SafeAddRef(IUnknown* p) {
    return p ? p->AddRef() : 0xFFFFFFFFu;
}
ULONG SafeRelease(IUnknown* p) {
    return p ? p->Release() : 0xFFFFFFFFu;
}
ULONG SafeAddRef(CCmdTarget* p) {
    return p ? p->ExternalAddRef() : 0xFFFFFFFFu;
}
ULONG SafeRelease(CCmdTarget* p) {
    return p ? p->ExternalRelease() : 0xFFFFFFFFu;
}

// The object is ignored: only the application's lock count changes, and the lists stay as they
// are.
void QfxOleLockApp(CObject*) {
    AfxOleLockApp();
}
void QfxOleUnlockApp(CObject*) {
    AfxOleUnlockApp();
}

// RemoveAll drops the stored pointers without deleting the objects.
void QfxOleInitLockedList() {
    g_saLockedObjects.RemoveAll();
    g_oaLockedObjects.RemoveAll();
}

void QfxOleDumpLockedObject(const char* path) {
    CStdioFile file;
    if (!path || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return;
    file.WriteString("[g_saLockedObjects]\n[INDEX]\t[CLASS NAME]\n");
    for (int i = 0; i < g_saLockedObjects.GetSize(); ++i)
        file.WriteString(vq::formatC("%d\t%s\n", i, static_cast<LPCSTR>(g_saLockedObjects[i])).c_str());
    file.WriteString("\n[g_oaLockedObjects]\n[INDEX]\t[CLASS NAME]\n");
    for (int i = 0; i < g_oaLockedObjects.GetSize(); ++i) {
        CObject* object = g_oaLockedObjects[i];
        // The call needs a live object, so a pointer must leave the list before its object is
        // destroyed. Null entries are passed over, leaving a gap in the printed indexes.
        CRuntimeClass* rc = object ? object->GetRuntimeClass() : nullptr;
        if (rc)
            file.WriteString(vq::formatC("%d\t%s\n", i, rc->m_lpszClassName).c_str());
    }
    file.Close();
}
