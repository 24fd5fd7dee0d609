/*
 * Edits, sorts and archives a table of subsystem names held in one array. Deletion by name goes
 * through GetIndex, so it removes the first match only and ignores a null name. Deleting or
 * sorting moves names to other indexes.
 */
#include "datacore/model/QoSubsystemTable.h"

#include "datacore/model/QoStringList.h"

IMPLEMENT_SERIAL(CQoSubsystemTable, CCmdTarget, VERSIONABLE_SCHEMA | 1)

CQoSubsystemTable::CQoSubsystemTable() { EnableAutomation(); }

int CQoSubsystemTable::GetIndex(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == name)
            return i;
    return -1;
}

void CQoSubsystemTable::Add(const char* name)
{
    if (name)
        m_names.Add(CString(name));
}

void CQoSubsystemTable::Append(const CQoSubsystemTable& other)
{
    // Copy first: the other table may be this one.
    CQoArray<CString> names(other.m_names);
    // The bound is the copy's size; when a table is appended to itself, a bound on the growing
    // array would never be reached.
    for (int i = 0; i < names.GetSize(); ++i)
        m_names.Add(names[i]);
}

CQoSubsystemTable& CQoSubsystemTable::operator=(const CQoSubsystemTable& other)
{
    if (this != &other)
        m_names.Copy(other.m_names);
    return *this;
}

void CQoSubsystemTable::Delete(const char* name)
{
    int index = GetIndex(name);
    if (index >= 0)
        m_names.RemoveAt(index);
}

void CQoSubsystemTable::Delete(int index)
{
    if (index >= 0 && index < GetCount())
        m_names.RemoveAt(index);
}

void CQoSubsystemTable::Sort()
{
    int n = GetCount();
    // After pass i, slot i holds the smallest remaining name: c, a, b becomes a, c, b and then a,
    // b, c. For an empty table n - 1 is -1 and no pass runs.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (vq::compareBytes(m_names[i], m_names[j]) > 0)
                m_names.Swap(i, j);
}

void CQoSubsystemTable::Serialize(CArchive& ar) { vq::serializeNames(ar, m_names); }

void CQoSubsystemTable::OnFinalRelease()
{
    Clear();
    CCmdTarget::OnFinalRelease();
}
