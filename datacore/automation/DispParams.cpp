#include "datacore/automation/DispParams.h"

#include <cstring>

#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

namespace {

DISPID g_dispidPropertyPut = DISPID_PROPERTYPUT;

// Empties slots. Each type is written again on its own after the clear: the
// first argument set reads it back at once, and a narrow read of a wide
// store has to wait for it.
void emptySlots(VARIANTARG* slots, UINT n) {
    std::memset(static_cast<void*>(slots), 0, sizeof(VARIANTARG) * n);
    for (UINT i = 0; i < n; ++i)
        slots[i].vt = VT_EMPTY;
}

// Zeroed slots read as VT_EMPTY, so clearing one that was never set does nothing.
VARIANTARG* newSlots(UINT n) {
    return new VARIANTARG[n]();
}

// Copies the value of an argument of type vt into its slot.
void copyValue(VARIANTARG& slot, VARTYPE vt, const void* value) {
    if (vt == VT_VARIANT) {
        std::memcpy(&slot, value, sizeof(VARIANT));
        return;
    }
    VARTYPE base = static_cast<VARTYPE>(vt & VT_TYPEMASK);
    if (vt & (VT_BYREF | VT_ARRAY)) {
        // A reference or an array: the pointer, for every base type a VARIANT can refer to.
        bool known =
            base == VT_EMPTY || (base >= VT_I2 && base <= VT_DECIMAL) || (base >= VT_I1 && base <= VT_UINT);
        if (known)
            std::memcpy(&slot.byref, value, sizeof(void*));
        return;
    }
    // Bytes are copied by width, without conversion, so a VT_R4 can go through the 4-byte lVal.
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        std::memcpy(&slot.bVal, value, 1);
        break;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        std::memcpy(&slot.iVal, value, 2);
        break;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        std::memcpy(&slot.lVal, value, 4);
        break;
    case VT_BSTR:
        std::memcpy(&slot.bstrVal, value, sizeof(BSTR));
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        std::memcpy(&slot.punkVal, value, sizeof(void*));
        break;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        std::memcpy(&slot.dblVal, value, 8);
        break;
    case VT_DECIMAL: {
        DECIMAL d;
        std::memcpy(&d, value, sizeof d);
        slot.decVal = d;
        slot.vt = VT_DECIMAL; // the decimal's first field overlays the type
        break;
    }
    default:
        break; // VT_EMPTY, VT_NULL and types without a value member: the type alone
    }
}

} // namespace

CDispParams::CDispParams() : DISPPARAMS{nullptr, nullptr, 0, 0} {}

CDispParams::CDispParams(int n) : CDispParams() {
    SetSize(n);
}

CDispParams::~CDispParams() {
    SetSize(0);
}

void CDispParams::SetSize(int n) {
    if (n <= 0) {
        ClearAll();
        if (rgvarg != m_inlineSlots)
            delete[] rgvarg;
        rgvarg = nullptr;
        cArgs = 0;
        return;
    }
    auto count = static_cast<UINT>(n);
    if (!rgvarg) {
        rgvarg = count <= kInlineSlots ? m_inlineSlots : newSlots(count);
        emptySlots(rgvarg, count);
        cArgs = count;
    } else if (count > cArgs) {
        // The inline slots hold at most four; a block that has more is on the heap.
        VARIANTARG* grown = count <= kInlineSlots ? m_inlineSlots : newSlots(count);
        if (grown != rgvarg) {
            std::memcpy(static_cast<void*>(grown), rgvarg, sizeof(VARIANTARG) * cArgs);
            if (rgvarg != m_inlineSlots)
                delete[] rgvarg;
        }
        // New slots start VT_EMPTY, whatever a slot dropped earlier left there.
        emptySlots(grown + cArgs, count - cArgs);
        rgvarg = grown;
        cArgs = count;
    } else if (count < cArgs) {
        // The dropped slots would never be reached again: free their strings now.
        for (UINT s = count; s < cArgs; ++s)
            if (rgvarg[s].vt == VT_BSTR || rgvarg[s].vt == VT_DECIMAL)
                VariantClear(&rgvarg[s]);
        cArgs = count;
    }
}

// value is the address of the data, so for VT_BSTR the address of a BSTR. That string then belongs
// to the slot, and the caller must not free it.
void CDispParams::SetArg(int i, VARTYPE vt, const void* value) {
    ClearArg(i);
    VARIANTARG& slot = rgvarg[cArgs - 1 - static_cast<UINT>(i)];
    slot.vt = vt;
    // Zeroes all eight value bytes, so a narrower value leaves no remains of the old one and a
    // null value pointer gives zero.
    slot.llVal = 0;
    if (value)
        copyValue(slot, vt, value);
}

void CDispParams::SetBool(int i, BOOL value) {
    // VARIANT_TRUE is -1, so a BOOL of 1 or 2 has to be mapped, not copied.
    VARIANT_BOOL b = value ? VARIANT_TRUE : VARIANT_FALSE;
    SetArg(i, VT_BOOL, &b);
}

void CDispParams::SetBool(int i, BYTE value) {
    SetBool(i, static_cast<BOOL>(value));
}

void CDispParams::SetString(int i, const char* value) {
    BSTR s = value ? vq::bstrFromUtf8(value) : nullptr;
    SetArg(i, VT_BSTR, &s);
}

void CDispParams::SetVariant(int i, const VARIANT& value) {
    SetArg(i, VT_VARIANT, &value);
}

void CDispParams::ClearArg(int i) {
    // i must lie from 0 to cArgs - 1; with 3 arguments, argument 0 is slot 2. VariantClear leaves
    // VT_EMPTY, so a second clear has no effect.
    VARIANTARG& slot = rgvarg[cArgs - 1 - static_cast<UINT>(i)];
    if (slot.vt == VT_BSTR || slot.vt == VT_DECIMAL)
        VariantClear(&slot);
}

void CDispParams::ClearAll() {
    for (UINT i = 0; i < cArgs; ++i)
        ClearArg(static_cast<int>(i));
}

void CDispParams::PrepareNamedArgs(DISPPARAMS* params, WORD wFlags) {
    // A property put passes its new value as a named argument. Named arguments come first in
    // rgvarg, and slot 0 holds the highest-numbered argument. The DISPID is a global because
    // params keeps only its address.
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params->cNamedArgs = 1;
        params->rgdispidNamedArgs = &g_dispidPropertyPut;
    } else {
        params->cNamedArgs = 0;
        params->rgdispidNamedArgs = nullptr;
    }
}

// One object is shared by all callers, so none may resize or fill it.
CDispParams& CDispParams::EmptyParams() {
    static CDispParams empty;
    return empty;
}
