#pragma once
// COleObjectFactory: makes objects of one runtime class for clients that
// create them by class id or ProgID. Factories are listed when constructed;
// Register (or RegisterAll) makes them known to the class registry.
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Unknown.h"

class COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
    ~COleObjectFactory() override;

    BOOL Register();
    void Revoke();
    BOOL IsRegistered() const { return m_dwRegister != 0; }
    REFCLSID GetClassID() const { return m_clsid; }
    LPCSTR GetProgID() const { return m_lpszProgID; }
    static BOOL RegisterAll();
    static void RevokeAll();
    // The first listed factory of a class id, or NULL.
    static COleObjectFactory* FromClassID(REFCLSID clsid);

    // Makes a new object (the runtime class's CreateObject by default); NULL on failure.
    virtual CCmdTarget* OnCreateObject();
    // A static factory is not deleted when its last reference goes.
    void OnFinalRelease() override {}

    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    LPCSTR m_lpszProgID; // not owned: a literal of the class that declares the factory
    COleObjectFactory* m_pNextFactory = nullptr;

private:
    class ClassFactory final : public IClassFactory {
    public:
        explicit ClassFactory(COleObjectFactory* owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
        ULONG AddRef() override { return m_owner->ExternalAddRef(); }
        ULONG Release() override { return m_owner->ExternalRelease(); }
        HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
        HRESULT LockServer(BOOL fLock) override;

    private:
        COleObjectFactory* m_owner;
    };

    ClassFactory m_xClassFactory{this};
    DWORD m_dwRegister = 0;
};

#define DECLARE_OLECREATE(class_name)                                                                        \
public:                                                                                                      \
    static COleObjectFactory factory;                                                                        \
    static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)            \
    const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                             \
    COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);
