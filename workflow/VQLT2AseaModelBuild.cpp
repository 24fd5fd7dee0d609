// The builders of the step-model group: the rows of each step's files in the
// input sheet, and the next step model of an ASEA-correction pass.
#include <cstdlib>

#include "app/DlgSelectStepNo.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

// The cast turns both a missing child and a child of another class into null, so callers need a
// single test.
CVQLT2AseaModel* CVQLT2AseaModelGroup::GetModel(int index) const {
    return dynamic_cast<CVQLT2AseaModel*>(GetAt(index));
}

CVQLT2Project* CVQLT2AseaModelGroup::GetProject() const {
    return dynamic_cast<CVQLT2Project*>(GetParent());
}

// Each step owns three rows from 48 + 3 * step: for step 1 the solver file goes to row 51 and the
// pre/post file to row 52. Row 53 is left alone here; it belongs to the VQ model file.
BOOL CVQLT2AseaModelGroup::WriteInputSheet(int step, LPCSTR solverPath, LPCSTR prePostPath) {
    CVQLT2Project* project = GetProject();
    if (!project)
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(project->GetExcelInputPath(TRUE), 0, FALSE);
    if (!vq::selectSheetByName(excel, "VQLT_INPUT"))
        return FALSE;
    const int row = 48 + 3 * step;
    excel->SetCellText(row, 3, GetFileName(solverPath, TRUE));
    excel->SetCellText(row, 6, solverPath);
    excel->SetCellText(row + 1, 3, GetFileName(prePostPath, TRUE));
    excel->SetCellText(row + 1, 6, prePostPath);
    return excel->SaveWorkbook(nullptr, 0);
}

// The new model joins the group only after the folder, both copies and the sheet rows have
// succeeded, so a failure leaves the list of steps as it was.
BOOL CVQLT2AseaModelGroup::AddNextStep() {
    CVQLT2Project* project = GetProject();
    const int next = GetCount();
    if (!project || next < 1)
        return FALSE;
    // With the initial model alone there is nothing to choose and the dialog is skipped.
    int source = 0;
    if (next > 1) {
        CDlgSelectStepNo dlg(nullptr);
        dlg.m_nStepCount = next;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        // A number typed in the edit field is taken only when it names a step model.
        source = std::atoi(dlg.m_strStepNo);
        // With three step models, 0 to 2 are accepted.
        if (source < 0 || source >= next)
            return FALSE;
    }
    CVQLT2AseaModel* from = GetModel(source);
    if (!from)
        return FALSE;

    CString pattern, folder, suffix;
    pattern.LoadString(IDS_WORK_FOLDER_NAME);
    folder.Format(pattern, static_cast<LPCSTR>(GetDocumentDirectory()), next);
    if (!CreateWorkFolder(folder))
        return FALSE;
    suffix.Format("_VQ_Step%d", next);
    // The name is built from the project's own file, not from the chosen step's, so suffixes do
    // not pile up: s.vqn becomes s_VQ_Step2.vqn even when step 1 is the source.
    CString solverPath =
        folder + "/" + InsertFileNameSuffix(GetFileName(project->GetSolverProjectPath(TRUE), TRUE), suffix);
    CString prePostPath =
        folder + "/" + InsertFileNameSuffix(GetFileName(project->GetBasePrePostPath(TRUE), TRUE), suffix);
    // The contents, unlike the names, come from the chosen step, so its corrections carry over.
    if (!vq::copyFileWhole(from->GetVQNPath(), solverPath) ||
        !vq::copyFileWhole(from->GetVQNRBPath(), prePostPath))
        return FALSE;
    if (!WriteInputSheet(next, solverPath, prePostPath))
        return FALSE;

    CVQLT2AseaModel* model = AddModel();
    model->SetVQNPath(solverPath);
    model->SetVQNRBPath(prePostPath);
    // Opened for the engineer to correct.
    theVQLT2App()->GetVQNRBWrapper(prePostPath, 0, TRUE);
    return TRUE;
}
