/*
 * Turns IDispatch calls on a command target into calls of its handler functions. GetIDsOfNames
 * asks the name index of the target's dispatch map for an id; Invoke finds the entry again from
 * that id, coerces the arguments into a frame, runs the get or set handler and reports thrown
 * exceptions through EXCEPINFO. The index is built on first use of a map and then shared, so maps
 * and their entry tables must stay in place and unchanged. GetIDispatch makes the bridge object,
 * which passes reference counting on to its target.
 */
#include "platform/ole/DispatchMap.h"

#include <array>
#include <exception>

#include "platform/ole/OleException.h"

namespace {

// Handlers take at most this many arguments (the value of a put included).
constexpr UINT kMaxArgs = 40;

// Packs the level of the map (0 for the most derived) into the high 16 bits and the one-based
// position into the low 16, so the first entry of the top map gets 1 and not 0. Depth 1, position
// 2 gives 0x10003. findById undoes this packing, so the two must change together.
DISPID numberedId(int depth, int position) {
    return static_cast<DISPID>((depth << 16) | (position + 1));
}

// Resolves an id to its entry, or NULL. The id may be a packed one from numberedId or one written
// explicitly in an entry.
const vq::DispatchMapEntry* findById(const vq::DispatchMap* top, DISPID dispid) {
    const vq::DispatchNameIndex& index = vq::DispatchNameIndex::of(top);
    // Numbered entries first: the position and depth are in the id itself.
    if (dispid > 0) {
        int depth = static_cast<int>(static_cast<uint32_t>(dispid) >> 16);
        int position = static_cast<int>(dispid & 0xFFFF) - 1;
        // The entry at that place counts only if it has no explicit id. Otherwise the number was
        // never handed out for it, and the search by explicit id below decides.
        if (const vq::DispatchMapEntry* e = index.entryAt(depth, position); e && e->dispid == DISPID_UNKNOWN)
            return e;
    }
    // Unnumbered entries carry DISPID_UNKNOWN themselves, so searching for that value would return
    // the first of them instead of nothing.
    return dispid == DISPID_UNKNOWN ? nullptr : index.entryWithId(dispid);
}

// Fills the caller's structure, if there is one, with new BSTRs that the caller then owns. Earlier
// contents are overwritten without being freed. Empty texts become NULL, and E_FAIL is set only
// when both codes are zero.
void fillExcepInfo(EXCEPINFO* info, WORD wCode, const CString& description, const CString& source,
                   const CString& helpFile, DWORD helpContext, SCODE scode) {
    if (!info)
        return;
    *info = EXCEPINFO{};
    info->wCode = wCode;
    info->bstrDescription = description.IsEmpty() ? nullptr : vq::bstrFromUtf8(description.str());
    info->bstrSource = source.IsEmpty() ? nullptr : vq::bstrFromUtf8(source.str());
    info->bstrHelpFile = helpFile.IsEmpty() ? nullptr : vq::bstrFromUtf8(helpFile.str());
    info->dwHelpContext = helpContext;
    // One of wCode and scode says what happened.
    info->scode = wCode ? scode : (scode ? scode : E_FAIL);
}

// The coerced arguments of one call; coerced copies are freed with it.
class ArgFrame {
public:
    // Clears only the slots that add marked as converted. Borrowed slots share their contents with
    // the caller's VARIANTs, and clearing them would free the caller's data.
    ~ArgFrame() {
        for (UINT i = 0; i < m_count; ++i)
            if (m_owned[i])
                VariantClear(&m_args[i]);
    }
    VARIANT* data() { return m_args.data(); }

    // Adds argument i of the handler from the caller's VARIANT (or the missing form when src is NULL).
    HRESULT add(const VARIANT* src, VARTYPE declared) {
        VARIANT& dst = m_args[m_count];
        // Set before any return below, because the arrays start uninitialised and the destructor
        // reads this flag for each counted slot, including one whose conversion failed.
        m_owned[m_count] = false;
        ++m_count;
        if (!src) {
            dst.vt = VT_ERROR;
            dst.scode = DISP_E_PARAMNOTFOUND;
            return S_OK;
        }
        // An exact type match covers by-reference parameters too: the copied VARIANT holds the
        // caller's pointer, so the handler writes straight into the caller's variable.
        if (declared == VT_VARIANT || src->vt == declared) {
            dst = *src; // borrowed from the caller
            return S_OK;
        }
        // A conversion would yield a value in this frame and no reference to the caller's
        // variable, so a by-reference parameter accepts its exact type only.
        if (declared & VT_BYREF)
            return DISP_E_TYPEMISMATCH;
        // A client may pass the missing form explicitly. A VARIANT parameter has already accepted
        // it above; a typed parameter has no way to show the handler that it was left out.
        if (src->vt == VT_ERROR && src->scode == DISP_E_PARAMNOTFOUND)
            return DISP_E_PARAMNOTOPTIONAL;
        VariantInit(&dst);
        HRESULT hr = VariantChangeType(&dst, src, 0, declared);
        if (FAILED(hr))
            return hr;
        m_owned[m_count - 1] = true;
        return S_OK;
    }

private:
    // There is no bounds check in add: buildArgs has to reject calls that need more than kMaxArgs
    // slots before it adds the first.
    std::array<VARIANT, kMaxArgs> m_args;
    std::array<bool, kMaxArgs> m_owned;
    UINT m_count = 0;
};

// Builds the handler's arguments: the declared parameters from the
// positional arguments (rgvarg in reverse order after the named ones), then
// for a put the value (rgvarg[0]) coerced to the property's type.
HRESULT buildArgs(const vq::DispatchMapEntry& e, const DISPPARAMS& dp, bool put, ArgFrame& frame,
                  UINT* puArgErr) {
    // An entry without a parameter string takes no arguments; otherwise each character is the code
    // of one parameter.
    const char* codes = e.params ? e.params : "";
    // Counted here, without a library call, up to one more than a handler may take.
    UINT declared = 0;
    while (declared <= kMaxArgs && codes[declared])
        ++declared;
    UINT named = put ? 1 : 0;
    if (dp.cArgs < named)
        return DISP_E_BADPARAMCOUNT;
    UINT given = dp.cArgs - named;
    // The limit includes the value of a put, so a method may declare 40 parameters but a settable
    // property only 39.
    if (given > declared || declared + named > kMaxArgs)
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < declared; ++i) {
        VARTYPE vt = vq::varTypeOfParamCode(static_cast<unsigned char>(codes[i]));
        const VARIANT* src = nullptr;
        // For a put with two parameters cArgs is 3: parameter 0 comes from slot 2, parameter 1
        // from slot 1, and slot 0 is left for the value. For an omitted parameter the number may
        // wrap around, but it is then never used, as adding the missing form cannot fail.
        UINT slot = dp.cArgs - 1 - i;
        // Only VARIANT parameters may be omitted, since only they can carry the missing form to
        // the handler.
        if (i < given)
            src = &dp.rgvarg[slot];
        else if (vt != VT_VARIANT)
            return DISP_E_BADPARAMCOUNT;
        HRESULT hr = frame.add(src, vt);
        if (FAILED(hr)) {
            if (puArgErr)
                *puArgErr = slot;
            return hr;
        }
    }
    if (put) {
        // A property declared with VT_EMPTY has no type to coerce to, so its handler gets the
        // value as the caller sent it.
        HRESULT hr = frame.add(&dp.rgvarg[0], e.vt == VT_EMPTY ? static_cast<VARTYPE>(VT_VARIANT) : e.vt);
        if (FAILED(hr)) {
            if (puArgErr)
                *puArgErr = 0;
            return hr;
        }
    }
    return S_OK;
}

// The IDispatch of a command target. It lives as long as its owner and
// counts references on the owner.
class DispatchBridge final : public IDispatch, public vq::AutomationPart {
public:
    explicit DispatchBridge(CCmdTarget* owner) : m_owner(owner) {}
    IDispatch* dispatch() override { return this; }
    CCmdTarget* owner() const { return m_owner; }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject)
            return E_POINTER;
        return static_cast<HRESULT>(m_owner->InternalQueryInterface(&riid, ppvObject));
    }
    // References are counted on the target, so a client holding this interface keeps the target
    // alive, and with it this object.
    ULONG AddRef() override { return m_owner->ExternalAddRef(); }
    ULONG Release() override { return m_owner->ExternalRelease(); }

    HRESULT GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }

    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
        if (!rgszNames || !rgDispId || cNames == 0)
            return E_INVALIDARG;
        // All ids are set before the first failure return below, so a caller that ignores the
        // status still finds DISPID_UNKNOWN and not stale numbers.
        for (UINT i = 0; i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        // A dead server knows no names: its clients' calls by name do nothing.
        if (!vq::isProcessRunning(m_owner->ownerProcessId()) || !rgszNames[0])
            return DISP_E_UNKNOWNNAME;
        DISPID found = vq::DispatchNameIndex::of(m_owner->GetDispatchMap()).find(rgszNames[0]);
        if (found == DISPID_UNKNOWN)
            return DISP_E_UNKNOWNNAME;
        rgDispId[0] = found;
        // With several names the call fails as a whole, yet the first id is already filled in and
        // can be used.
        return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK; // parameter names are not known
    }

    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        // Kept in a local so that the closing automationCallOf names the same process as the
        // opening one without reading the owner again after the handler has run. The closing call
        // is skipped when the process is not running.
        DWORD owner = m_owner->ownerProcessId();
        vq::automationCallOf(owner, false);
        if (!vq::isProcessRunning(owner))
            return RPC_S_SERVER_UNAVAILABLE;
        HRESULT hr = answer(dispIdMember, riid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
        vq::automationCallOf(owner, true);
        return hr;
    }

private:
    // Checks the call, finds the entry, builds the arguments and runs the handler. The checks come
    // before the handler starts, so a rejected call has no effect on the target.
    HRESULT answer(DISPID dispIdMember, REFIID riid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        const DISPPARAMS& dp = pDispParams ? *pDispParams : none;
        if (dp.cArgs > 0 && !dp.rgvarg)
            return E_INVALIDARG;
        const vq::DispatchMap* map = m_owner->GetDispatchMap();
        const vq::DispatchMapEntry* e = findById(map, dispIdMember);
        // A default-value entry only names another member. Looking that name up from the top map
        // lets a derived map's member of the same name win; if no map has it, the call ends as
        // member not found.
        if (e && e->kind == vq::DispatchKind::DefaultValue)
            e = vq::DispatchNameIndex::of(map).entryNamed(e->name);
        if (!e)
            return DISP_E_MEMBERNOTFOUND;

        bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        if (put) {
            if (e->kind == vq::DispatchKind::Method)
                return DISP_E_MEMBERNOTFOUND;
            // A put must have exactly one named argument, the new value, marked
            // DISPID_PROPERTYPUT. buildArgs relies on this when it takes slot 0 as the value.
            if (dp.cNamedArgs != 1 || !dp.rgdispidNamedArgs || dp.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTOPTIONAL;
        } else {
            if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
                return DISP_E_MEMBERNOTFOUND;
            if (dp.cNamedArgs != 0)
                return DISP_E_NONAMEDARGS;
        }
        vq::DispatchHandler handler = put ? e->set : e->get;

        ArgFrame frame;
        // Without a handler the arguments are not looked at, so the client gets the "cannot be
        // read" or "cannot be set" exception below whatever it passed.
        if (handler) {
            HRESULT hr = buildArgs(*e, dp, put, frame, puArgErr);
            if (FAILED(hr))
                return hr;
        }
        VARIANT result;
        VariantInit(&result);
        // The declared type is put in before the call because storeDispatchResult reads it from
        // there as the type to convert to.
        result.vt = put ? static_cast<VARTYPE>(VT_EMPTY) : e->vt;
        HRESULT hr = S_OK;
        vq::ProcessScope scope(m_owner->ownerProcessId());
        try {
            // Both functions throw, so a null handler is never called. They are called inside the
            // try so that the client receives their text as EXCEPINFO.
            if (!handler) {
                if (put)
                    CCmdTarget::SetNotSupported();
                CCmdTarget::GetNotSupported();
            }
            hr = handler(m_owner, frame.data(), &result);
        } catch (COleDispatchException* ex) {
            fillExcepInfo(pExcepInfo, ex->m_wCode, ex->m_strDescription, ex->m_strSource, ex->m_strHelpFile,
                          ex->m_dwHelpContext, ex->m_scError);
            ex->Delete();
            return DISP_E_EXCEPTION;
        } catch (CException* ex) {
            char text[512] = "";
            ex->GetErrorMessage(text, sizeof text);
            // The status and the text are taken from the exception before Delete gives it up.
            // COleDispatchException has its own clause first, since this one would catch it too
            // and lose its code, source and help context.
            fillExcepInfo(pExcepInfo, 0, CString(text), CString(), CString(), 0, COleException::Process(ex));
            ex->Delete();
            return DISP_E_EXCEPTION;
        } catch (const std::exception& ex) {
            fillExcepInfo(pExcepInfo, 0, CString(ex.what()), CString(), CString(), 0, E_UNEXPECTED);
            return DISP_E_EXCEPTION;
        }
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
        // A put, or a method declared without a result, answers with an empty VARIANT even if the
        // handler stored something.
        if (put || e->vt == VT_EMPTY)
            VariantClear(&result);
        // Ownership of the result passes to the caller here. What pVarResult held before is
        // overwritten and not cleared.
        if (pVarResult)
            *pVarResult = result;
        else
            VariantClear(&result);
        return S_OK;
    }

private:
    CCmdTarget* m_owner;
};

} // namespace

// ---------------------------------------------------------------- name index

namespace {

// ASCII letters folded, as names are compared.
template <class Unit> unsigned foldedUnit(Unit u) {
    auto c = static_cast<unsigned>(u);
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// A name (wide or narrow) against an entry's name, ASCII letters folded.
template <class Unit> bool nameEquals(const Unit* name, const char* entryName) {
    // Comparing before testing for the end makes a prefix fail: "Get" against "GetX" stops at 0
    // against 'x'.
    for (;; ++name, ++entryName) {
        unsigned a = foldedUnit(*name), b = foldedUnit(*entryName);
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
}

// FNV-1a over the folded units of a NUL-terminated name.
template <class Unit> uint32_t foldedHash(const Unit* name) {
    // An ASCII name hashes alike in narrow and wide form and in any case. Inserting with narrow
    // entry names and looking up wide client names depends on that.
    uint32_t h = 2166136261u;
    for (; *name; ++name)
        h = (h ^ foldedUnit(*name)) * 16777619u;
    return h;
}

} // namespace

// Flattens the chain of maps into levels, most derived first, then fills an open-addressing hash
// table with pointers to the entries. An entry table ends at the first entry with a NULL name.
vq::DispatchNameIndex::DispatchNameIndex(const DispatchMap* top) {
    size_t count = 0;
    for (const DispatchMap* map = top; map; map = map->baseMap ? map->baseMap() : nullptr) {
        int n = 0;
        while (map->entries[n].name)
            ++n;
        m_levels.push_back({map->entries, n});
        count += static_cast<size_t>(n);
    }
    // A power of two lets a mask replace the modulo, and at least twice the number of entries
    // leaves free slots, which the probe loops need in order to end. With 20 entries the size
    // grows from 16 over 32 to 64.
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    m_slots.assign(size, Slot{});
    // A name of a derived map hides the same name further down; within a map the first one counts.
    for (size_t depth = 0; depth < m_levels.size(); ++depth)
        for (int i = 0; i < m_levels[depth].count; ++i) {
            const DispatchMapEntry& e = m_levels[depth].entries[i];
            // Left out so that a lookup by this name finds the member it stands for; answer
            // depends on that to resolve the default value without ending up at the same entry.
            if (e.kind == DispatchKind::DefaultValue)
                continue;
            uint32_t h = foldedHash(e.name);
            size_t s = h & (m_slots.size() - 1);
            bool taken = false;
            // Runs on to the first free slot even after a match, so s is ready for the insertion
            // when the name is new.
            for (; m_slots[s].entry; s = (s + 1) & (m_slots.size() - 1))
                if (m_slots[s].hash == h && nameEquals(e.name, m_slots[s].entry->name))
                    taken = true;
            if (!taken)
                m_slots[s] = {h, &e,
                              e.dispid == DISPID_UNKNOWN ? numberedId(static_cast<int>(depth), i) : e.dispid};
        }
}

// Returns the shared index of a map, which must not be NULL, and builds it on the first request.
// Threads may build it at the same time, but only one result is published, and the returned
// reference is to that one.
const vq::DispatchNameIndex& vq::DispatchNameIndex::of(const DispatchMap* map) {
    if (const DispatchNameIndex* index = map->nameIndex.load(std::memory_order_acquire))
        return *index;
    auto* made = new DispatchNameIndex(map);
    const DispatchNameIndex* expected = nullptr;
    if (!map->nameIndex.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made; // another thread made it first
        // The failed exchange has stored the winner's pointer in expected.
        return *expected;
    }
    return *made;
}

template <class Unit>
const vq::DispatchNameIndex::Slot* vq::DispatchNameIndex::slotNamed(const Unit* name) const {
    uint32_t h = foldedHash(name);
    // Linear probing from the home slot; a free slot proves the name absent, because entries are
    // never removed. The stored hash spares most text comparisons.
    for (size_t s = h & (m_slots.size() - 1); m_slots[s].entry; s = (s + 1) & (m_slots.size() - 1))
        if (m_slots[s].hash == h && nameEquals(name, m_slots[s].entry->name))
            return &m_slots[s];
    return nullptr;
}

DISPID vq::DispatchNameIndex::find(const OLECHAR* name) const {
    const Slot* slot = slotNamed(name);
    return slot ? slot->dispid : DISPID_UNKNOWN;
}

const vq::DispatchMapEntry* vq::DispatchNameIndex::entryNamed(const char* name) const {
    const Slot* slot = slotNamed(name);
    return slot ? slot->entry : nullptr;
}

const vq::DispatchMapEntry* vq::DispatchNameIndex::entryAt(int depth, int position) const {
    // Depth and position come from an id supplied by the client, so any number can arrive here and
    // must be checked against the levels.
    if (depth < 0 || static_cast<size_t>(depth) >= m_levels.size() || position < 0 ||
        position >= m_levels[static_cast<size_t>(depth)].count)
        return nullptr;
    return &m_levels[static_cast<size_t>(depth)].entries[position];
}

// Goes through the levels from the most derived down, so an explicit id in a derived map hides the
// same id in a base map. Default-value entries are found here although the name table omits them.
const vq::DispatchMapEntry* vq::DispatchNameIndex::entryWithId(DISPID dispid) const {
    for (const Level& level : m_levels)
        for (int i = 0; i < level.count; ++i)
            if (level.entries[i].dispid == dispid)
                return &level.entries[i];
    return nullptr;
}

// Delivers a handler's value in the type preset in result->vt. It takes over natural on every
// path, moving its contents or freeing them, so the caller must not clear natural afterwards:
// after a plain move that would free what result now holds.
HRESULT vq::storeDispatchResult(VARIANT& natural, VARIANT* result) {
    if (!result) {
        VariantClear(&natural);
        return S_OK;
    }
    VARTYPE wanted = result->vt;
    if (wanted == VT_VARIANT || wanted == VT_EMPTY || wanted == natural.vt) {
        *result = natural;
        // The type VT_EMPTY means that no result is wanted. The value is moved first and then
        // cleared, which frees it.
        if (wanted == VT_EMPTY)
            VariantClear(result);
        return S_OK;
    }
    if (wanted == VT_ERROR && (natural.vt == VT_I4 || natural.vt == VT_UI4)) { // a status returned as SCODE
        // Only the type tag changes; the 32-bit number stays in place and is read as the status
        // code.
        natural.vt = VT_ERROR;
        *result = natural;
        return S_OK;
    }
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &natural, 0, wanted);
    VariantClear(&natural);
    if (FAILED(hr))
        return hr;
    *result = converted;
    return S_OK;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
    if (!m_bAutomationEnabled)
        return nullptr;
    // Made on first use and kept by the target, so each call returns the same pointer and clients
    // can compare interfaces for identity.
    if (!m_pAutomation)
        m_pAutomation = std::make_unique<DispatchBridge>(this);
    if (bAddRef)
        ExternalAddRef();
    return m_pAutomation->dispatch();
}

// Gives NULL for a NULL pointer, for an IDispatch that is not a DispatchBridge, and for a target
// owned by another process id, which then has to be used through its interface. No reference is
// added.
CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
    auto* bridge = dynamic_cast<DispatchBridge*>(lpDispatch);
    if (!bridge || bridge->owner()->ownerProcessId() != vq::currentProcessId())
        return nullptr;
    return bridge->owner();
}

IUnknown* CCmdTarget::interfacePartDispatch() {
    return GetIDispatch(FALSE);
}

DWORD CCmdTarget::InternalQueryInterface(const IID* iid, LPVOID* ppvObj) {
    if (!ppvObj)
        return static_cast<DWORD>(E_POINTER);
    *ppvObj = nullptr;
    if (!iid)
        return static_cast<DWORD>(E_INVALIDARG);
    IUnknown* found = nullptr;
    // IUnknown and IDispatch share the bridge's one pointer, as COM requires the same IUnknown on
    // each query. With automation off, both are looked up in the interface maps like any other id.
    if (m_bAutomationEnabled && (*iid == IID_IUnknown || *iid == IID_IDispatch)) {
        found = GetIDispatch(FALSE);
    } else {
        // Searches derived maps before base maps. An entry whose part function returns NULL does
        // not end the search.
        for (const vq::InterfaceMap* map = GetInterfaceMap(); map && !found;
             map = map->baseMap ? map->baseMap() : nullptr)
            for (const vq::InterfaceMapEntry* e = map->entries; e->iid && !found; ++e)
                if (*e->iid == *iid)
                    found = e->part(this);
    }
    if (!found)
        return static_cast<DWORD>(E_NOINTERFACE);
    // The single place where the caller's reference is added; GetIDispatch is called with FALSE
    // above so that it is not counted twice.
    ExternalAddRef();
    *ppvObj = found;
    return S_OK;
}

void CCmdTarget::GetNotSupported() {
    AfxThrowOleDispatchException(vq::kGetNotSupportedCode, "This property cannot be read.");
}

void CCmdTarget::SetNotSupported() {
    AfxThrowOleDispatchException(vq::kSetNotSupportedCode, "This property cannot be set.");
}
