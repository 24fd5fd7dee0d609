#include "datacore/viewers/QoENDDataSelectView.h"

#include "datacore/viewers/QoENDDataDoc.h"

IMPLEMENT_DYNCREATE(CQoENDDataSelectView, CListView)

BEGIN_MESSAGE_MAP(CQoENDDataSelectView, CListView)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_WM_KEYUP()
END_MESSAGE_MAP()

CQoENDDataDoc* CQoENDDataSelectView::GetDocument() const {
    return dynamic_cast<CQoENDDataDoc*>(m_pDocument);
}

BOOL CQoENDDataSelectView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_REPORT | LVS_SINGLESEL;
    return CListView::PreCreateWindow(cs);
}

void CQoENDDataSelectView::OnClick(NMHDR*, LRESULT* pResult) {
    SelChanged();
    *pResult = 0;
}

void CQoENDDataSelectView::OnKeyUp(UINT, UINT, UINT) {
    Default();
    SelChanged();
}

void CQoENDDataSelectView::SelChanged() {
    int item = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    CQoENDDataDoc* doc = GetDocument();
    if (item < 0 || !doc)
        return;
    doc->UpdateAllViews(this, item);
}

void CQoENDDataSelectView::HighlightItem(int nIndex) {
    CListCtrl& list = GetListCtrl();
    if (nIndex < 0 || nIndex >= list.GetItemCount())
        return;
    list.SetFocus();
    list.SetItemState(nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nIndex, FALSE);
    if (CDocument* doc = m_pDocument)
        doc->UpdateAllViews(this, nIndex);
}

void CQoENDDataSelectView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (pSender && pSender != this)
        HighlightItem(static_cast<int>(lHint));
}
