#include "datacore/viewers/QoSwAxisSelectView.h"

#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/QoSwAxisTableFrame.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoSwAxisSelectView, CFormView)

namespace {
constexpr int kList = 11306;
}

BEGIN_MESSAGE_MAP(CQoSwAxisSelectView, CFormView)
ON_WM_SIZE()
ON_LBN_SELCHANGE(kList, OnSelchangeList)
END_MESSAGE_MAP()

CQoSwAxisSelectView::CQoSwAxisSelectView() : CFormView(IDD) {}

CQoSwAxisTableDoc* CQoSwAxisSelectView::GetDocument() const {
    return dynamic_cast<CQoSwAxisTableDoc*>(m_pDocument);
}

void CQoSwAxisSelectView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

void CQoSwAxisSelectView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_list);
}

void CQoSwAxisSelectView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_list);
}

void CQoSwAxisSelectView::OnSelchangeList() {
    int sel = m_list.GetCurSel();
    CQoSwAxisTableDoc* doc = GetDocument();
    if (sel < 0 || !doc)
        return;
    doc->SetCurSel2ndIndex(sel);
    doc->UpdateAllViews(this, 0);
}

void CQoSwAxisSelectView::OnUpdate(CView*, LPARAM, CObject*) {
    if (!m_list.m_hWnd)
        return;
    m_list.ResetContent();
    auto* frame = dynamic_cast<CQoSwAxisTableFrame*>(GetParentFrame());
    CQoSwAxisTableDoc* doc = GetDocument();
    if (!frame || !doc)
        return;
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
