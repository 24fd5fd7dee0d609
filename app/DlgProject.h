#pragma once
// CDlgProject: the project-path dialog (template 241). It shows the project's
// solver project, base and model pre/post projects and the leak mode;
// editable in the project-file step, read-only when a document is opened.
#include "app/SXButton.h"
#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

class CVQLT2Project;

class CDlgProject : public CDialog {
public:
    enum { IDD = 241 };
    CDlgProject(CVQLT2Project* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Leak mode: leak caption and toggle text, row 3 hidden, OK and Cancel 50 px up, window 50 px
    // shorter. Normal mode after a toggle: the reverse. Normal mode untoggled: nothing.
    void UpdateLayout(BOOL bToggled);
    void UpdateOkButton();

    // Set by the caller before DoModal; no default.
    int m_bEditable;

protected:
    afx_msg void OnBrowseSolver();
    afx_msg void OnBrowseBase();
    afx_msg void OnBrowseModel();
    afx_msg void OnToggleLeak();
    DECLARE_MESSAGE_MAP()

private:
    void browse(CString& path, UINT nFilterId, UINT nTitleId);
    void showTexts();

    CButton m_btnToggle;
    CSXButton m_btnModel;
    CSXButton m_btnBase;
    CSXButton m_btnSolver;
    CString m_strSolverPath;
    CString m_strBasePath;
    CString m_strModelPath;
    CVQLT2Project* m_pProject; // not owned
    int m_bLeakMode = 0;
};
