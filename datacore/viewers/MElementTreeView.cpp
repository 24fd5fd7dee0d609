/*
 * Shows a tree of elements as tree items, with an item table that links each element to its item.
 * Mouse and key input first goes through the base view or the control, and then m_pSelectedElement
 * is read back from the selection bits. Adding and deleting go through the table and mark the
 * document, and the first record's element cannot be deleted.
 */
#include "datacore/viewers/MElementTreeView.h"

#include "datacore/model/MElement.h"
#include "platform/ui/Document.h"

IMPLEMENT_DYNCREATE(CMElementTreeView, CExTreeView)

BEGIN_MESSAGE_MAP(CMElementTreeView, CExTreeView)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYUP()
END_MESSAGE_MAP()

CMElementTreeView::CMElementTreeView() = default;

CMElementTreeView::~CMElementTreeView() = default;

void CMElementTreeView::OnInitialUpdate()
{
    // Records of another document's elements would name freed elements.
    m_itemTable.clearRecords();
    tree().DeleteAllItems();
    m_pSelectedElement = nullptr;
    // The root item must be in place before the base class runs its initial update.
    m_itemTable.CreateRootItem(tree());
    CExTreeView::OnInitialUpdate();
}

// NULL for no item and for an item without a record, so callers can pass a failed hit test or an
// empty selection.
CMElement* CMElementTreeView::elementOf(HTREEITEM hItem)
{
    CTreeCursor item(hItem, &tree());
    CMTreeItem* record = hItem ? m_itemTable.GetTreeItem(item) : nullptr;
    return record ? record->GetAssociatedElement() : nullptr;
}

// The first element added; NULL in an empty table, which protects nothing.
CMElement* CMElementTreeView::firstRecordElement()
{
    CMTreeItem* first = m_itemTable.GetNumberOfTreeItem() ? m_itemTable.GetTreeItem(0u) : nullptr;
    return first ? first->GetAssociatedElement() : nullptr;
}

void CMElementTreeView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base handler settles the selection bits first; reading them earlier would give the
    // previous selection.
    CExTreeView::OnLButtonDown(nFlags, point);
    m_pSelectedElement = GetFirstSelectedElement();
}

void CMElementTreeView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CExTreeView::OnRButtonDown(nFlags, point);
    m_pSelectedElement = GetFirstSelectedElement();
}

void CMElementTreeView::OnKeyUp(UINT, UINT, UINT)
{
    // Lets the control finish with the key before the selection is read.
    Default();
    m_pSelectedElement = GetFirstSelectedElement();
}

CMElement* CMElementTreeView::GetClickedElement() { return elementOf(m_hClickedItem); }

void CMElementTreeView::HighlightItem(CMElement* pElement)
{
    // Moves the caret only and leaves the range bits to the control; an element without a record
    // changes nothing.
    if (CMTreeItem* record = m_itemTable.GetTreeItem(pElement)) {
        tree().Select(record->GetTreeItem(), TVGN_CARET);
        m_pSelectedElement = pElement;
    }
}

void CMElementTreeView::ExpandChildItem(CMElement* pElement)
{
    if (CMTreeItem* record = m_itemTable.GetTreeItem(pElement))
        tree().Expand(record->GetTreeItem(), TVE_EXPAND);
}

void CMElementTreeView::GetSelection(CMElementList* pList)
{
    if (!pList)
        return;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (CMElement* e = elementOf(h))
            pList->Add(e);
}

// First means topmost among the visible items, not the one clicked first.
CMElement* CMElementTreeView::GetFirstSelectedElement() { return elementOf(GetFirstSelectedItem()); }

void CMElementTreeView::AddElement(CMElement* pElement, BOOL bModified)
{
    if (!pElement)
        return;
    // The parent's item goes in before the recursion adds its children.
    m_itemTable.AddItem(pElement);
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        AddElement(pElement->GetChild(i), TRUE);
    // Runs after the nested calls, so the outermost argument decides: adding a parent with FALSE
    // ends in FALSE, although each child passed TRUE.
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(bModified);
}

BOOL CMElementTreeView::DeleteElement(CMElement* pElement)
{
    if (!pElement || pElement == firstRecordElement())
        return FALSE;
    CMElement* parent = pElement->GetParent();
    if (!parent)
        return FALSE;
    // The record is looked up by the element, so it goes while the element still exists.
    m_itemTable.DeleteItem(pElement);
    if (!parent->DeleteChild(pElement, TRUE))
        return FALSE;
    // The remembered pointer may name the element just deleted, so it is replaced at once, by the
    // first record's element if nothing is selected.
    m_pSelectedElement = GetFirstSelectedElement();
    if (!m_pSelectedElement)
        m_pSelectedElement = firstRecordElement();
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CMElementTreeView::DeleteElements(CMElementList* pList)
{
    // Each element passes through DeleteElement, so its refusals hold for lists too.
    return vq::deleteElementsFromLast(pList, [this](CMElement* e) { return DeleteElement(e); });
}
