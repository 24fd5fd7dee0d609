#pragma once
// CDlgSolveProgress: the modeless dialog the matrix solver shows while it
// runs: the frequency of the current band, a progress bar over the bands and
// a Cancel button. The owner window is disabled while the dialog exists. The
// template (11401) and its controls come from the host's resources.
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Static.h"

class CDlgSolveProgress : public CDialog {
public:
    enum { IDD = 11401 };
    enum { IDC_SOLVE_FREQUENCY = 11304, IDC_SOLVE_PROGRESS = 11305 };

    // Creates the dialog at once, over the safe owner of pParent (shown only
    // when there is an owner), with a progress range of nRange bands.
    CDlgSolveProgress(short nRange, CWnd* pParent = nullptr, BOOL bCancelEnabled = TRUE);
    ~CDlgSolveProgress() override;

    // Shows band nBand (1-based) at dFreq Hz.
    void ShowBand(int nBand, double dFreq);
    // Dispatches every waiting message of the thread; TRUE when the user
    // cancelled since the last call.
    BOOL PumpMessages();

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CStatic m_Frequency;
    CProgressCtrl m_Progress;
    CWnd* m_pOwner;
    BOOL m_bCancel;
    short m_nRange;
    BOOL m_bCancelEnabled;
    BOOL m_bOwnerDisabled; // the dialog disabled the owner and enables it again
};
