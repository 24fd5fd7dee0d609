#pragma once
// "VQN.Application": one running instance of the solver stand-in. Made, it
// starts a process of its own (an entry of the process table with a main
// window, never shown) and holds at most one open project. The server
// module's class factory makes one instance per client; the instance ends
// its process when the last client lets go of it, and when the process is
// ended from outside, its open project goes with it.
//
// "Version" answers "2.3.5 build(6990)", or the text of the environment
// variable VQ_SOLVER_VERSION when it is set (to try other builds).
#include <string>

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/DispatchMap.h"
#include "platform/win32/Handles.h"

namespace vq::solver {

class Project;

class SolverApplication : public CCmdTarget {
    DECLARE_DYNCREATE(SolverApplication)
public:
    SolverApplication();
    ~SolverApplication() override;

    DWORD processId() const { return m_processId; }
    Project* project() const { return m_pProject; }
    // Opens a project file in place of the open one; on failure the open one stays and the error is logged.
    bool openProject(const std::string& path);
    void closeProject();

    static std::string version();

protected:
    IDispatch* GetProjectFile();
    void SetVisible(BOOL show);
    BOOL GetIsVisisble();
    BOOL OpenProjectFile(LPCSTR path);
    void CloseProjectFile();
    void CloseWindows();
    CString GetVersion();
    LONG GetProcessID();
    DECLARE_DISPATCH_MAP()

private:
    void ended();

    DWORD m_processId = 0;
    HWND m_mainWindow = nullptr;
    Project* m_pProject = nullptr; // one reference
    bool m_visible = false;
};

} // namespace vq::solver
