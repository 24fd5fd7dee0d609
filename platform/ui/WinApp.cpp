/*
 * Starts the program, carries it from the command line to the message loop and out again, and does
 * the application-wide work in between. AfxWinMain stores the arguments and then drives the
 * CWinApp object, which must already exist because its constructor puts it into g_app, where the
 * Afx functions and CWaitCursor look it up. Arguments pass through ParseCommandLine into a
 * CCommandLineInfo, and ProcessShellCommand turns the result into a new or opened document.
 * Documents are reached through the owned template list, whose order decides the defaults.
 * Settings and the recent-file list share one registry path built by sectionKeyPath, so the
 * registry key has to be set before the list is loaded.
 */
#include "platform/ui/WinApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/mfc/MainWindow.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/FileWrite.h"
#include "platform/win32/Module.h"

// The map has no entry for the file-new and file-open commands; a derived class maps them to
// OnFileNew and OnFileOpen if it wants them. The update entry names just the first recent-file id,
// because one call of UpdateMenu rebuilds the whole range.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// Set by the CWinApp constructor, so a second object would take the place of the first. It is null
// before construction and after destruction.
CWinApp* g_app = nullptr;

std::string baseNameWithoutExtension(const std::string& path)
{
    std::string name = std::filesystem::path(path).filename().string();
    size_t dot = name.rfind('.');
    // Cuts at the last dot: "/opt/tool.bin" gives "tool" and "a.tar.gz" gives "a.tar". A leading
    // dot does not count as the start of an extension, so ".tool" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string dataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require; otherwise the
    // files would land below whatever the current folder is.
    if (data && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

// Writes a file whole (temporary file, then rename), and only when its content changes.
bool writeFileWhole(const std::filesystem::path& path, const std::string& content)
{
    std::error_code ec;
    // The error code keeps this from throwing. A folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        // A file that could not be opened leaves the stream failed, so a missing file is written
        // even when the content is empty. The inner block closes the stream before the file is
        // replaced.
        if (in && old.str() == content)
            return true;
    }
    return vq::writeFileAtomically(path.string(), content);
}

std::string mimeTypeOf(const CString& fileTypeId)
{
    // Example: the id "Tool.Document 1" becomes "application/x-tool-document-1". Letters are
    // lowered by ASCII range, independent of the locale.
    std::string id = fileTypeId.str();
    for (char& c : id) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == '.' || c == ' ')
            c = '-';
    }
    return "application/x-" + id;
}

std::string xmlEscape(const std::string& s)
{
    // Building a second string in one pass keeps the ampersand of an inserted entity from being
    // escaped again. The double quote is covered because the result also goes into a quoted
    // attribute.
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string programPath(const std::string& exeName)
{
    std::error_code ec;
    // The link names the running binary itself, however the program was started. The folder and
    // name are joined by hand just when the link cannot be read.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.string();
    return vq::programFolder() + "/" + exeName;
}

} // namespace

// --- CCommandLineInfo ------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    std::string p = pszParam ? pszParam : "";
    if (bFlag) {
        // Whole names are compared, so "pt" and "p" cannot be mistaken for each other, whatever
        // their order here.
        if (vq::compareNoCaseAscii(p.c_str(), "pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (vq::compareNoCaseAscii(p.c_str(), "p") == 0)
            m_nShellCommand = FilePrint;
        else if (vq::compareNoCaseAscii(p.c_str(), "dde") == 0)
            m_nShellCommand = FileDDE;
        else if (vq::compareNoCaseAscii(p.c_str(), "Unregister") == 0 ||
                 vq::compareNoCaseAscii(p.c_str(), "Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (vq::compareNoCaseAscii(p.c_str(), "Embedding") == 0) {
            // Only the flag is noted here; whether the start-up command changes too is decided at
            // the last argument, when a file name may have been seen.
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (vq::compareNoCaseAscii(p.c_str(), "Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (vq::compareNoCaseAscii(p.c_str(), "nologo") == 0)
            m_bShowSplash = FALSE;
        // Any other switch (such as /LF) is the program's own business.
    } else if (m_strFileName.IsEmpty()) {
        // The first parameter is the document. Further ones count only once /pt has been seen, and
        // fill printer, driver and port in that order: "/pt a.dat P D O" gives file a.dat, printer
        // P, driver D, port O.
        m_strFileName = p.c_str();
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty())
            m_strPrinterName = p.c_str();
        else if (m_strDriverName.IsEmpty())
            m_strDriverName = p.c_str();
        else if (m_strPortName.IsEmpty())
            m_strPortName = p.c_str();
    }
    // Decided at the last argument because a switch may follow the file name: "a.dat /p" must
    // remain FilePrint. FileNew is the initial value, so here it means that no switch chose a
    // command. With no arguments at all this method is not called and FileNew stands.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // Runs after the step above, so an embedded or automated start that names a file still opens
    // it; without one it starts with no document.
    if (bLast && (m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew)
        m_nShellCommand = FileNothing;
}

// --- CRecentFileList ------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(std::clamp(nSize, 0, 16)), m_arrNames(static_cast<size_t>(m_nSize))
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    // The size check also protects the step to the last element below, which an empty vector does
    // not have.
    if (!lpszPathName || !*lpszPathName || m_nSize == 0)
        return;
    // The copy is taken before the list is reordered, so the argument may point into one of the
    // list's own entries.
    CString path(lpszPathName);
    auto it = std::find(m_arrNames.begin(), m_arrNames.end(), path);
    if (it == m_arrNames.end())
        it = m_arrNames.end() - 1;
    // Moves the found entry, or the last one, to the front and shifts those before it down. Adding
    // C to A, B, C, D gives C, A, B, D; adding E gives D, A, B, C, and the next line overwrites D
    // with E, so the oldest drops out.
    std::rotate(m_arrNames.begin(), it, it + 1);
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // The empty entry at the end keeps the vector at m_nSize elements, which the loops and the
    // index checks rely on.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        // Profile entries count from 1, so index 0 is read from "File1" when the format is
        // "File%d". A missing entry becomes an empty string, and gaps are tolerated because
        // GetDisplayName refuses empty entries.
        std::string entry = vq::formatC(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry.c_str(), "");
    }
}

// Empty entries are removed from the profile rather than written empty.
BOOL CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    for (int i = 0; i < m_nSize; ++i) {
        std::string entry = vq::formatC(m_strEntryFormat, i + 1);
        const CString& name = m_arrNames[static_cast<size_t>(i)];
        // The null value makes WriteProfileString delete the entry, so a file removed from the
        // list does not come back at the next start. The first failure ends the loop; entries
        // before it are already stored.
        if (!app->WriteProfileString(m_strSectionName, entry.c_str(),
                                     name.IsEmpty() ? nullptr : static_cast<LPCSTR>(name)))
            return FALSE;
    }
    return TRUE;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR, int, BOOL) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty())
        return FALSE;
    // Gives the stored path as it is, neither shortened nor made relative; UpdateMenu adds the
    // number in front. An empty slot returns FALSE and leaves strName alone.
    strName = m_arrNames[static_cast<size_t>(nIndex)];
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
    if (!menu)
        return;
    // Finds where the recent-file items begin and keeps the text of the first, both needed after
    // the items are deleted. A menu without an id of the range is left untouched.
    int position = -1;
    CString placeholder;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        UINT id = menu->GetMenuItemID(i);
        if (id >= m_nStart && id < m_nStart + 16) {
            if (position < 0) {
                position = i;
                menu->GetMenuString(static_cast<UINT>(i), placeholder, MF_BYPOSITION);
            }
        }
    }
    if (position < 0)
        return;
    // Removes the placeholder or the entries of an earlier call. The inner loop repeats until an
    // id is gone, in case it occurs more than once. The items deleted all lie at or after
    // position, so position remains valid.
    for (UINT id = m_nStart; id < m_nStart + 16; ++id)
        while (menu->DeleteMenu(id, MF_BYCOMMAND)) {
        }
    int shown = 0;
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i, nullptr, 0))
            continue;
        // The visible number counts shown entries while the id keeps the list index. With A,
        // empty, C the menu reads 1 A and 2 C, but C has the id m_nStart + 2, from which
        // OnOpenRecentFile recovers index 2.
        std::string text = vq::formatC("&%d %s", shown + 1, static_cast<LPCSTR>(name));
        menu->InsertMenu(static_cast<UINT>(position + shown), MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i),
                         text.c_str());
        ++shown;
    }
    // Keeps one item with an id of the range in the menu, without which the next call would find
    // no position to insert at.
    if (shown == 0)
        menu->InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart, placeholder);
}

// --- CWinApp -------------------------------------------------------------------------------

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // A null name leaves m_pszAppName null, which tells initNames to take the title from the
    // resources.
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
    g_app = this;
    // The main window is looked up at each call, since none exists yet during construction and it
    // may be gone later. Without one the message is dropped and answered with 0.
    vq::setMainWindowSender([](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        CWnd* main = AfxGetMainWnd();
        return main ? main->SendMessage(message, wParam, lParam) : 0;
    });
}

CWinApp::~CWinApp()
{
    delete m_pRecentFileList;
    // Done while g_app still points here, so AfxGetApp keeps working in the destructors of the
    // templates.
    m_templates.clear();
    // Another application object may have registered itself since; its entry and sender must then
    // stay.
    if (g_app == this) {
        g_app = nullptr;
        vq::setMainWindowSender({});
    }
}

void CWinApp::initNames()
{
    // Several methods call this first, so it has to be repeatable: the executable and application
    // names are kept once set, while the command line is rebuilt each time.
    const auto& args = vq::commandLineArguments();
    if (m_exeName.empty()) {
        m_exeName = baseNameWithoutExtension(args.empty() ? "vqlt2" : args[0]);
        m_pszExeName = m_exeName.c_str();
    }
    if (!m_pszAppName) {
        m_appName = vq::loadResourceString(AFX_IDS_APP_TITLE);
        if (m_appName.empty())
            m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
    m_cmdLine.clear();
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1)
            m_cmdLine += ' ';
        // Arguments are joined by single spaces without quotes, so "a b" and "c" become "a b c"
        // and the boundaries are lost. ParseCommandLine therefore works from the argument list
        // instead.
        m_cmdLine += args[i];
    }
    // Points into m_cmdLine, so a pointer saved by a caller may go stale at the next initNames.
    m_lpCmdLine = m_cmdLine.data();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    // The recent-file list is stored here, so an override that does not call this version has to
    // save it itself.
    SaveStdProfileSettings();
    return m_nExitCode;
}

int CWinApp::Run()
{
    if (!m_pMainWnd)
        return ExitInstance();
    m_nExitCode = vq::runMessageLoop();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWnd::WalkPreTranslateTree(nullptr, pMsg); }

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    // The names must exist first, because the profile name is copied from the application name.
    // Call this before LoadStdProfileSettings; otherwise the list is read from one path and saved
    // to another.
    initNames();
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_registryKey.c_str();
    m_profileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_profileName.c_str();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) { SetRegistryKey(vq::loadResourceString(nIDRegistryKey).c_str()); }

// Without a registry key the profile lives under Software\<application name>.
std::string CWinApp::sectionKeyPath(LPCSTR lpszSection) const
{
    // With key "K", profile "App" and section "S" the result is Software\K\App\S; without a key it
    // is Software\App\S. An empty or null section gives the application's own key.
    std::string path = "Software\\";
    if (m_pszRegistryKey && *m_pszRegistryKey)
        path += std::string(m_pszRegistryKey) + "\\" + (m_pszProfileName ? m_pszProfileName : "");
    else
        path += m_pszAppName ? m_pszAppName : "";
    if (lpszSection && *lpszSection)
        path += std::string("\\") + lpszSection;
    return path;
}

HKEY CWinApp::GetAppRegistryKey()
{
    HKEY key = nullptr;
    RegCreateKey(HKEY_CURRENT_USER, sectionKeyPath(nullptr).c_str(), &key);
    return key;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY key = nullptr;
    RegCreateKey(HKEY_CURRENT_USER, sectionKeyPath(lpszSection).c_str(), &key);
    return key;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    // A negative default travels as its unsigned counterpart: -1 comes back as 0xFFFFFFFF, which a
    // caller storing it in an int sees as -1 again.
    return static_cast<UINT>(vq::readRegistryDword(HKEY_CURRENT_USER, sectionKeyPath(lpszSection),
                                                   lpszEntry ? lpszEntry : "", static_cast<DWORD>(nDefault)));
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    return vq::writeRegistryDword(HKEY_CURRENT_USER, sectionKeyPath(lpszSection), lpszEntry ? lpszEntry : "",
                                  static_cast<DWORD>(nValue));
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    return CString(std::string_view(vq::readRegistryString(HKEY_CURRENT_USER, sectionKeyPath(lpszSection),
                                                           lpszEntry ? lpszEntry : "", lpszDefault ? lpszDefault : "")));
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    std::string path = sectionKeyPath(lpszSection);
    // With no section either, the path is the application's own key, so the deletion is aimed at
    // that and not at a section.
    if (!lpszEntry)
        return RegDeleteKey(HKEY_CURRENT_USER, path.c_str()) == static_cast<LONG>(ERROR_SUCCESS);
    if (!lpszValue) {
        HKEY key = nullptr;
        // The key is opened and not created, so that deleting an entry does not leave an empty
        // section behind. A section that cannot be opened counts as success, and so does a value
        // that was not there; WriteList passes null for its unused slots and depends on this.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) != static_cast<LONG>(ERROR_SUCCESS))
            return TRUE;
        RegDeleteValue(key, lpszEntry);
        RegCloseKey(key);
        return TRUE;
    }
    return vq::writeRegistryString(HKEY_CURRENT_USER, path, lpszEntry, lpszValue);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU == 0)
        return;
    // Calling again replaces the list, and changes not yet saved are lost. Sizes above 16 are cut
    // to 16 by the list's constructor, matching the range of menu ids.
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The unique_ptr deletes the template with the application, so the same pointer must not be
    // added twice. The template added first serves OnFileNew and files of unknown extension.
    if (pTemplate)
        m_templates.emplace_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A POSITION here is the index plus one, so that null can mean the end.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // A null position wraps round to the largest size_t and fails the range check. With two
    // templates, position 1 returns the first and becomes 2; position 2 returns the second and
    // becomes null.
    size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
    if (i >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
    return m_templates[i].get();
}

// An open document of that path is returned as it is; otherwise the
// template whose extension the file has (or the first) opens it.
CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_templates.empty())
        return nullptr;
    std::error_code ec;
    // Makes different spellings of a path comparable: "x/../a.dat" in /home becomes "/home/a.dat".
    // This works on the text alone and does not resolve symbolic links.
    std::string full = std::filesystem::absolute(lpszFileName, ec).lexically_normal().string();
    for (const auto& t : m_templates) {
        POSITION pos = t->GetFirstDocPosition();
        while (pos) {
            CDocument* doc = t->GetNextDoc(pos);
            if (doc->GetPathName() == full.c_str())
                return doc;
        }
    }
    CDocTemplate* chosen = m_templates.front().get();
    std::string ext = std::filesystem::path(full).extension().string();
    for (const auto& t : m_templates) {
        CString e;
        // The extension taken from the path includes its dot, so a template's filter extension
        // must be written ".dat" to match. Case is ignored, and the earliest matching template
        // wins.
        if (t->GetDocString(e, CDocTemplate::filterExt) && !e.IsEmpty() && vq::compareNoCaseAscii(e, ext.c_str()) == 0) {
            chosen = t.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(full.c_str());
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

// The file dialog with the filters of the templates (or of one) and "all files".
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    std::string filter;
    CString defaultExt;
    auto addTemplate = [&](CDocTemplate* t) {
        CString name, ext;
        if (t->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
            t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            // Adds a pair of label and pattern, such as "Drawing|*.drw|". A template lacking
            // either string is left out of the dialog.
            filter += name.str() + "|*" + ext.str() + "|";
            // The first usable template supplies the default extension, without its dot: ".drw"
            // gives "drw".
            if (defaultExt.IsEmpty())
                defaultExt = ext.Mid(ext[0] == '.' ? 1 : 0);
        }
    };
    if (pTemplate)
        addTemplate(pTemplate);
    else
        for (const auto& t : m_templates)
            addTemplate(t.get());
    filter += vq::loadResourceString(AFX_IDS_ALLFILTER) + "|*.*||";
    // The default extension is passed for saving only. fileName is the name first shown and is
    // changed only when the dialog ends with OK.
    CFileDialog dlg(bOpenFileDialog, bOpenFileDialog ? nullptr : static_cast<LPCSTR>(defaultExt), fileName,
                    lFlags, filter.c_str(), m_pMainWnd);
    std::string title = vq::loadResourceString(nIDSTitle);
    // The dialog structure holds just the pointer, so title must live until DoModal returns.
    dlg.m_ofn.lpstrTitle = title.c_str();
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified()
{
    for (const auto& t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

namespace {

// "-x" is always a switch; "/x" only when x is ASCII letters and digits (/p, /LF, /Embedding), so
// that an absolute path stays a parameter.
bool isSwitch(const std::string& a)
{
    // A lone "-" or "/" is a parameter, so the switch passed on has at least one character.
    if (a.size() < 2)
        return false;
    if (a[0] == '-')
        return true;
    if (a[0] != '/')
        return false;
    // "/LF" passes, while "/home/a.dat" fails at its second slash.
    for (size_t i = 1; i < a.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    initNames();
    const auto& args = vq::commandLineArguments();
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool flag = isSwitch(a);
        // One leading character is stripped, so "-p" and "/p" both arrive as "p". The last
        // argument is marked because ParseParam settles the command there.
        rCmdInfo.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first, so a derived class's own handler for file-new runs;
        // OnFileNew is the fallback when nobody handles it. Success is judged by whether a main
        // window exists afterwards.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    // FALSE tells InitInstance to stop; when it returns FALSE in turn, AfxWinMain ends without
    // entering the message loop.
    case CCommandLineInfo::AppUnregister: UnregisterShellFileTypes(); return FALSE;
    default: return TRUE;
    }
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    initNames();
    std::string exe = programPath(m_exeName);
    std::string mimeTypes;
    for (const auto& t : m_templates) {
        CString ext, id, name;
        // A type needs both an extension and an id. The templates must have been added before this
        // call, since the loop is the sole source of types.
        if (!t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty() ||
            !t->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty())
            continue;
        t->GetDocString(name, CDocTemplate::regFileTypeName);
        std::string type = mimeTypeOf(id);
        // Each type ends with a semicolon, the list form that desktop entries use.
        mimeTypes += type + ";";
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"" + type + "\">\n"
                          "    <comment>" + xmlEscape(name.str()) + "</comment>\n"
                          "    <glob pattern=\"*" + xmlEscape(ext.str()) + "\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n";
        writeFileWhole(std::filesystem::path(dataHome()) / "mime" / "packages" / (id.str() + ".xml"), xml);
        // The class entries of the registry store, as the Windows shell keeps them.
        vq::writeRegistryString(HKEY_CLASSES_ROOT, ext.str(), "", id.str());
        vq::writeRegistryString(HKEY_CLASSES_ROOT, id.str(), "", name.str());
        // The quotes around %1 keep a path with spaces together as one argument.
        vq::writeRegistryString(HKEY_CLASSES_ROOT, id.str() + "\\shell\\open\\command", "", "\"" + exe + "\" \"%1\"");
        if (bCompat) {
            vq::writeRegistryString(HKEY_CLASSES_ROOT, id.str() + "\\DefaultIcon", "", exe + ",0");
            vq::writeRegistryString(HKEY_CLASSES_ROOT, id.str() + "\\shell\\print\\command", "",
                                    "\"" + exe + "\" /p \"%1\"");
            // The order of the four arguments has to agree with ParseParam: file, printer, driver,
            // port.
            vq::writeRegistryString(HKEY_CLASSES_ROOT, id.str() + "\\shell\\printto\\command", "",
                                    "\"" + exe + "\" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        }
    }
    // Without a document type no desktop entry is written.
    if (mimeTypes.empty())
        return;
    std::string desktop = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=" + std::string(m_pszAppName ? m_pszAppName : m_exeName.c_str()) + "\n"
                          "Exec=\"" + exe + "\" %f\n"
                          "MimeType=" + mimeTypes + "\n"
                          "Terminal=false\n"
                          "NoDisplay=false\n";
    writeFileWhole(std::filesystem::path(dataHome()) / "applications" / (m_exeName + ".desktop"), desktop);
}

void CWinApp::UnregisterShellFileTypes()
{
    initNames();
    std::error_code ec;
    for (const auto& t : m_templates) {
        CString ext, id;
        if (!t->GetDocString(ext, CDocTemplate::filterExt) || !t->GetDocString(id, CDocTemplate::regFileTypeId) ||
            id.IsEmpty())
            continue;
        // The path must be built exactly as in RegisterShellFileTypes, or the file stays behind.
        // Removing a file that does not exist is not an error, and the error code keeps other
        // failures from throwing.
        std::filesystem::remove(std::filesystem::path(dataHome()) / "mime" / "packages" / (id.str() + ".xml"), ec);
    }
    std::filesystem::remove(std::filesystem::path(dataHome()) / "applications" / (m_exeName + ".desktop"), ec);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // The sign alone decides, so 2 acts like 1. CWaitCursor comes through here whenever an
    // application object exists, so an override sees those requests too.
    if (nCode > 0)
        vq::beginWaitCursor();
    else if (nCode < 0)
        vq::endWaitCursor();
    else
        vq::restoreWaitCursor();
}

// The leading colons are needed: the member of the same name hides the global function.
HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource)); }

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    // The null template puts the filters of every template into the dialog. Cancelling ends the
    // command without a change.
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(name);
}

// A recent file that cannot be opened leaves the list.
BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // The inverse of the id given in UpdateMenu. The checks after it cover a list shorter than the
    // id range and slots that are empty.
    int index = static_cast<int>(nID) - static_cast<int>(ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // A copy and not a reference, because opening a document may reorder the list through
    // AddToRecentFileList.
    CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

// --- Wait cursor and globals -------------------------------------------------------------------

CWaitCursor::CWaitCursor()
{
    // Goes through the application so that an override of DoWaitCursor takes part; before one
    // exists the platform function is called directly.
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
    else
        vq::beginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    // Ends the wait begun in the constructor. The class cannot be copied, so each begin is matched
    // by one end.
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
    else
        vq::endWaitCursor();
}

void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->RestoreWaitCursor();
    else
        vq::restoreWaitCursor();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd()
{
    CWnd* main = g_app ? g_app->m_pMainWnd : nullptr;
    // A window object whose window is not yet created or already destroyed is reported as null, so
    // callers can send to the result after a null check.
    return main && main->IsWindow() ? main : nullptr;
}

LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : nullptr; }

int AfxWinMain(int argc, char** argv)
{
    // Must come first, because initNames reads the stored arguments. The application object is
    // expected to be a global constructed before this function runs; without it the result is -1.
    vq::setCommandLine(argc, argv);
    vq::ensureQtApplication();
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->initNames();
    if (!app->InitInstance()) {
        // InitInstance may have created a window before it failed. ExitInstance still runs, so the
        // recent files are saved and its result becomes the exit code.
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

void AfxEnableControlContainer() {}
