#include "datacore/model/QoRpmSelFunc.h"

IMPLEMENT_SERIAL(CQoRpmSelFunc, CMElement, VERSIONABLE_SCHEMA | 101)

CQoRpmSelFunc::CQoRpmSelFunc(const char* name, CMElement* pParent, int nID)
    : CMElement(CString(name), pParent, nID), m_pThisFrameWnd(nullptr)
{
}

CQoRpmSelFunc::~CQoRpmSelFunc()
{
    vq::closeFrameWindow(m_pThisFrameWnd, m_hThisFrameWnd);
    DeleteAllEntries();
}

void CQoRpmSelFunc::RemoveEntry(int i)
{
    // The pointer is saved before the entry disappears, and the search runs after the removal, so
    // -1 means no holder is left. A table in entries 0 and 2 survives the removal of entry 2 and
    // is deleted with entry 0.
    CQoTableData* pData = m_entries[i].pData;
    m_entries.RemoveAt(i);
    if (GetRpmIndex(pData) < 0)
        delete pData;
}

void CQoRpmSelFunc::DeleteAllEntries()
{
    while (m_entries.GetSize() > 0)
        RemoveEntry(m_entries.GetSize() - 1);
}

int CQoRpmSelFunc::AddRpmData(double rpm, CQoTableData* pData)
{
    if (!pData)
        return -1;
    pData->SetParent(this);
    // Neither rpm nor table has to be unique; a repeated rpm is appended and stays behind the
    // first one in lookups.
    return m_entries.Add(tagRPMINDEX{rpm, pData, 0});
}

void CQoRpmSelFunc::RemoveRpmData(CQoTableData* pData)
{
    // Runs backwards so that a removal shifts only entries already visited.
    for (int i = m_entries.GetSize() - 1; i >= 0; --i)
        if (m_entries[i].pData == pData)
            RemoveEntry(i);
}

void CQoRpmSelFunc::RemoveRpmData(double rpm)
{
    for (int i = m_entries.GetSize() - 1; i >= 0; --i)
        if (m_entries[i].rpm == rpm)
            RemoveEntry(i);
}

double CQoRpmSelFunc::GetRpm(int index) const { return m_entries[index].rpm; }

// Writing through the reference changes the key in place without moving the entry. The index is
// not checked, unlike in GetRpmData.
double& CQoRpmSelFunc::GetRpm(int index) { return m_entries.ElementAt(index).rpm; }

int CQoRpmSelFunc::GetRpmIndex(CQoTableData* pData) const
{
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i].pData == pData)
            return i;
    return -1;
}

int CQoRpmSelFunc::GetRpmIndex(double rpm) const
{
    // The comparison is exact: 3000.0 does not find an entry stored as 3000.0001.
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i].rpm == rpm)
            return i;
    return -1;
}

int CQoRpmSelFunc::GetRpmCount() const { return m_entries.GetSize(); }

CQoTableData* CQoRpmSelFunc::GetRpmData(double rpm) const
{
    int i = GetRpmIndex(rpm);
    return i < 0 ? nullptr : m_entries[i].pData;
}

CQoTableData* CQoRpmSelFunc::GetRpmData(int index) const
{
    return index >= 0 && index < m_entries.GetSize() ? m_entries[index].pData : nullptr;
}

CFrameWnd* CQoRpmSelFunc::GetThisFrameWnd() const { return m_pThisFrameWnd; }

void CQoRpmSelFunc::SetThisFrameWnd(CFrameWnd* pFrame)
{
    m_pThisFrameWnd = pFrame;
    m_hThisFrameWnd = vq::frameHandle(pFrame);
}

void CQoRpmSelFunc::Serialize(CArchive& ar)
{
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        ar << m_entries.GetSize();
        for (int i = 0; i < m_entries.GetSize(); ++i) {
            ar << m_entries[i].rpm;
            ar.WriteObject(m_entries[i].pData);
        }
        return;
    }
    vq::loadVersionByte(ar);
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Comes after the count check, so a negative count leaves the present entries alone.
    DeleteAllEntries();
    // Entries are appended as they are read: after an error the set owns
    // exactly the tables read so far.
    for (int i = 0; i < count; ++i) {
        double rpm = 0.0;
        ar >> rpm;
        BOOL created = FALSE;
        auto* pData = static_cast<CQoTableData*>(ar.ReadObject(RUNTIME_CLASS(CQoTableData), &created));
        // A reference to a table stored earlier outside this set becomes a
        // copy of it, so that no table has two owners.
        if (pData && !created && GetRpmIndex(pData) < 0)
            pData = static_cast<CQoTableData*>(pData->Duplicate(this));
        // A null table still gets its entry, which keeps the indexes as they were stored.
        if (pData)
            pData->SetParent(this);
        m_entries.Add(tagRPMINDEX{rpm, pData, 0});
    }
}
