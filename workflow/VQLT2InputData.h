#pragma once
// CVQLT2InputData: what the engineer enters in the input sheet: the running
// option (threshold, evaluation band range) and the measured level
// differences per input-power case and band, with each case's target and,
// in leak mode, its description. Also SerializeMatrix, the stored form of
// every double matrix of the workflow.
#include <vector>

#include "datacore/model/MElement.h"
#include "datacore/model/QoArray.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

// Rows of doubles; rows may differ in length.
using CVQLT2Matrix = std::vector<std::vector<double>>;

class CExcelWrapper;
class CVQLT2Project;
struct tagVQNRBLeak;
struct tagVQNRBWorksheet;

// i32 row count, then per row an i32 count and the doubles. Loading resizes
// to the stored row count (none for a count below 1) and replaces each row.
void SerializeMatrix(CArchive& ar, CVQLT2Matrix& matrix);

class CVQLT2InputData : public CMElement {
    DECLARE_SERIAL(CVQLT2InputData)
public:
    enum { kType = 88 };

    explicit CVQLT2InputData(CMElement* pParent = nullptr);
    ~CVQLT2InputData() override;

    CString GetFreqStart() const { return m_strFreqStart; }
    CString GetFreqEnd() const { return m_strFreqEnd; }

    // The input-sheet step: prepares "VQLT_INPUT", lets the engineer fill it
    // and reads it until it is valid (the workbook saved) or he cancels (the
    // workbook left as it was). Excel is ended on both exits.
    BOOL ReadInputSheet();
    // Captions "品番", "品名" and the third one in row 47 from the column, the records below.
    void WriteSheetCaptions(int column, const CQoArray<tagVQNRBWorksheet>& records, LPCSTR thirdCaption);
    // The leak list of leak mode from the column, its copy in rows 18, 20, 21 and the cavities in column Z.
    void WriteLeakList(int column, const CQoArray<tagVQNRBLeak>& records, LPCSTR letters);
    // Reads and checks the running option and the measured table; the element
    // changes only when the whole sheet is valid.
    BOOL ReadRunningOptionAndDeltaSpl(LPCSTR workbookPath);
    // The first row 1 <= r < rowLimit whose cell in the column is the caption byte for byte; 0 when none.
    int FindCaptionRow(int column, int rowLimit, LPCSTR caption);
    // The project this element belongs to (its parent), or NULL.
    CVQLT2Project* GetProject() const;

    void Serialize(CArchive& ar) override;

    // Read and filled directly by the steps.
    double m_dThreshold = 0.0;
    CString m_strFreqStart;
    CString m_strFreqEnd;
    CStringList m_listDescription; // leak mode only
    CStringList m_listInputPower;
    CStringList m_listTarget;
    CVQLT2Matrix m_deltaSpl; // one row per measured case, one value per band
};

namespace vq {
// An input-power name as the step sheets show it: every ".txt", then "-]",
// then "-F]", then "1W [" removed.
CString cleanCaseName(const CString& name);
// Case k's label: "<cleaned name> -> <target>", in leak mode "<description>[<that>]".
CString caseLabel(const CVQLT2InputData& input, int k, BOOL leakMode);
// Entry k of a string list; "" past its end.
CString listEntry(const CStringList& list, int k);
// Selects the named sheet of the client's workbook; FALSE, with the current
// sheet kept, when there is none, so that nothing is written elsewhere.
BOOL selectSheetByName(CExcelWrapper* excel, LPCSTR name);
// The leak name of a case description: the text before its first "[" (all of it without one).
CString leakNameOfDescription(const CString& description);
} // namespace vq
