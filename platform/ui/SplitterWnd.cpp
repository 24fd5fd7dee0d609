/*
 * Lays out child windows in a grid of rows and columns, with a bar's width left between
 * neighbours. CreateStatic sizes the track and pane tables and must succeed before CreateView can
 * fill a cell. Setters store only the wanted sizes; RecalcLayout turns them into current sizes and
 * moves, shows or hides the panes, on each size message and after each new view. The active pane
 * is not stored here but asked of the parent frame.
 */
#include "platform/ui/SplitterWnd.h"

#include <QMainWindow>
#include <QWidget>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowHost.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || !pParentWnd->widget() || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    // The tables are filled before Create because a size message during creation would reach
    // RecalcLayout, which indexes them.
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), Track{});
    m_cols.assign(static_cast<size_t>(nCols), Track{});
    m_panes.assign(static_cast<size_t>(nRows * nCols), nullptr);
    CRect rc;
    pParentWnd->GetClientRect(rc);
    if (!Create(nullptr, nullptr, dwStyle | WS_CHILD, rc, pParentWnd, nID))
        return FALSE;
    // In a frame the splitter is the client.
    if (auto* main = dynamic_cast<QMainWindow*>(pParentWnd->widget()))
        main->setCentralWidget(widget());
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    // An occupied cell is refused, so a pane is never replaced here.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return FALSE;
    }
    // The size belongs to the whole track, so the last view created in a column sets its width:
    // 100 from row 0, then 150 from row 1, leaves 150.
    m_cols[static_cast<size_t>(col)].ideal = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].ideal = sizeInit.cy;
    CRect rc(0, 0, std::max(0, static_cast<int>(sizeInit.cx)), std::max(0, static_cast<int>(sizeInit.cy)));
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rc, this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE; // a view that failed to create has freed itself
    m_panes[static_cast<size_t>(row * m_nCols + col)] = view->m_hWnd;
    RecalcLayout();
    return TRUE;
}

// Panes are kept as window handles, row by row, and looked up on each call: in a grid of 3
// columns, cell (1, 2) is entry 5. An empty cell gives null, which CreateView relies on.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return CWnd::FromHandlePermanent(m_panes[static_cast<size_t>(row * m_nCols + col)]);
}

// Takes effect at the next RecalcLayout; until then GetColumnInfo still reports the old current
// width.
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_cols[static_cast<size_t>(col)].ideal = cxIdeal;
    m_cols[static_cast<size_t>(col)].minimum = cxMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_cols[static_cast<size_t>(col)].current;
    cxMin = m_cols[static_cast<size_t>(col)].minimum;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rows[static_cast<size_t>(row)].ideal = cyIdeal;
    m_rows[static_cast<size_t>(row)].minimum = cyMin;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows)
        return;
    cyCur = m_rows[static_cast<size_t>(row)].current;
    cyMin = m_rows[static_cast<size_t>(row)].minimum;
}

// Widths of the tracks along one direction: collapsed ones get 0 and hand
// their ideal size to the nearest shown neighbour (left first); the last
// shown track takes the rest; bars stand between shown tracks.
void CSplitterWnd::layoutTracks(std::vector<Track>& tracks, int total)
{
    for (Track& t : tracks)
        t.current = t.shown() ? std::max(0, t.ideal) : 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].shown())
            continue;
        Track* to = nullptr;
        // The test decrements j before the body runs, so the search starts at i - 1 and does
        // nothing for track 0.
        for (size_t j = i; j-- > 0 && !to;)
            if (tracks[j].shown())
                to = &tracks[j];
        for (size_t j = i + 1; j < tracks.size() && !to; ++j)
            if (tracks[j].shown())
                to = &tracks[j];
        // The collapsed track keeps its own ideal, so it gets its size back when shown again.
        if (to)
            to->current += std::max(0, tracks[i].ideal);
    }
    Track* last = nullptr;
    int used = 0; // by the shown tracks before the last and the bars after them
    for (Track& t : tracks)
        if (t.shown()) {
            // A track is counted only once a later shown one turns up, which leaves the last one
            // out of the sum.
            if (last)
                used += last->current + kBarWidth;
            last = &t;
        }
    // With ideals 100, 50 and 80, the middle one collapsed and a total of 400, the first gets 150
    // and the last 250 less one bar. Too small a total gives the last 0; the others do not shrink.
    if (last)
        last->current = std::max(0, total - used);
}

void CSplitterWnd::RecalcLayout()
{
    QWidget* w = widget();
    if (!w || m_nRows == 0)
        return;
    CRect rc;
    GetClientRect(rc);
    layoutTracks(m_cols, rc.Width());
    layoutTracks(m_rows, rc.Height());
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
        const Track& row = m_rows[static_cast<size_t>(r)];
        bool rowShown = row.shown();
        int x = 0;
        for (int c = 0; c < m_nCols; ++c) {
            const Track& col = m_cols[static_cast<size_t>(c)];
            bool shown = rowShown && col.shown();
            if (CWnd* pane = GetPane(r, c)) {
                if (shown) {
                    pane->MoveWindow(x, y, col.current, row.current);
                    // isHidden tells the pane's own state; isVisible would also be false while a
                    // parent is hidden.
                    if (pane->widget()->isHidden())
                        pane->ShowWindow(SW_SHOW);
                } else {
                    pane->ShowWindow(SW_HIDE);
                }
            }
            // The offset advances even when the cell has no pane, so later columns stay aligned
            // across rows.
            if (shown)
                x += col.current + kBarWidth;
        }
        if (rowShown)
            y += row.current + kBarWidth;
    }
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// The row and column outputs are written only on a match; on null they keep the caller's values.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (view && GetPane(r, c) == view) {
                if (pRow)
                    *pRow = r;
                if (pCol)
                    *pCol = c;
                return view;
            }
    return nullptr;
}

// A given pWnd wins over row and column, and a pane that is not a CView leaves the active view
// unchanged.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    CFrameWnd* frame = GetParentFrame();
    if (auto* view = dynamic_cast<CView*>(pane); view && frame)
        frame->SetActiveView(view);
}
