#pragma once
// What the grid and chart panes of the four data viewers share: the grid's
// sizing reset, cell and column selection, column widths and text copy over
// CMSFlexGrid; the chart's creation, printing, popup-menu entries and subset
// highlight over the chart called by ordinal; and the bodies of the chart,
// grid and list-box panes, which the viewers' own pane classes derive from.
#include "platform/controls/MSFlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/View.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CFrameWnd;
class CSplitterWnd;
class CDC;
class CPrintInfo;
class CWnd;

namespace vq {

// The control fills the client area of its view.
void fillClientArea(CWnd& view, CWnd& control);
// TopRow, LeftCol, Row and Col := 1; nothing on a grid without a data row or column.
void resetGridPosition(CMSFlexGrid& grid);
// Selects a cell, a whole column (row < 0) or a whole row (col < 0) of 0-based data indexes,
// clamped to the last data row and column; a column selection refreshes the other views
// with the (clamped) column as hint. Nothing on a grid without a data row or column.
void selectGridCell(CView& view, CMSFlexGrid& grid, int row, int col);
// Refreshes the other views with the column a whole-column selection names, else -1.
void updateGraphFromGrid(CView& view, CMSFlexGrid& grid);
// Widths of the columns from Col to ColSel: 100 twips per half-width character of the
// longest text in rows 0 ... n - 1 (n at most Rows).
void adjustGridColumnWidths(CMSFlexGrid& grid, int n);
// Every cell as "%s\t", and "\r\n" after each row.
void copyGridText(CArchive& ar, CMSFlexGrid& grid);

// The chart of a chart pane: object type 304 over the client area, control id 1005.
constexpr UINT kChartControlId = 1005;
HWND createPaneChart(CView& view);
void destroyPaneChart(HWND& chart);
void movePaneChart(HWND chart, int cx, int cy);
// Plays the chart scaled onto the page's drawing rectangle.
void printPaneChart(HWND chart, CDC* pDC, CPrintInfo* pInfo);
// The 42 popup-menu properties; the 3168 entry only where withEntry3168.
void setChartMenus(HWND chart, bool withEntry3168);
// Subset s red with markers, the other n - 1 grey; by ordinal 59 (or 3 with wholeArrays); then
// relaid out, at the window size, repainted at once.
void highlightChartSubset(HWND chart, int n, int s, bool wholeArrays);

// A splitter column collapses (its ideal width below its minimum) and the layout follows.
void collapsePaneColumn(CSplitterWnd& splitter, int col);
// Every view of the frame's active document refreshes with hint 0.
void refreshActiveDocument(CFrameWnd& frame);

// The panes' bodies below add no virtual operation and have no run-time class of their own: each
// viewer's pane class names CView or CFormView as its base class and adds its own operations.

// A chart pane: the chart window (made by ordinal) exists from the first update until the view
// goes and covers the view; printing plays the chart's picture onto the page.
class ChartPaneView : public CView {
public:
    HWND GetGraphHandle() const { return m_hGraph; }

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

protected:
    ChartPaneView() = default;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HWND m_hGraph = nullptr;
};

// A grid pane, a form (11403) whose FlexGrid (11307) fills it. The grid goes back to its first
// data cell on the first update and on every resize; the host fills it.
class GridPaneView : public CFormView {
public:
    enum { IDD = 11403 };
    static constexpr int kGridId = 11307;
    void OnInitialUpdate() override;

    CMSFlexGrid m_grid;

protected:
    GridPaneView();
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// A list-box selector pane, a form (11402) whose list box (11306) fills it.
class ListPaneView : public CFormView {
public:
    enum { IDD = 11402 };
    static constexpr int kListId = 11306;
    void OnInitialUpdate() override;

    CListBox m_list;

protected:
    ListPaneView();
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

} // namespace vq
