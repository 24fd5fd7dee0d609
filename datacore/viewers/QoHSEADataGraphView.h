#pragma once
// CQoHSEADataGraphView: the chart pane. The chart window (made by ordinal) exists from the
// first update until the view goes and covers the view; printing plays the
// chart's picture onto the page.
#include "platform/ui/View.h"

class CQoHSEADataTableDoc;
class CQoTableData;

class CQoHSEADataGraphView : public CView {
    DECLARE_DYNCREATE(CQoHSEADataGraphView)
public:
    CQoHSEADataGraphView() = default;
    // The view's document, or NULL for a document of another class.
    virtual CQoHSEADataTableDoc* GetDocument() const;
    // Subset s of the table at the frequency index red, the others grey; nothing without columns or a table.
    virtual void HighlightSubset(CQoTableData* pTable, UINT nFreqIndex, int s);
    virtual void SetGraphMenues();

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
