/*
 * Maintains the element tree, searches it and stores it in archives. A parent link and the
 * parent's child list are separate data: AddChild changes only the list and SetParent only the
 * link, while MoveChild and loading set both. FindOne and Find test the element itself first and
 * then go down depth first. Serialize recurses through the archive's object calls, and Duplicate
 * takes the same route through memory, so a member that a class does not serialize is missing from
 * its copies too.
 */
#include "datacore/model/MElement.h"

#include "platform/mfc/MainWindow.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"

IMPLEMENT_DYNCREATE(CMElementList, CCmdTarget)
IMPLEMENT_SERIAL(CMElement, CCmdTarget, VERSIONABLE_SCHEMA | 101)

UINT CMElement::sm_messageID = 0;

namespace {

constexpr UINT IDS_ELEMENT_LOAD_FAILED = 11614;
constexpr UINT IDS_ELEMENT_STORE_FAILED = 11615;

// An archive error inside nested elements is shown once, by the outermost
// element, naming the innermost element that failed.
thread_local int t_serializeDepth = 0;
// Set by the innermost failing element while the exception travels outwards; the outer elements
// then leave t_failedName alone.
thread_local bool t_failureNamed = false;
thread_local CString t_failedName;

// Counts the Serialize calls open on this thread. As a destructor, the decrement also runs when an
// exception leaves Serialize, and the reset at depth 0 lets the next failure name its own element.
struct SerializeDepth {
    SerializeDepth() { ++t_serializeDepth; }
    ~SerializeDepth()
    {
        if (--t_serializeDepth == 0)
            t_failureNamed = false;
    }
};

void reportArchiveFailure(UINT idFormat, const CString& name)
{
    if (!t_failureNamed) {
        t_failureNamed = true;
        t_failedName = name;
    }
    // Depth 1 is the outermost element. If root holds A, A holds B and B fails, B records its
    // name, A stays silent and root shows the message with B's name.
    if (t_serializeDepth == 1) {
        CString text;
        AfxFormatString1(text, idFormat, t_failedName);
        AfxMessageBox(text, MB_OK);
    }
}

} // namespace

BOOL vq::storeVersionByte(CArchive& ar, const CObject& object)
{
    // The mask takes the VERSIONABLE_SCHEMA bit out, so CMElement compares as 101 and writes a
    // byte, while a class at 100 or below writes none.
    if ((object.GetRuntimeClass()->m_wSchema & ~VERSIONABLE_SCHEMA) <= 100)
        return FALSE;
    ar << kDataCoreVersion;
    return TRUE;
}

int vq::loadVersionByte(CArchive& ar)
{
    UINT schema = ar.GetObjectSchema();
    // The value -1 (no schema set) needs its own test, because as a UINT it is far above 100 and a
    // byte would be read that nobody wrote.
    if (schema == static_cast<UINT>(-1) || schema <= 100)
        return 1;
    BYTE version;
    ar >> version;
    return version;
}

// ---------------------------------------------------------------- CMElementList

CMElementList::CMElementList() { EnableAutomation(); }

CMElementList::CMElementList(int nSize) : CMElementList() { m_array.SetSize(nSize); }

// The old size is also the index of the first appended entry. Appending a list of 3 to itself adds
// entries 0 to 2 and ends at 6; with a live count the loop would never finish.
int CMElementList::Append(const CMElementList& other)
{
    int oldSize = GetSize();
    int n = other.GetSize(); // the other list may be this one
    for (int i = 0; i < n; ++i)
        m_array.Add(other.m_array[i]);
    return oldSize;
}

// The index is not checked here; DeleteChild does that before it calls. With bDelete FALSE the
// element lives on and the caller has to look after it.
void CMElementList::Remove(int index, BOOL bDelete)
{
    if (bDelete)
        delete m_array[index];
    m_array.RemoveAt(index);
}

// Empty slots are harmless, since deleting NULL does nothing. With bDelete TRUE an element may be
// listed only once, because each slot is deleted in turn.
void CMElementList::Clear(BOOL bDelete)
{
    if (bDelete)
        for (int i = 0; i < GetSize(); ++i)
            delete m_array[i];
    m_array.RemoveAll();
}

int CMElementList::Index(const CMElement* pElement) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_array[i] == pElement)
            return i;
    return -1;
}

void CMElementList::Swap(int i, int j)
{
    CMElement* t = m_array[i];
    m_array[i] = m_array[j];
    m_array[j] = t;
}

// ---------------------------------------------------------------- CMElement

CMElement::CMElement(CString name, CMElement* pParent, int nID)
    : m_nID(nID), m_strName(name), m_pParent(pParent), m_bEditName(FALSE), m_bDelete(FALSE)
{
    EnableAutomation();
}

// The qualified call avoids virtual dispatch, which could not reach a derived override in a
// destructor anyway. The parent is not told: an element still in a child list has to be deleted
// through DeleteChild, or the parent keeps a dangling pointer.
CMElement::~CMElement() { CMElement::RemoveAll(TRUE); }

void CMElement::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }

CMElement* CMElement::GetChild(int index) const
{
    return index < 0 || index >= GetChildCount() ? nullptr : m_children[index];
}

void CMElement::AddChild(CMElement* pChild)
{
    if (m_children.Index(pChild) < 0)
        m_children.Add(pChild);
}

BOOL CMElement::DoesChildExist(const CMElement* pElement) const
{
    if (pElement == this)
        return TRUE;
    for (int i = 0; i < GetChildCount(); ++i)
        if (m_children[i] && m_children[i]->DoesChildExist(pElement))
            return TRUE;
    return FALSE;
}

// Adds to n instead of setting it, so the caller starts it at 0. The element itself is not
// counted: with two children, one of which has three of its own, n grows by 2 + 3 = 5.
void CMElement::GetAllChildCount(int& n) const
{
    n += GetChildCount();
    for (int i = 0; i < GetChildCount(); ++i)
        if (m_children[i])
            m_children[i]->GetAllChildCount(n);
}

CMElement* CMElement::GetRoot()
{
    CMElement* p = this;
    while (p->m_pParent)
        p = p->m_pParent;
    return p;
}

BOOL CMElement::MoveChild(CMElement* pChild)
{
    CMElement* oldParent = pChild->GetParent();
    if (!oldParent || oldParent == this)
        return FALSE;
    // Moving an element below itself would make the tree a cycle.
    if (pChild->DoesChildExist(this))
        return FALSE;
    // The new links are made first, then the old parent's list lets go of the child without
    // deleting it. The result is FALSE if that list did not hold the child, although the new links
    // are in place by then.
    pChild->SetParent(this);
    AddChild(pChild);
    return oldParent->DeleteChild(pChild, FALSE);
}

// The archive records the runtime class, so the copy has the same class as the original and brings
// its whole subtree. It is put in no child list, even though its parent link is set: the caller
// must add it or delete it.
CMElement* CMElement::Duplicate(CMElement* pParent)
{
    CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT, 64 * 1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(this);
        // Closing writes the buffered rest into the file, which must be complete before it is
        // rewound and read.
        ar.Close();
    }
    file.SeekToBegin();
    CMElement* copy;
    {
        CArchive ar(&file, CArchive::load, 4096);
        copy = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement)));
        ar.Close();
    }
    copy->m_pParent = pParent ? pParent : m_pParent;
    return copy;
}

void CMElement::SortByID()
{
    int n = GetChildCount();
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Both are fetched anew in each round, because a swap changes slot i. IDs 3, 1, 2
            // become 1, 3, 2 in the first pass and 1, 2, 3 in the second. Equal IDs are ordered by
            // the bytes of their names.
            CMElement* a = m_children[i];
            CMElement* b = m_children[j];
            if (b->m_nID < a->m_nID ||
                (b->m_nID == a->m_nID && vq::compareBytes(a->m_strName, b->m_strName) > 0))
                m_children.Swap(i, j);
        }
}

void CMElement::SortByName()
{
    int n = GetChildCount();
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (vq::compareBytes(m_children[i]->m_strName, m_children[j]->m_strName) > 0)
                m_children.Swap(i, j);
}

void CMElement::InquireName(CString& name)
{
    CString base = name;
    CString candidate = name;
    // Depth 1 covers this element and its direct children, and case is ignored. With "Pump" and
    // "pump~1" taken, "Pump" becomes "Pump~2"; the number is put on the base each time, so
    // suffixes do not pile up. A free name comes back unchanged.
    for (int counter = 1; FindOne(candidate, 1, TRUE); ++counter)
        candidate.Format("%s~%d", static_cast<const char*>(base), counter);
    name = candidate;
}

void CMElement::GetUniqueName(CString& name) { InquireName(name); }

BOOL CMElement::ReplaceName(const char* pszOld, const char* pszNew)
{
    return m_strName.Replace(pszOld, pszNew) > 0;
}

// The exact match ignores case, but the partial one does not: "pump" equals "Pump" exactly, yet is
// not found inside "Pump 2".
BOOL CMElement::MatchesName(const char* name, BOOL bExact) const
{
    if (!name)
        return FALSE;
    return bExact ? m_strName.CompareNoCase(name) == 0 : m_strName.Find(name) >= 0;
}

// The depth is the number of levels below this element: 0 tests it alone, 1 adds its children. The
// default -1 counts down away from 0, so the whole subtree is searched. The other FindOne and Find
// overloads use it the same way.
CMElement* CMElement::FindOne(const CRuntimeClass* pClass, int depth)
{
    if (IsKindOf(pClass))
        return this;
    if (depth == 0)
        return nullptr;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* hit = m_children[i]->FindOne(pClass, depth - 1))
            return hit;
    return nullptr;
}

CMElement* CMElement::FindOne(int nID, int depth)
{
    if (m_nID == nID)
        return this;
    if (depth == 0)
        return nullptr;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* hit = m_children[i]->FindOne(nID, depth - 1))
            return hit;
    return nullptr;
}

CMElement* CMElement::FindOne(CString name, int depth, BOOL bExact)
{
    if (MatchesName(name, bExact))
        return this;
    if (depth == 0)
        return nullptr;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* hit = m_children[i]->FindOne(name, depth - 1, bExact))
            return hit;
    return nullptr;
}

// Unlike FindOne, the search leaves out this element and goes no deeper than its children.
CMElement* CMElement::FindOneChild(const CRuntimeClass* pClass)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (m_children[i]->IsKindOf(pClass))
            return m_children[i];
    return nullptr;
}

CMElement* CMElement::FindOneChild(int nID)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (m_children[i]->m_nID == nID)
            return m_children[i];
    return nullptr;
}

CMElement* CMElement::FindOneChild(const char* name, BOOL bExact)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (m_children[i]->MatchesName(name, bExact))
            return m_children[i];
    return nullptr;
}

// Matches are appended and the list is not cleared first, so several searches can collect into one
// list. An element comes before its descendants.
void CMElement::Find(const CRuntimeClass* pClass, CMElementList& out, int depth)
{
    if (IsKindOf(pClass))
        out.Add(this);
    if (depth == 0)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        m_children[i]->Find(pClass, out, depth - 1);
}

void CMElement::Find(int nID, CMElementList& out, int depth)
{
    if (m_nID == nID)
        out.Add(this);
    if (depth == 0)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        m_children[i]->Find(nID, out, depth - 1);
}

void CMElement::Find(CString name, CMElementList& out, int depth, BOOL bExact)
{
    if (MatchesName(name, bExact))
        out.Add(this);
    if (depth == 0)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        m_children[i]->Find(name, out, depth - 1, bExact);
}

// The walk starts at the parent, so the element itself is no candidate and the nearest matching
// ancestor wins.
CMElement* CMElement::FindParent(const char* name, BOOL bExact) const
{
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->MatchesName(name, bExact))
            return p;
    return nullptr;
}

CMElement* CMElement::FindParent(int nID) const
{
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->m_nID == nID)
            return p;
    return nullptr;
}

CMElement* CMElement::FindParent(const CRuntimeClass* pClass) const
{
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->IsKindOf(pClass))
            return p;
    return nullptr;
}

BOOL CMElement::DeleteChild(int index, BOOL bDelete)
{
    if (index < 0 || index >= GetChildCount())
        return FALSE;
    // With bDelete FALSE the child keeps its parent link; MoveChild relies on this, as it has
    // already set the new one.
    m_children.Remove(index, bDelete);
    return TRUE;
}

BOOL CMElement::DeleteChild(CMElement* pChild, BOOL bDelete)
{
    int index = m_children.Index(pChild);
    if (index < 0)
        return FALSE;
    return DeleteChild(index, bDelete);
}

void CMElement::RemoveAll(BOOL bDelete) { m_children.Clear(bDelete); }

void CMElement::Serialize(CArchive& ar)
{
    SerializeDepth depth;
    vq::MessageSender notify = sm_messageID ? vq::mainWindowSender() : vq::MessageSender();
    // Count and index are cut to 16 bits each: the second of 5 children gives wParam 0x00050001.
    auto progress = [&](int count, int index, CMElement* child) {
        if (notify)
            notify(sm_messageID, (static_cast<WPARAM>(count & 0xFFFF) << 16) | static_cast<WPARAM>(index & 0xFFFF),
                   reinterpret_cast<LPARAM>(child));
    };

    if (ar.IsStoring()) {
        try {
            vq::storeVersionByte(ar, *this);
            int count = GetChildCount();
            // Loading reads the same fields in the same order, so a change here must be matched
            // there. The parent is not stored.
            ar << m_strName << m_nID << count << m_bEditName << m_bDelete;
            for (int i = 0; i < count; ++i) {
                ar.WriteObject(m_children[i]);
                progress(count, i, m_children[i]);
            }
        } catch (CArchiveException*) {
            // The message names the element; the error still fails the save.
            reportArchiveFailure(IDS_ELEMENT_STORE_FAILED, m_strName);
            throw;
        }
        return;
    }

    try {
        vq::loadVersionByte(ar);
        int count = 0;
        ar >> m_strName >> m_nID >> count >> m_bEditName >> m_bDelete;
        for (int i = 0; i < count; ++i) {
            BOOL created = FALSE;
            auto* child = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement), &created));
            // A child is owned by exactly one parent: a NULL child or a second
            // reference to an element read before makes the archive malformed.
            if (!created)
                AfxThrowArchiveException(CArchiveException::badIndex);
            // Set only after ReadObject returns, so a child's own Serialize cannot reach its
            // ancestors through the parent link while loading.
            child->m_pParent = this;
            m_children.Add(child);
            progress(count, i, child);
        }
    } catch (CArchiveException*) {
        // If reading failed before the name arrived, this is the name the object had before
        // loading.
        reportArchiveFailure(IDS_ELEMENT_LOAD_FAILED, m_strName);
        throw;
    }
}
