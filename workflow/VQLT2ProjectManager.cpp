#include "workflow/VQLT2ProjectManager.h"

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "app/DlgGetIPFile.h"
#include "app/DlgProject.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"
#include "workflow/VQLT2VQEvaluation.h"
#include "workflow/VQLT2VQModel.h"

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
    return dialog.DoModal() != IDCANCEL;
}

void CVQLT2ProjectManager::SaveProjectSettings() {
    if (!m_pProject)
        return;
    m_strSolverPath = m_pProject->GetSolverProjectPath(FALSE);
    m_strBasePrePostPath = m_pProject->GetBasePrePostPath(FALSE);
    m_strModelPrePostPath = m_pProject->GetModelPrePostPath(FALSE);
    m_strExcelPath = m_pProject->GetExcelInputPath(FALSE);
    m_nLeakMode = m_pProject->GetLeakMode();
}

void CVQLT2ProjectManager::RestoreProjectSettings() {
    if (!m_pProject)
        return;
    m_pProject->SetSolverProjectPath(m_strSolverPath);
    m_pProject->SetBasePrePostPath(m_strBasePrePostPath);
    m_pProject->SetModelPrePostPath(m_strModelPrePostPath);
    m_pProject->SetExcelInputPath(m_strExcelPath);
    m_pProject->SetLeakMode(m_nLeakMode);
}

BOOL CVQLT2ProjectManager::CreateProject() {
    if (!m_pDoc || !m_pProject)
        return FALSE;
    SaveProjectSettings();
    CString documentPath = m_pProject->GetDocumentPath();
    // The document never holds a deleted project.
    CVQLT2Project* old = std::exchange(m_pProject, new CVQLT2Project);
    m_pDoc->m_pProject = m_pProject;
    delete old;
    RestoreProjectSettings();
    m_pProject->SetDocumentPath(documentPath);
    if (!PrepareProjectFiles())
        return FALSE;
    m_pProject->SetStatus(kStatusProjectFiles);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::EditProject() {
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
    if (m_pProject->GetDocumentPath().IsEmpty())
        return FALSE;
    // The companions drop the documents they hold, so that the new copies are read afresh.
    theVQLT2App()->TerminateServers();
    if (!CopyProjectFiles())
        return FALSE;
    if (!WriteProjectFilesToInputSheet(m_pProject->GetExcelInputPath(TRUE)))
        return FALSE;
    if (!m_pProject->LoadSubsystemLists(m_pProject->GetSolverProjectPath(TRUE)))
        return FALSE;
    if (!m_pProject->LoadFrequencyList(m_pProject->GetSolverProjectPath(TRUE)))
        return FALSE;
    return m_pProject->LoadWorksheetLists();
}

BOOL CVQLT2ProjectManager::CopyProjectFiles() {
    if (!m_pProject)
        return FALSE;
    std::vector<std::pair<CString, CString>> copies;
    copies.emplace_back(m_pProject->GetSolverProjectPath(FALSE), m_pProject->GetSolverProjectPath(TRUE));
    copies.emplace_back(m_pProject->GetBasePrePostPath(FALSE), m_pProject->GetBasePrePostPath(TRUE));
    if (!m_pProject->GetLeakMode())
        copies.emplace_back(m_pProject->GetModelPrePostPath(FALSE), m_pProject->GetModelPrePostPath(TRUE));
    copies.emplace_back(m_pProject->GetExcelInputPath(FALSE), m_pProject->GetExcelInputPath(TRUE));
    // Two files of one name would share one working copy: refuse before copying anything.
    std::set<CString> targets;
    for (const auto& [from, to] : copies)
        if (!targets.insert(to).second)
            return FALSE;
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
    auto writeRow = [&](int row, const CString& path) {
        excel->SetCellText(row, 3, GetFileName(path, TRUE));
        excel->SetCellText(row, 6, path);
    };
    writeRow(48, m_pProject->GetSolverProjectPath(TRUE));
    writeRow(49, m_pProject->GetBasePrePostPath(TRUE));
    if (m_pProject->GetLeakMode()) {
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
    return SaveDocument();
}

BOOL CVQLT2ProjectManager::CreateInputWorksheet(CWnd* pAnchor) {
    if (!m_pProject)
        return FALSE;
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

BOOL CVQLT2ProjectManager::CreateInitialModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    if (group->GetCount() > 0) {
        if (AfxMessageBox(IDS_STEP2_REDO, MB_YESNO) != IDYES)
            return FALSE;
        m_pProject->DeleteChild(group);
        group = m_pProject->GetAseaModelGroup();
    }
    CVQLT2AseaModel* model = group->AddModel();
    model->SetVQNPath(m_pProject->GetSolverProjectPath(TRUE));
    model->SetVQNRBPath(m_pProject->GetBasePrePostPath(TRUE));
    model->SetVQModelPath(m_pProject->GetModelPrePostPath(TRUE));
    model->m_arrBaseWorksheet.Copy(m_pProject->m_arrBaseWorksheet);
    model->m_arrModelWorksheet.Copy(m_pProject->m_arrModelWorksheet);
    model->m_arrLeak.Copy(m_pProject->m_arrLeak);
    CVQLT2InitialModel builder(m_pProject);
    if (!(m_pProject->GetLeakMode() ? builder.CreateInitialModel() : builder.SelectWorksheetsAndCreateModel()))
        return FALSE;
    m_pProject->SetStatus(kStatusInitialModel);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::CreateVQModel() {
    if (!m_pProject)
        return FALSE;
    CVQLT2VQModel converter(m_pProject);
    if (!(m_pProject->GetLeakMode() ? converter.ConvertLeak() : converter.Convert()))
        return FALSE;
    m_pProject->SetStatus(kStatusVQModel);
    SaveDocument();
    return TRUE;
}

BOOL CVQLT2ProjectManager::EvaluateVQModel() {
    if (!m_pProject || !CVQLT2VQEvaluation(m_pProject).Run())
        return FALSE;
    m_pProject->SetStatus(kStatusEvaluation);
    SaveDocument();
    return TRUE;
}
