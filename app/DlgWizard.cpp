/*
 * Moves a dialog under its anchor during initialisation, then runs the command-update handlers
 * once so the controls start in the right state. Background painting uses the subclass's brush,
 * which the base class deletes. The status mapping is static and finds the project through the
 * application object, so it needs no wizard instance.
 */
#include "app/DlgWizard.h"

#include "app/ColorButton.h"
#include "app/VQLT2App.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"

BEGIN_MESSAGE_MAP(CDlgWizard, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgWizard::CDlgWizard(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CDlgWizard::~CDlgWizard() { delete m_pBrush; }

BOOL CDlgWizard::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pAnchorWnd && m_pAnchorWnd->GetSafeHwnd()) {
        CRect anchor, own;
        m_pAnchorWnd->GetWindowRect(anchor);
        GetWindowRect(own);
        // SWP_NOSIZE makes the call ignore the width and height, and SWP_NOZORDER does the same
        // for the null insert-after window.
        SetWindowPos(nullptr, anchor.left, anchor.bottom, own.Width(), own.Height(), SWP_NOZORDER | SWP_NOSIZE);
    }
    UpdateDialogControls(this, FALSE);
    return TRUE;
}

HBRUSH CDlgWizard::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG && m_pBrush)
        return static_cast<HBRUSH>(*m_pBrush);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgWizard::SetButtonState(unsigned int low, unsigned int high, CColorButton* pButton)
{
    if (!pButton || !pButton->GetSafeHwnd())
        return;
    CVQLT2App* app = theVQLT2App();
    CVQLT2Project* project = app && app->m_pDoc ? app->m_pDoc->GetProject() : nullptr;
    if (!project)
        return;
    const unsigned int s = project->GetStatus();
    // With low 1000 and high 2000, status 999 disables the button, 1000 shows the next-step face
    // and 2000 the done face.
    if (s < low) {
        pButton->EnableWindow(FALSE);
        pButton->SetColour(0, kFaceNotReached);
    } else if (s < high) {
        pButton->EnableWindow(TRUE);
        pButton->SetColour(0, kFaceNext);
    } else {
        pButton->EnableWindow(TRUE);
        pButton->SetColour(0, kFaceDone);
    }
}
