#pragma once
// A workbook of the model: its file, its ordered sheets and the active one,
// and whether anything changed since it was read or saved. Files are Office
// Open XML whatever their extension; a name ending in ".xla" marks an add-in.
// Saving writes the whole file or nothing. A workbook with nothing unsaved
// whose file changed on disk is read again at its next use
// (reloadIfChangedOnDisk), so that edits made by another program are seen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "companions/excel/Sheet.h"

namespace vq::excel {

// The hidden sheet in which files keep what cells alone cannot carry (chart
// definitions, exact texts of numbers); never listed among the sheets.
inline constexpr std::string_view kMetaSheetName = "_vq_meta";

// Identity and version of a file on disk.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
    static FileStamp of(const std::string& path);
};

class Workbook {
public:
    // A new workbook that has no file yet; name is what it is shown as ("Book1").
    explicit Workbook(std::string name);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads a file; throws ExcelError when it cannot be read. fullName is kept
    // exactly as given.
    static std::unique_ptr<Workbook> open(const std::string& fullName);

    const std::string& fullName() const { return m_fullName; }
    const std::string& name() const { return m_name; }
    bool hasFile() const { return !m_path.empty(); }
    bool isAddIn() const;

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    // 0-based; null outside.
    std::shared_ptr<Sheet> sheetAt(int index) const;
    int indexOf(const Sheet& sheet) const;
    std::shared_ptr<Sheet> findSheet(std::string_view name) const;

    // A new empty sheet at a 0-based position; an empty name gives "SheetN".
    std::shared_ptr<Sheet> insertSheet(int position, const std::string& name = {});
    // A copy of a sheet of this workbook at a position, named "Name (2)".
    std::shared_ptr<Sheet> copySheet(const Sheet& source, int position);
    // Refuses to delete the last sheet.
    void deleteSheet(Sheet& sheet);
    // Names are unique regardless of ASCII letter case; throws ExcelError.
    void renameSheet(Sheet& sheet, const std::string& name);
    static void validateSheetName(const std::string& name);

    Sheet* activeSheet() const;
    void activateSheet(const Sheet& sheet);

    bool isDirty() const { return m_dirty; }
    void markDirty();
    void markClean() { m_dirty = false; }
    // Grows with every change, so that views know when to repaint.
    uint64_t revision() const { return m_revision; }

    // Saves to its file; throws ExcelError for a workbook without one or when
    // the file cannot be written (the old file is then untouched).
    void save();
    // Saves under a new path, which becomes its file and full name.
    void saveAs(const std::string& fullName);
    // Reads the file again when it changed on disk and nothing is unsaved;
    // true when it did. Throws ExcelError when the changed file cannot be read
    // (the workbook in memory stays as it was).
    bool reloadIfChangedOnDisk();

    // Closing: every sheet is let go, so that clients holding them find them gone.
    void detachSheets();

private:
    void setFile(const std::string& fullName);
    std::string uniqueSheetName(const std::string& base) const;
    bool nameTaken(const std::string& name, const Sheet* except) const;

    std::string m_fullName;
    std::string m_name;
    std::string m_path;
    std::vector<std::shared_ptr<Sheet>> m_sheets;
    int m_active = 0;
    bool m_dirty = false;
    uint64_t m_revision = 0;
    FileStamp m_stamp;
};

} // namespace vq::excel
