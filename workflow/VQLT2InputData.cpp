/*
 * Stores the input sheet's values in the document archive and restores them. Loading has to take
 * the fields in exactly the order in which storing wrote them: the threshold and band range, the
 * three lists, the measured table, then the base class data.
 */
#include "workflow/VQLT2InputData.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CVQLT2InputData, CMElement, VERSIONABLE_SCHEMA | 1)

void SerializeMatrix(CArchive& ar, CVQLT2Matrix& matrix) {
    if (ar.IsStoring()) {
        ar << static_cast<int>(matrix.size());
        for (const std::vector<double>& row : matrix) {
            ar << static_cast<int>(row.size());
            for (double value : row)
                ar << value;
        }
        return;
    }
    int rows = 0;
    ar >> rows;
    if (rows < 1) {
        matrix.clear();
        return;
    }
    // Rows and values grow as they are read: a damaged count reserves nothing.
    CVQLT2Matrix loaded;
    for (int r = 0; r < rows; ++r) {
        // A stored count of 0 still leaves an empty row, so later rows keep their index.
        int count = 0;
        ar >> count;
        std::vector<double>& row = loaded.emplace_back();
        for (int c = 0; c < count; ++c) {
            double value = 0.0;
            ar >> value;
            row.push_back(value);
        }
    }
    // Replaces the old matrix only after the last value; an archive exception midway leaves it
    // untouched.
    matrix = std::move(loaded);
}

CVQLT2InputData::CVQLT2InputData(CMElement* pParent) : CMElement("InputData", pParent, kType) {}

CVQLT2InputData::~CVQLT2InputData() = default;

void CVQLT2InputData::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_dThreshold << m_strFreqStart << m_strFreqEnd;
    else
        ar >> m_dThreshold >> m_strFreqStart >> m_strFreqEnd;
    m_listDescription.Serialize(ar);
    m_listInputPower.Serialize(ar);
    m_listTarget.Serialize(ar);
    SerializeMatrix(ar, m_deltaSpl);
    CMElement::Serialize(ar);
}
