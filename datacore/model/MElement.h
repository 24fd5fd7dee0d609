#pragma once
// The model element tree: CMElement is a named node with an id, a parent and
// owned children; CMElementList is the ordered pointer list that holds the
// children and receives the results of the find operations.
#include "datacore/model/QoArray.h"
#include "datacore/model/QoStdData.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

class CMElement;

class CMElementList : public CCmdTarget {
    DECLARE_DYNCREATE(CMElementList)
public:
    CMElementList();
    explicit CMElementList(int nSize);
    // Frees the pointer array only; the elements stay.
    ~CMElementList() override = default;

    int GetSize() const { return m_array.GetSize(); }
    void SetSize(int nSize) { m_array.SetSize(nSize); }
    int Add(CMElement* pElement) { return m_array.Add(pElement); }
    // Appends every entry of the other list; the old size.
    int Append(const CMElementList& other);
    // Inserts before index; an index at or past the end extends the list with NULL entries.
    void Insert(int index, CMElement* pElement) { m_array.InsertAt(index, pElement); }
    void Remove(int index, BOOL bDelete);
    void Clear(BOOL bDelete);
    CMElement* At(int index) const { return m_array[index]; }
    CMElement*& At(int index) { return m_array[index]; }
    CMElement* operator[](int index) const { return m_array[index]; }
    CMElement*& operator[](int index) { return m_array[index]; }
    int Index(const CMElement* pElement) const;
    int operator[](const CMElement* pElement) const { return Index(pElement); }
    void Swap(int i, int j);

    // Automation members (the handlers of the dispatch map).
    LONG _GetSize();
    void _SetSize(LONG nSize);
    void _Add(LPDISPATCH pElement);
    void _Insert(LONG index, LPDISPATCH pElement);
    void _Append(LPDISPATCH pList);
    void _Remove(LONG index, const VARIANT& bDelete);
    void _RemoveAll(const VARIANT& bDelete);
    void _Swap(LONG a, LONG b);
    LPDISPATCH _GetItem(LONG index);
    void _SetItem(LONG index, LPDISPATCH pElement);
    LONG _GetItemID(LONG index);
    void _SetItemID(LONG index, LONG nID);
    BSTR _GetItemName(LONG index);
    void _SetItemName(LONG index, LPCSTR name);
    LPDISPATCH _GetItemParent(LONG index);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CMElementList)

private:
    // The element in a slot that the item members read or rename; code 2 for an empty slot.
    CMElement* ItemArgument(LONG index);

    CQoPtrArray<CMElement> m_array;
};

// The second base of elements that keep a parameter list.
class IQoStdDataAccessor {
public:
    virtual CQoStdDataList* GetQoStdDataList() = 0;
    virtual const CQoStdDataList* GetQoStdDataList() const = 0;

protected:
    ~IQoStdDataAccessor() = default;
};

class CMElement : public CCmdTarget {
    DECLARE_SERIAL(CMElement)
public:
    explicit CMElement(CString name = CString(), CMElement* pParent = nullptr, int nID = -1);
    // Deletes the whole subtree.
    ~CMElement() override;

    CString GetName() const { return m_strName; }
    void SetName(CString name) { m_strName = name; }
    int GetID() const { return m_nID; }
    void SetID(int nID) { m_nID = nID; }
    CMElement* GetParent() const { return m_pParent; }
    void SetParent(CMElement* pParent) { m_pParent = pParent; }
    BOOL CanEditName() const { return m_bEditName; }
    void CanEditName(BOOL b) { m_bEditName = b; }
    BOOL CanDelete() const { return m_bDelete; }
    void CanDelete(BOOL b) { m_bDelete = b; }

    int GetChildCount() const { return m_children.GetSize(); }
    CMElement* GetChild(int index) const;
    // Appends unless already a child; does not set the child's parent.
    void AddChild(CMElement* pChild);
    // TRUE when the argument is this element or one of its descendants.
    BOOL DoesChildExist(const CMElement* pElement) const;
    void GetAllChildCount(int& n) const;
    CMElement* GetRoot();

    virtual BOOL MoveChild(CMElement* pChild);
    virtual CMElement* Duplicate(CMElement* pParent = nullptr);
    virtual void SortByID();
    virtual void SortByName();
    virtual void InquireName(CString& name);
    virtual void GetUniqueName(CString& name);
    virtual BOOL ReplaceName(const char* pszOld, const char* pszNew);
    virtual CMElement* FindOne(const CRuntimeClass* pClass, int depth = -1);
    virtual CMElement* FindOne(int nID, int depth = -1);
    virtual CMElement* FindOne(CString name, int depth = -1, BOOL bExact = TRUE);
    virtual CMElement* FindOneChild(const CRuntimeClass* pClass);
    virtual CMElement* FindOneChild(int nID);
    virtual CMElement* FindOneChild(const char* name, BOOL bExact = TRUE);
    virtual void Find(const CRuntimeClass* pClass, CMElementList& out, int depth = -1);
    virtual void Find(int nID, CMElementList& out, int depth = -1);
    virtual void Find(CString name, CMElementList& out, int depth = -1, BOOL bExact = TRUE);
    virtual BOOL DeleteChild(int index, BOOL bDelete = TRUE);
    virtual BOOL DeleteChild(CMElement* pChild, BOOL bDelete = TRUE);
    virtual void RemoveAll(BOOL bDelete = TRUE);

    CMElement* FindParent(const char* name, BOOL bExact = TRUE) const;
    CMElement* FindParent(int nID) const;
    CMElement* FindParent(const CRuntimeClass* pClass) const;

    static void SetSerializeMessageID(UINT id) { sm_messageID = id; }
    static void ResetSerializeMessageID() { sm_messageID = 0; }

    void Serialize(CArchive& ar) override;
    void OnFinalRelease() override;

    // A window message sent to the main window after each child is stored
    // or loaded: wParam = (child count << 16) | child index. 0 means none.
    static UINT sm_messageID;

    // Automation members (the handlers of the dispatch map).
    BSTR _GetName();
    void _SetName(LPCSTR name);
    LONG _GetID();
    void _SetID(LONG nID);
    LPDISPATCH _GetParent();
    LONG _GetChildCount();
    BSTR _GetClssName();
    LPDISPATCH _FindOneName(LPCSTR name, const VARIANT& depth, const VARIANT& exact);
    LPDISPATCH _FindOneID(LONG nID, const VARIANT& depth);
    LONG _FindName(LPCSTR name, LPDISPATCH pList, const VARIANT& depth, const VARIANT& exact);
    LONG _FindID(LONG nID, LPDISPATCH pList, const VARIANT& depth);
    LPDISPATCH _FindName2(LPCSTR name, const VARIANT& depth, const VARIANT& exact);
    LPDISPATCH _FindID2(LONG nID, const VARIANT& depth);
    BOOL _Remove(const VARIANT& item, const VARIANT& bDelete);
    void _SortByID();
    void _SortByName();
    void _Add(LPDISPATCH pElement);
    void _RemoveAll(const VARIANT& bDelete);
    LPDISPATCH _GetChild(LONG index);
    LPDISPATCH _Duplicate(const VARIANT& parent);
    BOOL _MoveChild(LPDISPATCH pElement);
    BOOL _GetEditNameFlag();
    void _SetEditNameFlag(BOOL bEditName);
    BOOL _GetDeleteFlag();
    void _SetDeleteFlag(BOOL bDelete);
    LPDISPATCH _FindOneClass(LPCSTR className, const VARIANT& depth);
    LONG _FindClass(LPCSTR className, LPDISPATCH pList, const VARIANT& depth);
    LPDISPATCH _FindClass2(LPCSTR className, const VARIANT& depth);
    LPDISPATCH _GetRoot();
    LPDISPATCH _FindParentName(LPCSTR name, const VARIANT& unused);
    LPDISPATCH _FindParentID(LONG nID);
    LPDISPATCH _FindParentClass(LPCSTR className);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CMElement)

protected:
    // Matching rules shared by the find operations.
    BOOL MatchesName(const char* name, BOOL bExact) const;

    CMElementList m_children; // owned
    int m_nID;
    CString m_strName;
    CMElement* m_pParent; // not owned
    BOOL m_bEditName;
    BOOL m_bDelete;
};

namespace vq {
// The version byte a schema-101 class level writes after its base part.
constexpr BYTE kDataCoreVersion = 101;
// Writes the level's version byte when the object's class schema is above
// 100; returns whether it wrote one.
BOOL storeVersionByte(CArchive& ar, const CObject& object);
// Reads the level's version byte when the archive's current object schema
// is set and above 100; returns the version (1 when there is no byte).
int loadVersionByte(CArchive& ar);
} // namespace vq
