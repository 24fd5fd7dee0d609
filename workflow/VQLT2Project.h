#pragma once
// CVQLT2Project: the root of the application's element tree, one per
// document. It holds the four files the engineer chose, the leak-mode flag,
// the workflow status (parameter 356), the name lists and worksheet and leak
// records read from the companions, and as children the input data, the
// step-model group and the trim-removal group. Also the two record types the
// workflow shares and their archive forms.
#include "datacore/model/MElement.h"
#include "datacore/model/QoArray.h"
#include "datacore/model/QoStdData.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

class CArchive;
class CVQLT2AseaModelGroup;
class CVQLT2InputData;
class CVQLT2RemoveTrimGroup;
class CVQNRBWorksheet;

// One worksheet of a pre/post project.
struct tagVQNRBWorksheet {
    CString m_strPartNo;
    CString m_strPartName;
    int32_t m_nCheck = 0; // 1 when ticked for loading
};

// One leak of a pre/post worksheet.
struct tagVQNRBLeak {
    CString m_strPartName;
    CString m_strLeakName;
    CString m_strCavity;        // the shell's cavity that is not its surface cavity
    CString m_strSurfaceCavity; // the shell's surface cavity
};

// The records have no raw form: CArray's own Serialize stores each one field by field.
void SerializeElements(CArchive& ar, tagVQNRBWorksheet* pElements, INT_PTR nCount);
void SerializeElements(CArchive& ar, tagVQNRBLeak* pElements, INT_PTR nCount);

// Stores or loads a record array: i32 count, then the records. Loading appends
// and reads nothing more for a count below 1.
void SerializeWorksheetRecords(CArchive& ar, CQoArray<tagVQNRBWorksheet>& records);
// Leak records are stored leak name first, then part name, cavity, surface cavity.
void SerializeLeakRecords(CArchive& ar, CQoArray<tagVQNRBLeak>& records);

class CVQLT2Project : public CMElement, public IQoStdDataAccessor {
    DECLARE_SERIAL(CVQLT2Project)
public:
    // Element type codes of the project and its children.
    enum { kTypeProject = 87, kTypeInputData = 88, kTypeAseaModelGroup = 89, kTypeRemoveTrimGroup = 91 };
    // The parameter id of the workflow status code.
    enum { kStatusParameterID = 356 };

    CVQLT2Project();
    ~CVQLT2Project() override;

    CQoStdDataList* GetQoStdDataList() override { return &m_listParam; }
    const CQoStdDataList* GetQoStdDataList() const override { return &m_listParam; }

    void SetSolverProjectPath(LPCSTR path) { m_strSolverPath = path; }
    void SetBasePrePostPath(LPCSTR path) { m_strBasePrePostPath = path; }
    void SetModelPrePostPath(LPCSTR path) { m_strModelPrePostPath = path; }
    void SetExcelInputPath(LPCSTR path) { m_strExcelPath = path; }
    // workingCopy TRUE: the "[VQLT]" copy in the document folder; FALSE: the
    // stored path, or the file of that name in the document folder when the
    // stored one has gone. The stored field never changes.
    CString GetSolverProjectPath(BOOL workingCopy) const;
    CString GetBasePrePostPath(BOOL workingCopy) const;
    CString GetModelPrePostPath(BOOL workingCopy) const;
    CString GetExcelInputPath(BOOL workingCopy) const;

    CString GetDocumentPath() const { return m_strDocumentPath; }
    void SetDocumentPath(LPCSTR path) { m_strDocumentPath = path; }
    int GetLeakMode() const { return m_nLeakMode; }
    void SetLeakMode(int nLeakMode) { m_nLeakMode = nLeakMode; }

    // The workflow status code; 0 without parameter 356.
    unsigned int GetStatus() const;
    // Sets the code unconditionally; nothing without parameter 356.
    void SetStatus(unsigned int code);
    // Sets the code only when it is greater than the current one.
    BOOL RaiseStatus(unsigned int code);

    // The child of that kind, appended when missing; never NULL.
    CVQLT2InputData* GetInputData();
    CVQLT2AseaModelGroup* GetAseaModelGroup();
    CVQLT2RemoveTrimGroup* GetRemoveTrimGroup();

    // Index of the first band label of the same integer value, or -1.
    int FindBandIndex(LPCSTR text) const;
    int GetEvalStartBandIndex();
    int GetEvalEndBandIndex();

    // Loaders of step 1: they append and never clear.
    BOOL LoadSubsystemLists(LPCSTR solverPath);
    BOOL LoadFrequencyList(LPCSTR solverPath);
    BOOL LoadWorksheetLists();
    BOOL LoadWorksheets(LPCSTR prePostPath, CQoArray<tagVQNRBWorksheet>& records);
    BOOL LoadLeakList(LPCSTR prePostPath, CQoArray<tagVQNRBLeak>& records);

    // Cavities of the shell subsystem of that name on one worksheet: the first
    // cavity of a subsystem of that name that is not its surface cavity, and
    // the surface cavity of the first subsystem of that name.
    CString GetOtherCavity(CVQNRBWorksheet& worksheet, LPCSTR shell);
    CString GetSurfaceCavity(CVQNRBWorksheet& worksheet, LPCSTR shell);

    void Serialize(CArchive& ar) override;

    // Read and filled directly by the steps and dialogs.
    CStringList m_listSubsystem;
    CStringList m_listPlate;
    CStringList m_listInputPlate;
    CStringList m_listCavity;
    CStringList m_listInputCavity;
    CStringList m_listFreq;       // band labels, "%5.0f" of the band centres
    CStringList m_listInputPower; // input-power names or files of the input sheet
    CQoArray<tagVQNRBWorksheet> m_arrBaseWorksheet;
    CQoArray<tagVQNRBWorksheet> m_arrModelWorksheet;
    CQoArray<tagVQNRBLeak> m_arrLeak;
    CQoArray<int> m_arrInputPowerSelect; // one flag per input power; not stored

private:
    // The child of that type and class, appended when there is none.
    template <class T> T* FindOrAddChild(int nID, const CRuntimeClass* pClass);

    CQoStdDataList m_listParam; // owns its entries
    CString m_strSolverPath;
    CString m_strBasePrePostPath;
    CString m_strModelPrePostPath;
    CString m_strExcelPath;
    CString m_strDocumentPath; // not stored
    int32_t m_nLeakMode = 0;
};
