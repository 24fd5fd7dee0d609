/*
 * Shows the project's worksheets in a list and runs the workflow steps from nine buttons. A click
 * makes a short-lived CVQLT2ProjectManager, does nothing if that has no project, and otherwise
 * runs one step and reports the result. After a step that succeeds, refreshButtons sends the
 * update command to the controls, and the handlers made by VQ_STEP_UPDATE set each button from its
 * entry in kStepButtonRanges. The same refresh follows each document update.
 */
#include "app/VQLT2View.h"

#include "app/DlgWizard.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FrameWnd.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2ProjectManager.h"

// Entry n belongs to control 1000 + n and is looked up by n alone, so the order must not change.
// The range of 1005 starts at 1030, as that of 1004 does, and so covers it: 1030 to 1040 lies
// within 1030 to 1050.
const vq::StepButtonRange vq::kStepButtonRanges[9] = {
    {1000, 0, 1000},    {1001, 1000, 1010}, {1002, 1010, 1020}, {1003, 1020, 1030}, {1004, 1030, 1040},
    {1005, 1030, 1050}, {1006, 1050, 1060}, {1007, 1060, 1070}, {1008, 0, 0},
};

IMPLEMENT_DYNCREATE(CVQLT2View, CFormView)

BEGIN_MESSAGE_MAP(CVQLT2View, CFormView)
ON_BN_CLICKED(IDC_BUTTON_1000, OnButton1000)
ON_BN_CLICKED(IDC_BUTTON_1003, OnButton1003)
ON_BN_CLICKED(IDC_BUTTON_1004, OnButton1004)
ON_BN_CLICKED(IDC_BUTTON_1001, OnButton1001)
ON_BN_CLICKED(IDC_BUTTON_1002, OnButton1002)
ON_BN_CLICKED(IDC_BUTTON_1005, OnButton1005)
ON_BN_CLICKED(IDC_BUTTON_1006, OnButton1006)
ON_BN_CLICKED(IDC_BUTTON_1007, OnButton1007)
ON_BN_CLICKED(IDC_BUTTON_1008, OnButton1008)
ON_BN_CLICKED(IDC_CHECK_1040, OnCheckAll)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1000, OnUpdateButton1000)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1001, OnUpdateButton1001)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1002, OnUpdateButton1002)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1003, OnUpdateButton1003)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1004, OnUpdateButton1004)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1005, OnUpdateButton1005)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1006, OnUpdateButton1006)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1007, OnUpdateButton1007)
ON_UPDATE_COMMAND_UI(IDC_BUTTON_1008, OnUpdateButton1008)
END_MESSAGE_MAP()

CVQLT2View::CVQLT2View() : CFormView(IDD) {}

CVQLT2View::~CVQLT2View() = default;

// The cast is unchecked and relies on the document template pairing this view with CVQLT2Doc. A
// view without a document gives NULL, which FillWorksheetList tests for.
CVQLT2Doc* CVQLT2View::GetDocument() const { return static_cast<CVQLT2Doc*>(m_pDocument); }

void CVQLT2View::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_1010, m_listWorksheet);
    // Needs the ids 1000 to 1008 to stay consecutive: i = 5 binds control 1005 to m_btnStep[5].
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, static_cast<int>(IDC_BUTTON_1000) + i, m_btnStep[i]);
}

void CVQLT2View::OnInitialUpdate()
{
    // Has to come first: the base call runs DoDataExchange, which binds the list and the buttons
    // used below.
    CFormView::OnInitialUpdate();
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    ResizeParentToFit(FALSE);
    // Set before the rows are filled in, because SetCheck works only on a list that has check
    // boxes.
    m_listWorksheet.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // A single-document frame keeps its view, so this method runs again for the next document; the
    // test stops the columns from being added twice.
    if (m_listWorksheet.GetHeaderCtrl()->GetItemCount() == 0) {
        m_listWorksheet.InsertColumn(0, vq::loadResourceString(IDS_COLUMN_PART_NO).c_str(), LVCFMT_LEFT, 80);
        m_listWorksheet.InsertColumn(1, vq::loadResourceString(IDS_COLUMN_PART_NAME).c_str(), LVCFMT_LEFT, 200);
    }
    FillWorksheetList();
}

// Only the buttons follow a document update; the rows of the list are left as they are.
void CVQLT2View::OnUpdate(CView*, LPARAM, CObject*) { refreshButtons(); }

// Asks every child control for its state, which reaches the OnUpdateButton handlers. FALSE leaves
// controls that have no such handler enabled.
void CVQLT2View::refreshButtons() { UpdateDialogControls(this, FALSE); }

void CVQLT2View::FillWorksheetList()
{
    // Emptied before the project is looked up, so a view without a project shows no rows from an
    // earlier one.
    m_listWorksheet.DeleteAllItems();
    CVQLT2Doc* doc = GetDocument();
    CVQLT2Project* project = doc ? doc->GetProject() : nullptr;
    if (!project)
        return;
    // Row i always shows record i of the array. Inserted rows start unchecked, so only a nonzero
    // m_nCheck needs a call.
    for (int i = 0; i < project->m_arrBaseWorksheet.GetSize(); ++i) {
        const tagVQNRBWorksheet& record = project->m_arrBaseWorksheet[i];
        m_listWorksheet.InsertItem(i, record.m_strPartNo);
        m_listWorksheet.SetItemText(i, 1, record.m_strPartName);
        if (record.m_nCheck != 0)
            m_listWorksheet.SetCheck(i, TRUE);
    }
}

// Step 1 again: the project dialog, the question, then a new project with the chosen files. The
// buttons follow the new project whatever the result, since the old one is gone by then.
void CVQLT2View::OnButton1000()
{
    CVQLT2ProjectManager runner;
    if (!runner.GetProject())
        return;
    // Taken before the dialog can change the settings, so that answering No below can put them
    // back.
    runner.SaveProjectSettings();
    if (!runner.AskProjectFiles(TRUE))
        return;
    if (AfxMessageBox(IDS_STEP1_REDO, MB_YESNO) != IDYES) {
        runner.RestoreProjectSettings();
        return;
    }
    BOOL ok = FALSE;
    try {
        ok = runner.CreateProject();
    } catch (...) {
        refreshButtons();
        throw;
    }
    refreshButtons();
    AfxMessageBox(ok ? IDS_STEP1_DONE : IDS_STEP1_FAILED, MB_OK);
}

// Step 3: the runner's question, a new correction pass on Yes, then the hub.
void CVQLT2View::OnButton1003()
{
    runStep(&CVQLT2ProjectManager::CorrectAseaModel, IDS_STEP3_DONE, IDS_STEP3_FAILED);
}

// The trim-removed pre/post project of the last step model.
void CVQLT2View::OnButton1004()
{
    runStep(&CVQLT2ProjectManager::CreateTrimRemovalModel, IDS_TRIM_DONE, IDS_TRIM_FAILED);
}

// Common path of the steps that have both a done and a failed message. An exception from the step
// passes through with neither shown; for the CUserException of the application's accessors the
// user has already seen a message.
void CVQLT2View::runStep(BOOL (CVQLT2ProjectManager::*step)(), UINT nDoneId, UINT nFailedId)
{
    CVQLT2ProjectManager runner;
    if (!runner.GetProject())
        return;
    if ((runner.*step)()) {
        // Before the message box, so the buttons already show the new state while it is open.
        refreshButtons();
        AfxMessageBox(nDoneId, MB_OK);
    } else {
        AfxMessageBox(nFailedId, MB_OK);
    }
}

// The input sheet has a done message only: a cancelled or failed read says nothing more.
void CVQLT2View::OnButton1001()
{
    CVQLT2ProjectManager runner;
    if (!runner.GetProject())
        return;
    // Handed its own button, 1001, unlike the steps run through runStep.
    if (runner.CreateInputWorksheet(&m_btnStep[1])) {
        refreshButtons();
        AfxMessageBox(IDS_INPUT_SHEET_DONE, MB_OK);
    }
}

void CVQLT2View::OnButton1002()
{
    runStep(&CVQLT2ProjectManager::CreateInitialModel, IDS_STEP2_DONE, IDS_STEP2_FAILED);
}

void CVQLT2View::OnButton1005() { runStep(&CVQLT2ProjectManager::CreateVQModel, IDS_STEP4_DONE, IDS_STEP4_FAILED); }

void CVQLT2View::OnButton1006()
{
    runStep(&CVQLT2ProjectManager::EvaluateVQModel, IDS_STEP5_DONE, IDS_STEP5_FAILED);
}

void CVQLT2View::OnButton1007()
{
    CVQLT2ProjectManager runner;
    if (!runner.GetProject())
        return;
    // No message from here in either case; the buttons are refreshed only on success.
    if (runner.ContinueImprovement())
        refreshButtons();
}

void CVQLT2View::OnButton1008()
{
    // WM_CLOSE takes the frame's normal way of closing. SendMessage returns only after it has been
    // handled, when this view may be gone, so no member may be used after it.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

void CVQLT2View::OnCheckAll()
{
    CButton* box = static_cast<CButton*>(GetDlgItem(IDC_CHECK_1040));
    if (!box)
        return;
    // Every row takes the state of the box, whatever its own was. Only the list changes here;
    // m_nCheck in the project's records is not written.
    BOOL on = box->GetCheck() == BST_CHECKED;
    for (int i = 0; i < m_listWorksheet.GetItemCount(); ++i)
        m_listWorksheet.SetCheck(i, on);
}

// The digit is pasted into the method name and also indexes both arrays: 5 defines
// OnUpdateButton1005, which passes 1030, 1050 and m_btnStep[5]. The CCmdUI goes unused, as the
// state is set on the button directly.
#define VQ_STEP_UPDATE(n)                                                                                     \
    void CVQLT2View::OnUpdateButton100##n(CCmdUI*)                                                             \
    {                                                                                                          \
        CDlgWizard::SetButtonState(vq::kStepButtonRanges[n].low, vq::kStepButtonRanges[n].high, &m_btnStep[n]); \
    }
// One expansion for each ON_UPDATE_COMMAND_UI entry of the message map; leaving one out would
// leave that handler undefined.
VQ_STEP_UPDATE(0)
VQ_STEP_UPDATE(1)
VQ_STEP_UPDATE(2)
VQ_STEP_UPDATE(3)
VQ_STEP_UPDATE(4)
VQ_STEP_UPDATE(5)
VQ_STEP_UPDATE(6)
VQ_STEP_UPDATE(7)
VQ_STEP_UPDATE(8)
#undef VQ_STEP_UPDATE
