#pragma once
// The spreadsheet application of the stand-in, without automation: the open
// workbooks and which one is active, the clipboard of copied cells, the
// selected shapes, the caption and visibility, and Run of the add-in macros.
//
// Add-ins (".xla") never become active: opening a normal workbook, adding
// one or activating one of its sheets makes it the active workbook, on which
// the macros act.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companions/excel/Sheet.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int workbookCount() const { return static_cast<int>(m_workbooks.size()); }
    std::shared_ptr<Workbook> workbookAt(int index) const;
    bool isOpen(const Workbook& book) const;
    // The open workbook of that file name (ASCII letters folded), or null.
    std::shared_ptr<Workbook> findByName(const std::string& name) const;

    // Opens a file, or returns the workbook already open from it (read again
    // when its file changed and nothing is unsaved). Throws ExcelError.
    std::shared_ptr<Workbook> openWorkbook(const std::string& path);
    // A new workbook with one sheet, "BookN".
    std::shared_ptr<Workbook> addWorkbook();
    // Closes without asking; saves first when told to (under saveAsPath when given).
    void closeWorkbook(Workbook& book, bool saveChanges, const std::string& saveAsPath = {});
    // Closes every workbook without saving.
    void closeAll();

    Workbook* activeWorkbook() const;
    void activateWorkbook(Workbook& book);
    // Makes a sheet the one shown, and its workbook the active one.
    void activateSheet(Sheet& sheet);

    // The clipboard: a block of cells or whole rows, with their colours.
    void copyToClipboard(CellBlock block) { m_clipboard = std::move(block); }
    const CellBlock* clipboard() const { return m_clipboard ? &*m_clipboard : nullptr; }
    void clearClipboard() { m_clipboard.reset(); }

    // Shapes selected by SelectAll on a sheet, deleted by deleteSelection.
    void selectAllShapes(const std::shared_ptr<Sheet>& sheet);
    size_t deleteSelection();

    // Runs "'Book.xla'!Macro" (quotes optional) on the active workbook; the
    // workbook named must be open and name the macro. Throws ExcelError.
    void run(const std::string& reference, int argument);

    std::string caption() const;
    void setCaption(const std::string& caption) { m_caption = caption; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool displayAlerts() const { return m_displayAlerts; }
    void setDisplayAlerts(bool on) { m_displayAlerts = on; }
    static std::string version() { return "11.0"; }
    // The title shown when no caption is set.
    static std::string defaultCaption() { return "Excel"; }

private:
    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::weak_ptr<Workbook> m_active;
    std::optional<CellBlock> m_clipboard;
    std::weak_ptr<Sheet> m_selectionSheet;
    std::vector<uint64_t> m_selection;
    std::string m_caption;
    bool m_visible = false;
    bool m_displayAlerts = true;
    int m_nextBookNumber = 1;
};

} // namespace vq::excel
