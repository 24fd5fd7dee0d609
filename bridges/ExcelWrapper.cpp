/*
 * Drives Excel through COM automation in two layers. The thin driver methods turn one call into
 * one InvokeHelper with a DISPID, a return type and argument codes; CExcelWrapper builds workbook,
 * sheet, cell and row operations on them. The wrapper holds one application, one workbook, one
 * current sheet and that sheet's cells, and its cell and range methods act on the current sheet.
 * Create comes first, then OpenWorkbook, then the sheet and cell calls. Errors from Excel travel
 * as MFC exceptions unless a method catches them, while a FALSE, -1 or empty result mostly reports
 * a missing object or a bad index.
 */
#include "bridges/ExcelWrapper.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/Guid.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Process.h"

namespace {

// DISPIDs of the Excel members called.
constexpr DISPID kRun = 0x103;
constexpr DISPID kSelection = 0x93;
constexpr DISPID kWorkbooks = 0x23C;
constexpr DISPID kCaption = 0x8B;
constexpr DISPID kDisplayAlerts = 0x157;
constexpr DISPID kQuit = 0x12E;
constexpr DISPID kVersion = 0x188;
constexpr DISPID kVisible = 0x22E;
constexpr DISPID kCount = 0x76;
// Workbooks::Add and Worksheets::Add both send this id. A DISPID has meaning only for the object
// it is sent to, so kCount, kItem, kCopy and kDelete are shared between drivers in the same way.
constexpr DISPID kAdd = 0xB5;
constexpr DISPID kOpen = 0x2AA;
constexpr DISPID kActiveSheet = 0x133;
constexpr DISPID kClose = 0x115;
constexpr DISPID kFullName = 0x121;
constexpr DISPID kSave = 0x11B;
constexpr DISPID kSaveAs = 0x11C;
constexpr DISPID kWorksheets = 0x1EE;
constexpr DISPID kItem = 0xAA;
constexpr DISPID kActivate = 0x130;
constexpr DISPID kCopy = 0x227;
constexpr DISPID kDelete = 0x75;
constexpr DISPID kName = 0x6E;
constexpr DISPID kShapes = 0x561;
constexpr DISPID kCells = 0xEE;
constexpr DISPID kRange = 0xC5;
constexpr DISPID kValue = 0x6;
constexpr DISPID kEntireRow = 0xF7;
constexpr DISPID kInsert = 0xFC;
constexpr DISPID kInterior = 0x81;
constexpr DISPID kPasteSpecial = 0x403;
constexpr DISPID kColorIndex = 0x61;
constexpr DISPID kSelectAll = 0x6C9;

// Constants passed to Excel.
constexpr long kShiftDown = -4121;
constexpr long kPasteAll = -4104;
constexpr long kOperationNone = -4142;
constexpr long kFormatExcel95 = 43;
constexpr long kFormatExcel97 = 56;
constexpr long kAccessModeNoChange = 1;

// The VTS_ codes are string literals, while InvokeHelper takes its parameter list as bytes.
const BYTE* params(const char* codes) { return reinterpret_cast<const BYTE*>(codes); }

// Adjacent literals join into one string, so this stands for ten VARIANT codes. Run needs 1 + 3 x
// 10 = 31 of them, Open one text and 10 + 2 = 12.
#define VTS_VARIANT_X10 VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT

// An optional argument left out.
COleVariant missing() { return COleVariant(static_cast<LONG>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

// The number is narrowed to 16 bits, so an index passed this way must not exceed 32767.
COleVariant shortVariant(int n) { return COleVariant(static_cast<short>(n), VT_I2); }
COleVariant longVariant(long n) { return COleVariant(static_cast<LONG>(n), VT_I4); }

// Takes over the caller's reference without adding one: the variant releases it when cleared, so
// the caller must not release it as well.
COleVariant dispatchVariant(LPDISPATCH p)
{
    COleVariant v;
    v.vt = VT_DISPATCH;
    v.pdispVal = p; // the variant owns this reference
    return v;
}

// The leading whole number of a version text ("12.0" gives 12).
int majorVersion(const CString& version)
{
    // A text that does not start with a digit gives 0, which SaveWorkbook then treats as older
    // than version 12.
    int major = 0;
    for (int i = 0; i < version.GetLength() && version[i] >= '0' && version[i] <= '9'; ++i)
        major = major * 10 + (version[i] - '0');
    return major;
}

// The shapes of the thin driver methods: an object, a number or a text read
// from a property, and a method taking one VARIANT and answering one.
LPDISPATCH getObject(COleDispatchDriver& driver, DISPID dispid)
{
    // The reference that comes back belongs to the caller, who hands it to a driver object that
    // releases it. It stays null if the property holds no object.
    LPDISPATCH result = nullptr;
    driver.InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
    return result;
}

long getLong(COleDispatchDriver& driver, DISPID dispid)
{
    // VT_I4 stores 32 bits through the pointer, so the target is a LONG and not a plain long,
    // which can be wider.
    LONG result = 0;
    driver.InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
    return result;
}

CString getText(COleDispatchDriver& driver, DISPID dispid)
{
    CString result;
    driver.InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
    return result;
}

VARIANT callWithVariant(COleDispatchDriver& driver, DISPID dispid, const VARIANT& argument)
{
    // Left unset because InvokeHelper overwrites it whole. The raw VARIANT has no destructor, so
    // whoever receives it must free its content; the wrapper does so by attaching it to a
    // COleVariant.
    VARIANT result;
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_VARIANT, &result, params(VTS_VARIANT), &argument);
    return result;
}

} // namespace

// ---- typed drivers ------------------------------------------------------------

VARIANT _Application::Run(const VARIANT& Macro, const VARIANT& Arg1, const VARIANT& Arg2, const VARIANT& Arg3,
                          const VARIANT& Arg4, const VARIANT& Arg5, const VARIANT& Arg6, const VARIANT& Arg7,
                          const VARIANT& Arg8, const VARIANT& Arg9, const VARIANT& Arg10, const VARIANT& Arg11,
                          const VARIANT& Arg12, const VARIANT& Arg13, const VARIANT& Arg14, const VARIANT& Arg15,
                          const VARIANT& Arg16, const VARIANT& Arg17, const VARIANT& Arg18, const VARIANT& Arg19,
                          const VARIANT& Arg20, const VARIANT& Arg21, const VARIANT& Arg22, const VARIANT& Arg23,
                          const VARIANT& Arg24, const VARIANT& Arg25, const VARIANT& Arg26, const VARIANT& Arg27,
                          const VARIANT& Arg28, const VARIANT& Arg29, const VARIANT& Arg30)
{
    VARIANT result;
    // The arguments are variadic, so the compiler does not check them against the codes. Number,
    // order and types must match the code string exactly, and VARIANTs are passed by address.
    InvokeHelper(kRun, DISPATCH_METHOD, VT_VARIANT, &result,
                 params(VTS_VARIANT VTS_VARIANT_X10 VTS_VARIANT_X10 VTS_VARIANT_X10), &Macro, &Arg1, &Arg2, &Arg3,
                 &Arg4, &Arg5, &Arg6, &Arg7, &Arg8, &Arg9, &Arg10, &Arg11, &Arg12, &Arg13, &Arg14, &Arg15, &Arg16,
                 &Arg17, &Arg18, &Arg19, &Arg20, &Arg21, &Arg22, &Arg23, &Arg24, &Arg25, &Arg26, &Arg27, &Arg28,
                 &Arg29, &Arg30);
    return result;
}

// The selection can be a range, shapes or another object, so the caller decides which driver to
// put around the pointer.
LPDISPATCH _Application::GetSelection() { return getObject(*this, kSelection); }

LPDISPATCH _Application::GetWorkbooks() { return getObject(*this, kWorkbooks); }

CString _Application::GetCaption() { return getText(*this, kCaption); }

void _Application::SetCaption(LPCSTR lpszNewValue)
{
    InvokeHelper(kCaption, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_BSTR), lpszNewValue);
}

void _Application::SetDisplayAlerts(BOOL bNewValue)
{
    InvokeHelper(kDisplayAlerts, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_BOOL), bNewValue);
}

void _Application::Quit() { InvokeHelper(kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

CString _Application::GetVersion() { return getText(*this, kVersion); }

void _Application::SetVisible(BOOL bNewValue)
{
    InvokeHelper(kVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_BOOL), bNewValue);
}

long Workbooks::GetCount() { return getLong(*this, kCount); }

LPDISPATCH Workbooks::Add(const VARIANT& Template)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &result, params(VTS_VARIANT), &Template);
    return result;
}

LPDISPATCH Workbooks::Open(LPCSTR Filename, const VARIANT& UpdateLinks, const VARIANT& ReadOnly, const VARIANT& Format,
                           const VARIANT& Password, const VARIANT& WriteResPassword,
                           const VARIANT& IgnoreReadOnlyRecommended, const VARIANT& Origin, const VARIANT& Delimiter,
                           const VARIANT& Editable, const VARIANT& Notify, const VARIANT& Converter,
                           const VARIANT& AddToMru)
{
    LPDISPATCH result = nullptr;
    // One text code for the file name is followed by twelve VARIANT codes, one for each optional
    // argument.
    InvokeHelper(kOpen, DISPATCH_METHOD, VT_DISPATCH, &result, params(VTS_BSTR VTS_VARIANT_X10 VTS_VARIANT VTS_VARIANT),
                 Filename, &UpdateLinks, &ReadOnly, &Format, &Password, &WriteResPassword, &IgnoreReadOnlyRecommended,
                 &Origin, &Delimiter, &Editable, &Notify, &Converter, &AddToMru);
    return result;
}

LPDISPATCH _Workbook::GetActiveSheet() { return getObject(*this, kActiveSheet); }

void _Workbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook)
{
    InvokeHelper(kClose, DISPATCH_METHOD, VT_EMPTY, nullptr, params(VTS_VARIANT VTS_VARIANT VTS_VARIANT), &SaveChanges,
                 &Filename, &RouteWorkbook);
}

CString _Workbook::GetFullName() { return getText(*this, kFullName); }

void _Workbook::Save() { InvokeHelper(kSave, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void _Workbook::SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT& Password,
                       const VARIANT& WriteResPassword, const VARIANT& ReadOnlyRecommended, const VARIANT& CreateBackup,
                       long AccessMode, const VARIANT& ConflictResolution, const VARIANT& AddToMru,
                       const VARIANT& TextCodepage, const VARIANT& TextVisualLayout)
{
    // AccessMode is the seventh argument and the one plain number among VARIANTs, so its VTS_I4
    // must stay in seventh place. It is cast to int because a variadic long may be wider than the
    // 32 bits that this code reads.
    InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 params(VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_I4 VTS_VARIANT
                            VTS_VARIANT VTS_VARIANT VTS_VARIANT),
                 &Filename, &FileFormat, &Password, &WriteResPassword, &ReadOnlyRecommended, &CreateBackup,
                 static_cast<int>(AccessMode), &ConflictResolution, &AddToMru, &TextCodepage, &TextVisualLayout);
}

LPDISPATCH _Workbook::GetWorksheets() { return getObject(*this, kWorksheets); }

long Worksheets::GetCount() { return getLong(*this, kCount); }

LPDISPATCH Worksheets::GetItem(const VARIANT& Index)
{
    LPDISPATCH result = nullptr;
    // Item is a property that takes an argument, hence a property get with a parameter list.
    InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, params(VTS_VARIANT), &Index);
    return result;
}

LPDISPATCH Worksheets::Add(const VARIANT& Before, const VARIANT& After, const VARIANT& Count, const VARIANT& Type)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &result, params(VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT),
                 &Before, &After, &Count, &Type);
    return result;
}

void _Worksheet::Activate() { InvokeHelper(kActivate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void _Worksheet::Copy(const VARIANT& Before, const VARIANT& After)
{
    InvokeHelper(kCopy, DISPATCH_METHOD, VT_EMPTY, nullptr, params(VTS_VARIANT VTS_VARIANT), &Before, &After);
}

void _Worksheet::Delete() { InvokeHelper(kDelete, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

CString _Worksheet::GetName() { return getText(*this, kName); }

void _Worksheet::SetName(LPCSTR lpszNewValue)
{
    InvokeHelper(kName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_BSTR), lpszNewValue);
}

LPDISPATCH _Worksheet::GetShapes() { return getObject(*this, kShapes); }

LPDISPATCH _Worksheet::GetCells() { return getObject(*this, kCells); }

LPDISPATCH _Worksheet::GetRange(const VARIANT& Cell1, const VARIANT& Cell2)
{
    LPDISPATCH result = nullptr;
    InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, params(VTS_VARIANT VTS_VARIANT), &Cell1, &Cell2);
    return result;
}

VARIANT Range::GetValue()
{
    VARIANT result;
    InvokeHelper(kValue, DISPATCH_PROPERTYGET, VT_VARIANT, &result, nullptr);
    return result;
}

VARIANT Range::Copy(const VARIANT& Destination) { return callWithVariant(*this, kCopy, Destination); }

VARIANT Range::Delete(const VARIANT& Shift) { return callWithVariant(*this, kDelete, Shift); }

// Sends no argument at all, unlike the overload above, which passes a shift direction.
// DeleteAllShapes needs this form because its target is not a block of cells.
VARIANT Range::Delete()
{
    VARIANT result;
    InvokeHelper(kDelete, DISPATCH_METHOD, VT_VARIANT, &result, nullptr);
    return result;
}

LPDISPATCH Range::GetEntireRow() { return getObject(*this, kEntireRow); }

VARIANT Range::Insert(const VARIANT& Shift) { return callWithVariant(*this, kInsert, Shift); }

LPDISPATCH Range::GetInterior() { return getObject(*this, kInterior); }

VARIANT Range::GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex)
{
    VARIANT result;
    InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &result, params(VTS_VARIANT VTS_VARIANT), &RowIndex,
                 &ColumnIndex);
    return result;
}

void Range::SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue)
{
    // In a property put the last argument is the new value and those before it are the indexes, so
    // newValue has to stay at the end.
    InvokeHelper(kItem, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_VARIANT VTS_VARIANT VTS_VARIANT), &RowIndex,
                 &ColumnIndex, &newValue);
}

VARIANT Range::PasteSpecial(long Paste, long Operation, const VARIANT& SkipBlanks, const VARIANT& Transpose)
{
    VARIANT result;
    InvokeHelper(kPasteSpecial, DISPATCH_METHOD, VT_VARIANT, &result, params(VTS_I4 VTS_I4 VTS_VARIANT VTS_VARIANT),
                 static_cast<int>(Paste), static_cast<int>(Operation), &SkipBlanks, &Transpose);
    return result;
}

void Interior::SetColorIndex(const VARIANT& newValue)
{
    InvokeHelper(kColorIndex, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params(VTS_VARIANT), &newValue);
}

void Shapes::SelectAll() { InvokeHelper(kSelectAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

// ---- CExcelWrapper ------------------------------------------------------------

CExcelWrapper::CExcelWrapper() = default;

// After an explicit Quit or QuitAndTerminate the application is no longer attached, so Excel is
// not asked to quit a second time.
CExcelWrapper::~CExcelWrapper()
{
    // A destructor lets nothing through: Excel may be gone already, and then Quit fails.
    if (IsAttached(m_application)) {
        try {
            m_application.Quit();
        } catch (CException* e) {
            e->Delete();
        }
    }
    ReleaseAll();
}

// Starts Excel on the first call; a later call keeps the running instance and changes only its
// visibility. FALSE means that Excel could not be started.
BOOL CExcelWrapper::Create(BOOL bVisible)
{
    if (!IsAttached(m_application)) {
        if (!m_application.CreateDispatch("Excel.Application"))
            return FALSE;
        m_application.m_bAutoRelease = TRUE;
    }
    m_application.SetVisible(bVisible);
    return TRUE;
}

BOOL CExcelWrapper::SetVisible(BOOL bVisible)
{
    if (!IsAttached(m_application))
        return FALSE;
    m_application.SetVisible(bVisible);
    return TRUE;
}

// Takes ownership of pSheet. Attaching releases what was held before, and the cells are read from
// the newly attached sheet, so the two lines must keep this order for m_cells to belong to
// m_worksheet.
void CExcelWrapper::SetCurrentSheet(LPDISPATCH pSheet)
{
    m_worksheet.AttachDispatch(pSheet);
    m_cells.AttachDispatch(m_worksheet.GetCells());
}

// Opens the file, or adds a new workbook when the path is null, and makes its active sheet the
// current one. A workbook held before is released here but not closed in Excel. A file that cannot
// be opened raises an exception, where TryOpenWorkbook would return FALSE.
BOOL CExcelWrapper::OpenWorkbook(LPCSTR lpszPath)
{
    if (!IsAttached(m_application))
        return FALSE;
    Workbooks books(m_application.GetWorkbooks());
    COleVariant m = missing();
    if (lpszPath)
        m_workbook.AttachDispatch(books.Open(lpszPath, m, m, m, m, m, m, m, m, m, m, m, m));
    else
        m_workbook.AttachDispatch(books.Add(m));
    SetCurrentSheet(m_workbook.GetActiveSheet());
    return TRUE;
}

// Tests whether Excel can open a file. The result goes into a local driver, so the wrapper's own
// workbook, sheet and cells stay as they were.
BOOL CExcelWrapper::TryOpenWorkbook(LPCSTR lpszPath)
{
    if (!IsAttached(m_application))
        return FALSE;
    try {
        Workbooks books(m_application.GetWorkbooks());
        COleVariant m = missing();
        // Only errors reported as dispatch exceptions, such as Excel refusing the file, become
        // FALSE below; other exceptions go on to the caller.
        _Workbook opened(books.Open(lpszPath, m, m, m, m, m, m, m, m, m, m, m, m)); // released at once
    } catch (COleDispatchException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

CString CExcelWrapper::GetFullName() { return m_workbook.GetFullName(); }

// A null path saves under the present name and ignores nFileFormat; otherwise the workbook is
// saved to the path in that format.
BOOL CExcelWrapper::SaveWorkbook(LPCSTR lpszPath, long nFileFormat)
{
    if (!IsAttached(m_workbook))
        return FALSE;
    if (!lpszPath) {
        m_workbook.Save();
        return TRUE;
    }
    // The format code depends on the Excel version: with "11.0" a request for 43 stays 43, with
    // "12.0" it becomes 56. Other formats pass unchanged.
    if (majorVersion(m_application.GetVersion()) >= 12 && nFileFormat == kFormatExcel95)
        nFileFormat = kFormatExcel97;
    COleVariant m = missing();
    m_workbook.SaveAs(COleVariant(lpszPath), longVariant(nFileFormat), m, m, m, m, kAccessModeNoChange, m, m, m, m);
    return TRUE;
}

// The path counts only together with bSaveChanges; without saving it is ignored. The wrapper keeps
// its references to the closed workbook until ReleaseWorkbook drops them or another workbook is
// attached.
BOOL CExcelWrapper::CloseWorkbook(BOOL bSaveChanges, LPCSTR lpszPath)
{
    if (!IsAttached(m_workbook))
        return FALSE;
    COleVariant save;
    save.vt = VT_BOOL;
    save.boolVal = static_cast<VARIANT_BOOL>(bSaveChanges); // the caller's flag as it stands: TRUE is 1
    COleVariant m = missing();
    if (bSaveChanges && lpszPath)
        m_workbook.Close(save, COleVariant(lpszPath), m);
    else
        m_workbook.Close(save, m, m);
    return TRUE;
}

// Returns -1, not 0, when no workbook is held, so that this differs from a real count.
int CExcelWrapper::GetSheetCount()
{
    if (!IsAttached(m_workbook))
        return -1;
    Worksheets sheets(m_workbook.GetWorksheets());
    return static_cast<int>(sheets.GetCount());
}

// Indexes count from 1. The caller owns the returned reference, and a workbook must be held, which
// is not checked here. VT_I2 sends the index as a short, every other type as a long.
LPDISPATCH CExcelWrapper::GetSheetItem(int nIndex, VARTYPE vtIndex)
{
    Worksheets sheets(m_workbook.GetWorksheets());
    return sheets.GetItem(vtIndex == VT_I2 ? shortVariant(nIndex) : longVariant(nIndex));
}

// Returns the 1-based index of the first sheet with this name, or -1 for no match, a null name or
// no workbook. The driver in the loop releases its sheet at the end of each pass.
int CExcelWrapper::FindSheet(LPCSTR lpszName)
{
    if (!lpszName || !IsAttached(m_workbook))
        return -1;
    int count = GetSheetCount();
    for (int i = 1; i <= count; ++i) {
        _Worksheet sheet(GetSheetItem(i, VT_I2));
        if (sheet.GetName() == lpszName) // byte for byte, letter case counts
            return i;
    }
    return -1;
}

BOOL CExcelWrapper::ActivateSheet(LPCSTR lpszName)
{
    int index = FindSheet(lpszName);
    if (index < 0)
        return FALSE;
    _Worksheet sheet(GetSheetItem(index, VT_I2));
    sheet.Activate();
    // Detaching hands the reference over to m_worksheet. Without it the local driver would release
    // the same reference when it goes out of scope.
    SetCurrentSheet(sheet.DetachDispatch());
    return TRUE;
}

// Changes the sheet that the wrapper works on but does not activate it in Excel, unlike
// ActivateSheet. It also needs a current sheet already set, as OpenWorkbook leaves it.
BOOL CExcelWrapper::SelectSheet(int nIndex)
{
    if (!IsAttached(m_workbook) || !IsAttached(m_cells))
        return FALSE;
    if (nIndex < 1 || nIndex > GetSheetCount())
        return FALSE;
    SetCurrentSheet(GetSheetItem(nIndex, VT_I2));
    return TRUE;
}

// Inserts one sheet behind the 1-based position nAfterIndex, names it and makes it the current
// sheet. Before is left out because Excel accepts either Before or After, not both.
void CExcelWrapper::AddSheet(LPCSTR lpszName, int nAfterIndex)
{
    Worksheets sheets(m_workbook.GetWorksheets());
    COleVariant after = dispatchVariant(GetSheetItem(nAfterIndex, VT_I4));
    COleVariant m = missing();
    m_worksheet.AttachDispatch(sheets.Add(m, after, longVariant(1), m));
    m_worksheet.SetName(lpszName);
    m_cells.AttachDispatch(m_worksheet.GetCells());
}

// Copies a sheet within the workbook and names the copy. The wrapper's current sheet does not
// change.
void CExcelWrapper::CopySheet(LPCSTR lpszNewName, int nSrcIndex, int nAfterIndex)
{
    _Worksheet source(GetSheetItem(nSrcIndex, VT_I4));
    COleVariant after = dispatchVariant(GetSheetItem(nAfterIndex, VT_I4));
    source.Copy(missing(), after);
    // Copy returns no object, so the new sheet is found by its place: copied behind sheet 3, it is
    // sheet 4.
    _Worksheet copy(GetSheetItem(nAfterIndex + 1, VT_I4));
    copy.SetName(lpszNewName);
}

void CExcelWrapper::DeleteSheet(int nIndex)
{
    _Worksheet sheet(GetSheetItem(nIndex, VT_I2));
    // Excel would otherwise ask the user to confirm the deletion, and the call would wait for the
    // answer.
    m_application.SetDisplayAlerts(FALSE);
    sheet.Delete();
    m_application.SetDisplayAlerts(TRUE);
}

// Reads a cell's value as UTF-8 text. A row or column below 1, or no current sheet, gives an empty
// text, which a caller cannot tell from an empty cell.
CString CExcelWrapper::GetCellText(int nRow, int nColumn)
{
    if (nRow <= 0 || nColumn <= 0 || !IsAttached(m_cells))
        return CString();
    COleVariant item;
    VARIANT got = m_cells.GetItem(longVariant(nRow), longVariant(nColumn));
    // Attach takes over the VARIANT's content without copying it, so the cell object is released
    // together with item.
    item.Attach(got);
    item.ChangeType(VT_DISPATCH);
    Range range(item.pdispVal);
    range.m_bAutoRelease = FALSE; // the variant keeps the reference
    COleVariant value;
    VARIANT v = range.GetValue();
    value.Attach(v);
    // The value may arrive as a number, a date or nothing; it is converted to text before bstrVal
    // is read, since that field is valid only for VT_BSTR.
    value.ChangeType(VT_BSTR);
    return CString(vq::bstrToUtf8(value.bstrVal));
}

BOOL CExcelWrapper::SetCellText(int nRow, int nColumn, LPCSTR lpszText)
{
    if (nRow <= 0 || nColumn <= 0 || !IsAttached(m_cells))
        return FALSE;
    // A null text is written as an empty string.
    m_cells.SetItem(longVariant(nRow), longVariant(nColumn), COleVariant(lpszText ? lpszText : ""));
    return TRUE;
}

// Builds an A1-style name from 1-based numbers. Row 5, column 28 gives q = 27 / 26 = 1 and r = 1,
// hence "AB5"; column 26 gives q = 0 and r = 25, hence "Z5". Two letters reach as far as column
// 702, "ZZ".
CString CExcelWrapper::GetCellName(int nRow, int nColumn)
{
    int q = (nColumn - 1) / 26;
    int r = (nColumn - 1) % 26;
    CString name;
    if (q == 0)
        name.Format("%c%d", 'A' + r, nRow);
    else
        name.Format("%c%c%d", 'A' + q - 1, 'A' + r, nRow);
    return name;
}

// Returns the block between two corners of the current sheet. If the second corner has a row or
// column below 1, the block is the first cell alone.
Range CExcelWrapper::GetRange(int nRow1, int nColumn1, int nRow2, int nColumn2)
{
    CString first = GetCellName(nRow1, nColumn1);
    CString second = nRow2 > 0 && nColumn2 > 0 ? GetCellName(nRow2, nColumn2) : first;
    return Range(m_worksheet.GetRange(COleVariant(first), COleVariant(second)));
}

BOOL CExcelWrapper::SetRangeColor(int nRow1, int nColumn1, int nRow2, int nColumn2, int nColorIndex)
{
    if (nRow1 <= 0 || nColumn1 <= 0 || nRow2 <= 0 || nColumn2 <= 0 || !IsAttached(m_worksheet))
        return FALSE;
    Range range = GetRange(nRow1, nColumn1, nRow2, nColumn2);
    Interior interior(range.GetInterior());
    interior.SetColorIndex(shortVariant(nColorIndex));
    return TRUE;
}

// Without a destination Excel puts the cells on the clipboard, where PasteAt picks them up. The
// current sheet may be changed between the two calls.
BOOL CExcelWrapper::CopyRange(int nRow1, int nColumn1, int nRow2, int nColumn2)
{
    if (nRow1 <= 0 || nColumn1 <= 0 || nRow2 <= 0 || nColumn2 <= 0 || !IsAttached(m_worksheet))
        return FALSE;
    Range range = GetRange(nRow1, nColumn1, nRow2, nColumn2);
    COleVariant result;
    // Attaching the returned VARIANT, though its value is not used, makes sure that its content is
    // freed.
    VARIANT r = range.Copy(missing());
    result.Attach(r);
    return TRUE;
}

// The cell given is the upper left corner of the pasted block. Everything copied is pasted,
// formats included, and replaces the old content without arithmetic.
BOOL CExcelWrapper::PasteAt(int nRow, int nColumn)
{
    if (nRow <= 0 || nColumn <= 0 || !IsAttached(m_worksheet))
        return FALSE;
    CString name = GetCellName(nRow, nColumn);
    Range range(m_worksheet.GetRange(COleVariant(name), COleVariant(name)));
    COleVariant m = missing();
    COleVariant result;
    VARIANT r = range.PasteSpecial(kPasteAll, kOperationNone, m, m);
    result.Attach(r);
    return TRUE;
}

BOOL CExcelWrapper::DeleteRows(int nFirst, int nLast)
{
    if (nFirst <= 0 || nLast <= 0 || !IsAttached(m_worksheet))
        return FALSE;
    // Column 1 serves only to name the rows: 3 and 5 give A3:A5, which EntireRow widens to the
    // whole of rows 3 to 5.
    Range rows(GetRange(nFirst, 1, nLast, 1).GetEntireRow());
    COleVariant result;
    VARIANT r = rows.Delete(longVariant(kShiftDown));
    result.Attach(r);
    return TRUE;
}

// Inserts a copy of rows nFirst to nLast above row nTarget. With 3, 5 and 10 the copies become
// rows 10 to 12, and the old row 10 moves to 13.
BOOL CExcelWrapper::CopyInsertRows(int nFirst, int nLast, int nTarget)
{
    if (nFirst <= 0 || nLast <= 0 || nTarget <= 0 || !IsAttached(m_worksheet))
        return FALSE;
    Range source(GetRange(nFirst, 1, nLast, 1).GetEntireRow());
    COleVariant copied;
    // The copy has to come before the insert: Excel inserts the copied rows while they are on the
    // clipboard, and would insert a blank row otherwise.
    VARIANT c = source.Copy(missing());
    copied.Attach(c);
    Range target(GetRange(nTarget, 1, nTarget, 1).GetEntireRow());
    COleVariant inserted;
    VARIANT i = target.Insert(longVariant(kShiftDown));
    inserted.Attach(i);
    return TRUE;
}

BOOL CExcelWrapper::DeleteAllShapes()
{
    Shapes shapes(m_worksheet.GetShapes());
    // Must run before the selection is read, since the deletion below acts on whatever is
    // selected. The Range driver merely sends Delete by its DISPID, so the selected object need
    // not be a range.
    shapes.SelectAll();
    Range selection(m_application.GetSelection());
    COleVariant result;
    VARIANT r = selection.Delete();
    result.Attach(r);
    return TRUE;
}

// Runs a macro with one whole number as its argument. TRUE means that the call went through; the
// macro's own return value is freed unread.
BOOL CExcelWrapper::RunMacro(LPCSTR lpszWorkbookName, LPCSTR lpszMacroName, int nArgument)
{
    if (!IsAttached(m_application) || !IsAttached(m_workbook))
        return FALSE;
    CString reference;
    // Gives a reference such as 'My Book.xls'!Update. The quotes let the workbook name contain
    // spaces.
    reference.Format("'%s'!%s", lpszWorkbookName ? lpszWorkbookName : "", lpszMacroName ? lpszMacroName : "");
    COleVariant m = missing();
    COleVariant result;
    VARIANT r = m_application.Run(COleVariant(reference), longVariant(nArgument), m, m, m, m, m, m, m, m, m, m, m, m,
                                  m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m);
    result.Attach(r);
    return TRUE;
}

// Unlike the destructor, this lets an exception from Excel through, and the references are then
// still held.
BOOL CExcelWrapper::Quit()
{
    if (!IsAttached(m_application))
        return FALSE;
    m_application.Quit();
    // Excel can stay in memory after Quit while a client still holds references, so all of them
    // are dropped here.
    ReleaseAll();
    return TRUE;
}

// Finds Excel's window by giving it a title that no other window has. A fresh GUID serves as the
// caption, so a second running Excel cannot be mistaken for this one. The application must be
// attached.
HWND CExcelWrapper::FindMainWindow()
{
    Workbooks books(m_application.GetWorkbooks());
    if (books.GetCount() == 0) {
        _Workbook added(books.Add(missing())); // released at once
    }
    GUID guid;
    CoCreateGuid(&guid);
    // A GUID text takes 38 characters and a terminating zero, so 50 is enough.
    OLECHAR buffer[50] = {};
    StringFromGUID2(guid, buffer, 50);
    CString text(vq::utf16ToUtf8(std::u16string_view(buffer)));
    m_application.SetCaption(text);
    CString shown = m_application.GetCaption();
    // The null class name admits windows of every class, but the title must match in full, which
    // is why the caption is read back from Excel rather than assumed.
    HWND hWnd = FindWindowA(nullptr, shown);
    m_application.SetCaption("");
    return hWnd;
}

// Returns 0 when the window is not found, which QuitAndTerminate takes to mean that there is no
// process to end.
DWORD CExcelWrapper::GetExcelProcessId()
{
    HWND hWnd = FindMainWindow();
    if (!hWnd)
        return 0;
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    return processId;
}

// Asks Excel to quit, drops the references and then ends the process if it could be identified.
// TRUE means that an application was attached, not that a process was terminated.
BOOL CExcelWrapper::QuitAndTerminate()
{
    if (!IsAttached(m_application))
        return FALSE;
    // An instance that has already ended can be neither found nor asked to quit: what is held is let go
    // all the same.
    DWORD processId = 0;
    try {
        processId = GetExcelProcessId();
    } catch (CException* e) {
        e->Delete();
    }
    // The handle must be opened before Quit, while the window can still lead to the process.
    // Holding it also keeps the process id from being reused for another program in the meantime.
    HANDLE hProcess = processId ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId) : nullptr;
    try {
        m_application.Quit();
    } catch (CException* e) {
        e->Delete();
    }
    ReleaseAll();
    if (hProcess) {
        DWORD exitCode = 0;
        // A process still running reports STILL_ACTIVE, and that value becomes its exit code; for
        // one that has already ended, the terminate call merely fails.
        if (GetExitCodeProcess(hProcess, &exitCode))
            TerminateProcess(hProcess, exitCode);
        CloseHandle(hProcess);
    }
    return TRUE;
}

// Lets go from the innermost object outwards and keeps the application, so another workbook can be
// opened afterwards. It does not close the workbook in Excel; that is CloseWorkbook's task.
void CExcelWrapper::ReleaseWorkbook()
{
    m_cells.ReleaseDispatch();
    m_worksheet.ReleaseDispatch();
    m_workbook.ReleaseDispatch();
}

// The application goes last, after the objects obtained through it. Calling this with nothing
// attached has no effect, so the destructor may repeat it after Quit.
void CExcelWrapper::ReleaseAll()
{
    ReleaseWorkbook();
    m_application.ReleaseDispatch();
}
