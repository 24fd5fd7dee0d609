/*
 * Shared behaviour of the viewers' chart, grid and list panes. Free functions work on the
 * controls, and the three base views call them from their window messages; derived views add the
 * document and pass themselves as sender of updates. Control handles are tested before most work
 * because sizing and updates can arrive before a control exists. Grid positions count row 0 and
 * column 0 as headings, while callers and update hints count data cells from 0.
 */
#include "datacore/viewers/ViewerPanes.h"

#include <algorithm>
#include <vector>

#include "datacore/viewers/ViewerText.h"
#include "platform/controls/MSFlexGrid.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/controls/chart/ChartEngine.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/View.h"

namespace vq {

namespace {
constexpr COLORREF kHighlightColor = 0x0000FF; // red
constexpr COLORREF kPlainColor = 0x808080;
// One heading row and one heading column must leave at least one data cell.
bool hasDataCells(CMSFlexGrid& grid) {
    return grid.GetRows() >= 2 && grid.GetCols() >= 2;
}
} // namespace

void fillClientArea(CWnd& view, CWnd& control) {
    // WM_SIZE can arrive while the form is being created, before the control is bound.
    if (!control.m_hWnd)
        return;
    CRect r;
    view.GetClientRect(&r);
    control.MoveWindow(0, 0, r.Width(), r.Height());
}

void resetGridPosition(CMSFlexGrid& grid) {
    // Row 1 and column 1 do not exist in a grid of headings alone.
    if (!grid.m_hWnd || !hasDataCells(grid))
        return;
    grid.SetTopRow(1);
    grid.SetLeftCol(1);
    grid.SetRow(1);
    grid.SetCol(1);
}

void selectGridCell(CView& view, CMSFlexGrid& grid, int row, int col) {
    if (!grid.m_hWnd || !hasDataCells(grid))
        return;
    long rows = grid.GetRows(), cols = grid.GetCols();
    // Converts to data positions: with 11 grid rows the last data row is 9, so 20 becomes 9 and
    // lands on grid row 10. Negative values pass through and keep their whole-column or whole-row
    // meaning.
    row = std::min<long>(row, rows - 2);
    col = std::min<long>(col, cols - 2);
    if (row >= 0) {
        grid.SetTopRow(row + 1);
        grid.SetRow(row + 1);
    } else {
        grid.SetRow(1);
    }
    if (col >= 0) {
        grid.SetLeftCol(col + 1);
        grid.SetCol(col + 1);
    } else {
        grid.SetCol(1);
    }
    // The far ends are set last because setting Row or Col collapses the selection to the current
    // cell.
    if (row < 0)
        grid.SetRowSel(rows - 1);
    if (col < 0)
        grid.SetColSel(cols - 1);
    // Only a whole-column selection is announced. With col negative too, all data cells are
    // selected and the hint is that negative number.
    if (row < 0 && view.GetDocument())
        view.GetDocument()->UpdateAllViews(&view, col);
}

void updateGraphFromGrid(CView& view, CMSFlexGrid& grid) {
    if (!grid.m_hWnd)
        return;
    // A selection from grid row 1 down to the last row counts as a whole column: with 11 rows, Row
    // 1, RowSel 10 and Col 3 give hint 2.
    long hint = grid.GetRow() == 1 && grid.GetRowSel() == grid.GetRows() - 1 ? grid.GetCol() - 1 : -1;
    if (view.GetDocument())
        view.GetDocument()->UpdateAllViews(&view, hint);
}

void adjustGridColumnWidths(CMSFlexGrid& grid, int n) {
    if (!grid.m_hWnd)
        return;
    // n counts the heading row too; the cap keeps the text lookups inside the grid.
    n = std::min<long>(n, grid.GetRows());
    // A selection dragged leftwards has ColSel below Col, so the ends are put in order.
    long from = std::min(grid.GetCol(), grid.GetColSel()), to = std::max(grid.GetCol(), grid.GetColSel());
    for (long c = from; c <= to; ++c) {
        int widest = 0;
        for (int r = 0; r < n; ++r)
            widest = std::max(widest, doubleByteWidth(grid.GetTextMatrix(r, c).str()));
        // Each unit of text width gets 100 units of column width: a widest text of 12 gives 1200.
        // With no rows measured the width is 0.
        grid.SetColWidth(c, 100L * widest);
    }
}

void copyGridText(CArchive& ar, CMSFlexGrid& grid) {
    if (!grid.m_hWnd)
        return;
    long rows = grid.GetRows(), cols = grid.GetCols();
    if (rows <= 0)
        return;
    // Starts at row 0, so headings are copied as well; cells A and B give A, tab, B, tab and the
    // line end.
    for (long r = 0; r < rows; ++r) {
        CString line;
        for (long c = 0; c < cols; ++c)
            line += grid.GetTextMatrix(r, c) + "\t";
        ar.WriteString(line + "\r\n");
    }
}

HWND createPaneChart(CView& view) {
    CRect r;
    view.GetClientRect(&r);
    // The chart becomes a child of the view, which therefore receives its notifications.
    return vqChartCreate(chart::kChartObjectType, 0, &r, view.m_hWnd, kChartControlId);
}

// The handle is taken by reference and cleared, so a second call does nothing and later tests see
// no chart.
void destroyPaneChart(HWND& chart) {
    if (chart)
        vqChartDestroy(chart);
    chart = nullptr;
}

void movePaneChart(HWND chart, int cx, int cy) {
    if (CWnd* w = chart ? CWnd::FromHandle(chart) : nullptr)
        w->MoveWindow(0, 0, cx, cy, FALSE);
}

void printPaneChart(HWND chart, CDC* pDC, CPrintInfo* pInfo) {
    if (!chart || !pDC || !pInfo)
        return;
    int width = pInfo->m_rectDraw.Width(), height = pInfo->m_rectDraw.Height();
    // The viewport extent below takes effect only in a scalable mapping mode, so the mode is set
    // first.
    int oldMode = pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetViewportOrg(0, 0);
    pDC->SetViewportExt(width, height);
    // The picture is made at the size of the print area, so this must come before
    // vqChartGetPicture.
    vqChartSetImageSize(chart, width, height);
    if (HMETAFILE picture = vqChartGetPicture(chart)) {
        pDC->PlayMetaFile(picture);
        // The metafile belongs to the caller once fetched and must be freed after playing.
        DeleteMetaFile(picture);
    }
    pDC->SetMapMode(oldMode);
    // Ends the print size, also when no picture was returned.
    vqChartSetImageSize(chart, 0, 0);
}

void setChartMenus(HWND chart, bool withEntry3168) {
    static const UINT shown[] = {2655, 2656, 2657, 3170, 2932, 2937};
    static const UINT hidden[] = {2640, 2641, 2642, 2643, 2658, 2659, 2660, 2661, 2662, 2663, 2664, 2671,
                                  2673, 2674, 2702, 3164, 3165, 3166, 3167, 3169, 3430, 3431, 3432, 3696,
                                  3925, 3926, 4058, 4059, 4060, 2930, 2931, 2933, 2934, 2935, 2936};
    for (UINT id : shown)
        vqChartSetInt(chart, id, 1);
    for (UINT id : hidden)
        vqChartSetInt(chart, id, 0);
    // Entry 3168 is in neither list; the caller decides it.
    vqChartSetInt(chart, 3168, withEntry3168 ? 1 : 0);
}

void highlightChartSubset(HWND chart, int n, int s, bool wholeArrays) {
    // Zero subsets are allowed and give empty arrays; a negative count would become a huge vector
    // size.
    if (!chart || n < 0)
        return;
    std::vector<int> colors(static_cast<size_t>(n), static_cast<int>(kPlainColor));
    std::vector<int> types(static_cast<size_t>(n), chart::PlainLine);
    // An s out of range, such as -1, leaves every subset plain, which removes an earlier
    // highlight.
    if (s >= 0 && s < n) {
        colors[s] = static_cast<int>(kHighlightColor);
        types[s] = chart::HeavyLineWithMarkers;
    }
    // Either replaces the property arrays as a whole or writes n elements from index 0.
    if (wholeArrays) {
        vqChartSetArray(chart, chart::kSubsetColors, colors.data(), static_cast<UINT>(n));
        vqChartSetArray(chart, chart::kSubsetPointTypes, types.data(), static_cast<UINT>(n));
    } else {
        vqChartSetArrayPart(chart, chart::kSubsetColors, 0, static_cast<UINT>(n), colors.data());
        vqChartSetArrayPart(chart, chart::kSubsetPointTypes, 0, static_cast<UINT>(n), types.data());
    }
    // The chart is rebuilt from the new properties before its window is repainted.
    vqChartReinitialize(chart);
    vqChartSetImageSize(chart, 0, 0);
    if (CWnd* w = CWnd::FromHandle(chart)) {
        w->InvalidateRect(nullptr, FALSE);
        w->UpdateWindow();
    }
}

void collapsePaneColumn(CSplitterWnd& splitter, int col) {
    if (!splitter.m_hWnd)
        return;
    // An ideal width of 100 below the minimum of 2048 makes the splitter treat the column as too
    // small to show and give it no width. RecalcLayout applies this.
    splitter.SetColumnInfo(col, 100, 2048);
    splitter.RecalcLayout();
}

void refreshActiveDocument(CFrameWnd& frame) {
    // With no sender, no view is left out.
    if (CDocument* doc = frame.GetActiveDocument())
        doc->UpdateAllViews(nullptr, 0);
}

// --- Chart pane ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(ChartPaneView, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The chart exists before the first update, which fills it.
void ChartPaneView::OnInitialUpdate() {
    // A repeated initial update keeps the existing chart.
    if (!m_hGraph)
        m_hGraph = createPaneChart(*this);
    CView::OnInitialUpdate();
}

void ChartPaneView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // Sizes that arrive before the chart exists are ignored by the helper; the chart is later
    // created at the current client size.
    movePaneChart(m_hGraph, cx, cy);
}

void ChartPaneView::OnDestroy() {
    // The chart goes first, while its parent window still exists.
    destroyPaneChart(m_hGraph);
    CView::OnDestroy();
}

BOOL ChartPaneView::OnPreparePrinting(CPrintInfo* pInfo) {
    // Shows the print dialog and prepares the device context; FALSE cancels the print job.
    return DoPreparePrinting(pInfo);
}

void ChartPaneView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    printPaneChart(m_hGraph, pDC, pInfo);
}

// --- Grid pane -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(GridPaneView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

GridPaneView::GridPaneView() : CFormView(IDD) {}

void GridPaneView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    // Ties m_grid to the form's control; until this has run its m_hWnd is null and the helpers
    // skip it.
    DDX_Control(pDX, kGridId, m_grid);
}

void GridPaneView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // Follows the base call, whose data exchange binds the grid. Earlier size messages could not
    // place it, so it is fitted here.
    fillClientArea(*this, m_grid);
    resetGridPosition(m_grid);
}

void GridPaneView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    fillClientArea(*this, m_grid);
    // Each resize also scrolls the grid back to its first data cell and makes that cell current.
    resetGridPosition(m_grid);
}

// --- List-box pane ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(ListPaneView, CFormView)
ON_WM_SIZE()
END_MESSAGE_MAP()

ListPaneView::ListPaneView() : CFormView(IDD) {}

void ListPaneView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_list);
}

void ListPaneView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // The list is bound by the base call above, so it can be fitted only now.
    fillClientArea(*this, m_list);
}

void ListPaneView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    fillClientArea(*this, m_list);
}

} // namespace vq
