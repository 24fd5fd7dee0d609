/*
 * Runs one automation instance around an entry of the process table: construction creates the
 * process and its main window, destruction ends it. Every way of letting a project go (replacing
 * it, closing it, the end of the process) runs through closeProject, which gives up the reference
 * held in m_pProject. The dispatch methods mostly convert automation types and forward to the C++
 * methods above them.
 */
#include "companions/solver/SolverApplication.h"

#include <cstdlib>

#include "companions/solver/Project.h"
#include "platform/win32/Process.h"

namespace vq::solver {

IMPLEMENT_DYNCREATE(SolverApplication, CCmdTarget)

// clang-format off
BEGIN_DISPATCH_MAP(SolverApplication, CCmdTarget)
    DISP_PROPERTY_EX(SolverApplication, "ProjectFile", GetProjectFile, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(SolverApplication, "SetVisible", SetVisible, VT_EMPTY, VTS_BOOL)
    DISP_PROPERTY_EX(SolverApplication, "IsVisisble", GetIsVisisble, SetNotSupported, VT_BOOL)
    DISP_FUNCTION(SolverApplication, "OpenProjectFile", OpenProjectFile, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(SolverApplication, "CloseProjectFile", CloseProjectFile, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(SolverApplication, "CloseWindows", CloseWindows, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX(SolverApplication, "Version", GetVersion, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(SolverApplication, "GetProcessID", GetProcessID, VT_I4, VTS_NONE)
END_DISPATCH_MAP()
// clang-format on

SolverApplication::SolverApplication() {
    EnableAutomation();
    m_processId = createProcess("VQN.EXE");
    m_mainWindow = createTopLevelWindow(m_processId, "VQN", "VQNMainFrame");
    setOwnerProcessId(m_processId);
    // The handler captures this, so the destructor has to take it away before the object goes.
    setProcessTerminateHandler(m_processId, [this] { ended(); });
}

SolverApplication::~SolverApplication() {
    // The last client let go: the instance ends, as a server started for automation does.
    setProcessTerminateHandler(m_processId, {});
    // The process may already have been ended from outside; ended() below then finds no project
    // and does nothing.
    if (isProcessRunning(m_processId)) {
        endProcess(m_processId);
    }
    ended();
}

std::string SolverApplication::version() {
    const char* text = std::getenv("VQ_SOLVER_VERSION");
    return text && *text ? text : "2.3.5 build(6990)";
}

bool SolverApplication::openProject(const std::string& path) {
    Project* opened = nullptr;
    {
        // What the project is made of belongs to the solver's process.
        ProcessScope scope(m_processId);
        try {
            opened = Project::open(path);
        } catch (const std::exception& e) {
            logMessage(e.what());
            return false;
        }
    }
    // Reached only when the open succeeded, so an exception leaves m_pProject untouched. For a
    // moment both projects are open.
    closeProject();
    m_pProject = opened;
    return true;
}

void SolverApplication::closeProject() {
    if (!m_pProject)
        return;
    m_pProject->close();
    // Drops only this object's reference; a client with its own reference keeps the closed project
    // object alive.
    m_pProject->InternalRelease();
    m_pProject = nullptr;
}

void SolverApplication::ended() {
    closeProject();
}

IDispatch* SolverApplication::GetProjectFile() {
    // TRUE adds a reference for the client. Without it, the client's release would use up the one
    // m_pProject stands for.
    return m_pProject ? m_pProject->GetIDispatch(TRUE) : nullptr;
}

void SolverApplication::SetVisible(BOOL show) {
    m_visible = show != FALSE;
}

BOOL SolverApplication::GetIsVisisble() {
    return m_visible ? TRUE : FALSE;
}

BOOL SolverApplication::OpenProjectFile(LPCSTR path) {
    // A null or empty path answers FALSE before openProject is called, so the open project stays.
    return path && *path && openProject(path) ? TRUE : FALSE;
}

void SolverApplication::CloseProjectFile() {
    closeProject();
}

// The solver shows no window of its own that could wait for an answer.
void SolverApplication::CloseWindows() {}

CString SolverApplication::GetVersion() {
    return CString(version());
}

LONG SolverApplication::GetProcessID() {
    return static_cast<LONG>(m_processId);
}

} // namespace vq::solver
