/*
 * Fits the solver project of the latest step model to measured SPL differences that an engineer
 * completes in an Excel sheet. Execute runs its stages in a fixed order: read subsystems,
 * connections and TDLFs, choose the second model file, read the sheet, then correct. Correct works
 * inside one project on model 0 and on a copy of it kept as the last model, and derives junction
 * factors, TDLFs or both, depending on the chosen kind of change. The trial results sit in member
 * lists and tables matched by position, so a list and its table must stay in step. The project is
 * then reopened, rebuilt from averaged TDLFs and clamped junction factors, and finally stripped of
 * the copy.
 */
#include "workflow/VQLT2JunctionCorrect.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/automation/QoCOM_VecFunc.h"
#include "datacore/model/QoTableData.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2LeakParameterStudy.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

constexpr char kSheet[] = "Jct_INPUT";
constexpr char kModelName[] = "VQ Model";
constexpr char kUserTDLF[] = "UD_TDLF";
// Multiplies a junction down to practically nothing while leaving the junction itself in the
// model.
constexpr double kCutFactor = 1e-20;
constexpr double kLightPlateMass = 0.001;

// The resource text is itself the format string, so it has to contain exactly one string
// placeholder for the argument.
CString formatMessage(UINT id, LPCSTR argument) {
    CString s;
    s.Format(vq::loadResourceString(id).c_str(), argument);
    return s;
}

std::vector<double> toVector(const CQoArray<double>& values) {
    std::vector<double> v(static_cast<size_t>(values.GetSize()));
    for (int i = 0; i < values.GetSize(); ++i)
        v[static_cast<size_t>(i)] = values[i];
    return v;
}

} // namespace

// Takes the project of the open document. Without a document the pointer stays null, and Execute
// then returns FALSE before touching anything.
CVQLT2JunctionCorrect::CVQLT2JunctionCorrect()
    : m_pProject(theVQLT2App()->m_pDoc ? theVQLT2App()->m_pDoc->GetProject() : nullptr) {}

CVQLT2JunctionCorrect::CVQLT2JunctionCorrect(CVQLT2Project* pProject) : m_pProject(pProject) {}

CVQLT2JunctionCorrect::~CVQLT2JunctionCorrect() = default;

CVQNWrapper* CVQLT2JunctionCorrect::Solver(LPCSTR path) const {
    return theVQLT2App()->GetVQNWrapper(path, 0, FALSE);
}

// Selects the input sheet again on each call and returns null when that fails, so callers test the
// result rather than keep a pointer across other Excel work.
CExcelWrapper* CVQLT2JunctionCorrect::InputSheet(BOOL visible) const {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, visible);
    return vq::selectSheetByName(excel, kSheet) ? excel : nullptr;
}

BOOL CVQLT2JunctionCorrect::DumpEnabled() const {
    return theVQLT2App()->m_bDebugDump != 0;
}

void CVQLT2JunctionCorrect::Dump(const Table& table, LPCSTR title, const CStringList& rows) const {
    if (DumpEnabled())
        DumpTable(table, title, rows, m_listFreq);
}

void CVQLT2JunctionCorrect::ResizeMatrix(Table& table, int rows, int columns) {
    table.resize(static_cast<size_t>(std::max(rows, 0)));
    for (auto& row : table)
        row.assign(static_cast<size_t>(std::max(columns, 0)), 0.0);
}

// Turns a table with one row per case into the values of all cases in one band. A row too short
// for the band contributes 0.0, so the column keeps one entry per row and its index still matches
// the list of cases.
CQoArray<double> CVQLT2JunctionCorrect::BandColumn(const Table& table, int band) const {
    CQoArray<double> column;
    column.SetSize(static_cast<int>(table.size()));
    for (size_t i = 0; i < table.size(); ++i)
        column[static_cast<int>(i)] =
            band < static_cast<int>(table[i].size()) ? table[i][static_cast<size_t>(band)] : 0.0;
    return column;
}

// ---------------------------------------------------------------------------------------------- the run

BOOL CVQLT2JunctionCorrect::Execute() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    const int n = group->GetCount();
    if (n < 1) {
        // Without a step model there is no solver project to correct.
        AfxMessageBox(IDS_NEED_BASE_MODEL, MB_OK);
        return FALSE;
    }
    // The newest step model is the one corrected. The model before it only supplies the suggested
    // path of the second file; with a single step model the user is told and the project's own
    // pre/post path is suggested instead.
    m_strVQNPath = group->GetModel(n - 1)->GetVQNPath();
    if (n - 1 >= 1) {
        m_strVQNRBPath = group->GetModel(n - 2)->GetVQModelPath();
    } else {
        AfxMessageBox(IDS_NEED_BASE_MODEL, MB_OK);
        m_strVQNRBPath = m_pProject->GetModelPrePostPath(FALSE);
    }
    // The order matters: the subsystem and frequency lists from the first stage are needed to
    // write the measured cases and to check the sheet, and the sheet's values drive the
    // correction. The first stage that fails or is cancelled ends the run.
    return GetModelInfo() && GetVQNRBFileName() && ReadChangeSheet() && Correct();
}

BOOL CVQLT2JunctionCorrect::GetModelInfo() {
    if (AfxMessageBox(IDS_JCT_MODEL_INFO, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    if (!Solver(m_strVQNPath))
        return FALSE;
    if (!theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE))
        return FALSE;
    CWaitCursor wait;
    // Old entries are cleared before the model is read, because ReadSubsystemData and
    // GetVQNRBFileName then write fresh values into the same sheet.
    ClearInputSheet();
    // ReadTDLF builds its rows from the subsystem list, so ReadSubsystemData has to succeed first.
    if (!ReadSubsystemData() || !ReadTDLF())
        return FALSE;
    if (DumpEnabled()) {
        DumpStringList(m_listSubsystem, "SSList", 0);
        DumpStringList(m_listPlate, "STList", 0);
        DumpStringList(m_listPlateInput, "SIPList", 0);
        DumpStringList(m_listCavity, "ACList", 0);
        DumpStringList(m_listCavityInput, "AIPList", 0);
        DumpStringList(m_listFreq, "FreqList", 0);
        DumpStringList(m_listTarget, "TargetList", 0);
        DumpNamedValues(toVector(m_arrPlateMass), "MassList", m_listPlate);
        DumpNamedValues(toVector(m_arrCavityVolume), "VolumeList", m_listCavity);
        DumpMatrix(m_connection, "Conection", m_listSubsystem, m_listSubsystem);
        DumpTable(m_tdlf, "tdlf", m_listSubsystem, m_listFreq);
    }
    return TRUE;
}

void CVQLT2JunctionCorrect::ClearInputSheet() {
    CExcelWrapper* excel = InputSheet();
    if (!excel)
        return;
    excel->SetCellText(6, 3, GetFileName(m_strVQNPath, TRUE));
    excel->SetCellText(6, 6, m_strVQNPath);
    // Emptying columns 3 and 5 of row 16 here also makes the loop below leave that row at once,
    // since it stops at the first empty cell. Whatever stands in column 4 of that row is therefore
    // kept.
    excel->SetCellText(16, 3, "");
    excel->SetCellText(16, 5, "");
    // Goes down until column 2 is blank and, in each row, right from column 3 until the first
    // blank cell. Entries behind a gap in a row are not reached.
    for (int r = 14; !excel->GetCellText(r, 2).IsEmpty(); ++r) {
        if (r == 19)
            continue; // captions of the measured block
        for (int c = 3; !excel->GetCellText(r, c).IsEmpty(); ++c)
            excel->SetCellText(r, c, "");
    }
}

// Rebuilds all subsystem lists from model 0. Masses are added together with plates and volumes
// together with cavities, so the same index addresses the name and its value; adding to one
// without the other would shift everything behind it.
BOOL CVQLT2JunctionCorrect::ReadSubsystemData() {
    CVQNWrapper* vqn = Solver();
    CVQNModelProject model;
    CVQNASEAData asea;
    if (!vqn->FindModelProject(0, &model) || !model.GetASEAData(&asea))
        return FALSE;
    m_listSubsystem.RemoveAll();
    m_listPlate.RemoveAll();
    m_listPlateInput.RemoveAll();
    m_listCavity.RemoveAll();
    m_listCavityInput.RemoveAll();
    m_arrPlateMass.RemoveAll();
    m_arrCavityVolume.RemoveAll();
    model.GetSubsystemList(0, m_listSubsystem);
    const int n = static_cast<int>(m_listSubsystem.GetCount());
    // Rows and columns follow the order of m_listSubsystem, which is how GetConnection later turns
    // two names into indices.
    m_connection.assign(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
    std::vector<CString> names;
    for (POSITION pos = m_listSubsystem.GetHeadPosition(); pos;)
        names.push_back(m_listSubsystem.GetNext(pos));
    for (int i = 0; i < n; ++i) {
        const CString& s = names[static_cast<size_t>(i)];
        // Type 1 is filed as a plate and every other type as a cavity, so each subsystem lands in
        // exactly one of the two lists.
        if (model.GetSubsystemType(s) != 1) {
            m_listCavity.AddTail(s);
            m_arrCavityVolume.Add(model.GetCavityVolume(s));
            if (vqn->IsInputSubsystem(s))
                m_listCavityInput.AddTail(s);
        } else {
            m_listPlate.AddTail(s);
            m_arrPlateMass.Add(model.GetPlateMass(s));
            if (vqn->IsInputSubsystem(s))
                m_listPlateInput.AddTail(s);
        }
        // A subsystem counts as connected to itself. BuildCavityPairs therefore has to exclude the
        // cavity's own name explicitly.
        m_connection[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1;
        for (int j = i + 1; j < n; ++j) {
            // Only connection type 1 counts; any other answer becomes 0. Each pair is asked once
            // and stored in both directions, so the matrix is symmetric.
            int t = asea.GetConnectionType(s, names[static_cast<size_t>(j)], 0) == 1 ? 1 : 0;
            m_connection[static_cast<size_t>(i)][static_cast<size_t>(j)] = t;
            m_connection[static_cast<size_t>(j)][static_cast<size_t>(i)] = t;
        }
    }
    m_listFreq.RemoveAll();
    asea.GetFreqList(m_listFreq);
    WriteCavityList();
    return TRUE;
}

// Column 100 is column CV. Its row 2 holds the address of the list as text and the names follow
// from row 3: four cavities give the range CV3:CV6.
void CVQLT2JunctionCorrect::WriteCavityList() {
    CExcelWrapper* excel = InputSheet();
    if (!excel)
        return;
    // Removes the previous list first, so that a shorter new list does not leave old names below
    // its end.
    for (int r = 2; !excel->GetCellText(r, 100).IsEmpty(); ++r)
        excel->SetCellText(r, 100, "");
    CString range;
    range.Format("CV3:CV%d", static_cast<int>(m_listCavity.GetCount()) + 2);
    excel->SetCellText(2, 100, range);
    int row = 3;
    for (POSITION pos = m_listCavity.GetHeadPosition(); pos; ++row)
        excel->SetCellText(row, 100, m_listCavity.GetNext(pos));
}

// Keeps the TDLF of every subsystem in every band as model 0 has it before any change. ModifyTDLF
// scales from these stored values, so its factors always refer to the starting state.
BOOL CVQLT2JunctionCorrect::ReadTDLF() {
    CVQNModelProject model;
    CVQNHSEAData hsea;
    if (!Solver()->FindModelProject(0, &model) || !model.GetHSEAData(&hsea))
        return FALSE;
    const int n = static_cast<int>(m_listSubsystem.GetCount());
    const int bands = BandCount();
    ResizeMatrix(m_tdlf, n, bands);
    int i = 0;
    for (POSITION pos = m_listSubsystem.GetHeadPosition(); pos; ++i) {
        const CString& s = m_listSubsystem.GetNext(pos);
        for (int b = 0; b < bands; ++b)
            m_tdlf[static_cast<size_t>(i)][static_cast<size_t>(b)] = hsea.GetTDlf(s, b);
    }
    return TRUE;
}

BOOL CVQLT2JunctionCorrect::GetVQNRBFileName() {
    if (AfxMessageBox(IDS_JCT_VQNRB_FILE, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    // The user works on a local copy, so cancelling the dialog leaves the suggested path in the
    // member unchanged.
    CString path = m_strVQNRBPath;
    if (!SelectOpenFile(path, vq::loadResourceString(IDS_FILTER_VQNRB).c_str(),
                        vq::loadResourceString(IDS_TITLE_MODEL_VQNRB).c_str(), nullptr))
        return FALSE;
    m_strVQNRBPath = path;
    if (CExcelWrapper* excel = InputSheet()) {
        excel->SetCellText(15, 3, GetFileName(m_strVQNRBPath, TRUE));
        excel->SetCellText(15, 6, m_strVQNRBPath);
    }
    WriteMeasuredCases();
    return TRUE;
}

// Lays the project's input cases out as the sheet expects them: one column per case from column 3,
// the case name in row 17, the target in row 18 and the bands from row 21. The second case's third
// band thus goes to row 23, column 4. ReadChangeParameters reads the same cells, so both must
// change together.
void CVQLT2JunctionCorrect::WriteMeasuredCases() {
    CExcelWrapper* excel = InputSheet();
    if (!excel || !m_pProject)
        return;
    CVQLT2InputData* input = m_pProject->GetInputData();
    const int bands = BandCount();
    int i = 0;
    for (POSITION pos = input->m_listInputPower.GetHeadPosition(); pos; ++i) {
        const int column = 3 + i;
        excel->SetCellText(17, column, vq::cleanCaseName(input->m_listInputPower.GetNext(pos)));
        excel->SetCellText(18, column, vq::listEntry(input->m_listTarget, i));
        // A case without a measured row still gets its name and target, and the engineer fills in
        // the numbers.
        if (i >= static_cast<int>(input->m_deltaSpl.size()))
            continue;
        // A shorter row leaves its last cells for the engineer (the sheet's read asks for them).
        const std::vector<double>& row = input->m_deltaSpl[static_cast<size_t>(i)];
        const int count = std::min(bands, static_cast<int>(row.size()));
        for (int b = 0; b < count; ++b)
            excel->SetCellText(21 + b, column, vq::formatNumber(row[static_cast<size_t>(b)]));
    }
}

BOOL CVQLT2JunctionCorrect::ReadChangeSheet() {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, TRUE);
    excel->SetVisible(TRUE);
    excel->ActivateSheet(kSheet);
    // Asks again until the sheet passes all checks or the user cancels. Each pass reads the whole
    // sheet anew, so values stored by a refused pass are overwritten.
    for (;;) {
        if (AfxMessageBox(IDS_JCT_FILL_SHEET, MB_OKCANCEL) == IDCANCEL)
            return FALSE;
        if (ReadChangeParameters())
            break;
    }
    // What the engineer typed survives a later failure of the run.
    theVQLT2App()->GetExcelWrapper(nullptr, 0, TRUE)->SaveWorkbook(nullptr, 43);
    return TRUE;
}

// The name becomes part of a file name, so a slash and control characters are refused, and the
// complete file name with the suffix inserted may have at most 255 characters.
BOOL CVQLT2JunctionCorrect::IsSafeChangeName(const CString& name) const {
    for (int i = 0; i < name.GetLength(); ++i) {
        // Without the unsigned cast, characters above 0x7F could be negative where char is signed
        // and would be refused as control characters.
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c < 0x20 || c == 0x7F)
            return FALSE;
    }
    return GetFileName(InsertFileNameSuffix(m_strVQNPath, name), TRUE).GetLength() <= 255;
}

// Checks the cells in order and stops at the first bad one with its own message. Members are
// assigned along the way, so after FALSE they hold a mixture and must not be used until a later
// call succeeds.
BOOL CVQLT2JunctionCorrect::ReadChangeParameters() {
    CExcelWrapper* excel = InputSheet(TRUE);
    if (!excel)
        return FALSE;
    auto refuse = [](UINT id) {
        AfxMessageBox(id, MB_OK);
        return FALSE;
    };
    // A number the way the sheet's cells are read: the leading decimal number, 0 when none; a value
    // beyond the doubles counts as no valid number.
    auto number = [](const CString& text, bool& valid) {
        bool overflow = false;
        double value = vq::readNumberPrefix(text, &overflow);
        valid = !overflow && std::isfinite(value);
        return value;
    };
    bool valid = true;
    m_dLowerLimit = number(excel->GetCellText(9, 6), valid);
    // The lower limit lies in [0.1, 1.0) and the upper limit is at least 1.0, so the allowed range
    // always contains 1.0, the factor that changes nothing.
    if (!valid || m_dLowerLimit < 0.1 || !(m_dLowerLimit < 1.0))
        return refuse(IDS_JCT_BAD_LOWER);
    m_dUpperLimit = number(excel->GetCellText(10, 6), valid);
    if (!valid || m_dUpperLimit < 1.0)
        return refuse(IDS_JCT_BAD_UPPER);
    m_strChangeName = excel->GetCellText(14, 3);
    if (m_strChangeName.IsEmpty() || !IsSafeChangeName(m_strChangeName))
        return refuse(IDS_JCT_NO_CHANGE_NAME);
    // The kind of change is the position of the chosen text in the list that starts at row 3 of
    // column 52, counted from 0. Reordering that list in the workbook would change which
    // correction runs.
    m_nMode = FindListIndex(3, 52, excel->GetCellText(16, 3));
    excel = InputSheet(TRUE);
    if (m_nMode == -1)
        return refuse(IDS_JCT_NO_KIND);
    CString beta = excel->GetCellText(16, 5);
    // An empty cell means a beta of 1.0. Zero is refused because it would turn every cavity pair
    // factor into 10^0 = 1, whatever was measured.
    m_dBeta = beta.IsEmpty() ? 1.0 : number(beta, valid);
    if (!valid || m_dBeta == 0.0)
        return refuse(IDS_JCT_BAD_BETA);

    // Cleared on each call, because a second pass after a refusal would otherwise append the same
    // columns again. The three containers then grow by one entry per column and share their index.
    m_listExcitation.RemoveAll();
    m_listTarget.RemoveAll();
    m_measured.clear();
    const int bands = BandCount();
    // Columns are read until the first one without an excitation name, so a gap ends the input. At
    // least one column is required.
    for (int c = 3;; ++c) {
        CString excitation = excel->GetCellText(17, c);
        if (excitation.IsEmpty())
            break;
        CString target = excel->GetCellText(18, c);
        if (target.IsEmpty()) {
            AfxMessageBox(formatMessage(IDS_JCT_NO_TARGET, excitation), MB_OK);
            return FALSE;
        }
        // The sheet starts from the input sheet's case names, which need not name subsystems (a power
        // file's case): a column the model cannot excite or read is named before any solve.
        for (const CString& name : {excitation, target})
            if (FindInStringList(m_listSubsystem, name) < 0) {
                AfxMessageBox(formatMessage(IDS_JCT_UNKNOWN_SUBSYSTEM, name), MB_OK);
                return FALSE;
            }
        std::vector<double>& row = m_measured.emplace_back(static_cast<size_t>(bands), 0.0);
        for (int b = 0; b < bands; ++b) {
            CString text = excel->GetCellText(21 + b, c);
            double value = text.IsEmpty() ? 0.0 : number(text, valid);
            // An empty cell is refused rather than taken as 0.0; a measured difference of zero has
            // to be typed in.
            if (text.IsEmpty() || !valid) {
                AfxMessageBox(formatMessage(IDS_JCT_NO_MEASURED, excitation), MB_OK);
                return FALSE;
            }
            row[static_cast<size_t>(b)] = value;
        }
        m_listExcitation.AddTail(excitation);
        m_listTarget.AddTail(target);
    }
    if (m_listExcitation.IsEmpty())
        return refuse(IDS_JCT_NO_EXCITATION);
    return TRUE;
}

// Returns the distance from the starting row, so a match in the first row gives 0 and one two rows
// lower gives 2. The first empty cell ends the list, which also means that an empty search text
// gives -1.
int CVQLT2JunctionCorrect::FindListIndex(int row, int column, LPCSTR text) {
    CExcelWrapper* excel = InputSheet(TRUE);
    if (!excel)
        return -1;
    for (int r = row;; ++r) {
        CString cell = excel->GetCellText(r, column);
        if (cell.IsEmpty())
            return -1;
        if (cell == text)
            return r - row;
    }
}

// Works in two rounds. The first finds the corrections on the open project and saves it under the
// change name; the second reopens the step's own file and applies the final values there.
BOOL CVQLT2JunctionCorrect::Correct() {
    if (AfxMessageBox(IDS_JCT_RUN, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    // Only three kinds of change exist; a later entry of the kind list is refused before any solver work.
    if (m_nMode < 0 || m_nMode > 2)
        return FALSE;
    CWaitCursor wait;
    m_listLightPlate.RemoveAll();
    CollectLightPlates(m_listLightPlate);
    if (!PrepareModifiedModel() || !ReadCavityIL())
        return FALSE;
    // These are indices into m_listCavity. FindChangedCavities also fills m_listChanged with the
    // names in the same order, and the later steps rely on that match.
    CQoArray<int> positions;
    FindChangedCavities(positions);
    switch (m_nMode) {
    case 0:
        if (!CorrectCavityJunctions(positions))
            return FALSE;
        break;
    case 1:
        if (!CorrectLightPlateJunctions())
            return FALSE;
        break;
    // Kind 2 leaves the junctions alone, so the TDLFs are scaled from the first difference, taken
    // before any correction.
    default:
        if (!ModifyTDLF(positions, m_calSplDiff1) || !CalculateSplDifferences(m_calSplDiff3))
            return FALSE;
        Dump(m_modTDLF, "ModTDLF", m_listChanged);
        Dump(m_calSplDiff3, "CalSplDiff3", m_listExcitation);
        break;
    }
    // Saving also closes the project, which is why BuildFinalModel opens the step's file by its
    // path.
    if (!SaveSolverProjectAs(m_strChangeName))
        return FALSE;
    if (!BuildFinalModel())
        return FALSE;
    // From here the solver path holds the final copy: a failure, or an automation error, still removes
    // it, so that the step's file keeps the corrected model 0 only.
    try {
        if (AfxMessageBox(IDS_JCT_RECALCULATE, MB_YESNO) == IDYES) {
            // The recalculated project goes to the same change name as the first save, so that
            // file then holds the final values along with their results.
            if (!RecalculateFinal() || !SaveSolverProjectAs(m_strChangeName)) {
                RemoveModifiedModel();
                return FALSE;
            }
        }
    } catch (...) {
        RemoveModifiedModel();
        throw;
    }
    if (!RemoveModifiedModel())
        return FALSE;
    theVQLT2App()->TerminateVQN();
    theVQLT2App()->GetExcelWrapper(nullptr, 0, TRUE)->SaveWorkbook(nullptr, 43);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------- the steps

void CVQLT2JunctionCorrect::CollectLightPlates(CStringList& lightPlates) {
    int i = 0;
    for (POSITION pos = m_listPlate.GetHeadPosition(); pos; ++i) {
        const CString& plate = m_listPlate.GetNext(pos);
        if (i < m_arrPlateMass.GetSize() && m_arrPlateMass[i] < kLightPlateMass)
            lightPlates.AddTail(plate);
    }
}

// Appends a copy of model 0 and imports the second file's pre/post data into it. Since the copy
// comes last, the other methods find it as model count minus one; adding another model behind it
// would redirect them all.
BOOL CVQLT2JunctionCorrect::PrepareModifiedModel() {
    CVQNWrapper* vqn = Solver();
    if (!vqn->CopyModelProject(0, kModelName, TRUE, FALSE))
        return FALSE;
    const int m = vqn->GetModelProjectCount() - 1;
    if (!vq::importPrePost(vqn, m, m_strVQNRBPath, nullptr))
        return FALSE;
    // The first difference is taken before any factor is set, which makes it the uncorrected
    // starting point.
    if (!CalculateSplDifferences(m_calSplDiff1))
        return FALSE;
    Dump(m_calSplDiff1, "CalSplDiff1", m_listExcitation);
    return TRUE;
}

// Fills one row per excitation with the SPL difference between model 0 and the last model, seen at
// the target in the same list position. It reads the project as it stands, so calls before and
// after an update give different stages of the correction.
BOOL CVQLT2JunctionCorrect::CalculateSplDifferences(Table& table) {
    const int m = Solver()->GetModelProjectCount() - 1;
    const int bands = BandCount();
    ResizeMatrix(table, static_cast<int>(m_listExcitation.GetCount()), bands);
    POSITION target = m_listTarget.GetHeadPosition();
    int i = 0;
    for (POSITION pos = m_listExcitation.GetHeadPosition(); pos && target; ++i) {
        const CString& excitation = m_listExcitation.GetNext(pos);
        const CString& tgt = m_listTarget.GetNext(target);
        CQoArray<double> values;
        values.SetSize(bands);
        if (!CVQLT2LeakParameterStudy(m_pProject).CalculateSplDifference(0, m, excitation, tgt, values))
            return FALSE;
        for (int b = 0; b < bands && b < values.GetSize(); ++b)
            table[static_cast<size_t>(i)][static_cast<size_t>(b)] = values[b];
    }
    return TRUE;
}

// Reduces each cavity to one value per band by adding the contributions of all subsystems, once
// for model 0 and once for the copy. Comparing the two tables shows which cavities the imported
// data affected.
BOOL CVQLT2JunctionCorrect::ReadCavityIL() {
    CVQNWrapper* vqn = Solver();
    const int m = vqn->GetModelProjectCount() - 1;
    CVQNModelProject base, modified;
    if (!vqn->FindModelProject(0, &base) || !vqn->FindModelProject(m, &modified))
        return FALSE;
    const int bands = BandCount();
    const int k = static_cast<int>(m_listCavity.GetCount());
    ResizeMatrix(m_baseIL, k, bands);
    ResizeMatrix(m_modIL, k, bands);
    int row = 0;
    for (POSITION pos = m_listCavity.GetHeadPosition(); pos; ++row) {
        const CString& cavity = m_listCavity.GetNext(pos);
        CQoCOM_VecFunc baseIL, modIL;
        if (!base.GetCavityILDataObject(cavity, &baseIL, 1) ||
            !modified.GetCavityILDataObject(cavity, &modIL, 1))
            return FALSE;
        const int count = baseIL.GetSubsystemCount();
        // The two sums run over the same subsystems only when both functions have them.
        if (modIL.GetSubsystemCount() != count)
            return FALSE;
        for (int b = 0; b < bands; ++b) {
            double baseSum = 0.0, modSum = 0.0;
            for (int j = 0; j < count; ++j) {
                baseSum += baseIL.GetValue(b, j);
                modSum += modIL.GetValue(b, j);
            }
            m_baseIL[static_cast<size_t>(row)][static_cast<size_t>(b)] = baseSum;
            m_modIL[static_cast<size_t>(row)][static_cast<size_t>(b)] = modSum;
        }
    }
    Dump(m_baseIL, "base_IL", m_listCavity);
    Dump(m_modIL, "mod_IL", m_listCavity);
    return TRUE;
}

// Call this after ReadCavityIL has filled both tables. The rows of m_modTDLF later follow the
// order found here.
void CVQLT2JunctionCorrect::FindChangedCavities(CQoArray<int>& positions) {
    Table difference;
    ResizeMatrix(difference, static_cast<int>(m_listCavity.GetCount()), BandCount());
    SubtractIL(difference, m_baseIL, m_modIL);
    SelectChangedCavities(positions, difference);
    ListChangedCavities(positions);
}

void CVQLT2JunctionCorrect::SubtractIL(Table& difference, const Table& base, const Table& modified) {
    for (size_t k = 0; k < difference.size() && k < base.size() && k < modified.size(); ++k)
        for (size_t b = 0; b < difference[k].size() && b < base[k].size() && b < modified[k].size(); ++b)
            difference[k][b] = modified[k][b] - base[k][b];
}

// A cavity changed when any band differs: changes of opposite sign in two bands do not cancel, and a
// difference that is no number counts as a change.
void CVQLT2JunctionCorrect::SelectChangedCavities(CQoArray<int>& positions, const Table& difference) {
    for (size_t k = 0; k < difference.size(); ++k)
        if (std::any_of(difference[k].begin(), difference[k].end(), [](double d) { return d != 0.0; }))
            positions.Add(static_cast<int>(k));
}

void CVQLT2JunctionCorrect::ListChangedCavities(const CQoArray<int>& positions) {
    for (int j = 0; j < positions.GetSize(); ++j)
        m_listChanged.AddTail(vq::listEntry(m_listCavity, positions[j]));
}

// The cavity pairs, their stage factors in every band in both models, and the ASEA updates of both.
BOOL CVQLT2JunctionCorrect::ApplyAllCavityPairFactors() {
    m_listPairFirst.RemoveAll();
    m_listPairSecond.RemoveAll();
    // The pairs depend on the changed cavities and the excitations, and the factor table is sized
    // from their number, so they have to be built first.
    BuildCavityPairs(m_listPairFirst, m_listPairSecond);
    const int bands = BandCount();
    ResizeMatrix(m_pairFactor, static_cast<int>(m_listPairFirst.GetCount()), bands);
    // One pass per band sets the factors of all pairs. The ASEA updates follow once at the end,
    // when every band is in place in both models.
    for (int b = 0; b < bands; ++b)
        if (!ApplyCavityPairFactors(m_dBeta, BandColumn(m_measured, b), b))
            return FALSE;
    UpdateASEA(FALSE);
    UpdateASEA(TRUE);
    return TRUE;
}

// Junctions come first and damping second. The second difference is calculated with the new
// junction factors in place, so ModifyTDLF only makes up for what they left over; the third shows
// the result of both.
BOOL CVQLT2JunctionCorrect::CorrectCavityJunctions(const CQoArray<int>& positions) {
    if (!ApplyAllCavityPairFactors())
        return FALSE;
    if (!CalculateSplDifferences(m_calSplDiff2) || !ModifyTDLF(positions, m_calSplDiff2) ||
        !CalculateSplDifferences(m_calSplDiff3))
        return FALSE;
    Dump(m_pairFactor, "AA_AJMod", m_listPairFirst);
    Dump(m_modTDLF, "ModTDLF", m_listChanged);
    Dump(m_calSplDiff2, "CalSplDiff2", m_listExcitation);
    Dump(m_calSplDiff3, "CalSplDiff3", m_listExcitation);
    return TRUE;
}

// Cuts the light plates first and updates both models, so that the second difference shows the
// effect of the cut alone. The cavity pair factors follow, and the third difference covers both.
// No TDLF is changed here.
BOOL CVQLT2JunctionCorrect::CorrectLightPlateJunctions() {
    if (!CutLightPlateJunctions())
        return FALSE;
    UpdateASEA(FALSE);
    UpdateASEA(TRUE);
    if (!CalculateSplDifferences(m_calSplDiff2))
        return FALSE;
    if (!ApplyAllCavityPairFactors())
        return FALSE;
    if (!CalculateSplDifferences(m_calSplDiff3))
        return FALSE;
    Dump(m_cutFactor, "AS_AJMod", m_listCutCavity);
    Dump(m_pairFactor, "AA_AJMod", m_listPairFirst);
    Dump(m_calSplDiff2, "CalSplDiff2", m_listExcitation);
    Dump(m_calSplDiff3, "CalSplDiff3", m_listExcitation);
    return TRUE;
}

// Pairs each changed cavity that is also an excitation with every cavity connected to it. If A and
// B are connected and both are changed and excited, the lists hold A-B as well as B-A;
// BuildFinalCavityFactors later brings the two to one value.
void CVQLT2JunctionCorrect::BuildCavityPairs(CStringList& first, CStringList& second) {
    for (POSITION pos = m_listChanged.GetHeadPosition(); pos;) {
        const CString& c = m_listChanged.GetNext(pos);
        if (FindInStringList(m_listExcitation, c) < 0)
            continue;
        for (POSITION a = m_listCavity.GetHeadPosition(); a;) {
            const CString& cavity = m_listCavity.GetNext(a);
            if (cavity != c && GetConnection(c, cavity) == 1) {
                first.AddTail(c);
                second.AddTail(cavity);
            }
        }
    }
}

BOOL CVQLT2JunctionCorrect::ApplyCavityPairFactors(double beta, const CQoArray<double>& column, int band) {
    POSITION second = m_listPairSecond.GetHeadPosition();
    int p = 0;
    for (POSITION pos = m_listPairFirst.GetHeadPosition(); pos && second; ++p) {
        const CString& a = m_listPairFirst.GetNext(pos);
        const CString& b = m_listPairSecond.GetNext(second);
        // The factor depends on the first cavity only, so all pairs starting with the same cavity
        // get the same value in a band. It is stored and applied unclamped here; the limits apply
        // only in the final model.
        const double f = GetCavityPairFactor(beta, column, a);
        if (p < static_cast<int>(m_pairFactor.size()) &&
            band < static_cast<int>(m_pairFactor[static_cast<size_t>(p)].size()))
            m_pairFactor[static_cast<size_t>(p)][static_cast<size_t>(band)] = f;
        if (!SetJunctionFactor(a, b, f, band))
            return FALSE;
    }
    return TRUE;
}

// The mean measured difference of the cavity's own excitations; no such column leaves the junction as it is.
double CVQLT2JunctionCorrect::GetCavityPairFactor(double beta, const CQoArray<double>& column,
                                                  LPCSTR cavity) {
    double sum = 0.0;
    int count = 0;
    int i = 0;
    for (POSITION pos = m_listExcitation.GetHeadPosition(); pos; ++i) {
        if (m_listExcitation.GetNext(pos) == cavity && i < column.GetSize()) {
            sum += column[i];
            ++count;
        }
    }
    if (count == 0)
        return 1.0;
    const double mean = sum / count;
    return std::pow(10.0, mean * beta * 0.1);
}

// A name that is not in the subsystem list counts as not connected.
int CVQLT2JunctionCorrect::GetConnection(LPCSTR a, LPCSTR b) {
    const int i = FindInStringList(m_listSubsystem, a);
    const int j = FindInStringList(m_listSubsystem, b);
    if (i < 0 || j < 0 || i >= static_cast<int>(m_connection.size()) ||
        j >= static_cast<int>(m_connection[static_cast<size_t>(i)].size()))
        return 0;
    return m_connection[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

// Sets the same factor in model 0 and in the last model, so that a junction correction does not
// itself create a difference between them. A failure in model 0 skips the other one.
BOOL CVQLT2JunctionCorrect::SetJunctionFactor(LPCSTR a, LPCSTR b, double factor, int band) {
    return SetClfMagnification(FALSE, a, b, factor, band) && SetClfMagnification(TRUE, a, b, factor, band);
}

BOOL CVQLT2JunctionCorrect::SetClfMagnification(BOOL last, LPCSTR a, LPCSTR b, double factor, int band) {
    CVQNWrapper* vqn = Solver();
    // The index is worked out on each call, because the number of models changes while the run
    // copies and removes them.
    const int index = last ? vqn->GetModelProjectCount() - 1 : 0;
    CVQNModelProject model;
    CVQNASEAData asea;
    CQoCOM_Func magnification;
    if (!vqn->FindModelProject(index, &model) || !model.GetASEAData(&asea) ||
        !asea.AddClfMagData(a, b, &magnification))
        return FALSE;
    magnification.SetValue(band, factor);
    return TRUE;
}

// Raises the TDLFs of the changed cavities band by band, using the gap between the measured
// differences and the computed table passed in. The result has one row per changed cavity, in the
// order of positions and m_listChanged.
BOOL CVQLT2JunctionCorrect::ModifyTDLF(const CQoArray<int>& positions, const Table& computed) {
    const int bands = BandCount();
    const int changed = positions.GetSize();
    ResizeMatrix(m_modTDLF, changed, bands);
    for (int b = 0; b < bands; ++b) {
        CQoArray<double> tdlf, scaled;
        GetCavityTDLF(tdlf, b);
        ScaleTDLF(scaled, tdlf, BandColumn(m_measured, b), BandColumn(computed, b), positions);
        for (int j = 0; j < changed; ++j)
            m_modTDLF[static_cast<size_t>(j)][static_cast<size_t>(b)] = scaled[j];
    }
    if (!ApplyUserTDLF(m_listChanged, m_modTDLF))
        return FALSE;
    UpdateHSEA(TRUE);
    return TRUE;
}

// Row n of the table belongs to name n, and writing stops when either runs out. The functions are
// filled completely before the data set is applied under its name.
BOOL CVQLT2JunctionCorrect::ApplyUserTDLF(const CStringList& names, const Table& table) {
    CVQNUserData userData;
    if (!AddUserTDLFData(&userData, kUserTDLF))
        return FALSE;
    const int bands = BandCount();
    size_t row = 0;
    for (POSITION pos = names.GetHeadPosition(); pos && row < table.size(); ++row) {
        CQoCOM_DlfFunc function;
        userData.AddTDlfFunc(names.GetNext(pos), &function);
        for (int b = 0; b < bands; ++b)
            function.SetValue(b, table[row][static_cast<size_t>(b)]);
    }
    ApplyUserData(kUserTDLF);
    return TRUE;
}

// Picks the cavity rows out of the table of all subsystems and returns them in the order of
// m_listCavity, which is what the indices in positions refer to.
void CVQLT2JunctionCorrect::GetCavityTDLF(CQoArray<double>& tdlf, int band) {
    tdlf.SetSize(static_cast<int>(m_listCavity.GetCount()));
    int k = 0;
    for (POSITION pos = m_listCavity.GetHeadPosition(); pos; ++k) {
        const int row = FindInStringList(m_listSubsystem, m_listCavity.GetNext(pos));
        tdlf[k] = row >= 0 && row < static_cast<int>(m_tdlf.size()) &&
                          band < static_cast<int>(m_tdlf[static_cast<size_t>(row)].size())
                      ? m_tdlf[static_cast<size_t>(row)][static_cast<size_t>(band)]
                      : 0.0;
    }
}

void CVQLT2JunctionCorrect::ScaleTDLF(CQoArray<double>& result, const CQoArray<double>& tdlf,
                                      const CQoArray<double>& measured, const CQoArray<double>& computed,
                                      const CQoArray<int>& positions) {
    result.SetSize(positions.GetSize());
    for (int j = 0; j < positions.GetSize(); ++j) {
        const int k = positions[j];
        // Two indices are in play: j counts the changed cavities and finds the name for the
        // factor, while k is that cavity's place in the full cavity list and finds its TDLF.
        // Swapping them would scale the wrong cavity.
        result[j] = GetTDLFFactor(measured, computed, j) * (k >= 0 && k < tdlf.GetSize() ? tdlf[k] : 0.0);
    }
}

// Only a cavity whose computed difference stays below the measured one gets more damping.
double CVQLT2JunctionCorrect::GetTDLFFactor(const CQoArray<double>& measured,
                                            const CQoArray<double>& computed, int changed) {
    const CString name = vq::listEntry(m_listChanged, changed);
    double sum = 0.0;
    int count = 0;
    int i = 0;
    for (POSITION pos = m_listExcitation.GetHeadPosition(); pos; ++i) {
        if (m_listExcitation.GetNext(pos) == name && i < measured.GetSize() && i < computed.GetSize()) {
            sum += computed[i] - measured[i];
            ++count;
        }
    }
    if (count == 0)
        return 1.0;
    const double mean = sum / count;
    return mean < 0.0 ? std::pow(10.0, std::fabs(mean) * 0.1) : 1.0;
}

BOOL CVQLT2JunctionCorrect::AddUserTDLFData(CVQNUserData* pUserData, LPCSTR name) {
    CVQNModelProject model;
    return Solver()->FindModelProject(0, &model) && model.AddUserDefinedTDLFData(name, pUserData);
}

BOOL CVQLT2JunctionCorrect::ApplyUserData(LPCSTR name) {
    CVQNModelProject model;
    return Solver()->FindModelProject(0, &model) && model.ApplyUserDefinedData(name, 0);
}

BOOL CVQLT2JunctionCorrect::UpdateASEA(BOOL last) {
    CVQNWrapper* vqn = Solver();
    return vqn->UpdateASEAData(last ? vqn->GetModelProjectCount() - 1 : 0, FALSE);
}

BOOL CVQLT2JunctionCorrect::UpdateHSEA(BOOL last) {
    CVQNWrapper* vqn = Solver();
    return vqn->UpdateHSEAData(last ? vqn->GetModelProjectCount() - 1 : 0, TRUE, FALSE);
}

// Suppresses every junction between a changed cavity and a light plate connected to it, in all
// bands and both models. Cavity, plate and factor row are recorded together so that
// BuildFinalJunctions can repeat the cuts in the reopened project.
BOOL CVQLT2JunctionCorrect::CutLightPlateJunctions() {
    const int bands = BandCount();
    for (POSITION pos = m_listChanged.GetHeadPosition(); pos;) {
        const CString& c = m_listChanged.GetNext(pos);
        for (POSITION s = m_listLightPlate.GetHeadPosition(); s;) {
            const CString& plate = m_listLightPlate.GetNext(s);
            if (GetConnection(c, plate) != 1)
                continue;
            m_listCutCavity.AddTail(c);
            m_listCutPlate.AddTail(plate);
            std::vector<double>& row = m_cutFactor.emplace_back(static_cast<size_t>(bands), 0.0);
            for (int b = 0; b < bands; ++b) {
                row[static_cast<size_t>(b)] = kCutFactor;
                if (!SetJunctionFactor(c, plate, kCutFactor, b))
                    return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL CVQLT2JunctionCorrect::SaveSolverProjectAs(LPCSTR suffix) {
    CVQNWrapper* vqn = Solver();
    const BOOL saved = vqn->SaveAs(InsertFileNameSuffix(m_strVQNPath, suffix));
    // The project is closed even when saving failed; the result is kept beforehand so the caller
    // still learns of it.
    vqn->CloseProjectFile();
    return saved;
}

// Starts again from the step's own file, since the trial corrections were saved under another
// name. Only the merged and limited values are applied to it.
BOOL CVQLT2JunctionCorrect::BuildFinalModel() {
    CVQNWrapper* vqn = Solver(m_strVQNPath);
    if (!vqn)
        return FALSE;
    const int bands = BandCount();
    // The table is empty when the kind of change does not touch the TDLFs or when no cavity
    // changed; the damping then stays as it is.
    if (!m_modTDLF.empty()) {
        BuildFinalTDLF(m_finalTDLF, m_listFinalTDLF);
        if (!ApplyUserTDLF(m_listFinalTDLF, m_finalTDLF))
            return FALSE;
    }
    // The copy is made after the TDLFs are set on model 0, so it is taken from the corrected
    // state, and before the junctions, because SetJunctionFactor needs both models to exist.
    if (!vqn->CopyModelProject(0, kModelName, TRUE, FALSE))
        return FALSE;
    if (!BuildFinalJunctions(m_finalJunction))
        return FALSE;
    // The final table has one row per pair in list order. Without pairs, as for a change of TDLFs
    // only, the loop does nothing.
    POSITION second = m_listPairSecond.GetHeadPosition();
    size_t p = 0;
    for (POSITION pos = m_listPairFirst.GetHeadPosition(); pos && second && p < m_finalJunction.size(); ++p) {
        const CString& a = m_listPairFirst.GetNext(pos);
        const CString& b = m_listPairSecond.GetNext(second);
        for (int band = 0; band < bands; ++band)
            if (!SetJunctionFactor(a, b, m_finalJunction[p][static_cast<size_t>(band)], band))
                return FALSE;
    }
    UpdateASEA(FALSE);
    UpdateASEA(TRUE);
    const BOOL saved = vqn->Save();
    vqn->CloseProjectFile();
    if (!saved)
        return FALSE;
    Dump(m_finalTDLF, "FinalTDLF", m_listFinalTDLF);
    Dump(m_finalJunction, "FinalAJ", m_listPairFirst);
    return TRUE;
}

void CVQLT2JunctionCorrect::BuildFinalTDLF(Table& finalTable, CStringList& names) {
    CStringList sorted;
    for (POSITION pos = m_listChanged.GetHeadPosition(); pos;)
        sorted.AddTail(m_listChanged.GetNext(pos));
    // Sorting puts equal names next to each other, so comparing with the last name kept is enough
    // to drop repeats. Only a local copy is sorted, because the rows of m_modTDLF still follow
    // m_listChanged.
    SortStringList(sorted);
    names.RemoveAll();
    for (POSITION pos = sorted.GetHeadPosition(); pos;) {
        const CString& name = sorted.GetNext(pos);
        if (names.IsEmpty() || names.GetTail() != name)
            names.AddTail(name);
    }
    AverageTDLFRows(finalTable, names, m_listChanged, m_modTDLF);
}

void CVQLT2JunctionCorrect::AverageTDLFRows(Table& out, const CStringList& names, const CStringList& list,
                                            const Table& table) {
    const int bands = BandCount();
    ResizeMatrix(out, static_cast<int>(names.GetCount()), bands);
    size_t q = 0;
    for (POSITION pos = names.GetHeadPosition(); pos; ++q) {
        const CString& name = names.GetNext(pos);
        std::vector<double> sum(static_cast<size_t>(bands), 0.0);
        int count = 0;
        size_t r = 0;
        for (POSITION l = list.GetHeadPosition(); l; ++r) {
            if (list.GetNext(l) != name || r >= table.size())
                continue;
            for (size_t b = 0; b < sum.size() && b < table[r].size(); ++b)
                sum[b] += table[r][b];
            ++count;
        }
        for (size_t b = 0; b < sum.size() && count > 0; ++b)
            out[q][b] = sum[b] / count;
    }
}

// Handles the two junction kinds differently: cavity pair factors are only calculated into the
// table for the caller to apply, while the light plate cuts are written to both models right here.
BOOL CVQLT2JunctionCorrect::BuildFinalJunctions(Table& finalTable) {
    if (!m_listPairFirst.IsEmpty())
        BuildFinalCavityFactors(finalTable, m_pairFactor, m_listPairFirst, m_listPairSecond);
    const int bands = BandCount();
    POSITION plate = m_listCutPlate.GetHeadPosition();
    size_t p = 0;
    for (POSITION pos = m_listCutCavity.GetHeadPosition(); pos && plate && p < m_cutFactor.size(); ++p) {
        const CString& c = m_listCutCavity.GetNext(pos);
        const CString& s = m_listCutPlate.GetNext(plate);
        for (int b = 0; b < bands && b < static_cast<int>(m_cutFactor[p].size()); ++b)
            if (!SetJunctionFactor(c, s, m_cutFactor[p][static_cast<size_t>(b)], b))
                return FALSE;
    }
    return TRUE;
}

// The clamped smallest factor found for a junction in either direction.
void CVQLT2JunctionCorrect::BuildFinalCavityFactors(Table& finalTable, const Table& factors,
                                                    const CStringList& first, const CStringList& second) {
    std::vector<CString> a, b;
    for (POSITION pos = first.GetHeadPosition(); pos;)
        a.push_back(first.GetNext(pos));
    for (POSITION pos = second.GetHeadPosition(); pos;)
        b.push_back(second.GetNext(pos));
    const size_t pairs = std::min({a.size(), b.size(), factors.size()});
    const int bands = BandCount();
    ResizeMatrix(finalTable, static_cast<int>(pairs), bands);
    for (int band = 0; band < bands; ++band) {
        const size_t k = static_cast<size_t>(band);
        for (size_t p = 0; p < pairs; ++p) {
            if (k >= factors[p].size())
                continue;
            double f = ClampFactor(factors[p][k]);
            for (size_t q = 0; q < pairs; ++q) {
                if (q == p || k >= factors[q].size())
                    continue;
                const bool same = a[q] == a[p] && b[q] == b[p];
                const bool reverse = a[q] == b[p] && b[q] == a[p];
                // Compares with the unclamped input, not with results already written, so the
                // outcome does not depend on the order of the pairs.
                if (same || reverse)
                    f = ClampFactor(std::min(f, factors[q][k]));
            }
            finalTable[p][k] = f;
        }
    }
}

// With limits 0.5 and 2.0, 0.2 becomes 0.5, 1.3 stays and 5.0 becomes 2.0. A value that is not a
// number fails both comparisons and yields the upper limit.
double CVQLT2JunctionCorrect::ClampFactor(double x) const {
    if (x < m_dLowerLimit)
        return m_dLowerLimit;
    if (x <= m_dUpperLimit)
        return x;
    return m_dUpperLimit;
}

// Imports the second file's data into the final copy, which BuildFinalModel left as the last
// model, and calculates the difference once more with the final factors.
BOOL CVQLT2JunctionCorrect::RecalculateFinal() {
    CVQNWrapper* vqn = Solver(m_strVQNPath);
    if (!vqn)
        return FALSE;
    const int m = vqn->GetModelProjectCount() - 1;
    if (m < 0)
        return FALSE;
    if (!vq::importPrePost(vqn, m, m_strVQNRBPath, nullptr))
        return FALSE;
    if (!CalculateSplDifferences(m_calSplDiffFinal))
        return FALSE;
    Dump(m_calSplDiffFinal, "OUTPUT", m_listExcitation);
    return TRUE;
}

BOOL CVQLT2JunctionCorrect::RemoveModifiedModel() {
    CVQNWrapper* vqn = Solver(m_strVQNPath);
    if (!vqn)
        return FALSE;
    const int m = vqn->GetModelProjectCount() - 1;
    // Index 0 is the corrected model itself and is never removed. With no copy present there is
    // nothing to delete or save, and the call still succeeds.
    if (m >= 1) {
        vqn->RemoveModelProject(m);
        if (!vqn->Save())
            return FALSE;
    }
    return TRUE;
}
