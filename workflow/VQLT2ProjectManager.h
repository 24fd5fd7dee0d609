#pragma once
// CVQLT2ProjectManager: the step runner. One lives for one command: it takes
// the open document and its project, runs one workflow step on them, sets the
// status code when the step succeeded and saves the document.
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CVQLT2Doc;
class CVQLT2Project;
class CWnd;

class CVQLT2ProjectManager {
public:
    // Workflow status codes (the project's parameter 356).
    enum : unsigned int {
        kStatusNew = 0,
        kStatusProjectFiles = 1000,
        kStatusInputSheet = 1010,
        kStatusInitialModel = 1020,
        kStatusAseaCorrection = 1030,
        kStatusTrimRemoval = 1040,
        kStatusVQModel = 1050,
        kStatusEvaluation = 1060,
        kStatusContinue = 1070,
    };

    // Takes the application's open document and its project.
    CVQLT2ProjectManager();
    virtual ~CVQLT2ProjectManager();

    CVQLT2Project* GetProject() const { return m_pProject; }

    // Step 1 on the new document's empty project.
    BOOL EditProject();
    // The project dialog, editable or read-only; FALSE for Cancel.
    BOOL AskProjectFiles(int editable);
    void SaveProjectSettings();
    void RestoreProjectSettings();
    // Step 1 from its button: a new project with the chosen files.
    BOOL CreateProject();
    BOOL PrepareProjectFiles();
    BOOL CopyProjectFiles();
    BOOL WriteProjectFilesToInputSheet(LPCSTR workbookPath);
    BOOL ContinueImprovement();
    // Step 3: optionally a new correction pass, then the ASEA-model correction hub.
    BOOL CorrectAseaModel();
    // The trim-removal step: the record of the last step model's pre/post project (rebuilt when that
    // project changed), the engineer's choice, then the "_VQ" project without the chosen layers.
    BOOL CreateTrimRemovalModel();
    // Deletes the ticked layers of every worksheet of the project at the path and saves it with the
    // suffix "_VQ". Nothing is deleted when the record no longer matches the project.
    BOOL RemoveTrimLayers(LPCSTR lpszPath);
    // The input sheet: in normal mode the input-power source dialog first, placed below the anchor.
    BOOL CreateInputWorksheet(CWnd* pAnchor);
    // Step 2: a redo (Yes at 5051) starts the step models again from step model 0.
    BOOL CreateInitialModel();
    // Step 4.
    BOOL CreateVQModel();
    // Step 5.
    BOOL EvaluateVQModel();

private:
    // The framework's save; a failure marks the document modified so that closing asks.
    BOOL SaveDocument();

    CVQLT2Doc* m_pDoc;         // not owned
    CVQLT2Project* m_pProject; // not owned
    CString m_strSolverPath;
    CString m_strBasePrePostPath;
    CString m_strModelPrePostPath;
    CString m_strExcelPath;
    int32_t m_nLeakMode = 0;
};
