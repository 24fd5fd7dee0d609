/*
 * Searches, edits and archives an ordered list of names and reads it forward through a cursor.
 * Text search and GetString share that cursor: a match leaves it on the found entry, which the
 * next GetString returns and steps past. Edits do not adjust the cursor, so both functions check
 * it against the current count first.
 */
#include "datacore/model/QoStringList.h"

IMPLEMENT_SERIAL(CQoStringList, CCmdTarget, VERSIONABLE_SCHEMA | 1)

void vq::serializeNames(CArchive& ar, CQoArray<CString>& names)
{
    if (ar.IsStoring()) {
        ar << static_cast<unsigned>(names.GetSize());
        for (int i = 0; i < names.GetSize(); ++i)
            ar << names[i];
        return;
    }
    unsigned n;
    // The count is read before the old names go, so an archive exception here leaves the list as
    // it was.
    ar >> n;
    names.RemoveAll();
    // Names are appended as they are read, so a corrupt count costs no memory.
    for (unsigned i = 0; i < n; ++i) {
        CString s;
        ar >> s;
        names.Add(s);
    }
}

CQoStringList::CQoStringList() { EnableAutomation(); }

CQoStringList::CQoStringList(unsigned n) : CQoStringList() { SetCount(n); }

int CQoStringList::GetIndex(const CString& text) const
{
    int index;
    return m_names.Find(text, index) ? index : -1;
}

void CQoStringList::Delete(const CString& text)
{
    int index = GetIndex(text);
    if (index >= 0)
        m_names.RemoveAt(index);
}

void CQoStringList::Delete(unsigned index)
{
    if (index < GetCount())
        m_names.RemoveAt(static_cast<int>(index));
}

BOOL CQoStringList::GetString(CString& out)
{
    // The cursor can lie past the end after a Delete, Clear or Seek; pulling it back to the count
    // lets a name added later be the next one read.
    if (m_nCurPos >= GetCount()) {
        m_nCurPos = GetCount();
        return FALSE;
    }
    out = m_names[static_cast<int>(m_nCurPos++)];
    return TRUE;
}

int CQoStringList::Seek(const CString& text)
{
    if (m_nCurPos >= GetCount())
        return -1;
    for (unsigned i = m_nCurPos; i < GetCount(); ++i)
        if (m_names[static_cast<int>(i)].Find(text) >= 0) {
            m_nCurPos = i;
            return static_cast<int>(i);
        }
    m_nCurPos = GetCount();
    return -1;
}

CQoStringList& CQoStringList::operator=(const CQoStringList& other)
{
    if (this != &other)
        m_names.Copy(other.m_names);
    return *this;
}

void CQoStringList::Serialize(CArchive& ar) { vq::serializeNames(ar, m_names); }

void CQoStringList::OnFinalRelease()
{
    Clear();
    CCmdTarget::OnFinalRelease();
}
