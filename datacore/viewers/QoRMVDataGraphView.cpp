/*
 * Turns clicks on the chart into view updates: the chart notifies this parent window, its hot spot
 * tells what was hit, and the subset number travels to the other views as the update hint.
 */
#include "datacore/viewers/QoRMVDataGraphView.h"

#include "datacore/viewers/QoRMVDataDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"

IMPLEMENT_DYNCREATE(CQoRMVDataGraphView, CView)

CQoRMVDataDoc* CQoRMVDataGraphView::GetDocument() const {
    return dynamic_cast<CQoRMVDataDoc*>(m_pDocument);
}

void CQoRMVDataGraphView::SetGraphMenues() {
    vq::setChartMenus(m_hGraph, true);
}

void CQoRMVDataGraphView::HighlightSubset(int s) {
    if (!m_hGraph)
        return;
    // The limit is the chart's own count: with 3 subsets, 0 to 2 pass.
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
            // UpdateAllViews skips its sender, so this view highlights the subset itself below.
            if (CDocument* doc = m_pDocument)
                doc->UpdateAllViews(this, spot[5]);
            HighlightSubset(spot[5]);
        }
    }
    return TRUE;
}
