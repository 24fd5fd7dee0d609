/*
 * Fills and synchronises the selector, grid and chart panes of four viewer frames. Each frame
 * creates its three panes in a static splitter, and from then on control arrives through OnUpdate,
 * where sender and hint decide between reading the document again and highlighting one column.
 * Grid clicks go to the base class's UpdateGraphView. The tables have their headers in row 0 and
 * column 0, so subset s is found in column s + 1. The swept-axis panes use the document's text
 * operations instead of a table, and their frame can also copy the grid to the clipboard.
 */
#include "tests/viewers/host/HostViewers.h"

#include <string>

#include "datacore/model/QoRpmSelFunc.h"
#include "datacore/model/QoTableData.h"
#include "datacore/viewers/QoENDDataDoc.h"
#include "datacore/viewers/QoHSEADataTableDoc.h"
#include "datacore/viewers/QoRMVDataDoc.h"
#include "datacore/viewers/QoSwAxisTableDoc.h"
#include "datacore/viewers/ViewerPanes.h"
#include "datacore/viewers/ViewerText.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/OrdinalChart.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FrameworkIds.h"
#include "tests/viewers/host/HostResources.h"

namespace vqhost {

namespace {

// Fills the grid with a table's texts at precision 3 and goes to the first data cell.
void fillGrid(CMSFlexGrid& grid, CQoTableData* t, UINT table) {
    // Without a table both counts are 0, which empties the grid and keeps the loops from touching
    // t. The header row and column are copied like any other cells.
    long rows = t ? static_cast<long>(t->GetTableRowCount(table)) : 0;
    long cols = t ? static_cast<long>(t->GetTableColCount(table)) : 0;
    grid.SetRows(rows);
    grid.SetCols(cols);
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < cols; ++c)
            grid.SetTextMatrix(r, c,
                               t->GetTableCellData(static_cast<UINT>(r), static_cast<UINT>(c), table, 3));
    vq::resetGridPosition(grid);
}

// One curve per data column of a table: x the row header's number (else the row number), y the cell.
void fillChart(HWND chart, CQoTableData* t, UINT table) {
    if (!chart)
        return;
    // The header row and the header column are not data: a table of 4 rows and 3 columns gives 3
    // points in 2 subsets.
    int rows = t ? static_cast<int>(t->GetTableRowCount(table)) - 1 : 0;
    int subsets = t ? static_cast<int>(t->GetTableColCount(table)) - 1 : 0;
    // An empty table gives -1 above, which is raised to 0 so that the chart never gets a negative
    // count.
    rows = std::max(0, rows);
    subsets = std::max(0, subsets);
    vqChartSetInt(chart, vq::chart::kSubsets, subsets);
    vqChartSetInt(chart, vq::chart::kPoints, rows);
    for (int r = 0; r < rows; ++r) {
        double xv;
        // A header that is not a number is replaced by the row's position counted from 1, so the
        // first data row is plotted at x = 1.
        if (!vq::readNumberStrict(t->GetTableCellData(static_cast<UINT>(r + 1), 0, table, 3), xv))
            xv = r + 1;
        float x = static_cast<float>(xv);
        for (int s = 0; s < subsets; ++s) {
            // The value is read back from the cell's text at precision 3, so the chart plots the
            // same rounded numbers that the grid shows.
            float y = static_cast<float>(
                vq::atofC(t->GetTableCellData(static_cast<UINT>(r + 1), static_cast<UINT>(s + 1), table, 3)));
            // The chart stores an x for every subset and point, so the row's x is written again
            // for each subset.
            vqChartSetCell(chart, vq::chart::kXData, static_cast<UINT>(s), static_cast<UINT>(r), &x);
            vqChartSetCell(chart, vq::chart::kYData, static_cast<UINT>(s), static_cast<UINT>(r), &y);
        }
    }
    for (int s = 0; s < subsets; ++s)
        vqChartSetSubsetLabel(chart, static_cast<UINT>(s),
                              t->GetTableCellData(0, static_cast<UINT>(s + 1), table, 0));
    // Comes after the data and labels, so that the chart works them in before it is repainted.
    vqChartReinitialize(chart);
    if (CWnd* w = CWnd::FromHandle(chart))
        w->Invalidate(FALSE);
}

// A whole-column selection of the grid, by its own puts (no broadcast).
void selectColumn(CMSFlexGrid& grid, long column) {
    // The column is a data column counted from 0, while the grid has a header column in front.
    // With 4 grid columns, 0 to 2 are accepted and 3 is refused because 3 + 1 reaches the column
    // count. Fewer than 2 rows means there is no data row to select.
    if (column < 0 || column + 1 >= grid.GetCols() || grid.GetRows() < 2)
        return;
    // The order matters: setting the row or column of a FlexGrid collapses the selection to that
    // cell, so the selection is stretched to the last row at the end.
    grid.SetRow(1);
    grid.SetCol(column + 1);
    grid.SetRowSel(grid.GetRows() - 1);
}

// The column order is relied on elsewhere: paneOf callers expect the selector at 0, the grid at 1
// and the chart at 2. FALSE tells the caller, and through OnCreateClient the framework, that the
// frame could not be built.
BOOL createPanes(CFrameWnd* frame, CSplitterWnd& splitter, CCreateContext* context, CRuntimeClass* select,
                 CRuntimeClass* grid, CRuntimeClass* chart) {
    if (!splitter.CreateStatic(frame, 1, 3))
        return FALSE;
    if (!splitter.CreateView(0, 0, select, CSize(150, 100), context) ||
        !splitter.CreateView(0, 1, grid, CSize(420, 100), context) ||
        !splitter.CreateView(0, 2, chart, CSize(400, 100), context))
        return FALSE;
    // These are the ideal and minimum widths of the first two columns; the chart takes the space
    // that remains.
    splitter.SetColumnInfo(0, 150, 20);
    splitter.SetColumnInfo(1, 420, 20);
    frame->SetActiveView(static_cast<CView*>(splitter.GetPane(0, 1)));
    return TRUE;
}

// The RMV, HSEA and swept-axis selectors change the document's selection and refresh with hint 0;
// the END selector's hint is a subset.
bool fromSelector(CView* sender) {
    // The casts test for the base classes, so the host's own selectors match as well as the plain
    // CQoSwAxisSelectView. A null sender fails all three and gives false.
    return dynamic_cast<CQoRMVDataSelectView*>(sender) || dynamic_cast<CQoHSEADataSelectView*>(sender) ||
           dynamic_cast<CQoSwAxisSelectView*>(sender);
}

// The views refill on a plain refresh (no sender, hint 0) and after a selector changed the document.
bool refill(CView* sender, LPARAM hint) {
    // No sender with hint 0 refills, and so does the RMV selector with any hint. The END selector
    // with hint 0 does not, since there 0 names the first subset. No sender with another hint is
    // no refill, and as the callers highlight only when there is a sender, the panes then do
    // nothing.
    return (!sender && hint == 0) || fromSelector(sender);
}

// An END or RMV chart: refilled from the table with its menus on a refill, else the subset that
// another pane names is highlighted.
template <class Chart> void updateChart(Chart& chart, CQoTableData* t, CView* sender, LPARAM hint) {
    // This is a template because the two chart classes are matched only by the names of their
    // operations: GetGraphHandle, SetGraphMenues and HighlightSubset.
    if (refill(sender, hint)) {
        fillChart(chart.GetGraphHandle(), t, 0);
        chart.SetGraphMenues();
    } else if (sender) {
        chart.HighlightSubset(static_cast<int>(hint));
    }
}

CQoTableData* rmvTable(CQoRMVDataDoc* doc) {
    // Gives the table at the document's current index, so a refill after a new selection shows
    // another table. Null is a valid result, which fillGrid and fillChart treat as an empty table.
    return doc && doc->GetData() ? doc->GetData()->GetRpmData(doc->GetIndex()) : nullptr;
}

} // namespace

// The splitter is a member of each frame class, so the frame's type has to be found first. A null
// frame, another type of frame or a splitter without a window gives null, as does a pane that is
// not a view.
CView* paneOf(CFrameWnd* frame, int col) {
    CSplitterWnd* s = nullptr;
    if (auto* f = dynamic_cast<CQoENDDataFrame*>(frame))
        s = &f->m_wndSplitter;
    else if (auto* f = dynamic_cast<CQoRMVDataFrame*>(frame))
        s = &f->m_wndSplitter;
    else if (auto* f = dynamic_cast<CQoHSEADataTableFrame*>(frame))
        s = &f->m_wndSplitter;
    else if (auto* f = dynamic_cast<CQoSwAxisTableFrame*>(frame))
        s = &f->m_wndSplitter;
    return s && s->m_hWnd ? dynamic_cast<CView*>(s->GetPane(0, col)) : nullptr;
}

// --- END -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(HostEndSelect, CQoENDDataSelectView)
IMPLEMENT_DYNCREATE(HostEndGrid, CQoENDDataTableView)
IMPLEMENT_DYNCREATE(HostEndChart, CQoENDDataGraphView)
IMPLEMENT_DYNCREATE(HostEndFrame, CQoENDDataFrame)

void HostEndSelect::OnInitialUpdate() {
    // The column must exist before the base call, because the initial update leads to OnUpdate,
    // which inserts the rows.
    GetListCtrl().InsertColumn(0, "Subset", LVCFMT_LEFT, 140);
    CQoENDDataSelectView::OnInitialUpdate();
}

void HostEndSelect::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Anything but a refill is left to the base class, unlike in the RMV and HSEA selectors, which
    // ignore it.
    if (!refill(pSender, lHint)) {
        CQoENDDataSelectView::OnUpdate(pSender, lHint, pHint);
        return;
    }
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    CQoTableData* t = GetDocument() ? GetDocument()->GetData() : nullptr;
    // The list has one row for each data column, with its name from the header row, so list row s
    // stands for subset s.
    int subsets = t ? static_cast<int>(t->GetTableColCount(0)) - 1 : 0;
    for (int s = 0; s < subsets; ++s)
        list.InsertItem(s, t->GetTableCellData(0, static_cast<UINT>(s + 1), 0, 0));
}

void HostEndGrid::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (refill(pSender, lHint))
        fillGrid(m_grid, GetDocument() ? GetDocument()->GetData() : nullptr, 0);
    else if (pSender)
        selectColumn(m_grid, static_cast<long>(lHint));
}

// The chart and the grid both read table 0 of the same document, so the subset number in a hint
// means the same column in both.
void HostEndChart::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    updateChart(*this, GetDocument() ? GetDocument()->GetData() : nullptr, pSender, lHint);
}

BOOL HostEndFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    return createPanes(this, m_wndSplitter, pContext, RUNTIME_CLASS(HostEndSelect),
                       RUNTIME_CLASS(HostEndGrid), RUNTIME_CLASS(HostEndChart));
}

// --- RMV -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(HostRmvSelect, CQoRMVDataSelectView)
IMPLEMENT_DYNCREATE(HostRmvGrid, CQoRMVDataTableView)
IMPLEMENT_DYNCREATE(HostRmvChart, CQoRMVDataGraphView)
IMPLEMENT_DYNCREATE(HostRmvFrame, CQoRMVDataFrame)

BEGIN_MESSAGE_MAP(HostRmvGrid, CQoRMVDataTableView)
ON_CONTROL(vq::kFlexGridClick, kGrid, OnGridClick)
END_MESSAGE_MAP()

void HostRmvSelect::OnInitialUpdate() {
    // As in the END selector, the column has to be there before the first update fills the list.
    GetListCtrl().InsertColumn(0, "rpm", LVCFMT_LEFT, 140);
    CQoRMVDataSelectView::OnInitialUpdate();
}

void HostRmvSelect::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    // Only a plain refresh rebuilds the list. Hints from other panes are ignored, as is the
    // selector's own change, so the rows and the user's selection stay in place.
    if (pSender || lHint != 0)
        return;
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    CQoRpmSelFunc* set = GetDocument() ? GetDocument()->GetData() : nullptr;
    // A missing data set ends the loop before its first pass and leaves the list empty. List row i
    // belongs to index i of the set.
    for (int i = 0; set && i < set->GetRpmCount(); ++i)
        list.InsertItem(i, vq::indexText(set->GetRpm(i)));
}

void HostRmvGrid::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (refill(pSender, lHint))
        fillGrid(m_grid, rmvTable(GetDocument()), 0);
    else if (pSender)
        SelectCell(-1, static_cast<int>(lHint));
}

// Reached through the message map when the FlexGrid with the id kGrid reports a click.
void HostRmvGrid::OnGridClick() {
    UpdateGraphView();
}

void HostRmvChart::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    // Recorded before anything is decided, so updates that change nothing are listed too. A plain
    // refresh gives "- 0", and hint 2 from the grid gives "HostRmvGrid 2".
    updates.push_back(std::string(pSender ? pSender->GetRuntimeClass()->m_lpszClassName : "-") + " " +
                      std::to_string(lHint));
    updateChart(*this, rmvTable(GetDocument()), pSender, lHint);
}

BOOL HostRmvFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    return createPanes(this, m_wndSplitter, pContext, RUNTIME_CLASS(HostRmvSelect),
                       RUNTIME_CLASS(HostRmvGrid), RUNTIME_CLASS(HostRmvChart));
}

// --- HSEA ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(HostHseaSelect, CQoHSEADataSelectView)
IMPLEMENT_DYNCREATE(HostHseaGrid, CQoHSEADataTableView)
IMPLEMENT_DYNCREATE(HostHseaChart, CQoHSEADataGraphView)
IMPLEMENT_DYNCREATE(HostHseaFrame, CQoHSEADataTableFrame)

BEGIN_MESSAGE_MAP(HostHseaGrid, CQoHSEADataTableView)
ON_CONTROL(vq::kFlexGridClick, kGrid, OnGridClick)
END_MESSAGE_MAP()

// One entry per band of the table.
void HostHseaSelect::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    // The list box calls need a window, so an update that comes before m_list has one is skipped.
    if (pSender || lHint != 0 || !m_list.m_hWnd)
        return;
    CQoTableData* t = GetDocument() ? GetDocument()->GetTableData() : nullptr;
    m_list.ResetContent();
    for (UINT k = 0; t && k < t->GetTableIndexCount(); ++k)
        m_list.AddString(t->GetTableIndexText(k));
    // ResetContent also dropped the selection, so it is set again from the document. SetCurSel
    // sends no selection-change notification, so this does not start another update.
    if (t)
        m_list.SetCurSel(static_cast<int>(GetDocument()->GetFrequencyIndex()));
}

void HostHseaGrid::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    CQoHSEADataTableDoc* doc = GetDocument();
    // The document's frequency index serves as the table number here and in the chart, which keeps
    // both panes on the same band. Without a document the grid is emptied.
    if (refill(pSender, lHint))
        fillGrid(m_grid, doc ? doc->GetTableData() : nullptr, doc ? doc->GetFrequencyIndex() : 0);
    else if (pSender)
        SelectCell(-1, static_cast<int>(lHint));
}

void HostHseaGrid::OnGridClick() {
    UpdateGraphView();
}

void HostHseaChart::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    CQoHSEADataTableDoc* doc = GetDocument();
    if (!doc)
        return;
    // updateChart is not used here because this class's HighlightSubset also needs the table and
    // the band.
    if (refill(pSender, lHint)) {
        fillChart(m_hGraph, doc->GetTableData(), doc->GetFrequencyIndex());
        SetGraphMenues();
    } else if (pSender) {
        HighlightSubset(doc->GetTableData(), doc->GetFrequencyIndex(), static_cast<int>(lHint));
    }
}

BOOL HostHseaFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    return createPanes(this, m_wndSplitter, pContext, RUNTIME_CLASS(HostHseaSelect),
                       RUNTIME_CLASS(HostHseaGrid), RUNTIME_CLASS(HostHseaChart));
}

// --- SwAxis ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(HostSwAxisGrid, CQoSwAxisTableView)
IMPLEMENT_DYNCREATE(HostSwAxisChart, CQoSwAxisGraphView)
IMPLEMENT_DYNCREATE(HostSwAxisFrame, CQoSwAxisTableFrame)

BEGIN_MESSAGE_MAP(HostSwAxisGrid, CQoSwAxisTableView)
ON_CONTROL(vq::kFlexGridClick, kGrid, OnGridClick)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(HostSwAxisFrame, CQoSwAxisTableFrame)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
END_MESSAGE_MAP()

// The grid from the document's text operations: index values down, subsets across.
void HostSwAxisGrid::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    CQoSwAxisTableDoc* doc = GetDocument();
    if (!doc)
        return;
    // The highlight needs a sender; an update without one and with a nonzero hint leaves the grid
    // as it is.
    if (!refill(pSender, lHint)) {
        if (pSender)
            SelectCell(-1, static_cast<int>(lHint));
        return;
    }
    // One row and one column are added for the headers. With m = 5 and n = 2 the grid has 6 rows
    // and 3 columns, and the value for index 0 and subset 1 goes to row 1, column 2.
    int m = doc->Get2ndIndexCount(), n = doc->GetSubsetCount();
    m_grid.SetRows(m + 1);
    m_grid.SetCols(n + 1);
    m_grid.SetTextMatrix(0, 0, doc->GetGraphTitle());
    for (int j = 0; j < n; ++j)
        m_grid.SetTextMatrix(0, j + 1, doc->GetSubsetName(j));
    for (int i = 0; i < m; ++i) {
        m_grid.SetTextMatrix(i + 1, 0, doc->Get2ndIndexAsString(i));
        for (int j = 0; j < n; ++j)
            m_grid.SetTextMatrix(i + 1, j + 1, doc->GetValueAsString(i, j, 3));
    }
    // The selection spans columns 0 to n, the last one, when AdjustColumnWidth is called;
    // resetGridPosition then moves the grid off it again. Without subsets this step is left out.
    if (n > 0) {
        m_grid.SetCol(0);
        m_grid.SetColSel(n);
        AdjustColumnWidth();
    }
    vq::resetGridPosition(m_grid);
}

void HostSwAxisGrid::OnGridClick() {
    UpdateGraphView();
}

void HostSwAxisChart::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (refill(pSender, lHint)) {
        // The base class loads the data and styles; the subset names are set after that, and the
        // chart is reinitialised once everything is in place.
        SetGraphData();
        SetGraphStyles();
        SetGraphMenues();
        if (CQoSwAxisTableDoc* doc = GetDocument())
            for (int j = 0; j < doc->GetSubsetCount(); ++j)
                vqChartSetSubsetLabel(m_hGraph, static_cast<UINT>(j), doc->GetSubsetName(j));
        vqChartReinitialize(m_hGraph);
        if (CWnd* w = m_hGraph ? CWnd::FromHandle(m_hGraph) : nullptr)
            w->Invalidate(FALSE);
    } else if (pSender) {
        HighlightSubset(static_cast<int>(lHint));
    }
}

// The selector is the data core's own class, with no host version, and fromSelector recognises it
// by that type.
BOOL HostSwAxisFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    return createPanes(this, m_wndSplitter, pContext, RUNTIME_CLASS(CQoSwAxisSelectView),
                       RUNTIME_CLASS(HostSwAxisGrid), RUNTIME_CLASS(HostSwAxisChart));
}

void HostSwAxisFrame::OnEditCopy() {
    // The grid is looked up by its splitter column, so copying works whichever pane is active. If
    // there is no such grid, the clipboard is left untouched.
    auto* grid = dynamic_cast<HostSwAxisGrid*>(paneOf(this, 1));
    if (!grid)
        return;
    CMemFile file;
    {
        // The inner block matters: the archive buffers its output, and its destructor writes the
        // rest to the file. Reading the length before that could miss the end of the text.
        CArchive ar(&file, CArchive::store);
        grid->CopyData(ar, 0);
    }
    DWORD length = file.GetLength();
    // CF_TEXT has to end with a zero byte, hence the extra one: 10 bytes of text need a block of
    // 11, with the zero at text[10]. The clipboard requires movable memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size_t(length) + 1);
    auto* text = static_cast<char*>(GlobalLock(block));
    // Writing left the position at the end of the file, so it goes back to the start before the
    // text is read.
    file.SeekToBegin();
    file.Read(text, length);
    text[length] = '\0';
    GlobalUnlock(block);
    if (OpenClipboard(m_hWnd)) {
        // Emptying the clipboard discards the old content and makes this window its owner, which
        // has to happen before new data is set.
        EmptyClipboard();
        // Once the clipboard has taken the block, it belongs to the system and must not be freed
        // here. The other branch keeps ownership and frees it itself.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

} // namespace vqhost
