/*
 * Builds a step's model in the solver, computes the level difference to a reference per case and
 * band, and writes the table to the workbook. CreateNormalModel imports the ticked worksheets into
 * one copy and compares it with model project 0; CreateStepModel compares one copy per leak case
 * with a copy stripped of its leaks. Both fill the step model's m_deltaSpl through
 * SolveSplDifference and finish in WriteResultsToExcel. The helpers reach the solver through
 * Solver(), so they work only while a build has the step's file open. Model projects are addressed
 * by index, and a new copy is the last one.
 */
#include "workflow/VQLT2InitialModel.h"

#include <cstring>
#include <map>
#include <string>

#include "app/DlgSelectWorksheet.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNResultData.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

// Ends the solver when a build leaves, however it leaves: a failed build
// must not leave its copies in memory for the next open of the same file.
struct SolverSession {
    SolverSession() = default;
    // Not copyable, since the destructor of a second object would end the solver while the build
    // is still using it.
    SolverSession(const SolverSession&) = delete;
    SolverSession& operator=(const SolverSession&) = delete;
    ~SolverSession() { theVQLT2App()->TerminateVQN(); }
};

// Whether model project 0 has an element of that name among its direct children.
BOOL hasInputPower(CVQNWrapper* vqn, LPCSTR name, BOOL& found) {
    CVQNModelProject reference;
    // The return value tells whether the lookup could be made, and found tells its outcome. An
    // absent name is therefore TRUE with found FALSE, and the callers go on to import or add the
    // input power.
    if (!vqn->FindModelProject(0, &reference))
        return FALSE;
    CQoCOM_MElement element;
    found = reference.FindOneName(name, &element, 1, TRUE);
    return TRUE;
}

} // namespace

// Walks the plates between the two cavities and passes each plate's trims to visit, until an
// answer other than Next ends the walk and becomes the result. Without any plates the result is
// Next, which KeepOnlyLeak counts as success.
vq::TrimVisit vq::visitTrimsBetween(CVQNWrapper* vqn, int model, LPCSTR cavity, LPCSTR surfaceCavity,
                                    const std::function<TrimVisit(CQoCOM_Trims&)>& visit) {
    CVQNModelProject project;
    CVQNASEAData asea;
    CQoCOM_TrimDB trimDB;
    if (!vqn->FindModelProject(model, &project) || !project.GetASEAData(&asea) ||
        !asea.GetTrimDatabase(&trimDB))
        return TrimVisit::Failed;
    CQoSubsystemTable plates;
    project.GetPlatesConnectingWithCavity2(cavity, surfaceCavity, &plates);
    for (int p = 0; p < plates.GetCount(); ++p) {
        CQoCOM_Trims trims;
        if (!trimDB.GetTrims(plates[p], &trims))
            return TrimVisit::Failed;
        if (TrimVisit answer = visit(trims); answer != TrimVisit::Next)
            return answer;
    }
    return TrimVisit::Next;
}

// The indices are positions in the worksheet record list, as GetCheckedWorksheetIndices gathers
// them. The SEA data is updated only after a successful import, so solving must wait until this
// has returned TRUE.
BOOL vq::importPrePost(CVQNWrapper* vqn, int model, LPCSTR prePostPath, CQoArray<int>* indices) {
    if (!vqn->ImportVQNRBFromFile(model, prePostPath, indices))
        return FALSE;
    vqn->UpdateASEAData(model, FALSE);
    vqn->UpdateHSEAData(model, TRUE, FALSE);
    return TRUE;
}

CString vq::fileNamePart(const CString& text) {
    CString s = text;
    for (int i = 0; i < s.GetLength(); ++i) {
        // Unsigned, because a plain char can be negative for bytes from 0x80 up and would then
        // pass as a control character; this way multi-byte characters such as Japanese leak names
        // stay intact. "a/b:c" becomes "a_b_c".
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Also what a Windows share, where document folders often live, refuses in a file name.
        if (c == '/' || c < 0x20 || c == 0x7F || std::strchr("\\:*?\"<>|", c))
            s.SetAt(i, '_');
    }
    return s;
}

// Tries out the file names of all leak cases before the build starts, because fileNamePart can
// turn different leaks into the same name: "a/b" and "a:b" both give "a_b", and the second case
// would be saved over the first. The same leak in two cases is accepted.
BOOL CVQLT2InitialModel::CheckLeakFileNames(int step, LPCSTR solverPath) const {
    const CStringList& descriptions = m_pProject->GetInputData()->m_listDescription;
    // Maps a file name to the first leak that took it. A second emplace with the same name changes
    // nothing and gives back that entry, so the message can name both leaks.
    std::map<std::string, CString> leakOfFileName;
    for (POSITION pos = descriptions.GetHeadPosition(); pos;) {
        const CString leak = vq::leakNameOfDescription(descriptions.GetNext(pos));
        CString suffix;
        // Must stay the same format as the suffix in CreateStepModel; otherwise the names tested
        // here are not the ones saved.
        suffix.Format("_VQ_Step%d_%s", step, static_cast<LPCSTR>(vq::fileNamePart(leak)));
        const CString name = GetFileName(InsertFileNameSuffix(solverPath, suffix), TRUE);
        CString text;
        // Measures the file name alone, without its folder, and in bytes, so a name in Japanese
        // reaches the limit with far fewer characters.
        if (name.GetLength() > 255) {
            text.Format(vq::loadResourceString(IDS_LEAK_FILE_NAME_TOO_LONG).c_str(),
                        static_cast<LPCSTR>(leak));
        } else if (auto [it, added] = leakOfFileName.emplace(name.str(), leak);
                   !added && it->second != leak) {
            text.Format(vq::loadResourceString(IDS_LEAK_FILE_NAME_SHARED).c_str(),
                        static_cast<LPCSTR>(it->second), static_cast<LPCSTR>(leak),
                        static_cast<LPCSTR>(name));
        } else {
            continue;
        }
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Without an open document the project is null; CreateNormalModel, CreateStepModel and
// WriteResultsToExcel test for it.
CVQLT2InitialModel::CVQLT2InitialModel()
    : m_pProject(theVQLT2App()->m_pDoc ? theVQLT2App()->m_pDoc->GetProject() : nullptr) {}

CVQLT2InitialModel::~CVQLT2InitialModel() = default;

// Asks for the wrapper without naming a file, so the indices handed to the helpers are valid only
// if the build has opened the step's file before.
CVQNWrapper* CVQLT2InitialModel::Solver() const {
    return theVQLT2App()->GetVQNWrapper(nullptr, 0, FALSE);
}

// Nothing is built when the dialog is cancelled. After OK the build takes its ticks from step
// model 0, not from the dialog object.
BOOL CVQLT2InitialModel::SelectWorksheetsAndCreateModel() {
    CDlgSelectWorksheet dlg(m_pProject, nullptr);
    dlg.m_nBaseModel = 0;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return CreateNormalModel(0);
}

BOOL CVQLT2InitialModel::CreateInitialModel() {
    return CreateStepModel(0);
}

// Collects positions, not part numbers: flags 1, 0, 1 give 0 and 2. The indices are appended, so
// the caller passes an empty array.
void CVQLT2InitialModel::GetCheckedWorksheetIndices(const CQoArray<tagVQNRBWorksheet>& records,
                                                    CQoArray<int>& indices) {
    for (int i = 0; i < records.GetSize(); ++i)
        if (records[i].m_nCheck)
            indices.Add(i);
}

BOOL CVQLT2InitialModel::CreateNormalModel(int step) {
    CVQLT2AseaModel* model = m_pProject ? m_pProject->GetAseaModelGroup()->GetModel(step) : nullptr;
    if (!model)
        return FALSE;
    CWaitCursor wait;
    {
        CVQNWrapper* vqn = theVQLT2App()->GetVQNWrapper(model->GetVQNPath(), 0, FALSE);
        // Lives in this inner block so that the solver ends before the workbook is written; the
        // levels are in m_deltaSpl by then.
        SolverSession session;
        if (!vqn->CopyModelProject(0, "VQ", TRUE, FALSE))
            return FALSE;
        // The copy has been appended: in a file with one model project it gets index 1, while
        // project 0 remains as the unchanged reference.
        const int m = vqn->GetModelProjectCount() - 1;
        CQoArray<int> indices;
        GetCheckedWorksheetIndices(model->m_arrModelWorksheet, indices);
        if (!vq::importPrePost(vqn, m, model->GetVQModelPath(), &indices))
            return FALSE;
        if (!SolveBaseCases(m, model->m_deltaSpl))
            return FALSE;
        // The step's own solver file is never saved: the build goes to a file of its own.
        if (!vqn->SaveAs(InsertFileNameSuffix(model->GetVQNPath(), step == 0 ? "_VQ_Step0" : "_VQ")))
            return FALSE;
    }
    return WriteResultsToExcel(step);
}

// Solves the leak cases one at a time: copy project 0, keep one leak, solve, save under the leak's
// name, remove the copy. The reference without leaks is made once and serves all cases.
BOOL CVQLT2InitialModel::CreateStepModel(int step) {
    CVQLT2AseaModel* model = m_pProject ? m_pProject->GetAseaModelGroup()->GetModel(step) : nullptr;
    if (!model)
        return FALSE;
    // Each leak case's file is named after its leak: refused before the solver starts when it cannot be.
    if (!CheckLeakFileNames(step, model->GetVQNPath()))
        return FALSE;
    CWaitCursor wait;
    {
        CVQNWrapper* vqn = theVQLT2App()->GetVQNWrapper(model->GetVQNPath(), 0, FALSE);
        SolverSession session;
        const CQoArray<tagVQNRBLeak>& records = m_pProject->m_arrLeak;
        // Works through KeepOnlyLeak: as long as no leak is called "FULLMASK", nothing matches and
        // the leaks between the recorded cavities are all deleted.
        if (!CopyModelWithLeaks(records, "FULLMASK"))
            return FALSE;
        const int reference = vqn->GetModelProjectCount() - 1;

        const CVQLT2InputData* input = m_pProject->GetInputData();
        const int cases = static_cast<int>(input->m_listDescription.GetCount());
        const int bands = static_cast<int>(m_pProject->m_listFreq.GetCount());
        // Sized before the loop, because the cases store their levels by index.
        model->m_deltaSpl.assign(static_cast<size_t>(cases),
                                 std::vector<double>(static_cast<size_t>(bands), 0.0));
        for (int k = 0; k < cases; ++k) {
            CString leakName = vq::leakNameOfDescription(vq::listEntry(input->m_listDescription, k));
            CString power = vq::cleanCaseName(vq::listEntry(input->m_listInputPower, k));
            CString target = vq::listEntry(input->m_listTarget, k);
            if (!CopyModelWithLeaks(records, leakName))
                return FALSE;
            // With one model project in the file the reference is 1 and this copy is 2, in the
            // first case as in the later ones, since the copy is removed at the end of each round.
            const int copy = vqn->GetModelProjectCount() - 1;
            CQoArray<double> values;
            values.SetSize(bands);
            if (!SolveCase(reference, copy, power, target, values))
                return FALSE;
            for (int b = 0; b < bands; ++b)
                model->m_deltaSpl[k][b] = values[b];
            CString suffix;
            suffix.Format("_VQ_Step%d_%s", step, static_cast<LPCSTR>(vq::fileNamePart(leakName)));
            // The name starts from the step's own path again in each round, so the leak names do
            // not accumulate and the step's file itself is not written.
            if (!vqn->SaveAs(InsertFileNameSuffix(model->GetVQNPath(), suffix)))
                return FALSE;
            // Removed only after the save, so that the file holds its own leak case but not those
            // of earlier rounds. As the copy is the last project, the index of the reference does
            // not move.
            vqn->RemoveModelProject(copy);
        }
    }
    return WriteResultsToExcel(step);
}

// Entry k of the input-power list belongs to entry k of the target list, and the result goes to
// row k of the table.
BOOL CVQLT2InitialModel::SolveBaseCases(int model, CVQLT2Matrix& table) {
    const CVQLT2InputData* input = m_pProject->GetInputData();
    const int cases = static_cast<int>(input->m_listInputPower.GetCount());
    const int bands = static_cast<int>(m_pProject->m_listFreq.GetCount());
    table.assign(static_cast<size_t>(cases), std::vector<double>(static_cast<size_t>(bands), 0.0));
    for (int k = 0; k < cases; ++k) {
        CString name = vq::listEntry(input->m_listInputPower, k);
        // The list may hold file names while the solver knows the input power without the
        // extension: "engine.txt" is looked up as "engine".
        name.Replace(".txt", "");
        CQoArray<double> values;
        values.SetSize(bands);
        if (!SolveBaseCase(model, name, vq::listEntry(input->m_listTarget, k), values))
            return FALSE;
        for (int b = 0; b < bands; ++b)
            table[k][b] = values[b];
    }
    return TRUE;
}

// Uses the input power if the solver project has it, and otherwise imports its file first. The
// name is taken by value because the import may answer with another one, and the solve has to use
// that.
BOOL CVQLT2InitialModel::SolveBaseCase(int model, CString name, LPCSTR target, CQoArray<double>& values) {
    CVQNWrapper* vqn = Solver();
    BOOL found = FALSE;
    if (!hasInputPower(vqn, name, found))
        return FALSE;
    if (!found) {
        CString file = FindInputPowerFile(name);
        if (file.IsEmpty())
            return FALSE;
        name = vqn->ImportInputPowerFile(file, 0, FALSE);
        // A failed import answers "": nothing to look up.
        if (name.IsEmpty() || !hasInputPower(vqn, name, found) || !found)
            return FALSE;
    }
    return SolveSplDifference(0, model, name, target, values);
}

// Differs from SolveBaseCase in how a missing input power is supplied: it is added to the solver
// project under the case's name, so no file from the project's list is needed.
BOOL CVQLT2InitialModel::SolveCase(int reference, int model, LPCSTR name, LPCSTR target,
                                   CQoArray<double>& values) {
    CVQNWrapper* vqn = Solver();
    BOOL found = FALSE;
    if (!hasInputPower(vqn, name, found))
        return FALSE;
    if (!found) {
        CVQNUserData data;
        if (!vqn->Add1WInputPowerData(name, name, &data))
            return FALSE;
    }
    return SolveSplDifference(reference, model, name, target, values);
}

// The size of values on entry sets the number of bands, so callers call SetSize first. The result
// is model minus reference: 62 against 60 in a band gives 2, and a negative value means that the
// model is quieter than the reference.
BOOL CVQLT2InitialModel::SolveSplDifference(int reference, int model, LPCSTR name, LPCSTR target,
                                            CQoArray<double>& values) {
    CQoArray<double> base;
    base.SetSize(values.GetSize());
    if (!SolveAndGetSpl(reference, name, target, base) || !SolveAndGetSpl(model, name, target, values))
        return FALSE;
    for (int b = 0; b < values.GetSize(); ++b)
        values[b] -= base[b];
    return TRUE;
}

BOOL CVQLT2InitialModel::SolveAndGetSpl(int model, LPCSTR name, LPCSTR target, CQoArray<double>& values) {
    CVQNModelProject project;
    // The index is looked up anew on each call, so the project must still be at the place where
    // the caller made it.
    if (!Solver()->FindModelProject(model, &project))
        return FALSE;
    // A model that already holds results for the input power is not solved again.
    CVQNResultData result;
    if (!project.GetResultData(name, &result, 0) && !project.Solve(name, &result, 0, TRUE, FALSE, TRUE))
        return FALSE;
    // An unknown target gives no level, or fewer bands than asked for: nothing to read.
    CQoFunc spl;
    if (!result.CalcSPL(target, &spl) || static_cast<int>(spl.GetDataCount()) < values.GetSize())
        return FALSE;
    // Reads just as many bands as asked for; further values in the curve are ignored.
    for (int i = 0; i < values.GetSize(); ++i)
        values[i] = spl.DataValue(static_cast<UINT>(i));
    return TRUE;
}

// An exact file name, with or without extension, is tried over the whole list first. With
// "engine_old.txt" listed before "engine.txt", the name "engine" therefore finds the second file.
CString CVQLT2InitialModel::FindInputPowerFile(LPCSTR name) {
    const CStringList& files = m_pProject->m_listInputPower;
    for (POSITION pos = files.GetHeadPosition(); pos;) {
        const CString& file = files.GetNext(pos);
        if (GetFileName(file, TRUE) == name || GetFileName(file, FALSE) == name)
            return file;
    }
    // Only then is a partial match accepted, anywhere in the path including its folders; the first
    // hit in list order wins.
    for (POSITION pos = files.GetHeadPosition(); pos;) {
        const CString& file = files.GetNext(pos);
        if (file.Find(name) >= 0)
            return file;
    }
    return CString();
}

// The leak name is also the name of the new model project. The copy stays the last one, and
// callers find it as the project count minus 1.
BOOL CVQLT2InitialModel::CopyModelWithLeaks(const CQoArray<tagVQNRBLeak>& records, LPCSTR leakName) {
    CVQNWrapper* vqn = Solver();
    if (!vqn->CopyModelProject(0, leakName, TRUE, FALSE))
        return FALSE;
    const int copy = vqn->GetModelProjectCount() - 1;
    for (int i = 0; i < records.GetSize(); ++i)
        if (!KeepOnlyLeak(copy, records[i].m_strCavity, records[i].m_strSurfaceCavity, leakName))
            return FALSE;
    // Updated once after all records are done, so that the solve sees the leaks as they are left.
    vqn->UpdateASEAData(copy, FALSE);
    vqn->UpdateHSEAData(copy, FALSE, FALSE);
    return TRUE;
}

// Applies the deletion to all plates between the two cavities. From leaks A, B and C with B to
// keep, C goes first, B is passed over and A goes last.
BOOL CVQLT2InitialModel::KeepOnlyLeak(int model, LPCSTR cavity, LPCSTR surfaceCavity, LPCSTR leakName) {
    auto keepOnly = [leakName](CQoCOM_Trims& trims) {
        // Without a leak of that name every leak goes ("FULLMASK" seals the plates fully).
        CQoCOM_Leak kept;
        const BOOL keepOne = trims.GetLeakFromName(leakName, &kept);
        // The loop compares with the name of the leak that the lookup found rather than with
        // leakName itself, so the leak found is certain to stay.
        const CString keep = keepOne ? kept.GetName() : CString();
        // From the end down, so that the indices still to come stay valid.
        for (int i = trims.GetLeakCount() - 1; i >= 0; --i) {
            CQoCOM_Leak leak;
            if (!trims.GetLeak(i, &leak))
                return vq::TrimVisit::Failed;
            if (!keepOne || leak.GetName() != keep)
                trims.DeleteLeak(i);
        }
        return vq::TrimVisit::Next;
    };
    return vq::visitTrimsBetween(Solver(), model, cavity, surfaceCavity, keepOnly) != vq::TrimVisit::Failed;
}

// Replaces the sheet with an empty one and returns its new index. Sheets count from 1, so the
// caller takes a result below 1 as failure.
int CVQLT2InitialModel::RecreateWorksheet(LPCSTR name) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    int index = excel->FindSheet(name);
    if (index > 1)
        excel->DeleteSheet(index);
    else if (index == 1)
        return -1; // the first sheet is the input sheet; it is never replaced
    excel->AddSheet(name, 1);
    return excel->FindSheet(name);
}

// Adds one step to the sheets. Column 10 holds the case label, 11 the bands, 12 the measured
// levels, and 13 + step the computed ones, so step 1 fills column 14 beside step 0.
BOOL CVQLT2InitialModel::WriteResultsToExcel(int step) {
    CVQLT2AseaModel* model = m_pProject ? m_pProject->GetAseaModelGroup()->GetModel(step) : nullptr;
    if (!model)
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE);
    if (!excel->TryOpenWorkbook(GetModuleDirectory() + "VQLT2.xla"))
        return FALSE;
    // Only step 0 starts with fresh sheets; doing so at a later step would discard the columns and
    // graphs of the steps before it.
    if (step == 0 && (RecreateWorksheet("VQLT_DATA") < 1 || RecreateWorksheet("VQLT_GRAPH") < 1))
        return FALSE;
    // Both sheets are there before anything is written, or nothing is.
    if (excel->FindSheet("VQLT_GRAPH") < 1 || !vq::selectSheetByName(excel, "VQLT_DATA"))
        return FALSE;

    const CVQLT2InputData* input = m_pProject->GetInputData();
    const BOOL leakMode = m_pProject->GetLeakMode() != 0;
    const int bands = static_cast<int>(m_pProject->m_listFreq.GetCount());
    const int cases = static_cast<int>(input->m_listInputPower.GetCount());
    CString text;
    text.Format("%d", bands);
    excel->SetCellText(1, 1, text);
    CString column;
    column.Format("VQN%d", step);
    for (int k = 0; k < cases; ++k) {
        // A case takes a heading row, one row per band and two empty rows. With 21 bands case 0
        // has its heading in row 5 and its levels in rows 6 to 26, and case 1 starts at row 29.
        const int r = 5 + k * (bands + 3);
        if (step == 0) {
            excel->SetCellText(r, 10, vq::caseLabel(*input, k, leakMode));
            excel->SetCellText(r, 12, "Exp");
        }
        excel->SetCellText(r, 13 + step, column);
        // A table with fewer rows than there are cases gives a null pointer here, and its cells
        // are left unwritten.
        const std::vector<double>* measured =
            k < static_cast<int>(input->m_deltaSpl.size()) ? &input->m_deltaSpl[k] : nullptr;
        const std::vector<double>* computed =
            k < static_cast<int>(model->m_deltaSpl.size()) ? &model->m_deltaSpl[k] : nullptr;
        int b = 0;
        for (POSITION pos = m_pProject->m_listFreq.GetHeadPosition(); pos; ++b) {
            const CString& band = m_pProject->m_listFreq.GetNext(pos);
            if (step == 0) {
                excel->SetCellText(r + 1 + b, 11, band);
                if (measured && b < static_cast<int>(measured->size()))
                    excel->SetCellText(r + 1 + b, 12, vq::formatNumber((*measured)[b]));
            }
            if (computed && b < static_cast<int>(computed->size()))
                excel->SetCellText(r + 1 + b, 13 + step, vq::formatNumber((*computed)[b]));
        }
    }
    // SetCellText names no sheet, so the graph sheet has to be selected before the title is
    // written.
    if (!vq::selectSheetByName(excel, "VQLT_GRAPH"))
        return FALSE;
    text.Format("Step%d", step);
    // Twenty rows are set aside per step: the title is in row 5 for step 0 and in row 25 for step
    // 1.
    excel->SetCellText(20 * step + 5, 2, text);
    excel->RunMacro("VQLT2.xla", "SplPlot", step);
    excel->ActivateSheet("VQLT_GRAPH");
    excel->SetVisible(TRUE);
    // Saved last, so that what the macro adds to the workbook is kept along with the cells.
    return excel->SaveWorkbook(nullptr, 0);
}
