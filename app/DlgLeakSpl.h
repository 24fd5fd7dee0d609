#pragma once
// CDlgLeakSpl: the modeless leak SPL window (template 2012): for the leak
// chosen in its combo, the measured level difference, those computed with
// the automatic and the manual widths and both minus the measured one, per
// band, as a table and a chart, copied to the clipboard as text. At most one
// exists; it reads the study's tables each time and keeps no copy.
// Also the pieces both leak windows share.
#include <functional>

#include "app/Pesgo.h"
#include "datacore/model/QoArray.h"
#include "platform/controls/GXGridWnd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CVQLT2LeakParameterStudy;
class CVQLT2Project;

class CDlgLeakSpl : public CDialog {
public:
    // The open window, else a new one made modeless over the parent and shown.
    static CDlgLeakSpl* Show(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent);
    static CDlgLeakSpl* GetInstance() { return s_pInstance; }
    static void Close();

    void UpdateLeak();
    int GetSelectedLeak() const { return m_nSelectedLeak; }
    CString WriteClipboardText() const;

    CComboBox m_comboLeak;
    CPesgo m_chart;
    CString m_strTargetCavity;
    CString m_strSourceCavity;
    CGXGridWnd m_grid;

protected:
    CDlgLeakSpl(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent);
    ~CDlgLeakSpl() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelchangeLeak();
    afx_msg void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    void InitFrequencies();
    void InitGrid();
    void FillLeakCombo();
    void FillGrid();
    void UpdateChart();
    void SetChartSeries(int series, const std::vector<std::vector<double>>& table);
    void SetChartDifferenceSeries(int series, const std::vector<std::vector<double>>& table);
    void ConfigureChart();

    CVQLT2Project* m_pProject;
    CVQLT2LeakParameterStudy* m_pStudy; // not owned
    CQoArray<double> m_arrFreq;
    int m_nSelectedLeak = -1;

    static CDlgLeakSpl* s_pInstance;
};

namespace vq {
// The numeric values of the project's band texts.
void leakFrequencies(const CVQLT2Project* project, CQoArray<double>& frequencies);
// The leak names of the study in order, the leak index as item data.
void fillLeakCombo(CComboBox& combo, const CVQLT2LeakParameterStudy& study);
// Grid and chart keep their positions; the grid gets the height cy - 60, the chart cx - 300 by cy - 60.
void resizeLeakWindow(CWnd* dialog, CWnd* grid, CWnd* chart, int cx, int cy);
// The text as CF_TEXT on the clipboard, then 2124; 2114 when the clipboard cannot be opened.
void copyLeakText(CWnd* owner, const CString& text);
// The grid options, caption row 0 and column 0, the band texts, and the caption style.
void initLeakGrid(CGXGridWnd& grid, const CVQLT2Project* project, int lastColumn);
CGXFont leakGridFont();
// The style of the grid's value cells: right-aligned numbers in the grid font, black on the given
// background; read-only unless enabled.
CGXStyle leakValueStyle(COLORREF interior, BOOL enabled);
// The start of a leak chart's refresh: the chart cleared, then the series count and the points per series.
void beginLeakChart(CPesgo& chart, int series, int points);
// One series of a leak chart: per band, X the band's frequency and Y the value of the band.
void putLeakSeries(CPesgo& chart, int series, const CQoArray<double>& frequencies,
                   const std::function<double(int band)>& value);
// The chart settings both leak charts end with.
void configureLeakChartTail(CPesgo& chart);
// The leak record's text parts.
CString leakName(const CVQLT2LeakParameterStudy& study, int leak);
} // namespace vq
