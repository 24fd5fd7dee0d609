#pragma once
// CVQLT2App: the program's one application object. It starts the program
// (registry key, the document template, the shell registration, the command
// line with its "/LF" switch, the recent-file list), leads into the start-up
// project dialog or opens the document named on the command line, and owns
// for the whole run one client each of the solver, the pre/post tool and
// Excel, which the workflow reaches only through the three accessors.
// CVerRes reads a file's version resource; CAboutDlg is the about box.
#include <memory>

#include "bridges/ExcelWrapper.h"
#include "bridges/VQNRBWrapper.h"
#include "bridges/VQNWrapper.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinApp.h"
#include "platform/win32/Version.h"

class CVQLT2Doc;

class CVQLT2App : public CWinApp {
public:
    CVQLT2App();
    ~CVQLT2App() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The clients: started on first use, then shown or hidden, then opened on the path unless it is
    // the open one. Never NULL: a failure shows its message and throws CUserException. The int is
    // reserved (always 0).
    CVQNWrapper* GetVQNWrapper(LPCSTR lpszPath, int nReserved, BOOL bVisible);
    CVQNRBWrapper* GetVQNRBWrapper(LPCSTR lpszPath, int nReserved, BOOL bVisible);
    CExcelWrapper* GetExcelWrapper(LPCSTR lpszPath, int nReserved, BOOL bVisible);

    // End one companion, or all three (Excel, then the solver, then the pre/post tool). Each is
    // harmless for a companion that never started or already ended.
    void TerminateVQN();
    void TerminateVQNRB();
    void TerminateExcel();
    void TerminateServers();

    // TRUE when neither companion is older than its minimum build; each old one gets a warning.
    BOOL CheckServerVersions();

    // Empties the list and appends the non-empty recent files, most recent first.
    void GetRecentFileList(CStringList& list);
    // The framework's open-recent-file command for nID (57616 + index).
    BOOL OpenRecentFile(UINT nID);

    afx_msg void OnAppAbout();

    // The open document: set by the document's constructor, cleared by its destructor; not owned.
    CVQLT2Doc* m_pDoc = nullptr;
    // 1 when the command line holds the token "/LF": the junction correction writes dump sheets.
    int m_bDebugDump = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CVQNWrapper m_VQNWrapper;
    CVQNRBWrapper m_VQNRBWrapper;
    CExcelWrapper m_ExcelWrapper;
    BOOL m_bOleInitialized = FALSE;
};

// The application object of the running program (the executable's static one, or a test's).
CVQLT2App* theVQLT2App();

namespace vq {
// Runs a companion's terminator so that what it throws (an MFC exception is deleted) cannot stop the
// program: a companion that has gone already leaves nothing to end.
template <class F> void guarded(F&& terminate)
{
    try {
        terminate();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}
} // namespace vq

// The reader of a file's version resource.
class CVerRes {
public:
    CVerRes() = default;
    virtual ~CVerRes();
    CVerRes(const CVerRes&) = delete;
    CVerRes& operator=(const CVerRes&) = delete;

    // FALSE (with nothing loaded) when the file has no version block or lacks its root or translation.
    BOOL Load(LPCSTR lpszPath);
    // "%d.%d.%d build(%d)" of the file version; "" when nothing is loaded.
    CString GetVersionText() const;
    CString GetFileDescription() const;
    CString GetLegalCopyright() const;

private:
    CString queryString(LPCSTR lpszName) const;

    std::unique_ptr<BYTE[]> m_pBuffer; // the version information, owned
    const VS_FIXEDFILEINFO* m_pFixedInfo = nullptr;
    const WORD* m_pTranslation = nullptr; // language, then code page
};

// The about box (template 100): description and version in 1020, the copyright in 1021.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;

    // The file whose version resource is shown: the running program unless set.
    CString m_strVersionFile;
};
