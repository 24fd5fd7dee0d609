#include "platform/mfc/CmdTarget.h"

// The automation members (GetIDispatch, FromIDispatch, InternalQueryInterface,
// GetNotSupported, SetNotSupported, interfacePartDispatch) live with the
// automation layer in platform/ole/DispatchMap.cpp; this layer keeps only
// what every command target needs without it.

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const vq::DispatchMapEntry CCmdTarget::_dispatchEntries[] = {
    {nullptr, DISPID_UNKNOWN, nullptr, VT_EMPTY, nullptr, nullptr, vq::DispatchKind::Method}};
const vq::DispatchMap CCmdTarget::dispatchMap = {nullptr, &CCmdTarget::_dispatchEntries[0]};
const vq::InterfaceMapEntry CCmdTarget::_interfaceEntries[] = {{nullptr, nullptr}};
const vq::InterfaceMap CCmdTarget::interfaceMap = {nullptr, &CCmdTarget::_interfaceEntries[0]};

CCmdTarget::CCmdTarget() : m_dwOwnerProcessId(vq::currentProcessId()) {}

CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::OnFinalRelease() { delete this; }

DWORD CCmdTarget::InternalRelease()
{
    if (m_dwRef == 0)
        return 0;
    LONG n = --m_dwRef;
    if (n == 0)
        OnFinalRelease();
    return static_cast<DWORD>(n);
}

const vq::DispatchMap* CCmdTarget::GetDispatchMap() const { return &dispatchMap; }
const vq::DispatchMap* CCmdTarget::GetThisDispatchMap() { return &dispatchMap; }
const vq::InterfaceMap* CCmdTarget::GetInterfaceMap() const { return &interfaceMap; }
const vq::InterfaceMap* CCmdTarget::GetThisInterfaceMap() { return &interfaceMap; }
