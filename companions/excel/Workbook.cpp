/*
 * Manages the ordered sheets of a workbook and its ties to a file on disk. Each listed sheet
 * points back to the workbook, and that pointer is cleared when the sheet is deleted, dropped by a
 * reload or let go on closing, because clients may hold the sheet longer. Changes pass through
 * markDirty, which sets the unsaved flag and raises the revision. Opening, saving and reloading
 * record a FileStamp, and reloadIfChangedOnDisk compares it with the file to notice writes by
 * others.
 */
#include "companions/excel/Workbook.h"

#include <sys/stat.h>

#include <algorithm>

#include "companions/excel/ExcelError.h"
#include "companions/excel/WorkbookReader.h"
#include "companions/excel/WorkbookWriter.h"

namespace vq::excel {

namespace {

// Folds only ASCII letters: "DATA" equals "data", while "É" and "é" stay different.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::string fileNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

size_t utf8Characters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

FileStamp FileStamp::of(const std::string& path)
{
    FileStamp stamp;
    struct stat st {};
    // Any failure of stat, not just an absent file, gives a stamp with exists false.
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    return stamp;
}

// Members are initialised in the order of their declaration, so m_fullName copies the name before
// m_name moves it away. m_path stays empty, which is what hasFile() tests.
Workbook::Workbook(std::string name) : m_fullName(name), m_name(std::move(name)) {}

Workbook::~Workbook() { detachSheets(); }

std::unique_ptr<Workbook> Workbook::open(const std::string& fullName)
{
    auto book = std::make_unique<Workbook>(fileNameOf(fullName));
    // Taken before reading: if the file changes meanwhile, the stamp no longer matches and the
    // next reloadIfChangedOnDisk reads it again.
    FileStamp stamp = FileStamp::of(fullName);
    readWorkbookFile(fullName, *book);
    book->setFile(fullName);
    book->m_stamp = stamp;
    // Filling the sheets may have marked the book as changed, yet it now matches its file.
    book->m_dirty = false;
    return book;
}

void Workbook::setFile(const std::string& fullName)
{
    m_fullName = fullName;
    m_path = fullName;
    m_name = fileNameOf(fullName);
}

bool Workbook::isAddIn() const
{
    return m_name.size() >= 4 && equalsNoCase(std::string_view(m_name).substr(m_name.size() - 4), ".xla");
}

std::shared_ptr<Sheet> Workbook::sheetAt(int index) const
{
    if (index < 0 || index >= sheetCount())
        return nullptr;
    return m_sheets[static_cast<size_t>(index)];
}

int Workbook::indexOf(const Sheet& sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == &sheet)
            return static_cast<int>(i);
    return -1;
}

// Compares names exactly, unlike nameTaken: with a sheet "Data", "data" is not found here but
// cannot be given to a second sheet.
std::shared_ptr<Sheet> Workbook::findSheet(std::string_view name) const
{
    for (const auto& sheet : m_sheets)
        if (sheet->name() == name)
            return sheet;
    return nullptr;
}

// Leaving out the sheet being renamed lets "data" become "Data".
bool Workbook::nameTaken(const std::string& name, const Sheet* except) const
{
    for (const auto& sheet : m_sheets)
        if (sheet.get() != except && equalsNoCase(sheet->name(), name))
            return true;
    return false;
}

void Workbook::validateSheetName(const std::string& name)
{
    if (name.empty())
        throw ExcelError("A sheet name cannot be empty.");
    // Counts characters, not bytes, so 31 accented letters are allowed although they take 62 bytes
    // in UTF-8.
    if (utf8Characters(name) > 31)
        throw ExcelError("The sheet name \"" + name + "\" is longer than 31 characters.");
    if (name.find_first_of(":\\/?*[]") != std::string::npos)
        throw ExcelError("The sheet name \"" + name + "\" contains one of the characters : \\ / ? * [ ].");
    if (name.front() == '\'' || name.back() == '\'')
        throw ExcelError("The sheet name \"" + name + "\" begins or ends with an apostrophe.");
    if (equalsNoCase(name, kMetaSheetName))
        throw ExcelError("The sheet name \"" + name + "\" is reserved.");
}

std::string Workbook::uniqueSheetName(const std::string& base) const
{
    for (int n = 1;; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!nameTaken(candidate, nullptr))
            return candidate;
    }
}

std::shared_ptr<Sheet> Workbook::insertSheet(int position, const std::string& name)
{
    std::string sheetName = name.empty() ? uniqueSheetName("Sheet") : name;
    validateSheetName(sheetName);
    if (nameTaken(sheetName, nullptr))
        throw ExcelError("A sheet named \"" + sheetName + "\" already exists.");
    // Positions outside are moved to the nearest end: with 3 sheets, 99 appends and -1 inserts at
    // the front.
    position = std::clamp(position, 0, sheetCount());
    auto sheet = std::make_shared<Sheet>(sheetName);
    sheet->m_workbook = this;
    m_sheets.insert(m_sheets.begin() + position, sheet);
    // Keeps the same sheet active: with sheet 1 active, inserting at 1 makes the active index 2.
    // The first sheet of a book is excepted, since index 0 already means it.
    if (position <= m_active && sheetCount() > 1)
        ++m_active;
    markDirty();
    return sheet;
}

std::shared_ptr<Sheet> Workbook::copySheet(const Sheet& source, int position)
{
    std::string base = source.name();
    std::string name;
    // Each round starts again from the full base name. An ASCII name of 31 characters is cut to 27
    // for " (2)", and to 26 for " (10)".
    for (int n = 2;; ++n) {
        std::string suffix = " (" + std::to_string(n) + ")";
        // Keep within 31 characters by shortening the base (at a character boundary).
        std::string head = base;
        while (utf8Characters(head) + suffix.size() > 31) {
            head.pop_back();
            while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80)
                head.pop_back();
            if (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0xC0)
                head.pop_back();
        }
        name = head + suffix;
        if (!nameTaken(name, nullptr))
            break;
    }
    auto copy = insertSheet(position, name);
    copy->copyContentFrom(source);
    return copy;
}

void Workbook::deleteSheet(Sheet& sheet)
{
    int index = indexOf(sheet);
    if (index < 0)
        throw ExcelError("The sheet \"" + sheet.name() + "\" is not in this workbook.");
    if (sheetCount() == 1)
        throw ExcelError("A workbook must keep at least one sheet.");
    // Must precede the erase, which may destroy the sheet if nobody else holds it.
    m_sheets[static_cast<size_t>(index)]->m_workbook = nullptr;
    m_sheets.erase(m_sheets.begin() + index);
    // With sheet 2 active, deleting sheet 0 makes the index 1, still the same sheet. Deleting the
    // active sheet activates the one after it, or the one before it when it was last.
    if (m_active > index || m_active >= sheetCount())
        m_active = std::max(0, m_active - 1);
    markDirty();
}

void Workbook::renameSheet(Sheet& sheet, const std::string& name)
{
    if (sheet.name() == name)
        return;
    validateSheetName(name);
    if (nameTaken(name, &sheet))
        throw ExcelError("A sheet named \"" + name + "\" already exists.");
    // Charts that refer to the sheet follow it to its new name.
    for (const auto& other : m_sheets)
        for (Chart& chart : other->m_charts) {
            if (chart.categories && chart.categories->sheet == sheet.m_name)
                chart.categories->sheet = name;
            for (ChartSeries& series : chart.series)
                if (series.values.sheet == sheet.m_name)
                    series.values.sheet = name;
        }
    // Set only after the loop, which still compares the charts' references with the old name.
    sheet.m_name = name;
    markDirty();
}

Sheet* Workbook::activeSheet() const
{
    auto sheet = sheetAt(m_active);
    return sheet.get();
}

// Raises the revision so that views repaint, but does not count as an unsaved change.
void Workbook::activateSheet(const Sheet& sheet)
{
    int index = indexOf(sheet);
    if (index >= 0 && index != m_active) {
        m_active = index;
        ++m_revision;
    }
}

void Workbook::markDirty()
{
    m_dirty = true;
    ++m_revision;
}

void Workbook::save()
{
    if (!hasFile())
        throw ExcelError("The workbook \"" + m_name + "\" has no file yet; save it under a name first.");
    // If writing throws, the stamp and the unsaved flag keep their values. The stamp is taken
    // after writing so that our own save is not mistaken for an outside change.
    writeWorkbookFile(*this, m_path);
    m_stamp = FileStamp::of(m_path);
    m_dirty = false;
}

void Workbook::saveAs(const std::string& fullName)
{
    // Written before setFile, so that a failed write leaves the workbook with its former path and
    // name.
    writeWorkbookFile(*this, fullName);
    setFile(fullName);
    m_stamp = FileStamp::of(m_path);
    m_dirty = false;
    ++m_revision;
}

bool Workbook::reloadIfChangedOnDisk()
{
    if (!hasFile() || m_dirty)
        return false;
    FileStamp now = FileStamp::of(m_path);
    // A file that has vanished is no reason to reload; the sheets in memory stay.
    if (!now.exists || now == m_stamp)
        return false;
    // Reading into a separate workbook leaves this one's sheets untouched if the file turns out to
    // be unreadable.
    Workbook fresh(m_name);
    try {
        readWorkbookFile(m_path, fresh);
    } catch (const ExcelError&) {
        // Said once: from now on what is in memory differs from the file and counts as unsaved.
        m_stamp = now;
        markDirty();
        throw;
    }
    // Sheets keep their identity by name, so that clients holding one see its new content.
    std::vector<std::shared_ptr<Sheet>> sheets;
    for (const auto& incoming : fresh.m_sheets) {
        std::shared_ptr<Sheet> kept = findSheet(incoming->name());
        if (kept) {
            // This calls changed() on a sheet of this workbook and so marks it dirty, which is why
            // m_dirty is reset below.
            kept->takeContentFrom(*incoming);
            sheets.push_back(kept);
        } else {
            incoming->m_workbook = this;
            sheets.push_back(incoming);
        }
    }
    for (const auto& old : m_sheets)
        if (std::find(sheets.begin(), sheets.end(), old) == sheets.end())
            old->m_workbook = nullptr;
    // Without this, the destructor of fresh would clear the workbook pointer of the sheets just
    // adopted.
    fresh.m_sheets.clear();
    m_sheets = std::move(sheets);
    m_active = fresh.m_active;
    m_stamp = now;
    m_dirty = false;
    ++m_revision;
    return true;
}

// Clears only the back pointers; the sheets themselves stay listed until the workbook is
// destroyed.
void Workbook::detachSheets()
{
    for (const auto& sheet : m_sheets)
        sheet->m_workbook = nullptr;
}

} // namespace vq::excel
