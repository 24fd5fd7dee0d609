#pragma once
// Dispatch maps and interface maps of command targets.
//
//   class CShape : public CCmdTarget {
//       ...
//       double Area(double scale);
//       BSTR GetName();
//       void SetName(LPCSTR name);
//       DECLARE_DISPATCH_MAP()
//   };
//   BEGIN_DISPATCH_MAP(CShape, CCmdTarget)
//       DISP_FUNCTION(CShape, "Area", Area, VT_R8, VTS_R8)
//       DISP_PROPERTY_EX(CShape, "Name", GetName, SetName, VT_BSTR)
//   END_DISPATCH_MAP()
//
// Arguments are coerced to the VTS_ types listed for the member before the
// handler runs; a handler's C++ parameter receives the coerced value
// (VTS_BSTR as LPCSTR or const CString&, VTS_VARIANT as const VARIANT& or
// VARIANT*, by-reference codes as pointers). A VTS_VARIANT argument that the
// caller leaves out arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND. A
// handler's result is converted to the member's type; a BSTR, an interface or
// a VARIANT that it returns is handed to the caller.
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"

// Parameter codes: the VARTYPE, with 0x40 for a by-reference parameter.
#define VTS_NONE ""
// Codes are written side by side and joined into one string, a character per parameter: VTS_I4
// VTS_BSTR gives two characters. The string's length is the parameter count, so no code may be
// zero.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
// By-reference codes hand the handler a pointer to the caller's storage; the caller must pass
// exactly that by-reference type, as ArgFrame::add does not convert to one.
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"

namespace vq {

// The members of a dispatch map and its bases, looked up by name (ASCII
// letters folded) through a hash table and by numbered id through the
// entry counts of each level; made once per map, on its first lookup.
class DispatchNameIndex {
public:
    static const DispatchNameIndex& of(const DispatchMap* map);

    // The member's id (its own, or numbered by depth and position), or DISPID_UNKNOWN.
    DISPID find(const OLECHAR* name) const;
    // The entry of a name given narrow, or null.
    const DispatchMapEntry* entryNamed(const char* name) const;
    // The entry at a position of the map at a depth of the chain, or null.
    const DispatchMapEntry* entryAt(int depth, int position) const;
    // The first entry, from the top map down, that gives itself this id, or null.
    const DispatchMapEntry* entryWithId(DISPID dispid) const;

private:
    explicit DispatchNameIndex(const DispatchMap* top);
    struct Level {
        const DispatchMapEntry* entries;
        int count;
    };
    struct Slot {
        uint32_t hash = 0;
        const DispatchMapEntry* entry = nullptr; // null: empty
        DISPID dispid = DISPID_UNKNOWN;
    };
    template <class Unit> const Slot* slotNamed(const Unit* name) const;

    std::vector<Level> m_levels; // the map, then its bases
    std::vector<Slot> m_slots;   // a power of two, at most half full
};

// The wCode of the exceptions raised for members that cannot be read or set.
constexpr WORD kGetNotSupportedCode = 0xF002;
constexpr WORD kSetNotSupportedCode = 0xF003;

// The VARTYPE that a parameter code stands for.
constexpr VARTYPE varTypeOfParamCode(unsigned char code) {
    // The low six bits are the VARTYPE itself. VTS_I4 (0x03) gives VT_I4; VTS_PI4 (0x43) gives 3
    // with VT_BYREF added, 0x4003.
    return static_cast<VARTYPE>((code & 0x3F) | ((code & 0x40) ? VT_BYREF : 0));
}

// Reads a coerced scalar VARIANT as a number of type T.
template <class T> T numberFromVariant(const VARIANT& v) {
    switch (v.vt) {
    case VT_I1:
        return static_cast<T>(v.cVal);
    case VT_UI1:
        return static_cast<T>(v.bVal);
    case VT_I2:
        return static_cast<T>(v.iVal);
    case VT_UI2:
        return static_cast<T>(v.uiVal);
    case VT_I4:
        return static_cast<T>(v.lVal);
    case VT_UI4:
        return static_cast<T>(v.ulVal);
    case VT_INT:
        return static_cast<T>(v.intVal);
    case VT_UINT:
        return static_cast<T>(v.uintVal);
    case VT_I8:
        return static_cast<T>(v.llVal);
    case VT_UI8:
        return static_cast<T>(v.ullVal);
    case VT_R4:
        return static_cast<T>(v.fltVal);
    case VT_R8:
        return static_cast<T>(v.dblVal);
    case VT_DATE:
        return static_cast<T>(v.date);
    case VT_ERROR:
        return static_cast<T>(v.scode);
    case VT_BOOL:
        // VARIANT_TRUE is -1; a numeric parameter receives 1 instead, so it can be compared with
        // TRUE.
        return static_cast<T>(v.boolVal ? 1 : 0);
    default:
        // Reached by types without a plain number here, such as VT_EMPTY, VT_CY, strings and
        // by-reference values: the handler sees zero and no error.
        return T{};
    }
}

// One handler argument made from its coerced VARIANT.
template <class A, class Enable = void> struct DispatchArg;

template <class A> struct DispatchArg<A, std::enable_if_t<std::is_arithmetic_v<A>>> {
    explicit DispatchArg(VARIANT& v) : value(numberFromVariant<A>(v)) {}
    A get() { return value; }
    A value;
};

// Holds the UTF-8 copy that the pointer refers to. It dies when callHandler returns, so a handler
// that keeps the text must copy it.
template <> struct DispatchArg<LPCSTR> {
    explicit DispatchArg(VARIANT& v) : text(bstrToUtf8(v.vt == VT_BSTR ? v.bstrVal : nullptr)) {}
    LPCSTR get() { return text.c_str(); }
    std::string text;
};

template <> struct DispatchArg<CString> {
    explicit DispatchArg(VARIANT& v) : text(bstrToUtf8(v.vt == VT_BSTR ? v.bstrVal : nullptr)) {}
    const CString& get() { return text; }
    CString text;
};

template <> struct DispatchArg<CY> {
    explicit DispatchArg(VARIANT& v) : value(v.cyVal) {}
    CY get() { return value; }
    CY value;
};

// Refers to the frame's VARIANT. A handler that takes VARIANT& changes that copy, not the
// caller's, and must not clear it, since its string or interface may be borrowed from the caller.
template <> struct DispatchArg<VARIANT> {
    explicit DispatchArg(VARIANT& v) : var(v) {}
    VARIANT& get() { return var; }
    VARIANT& var;
};

// With a by-reference VARIANT the pointer leads to the caller's own variable, so what the handler
// writes there comes back. Otherwise it leads to the frame's slot, and what is written stays
// there.
template <> struct DispatchArg<VARIANT*> {
    explicit DispatchArg(VARIANT& v) : var(v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v) {}
    VARIANT* get() { return var; }
    VARIANT* var;
};

template <> struct DispatchArg<const VARIANT*> : DispatchArg<VARIANT*> {
    using DispatchArg<VARIANT*>::DispatchArg;
};

// The pointer is borrowed for the call: a handler that keeps it must add a reference. Any type but
// VT_DISPATCH gives null.
template <> struct DispatchArg<IDispatch*> {
    explicit DispatchArg(VARIANT& v) : p(v.vt == VT_DISPATCH ? v.pdispVal : nullptr) {}
    IDispatch* get() { return p; }
    IDispatch* p;
};

template <> struct DispatchArg<IUnknown*> {
    explicit DispatchArg(VARIANT& v) : p(v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH ? v.punkVal : nullptr) {}
    IUnknown* get() { return p; }
    IUnknown* p;
};

template <> struct DispatchArg<BSTR> {
    explicit DispatchArg(VARIANT& v) : s(v.vt == VT_BSTR ? v.bstrVal : nullptr) {}
    BSTR get() { return s; }
    BSTR s;
};

// A by-reference parameter (VTS_PI4, VTS_PBSTR, ...): the caller's storage.
template <class T>
struct DispatchArg<T*, std::enable_if_t<!std::is_same_v<T, const char> && !std::is_same_v<T, VARIANT> &&
                                        !std::is_same_v<T, const VARIANT> && !std::is_same_v<T, IDispatch> &&
                                        !std::is_same_v<T, IUnknown> && !std::is_same_v<T, OLECHAR>>> {
    // A bare cast: nothing compares T with the parameter code, so VTS_PI4 needs a pointer to a
    // 32-bit integer and VTS_PR8 a double*.
    explicit DispatchArg(VARIANT& v) : p(static_cast<T*>(v.byref)) {}
    T* get() { return p; }
    T* p;
};

// The natural VARIANT of a handler's result, handed over to the caller.
template <class R> void naturalVariant(R&& r, VARIANT& out) {
    using T = std::decay_t<R>;
    // Chooses the VARTYPE from the C++ type alone. The member's declared type is applied later by
    // storeDispatchResult, so a DATE, being a double, starts as VT_R8 and a BOOL, being an int, as
    // VT_I4.
    VariantInit(&out);
    // bool has to come before the integer branches: it is an integral type of one byte and would
    // otherwise become VT_UI1 with the value 1.
    if constexpr (std::is_same_v<T, bool>) {
        out.vt = VT_BOOL;
        out.boolVal = r ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_same_v<T, double>) {
        out.vt = VT_R8;
        out.dblVal = r;
    } else if constexpr (std::is_same_v<T, float>) {
        out.vt = VT_R4;
        out.fltVal = r;
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        out.vt = std::is_signed_v<T> ? VT_I1 : VT_UI1;
        // bVal and cVal share the union, so writing the unsigned member stores the right bits for
        // both signs; the wider branches do the same with their signed member.
        out.bVal = static_cast<BYTE>(r);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        out.vt = std::is_signed_v<T> ? VT_I2 : VT_UI2;
        out.iVal = static_cast<SHORT>(r);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
        out.vt = std::is_signed_v<T> ? VT_I4 : VT_UI4;
        out.lVal = static_cast<LONG>(r);
    } else if constexpr (std::is_integral_v<T>) {
        out.vt = std::is_signed_v<T> ? VT_I8 : VT_UI8;
        out.llVal = static_cast<LONGLONG>(r);
    } else if constexpr (std::is_same_v<T, BSTR>) {
        out.vt = VT_BSTR;
        // Not copied: the VARIANT takes over the string, so the handler must return one it
        // allocated and no longer uses.
        out.bstrVal = r;
    } else if constexpr (std::is_same_v<T, CString>) {
        out.vt = VT_BSTR;
        out.bstrVal = bstrFromUtf8(r.str());
    } else if constexpr (std::is_same_v<T, LPCSTR> || std::is_same_v<T, LPSTR>) {
        out.vt = VT_BSTR;
        out.bstrVal = bstrFromUtf8(r ? r : "");
    } else if constexpr (std::is_same_v<T, IDispatch*>) {
        out.vt = VT_DISPATCH;
        // No reference is added here. The receiver of the result releases it, so the handler must
        // return a counted pointer, such as one from GetIDispatch(TRUE).
        out.pdispVal = r;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        out.vt = VT_UNKNOWN;
        out.punkVal = r;
    } else if constexpr (std::is_same_v<T, CY>) {
        out.vt = VT_CY;
        out.cyVal = r;
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        out = r;
    } else {
        static_assert(sizeof(T) == 0, "unsupported result type of a dispatch handler");
    }
}

// Stores a handler's result into the result VARIANT, whose vt names the member's type.
HRESULT storeDispatchResult(VARIANT& natural, VARIANT* result);

// Calls a handler with its arguments made from the coerced VARIANTs and stores its result.
template <class R, class... A, class Call, size_t... I>
HRESULT callHandler(Call&& call, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
    [[maybe_unused]] std::tuple<DispatchArg<std::remove_cv_t<std::remove_reference_t<A>>>...> held{
        DispatchArg<std::remove_cv_t<std::remove_reference_t<A>>>(args[I])...};
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(held).get()...);
        return S_OK;
    } else {
        VARIANT natural;
        naturalVariant(call(std::get<I>(held).get()...), natural);
        // A result of the member's own type is handed over as it is: a scalar by its value alone,
        // which is cheaper than moving the whole VARIANT just written.
        if (result && result->vt == natural.vt) {
            if constexpr (std::is_same_v<std::decay_t<R>, VARIANT>) {
                *result = natural;
            } else {
                result->wReserved1 = result->wReserved2 = result->wReserved3 = 0;
                result->llVal = natural.llVal;
            }
            return S_OK;
        }
        return storeDispatchResult(natural, result);
    }
}

template <auto F> struct DispatchMethod;

template <class C, class R, class... A, R (C::*F)(A...)> struct DispatchMethod<F> {
    static HRESULT call(CCmdTarget* target, VARIANT* args, VARIANT* result) {
        // An unchecked downcast, which holds because Invoke passes the object whose own maps
        // supplied the entry. C is the class that declares the member, which may be a base of the
        // class in the map.
        C* obj = static_cast<C*>(target);
        return callHandler<R, A...>(
            [obj](auto&&... a) -> R { return (obj->*F)(std::forward<decltype(a)>(a)...); }, args, result,
            std::index_sequence_for<A...>{});
    }
};

template <class C, class R, class... A, R (C::*F)(A...) const> struct DispatchMethod<F> {
    static HRESULT call(CCmdTarget* target, VARIANT* args, VARIANT* result) {
        const C* obj = static_cast<const C*>(target);
        return callHandler<R, A...>(
            [obj](auto&&... a) -> R { return (obj->*F)(std::forward<decltype(a)>(a)...); }, args, result,
            std::index_sequence_for<A...>{});
    }
};

// GetNotSupported and SetNotSupported stand for "no handler".
template <auto F> constexpr DispatchHandler dispatchHandler() {
    // Those two are static members, so their address is a plain function pointer, while a real
    // handler's is a member pointer. The null makes Invoke raise the matching exception.
    if constexpr (std::is_same_v<decltype(F), void (*)()>)
        return nullptr;
    else
        return &DispatchMethod<F>::call;
}

// A member variable served as a property.
template <auto M> struct DispatchMember;

template <class C, class T, T C::*M> struct DispatchMember<M> {
    static HRESULT get(CCmdTarget* target, VARIANT*, VARIANT* result) {
        VARIANT natural;
        naturalVariant(T(static_cast<C*>(target)->*M), natural);
        return storeDispatchResult(natural, result);
    }
    static HRESULT set(CCmdTarget* target, VARIANT* args, VARIANT*) {
        // The property has no parameters, so the value that buildArgs appends last is args[0],
        // already coerced to the property's type.
        DispatchArg<T> arg(args[0]);
        static_cast<C*>(target)->*M = arg.get();
        return S_OK;
    }
};

// Notify runs after the member holds the new value, and only if storing it succeeded. Its return
// value is dropped through the null result. If it throws, Invoke reports the failure but the new
// value stays.
template <auto M, auto Notify> struct DispatchNotifyMember {
    static HRESULT set(CCmdTarget* target, VARIANT* args, VARIANT* result) {
        HRESULT hr = DispatchMember<M>::set(target, args, result);
        if (SUCCEEDED(hr))
            DispatchMethod<Notify>::call(target, args, nullptr);
        return hr;
    }
};

} // namespace vq

// GetThisDispatchMap is static, so a derived class can link to exactly this class's table; the
// virtual GetDispatchMap gives the table of the object's real class, where lookups start. The
// macro leaves the access at public for what follows it.
#define DECLARE_DISPATCH_MAP()                                                                               \
private:                                                                                                     \
    static const vq::DispatchMapEntry _dispatchEntries[];                                                    \
    static const vq::DispatchMap dispatchMap;                                                                \
                                                                                                             \
public:                                                                                                      \
    [[maybe_unused]] static const vq::DispatchMap* GetThisDispatchMap();                                     \
    const vq::DispatchMap* GetDispatchMap() const override;

// The base is linked by the function that returns its map, since the map itself is private to its
// class. The macro ends inside the open initialiser of the entries, so only entry macros and
// END_DISPATCH_MAP may follow. Entry order counts: it decides the ids of entries without an
// explicit one.
#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                              \
    const vq::DispatchMap* theClass::GetThisDispatchMap() {                                                  \
        return &theClass::dispatchMap;                                                                       \
    }                                                                                                        \
    const vq::DispatchMap* theClass::GetDispatchMap() const {                                                \
        return &theClass::dispatchMap;                                                                       \
    }                                                                                                        \
    const vq::DispatchMap theClass::dispatchMap = {&baseClass::GetThisDispatchMap,                           \
                                                   &theClass::_dispatchEntries[0]};                          \
    const vq::DispatchMapEntry theClass::_dispatchEntries[] = {

// The null name ends the table; the lookups have no other bound and would run past the array
// without it.
#define END_DISPATCH_MAP()                                                                                   \
    { nullptr, DISPID_UNKNOWN, nullptr, VT_EMPTY, nullptr, nullptr, vq::DispatchKind::Method }               \
    }                                                                                                        \
    ;

// A method sits in the get slot, which Invoke uses for everything but puts; set stays null.
// pfnMember must not be overloaded, since its address is taken without a type to choose by.
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)                   \
    {szExternalName,                                                                                         \
     dispid,                                                                                                 \
     vtsParams,                                                                                              \
     vtRetVal,                                                                                               \
     &vq::DispatchMethod<&theClass::pfnMember>::call,                                                        \
     nullptr,                                                                                                \
     vq::DispatchKind::Method},
// DISPID_UNKNOWN asks for an id by position: the first entry of the object's own map is 1, of its
// base's map 0x10001. Moving entries therefore changes their ids.
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams)                              \
    DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)

// The getter takes the parameters in vtsParams and the setter the same ones followed by the new
// value. With VTS_I4 and VT_R8 that is double GetItem(long) and void SetItem(long, double).
// GetNotSupported or SetNotSupported in its place makes the property write-only or read-only.
#define DISP_PROPERTY_PARAM_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType, vtsParams)      \
    {szExternalName,                                                                                         \
     dispid,                                                                                                 \
     vtsParams,                                                                                              \
     vtPropType,                                                                                             \
     vq::dispatchHandler<&theClass::pfnGet>(),                                                               \
     vq::dispatchHandler<&theClass::pfnSet>(),                                                               \
     vq::DispatchKind::Property},
#define DISP_PROPERTY_PARAM(theClass, szExternalName, pfnGet, pfnSet, vtPropType, vtsParams)                 \
    DISP_PROPERTY_PARAM_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType, vtsParams)
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)                    \
    DISP_PROPERTY_PARAM_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType, VTS_NONE)
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType)                               \
    DISP_PROPERTY_PARAM_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType, VTS_NONE)

// Clients can both read and write such a member; a read-only one needs DISP_PROPERTY_EX with
// SetNotSupported.
#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType)                           \
    {szExternalName,                                                                                         \
     dispid,                                                                                                 \
     VTS_NONE,                                                                                               \
     vtPropType,                                                                                             \
     &vq::DispatchMember<&theClass::memberName>::get,                                                        \
     &vq::DispatchMember<&theClass::memberName>::set,                                                        \
     vq::DispatchKind::Property},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType)                                      \
    DISP_PROPERTY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, vtPropType)
#define DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, dispid, memberName, pfnAfterSet, vtPropType)       \
    {szExternalName,                                                                                         \
     dispid,                                                                                                 \
     VTS_NONE,                                                                                               \
     vtPropType,                                                                                             \
     &vq::DispatchMember<&theClass::memberName>::get,                                                        \
     &vq::DispatchNotifyMember<&theClass::memberName, &theClass::pfnAfterSet>::set,                          \
     vq::DispatchKind::Property},
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType)                  \
    DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, pfnAfterSet, vtPropType)

// DISPID_VALUE (the object's value) calls the member of this name.
#define DISP_DEFVALUE(theClass, szExternalName)                                                              \
    {szExternalName, DISPID_VALUE, VTS_NONE, VT_EMPTY, nullptr, nullptr, vq::DispatchKind::DefaultValue},

#define DECLARE_INTERFACE_MAP()                                                                              \
private:                                                                                                     \
    static const vq::InterfaceMapEntry _interfaceEntries[];                                                  \
    static const vq::InterfaceMap interfaceMap;                                                              \
                                                                                                             \
public:                                                                                                      \
    [[maybe_unused]] static const vq::InterfaceMap* GetThisInterfaceMap();                                   \
    const vq::InterfaceMap* GetInterfaceMap() const override;

// Derived entries are searched before those of theBase, so a class can replace a base's part for
// the same interface. A part must be returned without an added reference, because
// InternalQueryInterface adds one to the target.
#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                               \
    const vq::InterfaceMap* theClass::GetThisInterfaceMap() {                                                \
        return &theClass::interfaceMap;                                                                      \
    }                                                                                                        \
    const vq::InterfaceMap* theClass::GetInterfaceMap() const {                                              \
        return &theClass::interfaceMap;                                                                      \
    }                                                                                                        \
    const vq::InterfaceMap theClass::interfaceMap = {&theBase::GetThisInterfaceMap,                          \
                                                     &theClass::_interfaceEntries[0]};                       \
    const vq::InterfaceMapEntry theClass::_interfaceEntries[] = {

// localClass names the part: Dispatch is the object's IDispatch; a class
// serving another interface provides IUnknown* interfacePart<localClass>().
#define INTERFACE_PART(theClass, iid, localClass)                                                            \
    {&iid, [](CCmdTarget* target) -> IUnknown* {                                                             \
         return static_cast<theClass*>(target)->interfacePart##localClass();                                 \
     }},

// The null iid ends the entry loop in InternalQueryInterface, which then goes on to the base's
// map.
#define END_INTERFACE_MAP()                                                                                  \
    { nullptr, nullptr }                                                                                     \
    }                                                                                                        \
    ;
