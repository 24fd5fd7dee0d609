#include "datacore/viewers/QoENDDataTableView.h"

#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoENDDataTableView, CFormView)

namespace {
constexpr int kGrid = 11307;
}

BEGIN_MESSAGE_MAP(CQoENDDataTableView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQoENDDataTableView::CQoENDDataTableView() : CFormView(IDD) {}

CQoENDDataDoc* CQoENDDataTableView::GetDocument() const {
    return dynamic_cast<CQoENDDataDoc*>(m_pDocument);
}

void CQoENDDataTableView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
}

void CQoENDDataTableView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoENDDataTableView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}
