#pragma once
// CVQLT2VQModel: step 4, the last step model turned into the VQ model: its
// worksheet records refreshed from its pre/post projects, the ticked base
// worksheets re-imported into the reference model of its solver project, and
// the VQ model built and solved by the initial-model builder. One lives for
// one command.
#include "datacore/model/QoArray.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CVQLT2AseaModel;
class CVQLT2Project;
struct tagVQNRBWorksheet;

class CVQLT2VQModel {
public:
    // Works on the open document's project.
    CVQLT2VQModel();
    explicit CVQLT2VQModel(CVQLT2Project* pProject) : m_pProject(pProject) {}
    virtual ~CVQLT2VQModel();

    // Normal and leak mode; FALSE below two step models.
    BOOL Convert();
    BOOL ConvertLeak();

    // The records become the pre/post project's worksheets; each keeps the flag of the first old
    // record of the same part name (0 without one).
    BOOL ReloadWorksheetRecords(LPCSTR prePostPath, CQoArray<tagVQNRBWorksheet>& records);
    // Row 50+3s of "VQLT_INPUT", saved in place.
    BOOL WriteVQModelRow(LPCSTR name, LPCSTR path, int step);
    static BOOL HasCheckedWorksheet(const CQoArray<tagVQNRBWorksheet>& records);
    // Imports the ticked worksheets of the pre/post project into model project 0 of the solver
    // project and saves it in place.
    BOOL ReimportBaseWorksheets(LPCSTR solverPath, LPCSTR prePostPath,
                                const CQoArray<tagVQNRBWorksheet>& records);

private:
    // The 5047 question when no base worksheet is ticked, else the re-import.
    BOOL ReimportOrSkip(CVQLT2AseaModel* last);

    CVQLT2Project* m_pProject; // not owned
};
