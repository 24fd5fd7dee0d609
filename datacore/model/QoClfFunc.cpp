/*
 * Keeps two value arrays over one frequency list and offers them as a table, clipboard text, a
 * text file and an archive record. Paste and the power-law fit write through ChangeDataValue,
 * which checks the indices and passes on the undo request, while SetAllValues, assignment and
 * loading write the arrays directly. Table positions count from 1 behind a header row and a
 * frequency column, so the code subtracts 1 to reach a value. Both arrays must hold one value per
 * frequency, because the table and archive code index them by the frequency count alone.
 */
#include "datacore/model/QoClfFunc.h"

#include <algorithm>

#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/RobustFit.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/File.h"

IMPLEMENT_SERIAL(CQoClfFunc, CQoFuncElement, VERSIONABLE_SCHEMA | 101)

CQoClfFunc::CQoClfFunc() { m_nTableDataType = vq::clfTableData; }

CQoClfFunc::CQoClfFunc(CString name, CString subsystem1, CString subsystem2, UINT nFreq, CMElement* pParent,
                       int nID)
    : CQoFuncElement(name, nFreq, pParent, nID), m_strSubsystem{subsystem1, subsystem2},
      m_values{std::vector<double>(nFreq, 0.0), std::vector<double>(nFreq, 0.0)}
{
    // Set in the body because the member belongs to a base class and cannot appear in this
    // initializer list.
    m_nTableDataType = vq::clfTableData;
}

CQoClfFunc& CQoClfFunc::operator=(const CQoClfFunc& other)
{
    if (&other == this)
        return *this;
    // Frequencies and both value arrays are replaced together, so the arrays still fit the
    // frequency count when the two functions had different ones.
    m_freq = other.m_freq;
    for (int d = 0; d < 2; ++d) {
        m_strSubsystem[d] = other.m_strSubsystem[d];
        m_values[d] = other.m_values[d];
    }
    return *this;
}

void CQoClfFunc::SetSubsystem(UINT i, const char* name)
{
    if (i < 2)
        m_strSubsystem[i] = name;
}

int CQoClfFunc::GetIndex(CString name) const
{
    if (m_strSubsystem[0] == name)
        return 0;
    if (m_strSubsystem[1] == name)
        return 1;
    return -1;
}

void CQoClfFunc::SetAllValues(double x)
{
    for (std::vector<double>& values : m_values)
        std::fill(values.begin(), values.end(), x);
}

BOOL CQoClfFunc::ReplaceName(const char* pszOld, const char* pszNew)
{
    CMElement::ReplaceName(pszOld, pszNew);
    // Both replacements must run before the result is tested; joining the calls with || would skip
    // the second name after a hit in the first. The counts add up, so 1 + 0 still gives TRUE.
    int replaced = m_strSubsystem[0].Replace(pszOld, pszNew);
    replaced += m_strSubsystem[1].Replace(pszOld, pszNew);
    return replaced > 0;
}

void CQoClfFunc::DoRobustEstimation()
{
    DoRobustEstimation(0);
    DoRobustEstimation(1);
}

void CQoClfFunc::DoRobustEstimation(UINT d)
{
    // Fitted values come back one at a time through the callback, so they take the same index
    // check and undo path as any other edit.
    vq::fitPowerLaw(m_freq.data(), m_values[d].data(), GetDataCount(),
                    [this, d](UINT i, double fitted) { ChangeDataValue(0, i, d, fitted, TRUE); });
}

void CQoClfFunc::GetSelection(UINT, UINT, UINT, CQoSubsystemTable* out) const
{
    if (!out)
        return;
    out->Add(m_strSubsystem[0]);
    out->Add(m_strSubsystem[1]);
}

void CQoClfFunc::ChangeDataValue(UINT, UINT j, UINT k, double value, BOOL bUndo)
{
    // k is tested first because it selects the array whose size limits j. Indices out of range are
    // dropped silently, and PasteFromClipboard relies on that.
    if (k < 2 && j < m_values[k].size())
        ChangeCellValue(m_values[k][j], 0, j, k, value, bUndo);
}

UINT CQoClfFunc::GetTableRowCount(UINT) const { return GetDataCount() + 1; }
UINT CQoClfFunc::GetTableColCount(UINT) const { return 3; }

CString CQoClfFunc::GetTableCellData(UINT row, UINT col, UINT, UINT precision)
{
    CString text;
    if (row == 0) {
        // With names A and B, column 1 picks names 0 and 1 and shows [A] -> [B]; column 2 picks
        // names 1 and 0 and shows [B] -> [A].
        if (col == 0)
            text = m_strName;
        else if (col <= 2)
            text.Format("[%s] -> [%s]", static_cast<LPCSTR>(m_strSubsystem[col - 1]),
                        static_cast<LPCSTR>(m_strSubsystem[2 - col]));
    } else if (row <= GetDataCount()) {
        if (col == 0)
            text = CGfxUtil::GetManipulatedFrequencyString(m_freq[row - 1]);
        else if (col <= 2)
            text = CGfxUtil::SciFormat(m_values[col - 1][row - 1], precision);
    }
    return text;
}

void CQoClfFunc::CopyToClipboard(CArchive& ar, BOOL bHeader, UINT, CRect* sel) const
{
    // All four sides are inclusive: columns 1 to 2 and rows 1 to the frequency count, which leaves
    // out the header row and the frequency column.
    CRect block(1, 1, 2, static_cast<int>(GetDataCount()));
    if (sel) {
        block = *sel;
        // A selection dragged up or to the left has its corners exchanged; the limits and loops
        // below need left and top to be the smaller ones.
        block.NormalizeRect();
        // Only cells the table has.
        block.left = std::max<int>(block.left, 0);
        block.top = std::max<int>(block.top, 0);
        block.right = std::min<int>(block.right, 2);
        // With 10 frequencies, a selection of rows 5 to 50 ends at row 10, and one of rows 20 to
        // 30 becomes 20 to 10, so the row loop does not run.
        block.bottom = std::min<int>(block.bottom, static_cast<int>(GetDataCount()));
    }
    CString line;
    if (bHeader) {
        line = "Frequency [Hz]";
        for (int c = block.left; c <= block.right; ++c) {
            if (c == 1 || c == 2) {
                CString name;
                name.Format("\tCLF[%s->%s]", static_cast<LPCSTR>(m_strSubsystem[c - 1]),
                            static_cast<LPCSTR>(m_strSubsystem[2 - c]));
                line += name;
            }
        }
        line += "\r\n";
        ar.WriteString(line);
    }
    for (int r = block.top; r <= block.bottom; ++r) {
        UINT row = static_cast<UINT>(r);
        line.Empty();
        if (bHeader)
            line = ClipboardCellText(row, 0, 0) + "\t";
        for (int c = block.left; c <= block.right; ++c) {
            if (c > block.left)
                line += "\t";
            line += ClipboardCellText(row, static_cast<UINT>(c), 0);
        }
        line += "\r\n";
        ar.WriteString(line);
    }
}

void CQoClfFunc::PasteFromClipboard(CArchive& ar, UINT table, CPoint* at)
{
    PasteTableText(ar, table, at, [this](UINT row, UINT col, double value) {
        // Row 1, column 1 is frequency index 0 in direction 0. A position in row 0 or column 0
        // wraps to the largest UINT, which ChangeDataValue rejects, so titles and frequencies
        // cannot be overwritten.
        ChangeDataValue(0, row - 1, col - 1, value, TRUE);
    });
}

BOOL CQoClfFunc::Export(CStdioFile& file)
{
    if (!CQoFuncElement::Export(file))
        return FALSE;
    return CatchFileErrors([&] {
        const std::string format = vq::valueFieldFormat();
        for (int d = 0; d < 2; ++d) {
            CString line;
            line.Format("%s\t%s", static_cast<LPCSTR>(m_strSubsystem[d]),
                        static_cast<LPCSTR>(m_strSubsystem[1 - d]));
            for (double value : m_values[d])
                line += vq::valueField(value, format);
            line += "\n";
            file.WriteString(line);
        }
        return TRUE;
    });
}

BOOL CQoClfFunc::Import(CStdioFile& file)
{
    if (!CQoFuncElement::Import(file))
        return FALSE;
    return CatchFileErrors([&] {
        for (int d = 0; d < 2; ++d) {
            CString line;
            if (!file.ReadString(line) || line.IsEmpty())
                return FALSE;
            std::vector<CString> fields = vq::splitTabFields(line);
            // Only the source name is taken from each line. Lines starting with A, B and then B, A
            // give names A and B, so the target field is not needed.
            m_strSubsystem[d] = fields[0];
            vq::readValueFields(fields, 2, m_values[d].data(), static_cast<UINT>(m_values[d].size()));
        }
        return TRUE;
    });
}

void CQoClfFunc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CQoFuncElement::Serialize(ar);
        vq::storeVersionByte(ar, *this);
        ar << m_strSubsystem[0] << m_strSubsystem[1];
        // Values alternate by direction within a frequency: two frequencies are stored as 0/0,
        // 1/0, 0/1, 1/1 (direction/frequency). Loading depends on this order.
        for (UINT f = 0; f < GetDataCount(); ++f)
            ar << m_values[0][f] << m_values[1][f];
        return;
    }
    try {
        // The base part has to be loaded first, because the value loop below is bounded by the
        // frequency count.
        CQoFuncElement::Serialize(ar);
        vq::loadVersionByte(ar);
        ar >> m_strSubsystem[0] >> m_strSubsystem[1];
        // The arrays grow with the data read, so a damaged count fails at its end.
        m_values[0].clear();
        m_values[1].clear();
        for (UINT f = 0; f < GetDataCount(); ++f) {
            // Reading the pair into locals first means that a failure on the second value adds to
            // neither array, so both keep the same length.
            double v0, v1;
            ar >> v0 >> v1;
            m_values[0].push_back(v0);
            m_values[1].push_back(v1);
        }
    } catch (...) {
        // A failed load still leaves one value per frequency and direction.
        m_values[0].resize(GetDataCount(), 0.0);
        m_values[1].resize(GetDataCount(), 0.0);
        throw;
    }
}
