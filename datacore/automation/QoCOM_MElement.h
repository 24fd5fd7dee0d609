#pragma once
// Clients of a remote element tree: CQoCOM_MElement holds one remote element,
// CQoCOM_MElementList a remote list of elements (as the find operations
// return them). Every operation is one call by member name; a member the
// server lacks leaves the result at 0, "" or FALSE and out-wrappers as they
// were; server exceptions pass to the caller unchanged. A returned object is
// attached to the out-wrapper that the caller supplies.
#include "datacore/automation/QoCOMObject.h"
#include "platform/mfc/String.h"

class CQoCOM_MElement;

class CQoCOM_MElementList : public CQoCOMObject {
public:
    int GetSize() const;
    BOOL GetItem(int index, CQoCOM_MElement* out) const;
    int GetItemID(int index) const;
    CString GetItemName(int index) const;
    BOOL GetItemParent(int index, CQoCOM_MElement* out) const;
};

class CQoCOM_MElement : public CQoCOMObject {
public:
    CString GetName() const;
    void SetName(const char* name);
    int GetID() const;
    void SetID(int nID);
    BOOL GetParent(CQoCOM_MElement* out) const;
    int GetChildCount() const;
    // FALSE and out unchanged when the server has no child at that index.
    BOOL GetChild(int index, CQoCOM_MElement* out) const;
    // The runtime class name of the remote element.
    CString GetClassNameA() const;

    BOOL FindOneName(const char* name, CQoCOM_MElement* out, int depth = -1, BOOL bExact = TRUE) const;
    BOOL FindOneID(int nID, CQoCOM_MElement* out, int depth = -1) const;
    // The server's new result list is attached to out; the result is its
    // size, or 0 (out unchanged) when no list came back.
    int FindName(const char* name, CQoCOM_MElementList* out, int depth = -1, BOOL bExact = TRUE) const;
    int FindID(int nID, CQoCOM_MElementList* out, int depth = -1) const;

    BOOL Remove(int index, BOOL bDelete = TRUE);
    BOOL Remove(CQoCOM_MElement* pChild, BOOL bDelete = TRUE);
    void RemoveAll(BOOL bDelete = TRUE);
    void SortByID();
    void SortByName();
    void Add(CQoCOM_MElement* pChild);
    // The copy made under parent (no argument at all for no parent) is attached to out.
    BOOL Duplicate(CQoCOM_MElement* out, CQoCOM_MElement* pParent = nullptr);
    // FALSE at once, without a call, for no child.
    BOOL MoveChild(CQoCOM_MElement* pChild);
};
