/*
 * Keeps a progress window alive while the solver computes on the same thread. The constructor
 * disables the owner and creates the dialog, and the destructor undoes both. Between them the
 * caller alternates ShowBand with PumpMessages, whose dispatching lets a Cancel click reach
 * OnCancel and set m_bCancel.
 */
#include "datacore/model/DlgSolveProgress.h"

#include "platform/gfx/GfxUtil.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"

CDlgSolveProgress::CDlgSolveProgress(short nRange, CWnd* pParent, BOOL bCancelEnabled)
    : m_pOwner(CWnd::GetSafeOwner(pParent)), m_bCancel(FALSE), m_nRange(nRange),
      m_bCancelEnabled(bCancelEnabled), m_bOwnerDisabled(FALSE) {
    if (m_pOwner && m_pOwner->IsWindowEnabled()) {
        m_pOwner->EnableWindow(FALSE);
        m_bOwnerDisabled = TRUE;
    }
    Create(IDD, m_pOwner);
    if (m_pOwner && m_hWnd)
        ShowWindow(SW_SHOW);
}

CDlgSolveProgress::~CDlgSolveProgress() {
    // An owner that was disabled before (under a modal dialog) stays so.
    if (m_bOwnerDisabled && m_pOwner->IsWindow()) {
        // The owner is enabled before the dialog is destroyed; otherwise Windows finds it disabled
        // and may activate another application's window.
        m_pOwner->EnableWindow(TRUE);
        m_pOwner->BringWindowToTop();
    }
    DestroyWindow();
}

void CDlgSolveProgress::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOLVE_FREQUENCY, m_Frequency);
    DDX_Control(pDX, IDC_SOLVE_PROGRESS, m_Progress);
}

BOOL CDlgSolveProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Progress.SetRange(0, m_nRange);
    m_Progress.SetPos(0);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->EnableWindow(m_bCancelEnabled);
    return TRUE;
}

void CDlgSolveProgress::ShowBand(int nBand, double dFreq) {
    if (!m_hWnd)
        return;
    m_Frequency.SetWindowText(CGfxUtil::GetManipulatedFrequencyString(dFreq) + " Hz");
    m_Progress.SetPos(nBand);
}

BOOL CDlgSolveProgress::PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessage handles keys such as Tab and Esc itself; a message it has processed must
        // not be dispatched again.
        if (!m_hWnd || !IsDialogMessage(m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Reading clears the flag, so one click is reported once.
    BOOL bCancel = m_bCancel;
    m_bCancel = FALSE;
    return bCancel;
}

void CDlgSolveProgress::OnCancel() {
    m_bCancel = TRUE;
    CDialog::OnCancel();
}
