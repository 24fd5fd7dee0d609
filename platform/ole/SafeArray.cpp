/*
 * Implements the SAFEARRAY functions on the C heap. An array is two allocations: a block with the
 * element type and the descriptor, and a zeroed data block that pvData points to, null when there
 * are no elements. The feature flags set at creation decide how elements are copied and released,
 * so copying, resizing, storing and destroying share copyElement and releaseElements. A lock count
 * guards the data block: while it is above 0, Redim and Destroy refuse to work.
 */
#include "platform/ole/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"

namespace {

// The element type is kept in a small header in front of the descriptor.
struct Header {
    VARTYPE vt;
    // Marks where the descriptor starts; the real block is longer. The alignment puts it at offset
    // 16 although vt takes only two bytes, so the SAFEARRAY behind it is suitably aligned.
    alignas(16) unsigned char descriptor[1];
};
constexpr size_t kHeaderSize = offsetof(Header, descriptor);

Header* headerOf(SAFEARRAY* psa) {
    // Valid only for descriptors made by SafeArrayCreate: any other has no header in front of it,
    // and the step back would land in foreign memory.
    return reinterpret_cast<Header*>(reinterpret_cast<unsigned char*>(psa) - kHeaderSize);
}

ULONG elementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    default:
        // Zero means that the type cannot be an element, and SafeArrayCreate refuses it. Combined
        // types such as VT_BYREF | VT_I4 end here too.
        return 0;
    }
}

// Types that own something get a flag of their own, which copyElement and releaseElements test. A
// new owning type needs an entry here and a branch in both, or its elements would be copied as
// plain bytes and never released.
USHORT featuresFor(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// A dimension with no elements makes the whole product 0.
size_t elementCount(const SAFEARRAY* psa) {
    size_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d)
        n *= psa->rgsabound[d].cElements;
    return n;
}

// Releases the elements from up to but not including to. The slots of strings and interfaces keep
// their stale pointers, so the caller must overwrite or free them next.
void releaseElements(SAFEARRAY* psa, size_t from, size_t to) {
    auto* p = static_cast<unsigned char*>(psa->pvData);
    for (size_t i = from; i < to; ++i) {
        void* e = p + i * psa->cbElements;
        if (psa->fFeatures & FADF_BSTR) {
            SysFreeString(*static_cast<BSTR*>(e));
        } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (auto* unk = *static_cast<IUnknown**>(e))
                unk->Release();
        } else if (psa->fFeatures & FADF_VARIANT) {
            VariantClear(static_cast<VARIANT*>(e));
        }
    }
}

// Copies one element value of the array's type from src into dst, which holds nothing.
HRESULT copyElement(SAFEARRAY* psa, void* dst, const void* src) {
    if (psa->fFeatures & FADF_BSTR) {
        BSTR s = *static_cast<const BSTR*>(src);
        // Copied by stored length, so embedded zero characters survive. A null string stays null
        // and is not an error.
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dst) = copy;
        return S_OK;
    }
    if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unk = *static_cast<IUnknown* const*>(src);
        if (unk)
            unk->AddRef();
        *static_cast<IUnknown**>(dst) = unk;
        return S_OK;
    }
    if (psa->fFeatures & FADF_VARIANT) {
        // dst may be raw memory, and VariantCopy clears its target first, so it needs a valid
        // empty VARIANT there.
        VariantInit(static_cast<VARIANT*>(dst));
        return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    }
    std::memcpy(dst, src, psa->cbElements);
    return S_OK;
}

// Turns one index per dimension into a byte offset, the first index varying fastest. In a 3 by 4
// VT_I4 array with lower bounds 0, indices {2, 1} give 2 + 1 * 3 = 5, so offset 20. offset is set
// only on success.
HRESULT offsetOf(SAFEARRAY* psa, const LONG* rgIndices, size_t& offset) {
    if (!psa || !rgIndices)
        return E_INVALIDARG;
    size_t index = 0;
    size_t stride = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& b = psa->rgsabound[d];
        // Subtracted in 64 bits, because an index far from a negative lower bound would overflow a
        // LONG.
        long long k = static_cast<long long>(rgIndices[d]) - b.lLbound;
        if (k < 0 || k >= static_cast<long long>(b.cElements))
            return DISP_E_BADINDEX;
        index += static_cast<size_t>(k) * stride;
        stride *= b.cElements;
    }
    offset = index * psa->cbElements;
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
    ULONG size = elementSize(vt);
    if (size == 0 || cDims == 0 || cDims > 60 || !rgsabound)
        return nullptr;
    size_t count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        count *= rgsabound[d].cElements;
        // Tested after each factor, so with a 64-bit size_t the product cannot wrap: at most 2^31
        // times a 32-bit count stays below 2^63. 65536 by 65536 is 2^32 and is refused.
        if (count > (size_t{1} << 31))
            return nullptr;
    }
    // SAFEARRAY already has room for one bound, hence cDims - 1.
    size_t descriptorSize = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
    void* block = std::malloc(kHeaderSize + descriptorSize);
    if (!block)
        return nullptr;
    auto* header = static_cast<Header*>(block);
    header->vt = vt;
    auto* psa = reinterpret_cast<SAFEARRAY*>(header->descriptor);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = featuresFor(vt);
    psa->cbElements = size;
    psa->cLocks = 0;
    psa->pvData = nullptr;
    for (UINT d = 0; d < cDims; ++d)
        psa->rgsabound[d] = rgsabound[d];
    if (count > 0) {
        // The zeros are valid elements: null strings, null interfaces and VT_EMPTY variants. That
        // lets an array be destroyed before it has been filled completely.
        psa->pvData = std::calloc(count, size);
        if (!psa->pvData) {
            std::free(block);
            return nullptr;
        }
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND b{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa)
        return S_OK;
    // Refused before anything is freed, so a locked array stays usable and can be destroyed after
    // the last unlock.
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    if (psa->pvData)
        releaseElements(psa, 0, elementCount(psa));
    std::free(psa->pvData);
    std::free(headerOf(psa));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    // Copying no array succeeds and yields no array.
    if (!psa)
        return S_OK;
    // The copy takes type and bounds from the source but starts without locks.
    SAFEARRAY* copy = SafeArrayCreate(headerOf(psa)->vt, psa->cDims, psa->rgsabound);
    if (!copy)
        return E_OUTOFMEMORY;
    size_t n = elementCount(psa);
    auto* src = static_cast<unsigned char*>(psa->pvData);
    auto* dst = static_cast<unsigned char*>(copy->pvData);
    for (size_t i = 0; i < n; ++i) {
        HRESULT hr = copyElement(psa, dst + i * psa->cbElements, src + i * psa->cbElements);
        if (FAILED(hr)) {
            // The elements not reached yet are still zero, so destroying the partial copy releases
            // just what was copied.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew)
        return E_INVALIDARG;
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // Only the last dimension can change. It varies slowest, so existing elements keep their
    // offsets and the data block only grows or shrinks at its end.
    SAFEARRAYBOUND& last = psa->rgsabound[psa->cDims - 1];
    size_t inner = 1;
    for (USHORT d = 0; d + 1 < psa->cDims; ++d)
        inner *= psa->rgsabound[d].cElements;
    // Going from 2 by 3 to 2 by 5, inner is 2, oldCount 6 and newCount 10; elements 6 to 9 are
    // then zeroed.
    size_t oldCount = inner * last.cElements;
    size_t newCount = inner * psaboundNew->cElements;
    // The elements cut off must be released while they are still in the block.
    if (newCount < oldCount)
        releaseElements(psa, newCount, oldCount);
    void* data = nullptr;
    if (newCount > 0) {
        // An array that was empty has a null pvData, for which realloc acts as malloc. The block
        // may move, so earlier pointers into the data become invalid.
        data = std::realloc(psa->pvData, newCount * psa->cbElements);
        if (!data)
            return E_OUTOFMEMORY;
        if (newCount > oldCount)
            std::memset(static_cast<unsigned char*>(data) + oldCount * psa->cbElements, 0,
                        (newCount - oldCount) * psa->cbElements);
    } else {
        // Freed explicitly, because realloc with size 0 does not behave the same everywhere.
        std::free(psa->pvData);
    }
    psa->pvData = data;
    // The lower bound is replaced along with the count.
    last = *psaboundNew;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
    return psa ? psa->cDims : 0;
}
UINT SafeArrayGetElemsize(SAFEARRAY* psa) {
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound)
        return E_INVALIDARG;
    // Dimensions count from 1, so dimension 1 is rgsabound[0].
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[nDim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    // The bound is inclusive: lower bound 1 with 3 elements gives 3, and lower bound 0 with none
    // gives -1.
    const SAFEARRAYBOUND& b = psa->rgsabound[nDim - 1];
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt)
        return E_INVALIDARG;
    *pvt = headerOf(psa)->vt;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa)
        return E_INVALIDARG;
    // A count, not a mutex: it keeps the data block in place but does not keep other threads out.
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa)
        return E_INVALIDARG;
    // Without this test an unmatched unlock would wrap the unsigned count and leave the array
    // locked for good.
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData)
        return E_INVALIDARG;
    // The lock is taken even when the array has no elements and the pointer handed out is null.
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}

// Gives the address of the slot itself, so for a string array the result points to the BSTR, not
// to its characters. No lock is taken.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
    if (!ppvData)
        return E_INVALIDARG;
    size_t offset = 0;
    HRESULT hr = offsetOf(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    *ppvData = static_cast<unsigned char*>(psa->pvData) + offset;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (!pv)
        return E_INVALIDARG;
    size_t offset = 0;
    HRESULT hr = offsetOf(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    const void* src = static_cast<unsigned char*>(psa->pvData) + offset;
    // Here pv is a live VARIANT whose old value VariantCopy releases; copyElement would treat it
    // as raw memory and lose that value. For the other types the old content of pv is simply
    // overwritten.
    if (psa->fFeatures & FADF_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(pv), static_cast<const VARIANT*>(src));
    return copyElement(psa, pv, src);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    size_t offset = 0;
    HRESULT hr = offsetOf(psa, rgIndices, offset);
    if (FAILED(hr))
        return hr;
    void* dst = static_cast<unsigned char*>(psa->pvData) + offset;
    const void* src = pv;
    // Strings and interfaces are passed as themselves, not by address.
    if (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
        src = &pv;
    else if (!pv)
        return E_INVALIDARG;
    // The new value is built aside first. A failed copy then leaves the old element untouched, and
    // storing an element over itself works, because its copy exists before the original is
    // released. A VARIANT is as large as the largest element type.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
    hr = copyElement(psa, fresh, src);
    if (FAILED(hr))
        return hr;
    // The byte offset divided by the element size is the position: offset 20 with 4-byte elements
    // releases element 5 alone.
    releaseElements(psa, offset / psa->cbElements, offset / psa->cbElements + 1);
    // Moves the copy into the slot, which now owns it, so fresh must not be released.
    std::memcpy(dst, fresh, psa->cbElements);
    return S_OK;
}
