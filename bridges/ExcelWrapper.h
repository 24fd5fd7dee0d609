/*
 * Reaches Excel's cells by walking its object tree: the application gives the workbooks, a
 * workbook its worksheets, and a sheet its cells or a range of them. Each step needs the driver
 * above it attached first. CExcelWrapper keeps four of these drivers as members, so its methods
 * share one current workbook, sheet and cell range. Sheet and cells belong to the workbook they
 * came from, which is why ReleaseWorkbook drops all three together while the application stays.
 */
#pragma once
// The application's Excel client: CExcelWrapper, and the typed drivers over
// Excel's interfaces that it calls member by member, by dispatch id, with
// fixed argument types. The drivers hold no state of their own; a member that
// returns an object returns a new interface pointer for the caller to attach.
#include "platform/mfc/String.h"
#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleVariant.h"
#include "platform/win32/Handles.h"

class _Application : public COleDispatchDriver {
public:
    _Application() = default;
    explicit _Application(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    // No parameter has a default, although a macro may take fewer: automation marks an omitted
    // optional argument with a VT_ERROR variant holding DISP_E_PARAMNOTFOUND. A macro with one
    // argument gets its value in Arg1 and that marker in Arg2 to Arg30, 29 times. The result is a
    // plain VARIANT, which frees nothing by itself, so the caller must clear it or hand it to an
    // owning type.
    VARIANT Run(const VARIANT& Macro, const VARIANT& Arg1, const VARIANT& Arg2, const VARIANT& Arg3,
                const VARIANT& Arg4, const VARIANT& Arg5, const VARIANT& Arg6, const VARIANT& Arg7,
                const VARIANT& Arg8, const VARIANT& Arg9, const VARIANT& Arg10, const VARIANT& Arg11,
                const VARIANT& Arg12, const VARIANT& Arg13, const VARIANT& Arg14, const VARIANT& Arg15,
                const VARIANT& Arg16, const VARIANT& Arg17, const VARIANT& Arg18, const VARIANT& Arg19,
                const VARIANT& Arg20, const VARIANT& Arg21, const VARIANT& Arg22, const VARIANT& Arg23,
                const VARIANT& Arg24, const VARIANT& Arg25, const VARIANT& Arg26, const VARIANT& Arg27,
                const VARIANT& Arg28, const VARIANT& Arg29, const VARIANT& Arg30);
    // The selection need not be a range of cells: after Shapes::SelectAll it is the drawing
    // objects.
    LPDISPATCH GetSelection();
    LPDISPATCH GetWorkbooks();
    CString GetCaption();
    void SetCaption(LPCSTR lpszNewValue);
    // With alerts off Excel takes the default answer instead of opening a dialog. This matters
    // most for a hidden instance, where a question nobody can see would hold up the call that
    // raised it.
    void SetDisplayAlerts(BOOL bNewValue);
    // Excel's process can live on after this while a client still holds references to its objects,
    // so the other drivers must be released as well.
    void Quit();
    CString GetVersion();
    void SetVisible(BOOL bNewValue);
};

class Workbooks : public COleDispatchDriver {
public:
    Workbooks() = default;
    explicit Workbooks(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    long GetCount();
    LPDISPATCH Add(const VARIANT& Template);
    LPDISPATCH Open(LPCSTR Filename, const VARIANT& UpdateLinks, const VARIANT& ReadOnly, const VARIANT& Format,
                    const VARIANT& Password, const VARIANT& WriteResPassword, const VARIANT& IgnoreReadOnlyRecommended,
                    const VARIANT& Origin, const VARIANT& Delimiter, const VARIANT& Editable, const VARIANT& Notify,
                    const VARIANT& Converter, const VARIANT& AddToMru);
};

class _Workbook : public COleDispatchDriver {
public:
    _Workbook() = default;
    explicit _Workbook(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    LPDISPATCH GetActiveSheet();
    void Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook);
    CString GetFullName();
    void Save();
    // AccessMode is a plain long, unlike its neighbours, so it cannot carry the marker for an
    // omitted argument and needs a real value.
    void SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT& Password,
                const VARIANT& WriteResPassword, const VARIANT& ReadOnlyRecommended, const VARIANT& CreateBackup,
                long AccessMode, const VARIANT& ConflictResolution, const VARIANT& AddToMru,
                const VARIANT& TextCodepage, const VARIANT& TextVisualLayout);
    LPDISPATCH GetWorksheets();
};

class Worksheets : public COleDispatchDriver {
public:
    Worksheets() = default;
    explicit Worksheets(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    long GetCount();
    // The type of Index decides the lookup: a number is a position counted from 1, a string is a
    // sheet name, so the text "3" finds a sheet called 3 and not the third one.
    LPDISPATCH GetItem(const VARIANT& Index);
    LPDISPATCH Add(const VARIANT& Before, const VARIANT& After, const VARIANT& Count, const VARIANT& Type);
};

class _Worksheet : public COleDispatchDriver {
public:
    _Worksheet() = default;
    explicit _Worksheet(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    void Activate();
    // Give Before or After, not both. With both omitted Excel puts the copy into a new workbook.
    void Copy(const VARIANT& Before, const VARIANT& After);
    // Excel asks for confirmation while alerts are on, and it refuses to remove the last visible
    // sheet of a workbook.
    void Delete();
    CString GetName();
    void SetName(LPCSTR lpszNewValue);
    LPDISPATCH GetShapes();
    LPDISPATCH GetCells();
    LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2);
};

class Range : public COleDispatchDriver {
public:
    Range() = default;
    explicit Range(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    // The variant's type follows the cells: an empty cell gives VT_EMPTY, and a range of several
    // cells gives a two-dimensional array rather than one value.
    VARIANT GetValue();
    // With Destination omitted the cells go to the clipboard, ready for a later PasteSpecial or
    // Insert.
    VARIANT Copy(const VARIANT& Destination);
    VARIANT Delete(const VARIANT& Shift);
    // Delete with no argument at all, as the selection takes it.
    VARIANT Delete();
    LPDISPATCH GetEntireRow();
    // While copied cells are pending in Excel, Insert puts those in instead of blank ones, so what
    // an earlier Copy left behind changes the result.
    VARIANT Insert(const VARIANT& Shift);
    LPDISPATCH GetInterior();
    // Row comes before column, both counted from 1 at the range's own top left corner: (2, 3) is
    // C2 on a sheet's Cells but D3 on a range starting at B2. The variant holds the cell as an
    // object, not its text.
    VARIANT GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex);
    void SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue);
    VARIANT PasteSpecial(long Paste, long Operation, const VARIANT& SkipBlanks, const VARIANT& Transpose);
};

class Interior : public COleDispatchDriver {
public:
    Interior() = default;
    explicit Interior(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    void SetColorIndex(const VARIANT& newValue);
};

class Shapes : public COleDispatchDriver {
public:
    Shapes() = default;
    explicit Shapes(LPDISPATCH pDispatch) : COleDispatchDriver(pDispatch) {}

    void SelectAll();
};

class CExcelWrapper {
public:
    CExcelWrapper();
    virtual ~CExcelWrapper();
    CExcelWrapper(const CExcelWrapper&) = delete;
    CExcelWrapper& operator=(const CExcelWrapper&) = delete;

    BOOL Create(BOOL bVisible);
    BOOL SetVisible(BOOL bVisible);
    BOOL OpenWorkbook(LPCSTR lpszPath);
    BOOL TryOpenWorkbook(LPCSTR lpszPath);
    CString GetFullName();
    BOOL SaveWorkbook(LPCSTR lpszPath, long nFileFormat);
    BOOL CloseWorkbook(BOOL bSaveChanges, LPCSTR lpszPath);
    int GetSheetCount();
    int FindSheet(LPCSTR lpszName);
    BOOL SelectSheet(int nIndex);
    BOOL ActivateSheet(LPCSTR lpszName);
    void AddSheet(LPCSTR lpszName, int nAfterIndex);
    void CopySheet(LPCSTR lpszNewName, int nSrcIndex, int nAfterIndex);
    void DeleteSheet(int nIndex);
    CString GetCellText(int nRow, int nColumn);
    BOOL SetCellText(int nRow, int nColumn, LPCSTR lpszText);
    BOOL SetRangeColor(int nRow1, int nColumn1, int nRow2, int nColumn2, int nColorIndex);
    BOOL CopyRange(int nRow1, int nColumn1, int nRow2, int nColumn2);
    BOOL PasteAt(int nRow, int nColumn);
    BOOL DeleteRows(int nFirst, int nLast);
    BOOL CopyInsertRows(int nFirst, int nLast, int nTarget);
    BOOL DeleteAllShapes();
    BOOL RunMacro(LPCSTR lpszWorkbookName, LPCSTR lpszMacroName, int nArgument);
    BOOL Quit();
    BOOL QuitAndTerminate();
    Range GetRange(int nRow1, int nColumn1, int nRow2, int nColumn2);
    CString GetCellName(int nRow, int nColumn);
    HWND FindMainWindow();
    DWORD GetExcelProcessId();
    void ReleaseAll();
    // TRUE while the client holds a workbook (GetFullName needs one).
    BOOL IsWorkbookOpen() const { return IsAttached(m_workbook); }
    // Lets go of the workbook, its current sheet and cells, keeping Excel: after a close or a failed open.
    void ReleaseWorkbook();

protected:
    // Tests the pointer only and makes no call, so TRUE does not show that Excel still answers.
    BOOL IsAttached(const COleDispatchDriver& driver) const { return driver.m_lpDispatch != nullptr; }
    // The sheet at a 1-based index of the current workbook, the index sent as the given type.
    LPDISPATCH GetSheetItem(int nIndex, VARTYPE vtIndex);
    // Makes a sheet (an interface the caller owned) the current sheet and its Cells the current range.
    void SetCurrentSheet(LPDISPATCH pSheet);

    // Members are destroyed in reverse order of declaration, so the cells go first and the
    // application last. Keep this order when adding a driver: an object belongs below the one it
    // is obtained from.
    _Application m_application;
    _Workbook m_workbook;
    _Worksheet m_worksheet;
    Range m_cells;
};
