/*
 * Links the list box to the document's second index and decides which panes stay visible. A choice
 * is stored first and then announced to the other views; a refresh rebuilds the list by table-data
 * type.
 */
#include "datacore/viewers/QoSwAxisSelectView.h"

#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/QoSwAxisTableFrame.h"

IMPLEMENT_DYNCREATE(CQoSwAxisSelectView, CFormView)

BEGIN_MESSAGE_MAP(CQoSwAxisSelectView, vq::ListPaneView)
ON_LBN_SELCHANGE(kListId, OnSelchangeList)
END_MESSAGE_MAP()

CQoSwAxisTableDoc* CQoSwAxisSelectView::GetDocument() const {
    return dynamic_cast<CQoSwAxisTableDoc*>(m_pDocument);
}

void CQoSwAxisSelectView::OnSelchangeList() {
    int sel = m_list.GetCurSel();
    CQoSwAxisTableDoc* doc = GetDocument();
    if (sel < 0 || !doc)
        return;
    doc->SetCurSel2ndIndex(sel);
    // Passing this view as sender keeps OnUpdate from emptying the list and losing the choice.
    doc->UpdateAllViews(this, 0);
}

void CQoSwAxisSelectView::OnUpdate(CView*, LPARAM, CObject*) {
    // An update can come before the list box is bound to its control.
    if (!m_list.m_hWnd)
        return;
    m_list.ResetContent();
    auto* frame = dynamic_cast<CQoSwAxisTableFrame*>(GetParentFrame());
    CQoSwAxisTableDoc* doc = GetDocument();
    if (!frame || !doc)
        return;
    // Type 0 leaves the grid alone, type 1 the list and grid, and others the grid and chart.
    switch (doc->GetTableDataType()) {
    case 0:
        frame->HideDataSelectPane();
        frame->HideDataGraphPane();
        break;
    case 1:
        frame->HideDataGraphPane();
        for (int i = 0; i < doc->Get2ndIndexCount(); ++i)
            m_list.AddString(doc->Get2ndIndexAsString(i));
        break;
    default:
        frame->HideDataSelectPane();
        break;
    }
}
