#include "datacore/viewers/QoHSEADataGraphView.h"

#include <algorithm>
#include <vector>

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/FrameworkIds.h"

IMPLEMENT_DYNCREATE(CQoHSEADataGraphView, CView)

BEGIN_MESSAGE_MAP(CQoHSEADataGraphView, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CQoHSEADataTableDoc* CQoHSEADataGraphView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
}

// The chart exists before the first update, which fills it.
void CQoHSEADataGraphView::OnInitialUpdate() {
    if (!m_hGraph)
        m_hGraph = vq::createPaneChart(*this);
    CView::OnInitialUpdate();
}

void CQoHSEADataGraphView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    vq::movePaneChart(m_hGraph, cx, cy);
}

void CQoHSEADataGraphView::OnDestroy() {
    vq::destroyPaneChart(m_hGraph);
    CView::OnDestroy();
}

BOOL CQoHSEADataGraphView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CQoHSEADataGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    vq::printPaneChart(m_hGraph, pDC, pInfo);
}

void CQoHSEADataGraphView::SetGraphMenues() {
    vq::setChartMenus(m_hGraph, false);
}

void CQoHSEADataGraphView::HighlightSubset(CQoTableData* pTable, UINT nFreqIndex, int s) {
    if (!pTable)
        return;
    int n = static_cast<int>(pTable->GetTableColCount(nFreqIndex)) - 1;
    if (n <= 0)
        return;
    vq::highlightChartSubset(m_hGraph, n, s, false);
}
