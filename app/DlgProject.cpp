/*
 * Lets the engineer pick the paths a project works with and writes them back on OK. OnInitDialog
 * copies the paths and the leak mode from the project into members; the browse handlers and the
 * toggle change those members and then bring the controls up to date. The project itself is
 * written in OnOK, and only from an editable dialog, so Cancel leaves it as it was. The leak mode
 * decides both the layout and which paths OK requires.
 */
#include "app/DlgProject.h"

#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

// How far OK, Cancel and the bottom edge move when the third row is hidden or shown.
constexpr int kRowShift = 50;
// The button, text and field of the model path. Leak mode hides them, and UpdateOkButton then does
// without that path.
constexpr UINT kRowThree[] = {IDC_BUTTON_1002, IDC_TEXT_1022, IDC_EDIT_1032};

// Moves a child by dy pixels, keeping its size and z-order.
void moveChild(CWnd* pParent, UINT nID, int dy)
{
    CWnd* child = pParent->GetDlgItem(static_cast<int>(nID));
    if (!child)
        return;
    CRect r;
    child->GetWindowRect(r);
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client area; without the conversion the control would be off by the window's position on the
    // screen.
    pParent->ScreenToClient(r);
    child->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgProject, CDialog)
ON_BN_CLICKED(IDC_BUTTON_1000, OnBrowseSolver)
ON_BN_CLICKED(IDC_BUTTON_1001, OnBrowseBase)
ON_BN_CLICKED(IDC_BUTTON_1002, OnBrowseModel)
ON_BN_CLICKED(IDC_BUTTON_1004, OnToggleLeak)
END_MESSAGE_MAP()

CDlgProject::CDlgProject(CVQLT2Project* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_bEditable(FALSE), m_pProject(pProject)
{
}

BOOL CDlgProject::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnToggle.SubclassDlgItem(IDC_BUTTON_1004, this);
    m_btnModel.SubclassDlgItem(IDC_BUTTON_1002, this);
    m_btnBase.SubclassDlgItem(IDC_BUTTON_1001, this);
    m_btnSolver.SubclassDlgItem(IDC_BUTTON_1000, this);
    for (CSXButton* button : {&m_btnModel, &m_btnBase, &m_btnSolver})
        button->SetIcon(IDI_OPEN_FILE, 16, 16);

    if (m_pProject) {
        m_strSolverPath = m_pProject->GetSolverProjectPath(FALSE);
        m_strBasePath = m_pProject->GetBasePrePostPath(FALSE);
        m_strModelPath = m_pProject->GetModelPrePostPath(FALSE);
        m_bLeakMode = m_pProject->GetLeakMode();
    }
    // In normal mode this call returns early and does not reach its own UpdateOkButton, so the OK
    // state is set separately below.
    UpdateLayout(FALSE);
    UpdateOkButton();

    // OK is left out of this list because UpdateOkButton has already decided its state.
    for (CWnd* control : {static_cast<CWnd*>(&m_btnModel), static_cast<CWnd*>(&m_btnBase),
                          static_cast<CWnd*>(&m_btnSolver), static_cast<CWnd*>(&m_btnToggle),
                          GetDlgItem(IDCANCEL)})
        if (control)
            control->EnableWindow(m_bEditable);
    // Read-only, the dialog can only be left with OK.
    if (!m_bEditable)
        ModifyStyle(WS_SYSMENU, 0);
    showTexts();
    return TRUE;
}

// The shift is relative to the present position, so a call with TRUE must follow a real change of
// mode: a window 400 high goes to 350 in leak mode and back to 400 on the next toggle. Calling it
// twice in leak mode would move the buttons up by 100.
void CDlgProject::UpdateLayout(BOOL bToggled)
{
    int shift = 0;
    if (m_bLeakMode) {
        SetWindowText(vq::loadResourceString(IDS_LEAK_CAPTION).c_str());
        m_btnToggle.SetWindowText(vq::loadResourceString(IDS_NORMAL_TOGGLE).c_str());
        shift = -kRowShift;
    } else if (bToggled) {
        SetWindowText(vq::loadResourceString(IDS_PROJECT_CAPTION).c_str());
        m_btnToggle.SetWindowText(vq::loadResourceString(IDS_LEAK_CAPTION).c_str());
        shift = kRowShift;
    } else {
        return; // the template already has the normal layout
    }
    for (UINT id : kRowThree)
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(m_bLeakMode ? SW_HIDE : SW_SHOW);
    moveChild(this, IDOK, shift);
    moveChild(this, IDCANCEL, shift);
    CRect r;
    GetWindowRect(r);
    SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + shift, SWP_NOMOVE | SWP_NOZORDER);
    // The mode decides whether the model path counts, so OK is judged again after the switch.
    UpdateOkButton();
}

void CDlgProject::UpdateOkButton()
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    BOOL enable;
    if (!m_bEditable)
        enable = TRUE; // nothing can be changed here, so nothing may keep the engineer in
    else if (m_bLeakMode)
        enable = !m_strSolverPath.IsEmpty() && !m_strBasePath.IsEmpty();
    else
        enable = !m_strSolverPath.IsEmpty() && !m_strBasePath.IsEmpty() && !m_strModelPath.IsEmpty();
    ok->EnableWindow(enable);
}

void CDlgProject::showTexts()
{
    SetDlgItemText(IDC_EDIT_1030, m_strSolverPath);
    SetDlgItemText(IDC_EDIT_1031, m_strBasePath);
    SetDlgItemText(IDC_EDIT_1032, m_strModelPath);
}

void CDlgProject::browse(CString& path, UINT nFilterId, UINT nTitleId)
{
    // The selection goes into a separate string, so a cancelled one leaves the old path.
    CString chosen;
    if (SelectOpenFile(chosen, vq::loadResourceString(nFilterId).c_str(), vq::loadResourceString(nTitleId).c_str(),
                       this))
        path = chosen;
    showTexts();
    UpdateOkButton();
}

void CDlgProject::OnBrowseSolver() { browse(m_strSolverPath, IDS_FILTER_VQN, IDS_TITLE_VQN); }

void CDlgProject::OnBrowseBase() { browse(m_strBasePath, IDS_FILTER_VQNRB, IDS_TITLE_BASE_VQNRB); }

void CDlgProject::OnBrowseModel() { browse(m_strModelPath, IDS_FILTER_VQNRB, IDS_TITLE_MODEL_VQNRB); }

void CDlgProject::OnToggleLeak()
{
    // The flag is flipped first because UpdateLayout reads it as the new mode.
    m_bLeakMode = !m_bLeakMode;
    UpdateLayout(TRUE);
}

void CDlgProject::OnOK()
{
    if (m_bEditable && m_pProject) {
        GetDlgItemText(IDC_EDIT_1030, m_strSolverPath);
        GetDlgItemText(IDC_EDIT_1031, m_strBasePath);
        GetDlgItemText(IDC_EDIT_1032, m_strModelPath);
        m_pProject->SetSolverProjectPath(m_strSolverPath);
        m_pProject->SetBasePrePostPath(m_strBasePath);
        // Leak mode stores an empty model path. The member keeps its text while toggling, so
        // switching back before OK still has the path.
        m_pProject->SetModelPrePostPath(m_bLeakMode ? "" : static_cast<LPCSTR>(m_strModelPath));
        m_pProject->SetExcelInputPath(GetModuleDirectory() + "VQLT2_Result.xls");
        m_pProject->SetLeakMode(m_bLeakMode);
    }
    EndDialog(IDOK);
}

// Esc (and Cancel) end only the editable dialog.
void CDlgProject::OnCancel()
{
    if (m_bEditable)
        CDialog::OnCancel();
}
