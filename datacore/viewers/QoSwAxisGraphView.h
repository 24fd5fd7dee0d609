#pragma once
// CQoSwAxisGraphView: the chart pane. The chart window (made by ordinal) exists from the
// first update until the view goes and covers the view; printing plays the
// chart's picture onto the page.
#include "platform/ui/View.h"

class CQoSwAxisTableDoc;

class CQoSwAxisGraphView : public CView {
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
    HWND GetGraphHandle() const { return m_hGraph; }

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HWND m_hGraph = nullptr;
};
