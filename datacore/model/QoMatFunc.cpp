/*
 * Holds a block of doubles over frequency, row name and column name, and moves it between memory,
 * the table view, the clipboard, a text form and the archive. The values lie in one flat array
 * shaped by m_nRow and m_nCol; AllocateValues resets the array, the row pointers and both counts
 * together. The name tables are separate shared objects whose counts can differ from the matrix
 * counts for a time, so name lookups check both. The text and archive forms leave out the pairs
 * that NonzeroPairs does not mark. Table positions are 1-based with headers at 0, while value
 * indexes are 0-based.
 */
#include "datacore/model/QoMatFunc.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <unordered_map>

#include "datacore/model/TableBlock.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

IMPLEMENT_SERIAL(CQoMatFunc, CQoFuncElement, VERSIONABLE_SCHEMA | 101)
IMPLEMENT_SERIAL(CQoUnfixMatFunc, CQoMatFunc, VERSIONABLE_SCHEMA | 101)

namespace {

// Written twice after the last stored pair. Real indexes start at 0, so the mark cannot be
// mistaken for one.
constexpr int kEndMark = -1;

CString nameAt(const vq::SharedSubsystemTable& table, UINT count, UINT i)
{
    // Both limits are needed: after a load the matrix has its counts while a table may be absent
    // or of another size.
    if (i >= count || static_cast<int>(i) >= table.count())
        return CString();
    return table.get()->At(static_cast<int>(i));
}

} // namespace

CQoMatFunc::CQoMatFunc() : m_nCol(0), m_nRow(0) { m_nTableDataType = vq::matrixTableData; }

CQoMatFunc::CQoMatFunc(CString name, CQoSubsystemTable* pColumns, CQoSubsystemTable* pRows, UINT nFreq,
                       CMElement* pParent, int nID)
    : CQoFuncElement(name, nFreq, pParent, nID), m_nCol(0), m_nRow(0)
{
    m_nTableDataType = vq::matrixTableData;
    m_colTable.share(pColumns);
    m_rowTable.share(pRows);
    // The base constructor has already sized the frequencies, and the tables must be held by now,
    // because all three counts determine the allocation.
    AllocateValues(static_cast<UINT>(m_rowTable.count()), static_cast<UINT>(m_colTable.count()));
}

// Old values are dropped, not carried over. The counts go to 0 first and are set again only after
// both allocations succeed, so when this throws, the matrix is empty and HasValue is false
// everywhere.
void CQoMatFunc::AllocateValues(UINT nRow, UINT nCol)
{
    m_values.clear();
    m_rows.clear();
    m_nRow = m_nCol = 0;
    // The row pointers count too: a matrix without columns still has one per row and band.
    if (!vq::valueCountFits(std::max(GetDataCount(), 1u), nRow, std::max(nCol, 1u)))
        AfxThrowMemoryException();
    try {
        m_values.assign(size_t(GetDataCount()) * nRow * nCol, 0.0);
        m_rows.resize(size_t(GetDataCount()) * nRow);
    } catch (const std::bad_alloc&) {
        m_values.clear();
        m_rows.clear();
        AfxThrowMemoryException();
    }
    m_nRow = nRow;
    m_nCol = nCol;
    // Row pointers run band by band. With 2 bands, 3 rows and 4 columns there are 24 values and 6
    // pointers; pointer 4 (band 1, row 1) starts at value 16, which is also (1 * 3 + 1) * 4. They
    // point into m_values, so anything that resizes that vector must rebuild them.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = m_values.data() + i * nCol;
}

std::vector<char> CQoMatFunc::NonzeroPairs() const
{
    // One pass in storage order: scanning pair by pair across the bands would
    // jump a whole band's values at every step.
    const size_t pairs = size_t(m_nRow) * m_nCol;
    std::vector<char> nonzero(pairs, 0);
    // Without the test of pairs, an empty matrix would never leave this loop, since 0 <= size
    // holds for every band.
    for (size_t band = 0; pairs && (band + 1) * pairs <= m_values.size(); ++band) {
        const double* v = m_values.data() + band * pairs;
        // One marked band is enough to keep the whole pair: values 0.0, 0.0, 5.0 over three bands
        // mark it, and all three are then written.
        for (size_t p = 0; p < pairs; ++p)
            if (v[p] != 0.0 && !std::isnan(v[p]))
                nonzero[p] = 1;
    }
    return nonzero;
}

CString CQoMatFunc::GetRowSubsystem(UINT r) const { return nameAt(m_rowTable, m_nRow, r); }
CString CQoMatFunc::GetColSubsystem(UINT c) const { return nameAt(m_colTable, m_nCol, c); }

int CQoMatFunc::GetRowIndex(CString name) const
{
    return m_rowTable.get() ? m_rowTable.get()->GetIndex(name) : -1;
}

int CQoMatFunc::GetColIndex(CString name) const
{
    return m_colTable.get() ? m_colTable.get()->GetIndex(name) : -1;
}

void CQoMatFunc::SetRowSubsystemTable(CQoSubsystemTable* pTable)
{
    // Setting the table already held does nothing, even if its count has changed since.
    if (pTable == m_rowTable.get())
        return;
    m_rowTable.share(pTable);
    // With an equal count the values stay where they are and simply appear under the new names;
    // they are not matched up by name.
    if (static_cast<UINT>(m_rowTable.count()) != m_nRow)
        AllocateValues(static_cast<UINT>(m_rowTable.count()), m_nCol);
}

void CQoMatFunc::SetColSubsystemTable(CQoSubsystemTable* pTable)
{
    if (pTable == m_colTable.get())
        return;
    m_colTable.share(pTable);
    if (static_cast<UINT>(m_colTable.count()) != m_nCol)
        AllocateValues(m_nRow, static_cast<UINT>(m_colTable.count()));
}

void CQoMatFunc::SetAllValues(double x) { std::fill(m_values.begin(), m_values.end(), x); }

CQoMatFunc& CQoMatFunc::operator=(const CQoMatFunc& other)
{
    if (this == &other)
        return *this;
    // Bands are paired by index, not by frequency value. With 10 bands here and 6 in the other,
    // the first 6 frequencies and their values are replaced and the last 4 stay.
    UINT nFreq = std::min(GetDataCount(), other.GetDataCount());
    for (UINT f = 0; f < nFreq; ++f) {
        m_freq[f] = other.m_freq[f];
        // The cast only satisfies the parameter type; MergeMatrix reads from the other function
        // and writes to this one.
        MergeMatrix(const_cast<CQoMatFunc*>(&other), static_cast<int>(f));
    }
    return *this;
}

void CQoMatFunc::MergeMatrix(CQoMatFunc* pOther, int f)
{
    if (!pOther || pOther == this || f < 0)
        return;
    UINT uf = static_cast<UINT>(f);
    UINT nRow = std::min(m_nRow, pOther->m_nRow);
    UINT nCol = std::min(m_nCol, pOther->m_nCol);
    // The copy goes value by value because the two matrices may have different column counts, and
    // so different offsets for the same indexes. HasValue on both sides also covers a band that
    // one of them lacks.
    for (UINT r = 0; r < nRow; ++r)
        for (UINT c = 0; c < nCol && HasValue(uf, r, c) && pOther->HasValue(uf, r, c); ++c)
            DataValue(uf, r, c) = pOther->DataValue(uf, r, c);
}

BOOL CQoMatFunc::ReplaceName(const char* pszOld, const char* pszNew)
{
    CMElement::ReplaceName(pszOld, pszNew);
    BOOL changed = vq::replaceSubsystemNames(m_colTable.get(), pszOld, pszNew);
    // When rows and columns share a table, the first call has already renamed it, so it must not
    // get a second pass.
    if (m_rowTable.get() != m_colTable.get() && vq::replaceSubsystemNames(m_rowTable.get(), pszOld, pszNew))
        changed = TRUE;
    return changed;
}

// ---------------------------------------------------------------- table interface

void CQoMatFunc::GetSelection(UINT row, UINT col, UINT, CQoSubsystemTable* out) const
{
    // A header or a missing table gives an empty name.
    if (!out)
        return;
    // The column name goes in before the row name. For header position 0 the subtraction wraps to
    // the largest UINT, which is past any count and gives the empty name.
    out->Add(GetColSubsystem(col - 1));
    out->Add(GetRowSubsystem(row - 1));
}

void CQoMatFunc::ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo)
{
    // DataValue does not check its indexes, so positions outside the matrix are dropped here;
    // pasted cells rely on this.
    if (i < GetDataCount() && HasValue(i, j, k))
        ChangeCellValue(DataValue(i, j, k), i, j, k, value, bUndo);
}

CString CQoMatFunc::GetFreqIndicator(UINT table)
{
    if (table >= GetDataCount())
        return CString();
    return CGfxUtil::GetManipulatedFrequencyString(m_freq[table]);
}

CString CQoMatFunc::GetTableCellData(UINT row, UINT col, UINT table, UINT precision)
{
    // Row 0 and column 0 are headers and their corner shows the frequency. Position (2, 3) shows
    // the value at row 1, column 2.
    if (row == 0)
        return col == 0 ? GetFreqIndicator(table) : GetColSubsystem(col - 1);
    if (col == 0)
        return GetRowSubsystem(row - 1);
    if (table >= GetDataCount() || !HasValue(table, row - 1, col - 1))
        return CString();
    return vq::functionCellText(DataValue(table, row - 1, col - 1), precision);
}

UINT CQoMatFunc::GetTableRowCount(UINT) const { return m_nRow + 1; }
UINT CQoMatFunc::GetTableColCount(UINT) const { return m_nCol + 1; }
UINT CQoMatFunc::GetTableFreqCount() const { return GetDataCount(); }

void CQoMatFunc::CopyTable(CArchive& ar, BOOL bHeader, UINT f, CRect* sel) const
{
    // The block's first and last positions are both inclusive and count from 1, as the loops below
    // use them directly as table positions.
    vq::TableBlock block = vq::clipboardBlock(sel, m_nRow, m_nCol);
    if (bHeader) {
        CString line = ClipboardCellText(0, 0, f);
        for (UINT col = block.firstCol; col <= block.lastCol; ++col)
            line += "\t" + ClipboardCellText(0, col, f);
        ar.WriteString(line + "\r\n");
    }
    for (UINT row = block.firstRow; row <= block.lastRow; ++row) {
        CString line;
        if (bHeader)
            line = ClipboardCellText(row, 0, f) + "\t";
        vq::appendClipboardCells(line, *this, row, block, f);
        ar.WriteString(line + "\r\n");
    }
}

void CQoMatFunc::CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const
{
    // A selection belongs to one table. Without one, the table argument is ignored and every band
    // is written, with an empty line between bands.
    if (sel) {
        CopyTable(ar, bHeader, table, sel);
        return;
    }
    for (UINT f = 0; f < GetDataCount(); ++f) {
        if (f > 0)
            ar.WriteString("\r\n");
        CopyTable(ar, bHeader, f, nullptr);
    }
}

void CQoMatFunc::PasteFromClipboard(CArchive& ar, UINT table, CPoint* at)
{
    // The callback gets table positions, hence the subtraction. Each value goes through
    // ChangeDataValue with undo requested.
    PasteTableText(ar, table, at, [this, table](UINT row, UINT col, double value) {
        ChangeDataValue(table, row - 1, col - 1, value, TRUE);
    });
}

// ---------------------------------------------------------------- text form

BOOL CQoMatFunc::Export(CStdioFile& file)
{
    return CatchFileErrors([&] {
        if (!CQoFuncElement::Export(file))
            return FALSE;
        std::vector<char> nonzero = NonzeroPairs();
        // Columns run outermost in the output, though the flags are laid out row by row, hence the
        // index r * m_nCol + c.
        for (UINT c = 0; c < m_nCol; ++c)
            for (UINT r = 0; r < m_nRow; ++r) {
                if (!nonzero[size_t(r) * m_nCol + c])
                    continue;
                CString line = GetColSubsystem(c) + "\t" + GetRowSubsystem(r);
                // The loop ends at the first band whose offset lies past the stored values, so
                // each line gets one field per band.
                for (UINT f = 0; HasValue(f, r, c); ++f)
                    line += vq::valueField(DataValue(f, r, c));
                file.WriteString(line + "\n");
            }
        // Import takes this empty line as the end of the block and returns FALSE if the file ends
        // without it.
        file.WriteString("\n");
        return TRUE;
    });
}

BOOL CQoMatFunc::Import(CStdioFile& file)
{
    if (!CQoFuncElement::Import(file))
        return FALSE;
    return CatchFileErrors([&] {
        // Lines are matched by name, so their order does not matter and the tables must be in
        // place beforehand. Of equal names in a table, the first index gets the values.
        std::unordered_map<std::string, UINT> colIndex = vq::firstNameIndex(m_colTable, m_nCol);
        std::unordered_map<std::string, UINT> rowIndex = vq::firstNameIndex(m_rowTable, m_nRow);
        std::vector<double> values;
        CString line;
        while (file.ReadString(line)) {
            if (line.IsEmpty())
                return TRUE;
            std::vector<CString> fields = vq::splitTabFields(line);
            if (fields.size() < 2)
                continue;
            auto c = colIndex.find(fields[0].str());
            auto r = rowIndex.find(fields[1].str());
            if (c == colIndex.end() || r == rowIndex.end())
                continue;
            // Values without a field keep what they held.
            values.clear();
            // A pair's values lie a whole band apart in m_values, while readValueFields needs them
            // side by side, so they are gathered, overwritten and put back. Current values 1, 2, 3
            // with the fields 5 and 6 become 5, 6, 3.
            for (UINT f = 0; f < GetDataCount() && HasValue(f, r->second, c->second); ++f)
                values.push_back(DataValue(f, r->second, c->second));
            vq::readValueFields(fields, 2, values.data(), static_cast<UINT>(values.size()));
            for (UINT f = 0; f < values.size(); ++f)
                DataValue(f, r->second, c->second) = values[f];
        }
        return FALSE;
    });
}

// ---------------------------------------------------------------- stored form

void CQoMatFunc::Serialize(CArchive& ar)
{
    // The base part comes first: loading needs the number of frequencies to size the matrix and to
    // know how many values follow each pair.
    CQoFuncElement::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        ar << m_nRow << m_nCol;
        std::vector<char> nonzero = NonzeroPairs();
        for (UINT c = 0; c < m_nCol; ++c)
            for (UINT r = 0; r < m_nRow; ++r) {
                if (!nonzero[size_t(r) * m_nCol + c])
                    continue;
                ar << static_cast<int>(c) << static_cast<int>(r);
                for (UINT f = 0; f < GetDataCount(); ++f)
                    ar << (HasValue(f, r, c) ? DataValue(f, r, c) : 0.0);
            }
        ar << kEndMark << kEndMark;
        return;
    }
    vq::loadVersionByte(ar);
    UINT nRow = 0, nCol = 0;
    ar >> nRow >> nCol;
    // Tested here so that impossible counts are reported as an archive error, before
    // AllocateValues would raise a memory error for them.
    if (!vq::valueCountFits(std::max(GetDataCount(), 1u), nRow, std::max(nCol, 1u)))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Starts from zeros, which is how the pairs left out when storing come back as 0.0.
    AllocateValues(nRow, nCol);
    for (;;) {
        int c = 0, r = 0;
        ar >> c >> r;
        if (c == kEndMark && r == kEndMark)
            break;
        // A single -1 or an index outside the stored counts is no valid entry.
        if (c < 0 || r < 0 || static_cast<UINT>(c) >= m_nCol || static_cast<UINT>(r) >= m_nRow)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // DataValue is unchecked; the index test above keeps these writes inside the array.
        for (UINT f = 0; f < GetDataCount(); ++f)
            ar >> DataValue(f, static_cast<UINT>(r), static_cast<UINT>(c));
    }
}

// ---------------------------------------------------------------- CQoUnfixMatFunc

void CQoUnfixMatFunc::Serialize(CArchive& ar)
{
    CQoMatFunc::Serialize(ar);
    if (ar.IsStoring()) {
        vq::storeVersionByte(ar, *this);
        // Two missing tables also compare equal, so they are stored as shared, with a single null
        // object.
        int shared = m_rowTable.get() == m_colTable.get() ? 1 : 0;
        ar << shared;
        ar.WriteObject(m_rowTable.get());
        if (!shared)
            ar.WriteObject(m_colTable.get());
        return;
    }
    vq::loadVersionByte(ar);
    int shared = 0;
    ar >> shared;
    // The row table must be loaded before the column table can share it.
    m_rowTable.load(ar);
    if (shared)
        m_colTable.share(m_rowTable.get());
    else
        m_colTable.load(ar);
    // The values just read stay when the tables fit them; tables of other
    // counts are not laid over them, the values are cleared to the tables' size.
    if (static_cast<UINT>(m_rowTable.count()) != m_nRow || static_cast<UINT>(m_colTable.count()) != m_nCol)
        AllocateValues(static_cast<UINT>(m_rowTable.count()), static_cast<UINT>(m_colTable.count()));
}
