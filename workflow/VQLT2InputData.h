#pragma once
// CVQLT2InputData: what the engineer enters in the input sheet: the running
// option (threshold, evaluation band range) and the measured level
// differences per input-power case and band, with each case's target and,
// in leak mode, its description. Also SerializeMatrix, the stored form of
// every double matrix of the workflow.
#include <vector>

#include "datacore/model/MElement.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

// Rows of doubles; rows may differ in length.
using CVQLT2Matrix = std::vector<std::vector<double>>;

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
