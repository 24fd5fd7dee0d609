#pragma once
// CCmdTarget: the base of the classes that automation clients can hold. It
// carries the reference count whose last release calls OnFinalRelease.
#include "platform/mfc/Object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    void EnableAutomation() { m_bAutomationEnabled = TRUE; }
    BOOL IsAutomationEnabled() const { return m_bAutomationEnabled; }

    // Called when the last reference goes; the default deletes the object.
    virtual void OnFinalRelease();

    DWORD InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }
    DWORD InternalRelease();
    DWORD ExternalAddRef() { return InternalAddRef(); }
    DWORD ExternalRelease() { return InternalRelease(); }

    LONG m_dwRef = 1;

protected:
    BOOL m_bAutomationEnabled = FALSE;
};
