/*
 * Simulates a small world of Windows processes and windows inside one real process: companion
 * processes are table entries, process handles are heap objects and window handles are plain
 * numbers. Ending a process marks its entry, removes its windows and runs its terminate handler;
 * the entry itself goes when its last handle is closed. Reports of automation calls can count down
 * to such an end when a test has asked for it. The real process is the host, which has no entry
 * and is recognised by its id.
 */
#include "platform/win32/Process.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct ProcessEntry {
    std::string imageName;
    bool running = true;
    DWORD exitCode = STILL_ACTIVE;
    std::function<void()> onTerminate;
    std::optional<unsigned> callsBeforeEnd; // the test seam of endProcessAfterCalls
    // Points into Table::answeredCalls; map nodes do not move and none is erased, so it stays
    // valid.
    unsigned long long* answeredCalls = nullptr; // the count of its image in the table
};

struct WindowEntry {
    uintptr_t id;
    DWORD processId;
    std::string caption;
    std::string className;
};

// Handles are small heap objects naming a process id, so that a stale handle
// can be told from a live one.
struct ProcessHandle {
    DWORD processId;
};

struct Table {
    std::map<DWORD, ProcessEntry> processes;
    std::vector<WindowEntry> windows; // in creation order; FindWindowA takes the first match
    std::vector<std::unique_ptr<ProcessHandle>> handles;
    DWORD nextProcessId = 4000;
    uintptr_t nextWindowId = 0x10010;
    std::optional<std::pair<std::string, unsigned>> armedSeam; // endNextProcessAfterCalls
    unsigned endedBySeams = 0;
    std::map<std::string, unsigned long long> answeredCalls; // per image name; never erased
};

// Never destroyed: objects whose destructors ask for their process may outlive this library's statics.
Table& table() {
    static auto* t = new Table;
    return *t;
}

thread_local DWORD t_lastError = 0;
vq::HostWindowDirectory* g_hostWindows = nullptr;
DWORD g_currentProcess = 0; // 0: the host
// Whether a test has set a seam or asked for call counts: until then automation calls are not tracked.
bool g_anyCallSeam = false;

// Read once: asking the system on every automation call would cost more than the call itself.
DWORD realProcessId() {
    static const DWORD pid = static_cast<DWORD>(::getpid());
    return pid;
}

ProcessHandle* findHandle(HANDLE h) {
    for (auto& p : table().handles)
        if (p.get() == h)
            return p.get();
    return nullptr;
}

WindowEntry* findWindow(HWND hWnd) {
    for (auto& w : table().windows)
        if (w.id == reinterpret_cast<uintptr_t>(hWnd))
            return &w;
    return nullptr;
}

} // namespace

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

DWORD vq::hostProcessId() {
    return realProcessId();
}
DWORD vq::currentProcessId() {
    return g_currentProcess ? g_currentProcess : realProcessId();
}
DWORD GetCurrentProcessId() {
    return vq::currentProcessId();
}

// Registers a running process and returns its id, starting at 4000 in steps of 4 and passing over
// the host's own id. Ids are not handed out again after a reset, because resetProcessTable leaves
// the counter alone.
DWORD vq::createProcess(const std::string& imageName) {
    Table& t = table();
    DWORD id = t.nextProcessId;
    while (id == realProcessId() || t.processes.count(id))
        id += 4;
    t.nextProcessId = id + 4;
    t.processes[id].imageName = imageName;
    t.processes[id].answeredCalls = &t.answeredCalls[imageName];
    // An armed seam is used up by the first process with its image name.
    if (t.armedSeam && t.armedSeam->first == imageName) {
        t.processes[id].callsBeforeEnd = t.armedSeam->second;
        t.armedSeam.reset();
    }
    return id;
}

// Ends the process through a handle of its own, so closing that handle also drops the entry unless
// someone else still holds one. An unknown id gives a null handle, on which TerminateProcess
// fails.
BOOL vq::endProcess(DWORD processId, UINT exitCode) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    BOOL ended = TerminateProcess(process, exitCode);
    CloseHandle(process);
    return ended;
}

bool vq::isProcessRunning(DWORD processId) {
    if (processId == realProcessId())
        return true;
    auto& procs = table().processes;
    auto it = procs.find(processId);
    return it != procs.end() && it->second.running;
}

std::vector<std::string> vq::runningCompanionProcesses() {
    std::vector<std::string> out;
    for (const auto& [id, entry] : table().processes)
        if (entry.running)
            out.push_back(entry.imageName);
    return out;
}

std::vector<DWORD> vq::runningCompanionProcessIds() {
    std::vector<DWORD> out;
    for (const auto& [id, entry] : table().processes)
        if (entry.running)
            out.push_back(id);
    return out;
}

// Replaces an earlier handler; an unknown id is ignored, and a handler set on an ended process
// never runs.
void vq::setProcessTerminateHandler(DWORD processId, std::function<void()> handler) {
    auto it = table().processes.find(processId);
    if (it != table().processes.end())
        it->second.onTerminate = std::move(handler);
}

// Drops every companion without running terminate handlers. The host's windows, both id counters,
// the call counts and g_anyCallSeam survive.
void vq::resetProcessTable() {
    Table& t = table();
    t.processes.clear();
    std::erase_if(t.windows, [](const WindowEntry& w) { return w.processId != realProcessId(); });
    t.handles.clear();
    t.armedSeam.reset();
    g_currentProcess = 0;
}

vq::ProcessTableSize vq::processTableSize() {
    const Table& t = table();
    return {t.processes.size(), t.windows.size(), t.handles.size()};
}

// nullopt removes the countdown but leaves call tracking on.
void vq::endProcessAfterCalls(DWORD processId, std::optional<unsigned> calls) {
    auto it = table().processes.find(processId);
    if (it != table().processes.end()) {
        it->second.callsBeforeEnd = calls;
        g_anyCallSeam = g_anyCallSeam || calls.has_value();
    }
}

// Counts an answered call and ends the process when its countdown is at 0. With 2 calls left, the
// second answered report ends it; with 0, the next report does, even one not answered.
void vq::automationCallOf(DWORD processId, bool answered) {
    // Without a seam or a count ever asked for, as in every run but the tests', calls are not tracked.
    if (!g_anyCallSeam)
        return;
    auto it = table().processes.find(processId);
    if (it == table().processes.end())
        return;
    if (answered && it->second.answeredCalls)
        ++*it->second.answeredCalls;
    if (!it->second.running || !it->second.callsBeforeEnd)
        return;
    std::optional<unsigned>& left = it->second.callsBeforeEnd;
    if (answered && *left > 0)
        --*left;
    if (*left == 0) {
        // Cleared before endProcess, which may erase the entry that left refers to.
        left.reset();
        ++table().endedBySeams;
        endProcess(processId);
    }
}

// Only one image name is armed at a time; arming again replaces it. A process already created is
// not affected.
void vq::endNextProcessAfterCalls(const std::string& imageName, std::optional<unsigned> calls) {
    g_anyCallSeam = true;
    if (calls)
        table().armedSeam.emplace(imageName, *calls);
    else
        table().armedSeam.reset();
}

unsigned vq::processesEndedBySeams() {
    return table().endedBySeams;
}

// The first request also switches tracking on, so ask once before the calls to be counted. An
// unseen name starts at 0.
unsigned long long vq::automationCallsAnsweredBy(const std::string& imageName) {
    g_anyCallSeam = true;
    return table().answeredCalls[imageName];
}

// Makes processId the current process until the scope ends. The host is stored as 0, the value
// that currentProcessId turns into the real id.
vq::ProcessScope::ProcessScope(DWORD processId) : m_previous(g_currentProcess) {
    g_currentProcess = processId == realProcessId() ? 0 : processId;
}

// Scopes nest, so they must end in reverse order of their creation.
vq::ProcessScope::~ProcessScope() {
    g_currentProcess = m_previous;
}

// Adds a new handle on each call, even for the same process, and each needs its own CloseHandle.
// An ended process can still be opened while its entry exists.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId) {
    Table& t = table();
    if (dwProcessId != realProcessId() && !t.processes.count(dwProcessId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    t.handles.push_back(std::make_unique<ProcessHandle>(ProcessHandle{dwProcessId}));
    return t.handles.back().get();
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    ProcessHandle* h = findHandle(hProcess);
    if (!h || !lpExitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The host has no entry, so this comes before the lookup.
    if (h->processId == realProcessId()) {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto it = table().processes.find(h->processId);
    if (it == table().processes.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lpExitCode = it->second.exitCode;
    return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    ProcessHandle* h = findHandle(hProcess);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Table& t = table();
    auto it = t.processes.find(h->processId);
    if (it == t.processes.end()) { // the host
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ProcessEntry& p = it->second;
    if (!p.running) { // ending an ended process fails, as it does on Windows
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // State and windows are settled before the handler runs, so a handler that looks up the
    // process finds it ended.
    p.running = false;
    p.exitCode = uExitCode;
    DWORD id = h->processId;
    std::erase_if(t.windows, [id](const WindowEntry& w) { return w.processId == id; });
    // Moved to a local so that the handler stays alive even if it causes the entry to be erased.
    if (auto handler = std::move(p.onTerminate))
        handler();
    return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
    Table& t = table();
    auto& handles = t.handles;
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        if (it->get() == hObject) {
            DWORD id = (*it)->processId;
            handles.erase(it);
            // An ended process that nobody holds a handle on is gone, as on Windows.
            auto process = t.processes.find(id);
            if (process != t.processes.end() && !process->second.running &&
                std::none_of(handles.begin(), handles.end(),
                             [id](const auto& h) { return h->processId == id; }))
                t.processes.erase(process);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Ids go up by 2 and are not reused, so the handle of a destroyed window finds nothing.
HWND vq::createTopLevelWindow(DWORD processId, const std::string& caption, const std::string& className) {
    Table& t = table();
    uintptr_t id = t.nextWindowId;
    t.nextWindowId += 2;
    t.windows.push_back(WindowEntry{id, processId, caption, className});
    return reinterpret_cast<HWND>(id);
}

void vq::destroyTopLevelWindow(HWND hWnd) {
    std::erase_if(table().windows,
                  [hWnd](const WindowEntry& w) { return w.id == reinterpret_cast<uintptr_t>(hWnd); });
}

bool vq::setWindowCaption(HWND hWnd, const std::string& caption) {
    WindowEntry* w = findWindow(hWnd);
    if (!w)
        return false;
    w->caption = caption;
    return true;
}

std::string vq::windowCaption(HWND hWnd) {
    WindowEntry* w = findWindow(hWnd);
    return w ? w->caption : std::string();
}

bool vq::isTopLevelWindow(HWND hWnd) {
    return findWindow(hWnd) != nullptr;
}

// A null class or caption matches any window; the host's directory is asked only when no table
// window fits.
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    for (const WindowEntry& w : table().windows) {
        if (lpClassName && w.className != lpClassName)
            continue;
        if (lpWindowName && w.caption != lpWindowName)
            continue;
        return reinterpret_cast<HWND>(w.id);
    }
    return g_hostWindows ? g_hostWindows->findWindow(lpClassName, lpWindowName) : nullptr;
}

// Kept as a bare pointer: the directory must stay alive while it is set, and nullptr ends the
// fallback.
void vq::setHostWindowDirectory(HostWindowDirectory* directory) {
    g_hostWindows = directory;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    WindowEntry* w = findWindow(hWnd);
    // A window outside the table belongs to the host if its directory claims it.
    if (!w && g_hostWindows && hWnd && g_hostWindows->ownsWindow(hWnd)) {
        if (lpdwProcessId)
            *lpdwProcessId = realProcessId();
        return realProcessId() + 1;
    }
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        if (lpdwProcessId)
            *lpdwProcessId = 0;
        return 0;
    }
    if (lpdwProcessId)
        *lpdwProcessId = w->processId;
    return w->processId + 1; // each process here has one thread; its id is derived from the process id
}
