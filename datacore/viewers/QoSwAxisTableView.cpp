/*
 * Connects the grid to the shared vq helpers, adding the document's row count for column sizing
 * and an archive as the target for copied text.
 */
#include "datacore/viewers/QoSwAxisTableView.h"

#include "datacore/viewers/QoSwAxisTableDoc.h"

IMPLEMENT_DYNCREATE(CQoSwAxisTableView, CFormView)

CQoSwAxisTableDoc* CQoSwAxisTableView::GetDocument() const {
    return dynamic_cast<CQoSwAxisTableDoc*>(m_pDocument);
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
