/*
 * Runs the workflow steps on the open document's project, using dialogs and the tool wrappers that
 * the application object hands out. A step first tests the project pointer, then works through the
 * project's paths and child groups, and sets its status code only after that work succeeded, so a
 * refused or failed step leaves the code as it was. The save comes last, so that the new code is
 * stored with the results. Step 1 makes the working copies that the initial model is later built
 * from, and the trim step reads the last step model, so the steps build on each other's results.
 */
#include "workflow/VQLT2ProjectManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/DlgEditAseaModel.h"
#include "app/DlgGetIPFile.h"
#include "app/DlgProject.h"
#include "app/DlgSelectRemoveTrim.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2RemoveTrim.h"
#include "workflow/VQLT2Util.h"
#include "workflow/VQLT2VQEvaluation.h"
#include "workflow/VQLT2VQModel.h"

// Either pointer is null when the application, its document or the project is missing. The steps
// test the pointers themselves, so a manager can be constructed without an open document.
CVQLT2ProjectManager::CVQLT2ProjectManager() {
    CVQLT2App* app = theVQLT2App();
    m_pDoc = app ? app->m_pDoc : nullptr;
    m_pProject = m_pDoc ? m_pDoc->m_pProject : nullptr;
}

CVQLT2ProjectManager::~CVQLT2ProjectManager() = default;

// A failed save leaves the document marked, so that closing the program asks.
BOOL CVQLT2ProjectManager::SaveDocument() {
    if (!m_pDoc)
        return FALSE;
    // Most steps ignore this result and still report success: their work is done, and the modified
    // mark is what keeps the unsaved state from being lost silently.
    if (m_pDoc->DoFileSave())
        return TRUE;
    m_pDoc->SetModifiedFlag(TRUE);
    return FALSE;
}

BOOL CVQLT2ProjectManager::AskProjectFiles(int editable) {
    if (!m_pProject)
        return FALSE;
    CDlgProject dialog(m_pProject);
    dialog.m_bEditable = editable;
    // Any result other than IDCANCEL counts as agreement, so a read-only dialog closed by another
    // button also gives TRUE.
    return dialog.DoModal() != IDCANCEL;
}

void CVQLT2ProjectManager::SaveProjectSettings() {
    if (!m_pProject)
        return;
    // FALSE asks for the engineer's own files and not for the "[VQLT]" copies. A stored path whose
    // file has gone comes back as the file found in the document folder, so a later restore writes
    // that found path into the project.
    m_strSolverPath = m_pProject->GetSolverProjectPath(FALSE);
    m_strBasePrePostPath = m_pProject->GetBasePrePostPath(FALSE);
    m_strModelPrePostPath = m_pProject->GetModelPrePostPath(FALSE);
    m_strExcelPath = m_pProject->GetExcelInputPath(FALSE);
    m_nLeakMode = m_pProject->GetLeakMode();
}

void CVQLT2ProjectManager::RestoreProjectSettings() {
    if (!m_pProject)
        return;
    // Fills whichever project m_pProject points to now. After the exchange in CreateProject that
    // is the new one, which is how the choice passes from the old project to its successor.
    m_pProject->SetSolverProjectPath(m_strSolverPath);
    m_pProject->SetBasePrePostPath(m_strBasePrePostPath);
    m_pProject->SetModelPrePostPath(m_strModelPrePostPath);
    m_pProject->SetExcelInputPath(m_strExcelPath);
    m_pProject->SetLeakMode(m_nLeakMode);
}

BOOL CVQLT2ProjectManager::CreateProject() {
    // Starts from a new project because the loaders append and never clear: reading the lists
    // again into the old project would leave every name in them twice.
    if (!m_pDoc || !m_pProject)
        return FALSE;
    // The settings and the document path must be read before the exchange, since the old project
    // is deleted right after it. The document path is not among the saved settings and is carried
    // separately.
    SaveProjectSettings();
    CString documentPath = m_pProject->GetDocumentPath();
    // The document never holds a deleted project.
    CVQLT2Project* old = std::exchange(m_pProject, new CVQLT2Project);
    m_pDoc->m_pProject = m_pProject;
    delete old;
    RestoreProjectSettings();
    m_pProject->SetDocumentPath(documentPath);
    // By now the old project is gone. A failure here leaves the new one in the document with the
    // chosen files but without the status of step 1.
    if (!PrepareProjectFiles())
        return FALSE;
    m_pProject->SetStatus(kStatusProjectFiles);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::EditProject() {
    // AskProjectFiles also returns FALSE without a project, so the pointer needs no test of its
    // own below. The project is filled in place, which relies on its lists still being empty.
    if (!AskProjectFiles(TRUE))
        return FALSE;
    if (!PrepareProjectFiles())
        return FALSE;
    m_pProject->SetStatus(kStatusProjectFiles);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::PrepareProjectFiles() {
    if (!m_pProject)
        return FALSE;
    CWaitCursor wait;
    // The first save gives a new document its folder, where the working copies go.
    SaveDocument();
    // The path decides and not the result of the save: a document that already has a folder can go
    // on even when this save failed.
    if (m_pProject->GetDocumentPath().IsEmpty())
        return FALSE;
    // The companions drop the documents they hold, so that the new copies are read afresh.
    theVQLT2App()->TerminateServers();
    if (!CopyProjectFiles())
        return FALSE;
    // The input sheet is changed only in its working copy, which is why this has to follow the
    // copying. The engineer's own workbook stays as it was.
    if (!WriteProjectFilesToInputSheet(m_pProject->GetExcelInputPath(TRUE)))
        return FALSE;
    // The lists are read from the working copies as well, so that they describe the same files the
    // later steps open.
    if (!m_pProject->LoadSubsystemLists(m_pProject->GetSolverProjectPath(TRUE)))
        return FALSE;
    if (!m_pProject->LoadFrequencyList(m_pProject->GetSolverProjectPath(TRUE)))
        return FALSE;
    if (!m_pProject->LoadWorksheetLists())
        return FALSE;
    // A companion that ended while the lists were read leaves them short without failing a call: both
    // must still hold the working copies they were read from.
    CVQLT2App* app = theVQLT2App();
    // The pre/post tool is expected to end on the base copy in leak mode and on the model copy
    // otherwise. A change to the order in which LoadWorksheetLists opens these files has to be
    // followed here, or step 1 fails with good lists.
    const CString prePost = m_pProject->GetLeakMode() ? m_pProject->GetBasePrePostPath(TRUE)
                                                      : m_pProject->GetModelPrePostPath(TRUE);
    return app->GetVQNWrapper(nullptr, 0, FALSE)->GetFilePathName() ==
               m_pProject->GetSolverProjectPath(TRUE) &&
           app->GetVQNRBWrapper(nullptr, 0, FALSE)->GetFilePathName() == prePost;
}

BOOL CVQLT2ProjectManager::CopyProjectFiles() {
    if (!m_pProject)
        return FALSE;
    // Pairs of source and working copy. Leak mode has no model project, so its pair is left out
    // and an empty path is neither copied nor compared.
    std::vector<std::pair<CString, CString>> copies;
    copies.emplace_back(m_pProject->GetSolverProjectPath(FALSE), m_pProject->GetSolverProjectPath(TRUE));
    copies.emplace_back(m_pProject->GetBasePrePostPath(FALSE), m_pProject->GetBasePrePostPath(TRUE));
    if (!m_pProject->GetLeakMode())
        copies.emplace_back(m_pProject->GetModelPrePostPath(FALSE), m_pProject->GetModelPrePostPath(TRUE));
    copies.emplace_back(m_pProject->GetExcelInputPath(FALSE), m_pProject->GetExcelInputPath(TRUE));
    // Two files of one name would share one working copy: refuse before copying anything.
    std::set<CString> targets;
    // For example, /a/car.x and /b/car.x both become "[VQLT]car.x" in the document folder. The
    // second insert then reports a duplicate and nothing has been written yet.
    for (const auto& [from, to] : copies)
        if (!targets.insert(to).second)
            return FALSE;
    // The first failure ends the loop and copies already made stay. A single target is never half
    // written, because copyFileWhole replaces it in one step.
    for (const auto& [from, to] : copies)
        if (!vq::copyFileWhole(from, to))
            return FALSE;
    return TRUE;
}

BOOL CVQLT2ProjectManager::WriteProjectFilesToInputSheet(LPCSTR workbookPath) {
    if (!m_pProject)
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(workbookPath, 0, FALSE);
    excel->SelectSheet(excel->FindSheet("VQLT_INPUT"));
    // Column 3 takes the bare file name and column 6 the full path. Both come from the working
    // copy, so the name in the sheet carries the "[VQLT]" prefix.
    auto writeRow = [&](int row, const CString& path) {
        excel->SetCellText(row, 3, GetFileName(path, TRUE));
        excel->SetCellText(row, 6, path);
    };
    writeRow(48, m_pProject->GetSolverProjectPath(TRUE));
    writeRow(49, m_pProject->GetBasePrePostPath(TRUE));
    if (m_pProject->GetLeakMode()) {
        // The word stands in both cells of the model row, so a path written there by an earlier
        // run in normal mode cannot remain.
        excel->SetCellText(50, 3, "LEAK");
        excel->SetCellText(50, 6, "LEAK");
    } else {
        writeRow(50, m_pProject->GetModelPrePostPath(TRUE));
    }
    excel->SaveWorkbook(nullptr, 43);
    return TRUE;
}

BOOL CVQLT2ProjectManager::ContinueImprovement() {
    if (!m_pProject)
        return FALSE;
    AfxMessageBox(IDS_CONTINUE);
    m_pProject->SetStatus(kStatusContinue);
    // Here the save is the whole result of the step, so its failure is returned to the caller.
    return SaveDocument();
}

BOOL CVQLT2ProjectManager::CorrectAseaModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    if (group->GetCount() - 1 < 1)
        AfxMessageBox(IDS_NEED_BASE_MODEL, MB_OK);
    // The question only decides whether a further step model is added. The dialog below opens
    // after No as well, and in that case neither the status nor the document is changed here.
    if (AfxMessageBox(IDS_STEP3_NEXT, MB_YESNO) == IDYES) {
        // A failed AddNextStep leaves before the status is set and before the dialog opens.
        if (!group->AddNextStep())
            return FALSE;
        m_pProject->SetStatus(kStatusAseaCorrection);
        SaveDocument();
        AfxMessageBox(IDS_STEP3_NOTE, MB_OK);
    }
    CDlgEditAseaModel hub(nullptr);
    hub.DoModal();
    return TRUE;
}

BOOL CVQLT2ProjectManager::CreateTrimRemovalModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* models = m_pProject->GetAseaModelGroup();
    // Trim removal works on the newest step model. Without one there is no pre/post path to build
    // a record from.
    CVQLT2AseaModel* last = models->GetModel(models->GetCount() - 1);
    if (!last)
        return FALSE;
    const CString path = last->GetVQNRBPath();
    CVQLT2RemoveTrimGroup* group = m_pProject->GetRemoveTrimGroup();
    // The path is the key of the record. While it equals the last model's path, the stored layers
    // and the engineer's earlier ticks are used again; a different path means they describe
    // another project.
    if (path != group->GetPrePostPath()) {
        if (!group->GetPrePostPath().IsEmpty()) {
            m_pProject->DeleteChild(group, TRUE);
            // The deleted group must not be used again. This call finds no child of that kind and
            // appends an empty one.
            group = m_pProject->GetRemoveTrimGroup();
        }
        // A group left over from a failed build holds no layers of this project.
        group->RemoveAll(TRUE);
        // Build opens the project at this path, so it has to be set first. When Build fails it
        // clears the path again, and the next run builds anew.
        group->SetPrePostPath(path);
        if (!group->Build())
            return FALSE;
        // Saved before the dialog, so that Cancel does not cost a second build of the record.
        SaveDocument();
    }
    CDlgSelectRemoveTrim dialog(nullptr);
    dialog.SetSource(group);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // OK replaced the group by its edited copy.
    if (!RemoveTrimLayers(path))
        return FALSE;
    m_pProject->SetStatus(kStatusTrimRemoval);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::CreateInputWorksheet(CWnd* pAnchor) {
    if (!m_pProject)
        return FALSE;
    // Leak mode goes straight to reading the sheet. In normal mode Cancel ends the step with the
    // input data untouched.
    if (m_pProject->GetLeakMode() == 0) {
        CDlgGetIPFile dlg(m_pProject, nullptr);
        dlg.SetAnchorWnd(pAnchor);
        if (dlg.DoModal() != IDOK)
            return FALSE;
    }
    if (!m_pProject->GetInputData()->ReadInputSheet())
        return FALSE;
    m_pProject->SetStatus(kStatusInputSheet);
    SaveDocument();
    return TRUE;
}

namespace {

// Whether the record of one worksheet still describes it: its part name, its layer count and the part
// number of every layer marked for removal at the stored position.
BOOL trimMatchesWorksheet(const CVQLT2RemoveTrim* trim, CVQNRBWrapper* vqnrb, int index,
                          CVQNRBWorksheet& worksheet) {
    // The part name is compared by position, so worksheets that changed places fail here unless
    // they share a name.
    if (!trim || trim->GetName() != vqnrb->GetWorksheetPartName(index))
        return FALSE;
    const int layers = worksheet.GetLayerCount();
    // Build puts each layer on exactly one side, so the two counts must add up: 2 front and 3
    // other layers match a worksheet of 5 and no other.
    if (layers != trim->GetCount(0) + trim->GetCount(1))
        return FALSE;
    for (int side = 0; side < 2; ++side) {
        int k = 0;
        for (POSITION pos = trim->m_listPartNo[side].GetHeadPosition(); pos; ++k) {
            const CString& partNo = trim->m_listPartNo[side].GetNext(pos);
            // Guards the array accesses below when the part-number list is longer than its arrays.
            // Such a record counts as not matching.
            if (k >= trim->m_arrRemove[side].GetSize() || k >= trim->m_arrIndex[side].GetSize())
                return FALSE;
            // Layers that stay are not compared, so a changed part number among them does not void
            // the record.
            if (trim->m_arrRemove[side][k] == 0)
                continue;
            const int layer = trim->m_arrIndex[side][k];
            // The range is tested first, so the worksheet is asked only for layers it has.
            if (layer < 0 || layer >= layers || worksheet.GetLayerPartNo(layer) != partNo)
                return FALSE;
        }
    }
    return TRUE;
}

} // namespace

BOOL CVQLT2ProjectManager::RemoveTrimLayers(LPCSTR lpszPath) {
    if (!m_pProject)
        return FALSE;
    // Works in two passes over the worksheets: the first opens and checks all of them, the second
    // deletes. The opened worksheet objects are kept between the passes.
    CVQNRBWrapper* vqnrb = theVQLT2App()->GetVQNRBWrapper(lpszPath, 0, FALSE);
    if (!vqnrb)
        return FALSE;
    CVQLT2RemoveTrimGroup* group = m_pProject->GetRemoveTrimGroup();
    const int n = vqnrb->GetWorksheetCount();
    // Deletions go by stored position: every worksheet is checked before the first deletion, and a
    // failure ends the tool so that no partial deletion is saved later.
    std::vector<std::unique_ptr<CVQNRBWorksheet>> worksheets;
    for (int i = 0; i < n; ++i) {
        auto& worksheet = worksheets.emplace_back(std::make_unique<CVQNRBWorksheet>());
        if (!vqnrb->FindWorksheet(i, worksheet.get())) {
            vqnrb->Close();
            return FALSE;
        }
    }
    // A differing count skips the loop, and the first mismatch ends it. Passing it proves that
    // GetTrim gives a record for each index, which the deletion loop relies on.
    BOOL matches = group->GetChildCount() == n;
    for (int i = 0; i < n && matches; ++i)
        matches = trimMatchesWorksheet(group->GetTrim(i), vqnrb, i, *worksheets[static_cast<size_t>(i)]);
    if (!matches) {
        // A tool that no longer answers for its own project has ended meanwhile: the project did not
        // change, so the record and the engineer's ticks stay.
        const BOOL ended = vqnrb->GetFilePathName() != lpszPath;
        vqnrb->Close();
        if (ended)
            return FALSE;
        CString text;
        text.Format(vq::loadResourceString(IDS_TRIM_RECORD_STALE).c_str(), lpszPath);
        AfxMessageBox(text, MB_OK);
        // The next run builds the record again from the project as it is now.
        group->SetPrePostPath("");
        SaveDocument();
        return FALSE;
    }
    for (int i = 0; i < n; ++i) {
        const CVQLT2RemoveTrim* trim = group->GetTrim(i);
        std::vector<int> doomed;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < trim->m_arrRemove[side].GetSize() && k < trim->m_arrIndex[side].GetSize();
                 ++k)
                if (trim->m_arrRemove[side][k] != 0)
                    doomed.push_back(trim->m_arrIndex[side][k]);
        // From the highest down, so that each index names the layer where it stood at the build.
        std::sort(doomed.rbegin(), doomed.rend());
        // With layers 1 and 3 ticked, 3 goes first and then 1. The other way round, deleting 1
        // would move layer 3 to position 2, and index 3 would then name the former layer 4.
        for (int layer : doomed)
            worksheets[static_cast<size_t>(i)]->DeleteLayer(layer);
    }
    // The result goes to a new name, "/w/car.x" becoming "/w/car_VQ.x". The project at the given
    // path keeps its layers, so the record still fits it and the step can be repeated with other
    // ticks.
    const BOOL saved = vqnrb->SaveAs(InsertFileNameSuffix(lpszPath, "_VQ"));
    vqnrb->Close();
    return saved;
}

BOOL CVQLT2ProjectManager::CreateInitialModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    if (group->GetCount() > 0) {
        if (AfxMessageBox(IDS_STEP2_REDO, MB_YESNO) != IDYES)
            return FALSE;
        // A redo drops all step models, corrections included, and not only the first. The group is
        // fetched again because the old pointer is no longer valid.
        m_pProject->DeleteChild(group);
        group = m_pProject->GetAseaModelGroup();
    }
    CVQLT2AseaModel* model = group->AddModel();
    // Step model 0 starts from the working copies and gets its own copies of the record arrays. It
    // must be complete before the builder runs, since the builder is given only the project.
    model->SetVQNPath(m_pProject->GetSolverProjectPath(TRUE));
    model->SetVQNRBPath(m_pProject->GetBasePrePostPath(TRUE));
    model->SetVQModelPath(m_pProject->GetModelPrePostPath(TRUE));
    model->m_arrBaseWorksheet.Copy(m_pProject->m_arrBaseWorksheet);
    model->m_arrModelWorksheet.Copy(m_pProject->m_arrModelWorksheet);
    model->m_arrLeak.Copy(m_pProject->m_arrLeak);
    CVQLT2InitialModel builder(m_pProject);
    if (!(m_pProject->GetLeakMode() ? builder.CreateInitialModel() : builder.SelectWorksheetsAndCreateModel()))
        return FALSE;
    // SetStatus also lowers the code: a redo after the VQ model takes it from 1050 back to 1020,
    // so the later steps no longer count as done.
    m_pProject->SetStatus(kStatusInitialModel);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::CreateVQModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2VQModel converter(m_pProject);
    // The leak mode stored with the project picks the conversion. If it fails, the status of the
    // previous step stays.
    if (!(m_pProject->GetLeakMode() ? converter.ConvertLeak() : converter.Convert()))
        return FALSE;
    m_pProject->SetStatus(kStatusVQModel);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::EvaluateVQModel() {
    // The test of the pointer comes first, so the evaluation object, which lives only for this
    // condition, is never made without a project.
    if (!m_pProject || !CVQLT2VQEvaluation(m_pProject).Run())
        return FALSE;
    m_pProject->SetStatus(kStatusEvaluation);
    SaveDocument();
    return TRUE;
}
