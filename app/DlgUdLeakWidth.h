#pragma once
// CDlgUdLeakWidth: the user leak-width editor (template 150). The engineer
// sets each leak's width per band by hand: typing into the grid, dragging the
// points of the manual series in the chart, a 3-point moving average, with an
// undo stack per leak. Apply recomputes the changed bands through the study
// and shows the leak SPL window; OK ends with IDOK, after which the study
// writes the manual widths out. The dialog edits the study's manual width
// table in place.
#include <vector>

#include "app/DataTipCtrl.h"
#include "app/DlgLeakSpl.h"
#include "app/Pesgo.h"
#include "app/SXButton.h"
#include "datacore/model/QoArray.h"
#include "platform/controls/GXGridWnd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"

class CVQLT2LeakParameterStudy;
class CVQLT2Project;

// The message the grid posts to the dialog for a validated cell: lParam MAKELPARAM(row, column).
constexpr UINT WM_LEAK_GRID_CELL_CHANGED = WM_USER + 100;

class CDlgUdLeakWidth : public CDialog {
public:
    class CGrid : public CGXGridWnd {
    public:
        BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override;
    };

    CDlgUdLeakWidth(CVQLT2LeakParameterStudy* pStudy, CWnd* pParent);
    ~CDlgUdLeakWidth() override;

    CSXButton m_btnUndo;
    CComboBox m_comboLeak;
    CGrid m_grid;
    CPesgo m_chart;
    CQoDataTipCtrl m_tip;

    int GetSelectedLeak() const { return m_nSelectedLeak; }
    const CQoArray<int>& GetChangeFlags() const { return m_arrFlag; }
    int GetUndoDepth() const { return static_cast<int>(m_undo.size()); }
    int GetDraggedPoint() const { return m_nDragPoint; }
    double GetPendingValue() const { return m_dPending; }
    CString WriteClipboardText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMovingAverage();
    afx_msg void OnUndo();
    afx_msg void OnApply();
    afx_msg void OnSelchangeLeak();
    afx_msg void OnClose();
    afx_msg void OnCopy();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnShowSpl();
    afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
    void OnChartPointEvent(short* kind, LONG* series, LONG* point);
    void OnChartMouseMove(short button, short shift, long x, long y);
    void OnChartMouseUp(short button, short shift, long x, long y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void InitFrequencies();
    void InitGrid();
    void FillLeakCombo();
    void FillGrid();
    void UpdateChart();
    void SetChartSeries(int series, const std::vector<std::vector<double>>& table);
    void ConfigureChart();
    void StoreManualWidths(const std::vector<double>& row);
    void ApplyMovingAverage();
    void Undo();
    BOOL ApplyToModel();
    void ShowLeakSpl();
    std::vector<double> ManualRow() const;
    void Refresh();

    CVQLT2Project* m_pProject;
    CVQLT2LeakParameterStudy* m_pStudy; // not owned
    CQoArray<double> m_arrFreq;
    int m_nSelectedLeak = -1;
    CQoArray<int> m_arrFlag;
    int m_nDragPoint = -1;
    double m_dPending = 0.0;
    bool m_bDragMoved = false;
    std::vector<std::vector<double>> m_undo; // earlier manual rows of the selected leak, last on top
};
