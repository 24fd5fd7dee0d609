#include "datacore/viewers/QoRMVDataTableView.h"

#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoRMVDataTableView, CFormView)

namespace {
constexpr int kGrid = 11307;
}

BEGIN_MESSAGE_MAP(CQoRMVDataTableView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQoRMVDataTableView::CQoRMVDataTableView() : CFormView(IDD) {}

CQoRMVDataDoc* CQoRMVDataTableView::GetDocument() const {
    return dynamic_cast<CQoRMVDataDoc*>(m_pDocument);
}

void CQoRMVDataTableView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
}

void CQoRMVDataTableView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoRMVDataTableView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoRMVDataTableView::SelectCell(int row, int col) {
    vq::selectGridCell(*this, m_grid, row, col);
}

void CQoRMVDataTableView::UpdateGraphView() {
    vq::updateGraphFromGrid(*this, m_grid);
}
