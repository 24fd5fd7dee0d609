#pragma once
// CDlgProgress: the progress window of a long calculation: a bar, a
// message, a status line, the remaining and elapsed time in its caption,
// and Cancel. The calculation polls it with CheckCancel, which also keeps the
// program's windows answering. At most one exists.
#include <ctime>

#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CDlgProgress : public CDialog {
public:
    // The open window, or a new one made modeless over the parent (NULL: the main window) and shown.
    static CDlgProgress* Show(CWnd* pParent = nullptr);
    static void Close();
    static CDlgProgress* instance() { return s_pInstance; }

    // Range low..high with the step; the position goes to low and the clock starts.
    void SetRange(int nLow, int nHigh, int nStep);
    // The message is cut to 60 bytes, at the last whole character within them.
    void SetMessage(LPCSTR lpszMessage, BOOL bUpdate);
    void SetStatus(LPCSTR lpszStatus, BOOL bUpdate);
    void StepIt();
    // Runs the waiting messages, rewrites the estimate; TRUE (after message
    // 5008) once for each press of Cancel.
    BOOL CheckCancel();
    void UpdateTimeEstimate();

    CProgressCtrl m_ctrlProgress;
    CString m_strStatus;
    CString m_strSecond;
    CString m_strMessage;
    int m_bCancel = 0;
    std::time_t m_tmStart = 0;

protected:
    CDlgProgress();
    ~CDlgProgress() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    static CDlgProgress* s_pInstance;
};
