#include "datacore/viewers/QoHSEADataSelectView.h"

#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoHSEADataTableFrame.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoHSEADataSelectView, CFormView)

namespace {
constexpr int kList = 11306;
}

BEGIN_MESSAGE_MAP(CQoHSEADataSelectView, CFormView)
ON_WM_SIZE()
ON_LBN_SELCHANGE(kList, OnSelchangeList)
END_MESSAGE_MAP()

CQoHSEADataSelectView::CQoHSEADataSelectView() : CFormView(IDD) {}

CQoHSEADataTableDoc* CQoHSEADataSelectView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
}

void CQoHSEADataSelectView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

void CQoHSEADataSelectView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_list);
}

void CQoHSEADataSelectView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_list);
}

void CQoHSEADataSelectView::OnSelchangeList() {
    int sel = m_list.GetCurSel();
    CQoHSEADataTableDoc* doc = GetDocument();
    if (sel < 0 || !doc)
        return;
    doc->SetFrequencyIndex(static_cast<UINT>(sel));
    doc->UpdateAllViews(this, 0);
}
