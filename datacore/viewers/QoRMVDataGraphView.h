#pragma once
// CQoRMVDataGraphView: the RMV viewer's chart pane; the chart window's life, size and
// printing are vq::ChartPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoRMVDataDoc;

class CQoRMVDataGraphView : public vq::ChartPaneView {
    DECLARE_DYNCREATE(CQoRMVDataGraphView)
public:
    CQoRMVDataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoRMVDataDoc* GetDocument() const;
    // Subset s red, the others grey; nothing for s outside the chart's subsets.
    void HighlightSubset(int s);
    void SetGraphMenues();
    // A click on the chart: a subset tells the other views and is highlighted, the plot area
    // refreshes this view with -1. Every command is reported handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
