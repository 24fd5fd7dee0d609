#pragma once
// The bindings of tree items to model elements: CMTreeItem binds one item to
// one element; CMTreeItemTable holds every binding of one control in the order
// in which they were added (at most one per element) and a root record whose
// item is the level under which elements without a bound parent go (a NULL
// item: the top level). Lookups by element and by item handle go through maps,
// so that adding, finding and deleting stay fast for trees of thousands.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "datacore/viewers/ExTreeView.h"

class CMElement;
class CMElementList;

class CMTreeItem {
public:
    CMTreeItem() = default;
    CMTreeItem(const CTreeCursor& item, CMElement* pElement) : m_pElement(pElement), m_item(item) {}
    CMTreeItem(const CMTreeItem&) = default;
    CMTreeItem& operator=(const CMTreeItem&) = default;

    // Deletes its item from the control; a record without an item deletes nothing.
    virtual void ReleaseTreeItem();
    virtual CTreeCursor GetTreeItem() const { return m_item; }
    virtual CMElement* GetAssociatedElement() const { return m_pElement; }
    virtual ~CMTreeItem() = default;

private:
    CMElement* m_pElement = nullptr; // not owned; NULL for the root record
    CTreeCursor m_item;
};

class CMTreeItemTable {
public:
    CMTreeItemTable();
    CMTreeItemTable(const CMTreeItemTable&) = delete; // two tables would own the same records
    CMTreeItemTable& operator=(const CMTreeItemTable&) = delete;

    // The records of the element's children take the slots they held, in the children's order.
    virtual void ResetItems(CMElement* pElement);
    // Empties the table, root record included; the control's items stay.
    virtual void SortItemByName();
    // The element's children first, then its record with its item.
    virtual void DeleteItem(CMElement* pElement);
    virtual void DeleteItem(UINT index);
    // Updates the element's item, or inserts one under its parent's item (else the root record's).
    virtual void AddItem(CMElement* pElement);
    virtual void CreateRootItem(CTreeCtrlEx& tree);
    virtual CMTreeItem* GetTreeItem(UINT index);
    virtual CMTreeItem* GetTreeItem(CTreeCursor& item);
    virtual CMTreeItem* GetTreeItem(CMElement* pElement);
    virtual UINT GetNumberOfTreeItem();
    virtual ~CMTreeItemTable();
    int GetIndexOfItem(CMElement* pElement);

    // The control of the table's items, known before any record exists (a control bound from a template).
    void bindControl(CTreeCtrlEx& tree) { m_pTree = &tree; }
    CMTreeItem* rootRecord() const { return m_root.get(); }
    // Every record goes, the control's items stay.
    void clearRecords();

private:
    void removeRecord(CMTreeItem* record);
    void compact();

    std::unique_ptr<CMTreeItem> m_root;
    std::vector<std::unique_ptr<CMTreeItem>> m_records; // in order of adding; NULL where a record went
    size_t m_live = 0;
    bool m_holes = false;
    size_t m_firstLive = 0; // no record stands before this slot
    std::unordered_map<const CMElement*, CMTreeItem*> m_byElement;
    std::unordered_map<HTREEITEM, CMTreeItem*> m_byItem;
    std::unordered_map<const CMTreeItem*, size_t> m_slot; // where each record stands in m_records
    CTreeCtrlEx* m_pTree = nullptr;                       // not owned
};

namespace vq {
// Deletes the entries of the list from the last to the first, skipping those
// that an earlier deletion already took with an ancestor (or that came twice);
// the first refusal ends it with FALSE.
BOOL deleteElementsFromLast(CMElementList* pList, const std::function<BOOL(CMElement*)>& deleteOne);
} // namespace vq
