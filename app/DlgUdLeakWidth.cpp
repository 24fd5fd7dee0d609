/*
 * Edits the manual leak widths of a study, band by band, in a grid and by dragging points in a
 * chart, next to the automatic widths. The combo box selects the leak; typed values, the moving
 * average and finished drags all pass through StoreManualWidths, which writes into the study's
 * table, flags the changed bands and keeps the former row for undo. Refresh then redraws grid and
 * chart from that table. Apply hands the flags to the study for calculation and, when that
 * succeeds, clears them and shows the SPL window.
 */
#include "app/DlgUdLeakWidth.h"

#include <algorithm>
#include <cfloat>

#include "app/ResourceIds.h"
#include "datacore/model/QoTableData.h"
#include "platform/controls/PesgoChart.h"
#include "platform/gfx/GfxCalc.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"

namespace pg = vq::pesgo;

namespace {

// Scientific text with two decimals, padded on the left to ten characters: 0.00123 becomes
// 1.23e-03 with leading blanks. It is meant for display; WriteClipboardText formats the numbers on
// its own.
CString e10(double v) {
    CString s;
    s.Format("%10.2e", v);
    return s;
}

} // namespace

// The message is posted, not sent, so OnGridCellChanged can refill the grid after this call has
// returned. The row travels in the low word and the column in the high word. The cell is accepted
// here whatever it holds; the number is checked in the handler.
BOOL CDlgUdLeakWidth::CGrid::OnValidateCell(ROWCOL nRow, ROWCOL nCol) {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_LEAK_GRID_CELL_CHANGED, 0,
                            MAKELPARAM(static_cast<WORD>(nRow), static_cast<WORD>(nCol)));
    return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgUdLeakWidth, CDialog)
ON_WM_SIZE()
ON_COMMAND(IDC_MOVING_AVERAGE, OnMovingAverage)
ON_COMMAND(IDC_UNDO, OnUndo)
ON_COMMAND(IDC_APPLY_TO_MODEL, OnApply)
ON_CBN_SELCHANGE(IDC_LEAK_COMBO, OnSelchangeLeak)
ON_WM_CLOSE()
ON_COMMAND(IDC_COPY_DATA, OnCopy)
ON_WM_LBUTTONUP()
ON_COMMAND(IDC_SHOW_SPL, OnShowSpl)
ON_MESSAGE(WM_LEAK_GRID_CELL_CHANGED, OnGridCellChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgUdLeakWidth, CDialog)
ON_EVENT(CDlgUdLeakWidth, IDC_LEAK_CHART, pg::kPointEvent, OnChartPointEvent, VTS_PI2 VTS_PI4 VTS_PI4)
ON_EVENT(CDlgUdLeakWidth, IDC_LEAK_CHART, pg::kMouseMoveEvent, OnChartMouseMove, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(CDlgUdLeakWidth, IDC_LEAK_CHART, pg::kMouseUpEvent, OnChartMouseUp, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgUdLeakWidth::CDlgUdLeakWidth(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent)
    : CDialog(IDD_DLG_UD_LEAK_WIDTH, pParent), m_pProject(pStudy ? pStudy->GetProject() : nullptr),
      m_pStudy(pStudy) {}

CDlgUdLeakWidth::~CDlgUdLeakWidth() {
    // The SPL window reads the study's tables: it goes with the editor.
    CDlgLeakSpl::Close();
}

void CDlgUdLeakWidth::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNDO, m_btnUndo);
    DDX_Control(pDX, IDC_LEAK_COMBO, m_comboLeak);
    DDX_Control(pDX, IDC_LEAK_CHART, m_chart);
}

BOOL CDlgUdLeakWidth::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnUndo.SetIcon(IDI_UNDO, 16, 16);
    m_tip.Create(this);
    m_tip.SetCaptureMouse(FALSE);
    m_tip.SetOffset(10, -10);
    m_tip.Hide();
    // The frequencies come first, because InitGrid sizes its styled ranges by their number and
    // FillGrid loops over them.
    InitFrequencies();
    InitGrid();
    FillLeakCombo();
    m_comboLeak.SetCurSel(0);
    // SetCurSel sends no selection message, so the handler is called directly to fill grid and
    // chart for the first leak.
    OnSelchangeLeak();
    return TRUE;
}

// Nothing has to be collected from the controls here, since accepted edits are already in the
// study's table.
void CDlgUdLeakWidth::OnOK() {
    EndDialog(IDOK);
}

// Builds one flag per frequency band, all 0 at first. Index b means the same band in m_arrFreq,
// m_arrFlag and the columns of the width tables.
void CDlgUdLeakWidth::InitFrequencies() {
    vq::leakFrequencies(m_pProject, m_arrFreq);
    m_arrFlag.RemoveAll();
    for (int b = 0; b < m_arrFreq.GetSize(); ++b)
        m_arrFlag.Add(0);
}

void CDlgUdLeakWidth::InitGrid() {
    m_grid.SubclassDlgItem(IDC_LEAK_GRID, this);
    vq::initLeakGrid(m_grid, m_pProject, 2);
    m_grid.SetValueRange(CGXRange(0, 0), "Freq.\n[Hz]");
    m_grid.SetValueRange(CGXRange(0, 1), "Auto\n[m]");
    m_grid.SetValueRange(CGXRange(0, 2), "Manual\n[m]");
    m_grid.SetColWidth(0, 0, 50);
    m_grid.SetColWidth(1, 2, 80);
    const ROWCOL bands = static_cast<ROWCOL>(m_arrFreq.GetSize());
    // Without bands the ranges below would run from row 1 to row 0.
    if (bands == 0)
        return;
    m_grid.SetStyleRange(CGXRange(1, 1, bands, 1), vq::leakValueStyle(GetSysColor(COLOR_INFOBK), FALSE));
    m_grid.SetStyleRange(CGXRange(1, 2, bands, 2), vq::leakValueStyle(0xFFFFFF, TRUE));
}

void CDlgUdLeakWidth::FillLeakCombo() {
    if (m_pStudy)
        vq::fillLeakCombo(m_comboLeak, *m_pStudy);
}

void CDlgUdLeakWidth::OnSelchangeLeak() {
    int sel = m_comboLeak.GetCurSel();
    if (sel < 0)
        return;
    // The leak's index comes from the item data, not from the position in the combo box.
    m_nSelectedLeak = static_cast<int>(m_comboLeak.GetItemData(sel));
    // An undo entry is a bare row of widths without its leak, so entries of the previous leak
    // would be written into the new one if they were kept.
    m_undo.clear();
    FillGrid();
    UpdateChart();
}

void CDlgUdLeakWidth::FillGrid() {
    if (m_nSelectedLeak < 0)
        return;
    for (int b = 0; b < m_arrFreq.GetSize(); ++b) {
        // Grid row 0 holds the headings, so band 0 stands in row 1.
        const ROWCOL r = static_cast<ROWCOL>(b + 1);
        m_grid.SetValueRange(CGXRange(r, 1), e10(m_pStudy->m_tblAutoWidth[m_nSelectedLeak][b]));
        m_grid.SetValueRange(CGXRange(r, 2), e10(m_pStudy->m_tblManualWidth[m_nSelectedLeak][b]));
    }
}

// Returns a copy on purpose: callers change it freely, and StoreManualWidths can still compare it
// with the table. With a reference no difference would be found, so nothing would be flagged or
// kept for undo.
std::vector<double> CDlgUdLeakWidth::ManualRow() const {
    return m_pStudy->m_tblManualWidth[m_nSelectedLeak];
}

void CDlgUdLeakWidth::Refresh() {
    FillGrid();
    UpdateChart();
}

// Takes over a whole row as one undo step. If 0.01, 0.02, 0.03 becomes 0.01, 0.05, 0.03, only band
// 1 is written and flagged, and the old row is pushed once. Bands beyond the shorter of the two
// rows stay untouched. A leak must be selected.
void CDlgUdLeakWidth::StoreManualWidths(const std::vector<double>& row) {
    std::vector<double>& manual = m_pStudy->m_tblManualWidth[m_nSelectedLeak];
    const std::vector<double> before = manual;
    bool changed = false;
    for (size_t b = 0; b < manual.size() && b < row.size(); ++b)
        if (row[b] != manual[b]) {
            manual[b] = row[b];
            m_arrFlag[static_cast<int>(b)] = 1;
            changed = true;
        }
    // An unchanged row is not pushed, so no undo step is used up without an effect.
    if (changed)
        m_undo.push_back(before);
}

LRESULT CDlgUdLeakWidth::OnGridCellChanged(WPARAM, LPARAM lParam) {
    if (m_nSelectedLeak < 0)
        return 0;
    // This is the grid row, one more than the band index, hence the b + 1 in the comparison below.
    const int editedRow = LOWORD(lParam);
    std::vector<double> row = ManualRow();
    for (int b = 0; b < m_arrFreq.GetSize(); ++b) {
        CString text = m_grid.GetValueRowCol(static_cast<ROWCOL>(b + 1), 2);
        if (b + 1 == editedRow) {
            // The typed cell must be a width: a positive number as a whole field, else it gets its
            // previous text back and nothing is stored.
            double v = 0;
            if (!vq::readNumberStrict(text, v) || !(v > 0)) {
                // The table has not been touched yet, so filling the grid from it brings the
                // former text back.
                FillGrid();
                return 0;
            }
        }
        row[b] = vq::readNumberPrefix(text);
    }
    StoreManualWidths(row);
    Refresh();
    return 0;
}

void CDlgUdLeakWidth::OnMovingAverage() {
    if (m_nSelectedLeak < 0)
        return;
    ApplyMovingAverage();
    Refresh();
}

void CDlgUdLeakWidth::ApplyMovingAverage() {
    std::vector<double> row = ManualRow();
    if (row.empty())
        return;
    // Smooths the copy in place; the table changes in StoreManualWidths, so the whole smoothing
    // can be undone in one step.
    CGfxCalc::MovingAverage(row.data(), static_cast<int>(row.size()), 3);
    StoreManualWidths(row);
}

void CDlgUdLeakWidth::OnUndo() {
    if (m_nSelectedLeak < 0)
        return;
    Undo();
    Refresh();
}

// Writes to the table directly. Going through StoreManualWidths would push the row being undone,
// and repeated undo would swap between two states instead of going further back.
void CDlgUdLeakWidth::Undo() {
    if (m_undo.empty())
        return;
    // A band that undo changes is flagged too, so that its level difference is computed again.
    std::vector<double>& manual = m_pStudy->m_tblManualWidth[m_nSelectedLeak];
    // This is a reference into m_undo, so the entry may be popped only after the loop has read it.
    const std::vector<double>& top = m_undo.back();
    for (size_t b = 0; b < manual.size() && b < top.size(); ++b)
        if (manual[b] != top[b]) {
            manual[b] = top[b];
            m_arrFlag[static_cast<int>(b)] = 1;
        }
    m_undo.pop_back();
}

// Starts a drag. m_nDragPoint is -1 while no drag runs; further point events are ignored until the
// mouse is released, and so are a null pointer and a point outside the bands.
void CDlgUdLeakWidth::OnChartPointEvent(short*, LONG*, LONG* point) {
    if (m_nSelectedLeak < 0 || m_nDragPoint >= 0 || !point || *point < 0 || *point >= m_arrFreq.GetSize())
        return;
    m_nDragPoint = static_cast<int>(*point);
    // A press without a move stores nothing; the drag starts from the point's own width.
    m_dPending = m_pStudy->m_tblManualWidth[m_nSelectedLeak][m_nDragPoint];
    m_bDragMoved = false;
}

void CDlgUdLeakWidth::OnChartMouseMove(short, short, long x, long y) {
    if (m_nDragPoint < 0)
        return;
    double gx = 0, gy = 0;
    m_chart.PixelToGraph(0, x, y, gx, gy);
    // A width stays above 0 (the axis is logarithmic; 0 would close the leak).
    m_dPending = std::max(gy, static_cast<double>(FLT_MIN));
    m_bDragMoved = true;
    // Only the point in the chart moves, in series 1, the manual widths. The table waits for the
    // mouse to be released, so a long drag becomes one undo step.
    m_chart.PutPointValue(pg::kYData, 1, m_nDragPoint, m_dPending);
    m_chart.InvokeMethod(0x73);
    m_chart.InvokeMethod(0x71, 0, 0);
    m_chart.InvokeMethod(0x72);
    m_chart.UpdateWindow();
    CPoint at(static_cast<int>(x), static_cast<int>(y));
    // The event gives pixels of the chart, but the tip is placed in the dialog's coordinates, so
    // the point goes through screen coordinates.
    m_chart.ClientToScreen(&at);
    ScreenToClient(&at);
    CString text;
    text.Format("%dHz - %10.2e", static_cast<int>(m_arrFreq[m_nDragPoint]), m_dPending);
    m_tip.SetTip(at, text);
    m_tip.Show(1);
    m_tip.UpdateWindow();
}

// Ends the drag and stores the last pending width. After a press without a move the store is
// skipped, but grid and chart are still redrawn.
void CDlgUdLeakWidth::OnChartMouseUp(short, short, long, long) {
    if (m_nDragPoint < 0)
        return;
    m_tip.Hide();
    if (m_bDragMoved) {
        std::vector<double> row = ManualRow();
        row[m_nDragPoint] = m_dPending;
        StoreManualWidths(row);
    }
    m_nDragPoint = -1;
    m_bDragMoved = false;
    Refresh();
}

// Passes the message on to the default window procedure; drags end in OnChartMouseUp.
void CDlgUdLeakWidth::OnLButtonUp(UINT, CPoint) {
    Default();
}

void CDlgUdLeakWidth::SetChartSeries(int series, const std::vector<std::vector<double>>& table) {
    vq::putLeakSeries(m_chart, series, m_arrFreq, [&](int b) { return table[m_nSelectedLeak][b]; });
}

// Rebuilds the whole chart for the selected leak: first the size of two series, then their data,
// then the looks.
void CDlgUdLeakWidth::UpdateChart() {
    if (m_nSelectedLeak < 0)
        return;
    vq::beginLeakChart(m_chart, 2, m_arrFreq.GetSize());
    SetChartSeries(0, m_pStudy->m_tblAutoWidth);
    SetChartSeries(1, m_pStudy->m_tblManualWidth);
    ConfigureChart();
    m_chart.PutProperty(0x6C, 0);
}

// The indexes must match UpdateChart: 0 is the automatic series and 1 the manual one, which
// OnChartMouseMove also addresses as 1.
void CDlgUdLeakWidth::ConfigureChart() {
    m_chart.PutIndexedProperty(pg::kSubsetColor, 0, 0x9B);
    m_chart.PutIndexedProperty(pg::kSubsetColor, 1, 0x8000);
    m_chart.PutIndexedProperty(pg::kSubsetType, 0, 6);
    m_chart.PutIndexedProperty(pg::kSubsetType, 1, 1);
    m_chart.PutSeriesText(pg::kSubsetLabel, 0, "Auto");
    m_chart.PutSeriesText(pg::kSubsetLabel, 1, "Manual");
    m_chart.PutProperty(0x2A, 0);
    m_chart.PutProperty(0x42, TRUE);
    m_chart.PutTextProperty(pg::kXLabel, "Freq [Hz]");
    m_chart.PutProperty(pg::kXScale, 2);
    m_chart.PutTextProperty(pg::kYLabel, "");
    m_chart.PutProperty(pg::kYScale, 1);
    m_chart.PutProperty(0x15C, 1);
    m_chart.PutProperty(0x13, 1);
    m_chart.PutTextProperty(pg::kTitle, "Leak Width [m]");
    m_chart.PutTextProperty(pg::kSubtitle, "");
    vq::configureLeakChartTail(m_chart);
}

void CDlgUdLeakWidth::OnApply() {
    if (ApplyToModel()) {
        // The flags are cleared only after success. When the calculation fails they stay set, so
        // the next attempt covers the same bands again.
        for (int b = 0; b < m_arrFlag.GetSize(); ++b)
            m_arrFlag[b] = 0;
        Refresh();
        ShowLeakSpl();
    } else {
        Refresh();
        AfxMessageBox(IDS_LEAK_STUDY_FAILED, MB_OK);
    }
}

// Returns FALSE without a study, which OnApply reports like a failed calculation.
BOOL CDlgUdLeakWidth::ApplyToModel() {
    return m_pStudy && m_pStudy->CalculateUserDefinedWidthSpl(m_arrFlag);
}

void CDlgUdLeakWidth::ShowLeakSpl() {
    // At most one SPL window is wanted: an open one is updated, otherwise a new one is created. It
    // gets the main window as parent, not this editor, which is why the destructor has to close
    // it.
    if (CDlgLeakSpl* open = CDlgLeakSpl::GetInstance())
        open->UpdateLeak();
    else
        CDlgLeakSpl::Show(m_pStudy, AfxGetMainWnd());
}

void CDlgUdLeakWidth::OnShowSpl() {
    ShowLeakSpl();
}

void CDlgUdLeakWidth::OnCopy() {
    vq::copyLeakText(this, WriteClipboardText());
}

// Builds tab-separated text with a line for the leak, a heading and one line per band, such as
// 1000, 0.002 and 0.0015 separated by tabs. The numbers come from the tables with up to six
// significant digits, finer than the grid shows. Without a study or a selected leak the text is
// empty.
CString CDlgUdLeakWidth::WriteClipboardText() const {
    CString text;
    if (!m_pStudy || m_nSelectedLeak < 0)
        return text;
    CString line;
    line.Format("Leak\t%s\n", static_cast<LPCSTR>(vq::leakName(*m_pStudy, m_nSelectedLeak)));
    text += line;
    text += "Freq.[Hz]\tAuto [m]\tManual [m]\n";
    for (int b = 0; b < m_arrFreq.GetSize(); ++b) {
        line.Format("%g\t%g\t%g\n", m_arrFreq[b], m_pStudy->m_tblAutoWidth[m_nSelectedLeak][b],
                    m_pStudy->m_tblManualWidth[m_nSelectedLeak][b]);
        text += line;
    }
    return text;
}

// Closing the window asks first; any answer but Yes keeps the editor open.
void CDlgUdLeakWidth::OnClose() {
    if (AfxMessageBox(IDS_LEAK_CANCEL_EDIT, MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(IDCANCEL);
}

void CDlgUdLeakWidth::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    vq::resizeLeakWindow(this, &m_grid, &m_chart, cx, cy);
}
