/*
 * Passes cell selection and chart refreshes to the shared vq grid helpers, with this view as the
 * sender that the update skips.
 */
#include "datacore/viewers/QoRMVDataTableView.h"

#include "datacore/viewers/QoRMVDataDoc.h"

IMPLEMENT_DYNCREATE(CQoRMVDataTableView, CFormView)

CQoRMVDataDoc* CQoRMVDataTableView::GetDocument() const {
    return dynamic_cast<CQoRMVDataDoc*>(m_pDocument);
}

void CQoRMVDataTableView::SelectCell(int row, int col) {
    vq::selectGridCell(*this, m_grid, row, col);
}

void CQoRMVDataTableView::UpdateGraphView() {
    vq::updateGraphFromGrid(*this, m_grid);
}
