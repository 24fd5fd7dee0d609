#pragma once
// CVQLT2InitialModel: builds and solves the solver model of a step: the
// normal build (a "VQ" copy of the reference model with the chosen pre/post
// worksheets imported) and the leak build (one copy per leak case in which
// only that case's leak stays open, against a fully sealed "FULLMASK"
// reference), stores the computed level differences in the step model, saves
// the solver project under a step suffix and writes "VQLT_DATA" and
// "VQLT_GRAPH". One lives for one command.
#include <functional>

#include "datacore/model/QoArray.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"
#include "workflow/VQLT2InputData.h"

class CQoCOM_Trims;
class CVQLT2Project;
class CVQNWrapper;
struct tagVQNRBLeak;
struct tagVQNRBWorksheet;

class CVQLT2InitialModel {
public:
    // Works on the open document's project.
    CVQLT2InitialModel();
    explicit CVQLT2InitialModel(CVQLT2Project* pProject) : m_pProject(pProject) {}
    virtual ~CVQLT2InitialModel();

    // Normal mode of step 2: the engineer ticks the model worksheets of step model 0, then the build.
    BOOL SelectWorksheetsAndCreateModel();
    // Leak mode of step 2.
    BOOL CreateInitialModel();
    BOOL CreateNormalModel(int step);
    BOOL CreateStepModel(int step);

    // Appends the index of every ticked record, in record order.
    static void GetCheckedWorksheetIndices(const CQoArray<tagVQNRBWorksheet>& records,
                                           CQoArray<int>& indices);

    BOOL SolveBaseCases(int model, CVQLT2Matrix& table);
    BOOL SolveBaseCase(int model, CString name, LPCSTR target, CQoArray<double>& values);
    BOOL SolveCase(int reference, int model, LPCSTR name, LPCSTR target, CQoArray<double>& values);
    // The target's level per band under the input power: the stored result, else a solve. FALSE when
    // the level cannot be had for every entry of values.
    BOOL SolveAndGetSpl(int model, LPCSTR name, LPCSTR target, CQoArray<double>& values);
    // The target's level under the input power in the model minus that in the reference, per band.
    BOOL SolveSplDifference(int reference, int model, LPCSTR name, LPCSTR target, CQoArray<double>& values);
    // The input-power file of a case name: first an entry whose file name, with or without its
    // extension, is the name, else the first entry containing it; "" when none.
    CString FindInputPowerFile(LPCSTR name);

    // A copy of model project 0 under the name in which, on the plates between the cavities of every
    // leak record, only the leak of that name stays.
    BOOL CopyModelWithLeaks(const CQoArray<tagVQNRBLeak>& records, LPCSTR leakName);
    // Deletes on the plates between the two cavities every leak but the one of that name (every leak
    // when no leak has that name).
    BOOL KeepOnlyLeak(int model, LPCSTR cavity, LPCSTR surfaceCavity, LPCSTR leakName);

    BOOL WriteResultsToExcel(int step);
    // Deletes the sheet if present and adds it after the first sheet; its 1-based index.
    int RecreateWorksheet(LPCSTR name);

private:
    // Whether every leak case's file name can be written: no longer than a file name may be, and no two
    // leaks of different names on one file. Tells the engineer which leak when not.
    BOOL CheckLeakFileNames(int step, LPCSTR solverPath) const;
    // The running solver client.
    CVQNWrapper* Solver() const;

    CVQLT2Project* m_pProject; // not owned
};

namespace vq {
// What a visitor of the trims between two cavities answers: the next plate, stop here, or give up.
enum class TrimVisit { Next, Done, Failed };
// Visits the trims of each plate between the two cavities of a model project, in plate order, until the
// visitor answers Done or Failed; Next when every plate was visited. Failed also when the model, its
// trim database or a plate's trims cannot be had.
TrimVisit visitTrimsBetween(CVQNWrapper* vqn, int model, LPCSTR cavity, LPCSTR surfaceCavity,
                            const std::function<TrimVisit(CQoCOM_Trims&)>& visit);

// Imports the pre/post project into a model project of the solver (only the worksheets of the indices,
// or all without them), then brings the model's ASEA and HSEA data up to date; FALSE when the import
// failed, with nothing updated.
BOOL importPrePost(CVQNWrapper* vqn, int model, LPCSTR prePostPath, CQoArray<int>* indices);

// A leak name as it may stand in a file name: '/', control characters and what a Windows share refuses
// (\\ : * ? " < > |) become '_'.
CString fileNamePart(const CString& text);
} // namespace vq
