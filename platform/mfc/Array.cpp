#include "platform/mfc/Array.h"

IMPLEMENT_DYNCREATE(CObArray, CObject)
IMPLEMENT_DYNCREATE(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNCREATE(CDWordArray, CObject)

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_nSize));
        for (int i = 0; i < m_nSize; ++i)
            ar << m_pData[i];
        return;
    }
    DWORD nCount = ar.ReadCount();
    RemoveAll();
    // Objects are appended as they are read: a short archive leaves those read
    // so far in the array for the owner to free.
    for (DWORD i = 0; i < nCount; ++i)
        Add(ar.ReadObject(nullptr));
}
