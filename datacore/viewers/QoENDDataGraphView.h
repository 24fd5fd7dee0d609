#pragma once
// CQoENDDataGraphView: the chart pane. The chart window (made by ordinal) exists from the
// first update until the view goes and covers the view; printing plays the
// chart's picture onto the page.
#include "platform/ui/View.h"

class CQoENDDataDoc;

class CQoENDDataGraphView : public CView {
    DECLARE_DYNCREATE(CQoENDDataGraphView)
public:
    CQoENDDataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoENDDataDoc* GetDocument() const;
    // Subset s red, the others grey; nothing for s outside the chart's subsets.
    void HighlightSubset(int s);
    void SetGraphMenues();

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
