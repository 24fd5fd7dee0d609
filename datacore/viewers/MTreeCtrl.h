#pragma once
// The element tree as a child control of a host's window: items bound to
// elements as in CMElementTreeView, without a document; deleting elements
// removes their items and leaves the model alone. The host runs SelChanged
// from its click handling to get the multi-selection.
#include "datacore/viewers/ExTreeView.h"
#include "datacore/viewers/MTreeItemTable.h"

class CMElementList;

class CMTreeCtrl : public CTreeCtrlEx {
    DECLARE_DYNAMIC(CMTreeCtrl)
public:
    CMTreeCtrl();
    ~CMTreeCtrl() override;

    // The element's children and their subtrees; the element itself gets no item.
    void AddRootElement(CMElement* pElement);
    void AddElement(CMElement* pElement);
    BOOL DeleteElement(CMElement* pElement);
    BOOL DeleteElements(CMElementList* pList);
    CMElement* GetFirstSelectedElement();
    // The element of the clicked item, or NULL.
    CMElement* GetSelectedElement();
    void GetSelection(CMElementList* pList);
    void ExpandChildItem(CMElement* pElement);
    void HighlightItem(CMElement* pElement);
    // A click at the point with the mouse flags, as the host's button-down handler passes it.
    void SelChanged(UINT nFlags, CPoint point);
    void ClearSelection();
    BOOL SelectItems(HTREEITEM hFirst, HTREEITEM hSecond);
    HTREEITEM GetFirstSelectedItem();
    HTREEITEM GetNextSelectedItem(HTREEITEM hItem);
    HTREEITEM GetPrevSelectedItem(HTREEITEM hItem);

    CMTreeItemTable& itemTable() { return m_itemTable; }
    HTREEITEM anchorItem() const { return m_hAnchor; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    // A control bound from a dialog template sees no WM_CREATE: its table learns of it here.
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

    CMTreeItemTable m_itemTable;
    HTREEITEM m_hClickedItem = nullptr;
    HTREEITEM m_hAnchor = nullptr;

private:
    CMElement* elementOf(HTREEITEM hItem);
    CMElement* firstRecordElement();
};
