/*
 * Binds the grid pane to its document: selection and chart refreshes go to the shared vq helpers
 * with this view as sender, and column sizing takes its row count from the document's table.
 */
#include "datacore/viewers/QoHSEADataTableView.h"

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"

IMPLEMENT_DYNCREATE(CQoHSEADataTableView, CFormView)

CQoHSEADataTableDoc* CQoHSEADataTableView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
}

void CQoHSEADataTableView::SelectCell(int row, int col) {
    vq::selectGridCell(*this, m_grid, row, col);
}

void CQoHSEADataTableView::UpdateGraphView() {
    vq::updateGraphFromGrid(*this, m_grid);
}

// The rows are those of the document's table; without a table nothing changes.
void CQoHSEADataTableView::AdjustColumnWidth() {
    CQoHSEADataTableDoc* doc = GetDocument();
    CQoTableData* table = doc ? doc->GetTableData() : nullptr;
    if (!table)
        return;
    // The helper caps this count at the grid's own rows.
    vq::adjustGridColumnWidths(m_grid, static_cast<int>(table->GetTableRowCount(0)));
}
