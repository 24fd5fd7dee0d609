#pragma once
// The automation objects of the spreadsheet stand-in, answering the members
// its clients call by dispatch id: Application, Workbooks, Workbook,
// Worksheets, Worksheet, Range, Interior, Shapes and the shape selection.
// Each object shares its instance (ExcelServer) and refers to the model
// object it stands for; once that is gone (a closed workbook, a deleted
// sheet), its members raise an automation error saying so. An object that a
// member returns is handed to the client with its one reference.
#include <memory>

#include "companions/excel/CellAddress.h"
#include "companions/excel/ExcelServer.h"
#include "platform/ole/DispatchMap.h"
#include "platform/ole/OleObjectFactory.h"

namespace vq::excel {

class ExcelObject : public CCmdTarget {
public:
    explicit ExcelObject(std::shared_ptr<ExcelServer> server) : m_server(std::move(server)) { EnableAutomation(); }

protected:
    ExcelServer& server() const { return *m_server; }
    const std::shared_ptr<ExcelServer>& sharedServer() const { return m_server; }

private:
    std::shared_ptr<ExcelServer> m_server;
};

// "Excel.Application": each object made by the factory starts an instance of its own.
class ApplicationObject : public ExcelObject {
    DECLARE_DYNCREATE(ApplicationObject)
public:
    ApplicationObject();

protected:
    IDispatch* GetSelection();
    IDispatch* GetWorkbooks();
    CString GetCaption();
    void SetCaption(LPCSTR caption);
    bool GetDisplayAlerts();
    void SetDisplayAlerts(bool on);
    void Quit();
    CString GetVersion();
    bool GetVisible();
    void SetVisible(bool visible);
    // Run(Macro, Arg1 .. Arg30): handled on its argument list as a whole.
    static HRESULT Run(CCmdTarget* target, VARIANT* args, VARIANT* result);
    DECLARE_DISPATCH_MAP()
    DECLARE_OLECREATE(ApplicationObject)
};

// What Application.Selection answers: the shapes that Shapes.SelectAll selected.
class SelectionObject : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

protected:
    VARIANT Delete(const VARIANT& unused);
    DECLARE_DISPATCH_MAP()
};

class WorkbooksObject : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

protected:
    LONG GetCount();
    IDispatch* Add(const VARIANT& templateName);
    IDispatch* Open(LPCSTR fileName, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                    const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                    const VARIANT&);
    IDispatch* GetItem(const VARIANT& index);
    DECLARE_DISPATCH_MAP()
};

class WorkbookObject : public ExcelObject {
public:
    WorkbookObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Workbook> book)
        : ExcelObject(std::move(server)), m_book(std::move(book))
    {
    }

protected:
    IDispatch* GetActiveSheet();
    void Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT& routeWorkbook);
    CString GetFullName();
    CString GetName();
    void Save();
    void SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT&, const VARIANT&, const VARIANT&,
                const VARIANT&, LONG accessMode, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&);
    IDispatch* GetWorksheets();
    DECLARE_DISPATCH_MAP()

private:
    Workbook& book() const;
    std::shared_ptr<Workbook> m_book;
};

class WorksheetsObject : public ExcelObject {
public:
    WorksheetsObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Workbook> book)
        : ExcelObject(std::move(server)), m_book(std::move(book))
    {
    }

protected:
    LONG GetCount();
    IDispatch* GetItem(const VARIANT& index);
    IDispatch* Add(const VARIANT& before, const VARIANT& after, const VARIANT& count, const VARIANT& type);
    DECLARE_DISPATCH_MAP()

private:
    Workbook& book() const;
    std::shared_ptr<Workbook> m_book;
};

class WorksheetObject : public ExcelObject {
public:
    WorksheetObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Sheet> sheet)
        : ExcelObject(std::move(server)), m_sheet(std::move(sheet))
    {
    }
    // The sheet behind an IDispatch of this instance, or null.
    static std::shared_ptr<Sheet> sheetOf(const VARIANT& v);

protected:
    void Activate();
    void Copy(const VARIANT& before, const VARIANT& after);
    void Delete();
    CString GetName();
    void SetName(LPCSTR name);
    IDispatch* GetShapes();
    IDispatch* GetCells();
    IDispatch* GetRange(const VARIANT& cell1, const VARIANT& cell2);
    DECLARE_DISPATCH_MAP()

private:
    Sheet& sheet() const;
    std::shared_ptr<Sheet> m_sheet;
};

class ShapesObject : public ExcelObject {
public:
    ShapesObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Sheet> sheet)
        : ExcelObject(std::move(server)), m_sheet(std::move(sheet))
    {
    }

protected:
    void SelectAll();
    LONG GetCount();
    DECLARE_DISPATCH_MAP()

private:
    Sheet& sheet() const;
    std::shared_ptr<Sheet> m_sheet;
};

class RangeObject : public ExcelObject {
public:
    RangeObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Sheet> sheet, CellRect rect, bool entireRows = false)
        : ExcelObject(std::move(server)), m_sheet(std::move(sheet)), m_rect(rect), m_entireRows(entireRows)
    {
    }
    // The range behind an IDispatch of this instance, or null.
    static RangeObject* fromVariant(const VARIANT& v);
    const CellRect& rect() const { return m_rect; }
    const std::shared_ptr<Sheet>& sheetPtr() const { return m_sheet; }

protected:
    VARIANT GetValue();
    void SetValue(const VARIANT& value);
    VARIANT Copy(const VARIANT& destination);
    VARIANT Delete(const VARIANT& shift);
    IDispatch* GetEntireRow();
    VARIANT Insert(const VARIANT& shift, const VARIANT& copyOrigin);
    IDispatch* GetInterior();
    VARIANT GetItem(const VARIANT& row, const VARIANT& col);
    void SetItem(const VARIANT& row, const VARIANT& col, const VARIANT& value);
    VARIANT PasteSpecial(const VARIANT& paste, const VARIANT& operation, const VARIANT& skipBlanks,
                         const VARIANT& transpose);
    LONG GetCount();
    DECLARE_DISPATCH_MAP()

private:
    Sheet& sheet() const;
    std::pair<int, int> cellAt(const VARIANT& row, const VARIANT& col) const;
    std::shared_ptr<Sheet> m_sheet;
    CellRect m_rect;
    bool m_entireRows;
};

class InteriorObject : public ExcelObject {
public:
    InteriorObject(std::shared_ptr<ExcelServer> server, std::shared_ptr<Sheet> sheet, CellRect rect)
        : ExcelObject(std::move(server)), m_sheet(std::move(sheet)), m_rect(rect)
    {
    }

protected:
    VARIANT GetColorIndex();
    void SetColorIndex(const VARIANT& index);
    DECLARE_DISPATCH_MAP()

private:
    std::shared_ptr<Sheet> m_sheet;
    CellRect m_rect;
};

} // namespace vq::excel
