#include "datacore/viewers/QoRMVDataGraphView.h"

#include <algorithm>
#include <vector>

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/FrameworkIds.h"

IMPLEMENT_DYNCREATE(CQoRMVDataGraphView, CView)

BEGIN_MESSAGE_MAP(CQoRMVDataGraphView, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CQoRMVDataDoc* CQoRMVDataGraphView::GetDocument() const {
    return dynamic_cast<CQoRMVDataDoc*>(m_pDocument);
}

// The chart exists before the first update, which fills it.
void CQoRMVDataGraphView::OnInitialUpdate() {
    if (!m_hGraph)
        m_hGraph = vq::createPaneChart(*this);
    CView::OnInitialUpdate();
}

void CQoRMVDataGraphView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    vq::movePaneChart(m_hGraph, cx, cy);
}

void CQoRMVDataGraphView::OnDestroy() {
    vq::destroyPaneChart(m_hGraph);
    CView::OnDestroy();
}

BOOL CQoRMVDataGraphView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CQoRMVDataGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    vq::printPaneChart(m_hGraph, pDC, pInfo);
}

void CQoRMVDataGraphView::SetGraphMenues() {
    vq::setChartMenus(m_hGraph, true);
}

void CQoRMVDataGraphView::HighlightSubset(int s) {
    if (!m_hGraph)
        return;
    int n = vqChartGetInt(m_hGraph, vq::chart::kSubsets);
    if (s < 0 || s >= n)
        return;
    vq::highlightChartSubset(m_hGraph, n, s, false);
}

BOOL CQoRMVDataGraphView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_hGraph && HIWORD(wParam) == vq::chart::kClickedNotification &&
        reinterpret_cast<HWND>(lParam) == m_hGraph) {
        int spot[7] = {};
        vqChartGetArray(m_hGraph, vq::chart::kHotSpot, spot);
        if (spot[4] == vq::chart::HotSpot::PlotArea) {
            OnUpdate(nullptr, -1, nullptr);
        } else if (spot[4] == vq::chart::HotSpot::Subset) {
            if (CDocument* doc = m_pDocument)
                doc->UpdateAllViews(this, spot[5]);
            HighlightSubset(spot[5]);
        }
    }
    return TRUE;
}
