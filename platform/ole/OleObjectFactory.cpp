/*
 * Publishes class factories with the COM run time so that clients can create CCmdTarget objects. A
 * factory links itself into one shared list when built and unlinks itself when destroyed;
 * registration is a separate step that can be undone and repeated. A client's CreateInstance call
 * goes through the embedded ClassFactory to the owner's OnCreateObject, and the new object is then
 * asked for the wanted interface.
 */
#include "platform/ole/OleObjectFactory.h"

#include "platform/ole/ClassRegistry.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {
// The head pointer is constant-initialised, so factories that are static objects of other source
// files can link themselves at start-up in any order.
COleObjectFactory*& factoryList() {
    static COleObjectFactory* head = nullptr;
    return head;
}
} // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID) {
    m_pNextFactory = factoryList();
    factoryList() = this;
}

COleObjectFactory::~COleObjectFactory() {
    Revoke();
    for (COleObjectFactory** p = &factoryList(); *p; p = &(*p)->m_pNextFactory) {
        if (*p == this) {
            *p = m_pNextFactory;
            break;
        }
    }
}

// Succeeds at once when already registered. The ProgID is recorded only after the class object is
// registered, so a failure there leaves neither behind.
BOOL COleObjectFactory::Register() {
    if (m_dwRegister)
        return TRUE;
    if (FAILED(CoRegisterClassObject(m_clsid, &m_xClassFactory, CLSCTX_ALL,
                                     m_bMultiInstance ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE,
                                     &m_dwRegister))) {
        m_dwRegister = 0;
        return FALSE;
    }
    if (m_lpszProgID)
        vq::registerProgId(m_lpszProgID, m_clsid);
    return TRUE;
}

void COleObjectFactory::Revoke() {
    if (!m_dwRegister)
        return;
    DWORD cookie = m_dwRegister;
    // Cleared before the outside calls, so a nested Revoke returns at once.
    m_dwRegister = 0;
    if (m_lpszProgID)
        vq::unregisterProgId(m_lpszProgID);
    CoRevokeClassObject(cookie);
}

BOOL COleObjectFactory::RegisterAll() {
    BOOL ok = TRUE;
    // Register stands left of &&, so the remaining factories are still tried after one has failed.
    for (COleObjectFactory* f = factoryList(); f; f = f->m_pNextFactory)
        ok = f->Register() && ok;
    return ok;
}

void COleObjectFactory::RevokeAll() {
    for (COleObjectFactory* f = factoryList(); f; f = f->m_pNextFactory)
        f->Revoke();
}

COleObjectFactory* COleObjectFactory::FromClassID(REFCLSID clsid) {
    // New factories go to the front, so of two with the same class id the later built one is
    // found.
    for (COleObjectFactory* f = factoryList(); f; f = f->m_pNextFactory)
        if (f->m_clsid == clsid)
            return f;
    return nullptr;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    if (!m_pRuntimeClass || !m_pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)))
        return nullptr;
    return static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject());
}

HRESULT COleObjectFactory::ClassFactory::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppvObject = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT COleObjectFactory::ClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    CCmdTarget* object = m_owner->OnCreateObject();
    // An unsuitable runtime class ends here too, so it is also reported as out of memory.
    if (!object)
        return E_OUTOFMEMORY;
    auto hr = static_cast<HRESULT>(object->InternalQueryInterface(&riid, ppvObject));
    // The creation reference goes: the caller now holds the only one (or none, and the object is gone).
    object->InternalRelease();
    return hr;
}

HRESULT COleObjectFactory::ClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}
