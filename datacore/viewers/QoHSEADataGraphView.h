#pragma once
// CQoHSEADataGraphView: the HSEA viewer's chart pane; the chart window's life, size and
// printing are vq::ChartPaneView's.
#include "datacore/viewers/ViewerPanes.h"

class CQoHSEADataTableDoc;
class CQoTableData;

class CQoHSEADataGraphView : public vq::ChartPaneView {
    DECLARE_DYNCREATE(CQoHSEADataGraphView)
public:
    CQoHSEADataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoHSEADataTableDoc* GetDocument() const;
    // Subset s of the table at the frequency index red, the others grey; nothing without columns or a table.
    virtual void HighlightSubset(CQoTableData* pTable, UINT nFreqIndex, int s);
    virtual void SetGraphMenues();
};
