#pragma once
// CQoTableData: the base of every frequency function. It presents the function
// as a set of two-dimensional tables (the twelve operations of the table
// interface), keeps an undo stack of value changes and a parameter list, and
// knows the viewer frame that shows it.
#include <functional>
#include <vector>

#include "datacore/model/MElement.h"
#include "platform/win32/Rect.h"

class CFrameWnd;
class CQoSubsystemTable;

// One undone-able value change: the three indexes given to ChangeDataValue
// and the value the cell held before.
struct tagQOUNDODATA {
    unsigned i;
    unsigned j;
    unsigned k;
    double value;
};

namespace vq {
// The table-data type codes that each class's constructor sets.
enum TableDataType : int {
    baseTableData = 0,
    matrixTableData = 1,
    scalarTableData = 3,
    vectorTableData = 4,
    clfTableData = 5,
};
} // namespace vq

class CQoTableData : public CMElement, public IQoStdDataAccessor {
    DECLARE_SERIAL(CQoTableData)
public:
    explicit CQoTableData(CString name = CString(), CMElement* pParent = nullptr, int nID = -1);
    // Closes the viewer frame first, then frees the undo records and parameters.
    ~CQoTableData() override;

    CQoStdDataList* GetQoStdDataList() override { return &m_params; }
    const CQoStdDataList* GetQoStdDataList() const override { return &m_params; }

    int GetTableDataType() const { return m_nTableDataType; }
    void SetTableDataType(int nType) { m_nTableDataType = nType; }
    BOOL CanChangeValues() const { return m_bCanChangeValues; }
    // The exported setter of the flag, under its historical name; it has no effect.
    void CanChangeCalues(BOOL) {}
    CFrameWnd* GetThisFrameWnd() const { return m_pThisFrameWnd; }
    // Records the frame and its window handle, by which the frame is known to be alive.
    void SetThisFrameWnd(CFrameWnd* pFrame);

    // Undoes the newest change without recording it; its i, or 0xFFFFFFFF
    // when there is nothing to undo.
    UINT UndoData();
    int GetUndoBufferSize() const { return m_undo.GetSize(); }
    // The record at index (oldest first), or NULL outside the stack.
    tagQOUNDODATA* GetUndoData(int index) const;

    // The table interface. Row 0 and column 0 of every table are headers.
    virtual COLORREF GetTableCellColor(UINT row, UINT col, UINT table) const;
    virtual void GetSelection(UINT row, UINT col, UINT table, CQoSubsystemTable* out) const;
    virtual void ChangeDataValue(UINT i, UINT j, UINT k, double value, BOOL bUndo);
    virtual void CopyToClipboard(CArchive& ar, BOOL bHeader, UINT table, CRect* sel) const;
    virtual void PasteFromClipboard(CArchive& ar, UINT table, CPoint* at);
    virtual CString GetTableCellData(UINT row, UINT col, UINT table, UINT precision);
    virtual UINT GetTableRowCount(UINT table) const;
    virtual UINT GetTableColCount(UINT table) const;
    virtual UINT GetTableFreqCount() const;
    virtual CString GetFreqIndicator(UINT table);
    virtual UINT GetTableIndexCount() const;
    virtual CString GetTableIndexText(UINT table);

    void Serialize(CArchive& ar) override;

    // Automation members (the handlers of the dispatch map).
    short _GetTableDataType();
    void _SetTableDataType(short nType);
    LONG _GetTableIndexCount();
    LONG _GetTableRowCount(const VARIANT& index);
    LONG _GetTableColCount(const VARIANT& index);
    BSTR _GetTableIndexText(LONG index);
    BSTR _GetTableCellText(LONG row, LONG col, const VARIANT& index, const VARIANT& precision);
    LONG _GetTableCellColor(LONG row, LONG col, const VARIANT& index);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

protected:
    void AddDataToUndoBuffer(UINT i, UINT j, UINT k, double old);

    // The value-change rule of every function: nothing happens when the cell
    // already holds the value or either is not a number; otherwise the old
    // value is recorded (when bUndo) and the new one stored. TRUE when stored.
    BOOL ChangeCellValue(double& cell, UINT i, UINT j, UINT k, double value, BOOL bUndo);

    // The cell text that the clipboard forms write (precision 0).
    CString ClipboardCellText(UINT row, UINT col, UINT table) const;

    // The paste algorithm of every table: reads the clipboard text, skips a
    // header line and the leading frequency field of each line after one, and
    // calls setCell with the 1-based data row and column of each number, from
    // the start cell on, within the table's rows and columns.
    void PasteTableText(CArchive& ar, UINT table, const CPoint* at,
                        const std::function<void(UINT row, UINT col, double value)>& setCell);

    CFrameWnd* m_pThisFrameWnd;         // not owned
    HWND m_hThisFrameWnd = nullptr;     // the frame's window when it was recorded
    int m_nTableDataType;               // set by each class's constructor, not stored
    BOOL m_bCanChangeValues;            // stored
    CQoPtrArray<tagQOUNDODATA> m_undo;  // oldest first; records owned
    CQoStdDataList m_params;            // items owned
};

namespace vq {
// Closes the viewer frame of destroyed data: WM_CLOSE, sent synchronously, and
// only while the recorded window is still that frame's (a frame being or
// already destroyed is never reached through its stale pointer).
// setFrameCloser replaces the sending (tests); it returns the previous closer.
using FrameCloser = std::function<void(CFrameWnd*)>;
FrameCloser setFrameCloser(FrameCloser closer);
void closeFrameWindow(CFrameWnd* pFrame, HWND hFrame);
// The window of a frame, or NULL.
HWND frameHandle(CFrameWnd* pFrame);

// A whole field (surrounding blanks aside) that is a decimal number in the C
// locale: optional sign, digits with an optional point, optional exponent.
// "inf", "nan", hex and names that begin like them are not numbers.
bool readNumberStrict(const char* field, double& value);
// atof in the C locale: the longest leading number, 0.0 when there is none.
double atofC(const char* text);
// A cell text's number in the C locale: leading blanks skipped, the longest
// decimal prefix (sign, digits, point, exponent) read and the rest ignored;
// 0.0 when none. No "inf", "nan" or hex ("0x10" reads 0). A value too large
// for a double gives +-HUGE_VAL and sets *overflow.
double readNumberPrefix(const char* text, bool* overflow = nullptr);
// Tab-separated fields, each cut to at most 255 bytes.
std::vector<CString> splitTabFields(const CString& line);
} // namespace vq
