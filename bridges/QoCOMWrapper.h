#pragma once
// CQoCOMWrapper: the client of one companion application, holding the
// companion's application object and its current project object ("ProjectFile").
// It is connected when it holds the application, and has a project when it
// holds the project. The destructor lets go of both, project first, and
// neither closes nor ends the companion.
#include <initializer_list>

#include "datacore/automation/QoCOMObject.h"
#include "platform/mfc/String.h"

namespace vq {
// One call by member name on an object the client holds (its application or project).
template <class R>
R callOn(const CDispatch& target, R (CDispatch::*form)(const char*, DISPPARAMS*), const char* member,
         std::initializer_list<DispArg> args = {}) {
    CDispParams params(static_cast<int>(args.size()));
    setArgs(params, args);
    CDispatch copy(target);
    return (copy.*form)(member, &params);
}
} // namespace vq

class CQoCOMWrapper {
public:
    CQoCOMWrapper() = default;
    CQoCOMWrapper(const CQoCOMWrapper&) = delete;
    CQoCOMWrapper& operator=(const CQoCOMWrapper&) = delete;
    virtual ~CQoCOMWrapper();

    virtual BOOL Create() = 0;
    virtual void SetVisible(BOOL bShow) = 0;
    virtual BOOL IsVisible() = 0;
    virtual BOOL OpenProjectFile(LPCSTR lpszPath);
    virtual BOOL Save();
    // The project object with a reference for the caller, or null.
    virtual LPDISPATCH GetProjectFile();
    virtual CString GetFilePathName();
    // CloseProjectFile, then lets go of the application.
    virtual void Close();
    // Lets go of the project.
    virtual void CloseProjectFile();
    // Lets go of the project, then of the application.
    virtual void ReleaseAll();

    BOOL IsConnected() const { return m_dispApp.m_lpDispatch != nullptr; }
    BOOL HasProject() const { return m_dispProject.m_lpDispatch != nullptr; }

protected:
    // A counted copy of the application; code 1 "QO_COM:Application not available" without one.
    CDispatch CheckApp() const;
    // A counted copy of the project; code 2 "QO_COM:Project not available" without one.
    CDispatch CheckProject() const;

    // What the companion clients do alike.
    // "OpenProjectFile" (path), then "ProjectFile" read again into the project (also when null).
    BOOL OpenCompanionProject(LPCSTR lpszPath);
    // "Save" on the project; FALSE without a call when there is none.
    BOOL SaveCompanionProject();
    // "ProjectFile" with a reference for the caller; null without a call when not connected.
    LPDISPATCH ReadProjectFile();
    // "FilePathName" of the project.
    CString ReadFilePathName();
    // "CloseProjectFile" on the application when connected, then lets go of the project.
    void CloseCompanionProject();
    // "CloseWindows" on the application.
    void CloseCompanionWindows();
    // Ends the companion's process (the id asked of it with "GetProcessID"
    // when processId is 0): its windows closed, the process terminated with
    // its exit code; then the project closed and the application let go.
    void EndCompanionProcess(DWORD processId);

    CDispatch m_dispApp;     // the companion's application object
    CDispatch m_dispProject; // its current project ("ProjectFile")
};
