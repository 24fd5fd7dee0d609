#include "datacore/viewers/QoHSEADataTableView.h"

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CQoHSEADataTableView, CFormView)

namespace {
constexpr int kGrid = 11307;
}

BEGIN_MESSAGE_MAP(CQoHSEADataTableView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQoHSEADataTableView::CQoHSEADataTableView() : CFormView(IDD) {}

CQoHSEADataTableDoc* CQoHSEADataTableView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
}

void CQoHSEADataTableView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGrid, m_grid);
}

void CQoHSEADataTableView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
}

void CQoHSEADataTableView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    vq::fillClientArea(*this, m_grid);
    vq::resetGridPosition(m_grid);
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
    vq::adjustGridColumnWidths(m_grid, static_cast<int>(table->GetTableRowCount(0)));
}
