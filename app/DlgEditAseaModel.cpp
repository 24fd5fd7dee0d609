#include "app/DlgEditAseaModel.h"

#include "app/DlgVQFlowchart.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2JunctionCorrect.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

// Runs the action when the scope is left, unless dismissed first. The action ends or closes a
// companion; what it throws is dropped, since an exception out of a destructor ends the program.
template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(f) {}
    ~ScopeExit() {
        if (m_armed)
            vq::guarded(m_f);
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    void Dismiss() { m_armed = false; }

private:
    F m_f;
    bool m_armed = true;
};

CVQLT2Project* openProject() {
    CVQLT2Doc* doc = theVQLT2App()->m_pDoc;
    return doc ? doc->GetProject() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgEditAseaModel, CDialog)
ON_BN_CLICKED(IDC_BUTTON_1000, OnClearGapSettings)
ON_BN_CLICKED(IDC_BUTTON_1001, OnLeakParameterStudy)
ON_BN_CLICKED(IDC_BUTTON_1002, OnJunctionCorrection)
ON_BN_CLICKED(IDC_BUTTON_1003, OnInputSheet)
ON_BN_CLICKED(IDC_BUTTON_1004, OnFlowchart)
END_MESSAGE_MAP()

CDlgEditAseaModel::CDlgEditAseaModel(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgEditAseaModel::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CDlgEditAseaModel::OnClearGapSettings() {
    CString path;
    if (!SelectOpenFile(path, vq::loadResourceString(IDS_FILTER_VQNRB).c_str(),
                        vq::loadResourceString(IDS_TITLE_CLEAR_GAP).c_str(), this))
        return;
    CVQNRBWrapper* vqnrb = theVQLT2App()->GetVQNRBWrapper(path, 0, FALSE);
    if (!vqnrb)
        return;
    // Gaps changed in the tool but not saved must not reach the next save of any step.
    ScopeExit close([vqnrb] { vqnrb->Close(); });
    CString failed;
    failed.Format(vq::loadResourceString(IDS_CLEAR_GAP_FAILED).c_str(), static_cast<LPCSTR>(path));
    const int n = vqnrb->GetWorksheetCount();
    for (int i = 0; i < n; ++i) {
        vqnrb->SetWorksheetGap(i, "");
        CVQNRBWorksheet worksheet;
        if (!vqnrb->FindWorksheet(i, &worksheet)) {
            AfxMessageBox(failed, MB_OK);
            return;
        }
        const int subsystems = worksheet.GetSubsystemCount();
        for (int j = 0; j < subsystems; ++j)
            worksheet.SetSubsystemGap(j, "0");
    }
    if (!vqnrb->Save()) {
        AfxMessageBox(failed, MB_OK);
        return;
    }
    close.Dismiss();
    vqnrb->Close();
    AfxMessageBox(IDS_CLEAR_GAP_DONE, MB_OK);
}

void CDlgEditAseaModel::OnLeakParameterStudy() {
    CVQLT2LeakParameterStudy study(openProject());
    // A study refused before it asked any companion leaves the engineer's tools as they are.
    auto terminate = [&study] {
        if (!study.ReachedCompanion())
            return;
        CVQLT2App* app = theVQLT2App();
        app->TerminateVQNRB();
        app->TerminateVQN();
        app->TerminateExcel();
    };
    BOOL ok = FALSE;
    try {
        ok = study.Execute();
    } catch (...) {
        terminate();
        throw;
    }
    terminate();
    AfxMessageBox(ok ? IDS_LEAK_STUDY_DONE : IDS_LEAK_STUDY_FAILED, MB_OK);
}

void CDlgEditAseaModel::OnJunctionCorrection() {
    // Whatever a failed or broken-off run wrote into the solver's open project is dropped with the
    // solver, so that the next run and the later steps read the project as it is on disk.
    BOOL ok = FALSE;
    {
        ScopeExit endSolver([] { theVQLT2App()->TerminateVQN(); });
        CVQLT2JunctionCorrect junction(openProject());
        ok = junction.Execute();
        if (ok)
            endSolver.Dismiss(); // a successful run has ended the solver itself
    }
    AfxMessageBox(ok ? IDS_JCT_DONE : IDS_JCT_FAILED, MB_OK);
}

void CDlgEditAseaModel::OnInputSheet() {
    CVQLT2Project* project = openProject();
    if (!project)
        return;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(project->GetExcelInputPath(TRUE), 0, TRUE);
    if (!excel)
        return;
    excel->SelectSheet(excel->FindSheet("VQLT_INPUT"));
    excel->ActivateSheet("VQLT_INPUT");
}

void CDlgEditAseaModel::OnFlowchart() {
    if (!CDlgVQFlowchart::GetInstance())
        CDlgVQFlowchart::Show(this);
}

void CDlgEditAseaModel::PostNcDestroy() {
    CDlgVQFlowchart::Close();
    CDialog::PostNcDestroy();
}
