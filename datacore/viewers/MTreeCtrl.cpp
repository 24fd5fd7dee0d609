#include "datacore/viewers/MTreeCtrl.h"

#include "datacore/model/MElement.h"

IMPLEMENT_DYNAMIC(CMTreeCtrl, CTreeCtrlEx)

BEGIN_MESSAGE_MAP(CMTreeCtrl, CTreeCtrlEx)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
END_MESSAGE_MAP()

CMTreeCtrl::CMTreeCtrl() = default;

CMTreeCtrl::~CMTreeCtrl() = default;

int CMTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrlEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_itemTable.CreateRootItem(*this);
    return 0;
}

void CMTreeCtrl::PreSubclassWindow()
{
    CTreeCtrlEx::PreSubclassWindow();
    m_itemTable.bindControl(*this);
}

CMElement* CMTreeCtrl::elementOf(HTREEITEM hItem)
{
    CTreeCursor item(hItem, this);
    CMTreeItem* record = hItem ? m_itemTable.GetTreeItem(item) : nullptr;
    return record ? record->GetAssociatedElement() : nullptr;
}

CMElement* CMTreeCtrl::firstRecordElement()
{
    CMTreeItem* first = m_itemTable.GetNumberOfTreeItem() ? m_itemTable.GetTreeItem(0u) : nullptr;
    return first ? first->GetAssociatedElement() : nullptr;
}

void CMTreeCtrl::AddRootElement(CMElement* pElement)
{
    if (!pElement)
        return;
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        AddElement(pElement->GetChild(i));
}

void CMTreeCtrl::AddElement(CMElement* pElement)
{
    if (!pElement)
        return;
    m_itemTable.AddItem(pElement);
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        AddElement(pElement->GetChild(i));
}

BOOL CMTreeCtrl::DeleteElement(CMElement* pElement)
{
    if (!pElement || pElement == firstRecordElement())
        return FALSE;
    m_itemTable.DeleteItem(pElement);
    return TRUE;
}

BOOL CMTreeCtrl::DeleteElements(CMElementList* pList)
{
    return vq::deleteElementsFromLast(pList, [this](CMElement* e) { return DeleteElement(e); });
}

CMElement* CMTreeCtrl::GetFirstSelectedElement() { return elementOf(GetFirstSelectedItem()); }

CMElement* CMTreeCtrl::GetSelectedElement() { return elementOf(m_hClickedItem); }

void CMTreeCtrl::GetSelection(CMElementList* pList)
{
    if (!pList)
        return;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (CMElement* e = elementOf(h))
            pList->Add(e);
}

void CMTreeCtrl::ExpandChildItem(CMElement* pElement)
{
    if (CMTreeItem* record = m_itemTable.GetTreeItem(pElement))
        Expand(record->GetTreeItem(), TVE_EXPAND);
}

void CMTreeCtrl::HighlightItem(CMElement* pElement)
{
    if (CMTreeItem* record = m_itemTable.GetTreeItem(pElement))
        Select(record->GetTreeItem(), TVGN_CARET);
}

// The plain click sets the clicked item's bit without moving the caret, so a
// later Shift-click ranges from the old caret.
void CMTreeCtrl::SelChanged(UINT nFlags, CPoint point)
{
    m_hClickedItem = HitTest(point);
    if ((nFlags & MK_CONTROL) && m_hClickedItem) {
        vq::toggleWithCaret(*this, m_hClickedItem);
        m_hAnchor = nullptr;
        Invalidate(FALSE);
        return;
    }
    if (nFlags & MK_SHIFT) {
        // A Shift-click on no item changes nothing.
        if (!m_hClickedItem)
            return;
        if (!m_hAnchor)
            m_hAnchor = GetSelectedItem();
        m_hAnchor = vq::visibleAncestor(*this, m_hAnchor);
        if (GetSelectedItem() == m_hClickedItem)
            Select(nullptr, TVGN_CARET);
        if (m_hAnchor)
            SelectItems(m_hAnchor, m_hClickedItem);
        else
            Invalidate(TRUE);
        return;
    }
    if (nFlags & MK_CONTROL)
        return;
    ClearSelection();
    m_hAnchor = nullptr;
    if (m_hClickedItem)
        SetItemState(m_hClickedItem, TVIS_SELECTED, TVIS_SELECTED);
}

void CMTreeCtrl::ClearSelection() { vq::clearSelection(*this); }
BOOL CMTreeCtrl::SelectItems(HTREEITEM hFirst, HTREEITEM hSecond) { return vq::selectItems(*this, hFirst, hSecond); }
HTREEITEM CMTreeCtrl::GetFirstSelectedItem() { return vq::firstSelectedItem(*this); }
HTREEITEM CMTreeCtrl::GetNextSelectedItem(HTREEITEM hItem) { return vq::nextSelectedItem(*this, hItem); }
HTREEITEM CMTreeCtrl::GetPrevSelectedItem(HTREEITEM hItem) { return vq::prevSelectedItem(*this, hItem); }

void CMTreeCtrl::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    HTREEITEM gone = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemOld.hItem;
    if (m_hAnchor == gone)
        m_hAnchor = nullptr;
    if (m_hClickedItem == gone)
        m_hClickedItem = nullptr;
    *pResult = 0;
}
