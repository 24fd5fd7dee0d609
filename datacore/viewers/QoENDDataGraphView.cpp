#include "datacore/viewers/QoENDDataGraphView.h"

#include "datacore/viewers/QoENDDataDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"

IMPLEMENT_DYNCREATE(CQoENDDataGraphView, CView)

CQoENDDataDoc* CQoENDDataGraphView::GetDocument() const {
    return dynamic_cast<CQoENDDataDoc*>(m_pDocument);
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
