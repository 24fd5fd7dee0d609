#pragma once
// CQoENDDataGraphView: the END viewer's chart pane; the chart window's life, size and
// printing are vq::ChartPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoENDDataDoc;

class CQoENDDataGraphView : public vq::ChartPaneView {
    DECLARE_DYNCREATE(CQoENDDataGraphView)
public:
    CQoENDDataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoENDDataDoc* GetDocument() const;
    // Subset s red, the others grey; nothing for s outside the chart's subsets.
    void HighlightSubset(int s);
    void SetGraphMenues();
};
