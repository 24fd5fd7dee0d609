// Automation interface of CMElement and CMElementList: their dispatch maps,
// interface maps, class factories and the handlers of their members.
#include <new>

#include "datacore/automation/InterfaceIds.h"
#include "datacore/automation/ServerArguments.h"
#include "datacore/model/MElement.h"

using vq::kIndexOutOfRange;
using vq::kNullObject;
using vq::kValueNotAcceptable;
using vq::kWrongType;

// clang-format off
BEGIN_DISPATCH_MAP(CMElement, CCmdTarget)
    DISP_PROPERTY_EX(CMElement, "Name", _GetName, _SetName, VT_BSTR)
    DISP_PROPERTY_EX(CMElement, "ID", _GetID, _SetID, VT_I4)
    DISP_PROPERTY_EX(CMElement, "Parent", _GetParent, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CMElement, "ChildCount", _GetChildCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CMElement, "ClassName", _GetClssName, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CMElement, "FindOneName", _FindOneName, VT_DISPATCH, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindOneID", _FindOneID, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindName", _FindName, VT_I4, VTS_BSTR VTS_DISPATCH VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindID", _FindID, VT_I4, VTS_I4 VTS_DISPATCH VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindName2", _FindName2, VT_DISPATCH, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindID2", _FindID2, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElement, "Remove", _Remove, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "SortByID", _SortByID, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElement, "SortByName", _SortByName, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElement, "Add", _Add, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CMElement, "RemoveAll", _RemoveAll, VT_EMPTY, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CMElement, "Child", _GetChild, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CMElement, "Duplicate", _Duplicate, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION(CMElement, "MoveChild", _MoveChild, VT_BOOL, VTS_DISPATCH)
    DISP_PROPERTY_EX(CMElement, "CanEditName", _GetEditNameFlag, _SetEditNameFlag, VT_BOOL)
    DISP_PROPERTY_EX(CMElement, "CanRemove", _GetDeleteFlag, _SetDeleteFlag, VT_BOOL)
    DISP_FUNCTION(CMElement, "FindOneClass", _FindOneClass, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindClass", _FindClass, VT_I4, VTS_BSTR VTS_DISPATCH VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindClass2", _FindClass2, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CMElement, "GetRoot", _GetRoot, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CMElement, "FindParentName", _FindParentName, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindParentID", _FindParentID, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CMElement, "FindParentClass", _FindParentClass, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMElement, CCmdTarget)
    INTERFACE_PART(CMElement, vq::kElementInterfaceId, Dispatch)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CMElementList, CCmdTarget)
    DISP_PROPERTY_EX(CMElementList, "Size", _GetSize, _SetSize, VT_I4)
    DISP_FUNCTION(CMElementList, "Add", _Add, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Insert", _Insert, VT_EMPTY, VTS_I4 VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Append", _Append, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Remove", _Remove, VT_EMPTY, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElementList, "RemoveAll", _RemoveAll, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CMElementList, "Swap", _Swap, VT_EMPTY, VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CMElementList, "Item", _GetItem, _SetItem, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_PARAM(CMElementList, "ItemID", _GetItemID, _SetItemID, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CMElementList, "ItemName", _GetItemName, _SetItemName, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CMElementList, "ItemParent", _GetItemParent, SetNotSupported, VT_DISPATCH, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMElementList, CCmdTarget)
    INTERFACE_PART(CMElementList, vq::kElementListInterfaceId, Dispatch)
END_INTERFACE_MAP()
// clang-format on

// {75706A41-45B9-4517-9F4E-05F8722787E4}
IMPLEMENT_OLECREATE(CMElement, "QoMElmt.Element", 0x75706A41, 0x45B9, 0x4517, 0x9F, 0x4E, 0x05, 0xF8, 0x72,
                    0x27, 0x87, 0xE4)
// {3FE37033-5795-418D-8C72-7710B36EBC45}
IMPLEMENT_OLECREATE(CMElementList, "QoMElmt.ElementList", 0x3FE37033, 0x5795, 0x418D, 0x8C, 0x72, 0x77, 0x10,
                    0xB3, 0x6E, 0xBC, 0x45)

namespace {

// A new list for the results of a find, made through its runtime class.
CMElementList* newResultList() {
    CObject* pList = nullptr;
    try {
        pList = RUNTIME_CLASS(CMElementList)->CreateObject();
    } catch (const std::bad_alloc&) {
        // Running out of memory is treated like a NULL from CreateObject, so the client gets the
        // one server error kNoResultList and no C++ exception of this kind leaves the function.
        pList = nullptr;
    }
    if (!pList)
        vq::throwServerError(vq::kNoResultList);
    return static_cast<CMElementList*>(pList);
}

// The caller receives the list's only reference: its release destroys the
// list and never the elements in it.
LPDISPATCH handOverResultList(CMElementList* pList) {
    return pList->GetIDispatch(FALSE);
}

// Deletes an element that was taken out of its list. One that automation
// clients still hold stays alive, detached, until the last of them releases
// it, so that none of them is left with a dangling interface.
void deleteDetachedElement(CMElement* pElement) {
    if (!pElement)
        return;
    // A CCmdTarget starts with a count of 1, its own creation reference, so more than 1 means that
    // clients hold it. Example: with one client the count is 2; InternalRelease drops the creation
    // reference and leaves 1, and the client's own Release later brings it to 0, which destroys
    // the element. At 1 nobody else holds it and it is deleted here. The element must already be
    // unlinked from its parent or list.
    if (pElement->m_dwRef > 1)
        pElement->InternalRelease();
    else
        delete pElement;
}

// The most slots a client may give a list: no model holds that many
// elements, and a larger size would only exhaust the host's memory.
constexpr LONG kMaxListSize = 1 << 24;

// An omitted depth becomes -1. The position is the argument's place in the client's call, counted
// from 1: 2 for FindOneName, but 3 for FindName, where the list comes before it.
int depthArgument(const VARIANT& depth, int position) {
    return vq::optionalArgument<int>(depth, -1, position);
}

} // namespace

// ---------------------------------------------------------------- CMElement

BSTR CMElement::_GetName() {
    return vq::bstrForCaller(m_strName);
}

void CMElement::_SetName(LPCSTR name) {
    // Goes through SetName instead of writing m_strName, so a client's change takes the same path
    // as one made in C++.
    SetName(name);
}

LONG CMElement::_GetID() {
    return m_nID;
}

void CMElement::_SetID(LONG nID) {
    SetID(nID);
}

LPDISPATCH CMElement::_GetParent() {
    return vq::dispatchForCaller(m_pParent);
}

LONG CMElement::_GetChildCount() {
    return GetChildCount();
}

BSTR CMElement::_GetClssName() {
    // GetRuntimeClass is virtual, so an element of a derived class that has its own runtime class
    // reports that class's name, not CMElement.
    return vq::bstrForCaller(CString(GetRuntimeClass()->m_lpszClassName));
}

LPDISPATCH CMElement::_FindOneName(LPCSTR name, const VARIANT& depth, const VARIANT& exact) {
    int nDepth = depthArgument(depth, 2);
    // An omitted flag means an exact match. Both optional arguments are converted before the
    // search begins.
    BOOL bExact = vq::optionalFlag(exact, TRUE, 3);
    return vq::dispatchForCaller(FindOne(CString(name), nDepth, bExact));
}

LPDISPATCH CMElement::_FindOneID(LONG nID, const VARIANT& depth) {
    int nDepth = depthArgument(depth, 2);
    // The argument type selects the kind of search among the FindOne overloads: an int searches by
    // id, a CString by name and a CRuntimeClass pointer by class. The Find calls below choose in
    // the same way.
    return vq::dispatchForCaller(FindOne(static_cast<int>(nID), nDepth));
}

LONG CMElement::_FindName(LPCSTR name, LPDISPATCH pList, const VARIANT& depth, const VARIANT& exact) {
    // The list is the client's own object and is filled in place. A null argument and an object of
    // another kind are given separate error codes, both reported for argument 2.
    CMElementList* pOut = vq::elementListArgument(pList, 2, kNullObject, kWrongType);
    int nDepth = depthArgument(depth, 3);
    BOOL bExact = vq::optionalFlag(exact, TRUE, 4);
    Find(CString(name), *pOut, nDepth, bExact);
    // The count returned is the size of the client's list after the search, not a number that Find
    // reports.
    return pOut->GetSize();
}

LONG CMElement::_FindID(LONG nID, LPDISPATCH pList, const VARIANT& depth) {
    CMElementList* pOut = vq::elementListArgument(pList, 2, kNullObject, kWrongType);
    int nDepth = depthArgument(depth, 3);
    Find(static_cast<int>(nID), *pOut, nDepth);
    return pOut->GetSize();
}

LPDISPATCH CMElement::_FindName2(LPCSTR name, const VARIANT& depth, const VARIANT& exact) {
    int nDepth = depthArgument(depth, 2);
    BOOL bExact = vq::optionalFlag(exact, TRUE, 3);
    // Created only after the arguments are converted, so that an error raised by a bad argument
    // leaves no list behind. FindID2 and FindClass2 keep the same order.
    CMElementList* pOut = newResultList();
    Find(CString(name), *pOut, nDepth, bExact);
    return handOverResultList(pOut);
}

LPDISPATCH CMElement::_FindID2(LONG nID, const VARIANT& depth) {
    int nDepth = depthArgument(depth, 2);
    CMElementList* pOut = newResultList();
    Find(static_cast<int>(nID), *pOut, nDepth);
    return handOverResultList(pOut);
}

BOOL CMElement::_Remove(const VARIANT& item, const VARIANT& bDelete) {
    // An omitted flag means delete here, whereas Remove and RemoveAll of CMElementList take an
    // omitted flag as FALSE.
    BOOL bDel = vq::optionalFlag(bDelete, TRUE, 2);
    // A number is always an index, even when an element has it as its id.
    CMElement* pChild = nullptr;
    long index = 0;
    IDispatch* pDispatch = nullptr;
    // The number is tried before the object because the order decides the meaning: an item of 3 is
    // the child at index 3. Only a value that does not convert to a number is tried as an element,
    // and one that is neither raises kWrongType for argument 1.
    if (SUCCEEDED(VariantToXXX(&item, &index, 1))) {
        pChild = GetChild(static_cast<int>(index));
        // With no child at this index there is no pointer to work with, so DeleteChild by index
        // settles the return value.
        if (!pChild)
            return DeleteChild(static_cast<int>(index), bDel);
    } else if (SUCCEEDED(VariantToXXX(&item, &pDispatch, 1))) {
        pChild = vq::elementArgument(pDispatch, 1, 0, kWrongType);
    } else {
        vq::throwServerError(kWrongType, 1);
    }
    // The child is unlinked with FALSE even when it is to be deleted, because the deletion must
    // take account of references held by clients; deleteDetachedElement does that afterwards. If
    // the unlinking fails, the method returns FALSE and the element is not deleted.
    if (!DeleteChild(pChild, FALSE))
        return FALSE;
    if (bDel)
        deleteDetachedElement(pChild);
    return TRUE;
}

void CMElement::_SortByID() {
    SortByID();
}

void CMElement::_SortByName() {
    SortByName();
}

void CMElement::_Add(LPDISPATCH pElement) {
    AddChild(vq::elementArgument(pElement, 1, 0, kWrongType));
}

void CMElement::_RemoveAll(const VARIANT& bDelete) {
    BOOL bDel = vq::optionalFlag(bDelete, TRUE, 1);
    if (!bDel) {
        RemoveAll(FALSE);
        return;
    }
    // The pointers are copied first because RemoveAll(FALSE) empties the child list without
    // deleting the elements. Each one is then detached before deleteDetachedElement decides
    // between deleting it and leaving it to its clients. The temporary list does not delete its
    // elements when it goes out of scope.
    CMElementList children;
    children.Append(m_children);
    RemoveAll(FALSE);
    for (int i = 0; i < children.GetSize(); ++i)
        deleteDetachedElement(children[i]);
}

LPDISPATCH CMElement::_GetChild(LONG index) {
    return vq::dispatchForCaller(GetChild(static_cast<int>(index)));
}

LPDISPATCH CMElement::_Duplicate(const VARIANT& parent) {
    // A parent that is no object at all counts as no parent.
    CMElement* pParent = nullptr;
    IDispatch* pDispatch = nullptr;
    // A value that does not convert to an object and a NULL object both leave pParent null, so the
    // copy is made without a parent. An object that is not an element raises kWrongType instead.
    if (SUCCEEDED(VariantToXXX(&parent, &pDispatch, 1)) && pDispatch)
        pParent = vq::elementArgument(pDispatch, 1, 0, kWrongType);
    return vq::dispatchForCaller(Duplicate(pParent));
}

BOOL CMElement::_MoveChild(LPDISPATCH pElement) {
    return MoveChild(vq::elementArgument(pElement, 1, 0, kWrongType));
}

BOOL CMElement::_GetEditNameFlag() {
    // CanEditName is overloaded: without an argument it reads the flag, with one it sets it.
    // CanDelete works the same way.
    return CanEditName();
}

void CMElement::_SetEditNameFlag(BOOL bEditName) {
    CanEditName(bEditName);
}

BOOL CMElement::_GetDeleteFlag() {
    // Clients know this flag as CanRemove, the name given to it in the dispatch map.
    return CanDelete();
}

void CMElement::_SetDeleteFlag(BOOL bDelete) {
    CanDelete(bDelete);
}

LPDISPATCH CMElement::_FindOneClass(LPCSTR className, const VARIANT& depth) {
    const CRuntimeClass* pClass = vq::runtimeClassArgument(className);
    int nDepth = depthArgument(depth, 2);
    return vq::dispatchForCaller(FindOne(pClass, nDepth));
}

LONG CMElement::_FindClass(LPCSTR className, LPDISPATCH pList, const VARIANT& depth) {
    // The class name is resolved before the list and the depth are looked at, so when several
    // arguments are bad, the error for the class name comes first.
    const CRuntimeClass* pClass = vq::runtimeClassArgument(className);
    CMElementList* pOut = vq::elementListArgument(pList, 2, kNullObject, kWrongType);
    int nDepth = depthArgument(depth, 3);
    Find(pClass, *pOut, nDepth);
    return pOut->GetSize();
}

LPDISPATCH CMElement::_FindClass2(LPCSTR className, const VARIANT& depth) {
    const CRuntimeClass* pClass = vq::runtimeClassArgument(className);
    int nDepth = depthArgument(depth, 2);
    CMElementList* pOut = newResultList();
    Find(pClass, *pOut, nDepth);
    return handOverResultList(pOut);
}

LPDISPATCH CMElement::_GetRoot() {
    return vq::dispatchForCaller(GetRoot());
}

LPDISPATCH CMElement::_FindParentName(LPCSTR name, const VARIANT&) {
    return vq::dispatchForCaller(FindParent(name, TRUE));
}

LPDISPATCH CMElement::_FindParentID(LONG nID) {
    return vq::dispatchForCaller(FindParent(static_cast<int>(nID)));
}

LPDISPATCH CMElement::_FindParentClass(LPCSTR className) {
    return vq::dispatchForCaller(FindParent(vq::runtimeClassArgument(className)));
}

// ---------------------------------------------------------------- CMElementList

CMElement* CMElementList::ItemArgument(LONG index) {
    // The index is checked before At reads the slot, and an error is reported for argument 1. A
    // valid index may still lead to an empty slot; the ID and name members need an element to work
    // on, so for them an empty slot raises kValueNotAcceptable.
    vq::checkIndex(index, GetSize(), 1);
    CMElement* pItem = At(static_cast<int>(index));
    if (!pItem)
        vq::throwServerError(kValueNotAcceptable, 1);
    return pItem;
}

LONG CMElementList::_GetSize() {
    return GetSize();
}

void CMElementList::_SetSize(LONG nSize) {
    // Both ends are allowed: 0 and 1 << 24 = 16777216 pass, -1 and 16777217 raise the error. The
    // test comes before SetSize, so a refused size leaves the list as it was.
    if (nSize < 0 || nSize > kMaxListSize)
        vq::throwServerError(kValueNotAcceptable, 1);
    SetSize(static_cast<int>(nSize));
}

void CMElementList::_Add(LPDISPATCH pElement) {
    Add(vq::elementArgument(pElement, 1, kNullObject, kValueNotAcceptable));
}

void CMElementList::_Insert(LONG index, LPDISPATCH pElement) {
    // The bound is one more than the size because inserting behind the last element is allowed: in
    // a list of 3, index 3 is accepted and 4 is not.
    vq::checkIndex(index, GetSize() + 1, 1);
    Insert(static_cast<int>(index), vq::elementArgument(pElement, 2, kNullObject, kValueNotAcceptable));
}

void CMElementList::_Append(LPDISPATCH pList) {
    Append(*vq::elementListArgument(pList, 1, kNullObject, kValueNotAcceptable));
}

void CMElementList::_Remove(LONG index, const VARIANT& bDelete) {
    vq::checkIndex(index, GetSize(), 1);
    // Converted before the list is changed, so a flag that raises an error leaves the element in
    // its slot.
    BOOL bDel = vq::optionalFlag(bDelete, FALSE, 2);
    // The pointer must be read before Remove, since afterwards the index refers to another slot or
    // to none.
    CMElement* pItem = At(static_cast<int>(index));
    Remove(static_cast<int>(index), FALSE);
    if (bDel)
        deleteDetachedElement(pItem);
}

void CMElementList::_RemoveAll(const VARIANT& bDelete) {
    BOOL bDel = vq::optionalFlag(bDelete, FALSE, 1);
    if (!bDel) {
        Clear(FALSE);
        return;
    }
    // Works like RemoveAll of CMElement: copy the pointers, empty this list without deleting, then
    // dispose of the elements. By the time an element is destroyed, this list no longer points to
    // it. Empty slots do no harm, as deleteDetachedElement ignores a null pointer.
    CMElementList items;
    items.Append(*this);
    Clear(FALSE);
    for (int i = 0; i < items.GetSize(); ++i)
        deleteDetachedElement(items[i]);
}

void CMElementList::_Swap(LONG a, LONG b) {
    vq::checkIndex(a, GetSize(), 1);
    // Each index is checked under its own argument number, so the client can tell which of the two
    // was wrong; nothing is swapped unless both pass.
    vq::checkIndex(b, GetSize(), 2);
    Swap(static_cast<int>(a), static_cast<int>(b));
}

LPDISPATCH CMElementList::_GetItem(LONG index) {
    vq::checkIndex(index, GetSize(), 1);
    // Reads the slot directly instead of through ItemArgument, so an empty slot does not raise
    // kValueNotAcceptable here.
    return vq::dispatchForCaller(At(static_cast<int>(index)));
}

void CMElementList::_SetItem(LONG index, LPDISPATCH pElement) {
    vq::checkIndex(index, GetSize(), 1);
    // The element the slot held is neither deleted nor released.
    At(static_cast<int>(index)) = vq::elementArgument(pElement, 2, kNullObject, kValueNotAcceptable);
}

LONG CMElementList::_GetItemID(LONG index) {
    return ItemArgument(index)->GetID();
}

void CMElementList::_SetItemID(LONG index, LONG nID) {
    ItemArgument(index)->SetID(nID);
}

BSTR CMElementList::_GetItemName(LONG index) {
    return vq::bstrForCaller(ItemArgument(index)->GetName());
}

void CMElementList::_SetItemName(LONG index, LPCSTR name) {
    ItemArgument(index)->SetName(name);
}

LPDISPATCH CMElementList::_GetItemParent(LONG index) {
    vq::checkIndex(index, GetSize(), 1);
    CMElement* pItem = At(static_cast<int>(index));
    // An empty slot is answered like an element without a parent, with a null pointer passed on,
    // unlike the ID and name members, which raise an error for it.
    return vq::dispatchForCaller(pItem ? pItem->GetParent() : nullptr);
}
