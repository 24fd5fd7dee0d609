/*
 * Wraps the SafeArray functions in an object that owns one array through its VARIANT base. Copying
 * duplicates the array, while Attach and Detach move it without copying elements. The element
 * calls pass parray straight on, and a failing status becomes a COleException through check, so
 * callers need no status tests. The destructor is the exception: it drops the status, since it
 * must not throw.
 */
#include "platform/ole/OleSafeArray.h"

#include <vector>

#include "platform/ole/OleException.h"
#include "platform/ole/Variant.h"

namespace {
void check(HRESULT hr) {
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
} // namespace

COleSafeArray::COleSafeArray() {
    VariantInit(this);
}

COleSafeArray::COleSafeArray(const SAFEARRAY* psaSrc, VARTYPE vtSrc) {
    VariantInit(this);
    SAFEARRAY* copy = nullptr;
    check(SafeArrayCopy(const_cast<SAFEARRAY*>(psaSrc), &copy));
    // vtSrc must be the element type psaSrc was created with; it is not compared with the array.
    vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    parray = copy;
}

COleSafeArray::COleSafeArray(const VARIANT& varSrc) {
    VariantInit(this);
    if (!(varSrc.vt & VT_ARRAY))
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    check(VariantCopy(this, &varSrc));
}

COleSafeArray::COleSafeArray(const COleSafeArray& saSrc) : tagVARIANT() {
    VariantInit(this);
    check(VariantCopy(this, &saSrc));
}

COleSafeArray::~COleSafeArray() {
    VariantClear(this);
}

COleSafeArray& COleSafeArray::operator=(const COleSafeArray& saSrc) {
    check(VariantCopy(this, &saSrc));
    return *this;
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements) {
    std::vector<SAFEARRAYBOUND> bounds(dwDims);
    for (DWORD d = 0; d < dwDims; ++d)
        bounds[d] = SAFEARRAYBOUND{rgElements[d], 0};
    Create(vtSrc, dwDims, bounds.data());
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds) {
    // The old array goes first, so a failed creation leaves this empty. SafeArrayCreate also
    // returns null for an unsupported type or unusable bounds, and those surface as E_OUTOFMEMORY
    // as well.
    Clear();
    SAFEARRAY* psa = SafeArrayCreate(vtSrc, dwDims, rgsabounds);
    if (!psa)
        AfxThrowOleException(E_OUTOFMEMORY);
    vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    parray = psa;
}

void COleSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, LONG nLBound) {
    SAFEARRAYBOUND bound{dwElements, nLBound};
    Create(vtSrc, 1, &bound);
    if (!pvSrcData)
        return;
    const auto* src = static_cast<const unsigned char*>(pvSrcData);
    ULONG size = parray->cbElements;
    for (DWORD i = 0; i < dwElements; ++i) {
        // Source positions count from 0, array indices from nLBound: with VT_I4 and nLBound 1, i =
        // 2 reads the source at byte 8 and fills index 3.
        LONG index = nLBound + static_cast<LONG>(i);
        const void* element = src + static_cast<size_t>(i) * size;
        // Strings and interfaces are put as themselves.
        void* value = (vtSrc == VT_BSTR || vtSrc == VT_DISPATCH || vtSrc == VT_UNKNOWN)
                          ? *static_cast<void* const*>(element)
                          : const_cast<void*>(element);
        check(SafeArrayPutElement(parray, &index, value));
    }
}

void COleSafeArray::Attach(VARIANT& varSrc) {
    if (!(varSrc.vt & VT_ARRAY))
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    Clear();
    // The array changes hands as a bitwise copy; resetting the source afterwards keeps it from
    // being freed twice.
    static_cast<tagVARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

VARIANT COleSafeArray::Detach() {
    // The caller now owns the array and must release it with VariantClear.
    VARIANT v = *this;
    VariantInit(this);
    return v;
}

void COleSafeArray::Clear() {
    check(VariantClear(this));
}

DWORD COleSafeArray::GetDim() {
    return SafeArrayGetDim(parray);
}
DWORD COleSafeArray::GetElemSize() {
    return SafeArrayGetElemsize(parray);
}

DWORD COleSafeArray::GetOneDimSize() {
    LONG lower = 0;
    LONG upper = 0;
    GetLBound(1, &lower);
    GetUBound(1, &upper);
    // Bounds 1 to 3 give 3. An empty array has an upper bound one below the lower, which gives 0.
    return static_cast<DWORD>(upper - lower + 1);
}

void COleSafeArray::ResizeOneDim(DWORD dwElements) {
    LONG lower = 0;
    GetLBound(1, &lower);
    // The lower bound is kept, because Redim replaces the whole bound and not just the count.
    SAFEARRAYBOUND bound{dwElements, lower};
    Redim(&bound);
}

void COleSafeArray::Redim(SAFEARRAYBOUND* psaboundNew) {
    check(SafeArrayRedim(parray, psaboundNew));
}
void COleSafeArray::GetLBound(DWORD dwDim, LONG* pLBound) {
    check(SafeArrayGetLBound(parray, dwDim, pLBound));
}
void COleSafeArray::GetUBound(DWORD dwDim, LONG* pUBound) {
    check(SafeArrayGetUBound(parray, dwDim, pUBound));
}
void COleSafeArray::GetElement(LONG* rgIndices, void* pvData) {
    // pvData receives a copy that the caller owns. For a VARIANT array it must point to an
    // initialised VARIANT, since VariantCopy clears the target first.
    check(SafeArrayGetElement(parray, rgIndices, pvData));
}
void COleSafeArray::PutElement(LONG* rgIndices, void* pvData) {
    check(SafeArrayPutElement(parray, rgIndices, pvData));
}
void COleSafeArray::AccessData(void** ppvData) {
    // Takes a lock, so Redim fails with DISP_E_ARRAYISLOCKED until UnaccessData has been called
    // once for each AccessData.
    check(SafeArrayAccessData(parray, ppvData));
}
void COleSafeArray::UnaccessData() {
    check(SafeArrayUnaccessData(parray));
}
void COleSafeArray::Lock() {
    check(SafeArrayLock(parray));
}
void COleSafeArray::Unlock() {
    check(SafeArrayUnlock(parray));
}
void COleSafeArray::PtrOfIndex(LONG* rgIndices, void** ppvData) {
    // No lock is taken: the pointer is good only until the array is resized or freed.
    check(SafeArrayPtrOfIndex(parray, rgIndices, ppvData));
}
void COleSafeArray::Copy(LPSAFEARRAY* ppsa) {
    check(SafeArrayCopy(parray, ppsa));
}
