#pragma once
// CCmdTarget: the base of the classes that automation clients can hold. It
// carries the reference count whose last release calls OnFinalRelease and,
// once automation is enabled, answers IDispatch through its dispatch map:
// members looked up by name (ASCII letters folded) through the chain of base
// maps, numbered by their position in their map and the map's depth in the
// chain unless an entry gives its own id. The maps are written with the
// macros of platform/ole/DispatchMap.h; the IDispatch object itself is made
// by the automation layer on first use.
//
// Each object belongs to the process on whose behalf it was made (see
// vq::ProcessScope); when that process is ended, clients find it dead.
#include <atomic>
#include <memory>

#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"
#include "platform/ole/Guid.h"
#include "platform/win32/Process.h"

struct IUnknown;
struct IDispatch;
using LPDISPATCH = IDispatch*;
class CCmdTarget;

namespace vq {

// One handler of a dispatch map entry. args holds the arguments coerced to
// the declared types, in declaration order (for a property put, the new value
// last); result arrives with the entry's type in vt and receives the value.
using DispatchHandler = HRESULT (*)(CCmdTarget* target, VARIANT* args, VARIANT* result);

enum class DispatchKind : BYTE {
    Method,
    Property,
    DefaultValue, // DISPID_VALUE stands for the member named by this entry
};

struct DispatchMapEntry {
    LPCSTR name;         // NULL ends the map
    DISPID dispid;       // DISPID_UNKNOWN: numbered by position and depth
    LPCSTR params;       // VTS_ codes of the parameters ("" for none)
    VARTYPE vt;          // result of a method, type of a property; VT_EMPTY for none
    DispatchHandler get; // method or property get; NULL: the property cannot be read
    DispatchHandler set; // property put; NULL: the property cannot be set
    DispatchKind kind;
};

class DispatchNameIndex;

struct DispatchMap {
    const DispatchMap* (*baseMap)(); // NULL for the root
    const DispatchMapEntry* entries;
    // The names of the map and its bases in a hash table, made by the first lookup (owned, never freed).
    mutable std::atomic<const DispatchNameIndex*> nameIndex{nullptr};
};

struct InterfaceMapEntry {
    const IID* iid; // NULL ends the map
    IUnknown* (*part)(CCmdTarget* target);
};

struct InterfaceMap {
    const InterfaceMap* (*baseMap)();
    const InterfaceMapEntry* entries;
};

// What the automation layer attaches to a command target (its IDispatch).
class AutomationPart {
public:
    virtual ~AutomationPart() = default;
    virtual IDispatch* dispatch() = 0;
};

} // namespace vq

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Automation: GetIDispatch answers NULL until automation is enabled.
    void EnableAutomation() { m_bAutomationEnabled = TRUE; }
    BOOL IsAutomationEnabled() const { return m_bAutomationEnabled; }
    LPDISPATCH GetIDispatch(BOOL bAddRef);
    // The command target behind an IDispatch of this process, or NULL.
    static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);
    // The interface of iid (IUnknown, IDispatch or an interface map entry) with a reference added.
    DWORD InternalQueryInterface(const IID* iid, LPVOID* ppvObj);
    DWORD ExternalQueryInterface(const IID* iid, LPVOID* ppvObj) {
        return InternalQueryInterface(iid, ppvObj);
    }

    // Command routing: looks the command up in the message maps of this class
    // and its bases (platform/mfc/MessageMap.h) and calls its handler; with
    // pHandlerInfo it only reports the handler. Window classes route further.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual const vq::MessageMap* GetMessageMap() const;
    static const vq::MessageMap* GetThisMessageMap();

    // Called when the last reference goes; the default deletes the object.
    virtual void OnFinalRelease();

    DWORD InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }
    DWORD InternalRelease();
    DWORD ExternalAddRef() { return InternalAddRef(); }
    DWORD ExternalRelease() { return InternalRelease(); }

    // Handlers of members that cannot be read or set: they raise the dispatch
    // exceptions "get not supported" and "set not supported".
    [[noreturn]] static void GetNotSupported();
    [[noreturn]] static void SetNotSupported();

    // The process this object belongs to; a companion's application object
    // moves itself into the process it creates.
    DWORD ownerProcessId() const { return m_dwOwnerProcessId; }
    void setOwnerProcessId(DWORD processId) { m_dwOwnerProcessId = processId; }

    virtual const vq::DispatchMap* GetDispatchMap() const;
    static const vq::DispatchMap* GetThisDispatchMap();
    virtual const vq::InterfaceMap* GetInterfaceMap() const;
    static const vq::InterfaceMap* GetThisInterfaceMap();
    // The interface map entry INTERFACE_PART(theClass, iid, Dispatch) answers with this.
    IUnknown* interfacePartDispatch();

    LONG m_dwRef = 1;

protected:
    BOOL m_bAutomationEnabled = FALSE;

private:
    static const vq::DispatchMapEntry _dispatchEntries[];
    static const vq::DispatchMap dispatchMap;
    static const vq::InterfaceMapEntry _interfaceEntries[];
    static const vq::InterfaceMap interfaceMap;

    DWORD m_dwOwnerProcessId;
    std::unique_ptr<vq::AutomationPart> m_pAutomation; // made on first GetIDispatch
};
