#pragma once
// CQoRMVDataGraphView: the chart pane. The chart window (made by ordinal) exists from the
// first update until the view goes and covers the view; printing plays the
// chart's picture onto the page.
#include "platform/ui/View.h"

class CQoRMVDataDoc;

class CQoRMVDataGraphView : public CView {
    DECLARE_DYNCREATE(CQoRMVDataGraphView)
public:
    CQoRMVDataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoRMVDataDoc* GetDocument() const;
    // Subset s red, the others grey; nothing for s outside the chart's subsets.
    void HighlightSubset(int s);
    void SetGraphMenues();

    HWND GetGraphHandle() const { return m_hGraph; }

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // A click on the chart: a subset tells the other views and is highlighted, the plot area
    // refreshes this view with -1. Every command is reported handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HWND m_hGraph = nullptr;
};
