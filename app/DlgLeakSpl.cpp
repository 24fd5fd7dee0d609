/*
 * Presents the results of a leak parameter study for one selected leak as grid, chart and
 * clipboard text, and holds the free functions in vq that prepare such combos, grids and charts.
 * Show creates the window, and OnInitDialog reads the frequencies first because grid rows, chart
 * points and text lines are counted from them. A selection in the combo sets m_nSelectedLeak and
 * runs UpdateLeak, which refreshes cavity texts, grid and chart in turn. The values are read from
 * the study on each refresh, so the study must outlive the window.
 */
#include "app/DlgLeakSpl.h"

#include <cstdlib>

#include "app/ResourceIds.h"
#include "datacore/model/QoTableData.h"
#include "platform/controls/PesgoChart.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/win32/GlobalMemory.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace pg = vq::pesgo;

// --- Shared pieces of the leak windows ------------------------------------------------------

void vq::leakFrequencies(const CVQLT2Project* project, CQoArray<double>& frequencies) {
    // Emptied before the project is tested, so a null project gives an empty array and not the
    // values of an earlier call.
    frequencies.RemoveAll();
    if (!project)
        return;
    for (POSITION pos = project->m_listFreq.GetHeadPosition(); pos;)
        frequencies.Add(vq::readNumberPrefix(project->m_listFreq.GetNext(pos)));
}

void vq::fillLeakCombo(CComboBox& combo, const CVQLT2LeakParameterStudy& study) {
    combo.ResetContent();
    for (int i = 0; i < study.m_arrLeak.GetSize(); ++i) {
        // AddString returns the position the name really got, which differs from i in a sorted
        // combo. If leak 0 is "B" and leak 1 is "A", "A" lands at position 0 with item data 1, so
        // the study index must be read from the item data.
        int at = combo.AddString(study.m_arrLeak[i].m_strLeakName);
        combo.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
}

void vq::resizeLeakWindow(CWnd* dialog, CWnd* grid, CWnd* chart, int cx, int cy) {
    // WM_SIZE can arrive while the dialog is still being created, so a control without a window is
    // skipped. A client area of 900 by 600 gives a grid 540 high and a chart of 600 by 540.
    if (grid && grid->GetSafeHwnd())
        MoveControlToRect(dialog, grid, -1, -1, -1, cy - 60);
    if (chart && chart->GetSafeHwnd())
        MoveControlToRect(dialog, chart, -1, -1, cx - 300, cy - 60);
    dialog->Invalidate();
}

void vq::copyLeakText(CWnd* owner, const CString& text) {
    if (!::OpenClipboard(owner->GetSafeHwnd())) {
        AfxMessageBox(IDS_CLIPBOARD_OPEN_FAILED, MB_OK);
        return;
    }
    // SetClipboardData wants movable global memory. Once it succeeds the system owns the block,
    // which is why the file gives it up with Detach and does not free it.
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
    {
        // The archive buffers its output, so it must be closed, and its text flushed into the
        // file, before the memory is detached.
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteString(text);
        ar.Close();
    }
    ::EmptyClipboard();
    ::SetClipboardData(CF_TEXT, file.Detach());
    ::CloseClipboard();
    // Shown after CloseClipboard, so other programs can use the clipboard while the box waits for
    // an answer.
    AfxMessageBox(IDS_CLIPBOARD_WRITTEN, MB_OK);
}

CGXFont vq::leakGridFont() {
    CString face, charSet;
    face.LoadString(IDS_GRID_FACE);
    charSet.LoadString(IDS_GRID_CHARSET);
    CGXFont font;
    // The character set is kept as text in the resources; atoi turns a text that is not a number
    // into 0.
    font.SetFaceName(face).SetSize(9).SetCharSet(std::atoi(charSet));
    return font;
}

CGXStyle vq::leakValueStyle(COLORREF interior, BOOL enabled) {
    CGXStyle style;
    style.SetInterior(interior)
        .SetTextColor(0x000000)
        .SetFont(leakGridFont())
        .SetEnabled(enabled)
        .SetHorizontalAlignment(DT_RIGHT)
        .SetVerticalAlignment(DT_VCENTER);
    return style;
}

void vq::initLeakGrid(CGXGridWnd& grid, const CVQLT2Project* project, int lastColumn) {
    grid.Initialize();
    CGXGridParam* param = grid.GetParam();
    param->EnableUndo(FALSE);
    param->EnableTrackRowHeight(0);
    param->EnableTrackColWidth(2);
    param->EnableMoveRows(FALSE);
    param->EnableMoveCols(FALSE);
    param->EnableSelection(0xFF);
    param->GetProperties()->SetMarkColHeader(TRUE);
    // Without a project the grid keeps its caption row and no band rows.
    const int bands = project ? static_cast<int>(project->m_listFreq.GetCount()) : 0;
    grid.LockUpdate(TRUE);
    // The count leaves out header row 0, so the rows run from 0 to bands, and band b stands in row
    // b + 1.
    grid.SetRowCount(static_cast<ROWCOL>(bands));
    grid.SetColCount(static_cast<ROWCOL>(lastColumn));
    grid.SetRowHeight(0, 0, 30);
    // With no bands the range would run from row 1 to row 0.
    if (bands > 0)
        grid.SetRowHeight(1, static_cast<ROWCOL>(bands), 18);
    CGXStyle caption;
    caption.SetInterior(0xCCFFCC)
        .SetTextColor(0x000000)
        .SetFont(leakGridFont())
        .SetEnabled(FALSE)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER);
    grid.SetStyleRange(CGXRange(0, 0, 0, static_cast<ROWCOL>(lastColumn)), caption);
    grid.SetStyleRange(CGXRange(0, 0, static_cast<ROWCOL>(bands), 0), caption);
    for (int b = 0; b < bands; ++b)
        grid.SetValueRange(CGXRange(static_cast<ROWCOL>(b + 1), 0), vq::listEntry(project->m_listFreq, b));
    grid.LockUpdate(FALSE);
}

void vq::beginLeakChart(CPesgo& chart, int series, int points) {
    chart.PutProperty(0x6C, 20);
    chart.PutProperty(0x3, TRUE);
    chart.PutProperty(0x6C, 0);
    // The counts must be in place before putLeakSeries writes points, since it addresses them by
    // series and band.
    chart.PutProperty(pg::kSubsets, series);
    chart.PutProperty(pg::kPoints, points);
}

void vq::putLeakSeries(CPesgo& chart, int series, const CQoArray<double>& frequencies,
                       const std::function<double(int band)>& value) {
    // X is written again for each series because every point carries its own pair. For series 2
    // and a first band of 100 Hz, point (2, 0) gets X = 100 and Y = value(0).
    for (int b = 0; b < frequencies.GetSize(); ++b) {
        chart.PutPointValue(pg::kXData, series, b, frequencies[b]);
        chart.PutPointValue(pg::kYData, series, b, value(b));
    }
}

void vq::configureLeakChartTail(CPesgo& chart) {
    const std::pair<DISPID, long> settings[] = {
        {0x2B, 0},     {0x2C, FALSE}, {0xD2, 2},     {0x1B6, FALSE}, {0x1C9, 1},    {0x30, 0},  {0x62, 2},
        {0x118, TRUE}, {0x40, TRUE},  {0x160, TRUE}, {0x15F, TRUE},  {0x100, TRUE}, {0x1A2, 0}, {0x1B3, 1},
        {0x1A1, 1},    {0x1A3, 1},    {0x19C, 0},    {0x19D, 0},     {0x19E, 0},    {0x19F, 0}, {0x1A4, 0},
        {0x1A5, 0},    {0x1A6, 0},    {0x1A7, 0},    {0x1A8, 0},     {0x1A9, 0},    {0x1AA, 0}, {0x1AD, 0},
        {0x1AE, 0},    {0x1AF, 0},    {0x1B0, 0},    {0x1B1, 0},     {0x1B2, 0},    {0x1B5, 0}, {0x1C7, 0},
        {0x1CA, 0},    {0x1B4, 0},
    };
    for (const auto& [id, value] : settings)
        chart.PutProperty(id, value);
}

CString vq::leakName(const CVQLT2LeakParameterStudy& study, int leak) {
    // An index outside the study, such as -1 for no selection, gives an empty string.
    return leak >= 0 && leak < study.m_arrLeak.GetSize() ? study.m_arrLeak[leak].m_strLeakName : CString();
}

// --- CDlgLeakSpl ------------------------------------------------------------------------------

CDlgLeakSpl* CDlgLeakSpl::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgLeakSpl, CDialog)
ON_WM_CLOSE()
ON_WM_SIZE()
ON_CBN_SELCHANGE(IDC_LEAK_COMBO, OnSelchangeLeak)
ON_COMMAND(IDC_COPY_DATA, OnCopy)
END_MESSAGE_MAP()

CDlgLeakSpl::CDlgLeakSpl(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent)
    : CDialog(IDD_DLG_LEAK_SPL, pParent), m_pProject(pStudy ? pStudy->GetProject() : nullptr),
      m_pStudy(pStudy) {}

CDlgLeakSpl::~CDlgLeakSpl() {
    // Close clears the pointer before it destroys the window, so by now it may be null or belong
    // to a newer window, which must stay registered.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CDlgLeakSpl* CDlgLeakSpl::Show(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent) {
    // An open window is returned unchanged, with the study it was made for; showing another study
    // takes a Close first.
    if (s_pInstance)
        return s_pInstance;
    auto* dialog = new CDlgLeakSpl(pStudy, pParent);
    // Set before Create, because OnInitDialog runs inside that call and GetInstance already finds
    // the window then.
    s_pInstance = dialog;
    if (!dialog->Create(IDD_DLG_LEAK_SPL, pParent)) {
        s_pInstance = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return s_pInstance;
}

void CDlgLeakSpl::Close() {
    // The window deletes itself when it is destroyed (PostNcDestroy).
    if (CDlgLeakSpl* open = s_pInstance) {
        // Cleared first, so GetInstance no longer hands out a window that is being destroyed.
        // Without a window handle there will be no PostNcDestroy, and the object is deleted
        // directly.
        s_pInstance = nullptr;
        if (open->m_hWnd)
            open->DestroyWindow();
        else
            delete open;
    }
}

void CDlgLeakSpl::PostNcDestroy() {
    // The base call comes first because the object is gone after the delete. This requires that
    // the dialog was made with new, as Show does.
    CDialog::PostNcDestroy();
    delete this;
}

void CDlgLeakSpl::DoDataExchange(CDataExchange* pDX) {
    // The grid is missing from this exchange because InitGrid attaches it by subclassing.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEAK_COMBO, m_comboLeak);
    DDX_Control(pDX, IDC_LEAK_CHART, m_chart);
    DDX_Text(pDX, IDC_TARGET_CAVITY, m_strTargetCavity);
    DDX_Text(pDX, IDC_SOURCE_CAVITY, m_strSourceCavity);
}

BOOL CDlgLeakSpl::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the combo and the chart that the following
    // steps use.
    CDialog::OnInitDialog();
    InitFrequencies();
    InitGrid();
    FillLeakCombo();
    m_comboLeak.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand. With no leaks the
    // selection stays at -1 and the handler returns without filling anything.
    OnSelchangeLeak();
    return TRUE;
}

BOOL CDlgLeakSpl::PreTranslateMessage(MSG* pMsg) {
    // The window stays open on Escape; only its close box or the editor closes it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgLeakSpl::OnClose() {
    // Destroying the window deletes this object, so no member may be used after this call.
    Close();
}

void CDlgLeakSpl::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    vq::resizeLeakWindow(this, &m_grid, &m_chart, cx, cy);
}

void CDlgLeakSpl::InitFrequencies() {
    vq::leakFrequencies(m_pProject, m_arrFreq);
}

void CDlgLeakSpl::InitGrid() {
    // The grid object must be attached to the template's control before initLeakGrid sets it up.
    m_grid.SubclassDlgItem(IDC_LEAK_GRID, this);
    // 5 is the last column index, not a count: column 0 holds the frequencies and columns 1 to 5
    // the values, which makes six captions.
    vq::initLeakGrid(m_grid, m_pProject, 5);
    static const char* const captions[] = {"Freq.\n[Hz]",  "Exp.\n[dB]",     "Auto\n[dB]",
                                           "Manual\n[dB]", "Auto-Exp\n[dB]", "Manual-Exp\n[dB]"};
    for (int c = 0; c <= 5; ++c)
        m_grid.SetValueRange(CGXRange(0, static_cast<ROWCOL>(c)), captions[c]);
    m_grid.SetColWidth(0, 3, 50);
    m_grid.SetColWidth(4, 5, 80);
    const ROWCOL bands = static_cast<ROWCOL>(m_arrFreq.GetSize());
    if (bands > 0)
        m_grid.SetStyleRange(CGXRange(1, 1, bands, 5), vq::leakValueStyle(GetSysColor(COLOR_INFOBK), FALSE));
}

void CDlgLeakSpl::FillLeakCombo() {
    if (m_pStudy)
        vq::fillLeakCombo(m_comboLeak, *m_pStudy);
}

void CDlgLeakSpl::OnSelchangeLeak() {
    int sel = m_comboLeak.GetCurSel();
    if (sel < 0)
        return;
    m_nSelectedLeak = static_cast<int>(m_comboLeak.GetItemData(sel));
    UpdateLeak();
}

void CDlgLeakSpl::UpdateLeak() {
    // This check also covers FillGrid and UpdateChart, which use m_pStudy without testing it. The
    // index is compared with the study's present size, as the array may have changed since the
    // selection.
    if (!m_pStudy || m_nSelectedLeak < 0 || m_nSelectedLeak >= m_pStudy->m_arrLeak.GetSize())
        return;
    const tagVQNRBLeak& leak = m_pStudy->m_arrLeak[m_nSelectedLeak];
    m_strSourceCavity = leak.m_strCavity;
    m_strTargetCavity = leak.m_strSurfaceCavity;
    UpdateData(FALSE);
    FillGrid();
    UpdateChart();
}

namespace {

double cell(const std::vector<std::vector<double>>& t, int leak, int band) {
    // Missing rows or bands read as 0.0, so tables that are empty or shorter than the frequency
    // list can be shown. In a row of 5 values, band 5 gives 0.0. A negative index becomes a huge
    // size_t and fails the same test.
    return static_cast<size_t>(leak) < t.size() && static_cast<size_t>(band) < t[leak].size() ? t[leak][band]
                                                                                              : 0.0;
}

CString f2(double v) {
    CString s;
    s.Format("%.2f", v);
    return s;
}

} // namespace

void CDlgLeakSpl::FillGrid() {
    const CVQLT2LeakParameterStudy& s = *m_pStudy;
    const int i = m_nSelectedLeak;
    for (int b = 0; b < m_arrFreq.GetSize(); ++b) {
        // With e = 20, a = 22.5 and m = 19.25, columns 4 and 5 show 2.50 and -0.75. A missing
        // measured value counts as 0, so the difference then equals the computed level.
        double e = cell(s.m_tblMeasured, i, b), a = cell(s.m_tblAutoSpl, i, b),
               m = cell(s.m_tblManualSpl, i, b);
        const ROWCOL r = static_cast<ROWCOL>(b + 1);
        m_grid.SetValueRange(CGXRange(r, 1), f2(e));
        m_grid.SetValueRange(CGXRange(r, 2), f2(a));
        m_grid.SetValueRange(CGXRange(r, 3), f2(m));
        m_grid.SetValueRange(CGXRange(r, 4), f2(a - e));
        m_grid.SetValueRange(CGXRange(r, 5), f2(m - e));
    }
}

void CDlgLeakSpl::SetChartSeries(int series, const std::vector<std::vector<double>>& table) {
    // Capturing by reference is enough because putLeakSeries calls the function before it returns.
    vq::putLeakSeries(m_chart, series, m_arrFreq, [&](int b) { return cell(table, m_nSelectedLeak, b); });
}

void CDlgLeakSpl::SetChartDifferenceSeries(int series, const std::vector<std::vector<double>>& table) {
    vq::putLeakSeries(m_chart, series, m_arrFreq, [&](int b) {
        return cell(table, m_nSelectedLeak, b) - cell(m_pStudy->m_tblMeasured, m_nSelectedLeak, b);
    });
}

void CDlgLeakSpl::UpdateChart() {
    if (m_nSelectedLeak < 0)
        return;
    // The order matters: the chart is cleared and sized, then filled, then styled. The series
    // numbers 0 to 4 used below are the indexes of the arrays in ConfigureChart.
    vq::beginLeakChart(m_chart, 5, m_arrFreq.GetSize());
    SetChartSeries(0, m_pStudy->m_tblMeasured);
    SetChartSeries(1, m_pStudy->m_tblAutoSpl);
    SetChartSeries(2, m_pStudy->m_tblManualSpl);
    SetChartDifferenceSeries(3, m_pStudy->m_tblAutoSpl);
    SetChartDifferenceSeries(4, m_pStudy->m_tblManualSpl);
    ConfigureChart();
    m_chart.PutProperty(0x6C, 0);
}

void CDlgLeakSpl::ConfigureChart() {
    // Auto and Manual share their colours with their difference series: 1 and 3 use 0x9B, 2 and 4
    // use 0x8000.
    const long colors[] = {0xFF8000, 0x9B, 0x8000, 0x9B, 0x8000};
    const long types[] = {6, 1, 1, 6, 6};
    const char* const labels[] = {"Exp.", "Auto", "Manual", "Auto-Exp", "Manual-Exp"};
    for (short s = 0; s < 5; ++s)
        m_chart.PutIndexedProperty(pg::kSubsetColor, s, colors[s]);
    for (short s = 0; s < 5; ++s)
        m_chart.PutIndexedProperty(pg::kSubsetType, s, types[s]);
    for (short s = 0; s < 5; ++s)
        m_chart.PutSeriesText(pg::kSubsetLabel, s, labels[s]);
    m_chart.PutProperty(0x2A, 0);
    m_chart.PutProperty(0x42, TRUE);
    // Axis 0 takes the first three series, the levels, and axis 1 the next two, the differences.
    // Series are dealt out in order, so a new level series has to stand before the differences and
    // raise the 3. The axes split the height 0.8 to 0.2.
    m_chart.PutIndexedProperty(pg::kAxisSubsets, 0, 3);
    m_chart.PutIndexedProperty(pg::kAxisSubsets, 1, 2);
    m_chart.PutAxisShare(0, 0.8);
    m_chart.PutAxisShare(1, 0.2);
    m_chart.PutProperty(pg::kStackedAxes, 1);
    m_chart.PutTextProperty(pg::kXLabel, "Freq [Hz]");
    m_chart.PutProperty(pg::kXScale, 2);
    for (long axis = 0; axis < 2; ++axis) {
        // The Y label and Y scale apply to the axis chosen here, so both are set once per axis,
        // and the working axis goes back to 0 after the loop.
        m_chart.PutProperty(pg::kWorkingAxis, axis);
        m_chart.PutTextProperty(pg::kYLabel, "");
        m_chart.PutProperty(pg::kYScale, 1);
    }
    m_chart.PutProperty(pg::kWorkingAxis, 0);
    m_chart.PutProperty(0x15C, 1);
    m_chart.PutProperty(0x13, 1);
    m_chart.PutTextProperty(pg::kTitle, "Leak SPL [dB]");
    m_chart.PutTextProperty(pg::kSubtitle, "");
    vq::configureLeakChartTail(m_chart);
}

CString CDlgLeakSpl::WriteClipboardText() const {
    // Without a valid selection the text stays empty, with no header lines either.
    CString text;
    if (!m_pStudy || m_nSelectedLeak < 0 || m_nSelectedLeak >= m_pStudy->m_arrLeak.GetSize())
        return text;
    const tagVQNRBLeak& leak = m_pStudy->m_arrLeak[m_nSelectedLeak];
    CString line;
    line.Format("Leak\t%s\n", static_cast<LPCSTR>(leak.m_strLeakName));
    text += line;
    line.Format("Source Cavity\t%s\n", static_cast<LPCSTR>(leak.m_strCavity));
    text += line;
    line.Format("Target Cavity\t%s\n", static_cast<LPCSTR>(leak.m_strSurfaceCavity));
    text += line;
    text += "Freq.[Hz]\tExp. [dB]\tAuto [dB]\tManual [dB]\tAuto-Exp [dB]\tManual-Exp [dB]\n";
    for (int b = 0; b < m_arrFreq.GetSize(); ++b) {
        double e = cell(m_pStudy->m_tblMeasured, m_nSelectedLeak, b);
        double a = cell(m_pStudy->m_tblAutoSpl, m_nSelectedLeak, b);
        double m = cell(m_pStudy->m_tblManualSpl, m_nSelectedLeak, b);
        // Tabs separate the columns so that the text pastes into a sheet as a table. %g keeps up
        // to six significant digits where the grid rounds to two decimals: a difference of 2.456
        // is copied as 2.456 and shown as 2.46.
        line.Format("%g\t%g\t%g\t%g\t%g\t%g\n", m_arrFreq[b], e, a, m, a - e, m - e);
        text += line;
    }
    return text;
}

void CDlgLeakSpl::OnCopy() {
    vq::copyLeakText(this, WriteClipboardText());
}
