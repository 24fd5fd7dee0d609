#include "datacore/viewers/QoHSEADataGraphView.h"

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"

IMPLEMENT_DYNCREATE(CQoHSEADataGraphView, CView)

CQoHSEADataTableDoc* CQoHSEADataGraphView::GetDocument() const {
    return dynamic_cast<CQoHSEADataTableDoc*>(m_pDocument);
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
