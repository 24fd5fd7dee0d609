/*
 * Copies the document's values into the chart and sets its look. SetGraphData sends the subset and
 * point counts and then the cells, while highlighting and styles size their arrays by the
 * document's subset count. The methods that read the document do nothing without one.
 */
#include "datacore/viewers/QoSwAxisGraphView.h"

#include <algorithm>
#include <vector>

#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"

IMPLEMENT_DYNCREATE(CQoSwAxisGraphView, CView)

CQoSwAxisTableDoc* CQoSwAxisGraphView::GetDocument() const {
    return dynamic_cast<CQoSwAxisTableDoc*>(m_pDocument);
}

void CQoSwAxisGraphView::SetGraphMenues() {
    vq::setChartMenus(m_hGraph, true);
}

void CQoSwAxisGraphView::HighlightSubset(int s) {
    // The count is the document's, so it matches the chart once SetGraphData has run; a number
    // outside it leaves all subsets grey.
    if (CQoSwAxisTableDoc* doc = GetDocument())
        vq::highlightChartSubset(m_hGraph, doc->GetSubsetCount(), s, true);
}

void CQoSwAxisGraphView::SetGraphData() {
    CQoSwAxisTableDoc* doc = GetDocument();
    if (!m_hGraph || !doc)
        return;
    int n = doc->GetSubsetCount(), m = doc->Get2ndIndexCount();
    vqChartSetInt(m_hGraph, vq::chart::kSubsets, n);
    // The counts go first because they set the dimensions that the cells below are addressed in.
    vqChartSetInt(m_hGraph, vq::chart::kPoints, m);
    for (int i = 0; i < m; ++i) {
        float x = static_cast<float>(doc->Get2ndIndex(i));
        for (int j = 0; j < n; ++j) {
            float y = static_cast<float>(doc->GetValue(i, j));
            // The chart takes subset before point, the reverse of GetValue(i, j), and x is
            // repeated for each subset.
            vqChartSetCell(m_hGraph, vq::chart::kXData, static_cast<UINT>(j), static_cast<UINT>(i), &x);
            vqChartSetCell(m_hGraph, vq::chart::kYData, static_cast<UINT>(j), static_cast<UINT>(i), &y);
        }
    }
    vqChartSetArray(m_hGraph, vq::chart::kSubsetColors, doc->GetColorList(),
                    static_cast<UINT>(doc->GetColorListCount()));
}

void CQoSwAxisGraphView::SetGraphStyles() {
    CQoSwAxisTableDoc* doc = GetDocument();
    if (!m_hGraph || !doc)
        return;
    // One zero per subset; a count of 0 gives an empty array.
    std::vector<int> types(static_cast<size_t>(std::max(0, doc->GetSubsetCount())), 0);
    vqChartSetArray(m_hGraph, vq::chart::kSubsetPointTypes, types.data(), static_cast<UINT>(types.size()));
    static const int styles[][2] = {{3090, 0}, {3066, 1}, {3282, 3}, {3652, 1}, {3069, 1},
                                    {3210, 1}, {3205, 1}, {3215, 0}, {2632, 0}, {2240, 1},
                                    {2974, 1}, {2973, 1}, {2703, 0}, {2672, 1}};
    // Each pair is a chart property and its value.
    for (const auto& s : styles)
        vqChartSetInt(m_hGraph, static_cast<UINT>(s[0]), s[1]);
}
