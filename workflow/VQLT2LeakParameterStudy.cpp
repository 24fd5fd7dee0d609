/*
 * Fits the leak widths of a solver model towards measured level differences, band by band, and
 * writes the widths into the pre/post project as rows per band. Execute runs the stages in order:
 * leaks and paths go to the input sheet, parameters and measurements are read back from it, the
 * model is solved once for all bands, and then each band of the evaluation range is fitted by
 * repeated solving. The position of a leak in m_arrLeak is also its row in the measured, automatic
 * and manual tables. The model holds a single width per leak, so a band is fitted by setting that
 * band's widths in the model, saving it and solving again. A dialog afterwards lets the engineer
 * change widths by hand through the same solving path.
 */
#include "workflow/VQLT2LeakParameterStudy.h"

#include <algorithm>
#include <cmath>

#include "app/DlgProgress.h"
#include "app/DlgUdLeakWidth.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNRBLeak.h"
#include "bridges/VQNRBWorksheet.h"
#include "bridges/VQNRBWrapper.h"
#include "bridges/VQNUserData.h"
#include "bridges/VQNWrapper.h"
#include "datacore/model/QoTableData.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2Util.h"

namespace {

constexpr const char* kInputSheet = "Leak_INPUT";
constexpr const char* kOutputSheet = "Leak_OUTPUT";
// Text in column 2 that opens a block on the input sheet. ClearLeakSheet compares cells with it to
// find where the second block begins, so it must equal the sheet's own caption exactly.
constexpr const char* kBlockCaption = "板金ワークシート名";
// Takes the place of a leak name in CopyModelWithLeaks to build the reference model that every
// single-leak model is compared with.
constexpr const char* kFullMask = "FULLMASK";

CString message(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// One progress loop over the bands: the window that started it (the innermost modal window over the
// main window, or the main window) takes no input until the loop ends, so that nothing re-enters the
// calculation through the pumps; the progress window stays usable.
class BandProgress {
public:
    // The starting window is disabled only if it was enabled, and m_disabled remembers that. A
    // window that something else had already disabled therefore stays disabled when the loop ends.
    BandProgress(LPCSTR text, int bands) {
        m_starter = CWnd::GetSafeOwner(nullptr);
        m_disabled = m_starter && m_starter->IsWindowEnabled();
        if (m_disabled)
            m_starter->EnableWindow(FALSE);
        CDlgProgress* progress = CDlgProgress::Show(nullptr);
        if (progress) {
            progress->SetMessage(text, TRUE);
            progress->SetRange(0, bands, 1);
        }
    }
    ~BandProgress() {
        CDlgProgress::Close();
        // The window may have been destroyed while the loop pumped messages, so its handle is
        // tested before it is enabled again.
        if (m_disabled && m_starter->IsWindow())
            m_starter->EnableWindow(TRUE);
    }
    // One pump, then the band's status; FALSE when the engineer cancelled.
    bool step(const CString& bandText) {
        // Without a progress window there is nothing to cancel and the step counts as passed, so
        // the calculation also runs when the window could not be shown.
        CDlgProgress* progress = CDlgProgress::instance();
        if (progress && progress->CheckCancel())
            return false;
        // The window may have gone during the pump.
        if ((progress = CDlgProgress::instance()) != nullptr) {
            CString status;
            status.Format("%s[Hz]", static_cast<LPCSTR>(bandText));
            progress->SetStatus(status, TRUE);
            progress->StepIt();
        }
        return true;
    }

private:
    CWaitCursor m_wait;
    CWnd* m_starter = nullptr;
    bool m_disabled = false;
};

// Gives null when there is no application object or no open document. Execute then returns FALSE
// at once and GetBandCount gives 0.
CVQLT2Project* openProject() {
    CVQLT2App* app = theVQLT2App();
    return app && app->m_pDoc ? app->m_pDoc->GetProject() : nullptr;
}

} // namespace

CVQLT2LeakParameterStudy::CVQLT2LeakParameterStudy() : CVQLT2LeakParameterStudy(openProject()) {}

CVQLT2LeakParameterStudy::CVQLT2LeakParameterStudy(CVQLT2Project* pProject) : m_pProject(pProject) {}

CVQLT2LeakParameterStudy::~CVQLT2LeakParameterStudy() = default;

int CVQLT2LeakParameterStudy::GetBandCount() const {
    return m_pProject ? static_cast<int>(m_pProject->m_listFreq.GetCount()) : 0;
}

CString CVQLT2LeakParameterStudy::GetBandText(int band) const {
    return m_pProject ? vq::listEntry(m_pProject->m_listFreq, band) : CString();
}

// Builds the leak[part] form, for example L1[P1], which is also how the description entries that
// WriteLeakSheet matches are spelled.
CString CVQLT2LeakParameterStudy::LeakCaption(int leak) const {
    const tagVQNRBLeak& r = m_arrLeak[leak];
    CString s;
    s.Format("%s[%s]", static_cast<LPCSTR>(r.m_strLeakName), static_cast<LPCSTR>(r.m_strPartName));
    return s;
}

// Names no path, so it relies on GetModelInfo having asked for the project by its path earlier in
// the run.
CVQNWrapper* CVQLT2LeakParameterStudy::Solver() {
    m_bReachedCompanion = TRUE;
    return theVQLT2App()->GetVQNWrapper(nullptr, 0, FALSE);
}

// --- Stages -----------------------------------------------------------------------------

BOOL CVQLT2LeakParameterStudy::Execute() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    const int n = group->GetCount();
    // At least two models are needed, because the first one alone does not count: with n = 1 the
    // test is 0 < 1 and the run stops, with n = 2 the model at index 1 is used.
    if (n - 1 < 1) {
        AfxMessageBox(IDS_NEED_BASE_MODEL, MB_OK);
        return FALSE;
    }
    // A leak block holds 21 bands: more would run the measured rows into the next block.
    if (GetBandCount() > kMaxBands) {
        CString text;
        text.Format(IDS_LEAK_TOO_MANY_BANDS, GetBandCount(), static_cast<int>(kMaxBands));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The last model of the group is the one that is fitted. Both paths must be set before the
    // stages run, since the stages write them to the sheet and open the projects with them.
    CVQLT2AseaModel* reference = group->GetModel(n - 1);
    m_strVQNPath = reference->GetVQNPath();
    m_strVQNRBPath = reference->GetVQNRBPath();
    // The order matters: GetLeakInfo clears and refills the input sheet, GetModelInfo adds the
    // solver path, and RunStudy reads the sheet back. The first stage that is cancelled or fails
    // ends the run.
    if (!GetLeakInfo() || !GetModelInfo() || !RunStudy())
        return FALSE;
    // RunStudy has already written the automatic widths to the pre/post project, so cancelling the
    // dialog keeps those.
    EditUserWidths();
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::GetLeakInfo() {
    if (AfxMessageBox(IDS_LEAK_CLEAR_LEAKS, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    CWaitCursor wait;
    CVQLT2InputData* input = m_pProject->GetInputData();
    CQoArray<tagVQNRBLeak> records;
    m_bReachedCompanion = TRUE;
    // The leaks are loaded before the sheet is touched, so a failed load leaves the earlier
    // contents of the sheet in place.
    if (!m_pProject->LoadLeakList(m_strVQNRBPath, records))
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE);
    if (!excel)
        return FALSE;
    ClearLeakSheet();
    WriteLeakSheet(input->m_listDescription, input->m_deltaSpl, records);
    wait.Restore();
    AfxMessageBox(IDS_LEAK_LEAKS_READ, MB_OK);
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::GetModelInfo() {
    if (AfxMessageBox(IDS_LEAK_CLEAR_MODEL, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    m_bReachedCompanion = TRUE;
    CVQNWrapper* solver = theVQLT2App()->GetVQNWrapper(m_strVQNPath, 0, FALSE);
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE);
    if (!solver || !excel)
        return FALSE;
    if (!vq::selectSheetByName(excel, kInputSheet))
        return FALSE;
    excel->SetCellText(9, 3, GetFileName(m_strVQNPath, TRUE));
    excel->SetCellText(9, 6, m_strVQNPath);
    AfxMessageBox(IDS_LEAK_MODEL_READ, MB_OK);
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::RunStudy() {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    if (!vq::selectSheetByName(excel, kInputSheet))
        return FALSE;
    // The sheet is brought up before the question and read only after OK, so parameters and
    // measured levels that the engineer enters until then are used.
    excel->ActivateSheet(kInputSheet);
    excel->SetVisible(TRUE);
    if (AfxMessageBox(IDS_LEAK_RUN_STUDY, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    CWaitCursor wait;
    if (!ReadParameters())
        return FALSE;
    // Both ends of the evaluation range must be bands of the list, or nothing meaningful is fitted.
    if (m_pProject->GetEvalStartBandIndex() < 0 || m_pProject->GetEvalEndBandIndex() < 0) {
        CString text;
        CVQLT2InputData* input = m_pProject->GetInputData();
        text.Format(IDS_LEAK_BAND_RANGE_MISSING, static_cast<LPCSTR>(input->GetFreqStart()),
                    static_cast<LPCSTR>(input->GetFreqEnd()));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!CalculateInitialSpl() || !CalculateLeakWidth())
        return FALSE;
    // Reached only when every band in the range was fitted. A cancelled or partly failed fit
    // leaves the pre/post project without new widths.
    return WriteWidthsToPrePost(m_tblAutoWidth);
}

// --- Sheet input ----------------------------------------------------------------------------

void CVQLT2LeakParameterStudy::ClearLeakSheet() {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    if (!vq::selectSheetByName(excel, kInputSheet))
        return;
    excel->SetCellText(8, 3, GetFileName(m_strVQNRBPath, TRUE));
    excel->SetCellText(8, 6, m_strVQNRBPath);
    // Empties the first block but keeps its rows, because WriteLeakSheet uses it as the template
    // for the others. In each row the cells are cleared from column 3 up to the first empty one.
    // The loop ends at an empty cell in column 2 or at the caption of a second block.
    int r = kFirstBlockRow;
    for (;; ++r) {
        CString caption = excel->GetCellText(r, 2);
        if (caption.IsEmpty() || (r > kFirstBlockRow && caption == kBlockCaption))
            break;
        if (r == 22)
            continue;
        for (int c = 3; !excel->GetCellText(r, c).IsEmpty(); ++c)
            excel->SetCellText(r, c, "");
    }
    // A filled cell here means the loop stopped at a second block. Everything from there to the
    // first empty cell of column 2 is removed, which leaves the template block alone.
    if (!excel->GetCellText(r, 2).IsEmpty()) {
        int e = r + 1;
        while (!excel->GetCellText(e, 2).IsEmpty())
            ++e;
        excel->DeleteRows(r, e);
    }
    // The old results belong to the leaks just cleared, so their sheet goes too. Sheet numbers
    // start at 1, and a value of 0 or less means that the sheet was not found.
    int output = excel->FindSheet(kOutputSheet);
    if (output > 0)
        excel->DeleteSheet(output);
}

void CVQLT2LeakParameterStudy::WriteLeakSheet(const CStringList& descriptions, const CVQLT2Matrix& measured,
                                              const CQoArray<tagVQNRBLeak>& records) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    if (!vq::selectSheetByName(excel, kInputSheet))
        return;
    // Tells whether a leak[part] text is among the descriptions of the measured data. A part gets
    // a block only when one of its leaks has such an entry.
    auto isEntry = [&](const CString& text) {
        for (POSITION pos = descriptions.GetHeadPosition(); pos;)
            if (descriptions.GetNext(pos) == text)
                return true;
        return false;
    };
    int block = kFirstBlockRow, end = kFirstBlockRow + kBlockRows - 1;
    std::vector<CString> written;
    const size_t bands = measured.empty() ? 0 : measured[0].size();
    for (int i = 0; i < records.GetSize(); ++i) {
        const tagVQNRBLeak& r = records[i];
        // One block holds all leaks of a part, so further records of a part that already has its
        // block are passed over.
        if (std::find(written.begin(), written.end(), r.m_strPartName) != written.end())
            continue;
        const CString tag = "[" + r.m_strPartName + "]";
        if (!isEntry(r.m_strLeakName + tag))
            continue;
        // The still empty block is copied below itself before it is filled, so an empty template
        // is always ready for the next part. After two parts there are three blocks, and the third
        // is the spare one removed at the end.
        excel->CopyInsertRows(block, end, end + 1);
        excel->SetCellText(block, 3, r.m_strPartName);
        written.push_back(r.m_strPartName);
        int c = 3, j = 0;
        // j counts every description, including those skipped by continue, because it is the row
        // of that entry in the measured table. Column c moves on only when a leak is written, so
        // the leaks of a part stand side by side without gaps.
        for (POSITION pos = descriptions.GetHeadPosition(); pos; ++j) {
            const CString entry = descriptions.GetNext(pos);
            if (entry.Find(tag) < 0)
                continue;
            int q = 0;
            while (q < records.GetSize() && records[q].m_strLeakName + tag != entry)
                ++q;
            if (q == records.GetSize())
                continue;
            excel->SetCellText(block + 2, c, records[q].m_strLeakName);
            excel->SetCellText(block + 3, c, records[q].m_strCavity);
            excel->SetCellText(block + 4, c, records[q].m_strSurfaceCavity);
            // The measured levels start 29 rows below the block's top, one row per band: band 0
            // goes to block + 29 and band 20 to block + 49. ReadMeasuredColumn uses the same
            // offset.
            for (size_t b = 0; b < bands && static_cast<size_t>(j) < measured.size(); ++b)
                if (b < measured[j].size())
                    excel->SetCellText(block + 29 + static_cast<int>(b), c, vq::formatNumber(measured[j][b]));
            ++c;
        }
        block += kBlockRows;
        end += kBlockRows;
    }
    // Removes the spare template. When no part was written, the block is the template itself and
    // must stay.
    if (block > kFirstBlockRow)
        excel->DeleteRows(block, block + kBlockRows);
}

BOOL CVQLT2LeakParameterStudy::ReadParameters() {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    if (!vq::selectSheetByName(excel, kInputSheet))
        return FALSE;
    // An empty cell gives the default; any other text must be a number as a whole field.
    bool valid = true;
    // A bad text only clears the flag, so all three cells are read before the single message is
    // shown.
    auto read = [&](int column, double fallback) {
        CString text = excel->GetCellText(13, column);
        if (text.IsEmpty())
            return fallback;
        double v = 0;
        if (!vq::readNumberStrict(text, v))
            valid = false;
        return v;
    };
    // With the defaults, a leak more than 0.5 above its measured level has its width multiplied by
    // 0.8 in each pass, and one more than 0.5 below has it multiplied by 1.2.
    m_dDownFactor = read(2, 0.8);
    m_dUpFactor = read(3, 1.2);
    m_dTolerance = read(4, 0.5);
    m_dNegTolerance = -m_dTolerance;
    // The factors must lie on their own sides of 1, or a reducing pass would not reduce and an
    // enlarging pass would not enlarge. Because the conditions are negated, a value that is not a
    // number is refused as well.
    if (!valid || !(m_dDownFactor > 0 && m_dDownFactor < 1) || !(m_dUpFactor > 1) || !(m_dTolerance > 0)) {
        AfxMessageBox(IDS_LEAK_BAD_PARAMETERS, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (excel->GetCellText(kFirstBlockRow, 3).IsEmpty())
        return TRUE;
    // Reading goes block by block and then column by column, and this order fixes the index of
    // each leak. WriteOutputSheet walks the output sheet in the same order and depends on it.
    for (int block = kFirstBlockRow; !excel->GetCellText(block, 3).IsEmpty(); block += kBlockRows)
        for (int c = 3; !excel->GetCellText(block + 2, c).IsEmpty(); ++c) {
            tagVQNRBLeak r;
            r.m_strPartName = excel->GetCellText(block, 3);
            r.m_strLeakName = excel->GetCellText(block + 2, c);
            r.m_strCavity = excel->GetCellText(block + 3, c);
            r.m_strSurfaceCavity = excel->GetCellText(block + 4, c);
            m_arrLeak.Add(r);
            // Adds one row to the measured table for the leak just added, which keeps both at the
            // same index.
            if (!ReadMeasuredColumn(block, c, m_tblMeasured))
                return FALSE;
        }
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::ReadMeasuredColumn(int block, int column, CVQLT2Matrix& table) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    const int bands = GetBandCount();
    table.emplace_back(static_cast<size_t>(bands), 0.0);
    for (int b = 0; b < bands; ++b) {
        CString text = excel->GetCellText(block + 29 + b, column);
        if (text.IsEmpty()) {
            // A missing measurement would be fitted as 0 dB: the engineer fills it first.
            CString leak = excel->GetCellText(block + 2, column), part = excel->GetCellText(block, 3);
            CString band = GetBandText(b);
            band.Trim();
            CString msg;
            msg.Format(IDS_LEAK_NO_MEASURED, static_cast<LPCSTR>(leak), static_cast<LPCSTR>(part),
                       static_cast<LPCSTR>(band));
            AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        table.back()[static_cast<size_t>(b)] = vq::readNumberPrefix(text);
    }
    return TRUE;
}

// --- Sheet output -----------------------------------------------------------------------------

BOOL CVQLT2LeakParameterStudy::CalculateInitialSpl() {
    PrepareOutputSheet();
    // Cleared first so that a text found after a failure belongs to this solve. Only a leak absent
    // from the model sets it, and other failures return without this message.
    m_strMissingLeak.Empty();
    if (!CalculateSpl(-1, m_tblAutoSpl, m_tblAutoWidth)) {
        if (!m_strMissingLeak.IsEmpty()) {
            CString msg;
            msg.Format(IDS_LEAK_NOT_IN_MODEL, static_cast<LPCSTR>(m_strMissingLeak));
            AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
    // A band of -1 stands for all bands, here and in CalculateSpl. This first full solve also
    // gives the tables the size that the later solves of single bands rely on.
    WriteOutputSheet(-1, m_tblAutoSpl, m_tblAutoWidth);
    return TRUE;
}

void CVQLT2LeakParameterStudy::PrepareOutputSheet() {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    int output = excel->FindSheet(kOutputSheet);
    if (output > 0)
        excel->DeleteSheet(output);
    int input = excel->FindSheet(kInputSheet);
    if (input < 1)
        return;
    excel->CopySheet(kOutputSheet, input, input);
    if (!vq::selectSheetByName(excel, kOutputSheet))
        return;
    excel->DeleteAllShapes();
    excel->SetCellText(5, 2, message(IDS_LEAK_INPUT_CAPTION));
    // Both limits are taken before the rows are inserted at row 3, because the insertion shifts
    // everything they were measured on.
    int e = kFirstBlockRow;
    while (!excel->GetCellText(e, 2).IsEmpty())
        ++e;
    int k = 3;
    while (!excel->GetCellText(16, k).IsEmpty())
        ++k;
    // The copy includes e, the first row with an empty column 2, so that an empty row follows the
    // last block and ends the loops that walk down the column.
    excel->CopyInsertRows(16, e, 3);
    excel->SetCellText(2, 2, message(IDS_LEAK_OUTPUT_CAPTION));
    // Row 16 lands on row 3, a shift of 13, so the last filled row e - 1 lands on e - 14. With e =
    // 66, for instance, row 65 becomes row 52.
    excel->SetRangeColor(3, 2, e - 14, k - 1, 2);
    if (excel->GetCellText(4, 2).IsEmpty())
        return;
    const int bands = GetBandCount();
    // Empties both value areas of each copied block, since the lower one still holds the measured
    // levels. Its caption is changed because calculated levels will stand there.
    for (int block = kFirstOutputBlockRow;; block += kBlockRows) {
        for (int c = 3; c < k; ++c)
            for (int b = 0; b < bands; ++b) {
                excel->SetCellText(block + 7 + b, c, "");
                excel->SetCellText(block + 29 + b, c, "");
            }
        excel->SetCellText(block + 28, 2, message(IDS_LEAK_CALC_CAPTION));
        if (excel->GetCellText(block + kBlockRows, 2).IsEmpty())
            break;
    }
}

void CVQLT2LeakParameterStudy::WriteOutputSheet(int band, const CVQLT2Matrix& spl,
                                                const CVQLT2Matrix& widths) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    if (vq::selectSheetByName(excel, kOutputSheet) &&
        !excel->GetCellText(kFirstOutputBlockRow + 2, 3).IsEmpty()) {
        const int bands = GetBandCount(), leaks = m_arrLeak.GetSize();
        // The blocks and columns ReadParameters read, moved up with the output copy; never past the leaks.
        int k = 0;
        for (int block = kFirstOutputBlockRow; k < leaks && !excel->GetCellText(block, 3).IsEmpty();
             block += kBlockRows)
            for (int c = 3; k < leaks && !excel->GetCellText(block + 2, c).IsEmpty(); ++c, ++k) {
                if (static_cast<size_t>(k) >= spl.size() || static_cast<size_t>(k) >= widths.size())
                    continue;
                // A negative band writes all bands, otherwise just the given one. For band 3 the
                // loop runs from 3 to below 4 and fills block rows 10 and 32.
                for (int b = band < 0 ? 0 : band; b < (band < 0 ? bands : band + 1); ++b) {
                    excel->SetCellText(block + 7 + b, c, vq::formatNumber(widths[k][b]));
                    excel->SetCellText(block + 29 + b, c, vq::formatNumber(spl[k][b]));
                }
            }
    }
    // Saved on every call, thus after each solve of the fit, so the workbook file holds the bands
    // finished so far if the run is cancelled.
    excel->SaveWorkbook(nullptr, 43);
}

// --- Level differences and widths ---------------------------------------------------------------

BOOL CVQLT2LeakParameterStudy::CalculateSpl(int band, CVQLT2Matrix& spl, CVQLT2Matrix& widths) {
    // Level differences are found by comparing a model built with the full mask with one model per
    // leak. For a single band, spl and widths must already have their full size, since they are
    // sized only when band is negative.
    CVQNWrapper* vqn = Solver();
    CVQLT2InitialModel builder(m_pProject);
    if (!builder.CopyModelWithLeaks(m_arrLeak, kFullMask))
        return FALSE;
    // The copy just built is the last model project. It stays in place through the loop, and its
    // index stays valid because each leak's model is added after it and removed again.
    const int fullMask = vqn->GetModelProjectCount() - 1;
    const int leaks = m_arrLeak.GetSize(), bands = GetBandCount();
    // Computed into temporaries and stored only when every leak succeeded, so that a failure leaves the
    // tables as they were.
    CVQLT2Matrix newSpl(static_cast<size_t>(leaks), std::vector<double>(static_cast<size_t>(bands), 0.0));
    std::vector<double> newWidth(static_cast<size_t>(leaks), 0.0);
    CVQLT2Matrix bandWidth(static_cast<size_t>(leaks));
    for (int i = 0; i < leaks; ++i) {
        const tagVQNRBLeak& r = m_arrLeak[i];
        if (!builder.CopyModelWithLeaks(m_arrLeak, r.m_strLeakName))
            return FALSE;
        const int model = vqn->GetModelProjectCount() - 1;
        CQoArray<double> values;
        values.SetSize(bands);
        if (!CalculateSplDifference(fullMask, model, r.m_strCavity, r.m_strSurfaceCavity, values))
            return FALSE;
        double width = 0;
        // A leak the model lacks has no width to fit: it would be written out as a closed leak.
        if (!FindLeak(model, r.m_strLeakName, r.m_strCavity, r.m_strSurfaceCavity, &width, nullptr)) {
            m_strMissingLeak = LeakCaption(i);
            vqn->RemoveModelProject(model);
            return FALSE;
        }
        for (int b = 0; b < bands; ++b)
            newSpl[i][b] = values[b];
        newWidth[i] = width;
        vqn->RemoveModelProject(model);
        // The first solve takes its widths from the rows per band in the pre/post record, if those
        // still apply. A solve for one band takes the width found in the model, which is the one
        // just set for that band.
        if (band < 0)
            GetImportedBandWidths(i, width, bandWidth[static_cast<size_t>(i)]);
    }
    if (band < 0) {
        spl.assign(static_cast<size_t>(leaks), std::vector<double>(static_cast<size_t>(bands), 0.0));
        widths.assign(static_cast<size_t>(leaks), std::vector<double>(static_cast<size_t>(bands), 0.0));
    }
    for (int i = 0; i < leaks; ++i)
        for (int b = band < 0 ? 0 : band; b < (band < 0 ? bands : band + 1); ++b) {
            spl[i][b] = newSpl[i][b];
            widths[i][b] = band < 0 ? bandWidth[i][b] : newWidth[i];
        }
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::CalculateSplDifference(int fullMask, int model, LPCSTR source, LPCSTR target,
                                                      CQoArray<double>& result) {
    CVQNWrapper* vqn = Solver();
    CString name;
    // The name carries the source cavity, as in 1W [C1], and the same name then tells the solving
    // call which input to use.
    name.Format("1W [%s]", source);
    CVQNUserData data;
    if (!vqn->Add1WInputPowerData(name, source, &data))
        return FALSE;
    return CVQLT2InitialModel(m_pProject).SolveSplDifference(fullMask, model, name, target, result);
}

BOOL CVQLT2LeakParameterStudy::FindLeak(int model, LPCSTR leak, LPCSTR source, LPCSTR target, double* width,
                                        const double* newWidth) {
    // Reads or writes depending on the pointers: newWidth sets the width and passes depth, length
    // and flow resistance back unchanged, otherwise width receives the present value. The search
    // ends at the first trim that has a leak of this name.
    auto find = [&](CQoCOM_Trims& trims) {
        CQoCOM_Leak found;
        if (!trims.GetLeakFromName(leak, &found))
            return vq::TrimVisit::Next;
        if (newWidth)
            found.SetParams(found.GetDepth(), *newWidth, found.GetLength(), found.GetFlowResistance());
        else if (width)
            *width = found.GetWidth();
        return vq::TrimVisit::Done;
    };
    return vq::visitTrimsBetween(Solver(), model, source, target, find) == vq::TrimVisit::Done;
}

double CVQLT2LeakParameterStudy::GetLeakWidth(int model, LPCSTR leak, LPCSTR source, LPCSTR target) {
    double width = 0;
    // A result of 0 can mean a missing leak as well as a width of 0. CalculateSpl calls FindLeak
    // itself because it has to tell these apart.
    return FindLeak(model, leak, source, target, &width, nullptr) ? width : 0.0;
}

BOOL CVQLT2LeakParameterStudy::SetLeakWidth(int model, LPCSTR leak, LPCSTR source, LPCSTR target,
                                            double width) {
    return FindLeak(model, leak, source, target, nullptr, &width);
}

// --- The automatic fit ---------------------------------------------------------------------------

void CVQLT2LeakParameterStudy::GetSplDifference(std::vector<double>& result, const CVQLT2Matrix& a,
                                                const CVQLT2Matrix& b, int leaks, int band) const {
    result.assign(static_cast<size_t>(leaks), 0.0);
    // Positive means the calculated level difference lies above the measured one, which calls for
    // a smaller width. For example, 12.0 against 11.2 gives 0.8, beyond a tolerance of 0.5.
    for (int i = 0; i < leaks; ++i)
        result[i] = a[i][band] - b[i][band];
}

BOOL CVQLT2LeakParameterStudy::CalculateLeakWidth() {
    const int bands = GetBandCount(), leaks = m_arrLeak.GetSize();
    const int s = m_pProject->GetEvalStartBandIndex(), e = m_pProject->GetEvalEndBandIndex();
    m_bReopenFailed = FALSE;
    std::vector<int> failed;
    {
        BandProgress progress("Calculating leak width...", bands);
        for (int b = 0; b < bands; ++b) {
            // Stepped before the range test, so the progress covers the whole band list and a
            // cancel is noticed in bands that are not fitted too.
            if (!progress.step(GetBandText(b)))
                return FALSE;
            if (b < s || b > e)
                continue;
            // The band's columns before its passes, put back when a re-solve fails.
            std::vector<double> keptSpl(static_cast<size_t>(leaks)), keptWidth(static_cast<size_t>(leaks));
            for (int i = 0; i < leaks; ++i) {
                keptSpl[i] = m_tblAutoSpl[i][b];
                keptWidth[i] = m_tblAutoWidth[i][b];
            }
            std::vector<double> d, w(keptWidth), w2, d2;
            GetSplDifference(d, m_tblAutoSpl, m_tblMeasured, leaks, b);
            // Enlarging starts from the widths and differences that reducing left, and is skipped
            // if reducing failed. The results that count are not w and d but the automatic tables,
            // which ResolveBand updates in each pass.
            bool ok = ReduceLeakWidths(w2, d2, w, d, m_tblMeasured, leaks, b) &&
                      EnlargeLeakWidths(w, d, w2, d2, m_tblMeasured, leaks, b);
            if (m_bReopenFailed) {
                // Nothing further can be solved without the project.
                CString msg;
                msg.Format(IDS_LEAK_REOPEN_FAILED, static_cast<LPCSTR>(m_strVQNPath));
                AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            if (!ok) {
                // Passes before the failing one have already stored their values in the tables and
                // on the sheet, so both are put back. The next band is still tried, because
                // ApplyLeakWidths sets every leak anew.
                for (int i = 0; i < leaks; ++i) {
                    m_tblAutoSpl[i][b] = keptSpl[i];
                    m_tblAutoWidth[i][b] = keptWidth[i];
                }
                WriteOutputSheet(b, m_tblAutoSpl, m_tblAutoWidth);
                failed.push_back(b);
            }
        }
    }
    // The progress object is gone by now, so the main window takes input again before the message
    // appears. One failed band is enough to return FALSE and hold back the writing of all widths.
    if (!failed.empty()) {
        CString list;
        for (int b : failed) {
            CString band = GetBandText(b);
            band.Trim();
            list += (list.IsEmpty() ? "" : ", ") + band + "Hz";
        }
        CString msg;
        msg.Format(IDS_LEAK_BANDS_FAILED, static_cast<LPCSTR>(list));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

namespace {

// One pass of the fit: flagged leaks are scaled until their difference stops moving towards the band.
template <class Flag, class Done>
BOOL runPass(CVQLT2LeakParameterStudy& study, std::vector<double>& widthsOut, std::vector<double>& diffsOut,
             const std::vector<double>& widths, const std::vector<double>& diffs,
             const CVQLT2Matrix& measured, int leaks, int band, double factor, Flag flagged, Done done) {
    // Row k of the history holds the differences after pass k, and row 0 those before the first
    // pass.
    CVQLT2Matrix history(1, diffs);
    std::vector<double> current(widths), trial(widths);
    diffsOut = diffs;
    for (int k = 1; k <= CVQLT2LeakParameterStudy::kMaxPasses; ++k) {
        bool any = false;
        for (int i = 0; i < leaks; ++i) {
            // Scaling accumulates over the passes: a width of 10 with a factor of 0.8 becomes 8
            // and then 6.4. A leak that is no longer flagged keeps its width while the others go
            // on.
            bool f = flagged(history[k - 1][i]);
            trial[i] = f ? current[i] * factor : current[i];
            any = any || f;
        }
        // Nothing was scaled, so the trial widths equal those last solved and another solve would
        // change nothing. If this happens in the first pass, the widths are returned as they came.
        if (!any)
            break;
        CVQLT2Matrix copy;
        if (!study.ResolveBand(copy, trial, leaks, band))
            return FALSE;
        history.emplace_back();
        study.GetSplDifference(history.back(), copy, measured, leaks, band);
        // The next pass starts from the differences of this last re-solve.
        diffsOut = history.back();
        if (done(history, k))
            break;
        current = trial;
    }
    // These are the widths of the last solve, whether the loop ended by its test, by lack of
    // flagged leaks or by the limit on passes.
    widthsOut = trial;
    return TRUE;
}

} // namespace

BOOL CVQLT2LeakParameterStudy::ReduceLeakWidths(std::vector<double>& widthsOut, std::vector<double>& diffsOut,
                                                const std::vector<double>& widths,
                                                const std::vector<double>& diffs,
                                                const CVQLT2Matrix& measured, int leaks, int band) {
    return runPass(
        *this, widthsOut, diffsOut, widths, diffs, measured, leaks, band, m_dDownFactor,
        [this](double d) { return d > m_dTolerance; },
        [this, leaks](const CVQLT2Matrix& h, int k) { return IsReductionDone(h, k, leaks) != FALSE; });
}

BOOL CVQLT2LeakParameterStudy::EnlargeLeakWidths(std::vector<double>& widthsOut,
                                                 std::vector<double>& diffsOut,
                                                 const std::vector<double>& widths,
                                                 const std::vector<double>& diffs,
                                                 const CVQLT2Matrix& measured, int leaks, int band) {
    return runPass(
        *this, widthsOut, diffsOut, widths, diffs, measured, leaks, band, m_dUpFactor,
        [this](double d) { return d < m_dNegTolerance; },
        [this, leaks](const CVQLT2Matrix& h, int k) { return IsEnlargementDone(h, k, leaks) != FALSE; });
}

BOOL CVQLT2LeakParameterStudy::IsReductionDone(const CVQLT2Matrix& history, int k, int leaks) const {
    int moving = 0;
    for (int i = 0; i < leaks; ++i) {
        double prev = history[k - 1][i], cur = history[k][i];
        // A leak counts as moving if it was above the tolerance before the pass and fell by more
        // than 0.01. From 2.0 to 1.4 counts, from 2.0 to 1.995 does not. One moving leak is enough
        // for another pass.
        if (prev > m_dTolerance && std::fabs(cur - prev) > 0.01 && cur < prev)
            ++moving;
    }
    return moving == 0;
}

BOOL CVQLT2LeakParameterStudy::IsEnlargementDone(const CVQLT2Matrix& history, int k, int leaks) const {
    int moving = 0;
    for (int i = 0; i < leaks; ++i) {
        double prev = history[k - 1][i], cur = history[k][i];
        // The mirror image of the reducing test: the leak was below the negative tolerance and
        // rose by more than 0.01, as from -2.0 to -1.4.
        if (prev < m_dNegTolerance && std::fabs(cur - prev) > 0.01 && cur > prev)
            ++moving;
    }
    return moving == 0;
}

BOOL CVQLT2LeakParameterStudy::ResolveBand(CVQLT2Matrix& copy, const std::vector<double>& widths, int leaks,
                                           int band) {
    (void)leaks;
    ++m_nResolves;
    // The widths must be in the model and saved before the level differences are calculated from
    // it. If either step fails, the automatic tables keep the values of the previous pass.
    if (!ApplyLeakWidths(widths) || !CalculateSpl(band, m_tblAutoSpl, m_tblAutoWidth))
        return FALSE;
    WriteOutputSheet(band, m_tblAutoSpl, m_tblAutoWidth);
    copy = m_tblAutoSpl;
    return TRUE;
}

CVQNWrapper* CVQLT2LeakParameterStudy::ReopenSolverProject() {
    CVQNWrapper* vqn = Solver();
    // The path is asked for while the project is still open, since it is needed to open the same
    // file again.
    CString path = vqn->GetFilePathName();
    vqn->CloseProjectFile();
    if (!vqn->OpenProjectFile(path)) {
        // Tells a lost project apart from an ordinary failed solve. CalculateLeakWidth stops
        // altogether on this flag but goes on to the next band otherwise.
        m_bReopenFailed = TRUE;
        return nullptr;
    }
    return vqn;
}

BOOL CVQLT2LeakParameterStudy::ApplyLeakWidths(const std::vector<double>& widths) {
    CVQNWrapper* vqn = ReopenSolverProject();
    if (!vqn)
        return FALSE;
    // Sets all leaks of model 0, not only the changed ones, so no width from another band remains.
    // A leak that is not found ends the call before anything is saved.
    for (int i = 0; i < m_arrLeak.GetSize(); ++i) {
        const tagVQNRBLeak& r = m_arrLeak[i];
        if (!SetLeakWidth(0, r.m_strLeakName, r.m_strCavity, r.m_strSurfaceCavity, widths[i]))
            return FALSE;
    }
    // The model data is updated once, after the last width is set, and the save comes last so that
    // the file includes the update.
    vqn->UpdateASEAData(0, FALSE);
    vqn->UpdateHSEAData(0, 0, FALSE);
    return vqn->Save();
}

// --- Write-back -----------------------------------------------------------------------------------

BOOL CVQLT2LeakParameterStudy::WriteWidthsToPrePost(const CVQLT2Matrix& widths) {
    m_bReachedCompanion = TRUE;
    CVQNRBWrapper* prePost = theVQLT2App()->GetVQNRBWrapper(nullptr, 0, FALSE);
    for (int i = 0; i < m_arrLeak.GetSize(); ++i) {
        const tagVQNRBLeak& r = m_arrLeak[i];
        if (!WriteLeakWidthRows(r.m_strPartName, r.m_strLeakName, r.m_strCavity, r.m_strSurfaceCavity,
                                widths[i]))
            return FALSE;
    }
    // Saved only after every leak has been written. If one fails, the earlier ones are changed in
    // the open project but not saved by this call.
    return prePost->Save();
}

BOOL CVQLT2LeakParameterStudy::WriteLeakWidthRows(LPCSTR part, LPCSTR leak, LPCSTR source, LPCSTR target,
                                                  const std::vector<double>& widths) {
    CVQNRBWrapper* prePost = theVQLT2App()->GetVQNRBWrapper(nullptr, 0, FALSE);
    const int bands = GetBandCount();
    CVQNRBWorksheet sheet;
    CVQNRBLeak record;
    int j = -1;
    // Besides the record, this leaves the sheet set to the worksheet that holds the leak, and
    // SetLeak below writes to that worksheet.
    if (!FindPrePostLeak(prePost, part, leak, source, target, sheet, j, record))
        return FALSE;
    FillLeakWidthRows(record, widths);
    if (!sheet.SetLeak(j, &record))
        return FALSE;
    // The tool gives rows it adds its own band texts: they must be the project's bands.
    CVQNRBLeak check;
    bool same = sheet.GetLeak(j, &check) && check.GetFuncCount() == bands;
    for (int b = 0; same && b < bands; ++b)
        same = vq::readNumberPrefix(check.GetFuncFreq(b)) == vq::readNumberPrefix(GetBandText(b));
    if (!same) {
        CString msg;
        msg.Format(IDS_LEAK_ROWS_MISMATCH, leak, part);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::FindPrePostLeak(CVQNRBWrapper* prePost, LPCSTR part, LPCSTR leak,
                                               LPCSTR source, LPCSTR target, CVQNRBWorksheet& sheet,
                                               int& index, CVQNRBLeak& record) {
    for (int w = 0; w < prePost->GetWorksheetCount(); ++w) {
        if (!prePost->FindWorksheet(w, &sheet))
            return FALSE;
        // Several worksheets may carry the same part name, so the search goes on to the next one
        // when the leak is not in this one.
        if (prePost->GetWorksheetPartName(w) != part)
            continue;
        for (int j = 0; j < sheet.GetLeakCount(); ++j) {
            // A new record for each leak keeps fields of the previous one from showing through.
            record = CVQNRBLeak();
            // A leak that cannot be read would be written back with empty texts over the tool's own.
            if (!sheet.GetLeak(j, &record))
                return FALSE;
            CString shell = sheet.GetLeakShell(j);
            // The name alone does not identify a leak: the cavities on both sides of its shell
            // must match as well.
            if (record.GetField(CVQNRBLeak::Name) != leak ||
                m_pProject->GetOtherCavity(sheet, shell) != source ||
                m_pProject->GetSurfaceCavity(sheet, shell) != target)
                continue;
            index = j;
            return TRUE;
        }
    }
    return FALSE;
}

void CVQLT2LeakParameterStudy::GetImportedBandWidths(int leak, double modelWidth,
                                                     std::vector<double>& widths) {
    const int bands = GetBandCount();
    // Starts with the model's single width for every band. It stays in force where the record is
    // missing, is not given per frequency or has no width for a band.
    widths.assign(static_cast<size_t>(bands), modelWidth);
    const tagVQNRBLeak& r = m_arrLeak[leak];
    CVQNRBWrapper* prePost = theVQLT2App()->GetVQNRBWrapper(nullptr, 0, FALSE);
    CVQNRBWorksheet sheet;
    CVQNRBLeak record;
    int j = -1;
    if (!FindPrePostLeak(prePost, r.m_strPartName, r.m_strLeakName, r.m_strCavity, r.m_strSurfaceCavity,
                         sheet, j, record) ||
        !record.m_bWidthFreq)
        return;
    // A model width other than the record's own was set since the import (a fit that was not imported
    // again): that single width is the one in force.
    const double own = vq::readNumberPrefix(record.GetField(CVQNRBLeak::Width));
    // The comparison is relative, so it allows for rounding only: at a width of 5 the limit is
    // 5e-9.
    if (std::fabs(own - modelWidth) > 1e-9 * std::max(std::fabs(own), std::fabs(modelWidth)))
        return;
    for (int row = 0; row < record.GetFuncCount(); ++row) {
        if (record.GetFuncWidthValue(row).IsEmpty())
            continue;
        const double freq = vq::readNumberPrefix(record.GetFuncFreq(row));
        for (int b = 0; b < bands; ++b) {
            const double centre = vq::readNumberPrefix(GetBandText(b));
            // Frequencies match within 1 percent of the band's centre, so for 500 the rows from
            // 495 to 505 are accepted. If several rows match, the last one wins.
            if (std::fabs(freq - centre) <= 0.01 * centre)
                widths[static_cast<size_t>(b)] = vq::readNumberPrefix(record.GetFuncWidthValue(row));
        }
    }
}

void CVQLT2LeakParameterStudy::FillLeakWidthRows(CVQNRBLeak& record, const std::vector<double>& widths) {
    const int bands = GetBandCount();
    // This flag is what makes the rows per band count. GetImportedBandWidths ignores them in a
    // later run if it is not set.
    record.m_bWidthFreq = TRUE;
    record.SetFuncCount(bands);
    for (int b = 0; b < bands; ++b) {
        record.GetFuncFreq(b) = GetBandText(b);
        record.GetFuncWidthValue(b) =
            vq::formatNumber(static_cast<size_t>(b) < widths.size() ? widths[b] : 0.0);
    }
}

// --- The manual stage ------------------------------------------------------------------------------

BOOL CVQLT2LeakParameterStudy::EditUserWidths() {
    m_tblManualSpl = m_tblAutoSpl;
    m_tblManualWidth = m_tblAutoWidth;
    // Keeps the widths that the manual levels were solved with, apart from the widths being
    // edited. At the start both are the automatic ones, so nothing needs solving until the
    // engineer changes a value.
    m_tblManualSplWidth = m_tblAutoWidth;
    CDlgUdLeakWidth dialog(this, nullptr);
    if (dialog.DoModal() == IDOK) {
        WriteWidthsToPrePost(m_tblManualWidth);
        WriteOutputSheet(-1, m_tblManualSpl, m_tblManualWidth);
    }
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::CalculateUserDefinedWidthSpl(const CQoArray<int>& flags) {
    const int bands = GetBandCount();
    // Cleared here so that, after a FALSE, the flag shows whether this run lost the project. A
    // cancel and a failed solve also return FALSE.
    m_bReopenFailed = FALSE;
    BandProgress progress("Calculating SPLs by user defined leak width....", bands);
    for (int b = 0; b < bands; ++b) {
        if (!progress.step(GetBandText(b)))
            return FALSE;
        // Bands past the end of the flags count as not chosen. The first failure ends the loop,
        // and bands already solved keep their new levels.
        if (b < flags.GetSize() && flags[b] != 0 && !RecalculateUserBand(b))
            return FALSE;
    }
    return TRUE;
}

BOOL CVQLT2LeakParameterStudy::RecalculateUserBand(int band) {
    const int leaks = m_arrLeak.GetSize();
    std::vector<double> widths(static_cast<size_t>(leaks));
    bool changed = false;
    for (int i = 0; i < leaks; ++i) {
        widths[i] = m_tblManualWidth[i][band];
        // Against the widths the band's manual level difference was computed with.
        double before = m_tblManualSplWidth[i][band];
        // Both widths must be positive for the ratio to mean anything, and this also rules out a
        // division by zero.
        if (widths[i] > 0 && before > 0) {
            double ratio = widths[i] / before;
            // A change below 1 percent is not solved again: 5.00 to 5.04 gives 1.008 and is
            // skipped, 5.00 to 5.10 gives 1.02 and is solved. Small edits add up, because the
            // comparison is with the width last solved.
            changed = changed || ratio <= 0.99 || ratio >= 1.01;
        }
    }
    if (!changed)
        return TRUE;
    ++m_nResolves;
    if (!ApplyLeakWidths(widths) || !CalculateSpl(band, m_tblManualSpl, m_tblManualWidth))
        return FALSE;
    // Recorded only after a successful solve, so a band that failed still counts as changed and is
    // tried again next time.
    for (int i = 0; i < leaks; ++i)
        m_tblManualSplWidth[i][band] = widths[i];
    return TRUE;
}
