#pragma once
// The process and top-level window table. A companion server is a "process"
// of this table: it gets an id and, usually, a main window with a caption.
// The program itself is the host process (its real id). Code that runs on
// behalf of a process marks it current with ProcessScope, so that objects
// made during a call know which process they belong to. TerminateProcess
// ends an entry: it stays in the table with its exit code, its windows go,
// and the objects of that process are dead to their clients.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Handles.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD PROCESS_ALL_ACCESS = 0x1F0FFF;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

DWORD GetCurrentProcessId();
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Ends a companion process. The host process cannot be ended this way.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
BOOL CloseHandle(HANDLE hObject);

// The first top-level window whose caption (and class, when given) matches
// exactly; NULL when none does. A NULL name matches any caption.
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
// The thread id of the window's owner (0 for an unknown window) and its process id.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

namespace vq {

// Adds a running companion process and returns its id.
DWORD createProcess(const std::string& imageName);
// True for the host and for companion processes that have not been ended.
bool isProcessRunning(DWORD processId);
// Ends a companion process as TerminateProcess does (open, terminate, close); FALSE when it cannot.
BOOL endProcess(DWORD processId, UINT exitCode = 0);
// The process on whose behalf code is running now: the innermost ProcessScope, else the host.
DWORD currentProcessId();
DWORD hostProcessId();
// Called once when the process is ended (after its windows are gone); replaces any earlier one.
void setProcessTerminateHandler(DWORD processId, std::function<void()> handler);
// The image names of the companion processes that have not been ended, in order of their ids.
std::vector<std::string> runningCompanionProcesses();
// Their ids, in the same order.
std::vector<DWORD> runningCompanionProcessIds();
// Forgets every companion process and window (tests start from a clean table).
void resetProcessTable();

// What the table holds: processes (running, or ended with a handle still open on them), top-level
// windows and open process handles. An ended process is forgotten when its last handle is closed.
struct ProcessTableSize {
    size_t processes = 0;
    size_t windows = 0;
    size_t handles = 0;
    friend bool operator==(const ProcessTableSize&, const ProcessTableSize&) = default;
};
ProcessTableSize processTableSize();

// Test seam: the process is ended, as TerminateProcess from outside ends it, right after it has answered
// `calls` more automation calls (0: before it answers the next one); nullopt removes the seam.
void endProcessAfterCalls(DWORD processId, std::optional<unsigned> calls);
// Test seam for companions that code under test starts itself: the next process created with this image
// name gets endProcessAfterCalls(id, calls) (once; nullopt disarms it). How many processes the seams have
// ended so far.
void endNextProcessAfterCalls(const std::string& imageName, std::optional<unsigned> calls);
unsigned processesEndedBySeams();
// How many automation calls the processes of that image have answered so far, all together.
unsigned long long automationCallsAnsweredBy(const std::string& imageName);
// Told by the automation layer before (answered false) and after (answered true) each call a process
// answers; ends the process where the seam says so.
void automationCallOf(DWORD processId, bool answered);

// Runs code on behalf of a process for the lifetime of the object.
class ProcessScope {
public:
    explicit ProcessScope(DWORD processId);
    ~ProcessScope();
    ProcessScope(const ProcessScope&) = delete;
    ProcessScope& operator=(const ProcessScope&) = delete;

private:
    DWORD m_previous;
};

// Top-level windows of the table: a companion's main window, or one of the
// program's own top-level windows registered by the window layer.
HWND createTopLevelWindow(DWORD processId, const std::string& caption, const std::string& className = {});
void destroyTopLevelWindow(HWND hWnd);
bool setWindowCaption(HWND hWnd, const std::string& caption);
std::string windowCaption(HWND hWnd);
bool isTopLevelWindow(HWND hWnd);

// The window layer's view of the program's own top-level windows, which
// FindWindowA and GetWindowThreadProcessId consult after the table.
class HostWindowDirectory {
public:
    virtual ~HostWindowDirectory() = default;
    virtual HWND findWindow(LPCSTR lpClassName, LPCSTR lpWindowName) = 0;
    virtual bool ownsWindow(HWND hWnd) = 0;
};
// Not owned; nullptr removes it.
void setHostWindowDirectory(HostWindowDirectory* directory);

} // namespace vq
