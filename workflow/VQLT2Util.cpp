/*
 * Helpers shared by the workflow: splitting and building paths, copying files, string lists and
 * text fields, and writing tables to the input workbook for inspection. The path functions rest on
 * splitPath and on the folder of the open document, which they look up through the application
 * object at each call, so their results change with the document. The dump functions get their
 * sheet from OpenDumpSheet and write nothing when no project is open. Null text is mostly treated
 * as empty.
 */
#include "workflow/VQLT2Util.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Module.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2InputData.h"
#include "workflow/VQLT2Project.h"

namespace {

// A path split as _splitpath splits it, at "/" only: the folder with its
// trailing "/", the name, and the extension from the last "." of the name.
struct PathParts {
    std::string folder;
    std::string name;
    std::string ext;
};

// "/a/b.c/d.tar.gz" gives "/a/b.c/", "d.tar" and ".gz". The name is cut off before the dot is
// sought, so a dot in a folder never counts as an extension. Joining the three parts gives the
// path again.
PathParts splitPath(const std::string& path) {
    PathParts parts;
    size_t slash = path.rfind('/');
    std::string last = path;
    if (slash != std::string::npos) {
        parts.folder = path.substr(0, slash + 1);
        last = path.substr(slash + 1);
    }
    size_t dot = last.rfind('.');
    parts.name = last.substr(0, dot);
    if (dot != std::string::npos)
        parts.ext = last.substr(dot);
    return parts;
}

bool isFile(const char* path) {
    struct stat st {};
    // Whatever exists and is not a directory counts as a file. Null and empty paths are refused
    // before stat sees them.
    return path && *path && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What sscanf's "%255s" reads at p: blanks skipped, then up to 255 other
// characters. FALSE when nothing but blanks is left.
bool scanWord(const char*& p, std::string& out) {
    while (isSpace(*p))
        ++p;
    out.clear();
    // The limit stops inside a longer word, and p then stands on its 256th character, where the
    // next scan goes on.
    while (*p && !isSpace(*p) && out.size() < 255)
        out += *p++;
    return !out.empty();
}

// The two overloads let dumpRows serve both element types: the compiler picks the format from the
// table.
CString cellNumber(double value) {
    return vq::formatNumber(value);
}

CString cellNumber(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

template <class T>
void dumpRows(const std::vector<std::vector<T>>& table, LPCSTR title, const CStringList& rowCaptions,
              const CStringList& columnCaptions) {
    CExcelWrapper* excel = OpenDumpSheet(title);
    if (!excel)
        return;
    int rows = static_cast<int>(table.size());
    // An empty table has width 0 and still gets its heading and column captions.
    int width = rows ? static_cast<int>(table[0].size()) : 0;
    CString heading;
    heading.Format("%s(%d . %d):\n", title, rows, width);
    excel->SetCellText(1, 2, heading);
    int column = 0;
    // Captions stand in row 3 from column 2 on, and values start in row 4, so the value at r = 0,
    // c = 0 goes to row 4, column 2, with column 1 left for the row caption.
    for (POSITION pos = columnCaptions.GetHeadPosition(); pos; ++column)
        excel->SetCellText(3, column + 2, columnCaptions.GetNext(pos));
    for (int r = 0; r < rows; ++r) {
        excel->SetCellText(r + 4, 1, vq::listEntry(rowCaptions, r));
        // Row 0's width counts for every row; a shorter row leaves its cells empty.
        for (int c = 0; c < width && c < static_cast<int>(table[r].size()); ++c)
            excel->SetCellText(r + 4, c + 2, cellNumber(table[r][c]));
    }
}

} // namespace

namespace vq {

CString formatNumber(double value) {
    CString text;
    text.Format("%g", value);
    return text;
}

BOOL copyFileWhole(LPCSTR from, LPCSTR to) {
    // Writes to a temporary file and renames it over the target at the end, so the target is
    // either the old file or the complete new one.
    struct stat source {};
    struct stat target {};
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FALSE;
    if (::fstat(in, &source) != 0 || S_ISDIR(source.st_mode)) {
        ::close(in);
        return FALSE;
    }
    // A file copied onto itself is already in place; opening it for writing would empty it.
    if (::stat(to, &target) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        ::close(in);
        return TRUE;
    }
    PathParts parts = splitPath(to);
    // The temporary file lies in the target's own folder, because rename cannot move a file to
    // another file system. The leading dot keeps it out of ordinary listings.
    std::string temp = parts.folder + "." + parts.name + parts.ext + ".XXXXXX";
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return FALSE;
    }
    bool ok = true;
    // The size is taken once at the start, so bytes appended during the copy are left out. A
    // source of 0 bytes skips the loop and gives an empty target.
    for (off_t left = source.st_size; ok && left > 0;) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        // These errors mean that the kernel or file system cannot do this kind of copy, not that
        // the data is bad. Null offsets make both calls use the file positions, so sendfile
        // continues where the copying stands.
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
        if (n <= 0)
            ok = false; // a read error, or the file shrank while it was copied
        else
            left -= n;
    }
    // The mask can only be read by setting it, so it is put back at once. It is needed because
    // mkstemp creates the file for the owner alone, while the copy should get the usual rights:
    // mask 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::fchmod(out, 0666 & ~mask) == 0;
    // The file is closed even after an earlier failure, and an error reported only on closing
    // still counts.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (ok && ::rename(temp.c_str(), to) == 0)
        return TRUE;
    ::unlink(temp.c_str());
    return FALSE;
}

} // namespace vq

CString GetModuleDirectory() {
    return CString((vq::programFolder() + "/").c_str());
}

CString GetDocumentDirectory() {
    CVQLT2App* app = theVQLT2App();
    CVQLT2Doc* doc = app ? app->m_pDoc : nullptr;
    CVQLT2Project* project = doc ? doc->m_pProject : nullptr;
    // An empty result means that there is no document folder; otherwise the result ends in "/", so
    // a file name can be appended directly.
    if (!project || project->GetDocumentPath().IsEmpty())
        return CString();
    return CString(splitPath(project->GetDocumentPath().str()).folder.c_str());
}

CString GetFileName(LPCSTR path, BOOL withExtension) {
    PathParts parts = splitPath(path ? path : "");
    return CString((withExtension ? parts.name + parts.ext : parts.name).c_str());
}

CString InsertFileNameSuffix(LPCSTR path, LPCSTR suffix) {
    PathParts parts = splitPath(path ? path : "");
    // The suffix goes between name and extension: "/w/car.x" with "_VQ" gives "/w/car_VQ.x".
    return CString((parts.folder + parts.name + (suffix ? suffix : "") + parts.ext).c_str());
}

CString GetProjectFilePath(LPCSTR storedPath, BOOL workingCopy) {
    if (workingCopy) {
        CString path;
        // With the document in /doc/, the stored path /data/in.x gives "/doc/[VQLT]in.x". The
        // copy's existence is not checked, since this path is also used as the target when the
        // copy is made.
        path.Format("%s%s%s", (LPCSTR)GetDocumentDirectory(), "[VQLT]",
                    (LPCSTR)GetFileName(storedPath, TRUE));
        return path;
    }
    CString path = storedPath;
    // Changes only the local string; the caller's stored path stays as it is.
    RelocateMissingPath(path);
    return path;
}

// Without a document folder there is nowhere to look: a bare name would be
// found in whatever the current folder is.
BOOL RelocateMissingPath(CString& path) {
    if (path.IsEmpty())
        return FALSE;
    // A file still at its stored place wins over one of the same name in the document folder.
    if (isFile(path))
        return TRUE;
    CString folder = GetDocumentDirectory();
    if (folder.IsEmpty())
        return FALSE;
    CString candidate;
    candidate.Format("%s%s", (LPCSTR)folder, (LPCSTR)GetFileName(path, TRUE));
    if (!isFile(candidate))
        return FALSE;
    // The path changes only once the candidate is known to exist. On FALSE it keeps its old value.
    path = candidate;
    return TRUE;
}

BOOL CreateWorkFolder(LPCSTR path) {
    struct stat st {};
    if (path && ::mkdir(path, 0777) == 0)
        return TRUE;
    // A folder left by an earlier run is as good as a new one, but a file of that name is a
    // failure. Only the last level is created, so a missing parent ends in the message as well.
    if (path && errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return TRUE;
    CString text;
    text.Format(IDS_WORK_FOLDER_FAILED, path ? path : "");
    vq::showMessageBox(MessageBoxRequest{text.str(), MB_OK, IDS_WORK_FOLDER_FAILED});
    return FALSE;
}

BOOL SelectOpenFile(CString& path, LPCSTR filter, LPCSTR title, CWnd* pParent) {
    // The current path is the dialog's starting value, and it is replaced only after OK.
    CFileDialog dialog(TRUE, nullptr, path, OFN_EXPLORER, filter, pParent);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

int FindInStringList(const CStringList& list, LPCSTR text) {
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++index)
        if (list.GetNext(pos).str() == (text ? text : ""))
            return index;
    return -1;
}

// An exchange sort of neighbours: stable, by unsigned bytes, a prefix first.
void SortStringList(CStringList& list) {
    // The texts are sorted in a vector and written back into the existing nodes, so the list keeps
    // its length while a POSITION held by a caller then names another text. "b", "a", "B" become
    // "B", "a", "b".
    std::vector<std::string> entries;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        entries.push_back(list.GetNext(pos).str());
    int n = static_cast<int>(entries.size());
    if (n < 2)
        return;
    // std::string compares its bytes as unsigned char.
    for (int i = 0; i <= n - 2; ++i)
        for (int j = n - 1; j >= i + 1; --j)
            if (entries[j - 1] > entries[j])
                std::swap(entries[j - 1], entries[j]);
    POSITION pos = list.GetHeadPosition();
    for (const std::string& entry : entries) {
        list.SetAt(pos, CString(std::string_view(entry)));
        list.GetNext(pos);
    }
}

int CountTextFields(LPCSTR text, char separator) {
    if (!text || !*text)
        return 0;
    // Each separator opens one more field, so "a;;b" has 3 fields and "a;" has 2. Only the empty
    // text has none.
    int count = 1;
    for (const char* p = text; *p; ++p)
        count += *p == separator;
    return count;
}

CString GetTextField(LPCSTR text, char separator, int index) {
    std::string s = text ? text : "";
    size_t start = 0;
    // Skips one separator per field. For "a;b;c" and index 1, start becomes 2 and the next
    // separator is at 3, which gives "b". An index beyond the last field gives an empty string,
    // the same as an empty field.
    for (int i = 0; i < index; ++i) {
        size_t next = s.find(separator, start);
        if (next == std::string::npos)
            return CString();
        start = next + 1;
    }
    size_t end = s.find(separator, start);
    return CString(
        std::string_view(s).substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The scan of "%255s build(%255s" followed by the reading of each part.
void ParseVersionString(LPCSTR text, int& major, int& minor, int& revision, int& build) {
    // "7.10 build(345)" gives 7, 10, 0 and 345. The build number stays -1 when no build part
    // follows, while the three version fields are always overwritten below.
    major = minor = revision = build = -1;
    const char* p = text ? text : "";
    std::string version;
    std::string buildPart;
    if (scanWord(p, version)) {
        while (isSpace(*p))
            ++p;
        if (std::strncmp(p, "build(", 6) == 0) {
            p += 6;
            if (scanWord(p, buildPart)) {
                // The word is read up to the next blank and so includes the closing bracket,
                // "345)", which is removed here.
                while (!buildPart.empty() && buildPart.back() == ')')
                    buildPart.pop_back();
                build = std::atoi(buildPart.c_str());
            }
        }
    }
    int* fields[] = {&major, &minor, &revision};
    size_t start = 0;
    for (int* field : fields) {
        // A start beyond the end marks that the last part has been used up. After "7.10" start is
        // 5 and the size 4, so the revision becomes 0.
        if (start > version.size()) {
            *field = 0;
            continue;
        }
        size_t dot = version.find('.', start);
        std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        *field = std::atoi(part.substr(0, 255).c_str());
        start = dot == std::string::npos ? version.size() + 1 : dot + 1;
    }
}

CExcelWrapper* OpenDumpSheet(LPCSTR name) {
    CVQLT2App* app = theVQLT2App();
    CVQLT2Project* project = app && app->m_pDoc ? app->m_pDoc->m_pProject : nullptr;
    if (!project)
        return nullptr;
    CExcelWrapper* excel = app->GetExcelWrapper(project->GetExcelInputPath(TRUE), 0, FALSE);
    int index = excel->FindSheet(name);
    // A missing sheet is added and then sought again, so that its index comes from the workbook.
    // An existing sheet is used again without being cleared, and cells outside a new, smaller
    // table keep their old content.
    if (index < 0) {
        excel->AddSheet(name, 1);
        index = excel->FindSheet(name);
    }
    excel->SelectSheet(index);
    return excel;
}

void DumpNamedValues(const std::vector<double>& values, LPCSTR title, const CStringList& names) {
    CExcelWrapper* excel = OpenDumpSheet(title);
    if (!excel)
        return;
    CString heading;
    heading.Format("%s(%d):\n", title, static_cast<int>(values.size()));
    excel->SetCellText(1, 2, heading);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        // Values start in row 3, with row 2 left empty below the heading: name in column 1, value
        // in column 2.
        excel->SetCellText(i + 3, 1, vq::listEntry(names, i));
        excel->SetCellText(i + 3, 2, cellNumber(values[i]));
    }
}

void DumpMatrix(const std::vector<std::vector<int>>& table, LPCSTR title, const CStringList& rowCaptions,
                const CStringList& columnCaptions) {
    dumpRows(table, title, rowCaptions, columnCaptions);
}

void DumpTable(const std::vector<std::vector<double>>& table, LPCSTR title, const CStringList& rowCaptions,
               const CStringList& columnCaptions) {
    dumpRows(table, title, rowCaptions, columnCaptions);
}

void DumpStringList(const CStringList& texts, LPCSTR title, char separator) {
    CExcelWrapper* excel = OpenDumpSheet(title);
    if (!excel)
        return;
    CString heading;
    heading.Format("%s(%d):\n", title, static_cast<int>(texts.GetCount()));
    excel->SetCellText(1, 1, heading);
    int row = 3;
    for (POSITION pos = texts.GetHeadPosition(); pos; ++row) {
        const CString& text = texts.GetNext(pos);
        if (separator == 0) {
            excel->SetCellText(row, 1, text);
            continue;
        }
        // An empty text has no fields and writes no cell, but its row is still counted, so the
        // later texts keep their places.
        int fields = CountTextFields(text, separator);
        for (int j = 0; j < fields; ++j)
            excel->SetCellText(row, j + 1, GetTextField(text, separator, j));
    }
}

BOOL MoveControlToRect(CWnd* pParent, CWnd* pControl, int x, int y, int cx, int cy) {
    // GetSafeHwnd also covers window objects whose window has not been created or is already gone.
    if (!pParent || !pControl || !pParent->GetSafeHwnd() || !pControl->GetSafeHwnd())
        return FALSE;
    CRect rect;
    pControl->GetWindowRect(rect);
    // GetWindowRect gives screen coordinates, while MoveWindow takes a child's position relative
    // to its parent, so the kept values must be converted first.
    pParent->ScreenToClient(rect);
    // A negative x or y and a width or height below 1 each keep the present value: -1, 20, 0, 0
    // moves the control vertically only.
    pControl->MoveWindow(x < 0 ? rect.left : x, y < 0 ? rect.top : y, cx < 1 ? rect.Width() : cx,
                         cy < 1 ? rect.Height() : cy, TRUE);
    return TRUE;
}
