/*
 * Holds the shared part of a companion client, with two references as its only state. The public
 * virtual methods for opening, saving and reading are neutral defaults, while the protected
 * helpers do the real work by calling the companion by member name through callOn. A derived
 * client overrides the former and can build on the latter. Helpers that go through CheckApp or
 * CheckProject throw when the object is absent; others test first and return quietly.
 */
#include "bridges/QoCOMWrapper.h"

#include "platform/ole/OleException.h"
#include "platform/win32/Process.h"

using namespace vq;

CQoCOMWrapper::~CQoCOMWrapper() {
    m_dispProject.ReleaseDispatch();
    m_dispApp.ReleaseDispatch();
}

// Without an override, opening reports failure and the companion isn't called.
BOOL CQoCOMWrapper::OpenProjectFile(LPCSTR) {
    return FALSE;
}

BOOL CQoCOMWrapper::Save() {
    return FALSE;
}

LPDISPATCH CQoCOMWrapper::GetProjectFile() {
    return nullptr;
}

CString CQoCOMWrapper::GetFilePathName() {
    return CString();
}

void CQoCOMWrapper::Close() {
    // Virtual, and run first so that an override can still call the application.
    CloseProjectFile();
    if (m_dispApp.m_lpDispatch)
        m_dispApp.ReleaseDispatch();
}

void CQoCOMWrapper::CloseProjectFile() {
    if (m_dispProject.m_lpDispatch)
        m_dispProject.ReleaseDispatch();
}

void CQoCOMWrapper::ReleaseAll() {
    m_dispProject.ReleaseDispatch();
    m_dispApp.ReleaseDispatch();
}

CDispatch CQoCOMWrapper::CheckApp() const {
    if (!m_dispApp.m_lpDispatch)
        AfxThrowOleDispatchException(1, "QO_COM:Application not available", 0);
    return m_dispApp;
}

CDispatch CQoCOMWrapper::CheckProject() const {
    if (!m_dispProject.m_lpDispatch)
        AfxThrowOleDispatchException(2, "QO_COM:Project not available", 0);
    return m_dispProject;
}

BOOL CQoCOMWrapper::OpenCompanionProject(LPCSTR lpszPath) {
    // Throws when not connected; a refusal by the companion returns FALSE and keeps the project
    // held before.
    if (!callOn(CheckApp(), &CDispatch::CallMethodBool, "OpenProjectFile", {argString(lpszPath)}))
        return FALSE;
    // Also a null project replaces the one held.
    m_dispProject = CDispatch(callOn(CheckApp(), &CDispatch::GetPropertyDispatch, "ProjectFile"), TRUE);
    return HasProject();
}

BOOL CQoCOMWrapper::SaveCompanionProject() {
    if (!HasProject())
        return FALSE;
    // FALSE can therefore mean no project or a failed save.
    return callOn(m_dispProject, &CDispatch::CallMethodBool, "Save");
}

LPDISPATCH CQoCOMWrapper::ReadProjectFile() {
    if (!IsConnected())
        return nullptr;
    // The reference goes to the caller; m_dispProject stays as it was.
    return callOn(m_dispApp, &CDispatch::GetPropertyDispatch, "ProjectFile");
}

CString CQoCOMWrapper::ReadFilePathName() {
    return callOn(CheckProject(), &CDispatch::GetPropertyString, "FilePathName");
}

void CQoCOMWrapper::CloseCompanionProject() {
    // With the process gone the companion no longer knows the member, and the call does nothing.
    if (IsConnected())
        callOn(m_dispApp, &CDispatch::CallMethod, "CloseProjectFile");
    // Qualified to bypass virtual dispatch: an override of CloseProjectFile that calls this helper
    // would otherwise recurse without end.
    CQoCOMWrapper::CloseProjectFile();
}

void CQoCOMWrapper::CloseCompanionWindows() {
    callOn(CheckApp(), &CDispatch::CallMethod, "CloseWindows");
}

void CQoCOMWrapper::EndCompanionProcess(DWORD processId) {
    if (IsConnected()) {
        if (processId == 0)
            processId = static_cast<DWORD>(callOn(m_dispApp, &CDispatch::CallMethodI4, "GetProcessID"));
        // If the process can't be opened, closing windows and terminating are skipped, but both
        // references are still let go below.
        if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)) {
            CloseCompanionWindows();
            DWORD exitCode = 0;
            if (GetExitCodeProcess(process, &exitCode))
                TerminateProcess(process, exitCode);
            CloseHandle(process);
        }
    }
    CloseProjectFile();
    // Tested again because this point is also reached when there was no connection.
    if (IsConnected())
        m_dispApp.ReleaseDispatch();
}
