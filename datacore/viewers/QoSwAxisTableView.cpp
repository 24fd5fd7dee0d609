#include "datacore/viewers/QoSwAxisTableView.h"

#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoSwAxisTableView, CFormView)

namespace {
constexpr int kGrid = 11307;
}

BEGIN_MESSAGE_MAP(CQoSwAxisTableView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQoSwAxisTableView::CQoSwAxisTableView() : CFormView(IDD) {}

CQoSwAxisTableDoc* CQoSwAxisTableView::GetDocument() const {
    return dynamic_cast<CQoSwAxisTableDoc*>(m_pDocument);
}

void CQoSwAxisTableView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
}

void CQoSwAxisTableView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoSwAxisTableView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoSwAxisTableView::SelectCell(int row, int col) {
    vq::selectGridCell(*this, m_grid, row, col);
}

void CQoSwAxisTableView::UpdateGraphView() {
    vq::updateGraphFromGrid(*this, m_grid);
}

void CQoSwAxisTableView::AdjustColumnWidth() {
    CQoSwAxisTableDoc* doc = GetDocument();
    if (doc)
        vq::adjustGridColumnWidths(m_grid, doc->Get2ndIndexCount() + 1);
}

void CQoSwAxisTableView::CopyData(CArchive& ar, int) {
    vq::copyGridText(ar, m_grid);
}
