/*
 * Reports the selected row to the rest of the viewer. A user's choice is stored in the document
 * before the other views refresh, so they can read the new index; a row chosen by code travels as
 * the update hint instead.
 */
#include "datacore/viewers/QoRMVDataSelectView.h"

#include "datacore/viewers/QoRMVDataDoc.h"

IMPLEMENT_DYNCREATE(CQoRMVDataSelectView, CListView)

BEGIN_MESSAGE_MAP(CQoRMVDataSelectView, CListView)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_WM_KEYUP()
END_MESSAGE_MAP()

CQoRMVDataDoc* CQoRMVDataSelectView::GetDocument() const {
    return dynamic_cast<CQoRMVDataDoc*>(m_pDocument);
}

BOOL CQoRMVDataSelectView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_REPORT | LVS_SINGLESEL;
    return CListView::PreCreateWindow(cs);
}

void CQoRMVDataSelectView::OnClick(NMHDR*, LRESULT* pResult) {
    SelChanged();
    *pResult = 0;
}

void CQoRMVDataSelectView::OnKeyUp(UINT, UINT, UINT) {
    // The list control handles the key before the selection is read.
    Default();
    SelChanged();
}

void CQoRMVDataSelectView::SelChanged() {
    int item = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    CQoRMVDataDoc* doc = GetDocument();
    if (item < 0 || !doc)
        return;
    doc->SetIndex(item);
    doc->UpdateAllViews(this, 0);
}

void CQoRMVDataSelectView::HighlightItem(int nIndex) {
    CListCtrl& list = GetListCtrl();
    if (nIndex < 0 || nIndex >= list.GetItemCount())
        return;
    list.SetFocus();
    // The second argument is the mask: these two state bits change and the row's others stay.
    list.SetItemState(nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nIndex, FALSE);
    if (CDocument* doc = m_pDocument)
        doc->UpdateAllViews(this, nIndex);
}

// A refresh leaves the rows and the selection untouched.
void CQoRMVDataSelectView::OnUpdate(CView*, LPARAM, CObject*) {}
