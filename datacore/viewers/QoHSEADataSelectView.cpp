#include "datacore/viewers/QoHSEADataSelectView.h"

#include "datacore/viewers/QoHSEADataTableDoc.h"

IMPLEMENT_DYNCREATE(CQoHSEADataSelectView, CFormView)

BEGIN_MESSAGE_MAP(CQoHSEADataSelectView, vq::ListPaneView)
ON_LBN_SELCHANGE(kListId, OnSelchangeList)
END_MESSAGE_MAP()

CQoHSEADataTableDoc* CQoHSEADataSelectView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
}

void CQoHSEADataSelectView::OnSelchangeList() {
    int sel = m_list.GetCurSel();
    CQoHSEADataTableDoc* doc = GetDocument();
    if (sel < 0 || !doc)
        return;
    doc->SetFrequencyIndex(static_cast<UINT>(sel));
    doc->UpdateAllViews(this, 0);
}
