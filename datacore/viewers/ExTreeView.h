#pragma once
// The multi-selection tree view for host applications: several items
// selected at once in their TVIS_SELECTED bits (Ctrl-click toggles,
// Shift-click and Shift with the up and down arrows select a range, a right
// click selects the clicked item alone), walks over the selected visible
// items, keys for the label editor, and dragging items onto items with drag
// cursors and three hooks. CTreeCtrlEx and CTreeCursor hand out items as
// cursor values. The control's caret is a separate thing the view moves too.
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

class CTreeCtrlEx;

class CTreeCursor {
public:
    CTreeCursor() = default;
    CTreeCursor(HTREEITEM hTreeItem, CTreeCtrlEx* pTree) : m_hTreeItem(hTreeItem), m_pTree(pTree) {}
    CTreeCursor(const CTreeCursor&) = default;
    CTreeCursor& operator=(const CTreeCursor& other)
    {
        if (this != &other) {
            m_hTreeItem = other.m_hTreeItem;
            m_pTree = other.m_pTree;
        }
        return *this;
    }
    operator HTREEITEM() const { return m_hTreeItem; }
    HTREEITEM GetHandle() const { return m_hTreeItem; }
    CTreeCtrlEx* GetTreeCtrl() const { return m_pTree; }

    // A child under this item (the top level for a NULL item) after insertAfter; image -1 gives none.
    CTreeCursor InsertItem(LPCSTR text, int image = -1, HTREEITEM insertAfter = TVI_LAST);

private:
    HTREEITEM m_hTreeItem = nullptr;
    CTreeCtrlEx* m_pTree = nullptr;
};

class CTreeCtrlEx : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeCtrlEx)
public:
    CTreeCtrlEx() = default;
    ~CTreeCtrlEx() override = default;

    CTreeCursor GetRootItem();
    CTreeCursor GetSelectedItem();
    CTreeCursor GetNextSiblingItem(HTREEITEM hItem);
    CTreeCursor GetNextVisibleItem(HTREEITEM hItem);
    CTreeCursor GetPrevVisibleItem(HTREEITEM hItem);
    CTreeCursor HitTest(CPoint pt, UINT* pFlags = nullptr);
    CTreeCursor InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
};

namespace vq {
// The selection walks shared by the view and the child control; they see visible items only.
void clearSelection(CTreeCtrl& tree);
BOOL selectItems(CTreeCtrl& tree, HTREEITEM first, HTREEITEM second);
HTREEITEM firstSelectedItem(CTreeCtrl& tree);
HTREEITEM nextSelectedItem(CTreeCtrl& tree, HTREEITEM hItem);
HTREEITEM prevSelectedItem(CTreeCtrl& tree, HTREEITEM hItem);
// The Ctrl-click: the clicked item's bit flips, the caret's bit stays as it was.
void toggleWithCaret(CTreeCtrl& tree, HTREEITEM clicked);
// An item in a collapsed branch stands for its nearest visible ancestor.
HTREEITEM visibleAncestor(CTreeCtrl& tree, HTREEITEM hItem);
} // namespace vq

class CExTreeView : public CTreeView {
    DECLARE_DYNCREATE(CExTreeView)
public:
    CExTreeView();
    ~CExTreeView() override;

    BOOL SelectItems(HTREEITEM hFirst, HTREEITEM hSecond);
    void ClearSelection();
    HTREEITEM GetFirstSelectedItem();
    HTREEITEM GetNextSelectedItem(HTREEITEM hItem);
    HTREEITEM GetPrevSelectedItem(HTREEITEM hItem);

    // The hooks: what a dropped copy receives, where an item may be dropped, what may be dragged.
    virtual void CopyItemProperties(HTREEITEM hNewItem, HTREEITEM hDraggedItem);
    virtual BOOL IsItemCanBeDroppedOn(HTREEITEM hDraggedItem, HTREEITEM hTargetItem);
    virtual BOOL ItemCanBeDragged(HTREEITEM hItem);

    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The control of the view's window, as a cursor-handing control.
    CTreeCtrlEx& tree() const;
    BOOL isDragging() const { return m_bDragging; }
    HTREEITEM anchorItem() const { return m_hAnchor; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CImageList m_imageList; // held for derived classes
    HTREEITEM m_hClickedItem = nullptr;
    HTREEITEM m_hAnchor = nullptr;
    HTREEITEM m_hDraggedItem = nullptr;
    BOOL m_bDragging = FALSE;
    CImageList* m_pDragImage = nullptr; // owned during a drag
    HCURSOR m_hDragCursor = nullptr;
    HCURSOR m_hDragShiftCursor = nullptr;
    HCURSOR m_hNoDropCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;

private:
    // A drop target: outside the dragged subtree, and accepted by the hook.
    BOOL canDropOn(HTREEITEM hTarget);
    // Ends a drag without a drop (lost capture, cancel, Esc).
    void abandonDrag();
    mutable CTreeCtrlEx m_treeEx;
};
