/*
 * Takes the newest step model through its conversion, in a normal and a leak variant with the same
 * sequence: carry over the previous model's ticks, refresh the worksheet records, note the model
 * in the workbook, show the selection dialog, re-import the base worksheets and let
 * CVQLT2InitialModel build the result. Each stage depends on the one before, and a failure or a
 * cancelled dialog ends the sequence with FALSE. What earlier stages stored in the model or the
 * workbook is not rolled back.
 */
#include "workflow/VQLT2VQModel.h"

#include "app/DlgSelectWorksheet.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/VQNWrapper.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

CString loadString(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

CVQLT2VQModel::CVQLT2VQModel()
    : m_pProject(theVQLT2App()->m_pDoc ? theVQLT2App()->m_pDoc->GetProject() : nullptr) {}

CVQLT2VQModel::~CVQLT2VQModel() = default;

BOOL CVQLT2VQModel::ReloadWorksheetRecords(LPCSTR prePostPath, CQoArray<tagVQNRBWorksheet>& records) {
    // The flags exist only in the old records, so they are copied before the list is emptied and
    // refilled.
    CQoArray<tagVQNRBWorksheet> kept(records);
    records.RemoveAll();
    m_pProject->LoadWorksheets(prePostPath, records);
    for (int i = 0; i < records.GetSize(); ++i) {
        records[i].m_nCheck = 0;
        for (int j = 0; j < kept.GetSize(); ++j)
            if (kept[j].m_strPartName == records[i].m_strPartName) {
                records[i].m_nCheck = kept[j].m_nCheck;
                break;
            }
    }
    return TRUE;
}

BOOL CVQLT2VQModel::WriteVQModelRow(LPCSTR name, LPCSTR path, int step) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE);
    if (!vq::selectSheetByName(excel, "VQLT_INPUT"))
        return FALSE;
    // Each step has its own row, three apart: step 1 uses row 53 and step 2 row 56.
    excel->SetCellText(50 + 3 * step, 3, name);
    excel->SetCellText(50 + 3 * step, 6, path);
    return excel->SaveWorkbook(nullptr, 0);
}

BOOL CVQLT2VQModel::HasCheckedWorksheet(const CQoArray<tagVQNRBWorksheet>& records) {
    for (int i = 0; i < records.GetSize(); ++i)
        if (records[i].m_nCheck)
            return TRUE;
    return FALSE;
}

BOOL CVQLT2VQModel::ReimportBaseWorksheets(LPCSTR solverPath, LPCSTR prePostPath,
                                           const CQoArray<tagVQNRBWorksheet>& records) {
    CVQNWrapper* vqn = theVQLT2App()->GetVQNWrapper(solverPath, 0, FALSE);
    CWaitCursor wait;
    CQoArray<int> indices;
    CVQLT2InitialModel::GetCheckedWorksheetIndices(records, indices);
    // A failed re-import must not stay in the solver's memory, where the build would take it up.
    BOOL done = vq::importPrePost(vqn, 0, prePostPath, &indices);
    if (done) {
        // Runs before Save so that the stored project includes its effect.
        vqn->UpdateSelfAdjustingParams();
        done = vqn->Save();
    }
    // Also reached when the import succeeded but the save failed.
    if (!done)
        theVQLT2App()->TerminateVQN();
    return done;
}

BOOL CVQLT2VQModel::ReimportOrSkip(CVQLT2AseaModel* last) {
    // With nothing ticked there is nothing to import: Yes lets the conversion go on without a
    // re-import, any other answer stops it.
    if (!HasCheckedWorksheet(last->m_arrBaseWorksheet))
        return AfxMessageBox(IDS_NO_BASE_WORKSHEET, MB_YESNO) == IDYES;
    return ReimportBaseWorksheets(last->GetVQNPath(), last->GetVQNRBPath(), last->m_arrBaseWorksheet);
}

BOOL CVQLT2VQModel::Convert() {
    CVQLT2AseaModelGroup* group = m_pProject ? m_pProject->GetAseaModelGroup() : nullptr;
    // A missing project or group gives -1, so the one test below covers these cases along with too
    // few models.
    const int L = group ? group->GetCount() - 1 : -1;
    if (L < 1)
        return FALSE;
    CVQLT2AseaModel* last = group->GetModel(L);
    CVQLT2AseaModel* previous = group->GetModel(L - 1);
    const CString prePost = last->GetVQNRBPath();

    // For "ab.ext" this starts out as "ab_VQ.ext"; after OK it holds the file the user chose, and
    // everything below works with that.
    CString vqModel = InsertFileNameSuffix(prePost, "_VQ");
    if (!SelectOpenFile(vqModel, loadString(IDS_FILTER_VQNRB), loadString(IDS_TITLE_MODEL_VQNRB), nullptr))
        return FALSE;
    // ReloadWorksheetRecords takes the flags from the list it is given, so the previous model's
    // records must be copied in first. This replaces any ticks the last model already had.
    last->m_arrBaseWorksheet.Copy(previous->m_arrBaseWorksheet);
    ReloadWorksheetRecords(prePost, last->m_arrBaseWorksheet);
    last->m_arrModelWorksheet.Copy(previous->m_arrModelWorksheet);
    ReloadWorksheetRecords(vqModel, last->m_arrModelWorksheet);
    last->SetVQModelPath(vqModel);
    if (!WriteVQModelRow(GetFileName(vqModel, TRUE), vqModel, L))
        return FALSE;

    CDlgSelectWorksheet2 dlg(m_pProject, nullptr);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Must follow the dialog, because it acts on the base worksheet ticks as they stand once the
    // dialog is closed.
    if (!ReimportOrSkip(last))
        return FALSE;
    return CVQLT2InitialModel(m_pProject).CreateNormalModel(L);
}

// Unlike Convert, this asks for no model file and leaves m_arrModelWorksheet alone; "LEAK" fills
// both the name and the path cell, and CreateStepModel does the build.
BOOL CVQLT2VQModel::ConvertLeak() {
    CVQLT2AseaModelGroup* group = m_pProject ? m_pProject->GetAseaModelGroup() : nullptr;
    const int L = group ? group->GetCount() - 1 : -1;
    if (L < 1)
        return FALSE;
    CVQLT2AseaModel* last = group->GetModel(L);
    last->m_arrBaseWorksheet.Copy(group->GetModel(L - 1)->m_arrBaseWorksheet);
    ReloadWorksheetRecords(last->GetVQNRBPath(), last->m_arrBaseWorksheet);
    if (!WriteVQModelRow("LEAK", "LEAK", L))
        return FALSE;

    CDlgSelectWorksheet dlg(m_pProject, nullptr);
    dlg.m_nBaseModel = 1;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (!ReimportOrSkip(last))
        return FALSE;
    return CVQLT2InitialModel(m_pProject).CreateStepModel(L);
}
