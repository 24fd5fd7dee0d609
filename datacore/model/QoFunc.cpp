/*
 * Keeps a spectrum as two parallel arrays, the inherited frequencies and the values in m_values,
 * so that one index means the same band in both. The table interface puts a header in row 0, which
 * shifts band i to row i + 1. Pasted text and the robust fit both write their results through
 * ChangeDataValue, which can record an undo step. In the text and archive forms the element part
 * comes first and the values follow, and the reading side has to keep that order.
 */
#include "datacore/model/QoFunc.h"

#include <algorithm>
#include <cmath>

#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/RobustFit.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/File.h"

IMPLEMENT_SERIAL(CQoFunc, CQoFuncElement, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoDlfFunc, CQoFunc, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoPowerFunc, CQoFunc, VERSIONABLE_SCHEMA | 101)

// ---------------------------------------------------------------- CQoFunc

CQoFunc::CQoFunc() { m_nTableDataType = vq::scalarTableData; }

CQoFunc::CQoFunc(CString name, UINT nFreq, CMElement* pParent, int nID)
    : CQoFuncElement(name, nFreq, pParent, nID), m_values(nFreq, 0.0)
{
    m_nTableDataType = vq::scalarTableData;
}

CQoFunc& CQoFunc::operator=(const CQoFunc& other)
{
    // Only indexes both functions have: a shorter source leaves the rest.
    size_t n = std::min(m_values.size(), other.m_values.size());
    // Neither array is resized: with 3 bands here and 5 in other, the first 3 are copied and the
    // size stays 3, so pointers from GetDataPointer remain valid.
    for (size_t i = 0; i < n; ++i) {
        m_freq[i] = other.m_freq[i];
        m_values[i] = other.m_values[i];
    }
    return *this;
}

void CQoFunc::SetAllValues(double x) { std::fill(m_values.begin(), m_values.end(), x); }

void CQoFunc::GetSelection(UINT, UINT, UINT, CQoSubsystemTable* out) const
{
    if (out)
        out->Add(m_strName);
}

// An index past the end is dropped silently, so callers may pass a computed index without checking
// it first.
void CQoFunc::ChangeDataValue(UINT, UINT j, UINT, double value, BOOL bUndo)
{
    if (j < m_values.size())
        ChangeCellValue(m_values[j], 0, j, 0, value, bUndo);
}

UINT CQoFunc::GetTableRowCount(UINT) const { return GetDataCount() + 1; }
UINT CQoFunc::GetTableColCount(UINT) const { return 2; }
UINT CQoFunc::GetTableFreqCount() const { return 1; }

CString CQoFunc::SpectrumCellText(UINT row, UINT col, UINT precision, bool bZeroAsDigit) const
{
    if (row == 0)
        return col == 0 ? m_strName : col == 1 ? CString("Spectrum") : CString();
    if (row > GetDataCount())
        return CString();
    if (col == 0)
        return CGfxUtil::GetManipulatedFrequencyString(m_freq[row - 1]);
    if (col != 1)
        return CString();
    // Row 1 is index 0, and the checks above keep row - 1 in range. Negative zero compares equal
    // to 0.0, so it also becomes the bare "0" when bZeroAsDigit is set.
    double value = m_values[row - 1];
    if (bZeroAsDigit && (value == 0.0 || std::isnan(value)))
        return CString("0");
    return CGfxUtil::SciFormat(value, precision);
}

CString CQoFunc::GetTableCellData(UINT row, UINT col, UINT, UINT precision)
{
    return SpectrumCellText(row, col, precision, true);
}

void CQoFunc::CopyToClipboard(CArchive& ar, BOOL bHeader, UINT, CRect* sel) const
{
    int top = 1;
    int bottom = static_cast<int>(GetDataCount());
    // Without a selection, every data row is copied. A selection is normalized first because it
    // may have been dragged upwards, then clamped with both ends inclusive: with 3 bands, top -1
    // and bottom 9 become rows 0 to 3.
    if (sel) {
        CRect rect(*sel);
        rect.NormalizeRect();
        top = std::max<int>(rect.top, 0);
        bottom = std::min<int>(rect.bottom, static_cast<int>(GetDataCount()));
    }
    CString line;
    if (bHeader) {
        line.Format("Frequency [Hz]\t%s\r\n", static_cast<LPCSTR>(m_strName));
        ar.WriteString(line);
    }
    for (int r = top; r <= bottom; ++r) {
        UINT row = static_cast<UINT>(r);
        if (bHeader)
            line.Format("%s\t%s\r\n", static_cast<LPCSTR>(ClipboardCellText(row, 0, 0)),
                        static_cast<LPCSTR>(ClipboardCellText(row, 1, 0)));
        else
            line.Format("%s\r\n", static_cast<LPCSTR>(ClipboardCellText(row, 1, 0)));
        ar.WriteString(line);
    }
}

void CQoFunc::PasteFromClipboard(CArchive& ar, UINT table, CPoint* at)
{
    // Table rows start at 1 for the first band. A row of 0 would wrap to the largest UINT here,
    // which the bounds test in ChangeDataValue rejects.
    PasteTableText(ar, table, at, [this](UINT row, UINT, double value) {
        ChangeDataValue(0, row - 1, 0, value, TRUE);
    });
}

// No separator is added here, so it has to come from the value format. With the fallback format, a
// first field of "A" and the values 0.5 and 2 give "A", tab, "0.5", tab, "2".
BOOL CQoFunc::ExportDataLine(CStdioFile& file, const CString& firstField) const
{
    return CatchFileErrors([&] {
        CString line;
        line.Format("%s", static_cast<LPCSTR>(firstField));
        const std::string format = vq::valueFieldFormat();
        for (double value : m_values)
            line += vq::valueField(value, format);
        line += "\n";
        file.WriteString(line);
        return TRUE;
    });
}

BOOL CQoFunc::ImportDataLine(CStdioFile& file, CString* pFirstField)
{
    return CatchFileErrors([&] {
        CString line;
        if (!file.ReadString(line) || line.IsEmpty())
            return FALSE;
        std::vector<CString> fields = vq::splitTabFields(line);
        if (pFirstField)
            *pFirstField = fields[0];
        // Reading starts at field 1 because field 0 is the name. The band count is not taken from
        // the line: missing fields leave the old values in place, and surplus fields are ignored.
        vq::readValueFields(fields, 1, m_values.data(), static_cast<UINT>(m_values.size()));
        return TRUE;
    });
}

BOOL CQoFunc::Export(CStdioFile& file)
{
    return CQoFuncElement::Export(file) && ExportDataLine(file, m_strName);
}

// The data line is read only if the header line was accepted. Its first field is discarded, since
// the name has already come from the header, and a failure here leaves the new name and id in
// place.
BOOL CQoFunc::Import(CStdioFile& file) { return CQoFuncElement::Import(file) && ImportDataLine(file, nullptr); }

// The values are stored without a count of their own. Loading takes the count from the frequencies
// that the base class has just read, so both arrays must have the same length when storing and the
// base call must come first.
void CQoFunc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CQoFuncElement::Serialize(ar);
        vq::storeVersionByte(ar, *this);
        if (!m_values.empty())
            ar.Write(m_values.data(), static_cast<UINT>(m_values.size() * sizeof(double)));
        return;
    }
    try {
        CQoFuncElement::Serialize(ar);
        vq::loadVersionByte(ar);
        vq::readDoubles(ar, m_values, GetDataCount());
    } catch (...) {
        // A failed load still leaves one value per frequency.
        m_values.resize(GetDataCount(), 0.0);
        // The exception is passed on, so the caller still learns that the load failed. The resize
        // before it matters because the base class may have replaced the frequencies with a
        // different number of them.
        throw;
    }
}

// ---------------------------------------------------------------- subsystem functions

namespace {

// Replaces in the element name and in the subsystem name; TRUE only when the
// subsystem name changed.
BOOL replaceInSubsystemName(CMElement& element, CString& subsystem, const char* pszOld, const char* pszNew)
{
    // The qualified call bypasses virtual dispatch. A plain ReplaceName call would lead back to
    // the override that called this helper and recurse without end.
    element.CMElement::ReplaceName(pszOld, pszNew);
    return subsystem.Replace(pszOld, pszNew) > 0;
}

void serializeSubsystemName(CArchive& ar, const CObject& object, CString& subsystem)
{
    // Runs after CQoFunc::Serialize in both subclasses, so the name follows the values in the
    // archive. Loading must mirror this order exactly, version byte before name.
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, object);
        ar << subsystem;
    } else {
        vq::loadVersionByte(ar);
        ar >> subsystem;
    }
}

} // namespace

CQoDlfFunc::CQoDlfFunc(CString name, CString subsystem, UINT nFreq, CMElement* pParent, int nID)
    : CQoFunc(name, nFreq, pParent, nID), m_strSubsystem(subsystem)
{
}

CQoDlfFunc& CQoDlfFunc::operator=(const CQoDlfFunc& other)
{
    CQoFunc::operator=(other);
    m_strSubsystem = other.m_strSubsystem;
    return *this;
}

BOOL CQoDlfFunc::ReplaceName(const char* pszOld, const char* pszNew)
{
    return replaceInSubsystemName(*this, m_strSubsystem, pszOld, pszNew);
}

CString CQoDlfFunc::GetTableCellData(UINT row, UINT col, UINT, UINT precision)
{
    return SpectrumCellText(row, col, precision, false);
}

// The fit gets direct pointers to the arrays and hands each result to the callback, which writes
// it into the same m_values through ChangeDataValue.
void CQoDlfFunc::DoRobustEstimation()
{
    vq::fitPowerLaw(m_freq.data(), m_values.data(), GetDataCount(),
                    [this](UINT i, double fitted) { ChangeDataValue(0, i, 0, fitted, TRUE); });
}

BOOL CQoDlfFunc::Export(CStdioFile& file)
{
    // Calls the element's Export rather than CQoFunc's, which would add a data line of its own
    // starting with the element name. Here the first field is the subsystem, and Import skips
    // CQoFunc in the same way to read it back.
    return CQoFuncElement::Export(file) && ExportDataLine(file, m_strSubsystem);
}

BOOL CQoDlfFunc::Import(CStdioFile& file)
{
    return CQoFuncElement::Import(file) && ImportDataLine(file, &m_strSubsystem);
}

void CQoDlfFunc::Serialize(CArchive& ar)
{
    CQoFunc::Serialize(ar);
    serializeSubsystemName(ar, *this, m_strSubsystem);
}

CQoPowerFunc::CQoPowerFunc(CString name, CString subsystem, UINT nFreq, CMElement* pParent, int nID)
    : CQoFunc(name, nFreq, pParent, nID), m_strSubsystem(subsystem)
{
}

CQoPowerFunc& CQoPowerFunc::operator=(const CQoPowerFunc& other)
{
    // The base assignment copies only the bands both objects have, while the subsystem name is
    // always replaced.
    CQoFunc::operator=(other);
    m_strSubsystem = other.m_strSubsystem;
    return *this;
}

BOOL CQoPowerFunc::ReplaceName(const char* pszOld, const char* pszNew)
{
    return replaceInSubsystemName(*this, m_strSubsystem, pszOld, pszNew);
}

BOOL CQoPowerFunc::Export(CStdioFile& file)
{
    return CQoFuncElement::Export(file) && ExportDataLine(file, m_strSubsystem);
}

BOOL CQoPowerFunc::Import(CStdioFile& file)
{
    // Unlike CQoFunc::Import, this keeps the first field, because the header holds the element
    // name but not the subsystem.
    return CQoFuncElement::Import(file) && ImportDataLine(file, &m_strSubsystem);
}

void CQoPowerFunc::Serialize(CArchive& ar)
{
    CQoFunc::Serialize(ar);
    serializeSubsystemName(ar, *this, m_strSubsystem);
}
