#pragma once
// CQoSwAxisGraphView: the swept-axis viewer's chart pane; the chart window's life, size and
// printing are vq::ChartPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoSwAxisTableDoc;

class CQoSwAxisGraphView : public vq::ChartPaneView {
    DECLARE_DYNCREATE(CQoSwAxisGraphView)
public:
    CQoSwAxisGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoSwAxisTableDoc* GetDocument() const;
    // Subset s red, the other subsets of the document grey.
    void HighlightSubset(int s);
    void SetGraphMenues();
    // The document's subsets over its second index: x the index value, y the cell value; the colour list.
    void SetGraphData();
    // Plain point types and the chart's fixed look.
    void SetGraphStyles();
    void SetUnitName() {}
};
