/*
 * Keeps the open workbooks in the order they were opened and decides which one the macros draw on.
 * The list owns the workbooks through shared pointers, while the active workbook and the sheet of
 * the selection are weak pointers, so neither keeps a closed workbook alive. Opening, adding and
 * activating move the active pointer, and closing hands it on. Run takes the macro's name from one
 * workbook, its native code from findMacro, and applies it to the active workbook.
 */
#include "companions/excel/Application.h"

#include <algorithm>

#include "companions/excel/AddInMacros.h"
#include "companions/excel/ExcelError.h"

namespace vq::excel {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
               return fold(x) == fold(y);
           });
}

// The same file: the same path text, or the same file on disk under another spelling.
bool sameFile(const Workbook& book, const std::string& path)
{
    if (!book.hasFile())
        return false;
    if (book.fullName() == path)
        return true;
    // Device and inode identify a file whatever its path looks like, for example through a
    // symbolic link. Both files must exist, so two differently spelled missing paths do not match.
    FileStamp a = FileStamp::of(book.fullName());
    FileStamp b = FileStamp::of(path);
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// "'VQLT2.xla'!SplPlot" -> ("VQLT2.xla", "SplPlot"); "SplPlot" -> ("", "SplPlot").
std::pair<std::string, std::string> splitReference(const std::string& reference)
{
    // The last '!' separates the parts, so a '!' inside the workbook name stays with the name:
    // "'a!b.xla'!M" gives "a!b.xla" and "M".
    size_t bang = reference.rfind('!');
    if (bang == std::string::npos)
        return {std::string(), reference};
    std::string book = reference.substr(0, bang);
    if (book.size() >= 2 && book.front() == '\'' && book.back() == '\'')
        book = book.substr(1, book.size() - 2);
    return {book, reference.substr(bang + 1)};
}

// A workbook offers a macro by listing its name in column A of a sheet "Macros"; blank rows
// between the names do no harm, as the search runs to the last row.
bool namesMacro(const Workbook& book, const std::string& macro)
{
    auto list = book.findSheet("Macros");
    if (!list)
        return false;
    for (int row = 1; row <= list->lastRow(); ++row)
        if (equalsNoCase(list->text(row, 1), macro))
            return true;
    return false;
}

} // namespace

Application::Application() = default;

Application::~Application() { closeAll(); }

std::shared_ptr<Workbook> Application::workbookAt(int index) const
{
    if (index < 0 || index >= workbookCount())
        return nullptr;
    return m_workbooks[static_cast<size_t>(index)];
}

bool Application::isOpen(const Workbook& book) const
{
    return std::any_of(m_workbooks.begin(), m_workbooks.end(), [&](const auto& b) { return b.get() == &book; });
}

std::shared_ptr<Workbook> Application::findByName(const std::string& name) const
{
    for (const auto& book : m_workbooks)
        if (equalsNoCase(book->name(), name))
            return book;
    return nullptr;
}

std::shared_ptr<Workbook> Application::openWorkbook(const std::string& path)
{
    // Open workbooks are searched first, so that one file is not held as two separate copies with
    // different edits.
    for (const auto& book : m_workbooks)
        if (sameFile(*book, path)) {
            book->reloadIfChangedOnDisk();
            if (!book->isAddIn())
                m_active = book;
            return book;
        }
    // If opening throws, the list and the active workbook are still as they were.
    std::shared_ptr<Workbook> book = Workbook::open(path);
    m_workbooks.push_back(book);
    if (!book->isAddIn())
        m_active = book;
    return book;
}

std::shared_ptr<Workbook> Application::addWorkbook()
{
    std::string name;
    // The counter moves on with each try and is not turned back on closing, so a number is not
    // handed out twice; a name already open is skipped.
    do
        name = "Book" + std::to_string(m_nextBookNumber++);
    while (findByName(name));
    auto book = std::make_shared<Workbook>(name);
    book->insertSheet(0, "Sheet1");
    // Comes after the sheet is inserted, so that the first sheet does not count as an unsaved
    // change.
    book->markClean();
    m_workbooks.push_back(book);
    m_active = book;
    return book;
}

void Application::closeWorkbook(Workbook& book, bool saveChanges, const std::string& saveAsPath)
{
    auto found = std::find_if(m_workbooks.begin(), m_workbooks.end(), [&](const auto& b) { return b.get() == &book; });
    if (found == m_workbooks.end())
        throw ExcelError("The workbook \"" + book.name() + "\" is not open.");
    // Saving comes before anything is taken apart: if it throws, the workbook is still open and
    // listed.
    if (saveChanges) {
        if (!saveAsPath.empty())
            book.saveAs(saveAsPath);
        else if (book.isDirty() || !book.hasFile())
            book.save();
    }
    // The list may hold the last shared pointer, and erasing it would destroy the workbook that
    // the next lines still use.
    std::shared_ptr<Workbook> keep = *found;
    m_workbooks.erase(found);
    keep->detachSheets();
    // Must follow detachSheets: a selected sheet without a workbook shows that the selection
    // belonged to the workbook just closed.
    if (auto sheet = m_selectionSheet.lock(); sheet && sheet->workbook() == nullptr)
        m_selection.clear();
    if (m_active.lock() == keep) {
        m_active.reset();
        // The successor is the most recently opened workbook that is no add-in, not the one that
        // was active before. With none left, no workbook is active.
        for (auto it = m_workbooks.rbegin(); it != m_workbooks.rend(); ++it)
            if (!(*it)->isAddIn()) {
                m_active = *it;
                break;
            }
    }
}

void Application::closeAll()
{
    while (!m_workbooks.empty())
        closeWorkbook(*m_workbooks.back(), false);
    m_clipboard.reset();
    m_selection.clear();
}

Workbook* Application::activeWorkbook() const
{
    auto book = m_active.lock();
    // A caller may still hold a workbook that was closed, so a live pointer alone does not prove
    // that it is open.
    return book && isOpen(*book) ? book.get() : nullptr;
}

void Application::activateWorkbook(Workbook& book)
{
    if (book.isAddIn())
        return;
    // Finds the shared pointer behind the reference; a workbook that is not in the list changes
    // nothing.
    for (const auto& b : m_workbooks)
        if (b.get() == &book)
            m_active = b;
}

void Application::activateSheet(Sheet& sheet)
{
    Workbook* book = sheet.workbook();
    if (!book)
        throw ExcelError("The sheet \"" + sheet.name() + "\" no longer exists.");
    book->activateSheet(sheet);
    activateWorkbook(*book);
}

// Remembers chart ids rather than the charts, so charts added later are not part of the selection.
// The sheet must not be null.
void Application::selectAllShapes(const std::shared_ptr<Sheet>& sheet)
{
    m_selectionSheet = sheet;
    m_selection.clear();
    for (const Chart& chart : sheet->charts())
        m_selection.push_back(chart.id);
}

size_t Application::deleteSelection()
{
    auto sheet = m_selectionSheet.lock();
    size_t deleted = 0;
    // A sheet whose workbook was closed is left alone. The selection is emptied in either case, so
    // a second call deletes nothing.
    if (sheet && sheet->workbook())
        for (uint64_t id : m_selection)
            deleted += sheet->removeChart(id) ? 1 : 0;
    m_selection.clear();
    return deleted;
}

void Application::run(const std::string& reference, int argument)
{
    auto [bookName, macroName] = splitReference(reference);
    std::shared_ptr<Workbook> holder;
    if (bookName.empty()) {
        // Without a workbook name the loop runs on after a match, so the workbook opened last
        // wins.
        for (const auto& book : m_workbooks)
            if (namesMacro(*book, macroName))
                holder = book;
    } else {
        holder = findByName(bookName);
    }
    auto macro = findMacro(macroName);
    if (!holder || !macro || !namesMacro(*holder, macroName))
        throw ExcelError("The macro '" + reference + "' cannot be run: the workbook is not open or has no such macro.");
    Workbook* target = activeWorkbook();
    if (!target)
        return; // nothing to draw on
    // Reads the file again first, so that the macro draws from results another program has written
    // since.
    target->reloadIfChangedOnDisk();
    macro(*target, argument);
}

std::string Application::caption() const { return m_caption.empty() ? defaultCaption() : m_caption; }

} // namespace vq::excel
