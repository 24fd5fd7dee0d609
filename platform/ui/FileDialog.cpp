/*
 * Runs the open and save dialogs and turns the chosen paths into the Win32 result block. DoModal
 * copies m_ofn into a request and has it answered by the UI driver or by a Qt dialog; it then adds
 * default extensions, and storeResult packs the paths into m_ofn.lpstrFile. The path getters
 * decode that block afresh at each call, so the layout written by storeResult and the one read by
 * GetNextPathName must change together. The filter crosses between two forms on the way: bars
 * become NULs for m_ofn and bars again for the request.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/mfc/Resource.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Shared by all file dialogs: DoModal clears it at its start and storeResult sets it when the
// block does not fit.
DWORD g_lastError = 0;

std::string folderOf(const std::string& path)
{
    // "/d/a.txt" gives "/d"; a bare name and a file directly under the root both give an empty
    // string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "desc\0pat\0desc\0pat\0\0" back to "desc|pat|desc|pat|".
std::string barFilter(LPCSTR filter)
{
    std::string out;
    if (!filter)
        return out;
    // Each step jumps over one string and its NUL, and an empty string ends the walk, so the
    // filter must close with two NULs.
    for (const char* p = filter; *p; p += std::strlen(p) + 1) {
        out += p;
        out += '|';
    }
    return out;
}

QStringList qtFilters(const std::string& bars)
{
    QStringList filters;
    std::vector<std::string> parts;
    std::string part;
    for (char c : bars) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // Parts are taken in pairs, a description and its patterns. Text after the last bar never
    // became a part, and a description left without patterns is dropped. "Text|*.txt;*.log|"
    // yields "Text (*.txt *.log)", since Qt separates patterns with spaces.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = QString::fromStdString(parts[i + 1]);
        patterns.replace(';', ' ');
        filters << QString::fromStdString(parts[i]) + " (" + patterns + ")";
    }
    return filters;
}

} // namespace

DWORD CommDlgExtendedError() { return g_lastError; }

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    // The result goes to the object's own buffers by default. A caller may point lpstrFile at a
    // larger one before DoModal, provided nMaxFile is changed with it.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.lpstrDefExt = lpszDefExt;
    // One byte less than the buffer is copied; the buffer starts zeroed, so even a cut name stays
    // terminated.
    if (lpszFileName)
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    if (lpszFilter) {
        m_strFilter = lpszFilter;
        for (char& c : m_strFilter)
            if (c == '|')
                c = '\0';
        // This extra NUL, with the one c_str() supplies, closes the list even when the caller's
        // filter ends in a single bar or none.
        m_strFilter += '\0';
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal()
{
    // An error left by an earlier dialog must not be read as the result of this one.
    g_lastError = 0;
    vq::FileDialogRequest request;
    request.open = m_bOpenFileDialog != FALSE;
    request.multiSelect = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle
                                     : vq::loadResourceString(request.open ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
    request.filter = barFilter(m_ofn.lpstrFilter);
    // The caller's buffer need not hold a closed text: nothing past nMaxFile is read.
    if (m_ofn.lpstrFile)
        request.initialName.assign(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile));
    request.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    request.defaultExtension = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    request.flags = m_ofn.Flags;
    std::vector<std::string> paths;
    bool chosen = false;
    if (vq::UiDriver* d = vq::uiDriver()) {
        CWnd* owner = GetSafeOwner(m_pParentWnd);
        vq::OwnerDisabled disabled(owner ? owner->GetSafeHwnd() : nullptr);
        chosen = d->fileDialog(request, paths);
    } else
        chosen = askRealDialog(request, paths);
    if (!chosen || paths.empty())
        return IDCANCEL;
    // A name without extension gets the default one.
    if (!request.defaultExtension.empty())
        for (std::string& p : paths) {
            // Only the last component is tested, so a dot in a folder name does not count:
            // "/a.b/report" with "txt" becomes "/a.b/report.txt". Without a slash, npos + 1 wraps
            // to 0 and the whole path is the name.
            std::string name = p.substr(p.rfind('/') + 1);
            if (name.find('.') == std::string::npos)
                p += "." + request.defaultExtension;
        }
    // A block that does not fit also ends in IDCANCEL; CommDlgExtendedError then gives
    // FNERR_BUFFERTOOSMALL, while after a plain cancel it gives 0.
    return storeResult(paths) ? IDOK : IDCANCEL;
}

bool CFileDialog::askRealDialog(const vq::FileDialogRequest& request, std::vector<std::string>& paths)
{
    if (vq::isHeadless()) {
        std::fprintf(stderr, "[file dialog] %s: cancelled, no one can answer it here\n", request.title.c_str());
        return false;
    }
    CWnd* owner = GetSafeOwner(m_pParentWnd);
    // On the heap: when the owner is destroyed while the dialog runs, its child dialog goes with it.
    auto* dialog = new QFileDialog(owner ? owner->widget() : nullptr, QString::fromStdString(request.title),
                                   QString::fromStdString(request.initialFolder));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(request.open ? (request.multiSelect
                                            ? QFileDialog::ExistingFiles
                                            : ((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                   : QFileDialog::AnyFile))
                                     : QFileDialog::AnyFile);
    QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!request.initialName.empty())
        dialog->selectFile(QString::fromStdString(request.initialName));
    dialog->setWindowModality(Qt::NonModal);
    // After a false return the pointer is not touched again. Ownership is taken only after a true
    // one, and from there the dialog is deleted whether it was accepted or not.
    if (!vq::runDialogOverOwner(owner ? owner->GetSafeHwnd() : nullptr, dialog))
        return false;
    std::unique_ptr<QFileDialog> finished(dialog);
    if (finished->result() != QDialog::Accepted)
        return false;
    for (const QString& f : finished->selectedFiles())
        paths.push_back(f.toStdString());
    return true;
}

bool CFileDialog::storeResult(const std::vector<std::string>& paths)
{
    // "/d/a.txt" alone is stored as that path and two NULs, 10 bytes. With "/d/b.txt" added the
    // block is "/d", "a.txt", "b.txt", each with its NUL, and a closing NUL: 16 bytes.
    std::string block;
    if (paths.size() == 1) {
        block = paths[0];
        block += '\0';
    } else {
        std::string folder = folderOf(paths[0]);
        block = folder;
        block += '\0';
        for (const std::string& p : paths) {
            // A file from another folder keeps its full path; GetNextPathName knows it by the
            // leading slash.
            block += folderOf(p) == folder ? p.substr(folder.size() + 1) : p;
            block += '\0';
        }
    }
    block += '\0';
    // The size is checked before anything is copied, so on failure the buffer keeps its former
    // content. A block of exactly nMaxFile bytes fits.
    if (!m_ofn.lpstrFile || block.size() > m_ofn.nMaxFile) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(m_ofn.lpstrFile, block.data(), block.size());
    const std::string& first = paths[0];
    size_t slash = first.rfind('/');
    // For "/d/a.txt" the name starts at 3 and the extension at 5. With several files the offset
    // points just past the folder's NUL, at the first name, and the extension offset is 0.
    m_ofn.nFileOffset = static_cast<WORD>(paths.size() == 1 ? (slash == std::string::npos ? 0 : slash + 1)
                                                            : folderOf(first).size() + 1);
    size_t dot = first.rfind('.');
    m_ofn.nFileExtension =
        static_cast<WORD>(paths.size() == 1 && dot != std::string::npos && (slash == std::string::npos || dot > slash)
                              ? dot + 1
                              : 0);
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
        std::string title = first.substr(slash == std::string::npos ? 0 : slash + 1);
        std::strncpy(m_ofn.lpstrFileTitle, title.c_str(), m_ofn.nMaxFileTitle - 1);
        m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
    }
    return true;
}

CString CFileDialog::GetPathName() const
{
    // In multiple selection the block may begin with a folder, so the first path is put together
    // by the same walk that callers use.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile) {
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind('/');
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    // The last dot counts: "a.tar.gz" has the extension "gz", and GetFileTitle gives "a.tar".
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// A position is one past the offset of the next name in the block.
POSITION CFileDialog::GetStartPosition() const
{
    if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0])
        return nullptr;
    // Offset 0 is stored as 1, because a null position means the end.
    return reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* block = m_ofn.lpstrFile;
    // The position must not be null, or the subtraction would wrap. For the block "/d", "a.txt",
    // "b.txt", position 1 gives offset 0, which moves on to 3; "a.txt" is read there and the next
    // position is 10. Offset 9 gives "b.txt", and the NUL at 15 ends the walk.
    size_t offset = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
    size_t firstLen = std::strlen(block);
    const char* second = block + firstLen + 1;
    // An empty second string means one file, whose full path is the first string. The test relies
    // on the second NUL that storeResult writes even for a single path.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || *second == '\0') {
        pos = nullptr;
        return CString(block);
    }
    // Several files: the folder first, then the names.
    if (offset == 0)
        offset = firstLen + 1;
    const char* name = block + offset;
    size_t nameLen = std::strlen(name);
    size_t next = offset + nameLen + 1;
    pos = block[next] ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1)) : nullptr;
    if (name[0] == '/')
        return CString(name);
    return CString(block) + "/" + name;
}
