#include "datacore/viewers/QoENDDataGraphView.h"

#include <algorithm>
#include <vector>

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/FrameworkIds.h"

IMPLEMENT_DYNCREATE(CQoENDDataGraphView, CView)

BEGIN_MESSAGE_MAP(CQoENDDataGraphView, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CQoENDDataDoc* CQoENDDataGraphView::GetDocument() const {
    return dynamic_cast<CQoENDDataDoc*>(m_pDocument);
}

// The chart exists before the first update, which fills it.
void CQoENDDataGraphView::OnInitialUpdate() {
    if (!m_hGraph)
        m_hGraph = vq::createPaneChart(*this);
    CView::OnInitialUpdate();
}

void CQoENDDataGraphView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    vq::movePaneChart(m_hGraph, cx, cy);
}

void CQoENDDataGraphView::OnDestroy() {
    vq::destroyPaneChart(m_hGraph);
    CView::OnDestroy();
}

BOOL CQoENDDataGraphView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CQoENDDataGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    vq::printPaneChart(m_hGraph, pDC, pInfo);
}

void CQoENDDataGraphView::SetGraphMenues() {
    vq::setChartMenus(m_hGraph, true);
}

void CQoENDDataGraphView::HighlightSubset(int s) {
    if (!m_hGraph)
        return;
    int n = vqChartGetInt(m_hGraph, vq::chart::kSubsets);
    if (s < 0 || s >= n)
        return;
    vq::highlightChartSubset(m_hGraph, n, s, false);
}
