/*
 * Starts and ends the program and hands out the automation clients that the workflow shares.
 * InitInstance readies OLE, the registry key and the document template before it turns to the
 * project dialog or the command line, and ExitInstance ends the clients while OLE is still up. The
 * accessors start a client on demand, show or hide it and open the path asked for; a failure
 * becomes a message followed by a user exception, so callers need no NULL check. The version
 * reader lower down keeps one version block in memory and supplies the texts of the about box.
 */
#include "app/VQLT2App.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/DlgMsgImport.h"
#include "app/DlgProjectFile.h"
#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VQLT2View.h"
#include "platform/gfx/GfxUtil.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ole/OleException.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/QtApp.h"
#include "platform/win32/Module.h"
#include "platform/win32/Registry.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Util.h"

namespace {

// CheckServerVersions parses these with the same parser as the reported versions, so they must
// keep the "a.b.c build(n)" form. Only the build decides there: 1440 passes and 1439 brings the
// warning.
constexpr const char* kMinPrePostVersion = "2.1.8 build(1440)";
constexpr const char* kMinSolverVersion = "2.3.5 build(6990)";

// The loading window over one open: shown with the file's name, closed on every way out.
class LoadingWindow {
public:
    explicit LoadingWindow(LPCSTR lpszPath)
    {
        // Without a window the open still goes ahead, just with no file name shown.
        if (CDlgMsgImport* dlg = CDlgMsgImport::Show(nullptr))
            dlg->SetMessage(GetFileName(lpszPath, TRUE));
    }
    ~LoadingWindow() { CDlgMsgImport::Close(); }
    // Not copyable, because the destructor of a copy would close the window while the open is
    // still running.
    LoadingWindow(const LoadingWindow&) = delete;
    LoadingWindow& operator=(const LoadingWindow&) = delete;
};

// Shows a message formatted with a path, then ends the command.
[[noreturn]] void failWithPath(UINT nIDPrompt, LPCSTR lpszPath)
{
    CString text;
    text.Format(vq::loadResourceString(nIDPrompt).c_str(), lpszPath);
    AfxMessageBox(text, MB_OK);
    AfxThrowUserException();
}

// Callers rely on this not returning: connectCompanion and GetExcelWrapper carry straight on to
// use the client after the test that calls it.
[[noreturn]] void fail(UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, MB_OK);
    AfxThrowUserException();
}

// Runs one open of a file under the loading window; a refusal, or a dispatch exception the open raised,
// counts as failure.
template <class F> BOOL openUnderLoadingWindow(LPCSTR lpszPath, F&& open)
{
    // Lives only as long as this function, so the loading window is closed before the caller shows
    // its failure message. Exceptions other than dispatch ones pass through, and the destructor
    // closes the window for them too.
    LoadingWindow loading(lpszPath);
    try {
        return open();
    } catch (COleDispatchException* e) {
        e->Delete();
        return FALSE;
    }
}

// The solver or pre/post client, started on first use, shown or hidden, then opened on the path unless
// that project is the open one.
void connectCompanion(CQoCOMWrapper& client, LPCSTR lpszPath, BOOL bVisible, UINT nStartFailedId,
                      UINT nOpenFailedId)
{
    // A client that is already connected is reused; Create runs only when there is no connection.
    if (!client.IsConnected() && !client.Create())
        fail(nStartFailedId);
    client.SetVisible(bVisible);
    // A null path asks for a running client only, as the version check does. The comparison is by
    // exact text, so the same file spelled in another case counts as a different project and is
    // opened again.
    if (!lpszPath || (client.HasProject() && client.GetFilePathName() == lpszPath))
        return;
    if (!openUnderLoadingWindow(lpszPath, [&] { return client.OpenProjectFile(lpszPath); }))
        failWithPath(nOpenFailedId, lpszPath);
}

} // namespace

BEGIN_MESSAGE_MAP(CVQLT2App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CVQLT2App::CVQLT2App() = default;

CVQLT2App::~CVQLT2App() = default;

// The cast is unchecked: the running application object has to be a CVQLT2App.
CVQLT2App* theVQLT2App() { return static_cast<CVQLT2App*>(AfxGetApp()); }

BOOL CVQLT2App::InitInstance()
{
    // Automation needs OLE before the version check, the first call on a companion.
    if (!AfxOleInit())
        return FALSE;
    // Remembered so that ExitInstance calls OleUninitialize only after a successful start of OLE;
    // the return above leaves it FALSE.
    m_bOleInitialized = TRUE;
    AfxEnableControlContainer();

    // Comes before LoadStdProfileSettings, which reads the recent files from under this key.
    SetRegistryKey("Qorvath");
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVQLT2Doc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVQLT2View)));
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    CWinApp::ParseCommandLine(cmdInfo);
    // "/LF" as a token of its own; a path that merely contains it does not count.
    m_bDebugDump = 0;
    const std::vector<std::string>& args = vq::commandLineArguments();
    // Starts at 1 to pass over the program name. The match is exact, so "/lf" leaves the switch at
    // 0.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == "/LF")
            m_bDebugDump = 1;
    LoadStdProfileSettings(5);

    // FileNew is what CCommandLineInfo holds when no file was named, so a plain start arrives here
    // and gets the project dialog instead of the framework's empty document. Anything but OK
    // returns FALSE, which ends the program.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
        CDlgProjectFile dlg(m_pMainWnd);
        if (dlg.DoModal() != IDOK)
            return FALSE;
    } else if (!ProcessShellCommand(cmdInfo)) {
        return FALSE;
    }

    if (CWnd* main = AfxGetMainWnd()) {
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
    }
    return TRUE;
}

int CVQLT2App::ExitInstance()
{
    // A program that ends without the frame's close (a failed new project) must not leave companions behind.
    TerminateServers();
    // Only after the clients have ended, since ending them still needs automation calls.
    if (m_bOleInitialized) {
        OleUninitialize();
        m_bOleInitialized = FALSE;
    }
    // The recent-file list is written here, where a refusal can still be told; the framework then has
    // no list left to write again.
    if (m_pRecentFileList && !m_pRecentFileList->WriteList()) {
        // Copied at once, because loading and formatting the text below may change errno.
        const int reason = errno;
        CString text;
        text.Format(vq::loadResourceString(IDS_RECENT_LIST_NOT_SAVED).c_str(), std::strerror(reason),
                    vq::registryRoot().c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    delete m_pRecentFileList;
    // Cleared as well as deleted: the base class would otherwise use the list again, and its
    // destructor would delete it a second time.
    m_pRecentFileList = nullptr;
    return CWinApp::ExitInstance();
}

CVQNWrapper* CVQLT2App::GetVQNWrapper(LPCSTR lpszPath, int, BOOL bVisible)
{
    connectCompanion(m_VQNWrapper, lpszPath, bVisible, IDS_VQN_START_FAILED, IDS_VQN_OPEN_FAILED);
    return &m_VQNWrapper;
}

CVQNRBWrapper* CVQLT2App::GetVQNRBWrapper(LPCSTR lpszPath, int, BOOL bVisible)
{
    connectCompanion(m_VQNRBWrapper, lpszPath, bVisible, IDS_VQNRB_START_FAILED, IDS_VQNRB_OPEN_FAILED);
    return &m_VQNRBWrapper;
}

CExcelWrapper* CVQLT2App::GetExcelWrapper(LPCSTR lpszPath, int, BOOL bVisible)
{
    // Called on each request, also for a running Excel, as this is the call that carries the
    // visibility.
    if (!m_ExcelWrapper.Create(bVisible))
        fail(IDS_EXCEL_START_FAILED);
    if (!lpszPath)
        return &m_ExcelWrapper;
    if (m_ExcelWrapper.IsWorkbookOpen()) {
        // A workbook a step has closed leaves drivers that answer with a dispatch exception.
        try {
            if (m_ExcelWrapper.GetFullName() == lpszPath)
                return &m_ExcelWrapper;
            // Another workbook is open, so it gives way to the requested one; this client holds
            // one workbook at a time.
            m_ExcelWrapper.CloseWorkbook(FALSE, nullptr);
        } catch (COleDispatchException* e) {
            e->Delete();
        }
        // Reached after a normal close and after a dispatch exception alike, so the open below
        // starts without drivers of the previous workbook.
        m_ExcelWrapper.ReleaseWorkbook();
    }
    if (!openUnderLoadingWindow(lpszPath, [&] { return m_ExcelWrapper.OpenWorkbook(lpszPath); })) {
        m_ExcelWrapper.ReleaseWorkbook(); // the drivers of a failed open point at nothing
        failWithPath(IDS_EXCEL_OPEN_FAILED, lpszPath);
    }
    return &m_ExcelWrapper;
}

void CVQLT2App::TerminateVQN() { m_VQNWrapper.Terminate(0); }

void CVQLT2App::TerminateVQNRB() { m_VQNRBWrapper.Close(); }

void CVQLT2App::TerminateExcel() { m_ExcelWrapper.QuitAndTerminate(); }

// Each call has its own guard: an exception while Excel is ending does not keep the solver or the
// pre/post tool from being ended.
void CVQLT2App::TerminateServers()
{
    vq::guarded([this] { TerminateExcel(); });
    vq::guarded([this] { TerminateVQN(); });
    vq::guarded([this] { TerminateVQNRB(); });
}

BOOL CVQLT2App::CheckServerVersions()
{
    CWaitCursor wait;
    int major = 0, minor = 0, revision = 0;

    // The null path starts the client hidden with no project. A client that cannot start throws
    // from here, so no result is returned. The tool is ended again right after the answer, even if
    // it was running before the call.
    CString prePostVersion = GetVQNRBWrapper(nullptr, 0, FALSE)->GetVersion();
    TerminateVQNRB();
    int prePostBuild = -1, minPrePostBuild = -1;
    // major, minor and revision are shared by all four parses and overwritten each time; only the
    // build numbers are kept for the comparison.
    ParseVersionString(prePostVersion, major, minor, revision, prePostBuild);
    ParseVersionString(kMinPrePostVersion, major, minor, revision, minPrePostBuild);

    CString solverVersion = GetVQNWrapper(nullptr, 0, FALSE)->GetVersion();
    TerminateVQN();
    int solverBuild = -1, minSolverBuild = -1;
    ParseVersionString(solverVersion, major, minor, revision, solverBuild);
    ParseVersionString(kMinSolverVersion, major, minor, revision, minSolverBuild);

    BOOL ok = TRUE;
    const std::string format = vq::loadResourceString(IDS_OLD_VERSION);
    // Clears ok without leaving the function, so when both companions are old the user sees both
    // warnings in one run.
    auto warn = [&](LPCSTR product, const CString& version, LPCSTR minimum) {
        CString text;
        text.Format(format.c_str(), product, static_cast<LPCSTR>(version), minimum);
        CGfxUtil::WarningBox(text, 0, nullptr);
        ok = FALSE;
    };
    if (prePostBuild < minPrePostBuild)
        warn("VQNRB II", prePostVersion, kMinPrePostVersion);
    if (solverBuild < minSolverBuild)
        warn("VQN III", solverVersion, kMinSolverVersion);
    return ok;
}

void CVQLT2App::GetRecentFileList(CStringList& list)
{
    list.RemoveAll();
    if (!m_pRecentFileList)
        return;
    // GetSize counts the slots, not the files: with two recent files in the five slots set up by
    // InitInstance, three empty entries are skipped and two are appended.
    for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
        if (!(*m_pRecentFileList)[i].IsEmpty())
            list.AddTail((*m_pRecentFileList)[i]);
}

BOOL CVQLT2App::OpenRecentFile(UINT nID) { return OnOpenRecentFile(nID); }

void CVQLT2App::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

// --- CVerRes -----------------------------------------------------------------------------------

CVerRes::~CVerRes() = default;

BOOL CVerRes::Load(LPCSTR lpszPath)
{
    // Dropped first, so a failed load does not leave the data of an earlier file behind.
    m_pBuffer.reset();
    m_pFixedInfo = nullptr;
    m_pTranslation = nullptr;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(lpszPath, &handle);
    if (size == 0)
        return FALSE;
    auto buffer = std::make_unique<BYTE[]>(size);
    LPVOID fixed = nullptr, translation = nullptr;
    UINT fixedLen = 0, translationLen = 0;
    // The results of VerQueryValue point into the buffer and are not freed on their own. The
    // translation must hold at least one pair of WORDs, four bytes, because queryString reads
    // both.
    if (!GetFileVersionInfo(lpszPath, handle, size, buffer.get()) ||
        !VerQueryValue(buffer.get(), "\\", &fixed, &fixedLen) || fixedLen < sizeof(VS_FIXEDFILEINFO) ||
        !VerQueryValue(buffer.get(), "\\VarFileInfo\\Translation", &translation, &translationLen) ||
        translationLen < 2 * sizeof(WORD))
        return FALSE;
    // Members are set only once all the checks have passed. Moving the unique_ptr leaves the bytes
    // where they are, so the two pointers stay valid for as long as m_pBuffer does.
    m_pBuffer = std::move(buffer);
    m_pFixedInfo = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    m_pTranslation = static_cast<const WORD*>(translation);
    return TRUE;
}

CString CVerRes::GetVersionText() const
{
    CString text;
    if (!m_pFixedInfo)
        return text;
    // Each DWORD holds two numbers, high word first: 0x00010000 and 0x00000001 give "1.0.0
    // build(1)".
    text.Format("%d.%d.%d build(%d)", HIWORD(m_pFixedInfo->dwFileVersionMS), LOWORD(m_pFixedInfo->dwFileVersionMS),
                HIWORD(m_pFixedInfo->dwFileVersionLS), LOWORD(m_pFixedInfo->dwFileVersionLS));
    return text;
}

CString CVerRes::GetFileDescription() const { return queryString("FileDescription"); }

CString CVerRes::GetLegalCopyright() const { return queryString("LegalCopyright"); }

CString CVerRes::queryString(LPCSTR lpszName) const
{
    if (!m_pBuffer || !m_pTranslation)
        return CString();
    CString block;
    // String tables are named by language and code page as eight hex digits, so 0x0411 and 0xFDE9
    // look in "0411FDE9"-style blocks, here "0411FDE9". Only the first translation pair is used,
    // and a name that is not there gives an empty string.
    block.Format("\\StringFileInfo\\%04X%04X\\%s", m_pTranslation[0], m_pTranslation[1], lpszName);
    LPVOID value = nullptr;
    UINT len = 0;
    if (!VerQueryValue(m_pBuffer.get(), block, &value, &len) || !value)
        return CString();
    return CString(static_cast<const char*>(value)); // up to the first NUL
}

// --- CAboutDlg ---------------------------------------------------------------------------------

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CVerRes version;
    // The result needs no test: after a failed load the getters return empty strings, and the
    // label shows just "Version. ".
    version.Load(m_strVersionFile.IsEmpty() ? vq::programPath().c_str() : static_cast<LPCSTR>(m_strVersionFile));
    CString text;
    text.Format("%s\r\nVersion. %s", static_cast<LPCSTR>(version.GetFileDescription()),
                static_cast<LPCSTR>(version.GetVersionText()));
    SetDlgItemText(IDC_TEXT_1020, text); // the label shows CR LF as a line break
    SetDlgItemText(IDC_TEXT_1021, version.GetLegalCopyright());
    return TRUE;
}
