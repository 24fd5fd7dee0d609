/*
 * Keeps a matrix of doubles, one row per frequency and one column per subsystem, in a single flat
 * vector, and moves it to and from table cells, clipboard text, tab-separated files and archives.
 * The column count m_nSubsystem is also the step from one row to the next, so it and the vector
 * must change together. Column names come from a table that may be shared, or absent after the
 * base form is loaded. Derived classes append their data after the base class's in the archive, so
 * writing and reading must keep the same order.
 */
#include "datacore/model/QoVecFunc.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <unordered_map>

#include "datacore/model/TableBlock.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

IMPLEMENT_SERIAL(CQoVecFunc, CQoFuncElement, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoUnfixVecFunc, CQoVecFunc, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoCavityFunc, CQoUnfixVecFunc, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoCavity2Func, CQoUnfixVecFunc, VERSIONABLE_SCHEMA | 101)

namespace {
// Ends the list of stored subsystems; it cannot be mistaken for an index, because those are 0 or
// more.
constexpr int kEndMark = -1;
} // namespace

// ---------------------------------------------------------------- CQoVecFunc

CQoVecFunc::CQoVecFunc() : m_nSubsystem(0) { m_nTableDataType = vq::vectorTableData; }

CQoVecFunc::CQoVecFunc(CString name, CQoSubsystemTable* pTable, UINT nFreq, CMElement* pParent, int nID)
    : CQoFuncElement(name, nFreq, pParent, nID), m_nSubsystem(0)
{
    m_nTableDataType = vq::vectorTableData;
    m_table.share(pTable);
    // The count comes from the table, so the table has to be shared first; without one the count
    // is 0.
    AllocateValues(static_cast<UINT>(m_table.count()));
}

void CQoVecFunc::AllocateValues(UINT nSubsystem)
{
    m_values.clear();
    // Zeroed before anything can throw, so that a failed allocation leaves an empty function for
    // which HasValue is false everywhere.
    m_nSubsystem = 0;
    if (!vq::valueCountFits(std::max(GetDataCount(), 1u), nSubsystem))
        AfxThrowMemoryException();
    try {
        m_values.assign(size_t(GetDataCount()) * nSubsystem, 0.0);
    } catch (const std::bad_alloc&) {
        m_values.clear();
        AfxThrowMemoryException();
    }
    m_nSubsystem = nSubsystem;
}

bool CQoVecFunc::HasNonzeroValue(UINT s) const
{
    // A column of only zeros and NaN gives false, so storing drops it and loading brings it back
    // as 0.0. An s past the count ends the loop at once.
    for (UINT f = 0; HasValue(f, s); ++f) {
        double v = DataValue(f, s);
        if (v != 0.0 && !std::isnan(v))
            return true;
    }
    return false;
}

CString CQoVecFunc::GetSubsystem(UINT s) const
{
    // Both limits are needed, since a loaded count may have no table yet. For column 0 the
    // callers' col - 1 wraps to the largest UINT, which the first test turns away.
    if (s >= m_nSubsystem || static_cast<int>(s) >= m_table.count())
        return CString();
    return m_table.get()->At(static_cast<int>(s));
}

int CQoVecFunc::GetIndex(CString name) const { return m_table.get() ? m_table.get()->GetIndex(name) : -1; }

void CQoVecFunc::SetSubsystemTable(CQoSubsystemTable* pTable)
{
    if (pTable == m_table.get())
        return;
    m_table.share(pTable);
    // Kept values stay by index, not by name: a table with the same names in another order
    // relabels the columns.
    if (static_cast<UINT>(m_table.count()) != m_nSubsystem)
        AllocateValues(static_cast<UINT>(m_table.count()));
}

void CQoVecFunc::SetAllValues(double x) { std::fill(m_values.begin(), m_values.end(), x); }

CQoVecFunc& CQoVecFunc::operator=(const CQoVecFunc& other)
{
    if (this == &other)
        return *this;
    UINT nFreq = std::min(GetDataCount(), other.GetDataCount());
    UINT nSub = std::min(m_nSubsystem, other.m_nSubsystem);
    // Copied one by one because each function steps by its own count: with 3 subsystems here and 5
    // in the other, the value at f = 1, s = 0 lies at offset 3 here and 5 there.
    for (UINT f = 0; f < nFreq; ++f) {
        m_freq[f] = other.m_freq[f];
        for (UINT s = 0; s < nSub && HasValue(f, s) && other.HasValue(f, s); ++s)
            DataValue(f, s) = other.DataValue(f, s);
    }
    return *this;
}

CQoVecFunc& CQoVecFunc::operator+=(const CQoVecFunc& other)
{
    // Bands are matched by index, not by frequency, and m_freq stays as it was.
    UINT nFreq = std::min(GetDataCount(), other.GetDataCount());
    UINT nSub = std::min(m_nSubsystem, other.m_nSubsystem);
    for (UINT f = 0; f < nFreq; ++f)
        for (UINT s = 0; s < nSub && HasValue(f, s) && other.HasValue(f, s); ++s)
            DataValue(f, s) += other.DataValue(f, s);
    return *this;
}

BOOL CQoVecFunc::ReplaceName(const char* pszOld, const char* pszNew)
{
    // The result for the element name is dropped, so a change to that name alone gives FALSE.
    // Other holders of the table see its new names too.
    CMElement::ReplaceName(pszOld, pszNew);
    return vq::replaceSubsystemNames(m_table.get(), pszOld, pszNew);
}

// ---------------------------------------------------------------- table interface

void CQoVecFunc::GetSelection(UINT, UINT col, UINT, CQoSubsystemTable* out) const
{
    // A column without a name (the header, or no table) gives an empty name.
    if (out)
        out->Add(GetSubsystem(col - 1));
}

void CQoVecFunc::ChangeDataValue(UINT, UINT j, UINT k, double value, BOOL bUndo)
{
    // Indexes outside the values are ignored without an error, including a row or column 0 that
    // wrapped when 1 was subtracted.
    if (j < GetDataCount() && HasValue(j, k))
        ChangeCellValue(DataValue(j, k), 0, j, k, value, bUndo);
}

CString CQoVecFunc::GetTableCellData(UINT row, UINT col, UINT table, UINT precision)
{
    if (row == 0)
        return col == 0 ? m_strName : GetSubsystem(col - 1);
    if (row > GetDataCount())
        return CString();
    if (col == 0)
        return CGfxUtil::GetManipulatedFrequencyString(m_freq[row - 1]);
    // Only value cells depend on the table number; the header row and the frequency column are
    // answered above for any table.
    if (table >= GetTableFreqCount() || !HasValue(row - 1, col - 1))
        return CString();
    return vq::functionCellText(DataValue(row - 1, col - 1), precision);
}

UINT CQoVecFunc::GetTableRowCount(UINT) const { return GetDataCount() + 1; }
UINT CQoVecFunc::GetTableColCount(UINT) const { return m_nSubsystem + 1; }
UINT CQoVecFunc::GetTableFreqCount() const { return 1; }

void CQoVecFunc::CopyToClipboard(CArchive& ar, BOOL bHeader, UINT, CRect* sel) const
{
    vq::TableBlock block = vq::clipboardBlock(sel, GetDataCount(), m_nSubsystem);
    // The header line starts with the corner cell and each later line with its column 0 cell, so
    // names stay above their values. Both block limits are inclusive.
    if (bHeader) {
        CString line = ClipboardCellText(0, 0, 0);
        for (UINT col = block.firstCol; col <= block.lastCol; ++col)
            line += "\t" + ClipboardCellText(0, col, 0);
        ar.WriteString(line + "\r\n");
    }
    for (UINT row = block.firstRow; row <= block.lastRow; ++row) {
        CString line;
        if (bHeader)
            line = ClipboardCellText(row, 0, 0) + "\t";
        vq::appendClipboardCells(line, *this, row, block, 0);
        ar.WriteString(line + "\r\n");
    }
}

void CQoVecFunc::PasteFromClipboard(CArchive& ar, UINT table, CPoint* at)
{
    // Table row 0 and column 0 are headings, so cell (1, 1) is the value at f = 0, s = 0.
    PasteTableText(ar, table, at, [this](UINT row, UINT col, double value) {
        ChangeDataValue(0, row - 1, col - 1, value, TRUE);
    });
}

// ---------------------------------------------------------------- text form

BOOL CQoVecFunc::Export(CStdioFile& file)
{
    return CatchFileErrors([&] {
        if (!CQoFuncElement::Export(file))
            return FALSE;
        for (UINT s = 0; s < m_nSubsystem; ++s) {
            // Import does not clear values first, so a subsystem left out here keeps what the
            // importing function held.
            if (!HasNonzeroValue(s))
                continue;
            CString line = GetSubsystem(s);
            for (UINT f = 0; HasValue(f, s); ++f)
                line += vq::valueField(DataValue(f, s));
            file.WriteString(line + "\n");
        }
        file.WriteString("\n");
        return TRUE;
    });
}

BOOL CQoVecFunc::Import(CStdioFile& file)
{
    if (!CQoFuncElement::Import(file))
        return FALSE;
    return CatchFileErrors([&] {
        // Names are looked up once per line: a map of the first index of each name.
        std::unordered_map<std::string, UINT> index = vq::firstNameIndex(m_table, m_nSubsystem);
        std::vector<double> values;
        CString line;
        while (file.ReadString(line)) {
            // The empty line written by Export ends the block. Reaching the end of the file
            // without it gives FALSE, though lines read so far have already changed the values.
            if (line.IsEmpty())
                return TRUE;
            std::vector<CString> fields = vq::splitTabFields(line);
            auto it = index.find(fields[0].str());
            if (it == index.end())
                continue;
            // Values without a field keep what they held.
            UINT s = it->second;
            // One subsystem's values lie m_nSubsystem apart, so they are gathered into a
            // consecutive array for parsing and then put back. With 4 bands and a line of 2 value
            // fields, bands 0 and 1 are read and bands 2 and 3 get their old values back.
            values.clear();
            for (UINT f = 0; f < GetDataCount() && HasValue(f, s); ++f)
                values.push_back(DataValue(f, s));
            vq::readValueFields(fields, 1, values.data(), static_cast<UINT>(values.size()));
            for (UINT f = 0; f < values.size(); ++f)
                DataValue(f, s) = values[f];
        }
        return FALSE;
    });
}

// ---------------------------------------------------------------- stored form

void CQoVecFunc::Serialize(CArchive& ar)
{
    // The base part must come first: on loading, the frequency count it restores sizes the values
    // below.
    CQoFuncElement::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        ar << m_nSubsystem;
        // With 3 subsystems and 2 bands, where only subsystem 1 has values 0.5 and 0, the stream
        // is 3, 1, 0.5, 0.0, -1.
        for (UINT s = 0; s < m_nSubsystem; ++s) {
            if (!HasNonzeroValue(s))
                continue;
            ar << static_cast<int>(s);
            for (UINT f = 0; f < GetDataCount(); ++f)
                ar << (HasValue(f, s) ? DataValue(f, s) : 0.0);
        }
        ar << kEndMark;
        return;
    }
    vq::loadVersionByte(ar);
    UINT count = 0;
    ar >> count;
    // Checked before allocating, so that a bad count is reported as an archive error and not as
    // lack of memory.
    if (!vq::valueCountFits(std::max(GetDataCount(), 1u), count))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Starts every value at 0.0, which is what subsystems missing from the stream keep.
    AllocateValues(count);
    for (;;) {
        int s = 0;
        ar >> s;
        if (s == kEndMark)
            break;
        // An index outside the stored count would write past the values.
        if (s < 0 || static_cast<UINT>(s) >= m_nSubsystem)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (UINT f = 0; f < GetDataCount(); ++f)
            ar >> DataValue(f, static_cast<UINT>(s));
    }
}

// ---------------------------------------------------------------- CQoUnfixVecFunc

void CQoUnfixVecFunc::GetTotal(double* out, UINT n) const
{
    if (!out)
        return;
    std::fill(out, out + n, 0.0);
    // Another n gives zeros only, never part of the totals.
    if (n == GetDataCount())
        for (UINT f = 0; f < n; ++f)
            out[f] = GetTotal(f);
}

double CQoUnfixVecFunc::GetTotal(UINT f) const
{
    double total = 0.0;
    // HasValue ends the sum after the last subsystem, or at once when f is out of range. A NaN
    // makes the total NaN.
    for (UINT s = 0; HasValue(f, s); ++s)
        total += DataValue(f, s);
    return total;
}

void CQoUnfixVecFunc::Serialize(CArchive& ar)
{
    CQoVecFunc::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        ar.WriteObject(m_table.get());
        return;
    }
    vq::loadVersionByte(ar);
    // Installed as any new table is: the values just read stay when the
    // counts agree, and are cleared to the table's count otherwise.
    vq::SharedSubsystemTable loaded;
    // The local holder drops its reference on return; the table lives on through the one that
    // SetSubsystemTable takes.
    loaded.load(ar);
    SetSubsystemTable(loaded.get());
}

// ---------------------------------------------------------------- cavity functions

CQoCavityFunc::CQoCavityFunc(CString name, CString cavity, CQoSubsystemTable* pTable, UINT nFreq,
                             CMElement* pParent, int nID)
    : CQoUnfixVecFunc(name, pTable, nFreq, pParent, nID), m_strCavity(cavity)
{
}

CQoCavityFunc& CQoCavityFunc::operator=(const CQoCavityFunc& other)
{
    // Values go over only where both functions have the index, but the cavity name is always
    // replaced.
    CQoVecFunc::operator=(other);
    m_strCavity = other.m_strCavity;
    return *this;
}

void CQoCavityFunc::Serialize(CArchive& ar)
{
    CQoUnfixVecFunc::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strCavity;
    else
        ar >> m_strCavity;
}

CQoCavity2Func::CQoCavity2Func(CString name, CString cavity1, CString cavity2, CQoSubsystemTable* pTable,
                               UINT nFreq, CMElement* pParent, int nID)
    : CQoUnfixVecFunc(name, pTable, nFreq, pParent, nID), m_strCavity{cavity1, cavity2}
{
}

CQoCavity2Func& CQoCavity2Func::operator=(const CQoCavity2Func& other)
{
    CQoVecFunc::operator=(other);
    m_strCavity[0] = other.m_strCavity[0];
    m_strCavity[1] = other.m_strCavity[1];
    return *this;
}

void CQoCavity2Func::Serialize(CArchive& ar)
{
    // The names follow the subsystem table in the archive, index 0 before index 1.
    CQoUnfixVecFunc::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strCavity[0] << m_strCavity[1];
    else
        ar >> m_strCavity[0] >> m_strCavity[1];
}
