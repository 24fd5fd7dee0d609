// The input-sheet road of CVQLT2InputData: what "VQLT_INPUT" is prepared
// with, the engineer's loop, and the checked read of the running option and
// the measured table. Also the case names and labels the step sheets share.
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "datacore/model/QoTableData.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"
#include "workflow/VQLT2VQEvaluation.h"

namespace {

constexpr const char* kInputSheet = "VQLT_INPUT";
constexpr int kListRow = 47;  // range texts and captions; the lists start one row below
constexpr int kNameRow = 20;  // the template's caption row of the measured table
// The read reaches this row as three below the caption row it finds (20 + 3 = 23), so this
// constant, kNameRow and the offsets in ReadRunningOptionAndDeltaSpl have to change together.
constexpr int kBandRow = 23;  // the first band row of the measured table
constexpr int kColumnZ = 26;  // input-power names (leak mode: cavities)
constexpr int kColumnAA = 27; // cavities
constexpr int kFirstCase = 3; // column C

CString loadString(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// A string of the table with one "%s".
CString formatString(UINT id, LPCSTR argument) {
    CString s;
    s.Format(id, argument);
    return s;
}

// "Z48:Z%d" style range text; an empty list still names row 48.
CString listRange(LPCSTR letters, int count) {
    // A count of 3 gives "Z48:Z50", since the last entry stands in row 47 + 3.
    CString s;
    s.Format("%s48:%s%d", letters, letters, count > 0 ? kListRow + count : kListRow + 1);
    return s;
}

// What the read produces; the element takes it only when the whole sheet is valid.
struct SheetInput {
    double threshold = 0.0;
    CString start, end;
    // Index k means the same case in these lists and in the table; the descriptions stay empty
    // outside leak mode.
    CStringList descriptions, names, targets;
    CVQLT2Matrix table;
};

// Works on a copy, so the caller's text keeps its blanks. Only the space character goes; a tab
// stays.
CString withoutBlanks(CString text) {
    text.Remove(' ');
    return text;
}

} // namespace

// "1W [Door-].txt" becomes "1W [Door-]", then "1W [Door", then "Door". A name with none of these
// parts comes back unchanged.
CString vq::cleanCaseName(const CString& name) {
    CString s = name;
    s.Replace(".txt", "");
    s.Replace("-]", "");
    s.Replace("-F]", "");
    s.Replace("1W [", "");
    return s;
}

// A negative k also gives "", tested before FindIndex sees it. A label built from lists of unequal
// length therefore gets an empty part instead of failing.
CString vq::listEntry(const CStringList& list, int k) {
    POSITION pos = k >= 0 ? list.FindIndex(k) : nullptr;
    return pos ? list.GetAt(pos) : CString();
}

// With the name "1W [Door-].txt", the target "Cabin" and the description "L1[Door]", the label is
// "Door -> Cabin" in normal mode and "L1[Door][Door -> Cabin]" in leak mode. The leak name still
// comes first there, so cutting at the first bracket finds it.
CString vq::caseLabel(const CVQLT2InputData& input, int k, BOOL leakMode) {
    CString label;
    label.Format("%s -> %s", static_cast<LPCSTR>(cleanCaseName(listEntry(input.m_listInputPower, k))),
                 static_cast<LPCSTR>(listEntry(input.m_listTarget, k)));
    if (leakMode) {
        CString leak;
        leak.Format("%s[%s]", static_cast<LPCSTR>(listEntry(input.m_listDescription, k)),
                    static_cast<LPCSTR>(label));
        return leak;
    }
    return label;
}

// An index below 1 counts as not found, and a missing client is given -1, so SelectSheet is not
// reached in either case.
BOOL vq::selectSheetByName(CExcelWrapper* excel, LPCSTR name) {
    int index = excel ? excel->FindSheet(name) : -1;
    return index >= 1 && excel->SelectSheet(index);
}

// "L1[Door]" gives "L1". "[Door]" gives "", which the sheet read uses to refuse a description
// without a leak.
CString vq::leakNameOfDescription(const CString& description) {
    int bracket = description.Find('[');
    return bracket < 0 ? description : description.Left(bracket);
}

// The cast gives NULL both for an element without a parent and for a parent of another type, so
// callers test the result before they use it.
CVQLT2Project* CVQLT2InputData::GetProject() const {
    return dynamic_cast<CVQLT2Project*>(GetParent());
}

BOOL CVQLT2InputData::ReadInputSheet() {
    CVQLT2Project* project = GetProject();
    if (!project)
        return FALSE;
    CString path = project->GetExcelInputPath(TRUE);
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(path, 0, FALSE);
    if (!vq::selectSheetByName(excel, kInputSheet)) {
        excel->QuitAndTerminate(); // Excel ends on every exit of this step
        return FALSE;
    }

    int b = 0;
    for (POSITION pos = project->m_listFreq.GetHeadPosition(); pos; ++b)
        excel->SetCellText(kBandRow + b, 2, project->m_listFreq.GetNext(pos));

    // Names in column Z; the selected ones also in row 20, packed from column C.
    // A name without a flag (flags are not stored with the document) is not selected.
    int count = static_cast<int>(project->m_listInputPower.GetCount());
    excel->SetCellText(kListRow, kColumnZ, listRange("Z", count));
    int j = 0, selected = 0;
    for (POSITION pos = project->m_listInputPower.GetHeadPosition(); pos; ++j) {
        CString name = project->m_listInputPower.GetNext(pos);
        if (name.Find(".txt") >= 0)
            name = GetFileName(name, TRUE);
        excel->SetCellText(kListRow + 1 + j, kColumnZ, name);
        // The selected names have to stand side by side, because the read stops at the first empty
        // name cell. With the flags 1, 0, 1 the first name goes to column C and the third to
        // column D.
        if (j < project->m_arrInputPowerSelect.GetSize() && project->m_arrInputPowerSelect[j])
            excel->SetCellText(kNameRow, kFirstCase + selected++, name);
    }

    excel->SetCellText(kListRow, kColumnAA,
                       listRange("AA", static_cast<int>(project->m_listCavity.GetCount())));
    j = 0;
    for (POSITION pos = project->m_listCavity.GetHeadPosition(); pos; ++j)
        excel->SetCellText(kListRow + 1 + j, kColumnAA, project->m_listCavity.GetNext(pos));

    WriteSheetCaptions(29, project->m_arrBaseWorksheet, "Sheet");
    // Has to follow the input-power loop: in leak mode WriteLeakList puts cavities into column Z
    // and row 20, over what that loop wrote there. Its column number and its letters must name the
    // same column, 44 being AR.
    if (project->GetLeakMode() == 0)
        WriteSheetCaptions(32, project->m_arrModelWorksheet, "VQ");
    else
        WriteLeakList(44, project->m_arrLeak, "AR");

    // Nothing written so far is saved unless a read succeeds.
    excel->SetVisible(TRUE);
    excel->ActivateSheet(kInputSheet);
    // A failed read leads back to the prompt with the workbook still open, so the engineer can
    // correct the sheet and press OK again. Only Cancel or a valid read leaves the loop.
    for (;;) {
        if (AfxMessageBox(IDS_INPUT_SHEET_PROMPT, MB_OKCANCEL) != IDOK) {
            excel->QuitAndTerminate();
            return FALSE;
        }
        if (ReadRunningOptionAndDeltaSpl(path)) {
            excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, TRUE);
            // The element already holds the new values here; the step's result is that of the
            // save.
            BOOL saved = excel->SaveWorkbook(nullptr, 0);
            excel->QuitAndTerminate();
            return saved;
        }
    }
}

// Each record takes one row from 48 on across three adjoining columns: column 29 fills AC to AE,
// column 32 fills AF to AH. Without records only the captions are written.
void CVQLT2InputData::WriteSheetCaptions(int column, const CQoArray<tagVQNRBWorksheet>& records,
                                         LPCSTR thirdCaption) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    excel->SetCellText(kListRow, column, loadString(IDS_COLUMN_PART_NO));
    excel->SetCellText(kListRow, column + 1, loadString(IDS_COLUMN_PART_NAME));
    excel->SetCellText(kListRow, column + 2, thirdCaption);
    for (int i = 0; i < records.GetSize(); ++i) {
        excel->SetCellText(kListRow + 1 + i, column, records[i].m_strPartNo);
        excel->SetCellText(kListRow + 1 + i, column + 1, records[i].m_strPartName);
        excel->SetCellText(kListRow + 1 + i, column + 2, records[i].m_nCheck ? "Yes" : "No");
    }
}

// Each leak is written twice, as a row of the list and as a case column of the measured table:
// leak 0 in row 48 and column C, leak 1 in row 49 and column D. In the table the cavity takes the
// name row and the surface cavity the target row, where the read looks for them.
void CVQLT2InputData::WriteLeakList(int column, const CQoArray<tagVQNRBLeak>& records, LPCSTR letters) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, FALSE);
    int n = static_cast<int>(records.GetSize());
    // No special case for an empty list here: "AR48:AR47".
    CString range;
    range.Format("%s48:%s%d", letters, letters, n + kListRow);
    excel->SetCellText(kListRow, column, range);
    CStringList cavities;
    for (int i = 0; i < n; ++i) {
        const tagVQNRBLeak& leak = records[i];
        CString description;
        description.Format("%s[%s]", static_cast<LPCSTR>(leak.m_strLeakName),
                           static_cast<LPCSTR>(leak.m_strPartName));
        int row = kListRow + 1 + i;
        excel->SetCellText(row, column, description);
        excel->SetCellText(row, column + 1, leak.m_strLeakName);
        excel->SetCellText(row, column + 2, leak.m_strPartName);
        excel->SetCellText(row, column + 3, leak.m_strCavity);
        excel->SetCellText(row, column + 4, leak.m_strSurfaceCavity);
        excel->SetCellText(kNameRow - 2, kFirstCase + i, description);
        excel->SetCellText(kNameRow, kFirstCase + i, leak.m_strCavity);
        excel->SetCellText(kNameRow + 1, kFirstCase + i, leak.m_strSurfaceCavity);
        // Several leaks may share a cavity; column Z lists it once, in the order of first
        // appearance.
        if (FindInStringList(cavities, leak.m_strCavity) < 0)
            cavities.AddTail(leak.m_strCavity);
    }
    // Stands one row below the range text: with two leaks the range is "AR48:AR49" and this goes
    // into row 50.
    excel->SetCellText(kListRow + 1 + n, column, "FULLMASK");
    excel->SetCellText(kListRow, kColumnZ, listRange("Z", static_cast<int>(cavities.GetCount())));
    int j = 0;
    for (POSITION pos = cavities.GetHeadPosition(); pos; ++j)
        excel->SetCellText(kListRow + 1 + j, kColumnZ, cavities.GetNext(pos));
}

int CVQLT2InputData::FindCaptionRow(int column, int rowLimit, LPCSTR caption) {
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(nullptr, 0, TRUE);
    for (int r = 1; r < rowLimit; ++r)
        if (excel->GetCellText(r, column) == caption)
            return r;
    return 0;
}

// Values are gathered in a local SheetInput, and every failing check returns before the first
// member is assigned. A half-filled sheet therefore leaves the earlier input intact, and the
// caller can simply ask again.
BOOL CVQLT2InputData::ReadRunningOptionAndDeltaSpl(LPCSTR workbookPath) {
    CVQLT2Project* project = GetProject();
    if (!project)
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(workbookPath, 0, TRUE);
    if (!vq::selectSheetByName(excel, kInputSheet))
        return FALSE;
    const BOOL leakMode = project->GetLeakMode() != 0;
    SheetInput in;

    CString threshold = excel->GetCellText(10, 2);
    if (threshold.IsEmpty()) {
        AfxMessageBox(IDS_NO_THRESHOLD);
        return FALSE;
    }
    in.threshold = vq::readNumberPrefix(threshold);
    // Kept as typed; blanks are removed only for the lookup in the band list.
    in.start = excel->GetCellText(10, 3);
    in.end = excel->GetCellText(10, 4);
    if (in.start.IsEmpty() || in.end.IsEmpty()) {
        AfxMessageBox(IDS_NO_BAND_RANGE);
        return FALSE;
    }
    // The range must also name bands of the project's list, as the evaluation looks them up.
    if (vq::readNumberPrefix(in.end) <= vq::readNumberPrefix(in.start) ||
        FindInStringListIgnoringBlanks(project->m_listFreq, withoutBlanks(in.start)) < 0 ||
        FindInStringListIgnoringBlanks(project->m_listFreq, withoutBlanks(in.end)) < 0) {
        // The end must lie above the start, so a range that names the same band twice is refused
        // too.
        AfxMessageBox(IDS_BAD_BAND_RANGE);
        return FALSE;
    }
    // The limit 21 searches rows 1 to 20 of column B. The description, target and band rows are
    // all counted from the row found: 18, 21 and 23 onwards when it is 20.
    int r = FindCaptionRow(2, 21, loadString(IDS_INPUT_POWER_CAPTION));
    if (r == 0) {
        AfxMessageBox(IDS_NO_INPUT_POWER);
        return FALSE;
    }

    const int bands = static_cast<int>(project->m_listFreq.GetCount());
    // The first empty name cell ends the table, so names in C, D and F give two cases and F is not
    // read.
    for (int c = kFirstCase;; ++c) {
        CString name = excel->GetCellText(r, c);
        if (name.IsEmpty())
            break;
        in.names.AddTail(name);
        CString target = excel->GetCellText(r + 1, c);
        if (target.IsEmpty()) {
            AfxMessageBox(formatString(IDS_NO_TARGET, name));
            return FALSE;
        }
        in.targets.AddTail(target);
        // One slot per project band. An empty cell fails the read, so no starting zero survives
        // into an accepted table.
        std::vector<double>& row = in.table.emplace_back(static_cast<size_t>(bands), 0.0);
        for (int b = 0; b < bands; ++b) {
            CString value = excel->GetCellText(r + 3 + b, c);
            if (value.IsEmpty()) {
                AfxMessageBox(formatString(IDS_NO_DELTA_SPL, name));
                return FALSE;
            }
            row[static_cast<size_t>(b)] = vq::readNumberPrefix(value);
        }
        if (leakMode) {
            // A description must name its leak: "[Door]" names none.
            CString description = excel->GetCellText(r - 2, c);
            if (description.IsEmpty() || vq::leakNameOfDescription(description).IsEmpty()) {
                AfxMessageBox(formatString(IDS_NO_LEAK_DESCRIPTION, name));
                return FALSE;
            }
            in.descriptions.AddTail(description);
        }
    }
    // The caption was found, but column C beside it is empty.
    if (in.names.IsEmpty()) {
        AfxMessageBox(IDS_NO_INPUT_POWER);
        return FALSE;
    }

    // From here on nothing can be refused, so the members change together and their case indexes
    // keep matching.
    m_dThreshold = in.threshold;
    m_strFreqStart = in.start;
    m_strFreqEnd = in.end;
    // AddTail appends, so each list is emptied first. In normal mode this also drops descriptions
    // left from an earlier leak-mode read.
    m_listDescription.RemoveAll();
    m_listDescription.AddTail(&in.descriptions);
    m_listInputPower.RemoveAll();
    m_listInputPower.AddTail(&in.names);
    m_listTarget.RemoveAll();
    m_listTarget.AddTail(&in.targets);
    m_deltaSpl = std::move(in.table);
    return TRUE;
}
