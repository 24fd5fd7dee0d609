#pragma once
// CVQLT2VQEvaluation: the accuracy evaluation of the newest step model: one
// value per input-power case (the mean relative deviation of the computed
// from the measured level difference over the evaluation range), compared
// with the previous and the initial model in "VQLT_DATA", and "VQLT_OUTPUT"
// rebuilt with its chart and a copy of the input sheet.
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/win32/WinTypes.h"

class CVQLT2Project;

// The first entry equal to the text once the entry's blanks are removed (the text is taken as it is); -1 when
// none.
int FindInStringListIgnoringBlanks(const CStringList& list, LPCSTR text);

class CVQLT2VQEvaluation {
public:
    // Works on the open document's project.
    CVQLT2VQEvaluation();
    explicit CVQLT2VQEvaluation(CVQLT2Project* pProject) : m_pProject(pProject) {}
    virtual ~CVQLT2VQEvaluation();

    // The whole step; FALSE below two step models, for an unusable range or an incomplete newest table.
    BOOL Run();
    // Computes and stores step model i's values; FALSE (values untouched) when its table or the
    // measured one lacks cases or bands of the range, or the range is not in the band list.
    BOOL EvaluateModel(int index);
    BOOL WriteResults();

private:
    // The evaluation range as band indices; FALSE when a label is missing or start > end.
    BOOL GetRange(int& start, int& end) const;
    int GetCaseCount() const;

    CVQLT2Project* m_pProject; // not owned
};
