/*
 * Scores step models against the measured level differences and puts the scores into the project
 * workbook. Run has EvaluateModel fill each involved model's m_arrEvaluation, one value per
 * input-power case, and WriteResults then reads those arrays back. Because the arrays belong to
 * the models, an earlier model's scores are reused until they no longer cover the cases.
 * WriteResults expects the newest model's scores to be present, so evaluation comes first.
 */
#include "workflow/VQLT2VQEvaluation.h"

#include <cmath>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "workflow/VQLT2AseaModel.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InitialModel.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace {

CString modelName(int index) {
    CString s;
    s.Format("VQN%d", index);
    return s;
}

// Values of a model that cover every case.
bool hasValues(const CVQLT2AseaModel* model, int cases) {
    // A null model counts as having no values. Passing k + 1 asks only whether case k has one.
    return model && model->m_arrEvaluation.GetSize() >= cases;
}

} // namespace

int FindInStringListIgnoringBlanks(const CStringList& list, LPCSTR text) {
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++index) {
        CString entry = list.GetNext(pos);
        entry.Remove(' ');
        if (entry == text)
            return index;
    }
    return -1;
}

// Without an open document the project stays null, which Run and EvaluateModel answer with FALSE.
CVQLT2VQEvaluation::CVQLT2VQEvaluation()
    : m_pProject(theVQLT2App()->m_pDoc ? theVQLT2App()->m_pDoc->GetProject() : nullptr) {}

CVQLT2VQEvaluation::~CVQLT2VQEvaluation() = default;

int CVQLT2VQEvaluation::GetCaseCount() const {
    return static_cast<int>(m_pProject->GetInputData()->m_listInputPower.GetCount());
}

BOOL CVQLT2VQEvaluation::GetRange(int& start, int& end) const {
    CVQLT2InputData* input = m_pProject->GetInputData();
    CString from = input->GetFreqStart(), to = input->GetFreqEnd();
    // The search strips blanks from the list entries only, so the labels must lose theirs here;
    // "100 Hz" could otherwise never match.
    from.Remove(' ');
    to.Remove(' ');
    start = FindInStringListIgnoringBlanks(m_pProject->m_listFreq, from);
    end = FindInStringListIgnoringBlanks(m_pProject->m_listFreq, to);
    // A missing end label gives -1, which is below any valid start, so the second test covers it
    // too.
    return start >= 0 && end >= start;
}

BOOL CVQLT2VQEvaluation::EvaluateModel(int index) {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModel* model = m_pProject->GetAseaModelGroup()->GetModel(index);
    CVQLT2InputData* input = m_pProject->GetInputData();
    int s = 0, e = 0;
    if (!model || !GetRange(s, e))
        return FALSE;
    const int cases = GetCaseCount();
    const CVQLT2Matrix& measured = input->m_deltaSpl;
    const CVQLT2Matrix& computed = model->m_deltaSpl;
    if (static_cast<int>(measured.size()) < cases || static_cast<int>(computed.size()) < cases)
        return FALSE;
    // Band e is read as well, so each row needs at least e + 1 entries. All rows are checked
    // before SetSize so that a failure leaves the old scores intact.
    for (int k = 0; k < cases; ++k)
        if (static_cast<int>(measured[k].size()) <= e || static_cast<int>(computed[k].size()) <= e)
            return FALSE;

    const double threshold = input->m_dThreshold;
    // Both ends count: s = 3 and e = 7 give 5 bands. GetRange guarantees at least one, so the
    // division below never meets 0.
    const int bands = e - s + 1;
    model->m_arrEvaluation.SetSize(cases);
    for (int k = 0; k < cases; ++k) {
        double sum = 0.0;
        for (int b = s; b <= e; ++b) {
            double m = measured[k][b], q = computed[k][b];
            // Bands below the threshold count in the mean with 0; a measured 0 divides by 1.
            if (std::fabs(m) < threshold)
                continue;
            // Measured 4 and computed 5 add |5/4 - 1| = 0.25; if the other four of 5 bands match
            // or are skipped, the case scores 0.05. A measured 0 gets this far only when the
            // threshold is 0 or less.
            sum += std::fabs(q / (m == 0.0 ? 1.0 : m) - 1.0);
        }
        model->m_arrEvaluation[k] = sum / bands;
    }
    return TRUE;
}

BOOL CVQLT2VQEvaluation::Run() {
    if (!m_pProject)
        return FALSE;
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    const int last = group->GetCount() - 1;
    if (last < 1)
        return FALSE;
    const int cases = GetCaseCount();
    // Model 0 is evaluated at the first evaluation, and again whenever its values do not cover the cases.
    if (last < 2 || !hasValues(group->GetModel(0), cases))
        EvaluateModel(0);
    // The previous model keeps the values of its own evaluation; it is evaluated only when they are short.
    if (last >= 2 && !hasValues(group->GetModel(last - 1), cases))
        EvaluateModel(last - 1);
    // Only the newest model's evaluation decides the outcome. An earlier model that could not be
    // evaluated merely leaves cells empty in WriteResults.
    if (!EvaluateModel(last))
        return FALSE;
    return WriteResults();
}

BOOL CVQLT2VQEvaluation::WriteResults() {
    CVQLT2AseaModelGroup* group = m_pProject->GetAseaModelGroup();
    const int last = group->GetCount() - 1;
    if (last < 1)
        return FALSE;
    CExcelWrapper* excel = theVQLT2App()->GetExcelWrapper(m_pProject->GetExcelInputPath(TRUE), 0, FALSE);
    // The add-in must be open before the VqPlot macro is run from it further down.
    if (!excel->TryOpenWorkbook(GetModuleDirectory() + "VQLT2.xla"))
        return FALSE;
    // VQLT_INPUT is needed only for the copy near the end, but testing it here stops the method
    // before any cell is changed.
    if (excel->FindSheet("VQLT_INPUT") < 1 || !vq::selectSheetByName(excel, "VQLT_DATA"))
        return FALSE;

    const int cases = GetCaseCount();
    const BOOL leakMode = m_pProject->GetLeakMode() != 0;
    const CVQLT2AseaModel* first = group->GetModel(0);
    const CVQLT2AseaModel* previous = group->GetModel(last - 1);
    const CVQLT2AseaModel* newest = group->GetModel(last);
    CString text;
    text.LoadString(IDS_VQ_ACCURACY);
    excel->SetCellText(2, 2, text);
    text.LoadString(IDS_VQ_IMPROVEMENT);
    excel->SetCellText(2, 6, text);

    // Each comparison owns a block of cases + 3 rows: a heading, the cases and two spare rows.
    // With 4 cases, model 1 starts at row 5 and model 2 at row 12, so repeating an evaluation
    // overwrites its own block.
    const int r = 5 + (cases + 3) * (last - 1);
    excel->SetCellText(r, 3, modelName(last - 1));
    excel->SetCellText(r, 4, modelName(last));
    excel->SetCellText(r, 7, modelName(last) + "/VQN0");
    // With last = 1 the previous model is model 0, and this column would only repeat column 7.
    if (last > 1)
        excel->SetCellText(r, 8, modelName(last) + "/" + modelName(last - 1));
    // A value a model does not have leaves its cells empty.
    for (int k = 0; k < cases; ++k) {
        const int row = r + 1 + k;
        CString label = vq::caseLabel(*m_pProject->GetInputData(), k, leakMode);
        excel->SetCellText(row, 2, label);
        excel->SetCellText(row, 6, label);
        double al = newest->m_arrEvaluation[k];
        excel->SetCellText(row, 4, vq::formatNumber(al));
        if (hasValues(previous, k + 1))
            excel->SetCellText(row, 3, vq::formatNumber(previous->m_arrEvaluation[k]));
        if (hasValues(first, k + 1)) {
            double a0 = first->m_arrEvaluation[k];
            // A ratio below 1 means the newest model deviates less: 0.06 against 0.12 gives 0.5. A
            // base score of 0 cannot be divided by, so "1.0" is written.
            excel->SetCellText(row, 7, a0 == 0.0 ? CString("1.0") : vq::formatNumber(al / a0));
        }
        if (last > 1 && hasValues(previous, k + 1)) {
            double ap = previous->m_arrEvaluation[k];
            excel->SetCellText(row, 8, ap == 0.0 ? CString("1.0") : vq::formatNumber(al / ap));
        }
    }

    CVQLT2InitialModel builder(m_pProject);
    int output = builder.RecreateWorksheet("VQLT_OUTPUT");
    if (output < 1 || !excel->SelectSheet(output))
        return FALSE;
    excel->RunMacro("VQLT2.xla", "VqPlot", last);
    if (!vq::selectSheetByName(excel, "VQLT_INPUT"))
        return FALSE;
    // Neither CopyRange nor PasteAt is told a sheet, so the source is selected before the copy and
    // the target before the paste.
    excel->CopyRange(2, 1, 100, 100);
    if (!vq::selectSheetByName(excel, "VQLT_OUTPUT"))
        return FALSE;
    excel->PasteAt(5, 30);
    excel->ActivateSheet("VQLT_OUTPUT");
    excel->SetVisible(TRUE);
    return excel->SaveWorkbook(nullptr, 0);
}
