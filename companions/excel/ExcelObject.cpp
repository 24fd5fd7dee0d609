/*
 * Offers the workbook model to automation clients as a tree of dispatch objects, from the
 * application through workbooks and sheets down to ranges and their interiors. The dispatch maps
 * tie names and ids to methods, and objects reached from one application share its ExcelServer.
 * Clients may keep an object after its sheet or workbook is gone, so the methods check that it
 * still exists before they touch the model, mostly through book() or sheet(). Copied cells and the
 * selection are kept by the application, which is how one object's Copy reaches another's
 * PasteSpecial or Insert. Requests that cannot be met throw ExcelError.
 */
#include "companions/excel/ExcelObject.h"

#include <algorithm>

#include "companions/excel/ExcelError.h"
#include "companions/excel/VariantArgs.h"
#include "platform/ole/Variant.h"

namespace vq::excel {

namespace {

// Paste and shift codes of the members.
constexpr long kPasteAll = -4104;
// PasteSpecial also puts these codes in place of omitted arguments, so leaving them out means the
// same as passing them.
constexpr long kOperationNone = -4142;

// Makes an automation object and gives it away. FALSE asks for no further reference, so the one
// the new object starts with passes to the client, whose release ends the object; TRUE would keep
// it alive for good.
template <class T, class... A>
IDispatch* handOut(A&&... args)
{
    return (new T(std::forward<A>(args)...))->GetIDispatch(FALSE);
}

// Turns a plain reference, as activeSheet gives it, into the shared pointer that a WorksheetObject
// holds. The sheet must belong to this book, since it is found again by its position there.
std::shared_ptr<Sheet> sharedSheet(Workbook& book, const Sheet& sheet) { return book.sheetAt(book.indexOf(sheet)); }

const std::string kMissingSheet = "The sheet no longer exists: it was deleted or its workbook was closed.";

// A workbook a member is about to use: still open, and read again when its file changed.
Workbook& usedBook(ExcelServer& server, Workbook& book)
{
    // Asked before the server uses the book. The object behind a closed workbook still exists,
    // because the caller holds it by shared pointer, so its name can go into the message.
    if (!server.app().isOpen(book))
        throw ExcelError("The workbook \"" + book.name() + "\" has been closed.");
    server.use(book);
    return book;
}

// A sheet a member is about to use: still in an open workbook, read again when its file changed.
Sheet& usedSheet(ExcelServer& server, Sheet& sheet)
{
    // A sheet without a workbook has been deleted or its workbook closed; the Sheet itself lives
    // on as long as an automation object holds it.
    Workbook* book = sheet.workbook();
    if (!book)
        throw ExcelError(kMissingSheet);
    server.use(*book);
    // Reading the file again can drop this very sheet, so the check before use() is not enough.
    if (!sheet.workbook()) // gone from the file that was read again
        throw ExcelError(kMissingSheet);
    return sheet;
}

} // namespace

// ---- Application ------------------------------------------------------------

IMPLEMENT_DYNCREATE(ApplicationObject, CCmdTarget)

// {E4C3C929-0000-40B6-8DD7-853A0455A344}
IMPLEMENT_OLECREATE(ApplicationObject, "Excel.Application", 0xE4C3C929, 0x0000, 0x40B6, 0x8D, 0xD7, 0x85, 0x3A, 0x04,
                    0x55, 0xA3, 0x44)

#define VTS_VARIANT_X10 VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT

BEGIN_DISPATCH_MAP(ApplicationObject, CCmdTarget)
    {"Run", 0x103, VTS_VARIANT VTS_VARIANT_X10 VTS_VARIANT_X10 VTS_VARIANT_X10, VT_VARIANT, &ApplicationObject::Run, nullptr,
     vq::DispatchKind::Method},
    DISP_PROPERTY_EX_ID(ApplicationObject, "Selection", 0x93, GetSelection, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(ApplicationObject, "Workbooks", 0x23C, GetWorkbooks, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(ApplicationObject, "Caption", 0x8B, GetCaption, SetCaption, VT_BSTR)
    DISP_PROPERTY_EX_ID(ApplicationObject, "DisplayAlerts", 0x157, GetDisplayAlerts, SetDisplayAlerts, VT_BOOL)
    DISP_FUNCTION_ID(ApplicationObject, "Quit", 0x12E, Quit, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(ApplicationObject, "Version", 0x188, GetVersion, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(ApplicationObject, "Visible", 0x22E, GetVisible, SetVisible, VT_BOOL)
END_DISPATCH_MAP()

ApplicationObject::ApplicationObject() : ExcelObject(std::make_shared<ExcelServer>())
{
    // The base class has just been given a new ExcelServer: each application object starts one of
    // its own, and the objects reached from it share that one.
    setOwnerProcessId(server().processId());
}

// Each call makes a new object, so a client that reads the property twice holds two objects on the
// same server.
IDispatch* ApplicationObject::GetSelection() { return handOut<SelectionObject>(sharedServer()); }
IDispatch* ApplicationObject::GetWorkbooks() { return handOut<WorkbooksObject>(sharedServer()); }
CString ApplicationObject::GetCaption() { return CString(server().caption()); }
void ApplicationObject::SetCaption(LPCSTR caption) { server().setCaption(caption ? caption : ""); }
bool ApplicationObject::GetDisplayAlerts() { return server().app().displayAlerts(); }
void ApplicationObject::SetDisplayAlerts(bool on) { server().app().setDisplayAlerts(on); }
void ApplicationObject::Quit() { server().quit(); }
CString ApplicationObject::GetVersion() { return CString(Application::version()); }
bool ApplicationObject::GetVisible() { return server().visible(); }
void ApplicationObject::SetVisible(bool visible) { server().setVisible(visible); }

// Gets the arguments as a raw array, by its own entry in the dispatch map, instead of one
// parameter each. Of the 31 arguments declared there the first two are read: the macro's name and
// one integer.
HRESULT ApplicationObject::Run(CCmdTarget* target, VARIANT* args, VARIANT* result)
{
    auto* self = static_cast<ApplicationObject*>(target);
    std::string reference = argText(args[0]);
    if (reference.empty())
        throw ExcelError("Run needs the name of a macro.");
    // An omitted argument reaches the macro as 0.
    long argument = argInteger(args[1], "macro argument").value_or(0);
    self->server().app().run(reference, static_cast<int>(argument));
    // The result is null when the caller wants none. Otherwise what it held is released before it
    // is marked empty.
    if (result) {
        VariantClear(result);
        result->vt = VT_EMPTY;
    }
    return S_OK;
}

namespace {
// Registers the class when the module is loaded.
const bool g_registered = ApplicationObject::factory.Register();
} // namespace

// ---- Selection ----------------------------------------------------------------

BEGIN_DISPATCH_MAP(SelectionObject, CCmdTarget)
    DISP_FUNCTION_ID(SelectionObject, "Delete", 0x75, Delete, VT_VARIANT, VTS_VARIANT)
END_DISPATCH_MAP()

VARIANT SelectionObject::Delete(const VARIANT&)
{
    // This object holds no selection of its own: the application's current one is deleted, for
    // example the shapes marked by ShapesObject::SelectAll.
    server().app().deleteSelection();
    return emptyVariant();
}

// ---- Workbooks ----------------------------------------------------------------

#define VTS_VARIANT_X12 VTS_VARIANT_X10 VTS_VARIANT VTS_VARIANT

// The argument types listed must match the C++ parameters one for one: Open takes a string and
// twelve variants. Item is also the default member, so a client's Workbooks(1) arrives at GetItem.
BEGIN_DISPATCH_MAP(WorkbooksObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(WorkbooksObject, "Count", 0x76, GetCount, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(WorkbooksObject, "Add", 0xB5, Add, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION_ID(WorkbooksObject, "Open", 0x2AA, Open, VT_DISPATCH, VTS_BSTR VTS_VARIANT_X12)
    DISP_PROPERTY_PARAM_ID(WorkbooksObject, "Item", 0xAA, GetItem, SetNotSupported, VT_DISPATCH, VTS_VARIANT)
    DISP_DEFVALUE(WorkbooksObject, "Item")
END_DISPATCH_MAP()

LONG WorkbooksObject::GetCount() { return server().app().workbookCount(); }

IDispatch* WorkbooksObject::Add(const VARIANT& templateName)
{
    if (!isMissing(templateName))
        throw ExcelError("New workbooks are made empty; a template cannot be given.");
    auto book = server().app().addWorkbook();
    return handOut<WorkbookObject>(sharedServer(), book);
}

// The twelve unnamed parameters are accepted so that clients may pass them, and are ignored.
IDispatch* WorkbooksObject::Open(LPCSTR fileName, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&)
{
    std::string path = fileName ? fileName : "";
    if (path.empty())
        throw ExcelError("Open needs the name of a file.");
    auto book = server().app().openWorkbook(path);
    return handOut<WorkbookObject>(sharedServer(), book);
}

IDispatch* WorkbooksObject::GetItem(const VARIANT& index)
{
    Application& app = server().app();
    std::shared_ptr<Workbook> book;
    // Text is taken as a name even when it looks like a number: "2" asks for a workbook called 2,
    // while the number 2 asks for the second one.
    if (index.vt == VT_BSTR)
        book = app.findByName(argText(index));
    else if (auto i = argInteger(index, "workbook index"))
        book = app.workbookAt(static_cast<int>(*i) - 1);
    // Reached without a book for an unknown name and also when no index was given, so both end in
    // the same error.
    if (!book)
        throw ExcelError("There is no such workbook.");
    return handOut<WorkbookObject>(sharedServer(), book);
}

// ---- Workbook -----------------------------------------------------------------

BEGIN_DISPATCH_MAP(WorkbookObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(WorkbookObject, "ActiveSheet", 0x133, GetActiveSheet, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(WorkbookObject, "Close", 0x115, Close, VT_EMPTY, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX_ID(WorkbookObject, "FullName", 0x121, GetFullName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX_ID(WorkbookObject, "Name", 0x6E, GetName, SetNotSupported, VT_BSTR)
    DISP_FUNCTION_ID(WorkbookObject, "Save", 0x11B, Save, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(WorkbookObject, "SaveAs", 0x11C, SaveAs, VT_EMPTY,
                     VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_I4 VTS_VARIANT
                         VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX_ID(WorkbookObject, "Worksheets", 0x1EE, GetWorksheets, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

Workbook& WorkbookObject::book() const { return usedBook(server(), *m_book); }

IDispatch* WorkbookObject::GetActiveSheet()
{
    // Fetched first, since book() may read the file again and the active sheet must be that of the
    // fresh content.
    Workbook& b = book();
    Sheet* sheet = b.activeSheet();
    return handOut<WorksheetObject>(sharedServer(), sharedSheet(b, *sheet));
}

void WorkbookObject::Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT&)
{
    // Asks isOpen directly instead of going through book(), so that closing does not first read a
    // changed file again.
    if (!server().app().isOpen(*m_book))
        throw ExcelError("The workbook \"" + m_book->name() + "\" has been closed.");
    // Nobody is asked: without SaveChanges the changes are dropped.
    bool save = argBool(saveChanges, false);
    // The file name counts only when saving; otherwise it is not even read.
    server().app().closeWorkbook(*m_book, save, save ? argText(fileName) : std::string());
}

CString WorkbookObject::GetFullName() { return CString(book().fullName()); }
CString WorkbookObject::GetName() { return CString(book().name()); }
void WorkbookObject::Save() { book().save(); }

// The LONG in seventh place answers to the VTS_I4 in the dispatch map. The two must be changed
// together, because the arguments are passed by the types in the map.
void WorkbookObject::SaveAs(const VARIANT& fileName, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                            const VARIANT&, LONG, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&)
{
    // Files are always Office Open XML: the format code changes nothing.
    std::string path = argText(fileName);
    // Without a file name this is the same as Save.
    if (path.empty())
        book().save();
    else
        book().saveAs(path);
}

// Does not check the workbook itself. A closed one is noticed at the first member used on the
// collection, as each of them goes through book().
IDispatch* WorkbookObject::GetWorksheets() { return handOut<WorksheetsObject>(sharedServer(), m_book); }

// ---- Worksheets ---------------------------------------------------------------

BEGIN_DISPATCH_MAP(WorksheetsObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(WorksheetsObject, "Count", 0x76, GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM_ID(WorksheetsObject, "Item", 0xAA, GetItem, SetNotSupported, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION_ID(WorksheetsObject, "Add", 0xB5, Add, VT_DISPATCH, VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_DEFVALUE(WorksheetsObject, "Item")
END_DISPATCH_MAP()

Workbook& WorksheetsObject::book() const { return usedBook(server(), *m_book); }

LONG WorksheetsObject::GetCount() { return book().sheetCount(); }

IDispatch* WorksheetsObject::GetItem(const VARIANT& index)
{
    Workbook& b = book();
    std::shared_ptr<Sheet> sheet;
    if (index.vt == VT_BSTR) {
        // Text is looked up as a sheet name and never as a number.
        sheet = b.findSheet(argText(index));
    } else {
        auto i = argInteger(index, "sheet index");
        if (!i)
            throw ExcelError("Worksheets.Item needs an index.");
        // Clients count sheets from 1, the workbook from 0: index 1 becomes 0.
        sheet = b.sheetAt(static_cast<int>(*i) - 1);
    }
    if (!sheet)
        throw ExcelError("The sheet index is out of range.");
    return handOut<WorksheetObject>(sharedServer(), sheet);
}

IDispatch* WorksheetsObject::Add(const VARIANT& before, const VARIANT& after, const VARIANT& count, const VARIANT& type)
{
    Workbook& b = book();
    if (!isMissing(type))
        throw ExcelError("Only worksheets can be added: leave the sheet type out.");
    // With neither Before nor After the new sheets go in front of the active one.
    int position = b.activeSheet() ? b.indexOf(*b.activeSheet()) : 0;
    // After is looked at second, so it wins when both are given.
    for (const VARIANT* anchor : {&before, &after}) {
        if (isMissing(*anchor))
            continue;
        auto sheet = WorksheetObject::sheetOf(*anchor);
        // Refuses objects that are no worksheets, sheets of other workbooks, and deleted sheets,
        // whose workbook is null.
        if (!sheet || sheet->workbook() != &b)
            throw ExcelError("Before and After must be sheets of this workbook.");
        // With the anchor at position 2, Before inserts at 2 and After at 3.
        position = b.indexOf(*sheet) + (anchor == &after ? 1 : 0);
    }
    long n = argInteger(count, "sheet count").value_or(1);
    if (n < 1 || n > 255)
        throw ExcelError("The sheet count must lie between 1 and 255.");
    std::shared_ptr<Sheet> added;
    // Each sheet goes behind the one before: position 2 and a count of 3 fill 2, 3 and 4. The last
    // one is activated and returned; the lower limit of 1 above ensures that there is one.
    for (long i = 0; i < n; ++i)
        added = b.insertSheet(position + static_cast<int>(i));
    server().activateSheet(*added);
    return handOut<WorksheetObject>(sharedServer(), added);
}

// ---- Worksheet ----------------------------------------------------------------

BEGIN_DISPATCH_MAP(WorksheetObject, CCmdTarget)
    DISP_FUNCTION_ID(WorksheetObject, "Activate", 0x130, Activate, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION_ID(WorksheetObject, "Copy", 0x227, Copy, VT_EMPTY, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION_ID(WorksheetObject, "Delete", 0x75, Delete, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(WorksheetObject, "Name", 0x6E, GetName, SetName, VT_BSTR)
    DISP_PROPERTY_EX_ID(WorksheetObject, "Shapes", 0x561, GetShapes, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(WorksheetObject, "Cells", 0xEE, GetCells, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM_ID(WorksheetObject, "Range", 0xC5, GetRange, SetNotSupported, VT_DISPATCH, VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

std::shared_ptr<Sheet> WorksheetObject::sheetOf(const VARIANT& v)
{
    // Gives null for anything that is not one of our worksheet objects. Add and Copy turn that
    // into their own error messages.
    if (v.vt != VT_DISPATCH || !v.pdispVal)
        return nullptr;
    // The dynamic cast also sorts out our other automation objects, such as a range passed where a
    // sheet is wanted.
    auto* object = dynamic_cast<WorksheetObject*>(CCmdTarget::FromIDispatch(v.pdispVal));
    return object ? object->m_sheet : nullptr;
}

Sheet& WorksheetObject::sheet() const { return usedSheet(server(), *m_sheet); }

void WorksheetObject::Activate() { server().activateSheet(sheet()); }

void WorksheetObject::Copy(const VARIANT& before, const VARIANT& after)
{
    Sheet& source = sheet();
    std::shared_ptr<Sheet> anchor;
    bool placeAfter = false;
    // After is tested first and so takes precedence when a client passes both.
    if (!isMissing(after)) {
        anchor = sheetOf(after);
        placeAfter = true;
    } else if (!isMissing(before)) {
        anchor = sheetOf(before);
    }
    std::shared_ptr<Sheet> copy;
    if (!isMissing(before) || !isMissing(after)) {
        // The anchor is null when the argument was no worksheet, and has no workbook when that
        // sheet has been deleted.
        if (!anchor || !anchor->workbook())
            throw ExcelError("Before and After must be sheets of an open workbook.");
        Workbook& target = *anchor->workbook();
        int position = target.indexOf(*anchor) + (placeAfter ? 1 : 0);
        if (&target == source.workbook()) {
            copy = target.copySheet(source, position);
        } else {
            // The source's name is passed on only if the target has no sheet of that name yet. The
            // content follows in a second step, as this sheet is new rather than made by
            // copySheet.
            copy = target.insertSheet(position, target.findSheet(source.name()) ? std::string() : source.name());
            copy->copyContentFrom(source);
        }
    } else {
        // Neither given: the copy goes into a new workbook of its own.
        auto book = server().app().addWorkbook();
        // Relies on a new workbook starting with at least one sheet. That sheet takes the content
        // and the name of the source, so no empty one is left in front of the copy.
        copy = book->sheetAt(0);
        copy->copyContentFrom(source);
        book->renameSheet(*copy, source.name());
    }
    server().activateSheet(*copy);
}

void WorksheetObject::Delete()
{
    // sheet() throws unless the sheet has a workbook, so the pointer can be used unchecked in the
    // next step. Afterwards this object still holds the sheet, and its further use ends in the
    // error for missing sheets.
    Sheet& s = sheet();
    // Nobody is asked, whatever DisplayAlerts says.
    s.workbook()->deleteSheet(s);
}

CString WorksheetObject::GetName() { return CString(sheet().name()); }

void WorksheetObject::SetName(LPCSTR name)
{
    // A null name is passed on as an empty one. The renaming goes through the workbook and not
    // through the sheet alone.
    Sheet& s = sheet();
    s.workbook()->renameSheet(s, name ? name : "");
}

IDispatch* WorksheetObject::GetShapes()
{
    // Called for its checks alone: a client learns here, and not at a later call, that the sheet
    // is gone.
    sheet();
    return handOut<ShapesObject>(sharedServer(), m_sheet);
}

IDispatch* WorksheetObject::GetCells()
{
    sheet();
    // Rows and columns count from 1 and both ends are included. As the rectangle starts at cell
    // (1, 1), the indexes given to Cells(row, column) are those of the sheet itself.
    return handOut<RangeObject>(sharedServer(), m_sheet, CellRect{1, 1, kMaxRows, kMaxColumns});
}

IDispatch* WorksheetObject::GetRange(const VARIANT& cell1, const VARIANT& cell2)
{
    sheet();
    // Reads one bound of the range: nothing if it is omitted, the rectangle of a range object, or
    // else a name such as "B2". A range object can itself span many cells, and all of them count.
    auto corner = [this](const VARIANT& v) -> std::optional<CellRect> {
        if (isMissing(v))
            return std::nullopt;
        if (RangeObject* range = RangeObject::fromVariant(v)) {
            // Compares the sheets by identity, so a range of an equally named sheet in another
            // workbook is refused too.
            if (range->sheetPtr() != m_sheet)
                throw ExcelError("A range of another sheet cannot bound this one.");
            return range->rect();
        }
        std::string name = argText(v);
        auto rect = parseRectName(name);
        if (!rect)
            throw ExcelError("\"" + name + "\" is not a cell or range name.");
        return rect;
    };
    auto first = corner(cell1);
    if (!first)
        throw ExcelError("Range needs at least one cell.");
    auto second = corner(cell2);
    // Range("B2", "D5") covers rows 2 to 5 and columns 2 to 4; a single argument stands as it is.
    CellRect rect = second ? boundingRect(*first, *second) : *first;
    return handOut<RangeObject>(sharedServer(), m_sheet, rect);
}

// ---- Shapes -------------------------------------------------------------------

BEGIN_DISPATCH_MAP(ShapesObject, CCmdTarget)
    DISP_FUNCTION_ID(ShapesObject, "SelectAll", 0x6C9, SelectAll, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(ShapesObject, "Count", 0x76, GetCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

Sheet& ShapesObject::sheet() const
{
    // Checks only that the sheet is still in a workbook. Unlike usedSheet it does not have a
    // changed file read again.
    if (!m_sheet->workbook())
        throw ExcelError(kMissingSheet);
    return *m_sheet;
}

void ShapesObject::SelectAll()
{
    sheet();
    // The selection is stored in the application, where SelectionObject::Delete picks it up.
    server().app().selectAllShapes(m_sheet);
}

// Charts are the only shapes that are counted.
LONG ShapesObject::GetCount() { return static_cast<LONG>(sheet().charts().size()); }

// ---- Range --------------------------------------------------------------------

BEGIN_DISPATCH_MAP(RangeObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(RangeObject, "Value", 0x6, GetValue, SetValue, VT_VARIANT)
    DISP_FUNCTION_ID(RangeObject, "Copy", 0x227, Copy, VT_VARIANT, VTS_VARIANT)
    DISP_FUNCTION_ID(RangeObject, "Delete", 0x75, Delete, VT_VARIANT, VTS_VARIANT)
    DISP_PROPERTY_EX_ID(RangeObject, "EntireRow", 0xF7, GetEntireRow, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION_ID(RangeObject, "Insert", 0xFC, Insert, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX_ID(RangeObject, "Interior", 0x81, GetInterior, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM_ID(RangeObject, "Item", 0xAA, GetItem, SetItem, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION_ID(RangeObject, "PasteSpecial", 0x403, PasteSpecial, VT_VARIANT,
                     VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_PROPERTY_EX_ID(RangeObject, "Count", 0x76, GetCount, SetNotSupported, VT_I4)
    DISP_DEFVALUE(RangeObject, "Value")
END_DISPATCH_MAP()

RangeObject* RangeObject::fromVariant(const VARIANT& v)
{
    // The pointer returned is borrowed: no reference is added, so it is good only while the
    // client's variant keeps the object alive.
    if (v.vt != VT_DISPATCH || !v.pdispVal)
        return nullptr;
    return dynamic_cast<RangeObject*>(CCmdTarget::FromIDispatch(v.pdispVal));
}

Sheet& RangeObject::sheet() const { return usedSheet(server(), *m_sheet); }

// Cells of a range are read and written one at a time: its top-left cell stands for it.
VARIANT RangeObject::GetValue() { return textVariant(sheet().text(m_rect.row1, m_rect.col1)); }

// Writes the same text into each cell of the range, while GetValue reads just the top-left one.
void RangeObject::SetValue(const VARIANT& value)
{
    Sheet& s = sheet();
    // The value is converted and the size checked before the first cell is written, so an error at
    // either leaves the range as it was.
    std::string text = argText(value);
    // Multiplied as long long, because the cell count of a very large range may not fit an int.
    // Exactly 1,000,000 cells are still allowed.
    if (static_cast<long long>(m_rect.rows()) * m_rect.columns() > 1'000'000)
        throw ExcelError("The range is too large to fill cell by cell.");
    for (int r = m_rect.row1; r <= m_rect.row2; ++r)
        for (int c = m_rect.col1; c <= m_rect.col2; ++c)
            s.setText(r, c, text);
}

VARIANT RangeObject::Copy(const VARIANT& destination)
{
    Sheet& s = sheet();
    // The cells are taken before anything is written, so a destination that overlaps the source
    // still receives the original cells.
    CellBlock block = m_entireRows ? s.copyRows(m_rect.row1, m_rect.row2) : s.copyBlock(m_rect);
    if (isMissing(destination)) {
        // Kept for a later PasteSpecial or Insert, which may come from a different range object.
        server().app().copyToClipboard(std::move(block));
    } else {
        RangeObject* target = fromVariant(destination);
        if (!target)
            throw ExcelError("The destination of Copy must be a range.");
        // The top-left cell of the destination fixes the place; the size of the destination is not
        // looked at. Going through its sheet() makes the same checks there as for the source.
        target->sheet().paste(block, target->m_rect.row1, target->m_rect.col1);
    }
    return emptyVariant();
}

VARIANT RangeObject::Delete(const VARIANT&)
{
    // The flag is set by GetEntireRow. A range that merely reaches across all columns is not taken
    // for whole rows.
    if (!m_entireRows)
        throw ExcelError("Only whole rows can be deleted here; use EntireRow.");
    sheet().deleteRows(m_rect.row1, m_rect.row2);
    return emptyVariant();
}

IDispatch* RangeObject::GetEntireRow()
{
    sheet();
    // Keeps the rows and widens the columns to the full sheet. The final true is what Copy, Delete
    // and Insert go by, not the width of the rectangle.
    return handOut<RangeObject>(sharedServer(), m_sheet, CellRect{m_rect.row1, 1, m_rect.row2, kMaxColumns}, true);
}

VARIANT RangeObject::Insert(const VARIANT&, const VARIANT&)
{
    if (!m_entireRows)
        throw ExcelError("Only whole rows can be inserted here; use EntireRow.");
    Sheet& s = sheet();
    Application& app = server().app();
    // Copied whole rows are inserted themselves; otherwise as many empty rows as the range has.
    if (const CellBlock* copied = app.clipboard(); copied && copied->wholeRows) {
        // copied points into the application's clipboard, so it must be used before that is
        // cleared. Since it is cleared, a second Insert puts in empty rows instead of the same
        // ones again.
        s.insertRows(m_rect.row1, *copied);
        app.clearClipboard();
    } else {
        // A range over rows 3 to 5 inserts three empty rows at row 3. Copied cells that are not
        // whole rows also lead here and stay on the clipboard.
        s.insertRows(m_rect.row1, m_rect.rows());
    }
    return emptyVariant();
}

IDispatch* RangeObject::GetInterior()
{
    sheet();
    return handOut<InteriorObject>(sharedServer(), m_sheet, m_rect);
}

// Turns the indexes of Item, counted from 1 at the range's top-left cell, into a cell of the
// sheet. They may point beyond the range, as only the sheet's limits are checked: in a range
// starting at B3, Item(2, 1) is B4.
std::pair<int, int> RangeObject::cellAt(const VARIANT& row, const VARIANT& col) const
{
    // Indexes as clients pass them, read without a conversion.
    auto index = [](const VARIANT& v, const char* what) {
        // A plain 32-bit integer is taken as it is; other types go through argInteger, which
        // yields nothing for an omitted index.
        return v.vt == VT_I4 ? std::optional<long>(v.lVal) : argInteger(v, what);
    };
    auto r = index(row, "row index");
    auto c = index(col, "column index");
    if (!r)
        throw ExcelError("Item needs a row index.");
    long absRow = 0, absCol = 0;
    if (c) {
        absRow = m_rect.row1 + *r - 1;
        absCol = m_rect.col1 + *c - 1;
    } else {
        // One index counts the cells of the range row by row.
        long width = m_rect.columns();
        // In a range three columns wide starting at B3, index 5 gives 4 / 3 = 1 row down and 4 % 3
        // = 1 column across, which is C4.
        absRow = m_rect.row1 + (*r - 1) / width;
        absCol = m_rect.col1 + (*r - 1) % width;
    }
    if (absRow < 1 || absRow > kMaxRows || absCol < 1 || absCol > kMaxColumns)
        throw ExcelError("The cell (" + std::to_string(absRow) + ", " + std::to_string(absCol) +
                         ") lies outside the sheet.");
    return {static_cast<int>(absRow), static_cast<int>(absCol)};
}

VARIANT RangeObject::GetItem(const VARIANT& row, const VARIANT& col)
{
    sheet();
    // Indexes outside the sheet throw here, before an object is made.
    auto [r, c] = cellAt(row, col);
    VARIANT v;
    VariantInit(&v);
    // What is returned is a range of one cell, not its text; a client gets the text through Value,
    // the default member of a range. The reference from handOut travels in the variant and is
    // released when the receiver clears it.
    v.vt = VT_DISPATCH;
    v.pdispVal = handOut<RangeObject>(sharedServer(), m_sheet, CellRect{r, c, r, c});
    return v;
}

void RangeObject::SetItem(const VARIANT& row, const VARIANT& col, const VARIANT& value)
{
    // Serves assignments such as Cells(2, 3) = "x": one cell is written, without a range object
    // being made for it.
    Sheet& s = sheet();
    auto [r, c] = cellAt(row, col);
    s.setText(r, c, argText(value));
}

VARIANT RangeObject::PasteSpecial(const VARIANT& paste, const VARIANT& operation, const VARIANT& skipBlanks,
                                  const VARIANT& transpose)
{
    Sheet& s = sheet();
    // Points into the application's clipboard. Unlike Insert, pasting does not clear it, so the
    // same cells can be pasted again elsewhere.
    const CellBlock* copied = server().app().clipboard();
    if (!copied)
        throw ExcelError("There is nothing to paste: copy a range first.");
    // Values and colours together, as they were copied: nothing else is offered.
    if (argInteger(paste, "paste kind").value_or(kPasteAll) != kPasteAll)
        throw ExcelError("Only pasting everything (-4104) is supported.");
    if (argInteger(operation, "paste operation").value_or(kOperationNone) != kOperationNone)
        throw ExcelError("Pasting with an arithmetic operation is not supported.");
    // False is accepted for both, so clients that spell out the defaults are served as well.
    if (argBool(skipBlanks, false) || argBool(transpose, false))
        throw ExcelError("Pasting that skips blanks or transposes is not supported.");
    // Whole rows go back to column 1 whichever column the target starts in: pasted at D7, they
    // begin at A7. Other blocks start at the top-left cell of the target.
    s.paste(*copied, m_rect.row1, copied->wholeRows ? 1 : m_rect.col1);
    return emptyVariant();
}

LONG RangeObject::GetCount()
{
    long long n = static_cast<long long>(m_rect.rows()) * m_rect.columns();
    // Capped at the largest LONG before the conversion, as a larger count would not fit.
    return static_cast<LONG>(std::min<long long>(n, 0x7FFFFFFF));
}

// ---- Interior -----------------------------------------------------------------

BEGIN_DISPATCH_MAP(InteriorObject, CCmdTarget)
    DISP_PROPERTY_EX_ID(InteriorObject, "ColorIndex", 0x61, GetColorIndex, SetColorIndex, VT_VARIANT)
END_DISPATCH_MAP()

VARIANT InteriorObject::GetColorIndex()
{
    if (!m_sheet->workbook())
        throw ExcelError(kMissingSheet);
    // The top-left cell speaks for the whole range, as with Value.
    int index = m_sheet->colorIndex(m_rect.row1, m_rect.col1);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    // The model marks a cell without colour by kNoColor; clients are given kColorIndexNone for it.
    v.lVal = index == kNoColor ? kColorIndexNone : index;
    return v;
}

void InteriorObject::SetColorIndex(const VARIANT& index)
{
    if (!m_sheet->workbook())
        throw ExcelError(kMissingSheet);
    server().use(*m_sheet->workbook());
    auto value = argInteger(index, "colour index");
    if (!value)
        throw ExcelError("ColorIndex needs a colour index.");
    // Colours each cell of the rectangle, although GetColorIndex reads back just the first.
    m_sheet->setColorIndex(m_rect, static_cast<int>(*value));
}

} // namespace vq::excel
