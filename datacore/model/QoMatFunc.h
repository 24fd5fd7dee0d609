#pragma once
// CQoMatFunc: one value per frequency, row subsystem and column subsystem,
// indexed by a row table and a column table (which may be one table) and
// shown as one table per frequency. CQoUnfixMatFunc stores both tables.
#include <vector>

#include "datacore/model/QoFuncElement.h"
#include "datacore/model/SharedSubsystemTable.h"

struct IDispatch;

class CQoMatFunc : public CQoFuncElement {
    DECLARE_SERIAL(CQoMatFunc)
public:
    CQoMatFunc();
    // nFreq frequencies for the caller to fill, the counts of the two tables,
    // all values 0.0. The function holds each table with a reference of its
    // own, so the functions of one model may share their tables.
    CQoMatFunc(CString name, CQoSubsystemTable* pColumns, CQoSubsystemTable* pRows, UINT nFreq,
               CMElement* pParent = nullptr, int nID = -1);
    ~CQoMatFunc() override = default;

    CQoSubsystemTable* GetRowSubsystemTable() const { return m_rowTable.get(); }
    CQoSubsystemTable* GetColSubsystemTable() const { return m_colTable.get(); }
    UINT GetRowSubsystemCount() const { return m_nRow; }
    UINT GetColSubsystemCount() const { return m_nCol; }
    // A name, or empty text past the count or without a table.
    CString GetRowSubsystem(UINT r) const;
    CString GetColSubsystem(UINT c) const;
    // Index of the first equal name, or -1.
    int GetRowIndex(CString name) const;
    int GetColIndex(CString name) const;

    // The value at (frequency f, row r, column c) (not checked).
    double& DataValue(UINT f, UINT r, UINT c) { return m_values[Offset(f, r, c)]; }
    double DataValue(UINT f, UINT r, UINT c) const { return m_values[Offset(f, r, c)]; }
    // The row arrays of frequency f.
    double** GetDataPointer(UINT f) { return m_rows.data() + size_t(f) * m_nRow; }

    // Hold the table with a reference of their own and let go of the one held
    // before (freed only when nobody else holds it); the caller keeps its own
    // reference. A table of another count clears all values to 0.0.
    virtual void SetRowSubsystemTable(CQoSubsystemTable* pTable);
    virtual void SetColSubsystemTable(CQoSubsystemTable* pTable);
    // Copies bands, subsystems and values from a remote matrix function.
    virtual BOOL CopyDataFromIDispatch(IDispatch* pSource);

    void SetAllValues(double x) override;
    // Copies frequencies and values at the indexes both functions have; names,
    // tables and parameters stay.
    CQoMatFunc& operator=(const CQoMatFunc& other);
    // Copies the other's values at frequency index f into this function's.
    void MergeMatrix(CQoMatFunc* pOther, int f);
    // Replaces in the element name and in every name of both tables (a table
    // used for rows and columns once); TRUE when a table name changed.
    BOOL ReplaceName(const char* pszOld, const char* pszNew) override;

    // Table interface: one table per frequency (the table argument is the
    // frequency index), row and column subsystems. ChangeDataValue addresses a
    // value by i (frequency), j (row) and k (column).
    void GetSelection(UINT row, UINT col, UINT table, CQoSubsystemTable* out) const override;
    void ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo) override;
    void CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const override;
    void PasteFromClipboard(CArchive& ar, UINT table, CPoint* at) override;
    CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision) override;
    UINT GetTableRowCount(UINT table) const override;
    UINT GetTableColCount(UINT table) const override;
    UINT GetTableFreqCount() const override;
    CString GetFreqIndicator(UINT table) override;

    // Text form: the header line, one line per (column, row) pair with a value
    // other than 0 (both names, then a value field per frequency), then an
    // empty line.
    BOOL Export(CStdioFile& file) override;
    BOOL Import(CStdioFile& file) override;

    // Stored form: both counts, then column, row and values of each pair with
    // a value other than 0, then -1, -1. The names come from the owner.
    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    void _SetRowSubsystemTable(LPDISPATCH pTable);
    void _SetColSubsystemTable(LPDISPATCH pTable);
    LONG _GetRowSubsystemCount();
    LONG _GetColSubsystemCount();
    double _GetValue(LONG band, LONG row, LONG col);
    void _SetValue(LONG band, LONG row, LONG col, double value);
    BSTR _GetRowSubsystem(LONG index);
    BSTR _GetColSubsystem(LONG index);
    LONG _GetRowSubsystemIndex(LPCSTR name);
    LONG _GetColSubsystemIndex(LPCSTR name);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    DECLARE_OLECREATE(CQoMatFunc)

protected:
    size_t Offset(UINT f, UINT r, UINT c) const { return (size_t(f) * m_nRow + r) * m_nCol + c; }
    bool HasValue(UINT f, UINT r, UINT c) const
    {
        return r < m_nRow && c < m_nCol && Offset(f, r, c) < m_values.size();
    }
    // Per pair (r * columns + c), whether it has a value other than 0 at some
    // frequency (a value that is not a number counts as 0): such pairs are
    // stored and exported.
    std::vector<char> NonzeroPairs() const;
    // Frees the values and allocates nRow by nCol per frequency, all 0.0.
    void AllocateValues(UINT nRow, UINT nCol);
    // Writes the clipboard lines of one table.
    void CopyTable(CArchive& ar, BOOL bHeader, UINT f, CRect* sel) const;

    vq::SharedSubsystemTable m_colTable; // names of the columns; one shared reference
    vq::SharedSubsystemTable m_rowTable; // names of the rows; one shared reference (may be the column table)
    UINT m_nCol;
    UINT m_nRow;
    std::vector<double> m_values; // (f, r, c) at (f * rows + r) * columns + c
    std::vector<double*> m_rows;  // start of each row, f * rows + r
};

class CQoUnfixMatFunc : public CQoMatFunc {
    DECLARE_SERIAL(CQoUnfixMatFunc)
public:
    CQoUnfixMatFunc() = default;
    CQoUnfixMatFunc(CString name, CQoSubsystemTable* pColumns, CQoSubsystemTable* pRows, UINT nFreq,
                    CMElement* pParent = nullptr, int nID = -1)
        : CQoMatFunc(name, pColumns, pRows, nFreq, pParent, nID)
    {
    }
    ~CQoUnfixMatFunc() override = default;

    // The matrix form, a version byte, 1 when rows and columns share one table
    // (else 0), the row table as an object and, when not shared, the column
    // table as an object.
    void Serialize(CArchive& ar) override;
};
