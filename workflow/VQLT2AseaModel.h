#pragma once
// CVQLT2AseaModelGroup and CVQLT2AseaModel: the step models of the workflow.
// Each step model records one state of the VQ model: its solver and pre/post
// projects, the worksheet and leak records, the computed level differences
// and the accuracy values. The group's children are the step models in order.
#include "datacore/model/MElement.h"
#include "datacore/model/QoArray.h"
#include "platform/mfc/String.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"

class CVQLT2AseaModel;

class CVQLT2AseaModelGroup : public CMElement {
    DECLARE_SERIAL(CVQLT2AseaModelGroup)
public:
    enum { kType = 89 };

    explicit CVQLT2AseaModelGroup(CMElement* pParent = nullptr);
    ~CVQLT2AseaModelGroup() override;

    int GetCount() const { return GetChildCount(); }
    // The child at index, or NULL outside [0, count).
    CMElement* GetAt(int index) const;
    // A new step model appended as the last child.
    CVQLT2AseaModel* AddModel();
    // The step model at index, or NULL.
    CVQLT2AseaModel* GetModel(int index) const;

    // Rows 48+3s and 49+3s of "VQLT_INPUT": file names in column C, paths in column F; saved in place.
    BOOL WriteInputSheet(int step, LPCSTR solverPath, LPCSTR prePostPath);
    // The next step model of a correction pass: copies of a chosen step's
    // two projects in a new work folder, opened for the engineer.
    BOOL AddNextStep();
    // The project this group belongs to (its parent), or NULL.
    CVQLT2Project* GetProject() const;

    void Serialize(CArchive& ar) override;
};

class CVQLT2AseaModel : public CMElement {
    DECLARE_SERIAL(CVQLT2AseaModel)
public:
    enum { kType = 90 };

    explicit CVQLT2AseaModel(CMElement* pParent = nullptr);
    ~CVQLT2AseaModel() override;

    CString GetVQNPath() const { return m_strVQNPath; }
    void SetVQNPath(LPCSTR path) { m_strVQNPath = path; }
    CString GetVQNRBPath() const { return m_strVQNRBPath; }
    void SetVQNRBPath(LPCSTR path) { m_strVQNRBPath = path; }
    CString GetVQModelPath() const { return m_strVQModelPath; }
    void SetVQModelPath(LPCSTR path) { m_strVQModelPath = path; }

    void Serialize(CArchive& ar) override;

    // Read and filled directly by the steps.
    CString m_strVQNPath;
    CString m_strVQNRBPath;
    CString m_strVQModelPath;
    CQoArray<tagVQNRBWorksheet> m_arrBaseWorksheet;
    CQoArray<tagVQNRBWorksheet> m_arrModelWorksheet;
    CQoArray<tagVQNRBLeak> m_arrLeak;
    CVQLT2Matrix m_deltaSpl;          // one row per input-power case, one value per band
    CQoArray<double> m_arrEvaluation; // one accuracy value per input-power case
};
