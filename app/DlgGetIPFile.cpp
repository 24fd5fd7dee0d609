/*
 * Collects input-power names into the project's m_listInputPower, together with a parallel array
 * of selection flags, and closes with IDOK once a source has been accepted. The solver route picks
 * a project file, reads the elements of model project 0 and lets a second modal dialog settle the
 * flags. The text-file route appends the chosen paths and flags everything, and the manual route
 * leaves list and flags as they are. A cancelled choice or a failed read keeps this dialog open,
 * so another source can still be taken.
 */
#include "app/DlgGetIPFile.h"

#include "app/DlgSelectInputPower.h"
#include "app/MultiFileDialog.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNWrapper.h"
#include "datacore/automation/QoCOM_MElement.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DataExchange.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

constexpr int kInputPowerType = 60;

} // namespace

BEGIN_MESSAGE_MAP(CDlgGetIPFile, CDlgWizard)
ON_BN_CLICKED(IDC_BUTTON_1000, OnFromSolverProject)
ON_BN_CLICKED(IDC_BUTTON_1001, OnFromTextFiles)
ON_BN_CLICKED(IDC_BUTTON_1002, OnManualEntry)
END_MESSAGE_MAP()

CDlgGetIPFile::CDlgGetIPFile(CVQLT2Project* pProject, CWnd* pParent)
    : CDlgWizard(IDD, pParent), m_pProject(pProject) {
    // As a COLORREF this is blue 0xFF, green 0xCC, red 0x99, a light blue.
    m_pBrush = new CBrush(0xFFCC99);
}

void CDlgGetIPFile::DoDataExchange(CDataExchange* pDX) {
    CDlgWizard::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, IDC_BUTTON_1002, m_btnManual);
    DDX_Control(pDX, IDC_BUTTON_1001, m_btnTextFiles);
    DDX_Control(pDX, IDC_BUTTON_1000, m_btnSolver);
}

BOOL CDlgGetIPFile::OnInitDialog() {
    CDlgWizard::OnInitDialog();
    for (CColorButton* button : {&m_btnSolver, &m_btnTextFiles, &m_btnManual})
        button->SetColour(0, kFaceNotReached);
    m_btnClose.SetColour(0, kFaceNext);
    UpdateDialogControls(this, FALSE);
    return TRUE;
}

void CDlgGetIPFile::OnFromSolverProject() {
    CString path = m_pProject->GetSolverProjectPath(TRUE);
    if (!SelectOpenFile(path, vq::loadResourceString(IDS_FILTER_VQN).c_str(),
                        vq::loadResourceString(IDS_TITLE_VQN).c_str(), this))
        return;
    if (!LoadInputPowersFromSolver(path)) {
        CString text;
        text.Format(IDS_IP_FROM_SOLVER_FAILED, static_cast<LPCSTR>(path));
        AfxMessageBox(text);
        return;
    }
    EndDialog(IDOK);
}

BOOL CDlgGetIPFile::LoadInputPowersFromSolver(LPCSTR solverPath) {
    CVQNWrapper* vqn = theVQLT2App()->GetVQNWrapper(solverPath, 0, FALSE);
    CVQNModelProject model;
    if (!vqn->FindModelProject(0, &model))
        return FALSE;
    CQoCOM_MElementList found;
    // Tested before the project is touched: a model without such elements leaves the earlier names
    // and flags in place.
    if (model.FindID(kInputPowerType, &found, -1) < 1)
        return FALSE;
    m_pProject->m_listInputPower.RemoveAll();
    // One flag per name at once, so that a Cancel below leaves no name without its flag.
    m_pProject->m_arrInputPowerSelect.RemoveAll();
    // Names and flags grow in the same pass, so position i in the list and index i in the array
    // belong to the same element.
    for (int i = 0; i < found.GetSize(); ++i) {
        CQoCOM_MElement element;
        if (!found.GetItem(i, &element))
            return FALSE;
        m_pProject->m_listInputPower.AddTail(element.GetName());
        m_pProject->m_arrInputPowerSelect.Add(0);
    }
    CDlgSelectInputPower dlg(m_pProject, this);
    return dlg.DoModal() == IDOK;
}

void CDlgGetIPFile::OnFromTextFiles() {
    CMultiFileDialog dlg(TRUE, nullptr, nullptr,
                         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                         vq::loadResourceString(IDS_FILTER_INPUT_POWER).c_str(), this);
    // lpstrTitle stores just the pointer, so the string needs a named variable that lives until
    // DoModal has returned.
    const std::string title = vq::loadResourceString(IDS_TITLE_INPUT_POWER);
    dlg.m_ofn.lpstrTitle = title.c_str();
    if (dlg.DoModal() != IDOK)
        return;
    m_pProject->m_listInputPower.AddTail(&dlg.m_listPath);
    // The paths went behind the names already listed, so the array takes the new total and the
    // loop sets the old entries to 1 as well. With 2 names flagged 0 and 1 and 3 files chosen, the
    // size becomes 5 and all five flags are 1.
    m_pProject->m_arrInputPowerSelect.SetSize(m_pProject->m_listInputPower.GetCount());
    for (int i = 0; i < m_pProject->m_arrInputPowerSelect.GetSize(); ++i)
        m_pProject->m_arrInputPowerSelect[i] = 1;
    EndDialog(IDOK);
}

void CDlgGetIPFile::OnManualEntry() {
    if (AfxMessageBox(IDS_MANUAL_INPUT_POWER, MB_OKCANCEL) == IDOK)
        EndDialog(IDOK);
}
