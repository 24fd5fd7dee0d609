#pragma once
// CDlgGetIPFile (template 146): where the input-power names of the input
// sheet come from: the input-power data of a solver project (ticked in
// CDlgSelectInputPower), input-power text files (all selected), or typed by
// the engineer into the sheet. Placed below its anchor, the view's button.
#include "app/ColorButton.h"
#include "app/DlgWizard.h"
#include "platform/mfc/String.h"

class CVQLT2Project;

class CDlgGetIPFile : public CDlgWizard {
public:
    enum { IDD = 146 };
    CDlgGetIPFile(CVQLT2Project* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // Replaces the project's names by the input powers of the solver project's model project 0 and
    // lets the engineer tick them; FALSE for none, an unreadable one or Cancel.
    BOOL LoadInputPowersFromSolver(LPCSTR solverPath);

    afx_msg void OnFromSolverProject();
    afx_msg void OnFromTextFiles();
    afx_msg void OnManualEntry();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CColorButton m_btnClose;
    CColorButton m_btnManual;
    CColorButton m_btnTextFiles;
    CColorButton m_btnSolver;
    CVQLT2Project* m_pProject; // not owned
};
