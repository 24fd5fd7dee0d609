#include "platform/mfc/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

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
